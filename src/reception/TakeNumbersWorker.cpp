#include "reception/TakeNumbersWorker.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "core/Reception.h"
#include "core/Session.h"
#include "core/Text.h"
#include "forwarding/WindowInput.h"
#include "gui/Gbk.h"
#include "gui/Messages.h"
#include "reception/ForwardingHook.h"
#include "reception/NumberList.h"
#include "reception/ReceivePage.h"

namespace velquin::reception {

namespace {

// Empty for "默认", else the item's index (operator, card) or its text (region).
std::string filterIndex(const QComboBox* combo) {
    if (!combo || combo->currentIndex() < 0 || combo->currentText() == QStringLiteral("默认")) return {};
    return std::to_string(combo->currentIndex());
}
std::string filterText(const QComboBox* combo) {
    if (!combo || combo->currentIndex() < 0 || combo->currentText() == QStringLiteral("默认")) return {};
    return gui::toGbk(combo->currentText());
}

struct BatchStart {
    std::string item;
    std::int64_t rows = 0;
};

struct Filters {
    std::string carrier, region, card, loop;
    std::int64_t count = 0;
};

}  // namespace

TakeNumbersWorker::TakeNumbersWorker(ReceivePage& page)
    : m_page(page), m_worker(page.session(), [this](gui::WorkerContext& context) { run(context); }) {}

void TakeNumbersWorker::start() {
    if (m_worker.isRunning()) m_worker.stop();
    m_worker.start();
}

void TakeNumbersWorker::run(gui::WorkerContext& w) {
    const Session& session = w.session();
    const ReceiveControls& c = m_page.controls();

    const auto item = w.runOnUi([this] { return m_page.currentProjectItem(); });
    if (!item) return;
    if (isWorkableProjectItem(*item)) {
        const std::string projectId = std::to_string(projectIdOfItem(*item));

        // Release what is listed, the row count read once.
        const auto rows = w.runOnUi([this, &c] {
            m_page.showProgress(true);
            return c.list->count();
        });
        if (!rows) return;
        for (int row = 0; row < *rows; ++row) {
            const auto key = w.runOnUi(
                [&c, row] { return std::pair(c.list->cell(row, colNumber), c.list->cell(row, colProjectId)); });
            if (!key) return;
            w.api().call(session.endpoints.releaseEndpoint, "yh_sf", session.credentials(),
                         {{"id", key->second}, {"phone", key->first}});
            if (!w.pause(kReleasePause)) return;
        }
        const auto filters = w.runOnUi([this, &c] {
            c.list->removeAll();
            m_page.showProgress(false);
            c.specified->clear();
            return Filters{filterIndex(c.carrier), filterText(c.region), filterIndex(c.card), m_page.loopValue(),
                           text::toInt(gui::toGbk(c.count->text()))};
        });
        if (!filters) return;

        std::string buffer;
        for (std::int64_t i = 1; i <= filters->count; ++i) {
            const ApiReply reply = w.api().call(session.endpoints.takeNumberEndpoint, "yh_qh", session.credentials(),
                                                {{"id", projectId},
                                                 {"operator", filters->carrier},
                                                 {"region", filters->region},
                                                 {"card", filters->card},
                                                 {"loop", filters->loop}});
            const TakeReply take = parseTakeReply(reply.text);
            bool stopBatch = false;
            if (take.kind == TakeReply::Kind::taken) {
                const std::string line = "COM" + std::to_string(i) + " " + take.number + "\r\n";
                buffer += line;
                const std::string takeTime = formatTakeTime(w.clock().now());
                if (!w.runOnUi([&] {
                        c.takenBuffer->moveCursor(QTextCursor::End);
                        c.takenBuffer->insertPlainText(gui::fromGbk(line));
                        c.list->append(take.number, takeTime, projectId);
                    }))
                    return;
            } else if (take.kind == TakeReply::Kind::refused) {
                const auto shown = w.runOnUi([this, &c, &take] {
                    if (c.list->count() > 0) return false;
                    gui::Messages::info(m_page.mainWindow(), gui::fromGbk(take.message));
                    return true;
                });
                if (!shown) return;
                stopBatch = *shown;
            }
            if (stopBatch) break;
            if (!w.pause(kTakePause)) return;
        }

        // The taken numbers go to the captured window whether or not forwarding runs.
        forwarding::WindowInput& input = forwarding::WindowInput::instance();
        const forwarding::WindowHandle window = m_page.forwardingHook().capturedWindow();
        for (const std::string& line : text::cut(buffer, "\r\n")) {
            if (!w.pause(kTypePause)) return;
            input.typeText(window, line + "\r\n");
            input.pressKey(window, forwarding::kEnterKey, 4, 1);
        }
        input.pressKey(window, forwarding::kEnterKey, 0, 0);
    }
    w.runOnUi([this] { m_page.setTakeButtonsEnabled(true); });
}

}  // namespace velquin::reception
