/*
 * Supplies invented statistics that depend only on the period, on whether a project is chosen and
 * on the date passed in. statistics() derives one scale from the first two and multiplies fixed
 * weights by it, so the same request gives the same answer. The total is added up from the
 * operator rows, and clear() makes both queries return empty results for the rest of the object's
 * life.
 */
#include "demo/DemoStatistics.h"

#include <algorithm>
#include <array>

namespace velquin::demo {

namespace {

// For 42 takes at rate 0.71, 29.82 rounds to 30 codes; four fifths of the other 12, cut to 9,
// count as released.
history::Figures figures(std::int64_t taken, double rate, int median) {
    history::Figures f;
    f.taken = taken;
    f.codes = static_cast<std::int64_t>(static_cast<double>(taken) * rate + 0.5);
    f.releasedWithoutCode = (taken - f.codes) * 4 / 5;
    if (f.codes > 0) {
        f.medianSeconds = median;
        f.p90Seconds = median * 5 / 2;
    }
    return f;
}

history::Figures sum(const std::vector<history::FilterRow>& rows) {
    history::Figures whole;
    for (const history::FilterRow& row : rows) {
        whole.taken += row.figures.taken;
        whole.codes += row.figures.codes;
        whole.releasedWithoutCode += row.figures.releasedWithoutCode;
    }
    // Percentiles cannot be added up from the rows, so the total carries fixed ones.
    whole.medianSeconds = 48;
    whole.p90Seconds = 131;
    return whole;
}

}  // namespace

DemoStatistics::~DemoStatistics() = default;

std::vector<history::ProjectChoice> DemoStatistics::projects() {
    if (m_cleared) return {};
    return {{"1001", "微信"}, {"1024", "抖音"}, {"2048", "淘宝"}};
}

history::Statistics DemoStatistics::statistics(history::Period period, const std::string& projectId,
                                               const LocalDateTime& now) {
    history::Statistics s;
    if (m_cleared) return s;
    // The longer the period, the more takes; one project is about a third of them all.
    const std::int64_t scale = (period == history::Period::Today       ? 1
                                : period == history::Period::SevenDays ? 6
                                                                       : 22) *
                               (projectId.empty() ? 3 : 1);
    s.byOperator = {{"移动", figures(14 * scale, 0.71, 42)},
                    {"联通", figures(9 * scale, 0.52, 55)},
                    {"电信", figures(6 * scale, 0.63, 47)},
                    {"", figures(4 * scale, 0.45, 61)}};
    // These weights add up to 33 like the operators', so both tables show the same number of
    // takes.
    s.byRegion = {{"广东", figures(11 * scale, 0.74, 39)},
                  {"浙江", figures(7 * scale, 0.58, 50)},
                  {"北京", figures(5 * scale, 0.40, 72)},
                  {"", figures(10 * scale, 0.60, 48)}};
    s.whole = sum(s.byOperator);

    // The weights add up to 53, the divisor below; adding 26 rounds to nearest, so weight 6 at
    // scale 1 gives 224 / 53 = 4.
    static constexpr std::array<int, 24> hourly{0, 0, 0, 0, 0, 0, 0, 1, 3, 5, 6, 4, 2, 3, 5, 6, 5, 4, 3, 2, 2, 1, 1, 0};
    if (period == history::Period::Today) {
        // A whole working day, whatever the hour the tour runs at.
        for (int hour = 0; hour < 24; ++hour) {
            // Spread so that the hours add up to the day's takes (33 a project).
            const std::int64_t taken = (hourly[static_cast<std::size_t>(hour)] * 33 * scale + 26) / 53;
            s.perTime.push_back({{now.year, now.month, now.day, hour, 0, 0}, taken, taken * 2 / 3});
        }
    } else {
        const int days = period == history::Period::SevenDays ? 7 : 30;
        const std::int64_t today = civilSeconds({now.year, now.month, now.day, 0, 0, 0});
        // Counts down so that the oldest day comes first and today last.
        for (int back = days - 1; back >= 0; --back) {
            // Varies the daily average between 80 and 120 percent: at scale 6 over 7 days, today
            // gets 28 * 80 / 100 = 22.
            const std::int64_t taken = 33 * scale / days * (80 + (back * 37) % 41) / 100;
            s.perTime.push_back({fromCivilSeconds(today - back * 86400LL), taken, taken * 5 / 8});
        }
    }
    static constexpr std::array<int, 9> edges{0, 15, 30, 45, 60, 90, 120, 180, 300};
    static constexpr std::array<int, 8> shares{3, 12, 18, 14, 10, 6, 3, 1};
    // Nine edges bound eight ranges, so a new share needs a new edge. At scale 1 the halving gives
    // 0, which max raises to 1 to keep the bars from vanishing.
    for (std::size_t i = 0; i + 1 < edges.size(); ++i)
        s.delays.push_back({edges[i], edges[i + 1], shares[i] * std::max<std::int64_t>(1, scale / 2)});
    return s;
}

void DemoStatistics::clear() {
    m_cleared = true;
}

}  // namespace velquin::demo
