/*
 * Covers the text form of a take time and the arithmetic on it. Parsing accepts just the form that
 * formatting writes, and turning times into seconds lets two of them be subtracted across days and
 * years.
 */
#include "core/TakeTime.h"

#include <gtest/gtest.h>

#include "base/Text.h"

namespace velquin {
namespace {

TEST(TakeTime, FormatAndParseAgree) {
    // Zero parts are dropped from the end only: 10:05:00 stops at 5分 and midnight leaves the bare
    // date, but 10:00:07 keeps its 0分 because seconds follow.
    const std::pair<LocalDateTime, const char*> cases[] = {
        {{2026, 3, 5, 10, 5, 7}, "2026年3月5日10时5分7秒"},
        {{2026, 3, 5, 0, 0, 0}, "2026年3月5日"},
        {{2026, 3, 5, 10, 5, 0}, "2026年3月5日10时5分"},
        {{2026, 3, 5, 10, 0, 0}, "2026年3月5日10时"},
        {{2026, 3, 5, 10, 0, 7}, "2026年3月5日10时0分7秒"},
        {{2026, 1, 1, 0, 30, 0}, "2026年1月1日0时30分"},
        {{2026, 1, 1, 0, 0, 1}, "2026年1月1日0时0分1秒"},
        {{2025, 12, 31, 23, 59, 59}, "2025年12月31日23时59分59秒"},
        {{2024, 2, 29, 12, 34, 56}, "2024年2月29日12时34分56秒"},
    };
    for (const auto& [time, utf8] : cases) {
        EXPECT_EQ(formatTakeTime(time), gbk(utf8)) << utf8;
        EXPECT_EQ(parseTakeTime(gbk(utf8)), time) << utf8;
    }
}

TEST(TakeTime, RejectsWhatFormatNeverWrites) {
    // Written-out zeros at the end, leading zeros and a skipped minute are refused, so a time has
    // a single valid text. Dates must exist: 29 February fails in 2025 but passes in 2024 above.
    const char* const cases[] = {
        "",
        "abc",
        "2026年3月5",
        "2026年3月5日0时",
        "2026年3月5日10时0分",
        "2026年3月5日10时5分0秒",
        "2026年03月05日",
        "2026年3月5日10时5秒",
        "2026年3月5日10时5分7秒x",
        "2025年2月29日",
        "2026年13月1日",
        "2026年0月1日",
        "2026年3月5日24时",
        "2026年3月5日10时60分",
        "2026年3月5日10时5分60秒",
        "99999999年3月5日",
    };
    for (const char* utf8 : cases) EXPECT_EQ(parseTakeTime(gbk(utf8)), std::nullopt) << utf8;
}

TEST(TakeTime, CivilSecondsMeasureWallClockDistance) {
    // The ages sit around 300 s and cross the new year: 23:55:00 plus 300 is midnight.
    const LocalDateTime taken{2025, 12, 31, 23, 55, 0};
    const std::pair<LocalDateTime, std::int64_t> cases[] = {
        {{2025, 12, 31, 23, 59, 59}, 299},
        {{2026, 1, 1, 0, 0, 0}, 300},
        {{2026, 1, 1, 0, 0, 1}, 301},
    };
    for (const auto& [now, age] : cases) {
        EXPECT_EQ(civilSeconds(now) - civilSeconds(taken), age);
        EXPECT_EQ(fromCivilSeconds(civilSeconds(taken) + age), now);
    }
    EXPECT_EQ(civilSeconds({1970, 1, 1, 0, 0, 0}), 0);
    EXPECT_EQ(civilSeconds({2024, 2, 29, 12, 34, 56}), 1709210096);
    EXPECT_EQ(fromCivilSeconds(-1), (LocalDateTime{1969, 12, 31, 23, 59, 59}));
}

TEST(TakeTime, NowIsATakeTime) {
    EXPECT_TRUE(parseTakeTime(formatTakeTime(localNow())).has_value());
}

}  // namespace
}  // namespace velquin
