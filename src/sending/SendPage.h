#pragma once
// The send tab ("发短信"): a view of its send board. The page binds the controls (the send-project combo
// and its search, the filters, one taken number, the send number and the text to send, the send
// result) to the board and to the project chooser, forwards what the user does, and owns the
// send-result worker, which talks to the board only.
#include <memory>
#include <string>

#include "core/SendRules.h"
#include "desks/TakeChoice.h"
#include "gui/Page.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace Ui {
class SendPage;
}

namespace velquin {
struct Session;
namespace desks {
class ProjectChooser;
}
namespace gui {
template <class Job>
class JobWorker;
}  // namespace gui
}  // namespace velquin

namespace velquin::sending {

class SendBoard;
struct SendResultPolling;

struct SendControls {
    QComboBox* projects = nullptr;         // 组合框_发短信_项目列表
    QLineEdit* keyword = nullptr;          // 编辑框3
    QPushButton* search = nullptr;         // 按钮4
    QPushButton* refresh = nullptr;        // 按钮_发短信刷新
    QCheckBox* noFilter = nullptr;         // 选择框_发短信_不过滤
    QComboBox* carrier = nullptr;          // 组合框_运营商1
    QComboBox* region = nullptr;           // 组合框_地区1
    QComboBox* card = nullptr;             // 组合框_卡型1
    QLineEdit* number = nullptr;           // 编辑框_发短信_获取号码
    QPushButton* take = nullptr;           // 按钮_发短信_获取号码
    QPushButton* copyNumber = nullptr;     // 按钮_发短信_复制手机号码
    QPushButton* blacklist = nullptr;      // 按钮_发短信_全部加黑
    QPushButton* release = nullptr;        // 按钮_发短信_全部释放
    QLineEdit* specified = nullptr;        // 编辑框_发短信_指定
    QPushButton* takeSpecified = nullptr;  // 按钮_发短信_指定
    QComboBox* sendNumbers = nullptr;      // 组合框_发送号码
    QPlainTextEdit* content = nullptr;     // 编辑框_发短信_发送内容
    QPushButton* submit = nullptr;         // 按钮_发短信_提交发短信内容
    QPlainTextEdit* sms = nullptr;         // 编辑框_发短信_短信内容
    QPushButton* copySms = nullptr;        // 按钮_发短信_复制短信
    QLabel* location = nullptr;            // 透明标签_发短信_号码所属
    QLabel* result = nullptr;              // 透明标签40
    QLineEdit* takeTime = nullptr;         // 编辑框_发短信_取号时间
    QLineEdit* status = nullptr;           // 编辑框_发短信_取码状态
};

class SendPage final : public gui::Page {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SendPage)
public:
    explicit SendPage(Session& session, QWidget* parent = nullptr);
    ~SendPage() override;  // stops the workers before any control goes

    const SendControls& controls() const { return m_controls; }
    SendBoard& board() const { return *m_board; }
    desks::ProjectChooser& projectChooser() const { return *m_chooser; }
    const std::string& favouriteNames() const { return m_names; }  // GBK

    // The start values, then the send-result worker and the favourites load.
    void firstActivation() override;
    void setStartValues();  // the loop value and the region list
    void startResultPolling();

signals:
    // The send of number reached "成功" or "失败" (result), for the desktop notification.
    void sendResultFinal(const QString& project, const QString& number, const QString& result);

private:
    void buildControls();
    void bindBoard();
    void wire();
    void showListing(const ProjectListing& listing);
    void chooseProject(int item);
    void take();
    void takeSpecified();
    void submit();
    void releaseNumber(bool blacklist);
    void copyNumber();
    void copySms();
    // Clears what a new take starts again: the number too unless keepNumber.
    void clearForTake(bool keepNumber);
    // The take's request with the filters, and what its reply leaves on the page. True when a number
    // was taken; a refusal is returned for the caller to show once the window is usable again.
    bool takeWith(const std::string& projectId, const std::string* phone, std::string& refusal);

    Session& m_session;
    std::unique_ptr<Ui::SendPage> m_ui;
    SendControls m_controls;
    std::unique_ptr<SendBoard> m_board;
    std::string m_names;  // the favourite send projects text
    desks::TakeChoice m_filters;
    // Last: their threads end before anything they touch goes.
    std::unique_ptr<desks::ProjectChooser> m_chooser;
    std::unique_ptr<gui::JobWorker<SendResultPolling>> m_polling;
};

}  // namespace velquin::sending
