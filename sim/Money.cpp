/*
 * Reads the amount from a trade number's tail: an ending of 001250 gives 1250 cents, and 000000
 * gives nothing.
 */
#include "Money.h"

namespace velquin::sim {

std::optional<std::int64_t> tradeNumberCents(std::string_view tradeNumber) {
    if (tradeNumber.size() != 32) return std::nullopt;
    for (const char c : tradeNumber)
        if (c < '0' || c > '9') return std::nullopt;
    std::int64_t cents = 0;
    for (const char c : tradeNumber.substr(26)) cents = cents * 10 + (c - '0');
    if (cents <= 0) return std::nullopt;
    return cents;
}

}  // namespace velquin::sim
