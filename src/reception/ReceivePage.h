#pragma once
// The receive tab ("取号"): a view of its number board. The page binds the controls (the project combo
// and its search, the filters and the take buttons, the number list with its menu) to the board and to
// the project chooser, forwards what the user does, and owns the workers that take numbers, poll for
// codes and look up provinces; they talk to the board only.
#include <memory>

#include "gui/Page.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPlainTextEdit;
class QPushButton;
namespace Ui {
class ReceivePage;
}

namespace velquin {
struct Session;
class DatabaseConnection;
namespace gui {
class ProjectChooser;
template <class Job>
class JobWorker;
}  // namespace gui
}  // namespace velquin

namespace velquin::reception {

class ForwardingHook;
class NumberBoard;
class NumberList;
struct TakeNumbers;
struct CodePolling;
struct LocationLookup;

struct ReceiveControls {
    QComboBox* projects = nullptr;          // 组合框_取号_项目列表
    QLineEdit* keyword = nullptr;           // 编辑框1
    QPushButton* search = nullptr;          // 按钮
    QPushButton* refresh = nullptr;         // 按钮_取号刷新
    QPlainTextEdit* templateBox = nullptr;  // 编辑框2
    QComboBox* carrier = nullptr;           // 组合框_运营商
    QComboBox* region = nullptr;            // 组合框_地区
    QComboBox* card = nullptr;              // 组合框_卡型
    QLineEdit* count = nullptr;             // 编辑框_取号_获取数量
    QPushButton* take = nullptr;            // 按钮_取号_获取号码
    QPushButton* releaseAll = nullptr;      // 按钮_取号全部释放
    QPushButton* blacklistAll = nullptr;    // 按钮_取号_全部加黑
    QLineEdit* specified = nullptr;         // 编辑框_取号_指定
    QPushButton* takeSpecified = nullptr;   // 按钮_取号_指定
    QCheckBox* noFilter = nullptr;          // 选择框_取号_不过滤
    QCheckBox* copyCodes = nullptr;         // 选择框_取号_自动复制
    NumberList* list = nullptr;             // 超级列表框_取码_列表框
    QLabel* progress = nullptr;             // 透明标签_取号_状态提示
    QPlainTextEdit* takenBuffer = nullptr;  // 编辑框6
    QMenu* menu = nullptr;                  // 取号功能
};

// Items of the menu "取号功能", in menu order.
enum class NumberCommand { copyNumber, copyCode, copyAllNumbers, copySms, reuse, release, blacklist };

class ReceivePage final : public gui::Page {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReceivePage)
public:
    // templates: where SMS templates are read; null without a database. Not owned.
    ReceivePage(Session& session, DatabaseConnection* templates, QWidget* parent = nullptr);
    ~ReceivePage() override;  // stops the workers before any control goes

    const ReceiveControls& controls() const { return m_controls; }
    NumberBoard& board() const { return *m_board; }
    gui::ProjectChooser& projectChooser() const { return *m_chooser; }
    QAction* commandAction(NumberCommand command) const;

    // Set before the first activation; the page does not own it. Null: no forwarding.
    void setForwardingHook(ForwardingHook* hook);
    // The forwarding row's controls, laid on the page with their top left corner at place.
    void addForwardingArea(QWidget* area, QPoint place);

    // The start values, then the workers: code polling, location lookup, favourites.
    void firstActivation() override;
    // The loop value and the region list.
    void setStartValues();
    void startCodePolling();
    void startLocationLookup();
    bool takeRunning() const;

signals:
    // A code arrived for a listed number: the project as the user chose it (its ID when another
    // project is chosen by now), the number, the code, and whether it went onto the clipboard.
    void codeArrived(const QString& project, const QString& number, const QString& code, bool copied);

private:
    void buildControls();
    void bindBoard();
    void wire();

    void takeBatch();
    void takeSpecified();
    // Sends yh_sf (or yh_lh) for every listed number, 200 ms apart, then empties the list.
    void releaseList(bool blacklist);
    void releaseAll(bool blacklist);
    void runCommand(NumberCommand command);
    void copySelectedCell(int column);
    void copyOnDoubleClick();
    void reuseSelected();
    void releaseSelected(bool blacklist);
    void showTemplateOf(int item);
    void openMenuAt(const QPoint& position);

    Session& m_session;
    DatabaseConnection* m_templates;
    std::unique_ptr<Ui::ReceivePage> m_ui;
    ReceiveControls m_controls;
    std::unique_ptr<NumberBoard> m_board;
    // Last: their threads end before anything they touch goes.
    std::unique_ptr<gui::ProjectChooser> m_chooser;
    std::unique_ptr<gui::JobWorker<TakeNumbers>> m_take;
    std::unique_ptr<gui::JobWorker<CodePolling>> m_polling;
    std::unique_ptr<gui::JobWorker<LocationLookup>> m_location;
};

}  // namespace velquin::reception
