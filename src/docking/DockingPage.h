#pragma once
// The exclusive docking page: the user's entries, joining one by its code, and deleting, pausing and
// resuming them from the buttons and the three right-click menus. Everything runs from window
// handlers while the windows keep painting; the list loads through the loaded-list pattern.
#include <QPointer>
#include <memory>
#include <string>

#include "docking/DockingTableModel.h"
#include "gui/Page.h"

class QMenu;
namespace Ui {
class DockingPage;
}

namespace velquin {
class PlatformClient;
}

namespace velquin::docking {

// The three menus of the list, by the selected row.
struct DockingMenus {
    QMenu* pause = nullptr;    // "暂停对接": an entry that is not paused
    QMenu* resume = nullptr;   // "恢复对接": a paused entry
    QMenu* refresh = nullptr;  // "专属刷新": no entry
};

class DockingPage final : public gui::Page {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DockingPage)
public:
    explicit DockingPage(const PlatformClient& platform, QWidget* parent = nullptr);
    ~DockingPage() override;

    // The toolbar button: the list again, and the focus back where the command left it.
    void loadRequested() override;

    void loadList();
    void openJoinPanel();
    void cancelJoin();
    void join();
    void deleteSelected();
    void pauseSelected();
    void resumeSelected();
    void copyCode();

    DockingTableModel* model() const { return m_model; }

private:
    void createControls();
    void createMenus();
    void popUpMenu(const QPoint& position);
    int selectedRow() const;
    std::string selectedCell(int column) const;
    // Pause and resume: one request flips the entry; newStatus is what the row shows on success.
    void toggleSelected(const QString& question, const char* newStatus);

    const PlatformClient& m_platform;
    std::unique_ptr<Ui::DockingPage> m_ui;
    DockingTableModel* m_model = nullptr;
    DockingMenus m_menus;
};

}  // namespace velquin::docking
