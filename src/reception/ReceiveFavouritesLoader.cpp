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
    QComboBox* combo = m_page.controls().projects;
    const auto enableWindow = [this](bool enabled) {
        if (QWidget* window = m_page.mainWindow()) window->setEnabled(enabled);
    };
    if (!w.runOnUi([&] { enableWindow(false); })) return;
    // Ends with the window enabled on every path but a stop, which only a newer run or the end of the
    // process asks for.
    if (!w.pause(kSettle)) return;
    if (!w.runOnUi([combo] { combo->clear(); })) return;
    const Session& session = w.session();
    const ApiReply reply = w.api().call(session.endpoints.projectEndpoint, "xiangmu_ysc", session.credentials());
    const std::vector<std::string> items = receiveFavouriteItems(reply.text);
    w.runOnUi([&] {
        for (const std::string& item : items) combo->addItem(gui::fromGbk(item));
        combo->setCurrentIndex(0);
        enableWindow(true);
    });
}

}  // namespace velquin::reception
