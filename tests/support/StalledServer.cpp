/*
 * Listens on a loopback port and never accepts, leaving the clients to the kernel. In a reply
 * stall the handshake completes and the request's bytes stay in the receive queue; in a connect
 * stall the constructor takes up the queue with a connection of its own. holding then recognises a
 * stuck client in /proc/net/tcp by port, state and queued bytes.
 */
#include "support/StalledServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace velquin::test {

namespace {

sockaddr_in loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    return a;
}

}  // namespace

StalledServer::StalledServer(Stall stall) : m_stall(stall) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    m_listener = listener;
    // Port 0 lets the kernel pick a free one; getsockname reads it back below.
    sockaddr_in a = loopback(0);
    // Backlog 0 holds one finished connection; the kernel then drops new handshakes unanswered.
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(listener, stall == Stall::connect ? 0 : 16) != 0)
        throw std::runtime_error("cannot listen on 127.0.0.1");
    socklen_t length = sizeof a;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &length);
    m_port = ntohs(a.sin_port);
    if (stall != Stall::connect) return;
    // Fills the one place of the queue (never accepted), and waits for that handshake to finish.
    const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    m_filler = filler;
    a = loopback(m_port);
    ::connect(filler, reinterpret_cast<sockaddr*>(&a), sizeof a);
    // The non-blocking connect returns before the handshake is done; the socket turns writable
    // when it is, with ten seconds allowed.
    pollfd p{filler, POLLOUT, 0};
    if (::poll(&p, 1, 10000) != 1) throw std::runtime_error("cannot fill the accept queue");
}

StalledServer::~StalledServer() {
    if (m_filler >= 0) ::close(static_cast<int>(m_filler));
    if (m_listener >= 0) ::close(static_cast<int>(m_listener));
}

bool StalledServer::holding() const {
    // Lines: "sl local rem st tx_queue:rx_queue ...", addresses as HEX_IP:HEX_PORT.
    std::ifstream table("/proc/net/tcp");
    std::string line;
    // Skips the table's heading.
    std::getline(table, line);
    while (std::getline(table, line)) {
        std::istringstream in(line);
        std::string slot, local, remote, state, queues;
        in >> slot >> local >> remote >> state >> queues;
        const auto portOf = [](const std::string& address) {
            // Ports are hexadecimal: "0100007F:1F90" gives 8080.
            const auto colon = address.find(':');
            return colon == std::string::npos ? -1 : std::stoi(address.substr(colon + 1), nullptr, 16);
        };
        const auto colon = queues.find(':');
        const long received = colon == std::string::npos ? 0 : std::stol(queues.substr(colon + 1), nullptr, 16);
        if (m_stall == Stall::reply && portOf(local) == m_port && state == "01" && received > 0) return true;
        // State 02 is SYN_SENT, seen in the client's own row, where this server's port is the
        // remote one. The filler is established (01), so it does not count.
        if (m_stall == Stall::connect && portOf(remote) == m_port && state == "02") return true;
    }
    return false;
}

}  // namespace velquin::test
