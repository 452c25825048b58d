#include "Faults.h"

// The faults' names and bodies: shared by the simulator and the tests that drive it as a program.
namespace velquin::sim {

namespace {

constexpr std::size_t kBrokenReplyBytes = 1024;

constexpr std::pair<Fault, std::string_view> kNames[] = {
    {Fault::refuse, "refuse"},
    {Fault::resetMidway, "reset-midway"},
    {Fault::stall, "stall"},
    {Fault::hugeBody, "huge-body"},
    {Fault::badGbk, "bad-gbk"},
    {Fault::htmlPage, "html-page"},
    {Fault::separatorsOnly, "separators-only"},
};

}  // namespace

std::string_view faultName(Fault fault) {
    for (const auto& [f, name] : kNames) {
        if (f == fault) return name;
    }
    return {};
}

std::optional<Fault> faultFromName(std::string_view name) {
    for (const auto& [fault, n] : kNames) {
        if (n == name) return fault;
    }
    return std::nullopt;
}

std::string faultBody(Fault fault) {
    switch (fault) {
        case Fault::badGbk: {
            // A NUL, a lead byte before a NUL, a byte GBK never uses, a lead byte before a byte that
            // cannot follow it, a NUL, and a lead byte cut off at the end.
            static constexpr char kBytes[] = "\x00\x81\x00\xFF\xFE\x30\x00\xD6";
            return std::string(kBytes, sizeof kBytes - 1);
        }
        case Fault::htmlPage:
            return "<html>\r\n<head><title>502 Bad Gateway</title></head>\r\n<body>\r\n"
                   "<center><h1>502 Bad Gateway</h1></center>\r\n<hr><center>nginx</center>\r\n</body>\r\n</html>\r\n";
        case Fault::separatorsOnly:
            return std::string(12, '|');
        default:
            return {};
    }
}

std::string brokenReply() {
    std::string reply = "1|13800138000";
    while (reply.size() < kBrokenReplyBytes) reply += "|13800138000";
    reply.resize(kBrokenReplyBytes);
    return reply;
}

}  // namespace velquin::sim
