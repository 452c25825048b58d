/*
 * Keeps a typing route for each window handle and compares integrity levels to foresee refused
 * input. chooseRoute asks the window and overwrites the kept route, while routeOf asks only when
 * none is kept. The map is shared across threads under one mutex, which is not held while a window
 * is being asked.
 */
#include "desktop/Win32Windows.h"

#include <map>
#include <mutex>
#include <vector>

namespace velquin::desktop::win32 {

namespace {

std::mutex& routesMutex() {
    static std::mutex mutex;
    return mutex;
}
std::map<HWND, Route>& routes() {
    static std::map<HWND, Route> kept;
    return kept;
}

Route probe(HWND window) {
    DWORD_PTR answer = 0;
    // A hung program must not stall the pick: no answer in time counts as none.
    if (!::SendMessageTimeoutW(window, WM_GETDLGCODE, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, 200, &answer))
        return routeFor(std::nullopt);
    return routeFor(answer);
}

std::optional<std::uint32_t> integrityOf(HANDLE process) {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(process, TOKEN_QUERY, &token)) return std::nullopt;
    std::optional<std::uint32_t> level;
    DWORD size = 0;
    ::GetTokenInformation(token, TokenIntegrityLevel, nullptr, 0, &size);
    // The first call only reports the size needed. The SID read below points into this buffer, so
    // the buffer must outlive it.
    std::vector<unsigned char> buffer(size);
    if (size != 0 && ::GetTokenInformation(token, TokenIntegrityLevel, buffer.data(), size, &size)) {
        const PSID sid = reinterpret_cast<TOKEN_MANDATORY_LABEL*>(buffer.data())->Label.Sid;
        const UCHAR count = *::GetSidSubAuthorityCount(sid);
        // The last sub-authority holds the level: S-1-16-8192 has one, so index 0 gives 8192.
        if (count > 0) level = *::GetSidSubAuthority(sid, count - 1u);
    }
    ::CloseHandle(token);
    return level;
}

}  // namespace

Route chooseRoute(HWND window) {
    const Route route = probe(window);
    std::lock_guard lock(routesMutex());
    routes()[window] = route;
    return route;
}

Route routeOf(HWND window) {
    {
        // This scope frees the mutex before chooseRoute locks it again; it is not recursive.
        std::lock_guard lock(routesMutex());
        const auto kept = routes().find(window);
        if (kept != routes().end()) return kept->second;
    }
    return chooseRoute(window);
}

bool inputRefusedBy(HWND window) {
    DWORD id = 0;
    if (!::GetWindowThreadProcessId(window, &id) || id == ::GetCurrentProcessId()) return false;
    std::optional<std::uint32_t> target;
    if (HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id)) {
        target = integrityOf(process);
        ::CloseHandle(process);
    }
    // A process that could not be opened leaves target empty, which counts as refused if our own
    // level is known.
    return inputRefused(target, integrityOf(::GetCurrentProcess()));
}

}  // namespace velquin::desktop::win32
