// Stands in for a new release in the self-update test of the installed Windows client: the client
// starts it once the update is unpacked, and it writes its own path and its command line, UTF-8, into
// the file that VELQUIN_STAND_IN_REPORT names (whole, by a rename), then ends.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

std::string utf8(const std::wstring& wide) {
    const int size =
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), narrow.data(), size, nullptr,
                          nullptr);
    return narrow;
}

}  // namespace

int main() {
    const wchar_t* report = ::_wgetenv(L"VELQUIN_STAND_IN_REPORT");
    if (!report || !*report) return 2;
    std::wstring self(MAX_PATH, L'\0');
    self.resize(::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
    const std::string text = utf8(self) + "\n" + utf8(::GetCommandLineW()) + "\n";

    const std::wstring part = std::wstring(report) + L".part";
    FILE* out = ::_wfopen(part.c_str(), L"wb");
    if (!out) return 1;
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (std::fclose(out) != 0 || !written) return 1;
    return ::MoveFileExW(part.c_str(), report, MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
