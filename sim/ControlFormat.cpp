#include "ControlFormat.h"

#include "Services.h"
#include "base/Text.h"
#include "core/UrlEncode.h"

namespace velquin::sim {

namespace {

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    while (true) {
        const auto at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

}  // namespace

std::string escapeLogField(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b <= 0x20 || b >= 0x7F || c == '%') {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 0x0F];
        } else {
            out += c;
        }
    }
    return out;
}

std::string formatRequestLog(const std::vector<LoggedRequest>& requests) {
    std::string out;
    for (const auto& request : requests) {
        out += std::to_string(request.port);
        out += '\t' + escapeLogField(request.method);
        out += '\t' + escapeLogField(request.rawPath);
        for (const auto& [key, value] : request.params) out += '\t' + escapeLogField(key) + '=' + escapeLogField(value);
        out += '\n';
    }
    return out;
}

std::vector<LoggedRequest> parseRequestLog(std::string_view text) {
    std::vector<LoggedRequest> requests;
    for (const std::string_view line : split(text, '\n')) {
        if (line.empty()) continue;
        const auto fields = split(line, '\t');
        if (fields.size() < 3) continue;
        LoggedRequest request;
        request.port = static_cast<int>(text::toInt(fields[0]));
        request.method = percentDecode(fields[1]);
        request.rawPath = percentDecode(fields[2]);
        for (std::size_t i = 3; i < fields.size(); ++i) {
            const auto eq = fields[i].find('=');
            request.params.emplace_back(
                percentDecode(fields[i].substr(0, eq)),
                eq == std::string_view::npos ? std::string() : percentDecode(fields[i].substr(eq + 1)));
        }
        requests.push_back(std::move(request));
    }
    return requests;
}

std::string formatPortsIni(const ServicePorts& ports, int controlPort, int updatePort) {
    std::string out = "[server]\naddress=127.0.0.1\n";
    for (const Service service : kAllServices) {
        out += std::string(serviceKey(service)) + "_port=" + std::to_string(portOf(ports, service)) + "\n";
    }
    out += "\n[sim]\ncontrol_port=" + std::to_string(controlPort) + "\n";
    if (updatePort > 0) out += "\n[update]\nhost=127.0.0.1:" + std::to_string(updatePort) + "\n";
    return out;
}

}  // namespace velquin::sim
