#include "sending/SendFavouritesLoader.h"

#include "core/PlatformApi.h"
#include "core/Sending.h"
#include "core/Session.h"
#include "sending/SendPage.h"

namespace velquin::sending {

SendFavouritesLoader::SendFavouritesLoader(SendPage& page)
    : m_page(page), m_worker(page.session(), [this](gui::WorkerContext& context) { run(context); }) {}

void SendFavouritesLoader::start() {
    // A run stopped here keeps its hold on the window for the next one.
    if (m_worker.isRunning()) m_worker.stop();
    m_worker.start();
}

void SendFavouritesLoader::run(gui::WorkerContext& w) {
    const bool held = w.runOnUi([this] {
        m_page.clearFavouriteNames();
        m_busy.hold(m_page.window());
    });
    if (!held) return;
    // Gives the hold back on every path but a stop, which only a newer run (that takes the hold over)
    // or the end of the process asks for.
    if (!w.pause(kSettle)) return;
    if (!w.runOnUi([this] { m_page.clearProjectItems(); })) return;
    const Session& session = w.session();
    const SendProjects projects =
        sendFavouriteProjects(api::listFavourites(w.api(), session, api::FavouritesForm::sendTab));
    w.runOnUi([this, &projects] {
        m_page.showSendProjects(projects);
        m_busy.release();
    });
}

}  // namespace velquin::sending
