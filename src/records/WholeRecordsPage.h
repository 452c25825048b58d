#pragma once
// A page of account records fetched whole in one request: the withdrawal applications (in reply order;
// reloaded by its menu item, by its own context menu and, from outside, after a developer withdrawal
// has been applied for) and the recharges (newest first, the reply's last record as row 1, with the
// order number to copy) are two instances of it.
#include <memory>

#include "gui/Page.h"
#include "records/RecordTableModel.h"

class QMenu;
namespace Ui {
class WholeRecordsPage;
}

namespace velquin {
class Clock;
class PlatformClient;
}  // namespace velquin

namespace velquin::records {

struct WholeRecordsInstance;

enum class WholeRecordsKind { withdrawals, recharges };

class WholeRecordsPage final : public gui::Page {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WholeRecordsPage)
public:
    WholeRecordsPage(WholeRecordsKind kind, const PlatformClient& platform, Clock& clock, QWidget* parent = nullptr);
    ~WholeRecordsPage() override;

    void loadRequested() override { reload(); }

    void reload();

    RecordTableModel* model() const { return m_model; }

private:
    // The copied column's cell of the selected row to the clipboard; nothing without a selected row or
    // with an empty cell.
    void copySelectedCell();

    const WholeRecordsInstance& m_instance;
    const PlatformClient& m_platform;
    Clock& m_clock;
    std::unique_ptr<Ui::WholeRecordsPage> m_ui;
    RecordTableModel* m_model = nullptr;
    QMenu* m_menu = nullptr;
};

}  // namespace velquin::records
