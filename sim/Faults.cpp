/*
 * Keeps one fault per method under a mutex and turns a fault that was taken into a broken HTTP
 * reply. take counts a request off its method's fault, and answer then either fills the response
 * or installs a content provider that writes the body after answer has returned. A stalled
 * provider waits in holdStall until its client goes or clear or shutDown advances the shared
 * release counter. After shutDown, stalls hold again only once reopen has been called.
 */
#include "Faults.h"

#include <dirent.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>

namespace velquin::sim {

namespace {

constexpr const char* kReplyType = "text/plain; charset=GBK";
// How often a stall looks whether its client is still there.
constexpr int kStallPollMs = 50;

// The port in host byte order, or -1 for a socket that is neither IPv4 nor IPv6.
int portOf(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return -1;
}

// httplib hands a handler no socket, but the connection's two ports name it: the open descriptor whose
// ends match is the one this thread is serving. -1 when there is none (or no /proc to look in).
int connectionSocket(const httplib::Request& req) {
    DIR* fds = opendir("/proc/self/fd");
    if (!fds) return -1;
    int found = -1;
    while (const dirent* entry = readdir(fds)) {
        // Passes over "." and "..", which stand in the directory beside the numbered descriptors.
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
        const int fd = std::atoi(entry->d_name);
        sockaddr_storage local{}, remote{};
        socklen_t localLength = sizeof local, remoteLength = sizeof remote;
        // Files and pipes fail this call, and listening sockets fail the next one for want of a
        // peer, so only connected sockets reach the comparison.
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) != 0) continue;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&remote), &remoteLength) != 0) continue;
        // When the client runs in this same process, its own end has the two ports swapped, so
        // comparing local with local and remote with remote picks the server's end.
        if (portOf(local) == req.local_port && portOf(remote) == req.remote_port) {
            found = fd;
            break;
        }
    }
    closedir(fds);
    return found;
}

// Disconnecting a connected TCP socket sends a reset and leaves the descriptor to its owner, who
// closes it as usual; closing it here would race with that.
void resetConnection(int socket) {
    sockaddr unspecified{};
    unspecified.sa_family = AF_UNSPEC;
    ::connect(socket, &unspecified, sizeof unspecified);
}

}  // namespace

void FaultTable::set(const std::string& method, Fault fault, std::optional<int> count) {
    std::lock_guard lock(m_mutex);
    // A count of zero or less removes the fault but, unlike clear, leaves replies that are already
    // stalled waiting.
    if (count && *count <= 0) {
        m_faults.erase(method);
    } else {
        m_faults.insert_or_assign(method, Entry{fault, count});
    }
}

void FaultTable::clear(const std::string& method) {
    std::lock_guard lock(m_mutex);
    if (method.empty()) {
        m_faults.clear();
    } else {
        m_faults.erase(method);
    }
    // A counter rather than a flag: stalls that began earlier see it change and end, while one
    // that begins later starts from the new value and holds.
    ++m_releases;
    m_changed.notify_all();
}

std::optional<Fault> FaultTable::take(std::string_view method) {
    std::lock_guard lock(m_mutex);
    const auto found = m_faults.find(method);
    if (found == m_faults.end()) return std::nullopt;
    const Fault fault = found->second.fault;
    // With a count of 2 the first take leaves 1 and the second reaches 0 and erases the entry;
    // without a count the entry stays. The fault is copied out beforehand because erasing
    // invalidates found.
    if (auto& left = found->second.left; left && --*left <= 0) m_faults.erase(found);
    return fault;
}

int FaultTable::stalledReplies() const {
    std::lock_guard lock(m_mutex);
    return m_stalled;
}

void FaultTable::shutDown() {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
    // Frees the current stalls even if reopen clears m_stopping before their threads wake.
    ++m_releases;
    m_changed.notify_all();
}

void FaultTable::reopen() {
    std::lock_guard lock(m_mutex);
    m_stopping = false;
}

void FaultTable::holdStall(int socket) {
    std::unique_lock lock(m_mutex);
    const std::uint64_t releases = m_releases;
    ++m_stalled;
    while (!m_stopping && m_releases == releases) {
        // Without a socket the client's departure cannot be seen, so only a release or a shutdown
        // ends this wait.
        if (socket < 0) {
            m_changed.wait(lock);
            continue;
        }
        // The mutex is dropped while polling so that other threads can still take, set and clear
        // faults. A notification does not wake poll, so a release is noticed when the poll times
        // out, within about 50 ms.
        lock.unlock();
        pollfd watch{socket, POLLRDHUP, 0};
        const int ready = ::poll(&watch, 1, kStallPollMs);
        // Saved at once, since taking the lock again may overwrite errno.
        const int error = errno;
        lock.lock();
        if (ready > 0 || (ready < 0 && error != EINTR)) break;  // the client has gone
    }
    --m_stalled;
}

void FaultTable::answer(Fault fault, const httplib::Request& req, httplib::Response& res) {
    const int socket = connectionSocket(req);
    res.status = 200;
    switch (fault) {
        case Fault::refuse:
            if (socket >= 0) {
                resetConnection(socket);  // what httplib then writes goes nowhere
                return;
            }
            // Without the socket the nearest is headers and no body.
            res.set_content_provider(brokenReply().size(), kReplyType,
                                     [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
            return;
        case Fault::resetMidway:
        case Fault::stall: {
            // The provider runs after this function has returned, so it shares ownership of the
            // reply instead of referring to a local.
            auto reply = std::make_shared<const std::string>(brokenReply());
            res.set_content_provider(
                reply->size(), kReplyType,
                [this, reply, socket, fault](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                    const std::size_t half = reply->size() / 2;
                    // The provider is called again with the offset reached so far. Of 1024 bytes,
                    // calls below offset 512 send at most up to 512, and the call at 512 goes on
                    // to the stall or the reset.
                    if (offset < half) return sink.write(reply->data() + offset, std::min(length, half - offset));
                    if (fault == Fault::stall) {
                        holdStall(socket);
                    } else if (socket >= 0) {
                        resetConnection(socket);
                    }
                    return false;  // closes the connection short of the announced length
                });
            return;
        }
        case Fault::hugeBody:
            res.set_content_provider(
                kHugeBodyBytes, kReplyType, [](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                    static const std::string chunk(64 * 1024, 'x');
                    // With full chunks, 762 writes make 49,938,432 bytes and the last one sends
                    // the remaining 61,568, so the body ends exactly at the announced length.
                    const std::size_t n = std::min({length, chunk.size(), kHugeBodyBytes - offset});
                    return sink.write(chunk.data(), n);
                });
            return;
        case Fault::htmlPage:
            res.status = 502;
            res.set_content(faultBody(fault), "text/html");
            return;
        case Fault::badGbk:
        case Fault::separatorsOnly:
            res.set_content(faultBody(fault), kReplyType);
            return;
    }
}

// With the signal blocked, a write to a reset connection fails with EPIPE instead of ending the
// process. The mask belongs to the calling thread and passes only to threads it starts afterwards.
void blockBrokenPipeSignal() {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
}

}  // namespace velquin::sim
