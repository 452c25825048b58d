#pragma once
// A server on 127.0.0.1 that never answers, for exchanges that must end without a reply.
#include <cstdint>
#include <string>
#include <vector>

namespace velquin::test {

class StalledServer final {
public:
    enum class Stall {
        reply,    // connections complete, requests are never read or answered
        connect,  // the accept queue is kept full, so a new connection never completes
    };

    explicit StalledServer(Stall stall = Stall::reply);
    ~StalledServer();
    StalledServer(const StalledServer&) = delete;
    StalledServer& operator=(const StalledServer&) = delete;

    int port() const { return m_port; }
    std::string endpoint() const { return "127.0.0.1:" + std::to_string(m_port); }
    // True once a client is stuck here: its request arrived unanswered, or its connection is still
    // waiting for the handshake. Read from the kernel's socket table.
    bool holding() const;

private:
    Stall m_stall;
    std::intptr_t m_listener = -1;  // sockets: descriptors, or Windows SOCKETs
    std::intptr_t m_filler = -1;
    // Windows: connections taken off the queue (never read) to see whether their request arrived.
    mutable std::vector<std::intptr_t> m_accepted;
    int m_port = 0;
};

}  // namespace velquin::test
