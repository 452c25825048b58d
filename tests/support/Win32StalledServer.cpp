// Winsock form of the stalled server. Where the POSIX form reads the kernel's socket table, this one
// takes a "reply" connection off the queue (never reading it) to ask for its unread bytes, and finds a
// "connect" client's pending handshake in the system's TCP table.
#include <winsock2.h>
// After winsock2.h.
#include <iphlpapi.h>
#include <ws2tcpip.h>

#include <mutex>
#include <stdexcept>
#include <vector>

#include "support/StalledServer.h"

namespace velquin::test {

namespace {

void startWinsock() {
    static std::once_flag once;
    std::call_once(once, [] {
        WSADATA data;
        if (WSAStartup(MAKEWORD(2, 2), &data) != 0) throw std::runtime_error("no Winsock");
    });
}

SOCKET socketOf(std::intptr_t s) {
    return static_cast<SOCKET>(s);
}

sockaddr_in loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<u_short>(port));
    return a;
}

}  // namespace

StalledServer::StalledServer(Stall stall) : m_stall(stall) {
    startWinsock();
    // Not inherited by child processes, as SOCK_CLOEXEC on POSIX.
    const SOCKET listener = WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
    if (listener == INVALID_SOCKET) throw std::runtime_error("cannot listen on 127.0.0.1");
    m_listener = static_cast<std::intptr_t>(listener);
    sockaddr_in a = loopback(0);
    // Backlog 0 holds one finished connection; new handshakes then stay unanswered (as under Wine,
    // whose sockets are the host's; Windows itself may refuse them instead).
    if (::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(listener, stall == Stall::connect ? 0 : 16) != 0) {
        closesocket(listener);
        throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    int length = sizeof a;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &length);
    m_port = ntohs(a.sin_port);
    u_long nonBlocking = 1;
    if (stall != Stall::connect) {
        ioctlsocket(listener, FIONBIO, &nonBlocking);  // holding() takes connections without waiting
        return;
    }
    // Fills the one place of the queue (never accepted), and waits for that handshake to finish.
    const SOCKET filler = WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
    if (filler == INVALID_SOCKET) throw std::runtime_error("cannot fill the accept queue");
    m_filler = static_cast<std::intptr_t>(filler);
    ioctlsocket(filler, FIONBIO, &nonBlocking);
    a = loopback(m_port);
    ::connect(filler, reinterpret_cast<sockaddr*>(&a), sizeof a);
    WSAPOLLFD p{filler, POLLOUT, 0};
    if (WSAPoll(&p, 1, 10000) != 1) throw std::runtime_error("cannot fill the accept queue");
}

StalledServer::~StalledServer() {
    for (const std::intptr_t s : m_accepted) closesocket(socketOf(s));
    if (m_filler != -1) closesocket(socketOf(m_filler));
    if (m_listener != -1) closesocket(socketOf(m_listener));
}

bool StalledServer::holding() const {
    if (m_stall == Stall::reply) {
        for (SOCKET s; (s = ::accept(socketOf(m_listener), nullptr, nullptr)) != INVALID_SOCKET;) {
            m_accepted.push_back(static_cast<std::intptr_t>(s));
        }
        for (const std::intptr_t s : m_accepted) {
            u_long unread = 0;
            if (ioctlsocket(socketOf(s), FIONREAD, &unread) == 0 && unread > 0) return true;
        }
        return false;
    }
    ULONG size = 0;
    std::vector<unsigned char> buffer;
    DWORD status = ERROR_INSUFFICIENT_BUFFER;
    while (status == ERROR_INSUFFICIENT_BUFFER) {
        buffer.resize(size + sizeof(MIB_TCPTABLE));
        size = static_cast<ULONG>(buffer.size());
        status = GetTcpTable(reinterpret_cast<MIB_TCPTABLE*>(buffer.data()), &size, FALSE);
    }
    if (status != NO_ERROR) return false;
    const auto* table = reinterpret_cast<const MIB_TCPTABLE*>(buffer.data());
    for (DWORD i = 0; i < table->dwNumEntries; ++i) {
        const MIB_TCPROW& row = table->table[i];
        const int remotePort = ntohs(static_cast<u_short>(row.dwRemotePort));
        if (remotePort == m_port && row.dwState == MIB_TCP_STATE_SYN_SENT) return true;
    }
    return false;
}

}  // namespace velquin::test
