#include <windows.h>
// The known folders need windows.h first.
#include <knownfolders.h>
#include <shlobj.h>

#include <cstdlib>
#include <string>

#include "core/SystemPaths.h"
#include "platform/Win32ModulePath.h"

namespace velquin::systempaths {

namespace {

// %APPDATA% as the user's session sets it (a test or a portable set-up may point it elsewhere, as
// XDG's variables on Linux), else the roaming application-data folder the system knows.
std::filesystem::path applicationData() {
    if (const wchar_t* v = ::_wgetenv(L"APPDATA"); v && *v) return std::filesystem::path(v);
    PWSTR known = nullptr;
    std::filesystem::path folder;
    if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &known))) folder = known;
    ::CoTaskMemFree(known);
    return folder.empty() ? std::filesystem::temp_directory_path() : folder;
}

}  // namespace

std::filesystem::path runningExecutable() {
    const std::wstring name = runningModulePath();
    if (name.empty()) return {};
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::canonical(name, ec);
    return ec ? std::filesystem::path() : self;
}

std::filesystem::path userConfigFolder() {
    return applicationData() / L"Velquin";
}

std::filesystem::path userDataFolder() {
    return applicationData() / L"Velquin";
}

// _waccess looks at a folder's read-only attribute only, not at its access list (Program Files is
// read-only through the latter): a file created there and deleted on close answers for both.
bool folderWritable(const std::filesystem::path& folder) {
    const std::filesystem::path probe = folder / (L".velquin-write-" + std::to_wstring(::GetCurrentProcessId()));
    const HANDLE file = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(file);
    return true;
}

}  // namespace velquin::systempaths
