/*
 * Converts between LocalDateTime, its GBK take-time text and a count of wall-clock seconds.
 * parseTakeTime reads the fields in order and then has formatTakeTime write them back, so a change
 * to the format also changes what parses. civilSeconds and fromCivilSeconds undo each other for
 * valid dates; only localNow asks the system clock.
 */
#include "core/TakeTime.h"

#include <chrono>
#include <ctime>

#include "base/Text.h"
#include "platform/LocalTime.h"

namespace velquin {
namespace {

struct Units {
    std::string year = gbk("年"), month = gbk("月"), day = gbk("日");
    std::string hour = gbk("时"), minute = gbk("分"), second = gbk("秒");
};

// Built on the first call, then shared by formatting and parsing.
const Units& units() {
    static const Units u;
    return u;
}

constexpr std::int64_t kSecondsPerDay = 86400;

std::chrono::year_month_day dateOf(const LocalDateTime& t) {
    return std::chrono::year{t.year} / std::chrono::month{static_cast<unsigned>(t.month)} /
           std::chrono::day{static_cast<unsigned>(t.day)};
}

// Reads a decimal number (at most six digits, enough for any field) followed by unit.
bool readField(std::string_view& in, const std::string& unit, int& value) {
    std::size_t digits = 0;
    value = 0;
    while (digits < in.size() && digits < 6 && in[digits] >= '0' && in[digits] <= '9')
        value = value * 10 + (in[digits++] - '0');
    // On failure in stays where it was, though value may already hold the digits read.
    if (digits == 0 || in.substr(digits, unit.size()) != unit) return false;
    in.remove_prefix(digits + unit.size());
    return true;
}

}  // namespace

std::string formatTakeTime(const LocalDateTime& t) {
    const Units& u = units();
    std::string s = std::to_string(t.year) + u.year + std::to_string(t.month) + u.month + std::to_string(t.day) + u.day;
    // After the date, 10:00:00 gives "10时" but 00:05:00 gives "0时5分": a zero is dropped only when
    // everything after it is zero too.
    if (t.hour == 0 && t.minute == 0 && t.second == 0) return s;
    s += std::to_string(t.hour) + u.hour;
    if (t.minute == 0 && t.second == 0) return s;
    s += std::to_string(t.minute) + u.minute;
    if (t.second == 0) return s;
    return s + std::to_string(t.second) + u.second;
}

std::optional<LocalDateTime> parseTakeTime(std::string_view gbk) {
    const Units& u = units();
    const std::string_view original = gbk;
    LocalDateTime t;
    if (!readField(gbk, u.year, t.year) || !readField(gbk, u.month, t.month) || !readField(gbk, u.day, t.day))
        return std::nullopt;
    // A failed field ends the chain; the text it could not read stays in gbk, and the next check
    // refuses it.
    if (!gbk.empty() && readField(gbk, u.hour, t.hour) && !gbk.empty() && readField(gbk, u.minute, t.minute) &&
        !gbk.empty())
        readField(gbk, u.second, t.second);
    // The year's range is tested before dateOf runs, because std::chrono::year cannot hold six
    // digits.
    if (!gbk.empty() || t.year < 1 || t.year > 9999 || !dateOf(t).ok() || t.hour > 23 || t.minute > 59 || t.second > 59)
        return std::nullopt;
    // The shortened forms, leading zeros and "0时" at midnight are told apart by writing the
    // reading back: only the text that format produces is a take time.
    if (formatTakeTime(t) != original) return std::nullopt;
    return t;
}

std::int64_t civilSeconds(const LocalDateTime& t) {
    const std::int64_t days = std::chrono::sys_days{dateOf(t)}.time_since_epoch().count();
    return days * kSecondsPerDay + t.hour * 3600 + t.minute * 60 + t.second;
}

LocalDateTime fromCivilSeconds(std::int64_t seconds) {
    std::int64_t days = seconds / kSecondsPerDay;
    std::int64_t rest = seconds % kSecondsPerDay;
    // Division truncates toward zero: -1 gives day 0 and rest -1, corrected to day -1 and rest
    // 86399, which is 1969-12-31 23:59:59.
    if (rest < 0) {
        rest += kSecondsPerDay;
        --days;
    }
    const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{days}}};
    LocalDateTime t;
    t.year = static_cast<int>(date.year());
    t.month = static_cast<int>(static_cast<unsigned>(date.month()));
    t.day = static_cast<int>(static_cast<unsigned>(date.day()));
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest % 3600 / 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

LocalDateTime localNow() {
    const std::tm tm = localTime(std::time(nullptr));
    // std::tm counts years from 1900 and months from 0.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace velquin
