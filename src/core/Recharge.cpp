/*
 * Reads the account and QR replies and turns a typed amount into a number that can be held against
 * the minimum. Amount parsing first measures the longest plain decimal beginning, then converts
 * just that part; whatever follows is ignored. Unusable input becomes 0, which is below the
 * minimum.
 */
#include "core/Recharge.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "base/Text.h"

namespace velquin {

std::optional<TransferAccount> readTransferAccountReply(std::string_view text) {
    auto fields = text::cut(text, "|", 2);
    if (fields.size() < 2) return std::nullopt;
    return TransferAccount{std::move(fields[0]), std::move(fields[1])};
}

QrReply readQrReply(std::string body) {
    // Byte search: the marker is no GBK text, so character boundaries do not apply.
    const std::size_t first = body.find(kQrMessageMarker);
    // Without a marker the body is the picture, moved rather than copied; the search above must be
    // finished by then.
    if (first == std::string::npos) return {std::nullopt, std::move(body)};
    const std::size_t start = first + kQrMessageMarker.size();
    const std::size_t next = body.find(kQrMessageMarker, start);
    // Marker, "abc", marker, "x" gives the message "abc"; without a second marker the message runs
    // to the end of the body.
    return {body.substr(start, next == std::string::npos ? std::string::npos : next - start), {}};
}

double amountValue(std::string_view typed) {
    while (!typed.empty() && typed.front() == ' ') typed.remove_prefix(1);
    // Only plain decimal text counts: "inf", "nan" and hexadecimal forms are no amounts.
    std::size_t length = 0;
    if (length < typed.size() && (typed[length] == '-' || typed[length] == '+')) ++length;
    const std::size_t digitsFrom = length;
    bool dot = false;
    bool exponent = false;
    while (length < typed.size()) {
        const char c = typed[length];
        if (c >= '0' && c <= '9') {
            ++length;
        } else if (c == '.' && !dot && !exponent) {
            dot = true;
            ++length;
        } else if ((c == 'e' || c == 'E') && !exponent && length > digitsFrom) {
            // Taken only with digits after it, as strtod does.
            std::size_t after = length + 1;
            if (after < typed.size() && (typed[after] == '-' || typed[after] == '+')) ++after;
            // Stops before the "e", so "12e" reads as 12 and "12e3" as 12000.
            if (after >= typed.size() || typed[after] < '0' || typed[after] > '9') break;
            exponent = true;
            length = after;
        } else {
            break;
        }
    }
    std::string_view number = typed.substr(0, length);
    // from_chars accepts a leading minus but no plus.
    if (!number.empty() && number.front() == '+') number.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // Catches text without digits, such as "-" or ".", and values out of range, such as "1e400".
    if (error != std::errc() || end == number.data() || !std::isfinite(value)) return 0;
    return value;
}

bool reachesMinimumAmount(std::string_view typed) {
    const double value = amountValue(typed);
    constexpr double most = std::numeric_limits<float>::max();
    // Clamped first, because converting a double beyond float's range is undefined.
    const float single = static_cast<float>(value > most ? most : (value < -most ? -most : value));
    // Near 10, floats lie about 1e-6 apart: 9.9999999 rounds to 10 and passes, while 9.99 misses
    // by 0.01.
    return static_cast<double>(single) - kMinimumAmount >= -1e-7;
}

}  // namespace velquin
