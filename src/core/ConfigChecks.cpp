/*
 * Screens text typed into the settings boxes and answers with a Chinese sentence, or an empty
 * string when nothing is wrong. hostProblem splits off a port, checks the name or the bracketed
 * address, then hands the port to portProblem if the form allows one. An empty text passes
 * hostProblem but fails portProblem and qqProblem, so callers deal with emptiness first.
 */
#include "core/ConfigChecks.h"

#include <algorithm>

namespace velquin::configcheck {

namespace {

bool isDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), isDigit);
}

// Letters, digits and "-" in dot-separated labels; bytes above ASCII pass for internationalised names.
bool validName(std::string_view name) {
    if (name.empty() || name.front() == '.' || name.find("..") != std::string_view::npos) return false;
    return std::all_of(name.begin(), name.end(), [](char ch) {
        const auto byte = static_cast<unsigned char>(ch);
        return byte >= 0x80 || isDigit(ch) || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || ch == '-' ||
               ch == '.';
    });
}

bool validIpv6(std::string_view inner) {
    return inner.find(':') != std::string_view::npos && std::all_of(inner.begin(), inner.end(), [](char ch) {
               return isDigit(ch) || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F') || ch == ':' || ch == '.';
           });
}

}  // namespace

std::string hostProblem(std::string_view text, HostForm form) {
    if (text.find("://") != std::string_view::npos) return "只填主机，不要“http://”之类的前缀";
    if (text.find_first_of("/?#\\") != std::string_view::npos) return "只填主机，不要“/”及其后的路径";
    std::string_view host = text;
    std::string_view port;
    bool hasPort = false;
    if (host.starts_with('[')) {
        const auto close = host.find(']');
        if (close == std::string_view::npos || !validIpv6(host.substr(1, close - 1))) return "主机格式不对";
        const std::string_view after = host.substr(close + 1);
        if (!after.empty() && !after.starts_with(':')) return "主机格式不对";
        hasPort = !after.empty();
        port = hasPort ? after.substr(1) : after;
        // The address is already checked; emptied, it skips validName, which would refuse its
        // colons.
        host = {};
    } else if (const auto colon = host.find(':'); colon != std::string_view::npos) {
        hasPort = true;
        port = host.substr(colon + 1);
        host = host.substr(0, colon);
        if (host.empty()) return "缺少主机名";
        // A second colon means an IPv6 address without its brackets, where the port cannot be told
        // apart.
        if (port.find(':') != std::string_view::npos) return "主机格式不对";
    }
    if (!host.empty() && !validName(host)) return "主机名只能有字母、数字、“-”和“.”";
    if (!hasPort) return {};
    if (form == HostForm::bare) return "这里不带端口，各服务的端口在“端口”中设置";
    return portProblem(port);
}

std::string portProblem(std::string_view text) {
    // At most five digits keep the sum below at 99999 or less, so the int cannot overflow; "00080"
    // still passes as 80.
    if (!allDigits(text) || text.size() > 5) return "端口应是 1 到 65535 的数字";
    int value = 0;
    for (char ch : text) value = value * 10 + (ch - '0');
    if (value < 1 || value > 65535) return "端口应是 1 到 65535 的数字";
    return {};
}

std::string qqProblem(std::string_view text) {
    if (!allDigits(text)) return "QQ号只能是数字";
    return {};
}

}  // namespace velquin::configcheck
