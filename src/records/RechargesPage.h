#pragma once
// The user's recharges, fetched whole and shown newest first (the reply's last record is row 1), with
// the order number to copy.
#include <memory>

#include "gui/Page.h"
#include "records/RecordTableModel.h"

class QMenu;
class QProgressBar;
class QTreeView;
namespace Ui {
class RechargesPage;
}

namespace velquin {
class Clock;
class PlatformClient;
}  // namespace velquin

namespace velquin::records {

class RechargesPage final : public gui::Page {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RechargesPage)
public:
    explicit RechargesPage(const PlatformClient& platform, Clock& clock, QWidget* parent = nullptr);
    ~RechargesPage() override;

    void loadRequested() override { reload(); }

    // Load recharges.
    void reload();
    // The 订单 cell of the selected row to the clipboard; nothing without a selected row or order number.
    void copyOrderNumber();

    RecordTableModel* model() const { return m_model; }
    QTreeView* list() const { return m_list; }
    QMenu* menu() const { return m_menu; }

    enum Column { numberColumn = 0, orderColumn, amountColumn, timeColumn, resultColumn };

private:
    const PlatformClient& m_platform;
    Clock& m_clock;
    std::unique_ptr<Ui::RechargesPage> m_ui;
    RecordTableModel* m_model = nullptr;
    QTreeView* m_list = nullptr;
    QProgressBar* m_bar = nullptr;
    QMenu* m_menu = nullptr;
};

}  // namespace velquin::records
