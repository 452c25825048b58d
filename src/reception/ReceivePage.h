#pragma once
// The receive tab ("取号"): the project combo and its search, the filters and the take buttons, the
// number list with its menu, and the workers that take numbers, poll for codes, look up provinces
// and load the favourites. Workers reach the page only through its window-thread methods below.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/PlatformApi.h"
#include "gui/Page.h"
#include "reception/ForwardingHook.h"
#include "reception/NumberList.h"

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
struct PollReply;
}  // namespace velquin

namespace velquin::reception {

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

// A listed number as the release loops need it.
struct ListedNumber {
    RowKey key;
    std::string projectId;
};

// A row as the code poller reads it, with the project item of the same moment.
struct PolledRow {
    std::string item;
    RowKey key;
    std::string status;
    std::string takeTime;
};

// What a batch take works with, read when its release step is done.
struct BatchSettings {
    api::TakeFilters filters;
    std::int64_t count = 0;
};

// Items of the menu "取号功能", in menu order.
enum class NumberCommand { copyNumber, copyCode, copyAllNumbers, copySms, reuse, release, blacklist };

class ReceivePage final : public gui::Page {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReceivePage)
public:
    explicit ReceivePage(Session& session, QWidget* parent = nullptr);
    ~ReceivePage() override;  // stops the workers before any control goes

    const ReceiveControls& controls() const { return m_c; }
    Session& session() const { return m_session; }
    QAction* commandAction(NumberCommand command) const;

    // Set before the first activation; the page does not own it. Null: no forwarding.
    void setForwardingHook(ForwardingHook* hook);
    ForwardingHook& forwardingHook() const;
    // The forwarding row's controls, laid on the page with their top left corner at place.
    void addForwardingArea(QWidget* area, QPoint place);

    // The start values, then the workers: code polling, location lookup, favourites.
    void firstActivation() override;
    // The loop value and the region list.
    void setStartValues();
    void startCodePolling();
    void startLocationLookup();
    void loadFavourites();  // also the refresh button
    bool favouritesLoading() const;

    // ---- window thread: what the workers read and write, one call per operation ----
    std::string currentProjectItem() const;  // GBK
    std::string loopValue() const { return m_loop; }
    void setTakeButtonsEnabled(bool enabled);
    void showProgress(bool releasing);
    bool takeRunning() const;
    // Every listed number at once, so that a release in between cannot shift what a loop visits.
    std::vector<ListedNumber> listedNumbers() const;
    int rowCount() const;
    std::optional<PolledRow> polledRow(int row) const;
    // The rows that have a number and no province yet.
    std::vector<RowKey> rowsWithoutProvince() const;
    // A province into the row of key while it still has none.
    void writeProvince(const RowKey& key, const std::string& province);
    // Writes into the row of key only; false when it is gone or holds another number.
    bool writeCell(const RowKey& key, int column, const std::string& gbkText);
    // Marks the row given up unless a reuse gave it another take time meanwhile.
    void giveUpRow(const RowKey& key, const std::string& takeTimeRead);
    // The poll reply into the row of key; the SMS for the forwarding when one arrived.
    std::optional<ArrivedSms> recordPoll(const RowKey& key, const PollReply& poll);
    // Release step done: the list emptied, the progress text gone, the filters read.
    BatchSettings finishRelease();
    void appendTaken(const std::string& line, const std::string& number, const std::string& takeTime,
                     const std::string& projectId);
    // A refusal is shown while the list is still empty; true when it was.
    bool showRefusalIfNothingTaken(const std::string& message);
    void setProjectItems(const std::vector<std::string>& items);
    void clearProjectItems();
    void setWindowEnabled(bool enabled);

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

signals:
    // A code arrived for a listed number: the project as the user chose it (its ID when another
    // project is chosen by now), the number and the code.
    void codeArrived(const QString& project, const QString& number, const QString& code);

private:
    void buildControls();
    void wire();
    // Sends yh_sf (or yh_lh) for every listed number, 200 ms apart, then empties the list.
    void releaseListHere(bool blacklist);
    void setClipboard(const std::string& gbkText) const;
    void releaseOrBlacklist(ApiClient& client, bool blacklist, const std::string& projectId,
                            const std::string& number) const;

    Session& m_session;
    std::unique_ptr<Ui::ReceivePage> m_ui;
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

}  // namespace velquin::reception
