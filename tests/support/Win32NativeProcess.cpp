/*
 * Starts a Linux program from a test running under Wine and follows it over a loopback TCP
 * connection, the lifeline. start() listens on a port the system picks, names that port in the
 * program's last argument, accepts one connection and reads the report until the program closes
 * its sending side. The connection then stays open in m_lifeline until end() or the destructor
 * closes it. The path helpers rest on exports that only Wine's kernel32 has, so on Windows itself
 * they return empty paths and start() fails.
 */
#include <winsock2.h>
// winsock2.h before windows.h.
#include <windows.h>

#include <chrono>
#include <cstdlib>

#include "support/NativeProcess.h"

namespace velquin::test {

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, because WSAPoll takes a negative timeout as a wait without end.
int waitMs(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Wine's own translation between its drives and the Linux tree (kernel32 exports it under Wine only).
using UnixName = char*(__cdecl*)(const wchar_t*);
using DosName = wchar_t*(__cdecl*)(const char*);

// Null when kernel32 lacks the name, which is how the callers notice that they are not under Wine.
template <class F>
F wineExport(const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32"), name)));
}

// A command-line word: quoted, with the rules CommandLineToArgvW reads back.
std::wstring quoted(const std::wstring& word) {
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : word) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are special only before a quote: there each is doubled and one more escapes
        // the quote, so a\"b becomes a\\\"b inside the outer quotes. Before any other character
        // they go out as counted.
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    // Backslashes at the end stand before the closing quote and are doubled, or the last one would
    // escape it.
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

std::wstring wide(const std::string& utf8) {
    // The first call only measures. The length is passed, so no terminator is counted, and an
    // empty string stays empty.
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

}  // namespace

std::string nativePath(const std::filesystem::path& path) {
    static const auto toUnix = wineExport<UnixName>("wine_get_unix_file_name");
    if (!toUnix) return {};
    char* name = toUnix(std::filesystem::absolute(path).c_str());
    if (!name) return {};
    // Copied before the buffer goes back to the process heap it came from.
    std::string out(name);
    ::HeapFree(::GetProcessHeap(), 0, name);
    return out;
}

std::filesystem::path fromNativePath(const std::string& path) {
    static const auto toDos = wineExport<DosName>("wine_get_dos_file_name");
    if (!toDos) return {};
    wchar_t* name = toDos(path.c_str());
    if (!name) return {};
    std::filesystem::path out(name);
    ::HeapFree(::GetProcessHeap(), 0, name);
    return out;
}

NativeProcess::~NativeProcess() {
    end();
}

std::optional<std::string> NativeProcess::start(const std::string& program, const std::vector<std::string>& arguments,
                                                std::string* error) {
    // Runs once in the process; its result is kept, so a failure also fails later calls.
    static const bool started = [] {
        WSADATA data;
        return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    SOCKET listener = INVALID_SOCKET;
    // The way out for failures: it closes whichever sockets are open by then. The caller builds
    // the message first, so GetLastError is read before closesocket can change it.
    const auto failed = [&](const std::string& why) -> std::optional<std::string> {
        if (error) *error = why;
        if (listener != INVALID_SOCKET) ::closesocket(listener);
        end();
        return std::nullopt;
    };
    if (!started) return failed("no Winsock");
    listener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port stays 0, so the system picks a free one and getsockname tells which.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    if (listener == INVALID_SOCKET || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 1) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return failed("no lifeline socket");

    // The program by its place on drive Z: (Wine runs a Linux program it is asked to start).
    const std::filesystem::path image = fromNativePath(program);
    if (image.empty()) return failed("not under Wine: no way to start " + program);
    std::wstring line = quoted(image.wstring());
    for (const auto& a : arguments) line += L" " + quoted(wide(a));
    // The socket is already listening here, so the program may connect as soon as it runs.
    line += L" --lifeline " + std::to_wstring(ntohs(address.sin_port));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // CreateProcessW may write to the command line, hence the mutable data().
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        return failed("cannot start " + program + " (error " + std::to_string(::GetLastError()) + ")");
    // Wine gives no handle that waits for a Linux program: the lifeline alone says how it goes.
    ::CloseHandle(info.hThread);
    ::CloseHandle(info.hProcess);

    // One limit for the connection and the whole report together, not 30 s for each read.
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    WSAPOLLFD waiting{listener, POLLRDNORM, 0};
    if (::WSAPoll(&waiting, 1, waitMs(deadline)) <= 0) return failed(program + " did not report within 30 s");
    const SOCKET connection = ::accept(listener, nullptr, nullptr);
    ::closesocket(listener);
    // Marks it closed, or failed() would close it a second time.
    listener = INVALID_SOCKET;
    if (connection == INVALID_SOCKET) return failed("no lifeline connection");
    // Stored before the reading, so that a failure below closes it through end().
    m_lifeline = static_cast<std::intptr_t>(connection);

    std::string report;
    char buffer[4096];
    for (;;) {
        WSAPOLLFD readable{connection, POLLRDNORM, 0};
        if (::WSAPoll(&readable, 1, waitMs(deadline)) <= 0) return failed(program + " did not finish its report");
        const int n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n < 0) return failed(program + " broke off its report");
        // Zero bytes mean the program ended its sending in order; the report is whole and the
        // connection stays open.
        if (n == 0) return report;
        report.append(buffer, static_cast<std::size_t>(n));
    }
}

bool NativeProcess::end() {
    // -1 stands for no connection, so the destructor does nothing after an earlier end().
    if (m_lifeline == -1) return false;
    ::closesocket(static_cast<SOCKET>(m_lifeline));
    m_lifeline = -1;
    return false;  // a Linux program cannot be waited for from Wine
}

}  // namespace velquin::test
