#pragma once
// One synchronous HTTP(S) GET connection, owned by one handler run or one worker (never shared
// between threads). Keeps its connection alive across requests of the same owner.
#include <chrono>
#include <cstddef>
#include <memory>
#include <stop_token>
#include <string>

namespace velquin {

struct HttpTimeouts {
    std::chrono::milliseconds resolve{15000};
    std::chrono::milliseconds connect{15000};
    std::chrono::milliseconds send{15000};
    std::chrono::milliseconds receive{15000};

    static HttpTimeouts all(std::chrono::milliseconds each) { return {each, each, each, each}; }
};

struct HttpResult {
    bool ok = false;   // false: no exchange (refused, unreachable, time-out, TLS failure, stopped, too large)
    long status = 0;   // never used by the protocol; kept for diagnostics and downloads
    std::string body;  // bytes as received; empty when !ok
    bool reusedConnection = false;
};

class HttpTransport final {
public:
    // The largest body a reply may have; a larger one is a failed exchange, so that no server can make
    // the client swell. The largest legitimate reply, the list of a 100,000-project catalogue, is
    // about 4 MB: twice that leaves room for longer names. Downloads (Downloader) are not bounded by it.
    static constexpr std::size_t kMaxReplyBytes = 8 * 1024 * 1024;

    // caFile: an extra CA bundle for HTTPS verification; empty uses the system store only.
    // stop: once it is requested, a running exchange ends at once (connecting included) as a failed
    // one, and later ones fail without being sent.
    explicit HttpTransport(std::string caFile = {}, std::stop_token stop = {});
    ~HttpTransport();
    HttpTransport(const HttpTransport&) = delete;
    HttpTransport& operator=(const HttpTransport&) = delete;

    // Between exchanges, on the owner's thread.
    void setStopToken(std::stop_token stop);

    // url must already be in wire form (escaped). Never throws.
    HttpResult get(const std::string& url, const HttpTimeouts& timeouts = {});

    static const char* userAgent();

    // Every phase of every later exchange in this process lasts at most longest (zero: as each request
    // asks, the default). For test programs that stall a server on purpose, so that a stalled exchange
    // fails within a second or two whatever time-outs the operation asks for.
    static void limitPhases(std::chrono::milliseconds longest);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace velquin
