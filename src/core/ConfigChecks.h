#pragma once
// What the settings window accepts in its boxes: a host that a URL can be built on, a port, a QQ
// number. Each check gives the short sentence shown beside the box (UTF-8), or nothing when the text
// is fine. An empty text is the caller's business (required or not).
#include <string>
#include <string_view>

namespace velquin::configcheck {

enum class HostForm {
    bare,      // the server address: every service adds a port of its own
    withPort,  // the update and segment hosts: "host" or "host:port"
};

std::string hostProblem(std::string_view text, HostForm form);
// 1 to 65535, digits only.
std::string portProblem(std::string_view text);
std::string qqProblem(std::string_view text);

}  // namespace velquin::configcheck
