#pragma once
// A platform request as it arrives: "/" method "/" key=value "&" key=value ..., all in the path.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velquin::sim {

// In the order the client sent them; values are decoded GBK text.
using Params = std::vector<std::pair<std::string, std::string>>;

// One request as the simulator logged it.
struct LoggedRequest {
    int port = 0;
    std::string method;
    std::string rawPath;  // the request target exactly as received, undecoded
    Params params;        // decoded GBK
};

struct WireRequest {
    std::string method;
    Params params;
};

// Works on the undecoded request target: "&" and "=" cut, then each value is percent-decoded once and
// turned from UTF-8 into GBK. Keys stay as sent. A piece without "=" is a key with an empty value.
WireRequest parseTarget(std::string_view rawTarget);

// The first value of key, or nullptr.
const std::string* findParam(const Params& params, std::string_view key);

}  // namespace velquin::sim
