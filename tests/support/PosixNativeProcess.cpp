/*
 * Starts a child program and ties its life to one TCP connection on the loopback address. start()
 * opens a listener, passes its port on the command line, waits for the child to connect and reads
 * its report until the child closes its sending side. The connection then stays open as the sign
 * to keep running. end() closes it and collects the child, and it serves the destructor and every
 * failure in start() too, so a failed start leaves no child behind.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "support/NativeProcess.h"

extern char** environ;

namespace velquin::test {

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, because poll() takes a negative timeout as "wait forever".
int waitMs(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

// On Linux the test and the programs it starts see the same tree, so both conversions leave the
// name unchanged.
std::string nativePath(const std::filesystem::path& path) {
    return path.string();
}

std::filesystem::path fromNativePath(const std::string& path) {
    return path;
}

NativeProcess::~NativeProcess() {
    end();
}

std::optional<std::string> NativeProcess::start(const std::string& program, const std::vector<std::string>& arguments,
                                                std::string* error) {
    // Pass -1 as listener when it is already closed. The reason is stored before end() stops a
    // child that may already be running.
    const auto failed = [&](const std::string& why, int listener) -> std::optional<std::string> {
        if (error) *error = why;
        if (listener >= 0) ::close(listener);
        end();
        return std::nullopt;
    };
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port in address is still 0, so bind() lets the system choose a free one, and
    // getsockname() reads it back for the command line.
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 1) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return failed("no lifeline socket", listener);

    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    words.push_back("--lifeline");
    words.push_back(std::to_string(ntohs(address.sin_port)));
    // The pointers lead into the strings of words, so words must be complete by now: a later
    // push_back could move them. The list must end with a null pointer.
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return failed("cannot start " + program, listener);
    m_pid = pid;

    const auto deadline = Clock::now() + std::chrono::seconds(30);
    pollfd waiting{listener, POLLIN, 0};
    // Waits in slices of 100 ms so that a child that dies early is noticed at once instead of
    // after the full 30 s.
    while (::poll(&waiting, 1, 100) == 0) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            // waitpid() has already collected the child, so end() must not wait for this pid
            // again.
            m_pid = -1;
            return failed(program + " ended before it was ready", listener);
        }
        if (Clock::now() >= deadline) return failed(program + " did not report within 30 s", listener);
    }
    // Close-on-exec keeps the connection out of other programs spawned later; an inherited copy
    // would hold it open after end() closes this one.
    m_lifeline = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    ::close(listener);
    if (m_lifeline < 0) return failed("no lifeline connection", -1);

    std::string report;
    char buffer[4096];
    for (;;) {
        pollfd readable{static_cast<int>(m_lifeline), POLLIN, 0};
        // The deadline set before the connection still counts, so connecting and reporting share
        // the 30 s.
        if (::poll(&readable, 1, waitMs(deadline)) <= 0) return failed(program + " did not finish its report", -1);
        const ssize_t n = ::recv(static_cast<int>(m_lifeline), buffer, sizeof buffer, 0);
        if (n < 0) return failed(program + " broke off its report", -1);
        // Zero bytes means the child has closed its sending side and the report is complete;
        // m_lifeline itself stays open.
        if (n == 0) return report;
        report.append(buffer, static_cast<std::size_t>(n));
    }
}

// Can be called repeatedly: both members are set to -1 as they are dealt with, so a second call
// returns at once.
bool NativeProcess::end() {
    if (m_lifeline != -1) {
        ::close(static_cast<int>(m_lifeline));
        m_lifeline = -1;
    }
    if (m_pid == -1) return true;
    const pid_t pid = static_cast<pid_t>(m_pid);
    m_pid = -1;
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        // A child that ignores the closed connection for 10 s is killed; the blocking waitpid()
        // then collects it, so no zombie is left.
        if (Clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace velquin::test
