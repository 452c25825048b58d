#pragma once
// What the local history of takes answers: figures for a period and a project, per filter used at the
// take, per hour or day, and the spread of the time to a code. The store computes them; the statistics
// window only shows them, so it can be tried on a fixed source. Texts are UTF-8.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/TakeTime.h"

namespace velquin::history {

enum class Period { Today, SevenDays, ThirtyDays, All };

struct Figures {
    std::int64_t taken = 0;                // numbers taken (both tabs)
    std::int64_t codes = 0;                // of them, the ones a code or send result arrived for
    std::int64_t releasedWithoutCode = 0;  // released (or blacklisted) before anything arrived
    std::optional<int> medianSeconds;      // time from take to arrival; none without arrivals
    std::optional<int> p90Seconds;

    // codes / taken, 0 when nothing was taken.
    double successRate() const { return taken == 0 ? 0.0 : static_cast<double>(codes) / static_cast<double>(taken); }
};

// One filter value used at the take (an operator or a region; empty: none chosen) and its figures.
struct FilterRow {
    std::string filter;
    Figures figures;
};

// Takes and codes in one hour (today) or one day (longer periods), starting at start.
struct TimeBucket {
    LocalDateTime start;
    std::int64_t taken = 0;
    std::int64_t codes = 0;
};

// Arrivals whose time to a code lies in [fromSeconds, toSeconds).
struct DelayBucket {
    int fromSeconds = 0;
    int toSeconds = 0;
    std::int64_t count = 0;
};

struct Statistics {
    Figures whole;
    std::vector<FilterRow> byOperator;
    std::vector<FilterRow> byRegion;
    std::vector<TimeBucket> perTime;  // in order, hours when the period is Today, days otherwise
    std::vector<DelayBucket> delays;  // in order, adjacent
};

struct ProjectChoice {
    std::string id;
    std::string name;
};

// The statistics window's view of the history. Calls come from the window thread and must answer fast.
class StatisticsSource {
public:
    virtual ~StatisticsSource() = default;
    // Projects seen in the history, newest first.
    virtual std::vector<ProjectChoice> projects() = 0;
    // projectId empty: all projects. now: the client's clock, which places "today".
    virtual Statistics statistics(Period period, const std::string& projectId, const LocalDateTime& now) = 0;
    // Forgets every event.
    virtual void clear() = 0;
};

}  // namespace velquin::history
