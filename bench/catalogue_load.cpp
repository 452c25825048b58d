// The project list with a platform of 100,000 projects: parse the liebiao_xm reply, fill the model,
// paint the page once (offscreen), and the longest the window thread goes without turning its event
// loop during a whole refresh. Figures, not pass/fail.
#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Simulator.h"
#include "catalogue/CataloguePage.h"
#include "core/ApiClient.h"
#include "core/PlatformApi.h"
#include "core/ProjectEntry.h"
#include "support/BenchStart.h"

using namespace velquin;
using namespace velquin::catalogue;

namespace {

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double ms(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    bench::preferOffscreen();
    QApplication app(argc, argv);
    const std::size_t projects = argc > 1 ? std::stoul(argv[1]) : 100000;
    const int runs = argc > 2 ? std::stoi(argv[2]) : 7;

    sim::SimOptions options = bench::simulatorOptions();
    options.catalogueSize = projects;
    const auto simulator = bench::startSimulator(options);
    if (!simulator) return 1;

    const auto signedIn = bench::demoAccount(simulator->ports());

    QElapsedTimer timer;
    timer.start();
    ApiClient client;
    const ApiReply reply = api::send(client, api::listProjectsRequest(signedIn->platform, ""));
    const double request = ms(timer);

    QWidget window;
    window.resize(931, 616);
    auto* page = new CataloguePage(signedIn->platform, &window);
    page->setGeometry(0, 80, 920, 512);
    window.show();
    QApplication::processEvents();

    std::vector<double> parse, makeRows, fill, paint, total;
    std::size_t rows = 0;
    for (int i = 0; i < runs; ++i) {
        page->model()->clear();
        (void)window.grab();
        QElapsedTimer t;
        t.start();
        CatalogueRecords records(reply.text, kListRecordFields);
        const double parsed = ms(t);
        auto listed = ProjectTableModel::listRows(std::move(records));
        const double rowsMade = ms(t);
        page->model()->setRows(std::move(listed));
        const double filled = ms(t);
        const QPixmap shot = window.grab();
        const double painted = ms(t);
        rows = static_cast<std::size_t>(page->model()->rowCount());
        parse.push_back(parsed);
        makeRows.push_back(rowsMade - parsed);
        fill.push_back(filled - rowsMade);
        paint.push_back(painted - filled);
        total.push_back(painted);
    }

    // A whole refresh as the user starts it, request included; a zero-interval timer ticks whenever the
    // window thread turns its event loop, so the longest gap between ticks is the longest stall.
    double longestStall = 0;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, &ticker, [&] {
        longestStall = std::max(longestStall, ms(sinceTick));
        sinceTick.restart();
    });
    ticker.start();
    sinceTick.start();
    QElapsedTimer whole;
    whole.start();
    page->refresh();
    const double refresh = ms(whole);
    QApplication::processEvents();  // the first paint of the refilled list counts too
    longestStall = std::max(longestStall, ms(sinceTick));
    ticker.stop();

    std::printf("catalogue_load: %zu projects, reply %zu bytes, %zu rows listed, median of %d runs\n", projects,
                reply.text.size(), rows, runs);
    std::printf("  request (simulator over HTTP)  %8.1f ms (once)\n", request);
    std::printf("  parse                          %8.1f ms\n", median(parse));
    std::printf("  rows from records              %8.1f ms\n", median(makeRows));
    std::printf("  fill the model and the view    %8.1f ms\n", median(fill));
    std::printf("  first paint (offscreen)        %8.1f ms\n", median(paint));
    std::printf("  parse + fill + paint           %8.1f ms\n", median(total));
    std::printf("  whole refresh (500 ms of steps included)  %8.1f ms\n", refresh);
    std::printf("  longest window-thread stall during it     %8.1f ms\n", longestStall);
    return 0;
}
