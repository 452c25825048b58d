#pragma once
// Take time of a number: "2026年12月14日10时5分7秒", shortened at zero seconds / minutes, no time at midnight.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velquin {

struct LocalDateTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

std::string formatTakeTime(const LocalDateTime& t);  // GBK
std::optional<LocalDateTime> parseTakeTime(std::string_view gbk);

// Seconds since 1970-01-01 00:00 of the wall-clock reading, without time zone or DST shifts, so
// two local readings subtract to their wall-clock distance.
std::int64_t civilSeconds(const LocalDateTime& t);
LocalDateTime fromCivilSeconds(std::int64_t seconds);

LocalDateTime localNow();

}  // namespace velquin
