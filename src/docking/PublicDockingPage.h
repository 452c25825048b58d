#pragma once
// The public exclusive list: loaded by a worker thread of its own, filtered into the result list as
// the search text changes, and joined from either list's right-click menu.
#include <QPointer>
#include <memory>
#include <string>

#include "docking/DockingTableModel.h"
#include "gui/LoadedList.h"
#include "gui/Page.h"

class QMenu;
class QTreeView;
namespace Ui {
class PublicDockingPage;
}

namespace velquin {
class Clock;
class PlatformClient;
}  // namespace velquin

namespace velquin::gui {
class Worker;
}

namespace velquin::docking {

class PublicDockingPage final : public gui::Page {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PublicDockingPage)
public:
    explicit PublicDockingPage(const PlatformClient& platform, Clock& clock, QWidget* parent = nullptr);
    ~PublicDockingPage() override;

    // The toolbar button: a load on the worker; the button that asked gets the focus when it ends.
    void loadRequested() override;

    // Starts a load on the worker thread; false while one is loading.
    bool startLoad();
    void filter();
    void joinFromPublicList();
    void joinFromResults();

    DockingTableModel* publicModel() const { return m_publicModel; }
    DockingTableModel* resultModel() const { return m_resultModel; }

signals:
    // A load has filled the list (or found nothing) and enabled the window again.
    void loadFinished();

private:
    void createControls();
    // The 对接码 of the list's selected row, spaces at both ends removed; empty when none is selected.
    static std::string selectedCode(const QTreeView* list);
    void popUpMenu(QTreeView* list, QMenu* menu, const QPoint& position);
    void joinFrom(QTreeView* list);
    void finishLoad();

    const PlatformClient& m_platform;
    Clock& m_clock;
    std::unique_ptr<Ui::PublicDockingPage> m_ui;
    DockingTableModel* m_publicModel = nullptr;
    DockingTableModel* m_resultModel = nullptr;
    QMenu* m_publicMenu = nullptr;
    QMenu* m_resultMenu = nullptr;
    // Set on the window thread before each run; the worker only reads it.
    gui::LoadedList m_loaded;
    bool m_loading = false;  // from the start of a run until its list is filled
    // Whoever had the focus when the toolbar asked; it gets it back after each load.
    QPointer<QWidget> m_focusAfterLoad;
    // Last: stopped before anything it writes to goes away.
    std::unique_ptr<gui::Worker> m_worker;
};

}  // namespace velquin::docking
