#include "reception/ReceiveFavouritesLoader.h"

#include <QComboBox>
#include <QWidget>

#include "core/PlatformApi.h"
#include "core/Reception.h"
#include "core/Session.h"
#include "gui/Gbk.h"
#include "reception/ReceivePage.h"

namespace velquin::reception {

ReceiveFavouritesLoader::ReceiveFavouritesLoader(ReceivePage& page)
    : m_page(page), m_worker(page.session(), [this](gui::WorkerContext& context) { run(context); }) {}

void ReceiveFavouritesLoader::start() {
    // A run stopped here keeps its hold on the window for the next one.
    if (m_worker.isRunning()) m_worker.stop();
    m_worker.start();
}

void ReceiveFavouritesLoader::run(gui::WorkerContext& w) {
    if (!w.runOnUi([this] { m_busy.hold(m_page.window()); })) return;
    // Gives the hold back on every path but a stop, which only a newer run (that takes the hold over)
    // or the end of the process asks for.
    if (!w.pause(kSettle)) return;
    if (!w.runOnUi([this] { m_page.clearProjectItems(); })) return;
    const Session& session = w.session();
    const std::vector<std::string> items = receiveFavouriteItems(api::listFavourites(w.api(), session));
    w.runOnUi([this, &items] {
        m_page.setProjectItems(items);
        m_busy.release();
    });
}

}  // namespace velquin::reception
