#pragma once
// The receive tab ("取号"): the project combo and its search, the filters and the take buttons, the
// number list with its menu, and the workers that take numbers, poll for codes, look up provinces
// and load the favourites. The controls are children of the page frame given by the shell.
#include <QObject>
#include <QPointer>
#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace velquin {
struct Session;
class PageControl;
}  // namespace velquin

namespace velquin::reception {

class NumberList;
class ForwardingHook;
class TakeNumbersWorker;
class CodePollingWorker;
class LocationLookupWorker;
class ReceiveFavouritesLoader;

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
    NumberList* list = nullptr;             // 超级列表框_取码_列表框
    QLabel* progress = nullptr;             // 透明标签_取号_状态提示
    QPlainTextEdit* takenBuffer = nullptr;  // 编辑框6
    QMenu* menu = nullptr;                  // 取号功能
};

// Items of the menu "取号功能", in menu order.
enum class NumberCommand { copyNumber, copyCode, copyAllNumbers, copySms, reuse, release, blacklist };

class ReceivePage final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReceivePage)
public:
    // Builds the controls on frame; mainWindow is the window disabled while whole-window operations run.
    ReceivePage(QWidget* frame, Session& session, QWidget* mainWindow);
    ~ReceivePage() override;  // stops the workers before any control goes

    const ReceiveControls& controls() const { return m_c; }
    QWidget* mainWindow() const { return m_mainWindow; }
    Session& session() const { return m_session; }
    QAction* commandAction(NumberCommand command) const;

    // Set before startCodePolling(); the page does not own it. Null: no forwarding.
    void setForwardingHook(ForwardingHook* hook);
    ForwardingHook& forwardingHook() const;

    // First activation of the main window, in the shell's order: the loop value, then the workers.
    void firstActivation();
    void startCodePolling();
    void startLocationLookup();
    void loadFavourites();  // also the refresh button

    // ---- window thread, for the workers and the handlers ----
    std::string currentProjectItem() const;  // GBK
    std::string loopValue() const { return m_loop; }
    void setTakeButtonsEnabled(bool enabled);
    void showProgress(bool releasing);
    bool takeRunning() const;

    // ---- the operations of the tab (window thread) ----
    void takeBatch();
    void takeSpecified();
    void releaseAll(bool blacklist);
    void runCommand(NumberCommand command);
    void copySelectedCell(int column);
    void copyAllNumbers();
    void copyOnDoubleClick();
    void reuseSelected();
    void releaseSelected(bool blacklist);
    void search();
    void showTemplateOf(int item);
    void openMenuAt(const QPoint& position);

private:
    void buildControls(QWidget* frame);
    void wire();
    // Sends yh_sf (or yh_lh) for every listed number, 200 ms apart, then empties the list.
    void releaseListHere(bool blacklist);
    void setClipboard(const std::string& gbkText) const;

    Session& m_session;
    QPointer<QWidget> m_mainWindow;
    ReceiveControls m_c;
    std::string m_loop = "1";
    ForwardingHook* m_hook = nullptr;
    std::unique_ptr<ForwardingHook> m_noHook;
    // Last: their threads end before anything they touch goes.
    std::unique_ptr<TakeNumbersWorker> m_take;
    std::unique_ptr<CodePollingWorker> m_polling;
    std::unique_ptr<LocationLookupWorker> m_location;
    std::unique_ptr<ReceiveFavouritesLoader> m_favourites;
};

// Builds the receive page on page 3 of pages. Call it before the shell adds its placeholders.
ReceivePage* installReceivePage(PageControl& pages, Session& session, QWidget* mainWindow);

}  // namespace velquin::reception
