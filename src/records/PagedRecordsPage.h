#pragma once
// A page of account records fetched 30 at a time: the SMS records and the referral reward records are
// two instances of it. The page indicator label is the only store of the current page and the page
// count; the search mode is shared by both instances. Every request runs from a window handler while
// the windows keep painting, through the main window's loaded-list pattern.
#include <QPersistentModelIndex>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/Records.h"
#include "gui/LoadedList.h"
#include "gui/Page.h"
#include "records/RecordTableModel.h"
#include "records/RecordsSearchMode.h"

class QMenu;
namespace Ui {
class PagedRecordsPage;
}

namespace velquin {
class ApiClient;
class Clock;
class PlatformClient;
}  // namespace velquin

namespace velquin::records {

struct PagedRecordsInstance;

enum class PagedRecordsKind { sms, referrals };

class PagedRecordsPage final : public gui::Page {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PagedRecordsPage)
public:
    PagedRecordsPage(PagedRecordsKind kind, const PlatformClient& platform, Clock& clock,
                     std::shared_ptr<RecordsSearchMode> mode, QWidget* parent = nullptr);
    ~PagedRecordsPage() override;

    // Brought to the front by its menu item: always through the refresh.
    void loadRequested() override { refresh(); }

    void refresh();
    void search();
    void firstPage();
    void previousPage();
    void nextPage();
    void lastPage();

    RecordTableModel* model() const { return m_model; }

    enum Column { numberColumn = 0, projectIdColumn, nameColumn, phoneColumn, priceColumn, timeColumn, smsColumn };
    static constexpr int kColumnCount = 7;

private:
    void createControls();
    // The progress display of the loaded-list pattern, then the request in the mode the flag gives (or
    // the search when asked), the list filled and the window enabled again.
    void beginLoad();
    PagedRecords finishLoad(bool search, std::optional<std::int64_t> page);
    PagedRecords load(bool search, std::optional<std::int64_t> page);
    void showTotals(const PagedRecords& reply, const QString& pageText);
    void showTotals(const PagedRecords& reply);
    void stepPage(int direction);
    void popUpMenu(const QPoint& position);
    void copyCell(int column);

    const PagedRecordsInstance& m_instance;
    const PlatformClient& m_platform;
    Clock& m_clock;
    std::shared_ptr<RecordsSearchMode> m_mode;
    std::unique_ptr<Ui::PagedRecordsPage> m_ui;
    RecordTableModel* m_model = nullptr;
    gui::LoadedList m_loaded;  // the load under way, begun and ended by different handlers
    QMenu* m_copyMenu = nullptr;
    QPersistentModelIndex m_menuRow;
};

}  // namespace velquin::records
