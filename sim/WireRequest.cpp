/*
 * Splits a raw request target into a method and its ordered parameters, and looks parameters up by
 * key.
 */
#include "WireRequest.h"

#include "base/Text.h"
#include "core/UrlEncode.h"

namespace velquin::sim {

WireRequest parseTarget(std::string_view rawTarget) {
    WireRequest request;
    if (!rawTarget.empty() && rawTarget.front() == '/') rawTarget.remove_prefix(1);
    const auto slash = rawTarget.find('/');
    request.method = std::string(rawTarget.substr(0, slash));
    // A target with a single part, such as "/yh.txt", is a method without parameters.
    if (slash == std::string_view::npos) return request;

    std::string_view rest = rawTarget.substr(slash + 1);
    while (!rest.empty()) {
        const auto amp = rest.find('&');
        const std::string_view piece = rest.substr(0, amp);
        rest = amp == std::string_view::npos ? std::string_view{} : rest.substr(amp + 1);
        if (piece.empty()) continue;
        const auto eq = piece.find('=');
        std::string key(piece.substr(0, eq));
        std::string value;
        // Decoding comes after the cuts, so an encoded "&" or "=" stays inside its value. Only the
        // first "=" separates: "k=a=b" gives the value "a=b".
        if (eq != std::string_view::npos) value = text::utf8ToGbk(percentDecode(piece.substr(eq + 1)));
        request.params.emplace_back(std::move(key), std::move(value));
    }
    return request;
}

const std::string* findParam(const Params& params, std::string_view key) {
    for (const auto& [k, v] : params) {
        if (k == key) return &v;
    }
    return nullptr;
}

}  // namespace velquin::sim
