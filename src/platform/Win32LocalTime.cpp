#include "platform/LocalTime.h"

namespace velquin {

std::tm localTime(std::time_t moment) {
    std::tm tm{};
    localtime_s(&tm, &moment);  // the C runtime's form: result first
    return tm;
}

}  // namespace velquin
