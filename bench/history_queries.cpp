// The local history at size: generates EVENTS events (default 500,000) over 90 days into a fresh
// file, then times the opening (the whole-file check and the pruning, which the client runs on the
// store's own thread), what the opening costs the calling thread, and the statistics window's
// queries, each the median of RUNS runs (default 5), in milliseconds.
//
//   history_queries [EVENTS] [RUNS] [FOLDER]     (FOLDER: where the file goes; default a new temporary one)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "base/Text.h"
#include "core/History.h"

using namespace velquin;
using namespace velquin::history;
using Clock = std::chrono::steady_clock;

namespace {

// A fixed time instead of the system clock, so that the events and the periods asked for line up
// the same way on any day.
const LocalDateTime kNow{2026, 12, 20, 18, 0, 0};

// Takes over 90 days on 20 projects, 3 operators and 31 regions; 55% of them get a code after
// 5-300 s, and every one is released afterwards: about 2.5 events a take.
std::int64_t generate(Store& store, std::int64_t events) {
    // The standard fixes this engine's sequence for a given seed, and the code takes plain
    // remainders instead of library distributions, so every run generates the same data. Adding or
    // reordering random() calls changes it.
    std::mt19937_64 random(20261220);
    const std::int64_t end = civilSeconds(kNow);
    // The oldest take lies 89 days before kNow, a day inside the 90 that main passes to
    // Store::open.
    const std::int64_t span = 89LL * 86400;
    const char* regions[] = {"广东", "北京", "上海", "浙江", "四川", "山东", "河南", "天津", "黑龙江", "贵州", "江西",
                             "江苏", "湖北", "湖南", "福建", "安徽", "河北", "山西", "陕西", "辽宁",   "吉林", "云南",
                             "广西", "海南", "重庆", "甘肃", "青海", "宁夏", "新疆", "西藏", "内蒙古"};
    std::vector<std::string> gbkRegions;
    for (const char* r : regions) gbkRegions.push_back(gbk(r));
    std::int64_t written = 0, take = 0;
    // A take yields 1 + 0.55 + 1 = 2.55 events on average, so 500,000 events need about 196,078
    // takes. The lower bound of 1 keeps the division below from dividing by zero when very few
    // events are asked for.
    const std::int64_t expectedTakes = std::max<std::int64_t>(1, events * 100 / 255);
    // Checked once per take, so the total can pass the requested number by up to two events.
    while (written < events) {
        Event e;
        e.kind = take % 7 == 0 ? EventKind::takenSend : EventKind::takenReceive;
        // Spreads the takes evenly over the span: take 98,039 of 196,078 falls 44.5 days after its
        // start. The cap at 400 s before the end holds back the last takes, and those beyond the
        // estimate, so that their release 301 s later still lies before kNow.
        e.when = std::min(end - 400, end - span + (span * take) / expectedTakes);
        e.projectId = std::to_string(1001 + random() % 20);
        e.projectName = gbk("项目") + e.projectId;
        e.operatorCode = std::to_string(random() % 4);
        // Values 1 to 3 are the operators; 0 becomes empty, so about a quarter of the takes name
        // none.
        if (e.operatorCode == "0") e.operatorCode.clear();
        e.region = random() % 3 ? gbkRegions[random() % gbkRegions.size()] : std::string();
        e.card = random() % 2 ? "2" : "";
        e.number = std::to_string(13800000000LL + take);
        // The code and the release start as copies of this, so they carry the same project, region
        // and number as their take.
        const Event taken = e;
        store.record(e);
        ++written;
        if (random() % 100 < 55) {
            Event arrival = taken;
            arrival.kind = taken.kind == EventKind::takenSend ? EventKind::sendResult : EventKind::codeArrived;
            // 5 + (0 to 295) gives 5 to 300 s.
            arrival.secondsSinceTake = 5 + static_cast<std::int64_t>(random() % 296);
            arrival.when += *arrival.secondsSinceTake;
            store.record(arrival);
            ++written;
        }
        Event release = taken;
        release.kind = EventKind::released;
        // The kind no longer tells sending from receiving once it is "released", so the tab
        // carries that.
        release.tab = taken.kind == EventKind::takenSend ? Tab::send : Tab::receive;
        // One second after the latest possible code, so a release always follows its code.
        release.when += 301;
        store.record(release);
        ++written;
        ++take;
        // The queue is bounded: let the writer keep up.
        if (take % 2000 == 0) store.flush();
    }
    store.flush();
    return take;
}

double millis(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Calls f once per run and leaves its side effects in place, so what the last run assigned is
// still there afterwards. Needs at least one run.
template <class F>
double medianMs(int runs, F&& f) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        f();
        times.push_back(millis(Clock::now() - start));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const std::int64_t events = argc > 1 ? std::atoll(argv[1]) : 500000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    std::error_code ec;
    const std::filesystem::path folder = argc > 3
                                             ? std::filesystem::path(argv[3])
                                             : std::filesystem::temp_directory_path() /
                                                   ("velquin-history-bench-" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(folder, ec);
    const auto file = folder / "history.sqlite3";
    // A file left in a given FOLDER by an earlier run would add its events to the new ones.
    std::filesystem::remove(file, ec);

    std::int64_t takes = 0;
    const auto generateStart = Clock::now();
    {
        // The block destroys this store before the clock is read and the file size taken, so the
        // generating time includes closing it.
        Opened opened = Store::open(file, {90, kNow});
        if (!opened.store) return 1;
        takes = generate(*opened.store, events);
        // With events lost, the figures would not describe the size asked for.
        if (opened.store->dropped() != 0) return 2;
    }
    const double generateMs = millis(Clock::now() - generateStart);
    const auto bytes = std::filesystem::file_size(file, ec);

    std::unique_ptr<Store> store;
    const double openMs = medianMs(runs, [&] {
        // The previous store goes before the same file is opened again; from the second run on,
        // that closing is part of the time.
        store.reset();
        store = std::move(Store::open(file, {90, kNow}).store);
    });
    if (!store) return 3;
    store.reset();
    std::vector<double> callerTimes;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        store = Store::openInBackground(file, {90, kNow}, {});
        // Read as soon as the call returns, so it holds only what the caller pays; the wait for
        // the opening itself falls outside.
        callerTimes.push_back(millis(Clock::now() - start));
        store.reset();  // waits for the opening
    }
    std::sort(callerTimes.begin(), callerTimes.end());
    const double callerMs = callerTimes[callerTimes.size() / 2];
    store = std::move(Store::open(file, {90, kNow}).store);
    std::printf(
        "events=%lld takes=%lld file=%.1fMB generate=%.0fms open(check+prune, store thread)=%.1fms "
        "open(calling thread)=%.2fms\n",
        static_cast<long long>(events), static_cast<long long>(takes), static_cast<double>(bytes) / 1e6, generateMs,
        openMs, callerMs);
    std::printf("projects=%.1fms\n", medianMs(runs, [&] { store->projects(); }));
    const struct {
        const char* name;
        Period period;
    } periods[] = {
        {"today", Period::Today}, {"7days", Period::SevenDays}, {"30days", Period::ThirtyDays}, {"all", Period::All}};
    for (const auto& p : periods) {
        // The empty project id asks for all projects, as the printed label says.
        for (const std::string project : {"", "1001"}) {
            Statistics s;
            const double ms = medianMs(runs, [&] { s = store->statistics(p.period, project, kNow); });
            // The seconds are optional; -1 is printed where there is no value.
            std::printf("statistics period=%s project=%s taken=%lld codes=%lld median=%ds p90=%ds: %.1fms\n", p.name,
                        project.empty() ? "all" : project.c_str(), static_cast<long long>(s.whole.taken),
                        static_cast<long long>(s.whole.codes), s.whole.medianSeconds.value_or(-1),
                        s.whole.p90Seconds.value_or(-1), ms);
        }
    }
    // What the window does when it opens: the project list and the whole history.
    const double window = medianMs(runs, [&] {
        store->projects();
        store->statistics(Period::All, "", kNow);
    });
    std::printf("window opening: projects+statistics(all)=%.1fms\n", window);
    // Closes the database before its folder is deleted.
    store.reset();
    // Only the temporary folder is removed; one named on the command line stays, with the
    // generated history in it.
    if (argc <= 3) std::filesystem::remove_all(folder, ec);
    return 0;
}
