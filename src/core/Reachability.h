#pragma once
// Whether the two hosts of a configuration answer, tried before it is saved: the update host for its
// version file and the server's account service for a sign without credentials (the two requests a
// start sends first). A reply of any content counts; only a failed exchange does not.
#include <stop_token>

#include "core/Config.h"
#include "platform/HttpTransport.h"

namespace velquin {

struct Reachability {
    bool updateHost = false;
    bool server = false;
};

// Both at once, so that the wait is the longer of the two. Blocks the calling thread.
Reachability tryHosts(const Config& config, const HttpTimeouts& timeouts, std::stop_token stop = {});

}  // namespace velquin
