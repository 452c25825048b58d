#pragma once
// The project choice of a number tab: the project combo filled from the user's favourites by a worker
// (at the first activation and by the refresh button) or from a search, with the placeholder when
// nothing fits. The two number tabs differ only in the rules they hand in.
#include <QObject>
#include <chrono>
#include <memory>
#include <optional>

#include "core/PlatformApi.h"
#include "core/ProjectEntry.h"
#include "core/ProjectItems.h"
#include "gui/WindowBusy.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace velquin {
class Clock;
class PlatformClient;
}  // namespace velquin
namespace velquin::gui {
class Worker;
class WorkerContext;
}  // namespace velquin::gui

namespace velquin::desks {

struct ProjectChooserControls {
    QComboBox* projects = nullptr;
    QLineEdit* keyword = nullptr;
    QPushButton* search = nullptr;
    QPushButton* refresh = nullptr;
};

class ProjectChooser final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProjectChooser)
public:
    static constexpr std::chrono::milliseconds kLoadSettle{300};

    // page: where messages go and whose window a load holds.
    ProjectChooser(const PlatformClient& platform, Clock& clock, NumberTab tab, ProjectChooserControls controls,
                   QWidget* page);
    ~ProjectChooser() override;  // ends a load first

    // The favourites load; a new start while a load goes on ends that load first, and the new one
    // takes over its hold on the window, so two loads never interleave.
    void loadFavourites();
    bool loading() const;
    void stop();
    void search();

signals:
    // The combo is about to be emptied by a load or a search.
    void clearing();
    // A load or a search has filled the combo with listing's items.
    void listed(const ProjectListing& listing);
    // A favourites load got no reply: the combo holds what it held before, its choice again.
    void loadFailed();

private:
    void runLoad(gui::WorkerContext& worker);
    void show(const ProjectListing& listing);
    // The combo as a load found it.
    struct Shown {
        std::vector<std::string> items;
        int chosen = -1;
    };
    void keepPrevious(const Shown& before);

    const PlatformClient& m_platform;
    Clock& m_clock;
    NumberTab m_tab;
    ProjectChooserControls m_controls;
    QWidget* m_page;
    ProjectListing m_shown;                 // what the combo holds, from the last load or search; window thread only
    std::optional<gui::WindowBusy> m_busy;  // a load's hold, handed from run to run; window thread only
    std::unique_ptr<gui::Worker> m_loader;  // last
};

}  // namespace velquin::desks
