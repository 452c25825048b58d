#include "reception/LocationLookupWorker.h"

#include <vector>

#include "core/Segment.h"
#include "core/Session.h"
#include "reception/NumberList.h"
#include "reception/ReceivePage.h"

namespace velquin::reception {

LocationLookupWorker::LocationLookupWorker(ReceivePage& page)
    : m_page(page), m_worker(page.session(), [this](gui::WorkerContext& context) { run(context); }) {}

void LocationLookupWorker::run(gui::WorkerContext& w) {
    NumberList* list = m_page.controls().list;
    const std::string& host = w.session().config.segmentHost;
    while (!w.stopRequested()) {
        // One read per pass: the rows that have a number and no province yet.
        const auto waiting = w.runOnUi([list] {
            std::vector<RowKey> keys;
            for (int row = 0; row < list->count(); ++row) {
                RowKey key = list->keyAt(row);
                if (!key.number.empty() && list->cell(row, colLocation).empty()) keys.push_back(std::move(key));
            }
            return keys;
        });
        if (!waiting) return;
        for (const RowKey& key : *waiting) {
            const std::string province = lookUpProvince(w.api(), host, key.number);
            const bool wrote = w.runOnUi([list, &key, &province] {
                const int row = list->indexOf(key);
                if (row >= 0 && list->cell(row, colLocation).empty()) list->setCell(row, colLocation, province);
            });
            if (!wrote) return;
        }
        if (!w.pause(kAfterPass)) return;
    }
}

}  // namespace velquin::reception
