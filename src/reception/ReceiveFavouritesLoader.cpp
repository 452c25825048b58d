#include "reception/ReceiveFavouritesLoader.h"

#include <QComboBox>
#include <QWidget>

#include "core/Reception.h"
#include "core/Session.h"
#include "gui/Gbk.h"
#include "reception/ReceivePage.h"

namespace velquin::reception {

ReceiveFavouritesLoader::ReceiveFavouritesLoader(ReceivePage& page)
    : m_page(page), m_worker(page.session(), [this](gui::WorkerContext& context) { run(context); }) {}

void ReceiveFavouritesLoader::start() {
    if (m_worker.isRunning()) m_worker.stop();
    m_worker.start();
}

void ReceiveFavouritesLoader::run(gui::WorkerContext& w) {
    if (!w.runOnUi([this] { m_page.setWindowEnabled(false); })) return;
    // Ends with the window enabled on every path but a stop, which only a newer run or the end of the
    // process asks for.
    if (!w.pause(kSettle)) return;
    if (!w.runOnUi([this] { m_page.clearProjectItems(); })) return;
    const Session& session = w.session();
    ApiReply reply = w.api().call(session.endpoints.projectEndpoint, "xiangmu_ysc", session.credentials());
    const std::vector<std::string> items =
        receiveFavouriteItems(CatalogueRecords(std::move(reply.text), kFavouriteRecordFields));
    w.runOnUi([this, &items] {
        m_page.setProjectItems(items);
        m_page.setWindowEnabled(true);
    });
}

}  // namespace velquin::reception
