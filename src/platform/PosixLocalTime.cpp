/*
 * Converts into the caller's own tm, not the C library's shared one.
 */
#include "platform/LocalTime.h"

namespace velquin {

std::tm localTime(std::time_t moment) {
    std::tm tm{};
    localtime_r(&moment, &tm);
    return tm;
}

}  // namespace velquin
