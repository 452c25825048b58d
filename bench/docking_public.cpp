// The public docking list with 10,000 entries: after the reply, parse it, fill the model and paint the
// page once (offscreen); then the filter after one keystroke into the search box, up to its repaint.
// Figures, not pass/fail.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Simulator.h"
#include "core/ApiClient.h"
#include "core/DockingEntry.h"
#include "core/PlatformApi.h"
#include "docking/PublicDockingPage.h"
#include "support/BenchStart.h"

using namespace velquin;
using namespace velquin::docking;

namespace {

// Takes a copy, so the caller's samples keep their order. An even count gives the upper middle: 4
// values read index 2. The vector must not be empty, so runs has to be at least 1.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Reads the timer without restarting it, so successive readings of one timer add up.
double ms(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    // Has to come before QApplication, which picks its platform plugin while it is being
    // constructed.
    bench::preferOffscreen();
    QApplication app(argc, argv);
    const std::size_t entries = argc > 1 ? std::stoul(argv[1]) : 10000;
    const int runs = argc > 2 ? std::stoi(argv[2]) : 7;

    sim::SimOptions options = bench::simulatorOptions();
    options.publicDockingSize = entries;
    const auto simulator = bench::startSimulator(options);
    if (!simulator) return 1;

    const auto signedIn = bench::demoAccount(simulator->ports());

    QElapsedTimer timer;
    timer.start();
    ApiClient client;
    // Fetched once and parsed again in every run, so the parse figures hold no network time.
    const ApiReply reply = signedIn->platform.publicDockingList(client);
    const double request = ms(timer);

    QWidget window;
    window.resize(931, 616);
    auto* page = new PublicDockingPage(signedIn->platform, *signedIn->clock, &window);
    page->setGeometry(0, 80, 920, 512);
    window.show();
    QApplication::processEvents();
    // Found by object name: renaming the box in the page means changing the string here too.
    auto* search = page->findChild<QLineEdit*>(QStringLiteral("编辑框_公开搜索"));

    std::vector<double> parse, fill, paint, total;
    std::size_t rows = 0;
    for (int i = 0; i < runs; ++i) {
        // Each run starts from an empty list that has already been painted, outside the timed
        // part.
        page->publicModel()->clear();
        (void)window.grab();
        // One timer runs through all three steps and the steps are differences: readings of 12, 30
        // and 45 ms give parse 12, fill 18, paint 15 and total 45.
        QElapsedTimer t;
        t.start();
        auto parsed = parseDockingList(reply.text);
        const double parsedAt = ms(t);
        page->publicModel()->setEntries(std::move(parsed));
        const double filledAt = ms(t);
        // grab() renders the window before it returns, so the paint is measured without waiting
        // for the event loop.
        const QPixmap shot = window.grab();
        const double paintedAt = ms(t);
        rows = static_cast<std::size_t>(page->publicModel()->rowCount());
        parse.push_back(parsedAt);
        fill.push_back(filledAt - parsedAt);
        paint.push_back(paintedAt - filledAt);
        total.push_back(paintedAt);
    }

    // Keystrokes as the user types them: a rare text (few rows), a common one (every row) and the
    // first character (most rows); each up to the repainted result list.
    struct Typed {
        const char* what;
        QString text;
        // Both in milliseconds from the same start, one per run: painted includes filter.
        std::vector<double> filter, painted;
        int found = 0;
    };
    std::vector<Typed> typed{{"a name, few rows", QStringLiteral("云朵网盘"), {}, {}},
                             {"the kind, every row", QStringLiteral("短信"), {}, {}},
                             {"one digit, most rows", QStringLiteral("5"), {}, {}}};
    // The page still holds the entries set by the last run above, so this loop has to follow that
    // one.
    for (auto& k : typed) {
        for (int i = 0; i < runs; ++i) {
            search->clear();
            QApplication::processEvents();
            // All but the last character goes in untimed, and its events are drained, so the timed
            // step adds exactly one. For "5" that leaves an empty box.
            search->setText(k.text.chopped(1));
            QApplication::processEvents();
            QElapsedTimer t;
            t.start();
            search->setText(k.text);  // what one keystroke does to the box
            // setText emits textChanged before it returns, so this reading covers the slots
            // connected directly to it.
            const double filtered = ms(t);
            (void)window.grab();
            k.filter.push_back(filtered);
            k.painted.push_back(ms(t));
        }
        k.found = page->resultModel()->rowCount();
    }

    std::printf("docking_public: %zu public entries, reply %zu bytes, %zu rows listed, median of %d runs\n", entries,
                reply.text.size(), rows, runs);
    std::printf("  request (simulator over HTTP)  %8.1f ms (once)\n", request);
    std::printf("  parse                          %8.1f ms\n", median(parse));
    std::printf("  fill the model and the view    %8.1f ms\n", median(fill));
    std::printf("  first paint (offscreen)        %8.1f ms\n", median(paint));
    std::printf("  parse + fill + paint           %8.1f ms\n", median(total));
    for (const auto& k : typed)
        std::printf("  keystroke, %-22s %6d found: filter %6.2f ms, with repaint %6.2f ms\n", k.what, k.found,
                    median(k.filter), median(k.painted));
    return 0;
}
