#include "desks/ProjectChooser.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "base/Text.h"
#include "core/PlatformApi.h"
#include "gui/Gbk.h"
#include "gui/Messages.h"
#include "gui/Responsive.h"
#include "gui/Worker.h"

namespace velquin::desks {

namespace {

// The send tab asks for its favourites with l=1 and searches after a shorter pause.
api::FavouritesForm favouritesFormOf(NumberTab tab) {
    return tab == NumberTab::send ? api::FavouritesForm::sendTab : api::FavouritesForm::plain;
}

std::chrono::milliseconds searchSettleOf(NumberTab tab) {
    return tab == NumberTab::send ? std::chrono::milliseconds(100) : std::chrono::milliseconds(300);
}

}  // namespace

ProjectChooser::ProjectChooser(const PlatformClient& platform, Clock& clock, NumberTab tab,
                               ProjectChooserControls controls, QWidget* page)
    : m_platform(platform),
      m_clock(clock),
      m_tab(tab),
      m_controls(controls),
      m_page(page),
      m_loader(
          std::make_unique<gui::Worker>(platform, clock, [this](gui::WorkerContext& context) { runLoad(context); })) {
    if (m_controls.search) connect(m_controls.search, &QPushButton::clicked, this, &ProjectChooser::search);
    if (m_controls.keyword) connect(m_controls.keyword, &QLineEdit::returnPressed, this, &ProjectChooser::search);
    if (m_controls.refresh) connect(m_controls.refresh, &QPushButton::clicked, this, &ProjectChooser::loadFavourites);
}

ProjectChooser::~ProjectChooser() {
    m_loader->stop();
}

void ProjectChooser::loadFavourites() {
    // A run stopped here keeps its hold on the window for the next one.
    if (m_loader->isRunning()) m_loader->stop();
    m_loader->start();
}

bool ProjectChooser::loading() const {
    return m_loader->isRunning();
}

void ProjectChooser::stop() {
    m_loader->stop();
}

void ProjectChooser::runLoad(gui::WorkerContext& worker) {
    const bool held = worker.runOnUi([this] {
        emit clearing();
        // A run stopped before its end leaves its hold to this one.
        if (!m_busy) m_busy.emplace(m_page->window());
    });
    if (!held) return;
    // Gives the hold back on every path but a stop, which only a newer run (that takes the hold over)
    // or the end of the process asks for.
    if (!worker.pause(kLoadSettle)) return;
    const auto before = worker.runOnUi([this] {
        Shown shown{{}, m_controls.projects->currentIndex()};
        for (int i = 0; i < m_controls.projects->count(); ++i)
            shown.items.push_back(gui::toGbk(m_controls.projects->itemText(i)));
        m_controls.projects->clear();
        return shown;
    });
    if (!before) return;
    const CatalogueRecords records = worker.platform().listFavourites(worker.api(), favouritesFormOf(m_tab));
    if (worker.api().lastExchange() == Exchange::failed) {
        // No reply is not an empty list: the project the user works under stays chosen.
        worker.runOnUi([this, &before] {
            keepPrevious(*before);
            m_busy.reset();
        });
        return;
    }
    const ProjectListing listing = projectListing(m_tab, ProjectSource::favourites, records);
    worker.runOnUi([this, &listing] {
        show(listing);
        m_busy.reset();
    });
}

void ProjectChooser::keepPrevious(const Shown& before) {
    ProjectListing kept = m_shown;
    kept.items = before.items;
    show(kept);
    if (before.chosen >= 0 && before.chosen < m_controls.projects->count())
        m_controls.projects->setCurrentIndex(before.chosen);
    emit loadFailed();
}

void ProjectChooser::search() {
    const std::string keyword = text::removeSpaces(gui::toGbk(m_controls.keyword->text()));
    if (keyword.empty()) {
        gui::Messages::info(m_page->window(), QStringLiteral("请输入项目ID或关键字"));
        return;
    }
    emit clearing();
    m_controls.projects->clear();
    const gui::WindowBusy busy(m_page->window());
    gui::waitResponsive(m_clock, searchSettleOf(m_tab));
    const ProjectListing found = gui::runResponsive([&] {
        ApiClient client;
        return projectListing(m_tab, ProjectSource::search, m_platform.listProjects(client, keyword));
    });
    show(found);
}

void ProjectChooser::show(const ProjectListing& listing) {
    m_shown = listing;
    for (const std::string& item : listing.items) m_controls.projects->addItem(gui::fromGbk(item));
    m_controls.projects->setCurrentIndex(0);
    emit listed(listing);
}

}  // namespace velquin::desks
