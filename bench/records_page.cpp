// One page of SMS records for an account with 100,000 of them against one with 30: the request to the
// simulator, parsing the reply, filling the list and painting the page (offscreen). The client holds
// one page whatever the total, so the two should cost the same. Figures, not pass/fail.
// Run: records_page [records] [runs]
#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Simulator.h"
#include "base/Text.h"
#include "core/ApiClient.h"
#include "core/PlatformApi.h"
#include "core/Records.h"
#include "records/PagedRecordsPage.h"
#include "support/BenchStart.h"

using namespace velquin;
using namespace velquin::records;

namespace {

// Sorts its own copy, so the caller's vector keeps its order. It needs at least one value, which
// means runs must be 1 or more. With 15 values it takes index 7, the eighth smallest; with an even
// count it takes the upper of the middle two.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double ms(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Times are medians in milliseconds; bytes is the size of the last run's reply.
struct Figures {
    double request = 0, parse = 0, fillAndPaint = 0;
    std::size_t bytes = 0;
};

// Each run times three spans with one timer, restarted between them. Pages are fetched here and
// put straight into the view's model, so one view serves both accounts.
Figures measure(const PlatformClient& platform, std::int64_t page, int runs, QWidget& window, PagedRecordsPage& view) {
    std::vector<double> request, parse, paint;
    Figures f;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        // Made after the timer starts, so building a new client each run counts towards the
        // request figure.
        ApiClient client;
        const ApiReply reply = api::send(client, api::smsRecordsRequest(platform, page));
        request.push_back(ms(t));
        f.bytes = reply.text.size();

        // Emptying the list and painting it empty falls outside the timed spans, so each run fills
        // and paints from the same state.
        view.model()->clear();
        (void)window.grab();
        t.restart();
        PagedRecords parsed = parsePagedRecords(reply.text);
        parse.push_back(ms(t));
        t.restart();
        // Converting the records is timed as part of the fill. The strings are moved out, so
        // parsed.records must not be read afterwards.
        std::vector<RecordTableModel::Row> rows;
        for (SmsRecord& r : parsed.records)
            rows.push_back({std::move(r.projectId), std::move(r.projectName), std::move(r.phone), std::move(r.price),
                            std::move(r.time), std::move(r.sms)});
        view.model()->setRows(std::move(rows));
        // grab() renders the window before it returns, so the paint is inside the span without an
        // event loop running.
        const QPixmap shot = window.grab();
        paint.push_back(ms(t));
    }
    f.request = median(request);
    f.parse = median(parse);
    f.fillAndPaint = median(paint);
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform plugin while it is constructed.
    bench::preferOffscreen();
    QApplication app(argc, argv);
    const long total = argc > 1 ? std::stol(argv[1]) : 100000;
    const int runs = argc > 2 ? std::stoi(argv[2]) : 15;

    sim::SimOptions options = bench::simulatorOptions();
    const auto simulator = bench::startSimulator(options);
    if (!simulator) return 1;
    // demo01 gets the large history, amp01 one page.
    simulator->withState([total](sim::State& state) {
        const auto now = std::chrono::system_clock::now();
        const std::string sms = gbk("【青橙外卖】您的验证码是638214，5分钟内有效，请勿告诉他人。");
        const auto add = [&](int account, long count) {
            // Oldest first, one second apart: with a count of 30 the first is 30 s old and the
            // last 1 s. Project ids cycle from 1001 to 1010.
            for (long i = 0; i < count; ++i)
                state.numbers.received.push_back({account, 1001 + static_cast<int>(i % 10),
                                                  "138" + std::to_string(10000000 + i), sms, 50,
                                                  now - std::chrono::seconds(count - i)});
        };
        add(10001, total);
        add(10003, 30);
    });

    const auto accountOf = [&](const char* user, const char* password) {
        auto signedIn = bench::demoAccount(simulator->ports());
        signedIn->signInAs(user, password);
        return signedIn;
    };
    const auto large = accountOf("demo01", "demo123456");
    const auto small = accountOf("amp01", "a&b=c#d%");

    QWidget window;
    window.resize(931, 616);
    auto mode = std::make_shared<RecordsSearchMode>();
    // The window owns the page. It is declared after the accounts and the simulator, so it is
    // destroyed before them and takes the page with it.
    auto* view = new PagedRecordsPage(PagedRecordsKind::sms, large->platform, *large->clock, mode, &window);
    view->setGeometry(0, 80, 920, 512);
    window.show();
    QApplication::processEvents();

    (void)measure(small->platform, 1, 3, window, *view);  // warm-up: fonts and the first paint of the list
    // Pages count from 1, so the page count is also the number of the last page.
    const std::int64_t lastPage = recordPageCount(total);
    struct Row {
        const char* what;
        Figures f;
    };
    // A braced list is evaluated in order, so the measurements run one after another as listed,
    // before anything is printed.
    const Row rows[] = {
        {"30 records, page 1", measure(small->platform, 1, runs, window, *view)},
        {"large, page 1", measure(large->platform, 1, runs, window, *view)},
        {"large, last page", measure(large->platform, lastPage, runs, window, *view)},
    };
    std::printf("records_page: %ld records (%lld pages) against 30, median of %d runs\n", total,
                static_cast<long long>(lastPage), runs);
    std::printf("  %-20s %10s %12s %10s %16s\n", "", "reply", "request", "parse", "fill + paint");
    for (const Row& r : rows)
        std::printf("  %-20s %8zu B %9.2f ms %7.3f ms %13.2f ms\n", r.what, r.f.bytes, r.f.request, r.f.parse,
                    r.f.fillAndPaint);
    return 0;
}
