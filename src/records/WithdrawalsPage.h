#pragma once
// The user's withdrawal applications, fetched whole, in reply order. Reloaded by its menu item, by
// its own context menu and, from outside, after a developer withdrawal has been applied for.
#include <memory>

#include "gui/Page.h"
#include "records/RecordTableModel.h"

class QMenu;
class QProgressBar;
class QTreeView;
namespace Ui {
class WithdrawalsPage;
}

namespace velquin {
class Clock;
class PlatformClient;
}  // namespace velquin

namespace velquin::records {

class WithdrawalsPage final : public gui::Page {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WithdrawalsPage)
public:
    explicit WithdrawalsPage(const PlatformClient& platform, Clock& clock, QWidget* parent = nullptr);
    ~WithdrawalsPage() override;

    void loadRequested() override { reload(); }

    RecordTableModel* model() const { return m_model; }
    QTreeView* list() const { return m_list; }
    QMenu* menu() const { return m_menu; }

public slots:
    // Load withdrawals: also what a withdrawal application asks for afterwards.
    void reload();

private:
    const PlatformClient& m_platform;
    Clock& m_clock;
    std::unique_ptr<Ui::WithdrawalsPage> m_ui;
    RecordTableModel* m_model = nullptr;
    QTreeView* m_list = nullptr;
    QProgressBar* m_bar = nullptr;
    QMenu* m_menu = nullptr;
};

}  // namespace velquin::records
