#include <windows.h>

#include <filesystem>
#include <string>

#include "platform/DatabasePlugins.h"
#include "platform/Win32ModulePath.h"

namespace velquin {

namespace {

// The library opens "<folder>\<plugin>.dll" with LoadLibraryExA into a buffer of 512 bytes.
constexpr std::size_t kLongestFolder = 400;

std::optional<std::string> inAnsiCodePage(const std::wstring& wide) {
    if (wide.empty()) return std::nullopt;
    BOOL lossy = FALSE;
    const int size = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                                           nullptr, 0, nullptr, &lossy);
    if (size <= 0 || lossy) return std::nullopt;
    std::string narrow(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()), narrow.data(), size,
                          nullptr, &lossy);
    if (lossy || narrow.size() > kLongestFolder) return std::nullopt;
    return narrow;
}

std::wstring programFolder() {
    const std::wstring name = runningModulePath();
    if (name.empty()) return {};
    return std::filesystem::path(name).parent_path().wstring();
}

}  // namespace

// The program's own folder, where the plugins are shipped: left to itself the library would take
// MARIADB_PLUGIN_DIR from the environment, or search the current folder and PATH for the DLL. A folder
// the code page cannot spell (a user name outside it) goes by its short name where the volume keeps one.
std::optional<std::string> databasePluginFolder() {
    const std::wstring folder = programFolder();
    if (folder.empty()) return std::nullopt;
    if (auto narrow = inAnsiCodePage(folder)) return narrow;
    std::wstring shortName(MAX_PATH, L'\0');
    const DWORD n = ::GetShortPathNameW(folder.c_str(), shortName.data(), static_cast<DWORD>(shortName.size()));
    if (n == 0 || n >= shortName.size()) return std::nullopt;
    shortName.resize(n);
    return inAnsiCodePage(shortName);
}

}  // namespace velquin
