#pragma once
// The wall-clock reading of a moment in the local time zone, in the C library's thread-safe form of each
// system (localtime_r, localtime_s).
#include <ctime>

namespace velquin {

std::tm localTime(std::time_t moment);

}  // namespace velquin
