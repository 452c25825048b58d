#pragma once
// Broken exchanges, for tests of the client's failure paths: a fault set on a method takes the place
// of the answer to its next N requests (or to every one until cleared), the way a network, a proxy
// or a sick server fails.
#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace velquin::sim {

enum class Fault {
    refuse,          // the connection is reset once the request has been read: not one byte comes back
    resetMidway,     // 200 announcing brokenReply(), its first half, then the connection is reset
    stall,           // 200 announcing brokenReply(), its first half, then nothing until the client closes,
                     // the fault is cleared or the server stops; then closed short of the length
    hugeBody,        // 200 with kHugeBodyBytes of body
    badGbk,          // 200 with bytes that are no GBK text, NUL bytes among them
    htmlPage,        // 502 with the HTML error page of a proxy in front of the platform
    separatorsOnly,  // 200 with twelve "|": more fields than any reply needs, every one empty
};

inline constexpr std::array<Fault, 7> kAllFaults{Fault::refuse,        Fault::resetMidway, Fault::stall,
                                                 Fault::hugeBody,      Fault::badGbk,      Fault::htmlPage,
                                                 Fault::separatorsOnly};

// How the update host sends "/ky.zip" (for tests of broken transfers).
enum class PackageFault {
    none,
    truncate,  // announces the full length, sends half and closes the connection
    stall,     // announces the full length, sends half, then nothing until the fault is lifted or stop(), then closes
};

inline constexpr std::size_t kHugeBodyBytes = 50'000'000;

// "refuse", "reset-midway", "stall", "huge-body", "bad-gbk", "html-page", "separators-only".
std::string_view faultName(Fault fault);
std::optional<Fault> faultFromName(std::string_view name);

// The whole body of badGbk, htmlPage and separatorsOnly; empty for the others.
std::string faultBody(Fault fault);
// What resetMidway and stall announce: a plausible take reply, so that a client which kept half of it
// would show it.
std::string brokenReply();

// The faults of one server's methods; shared by its listeners' threads.
class FaultTable final {
public:
    // count: how many of the next requests of method get it; nullopt: every one until cleared.
    void set(const std::string& method, Fault fault, std::optional<int> count = std::nullopt);
    // Forgets the faults of method (of every method when empty) and releases every stalled reply.
    void clear(const std::string& method = {});
    // The fault of the request arriving now, counted off; nullopt: answer as usual.
    std::optional<Fault> take(std::string_view method);
    // Answers with fault. Runs on the request's connection thread, outside any lock of the caller.
    void answer(Fault fault, const httplib::Request& req, httplib::Response& res);
    // Replies held by a stall right now.
    int stalledReplies() const;
    // Releases every stall and lets none begin until reopen(): the server is stopping.
    void shutDown();
    void reopen();

private:
    // Holds a stalled reply; returns when the client has gone or the stall is released.
    void holdStall(int socket);

    struct Entry {
        Fault fault;
        std::optional<int> left;
    };
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<std::string, Entry, std::less<>> m_faults;
    std::uint64_t m_releases = 0;
    bool m_stopping = false;
    int m_stalled = 0;
};

// A reset connection makes the server's next write raise SIGPIPE. Called first on each listener
// thread; the worker threads its server starts inherit the mask.
void blockBrokenPipeSignal();

}  // namespace velquin::sim
