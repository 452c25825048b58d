#include <windows.h>

#include "app/PrivateFile.h"
#include "platform/SafeFiles.h"

namespace velquin::app {

namespace {

std::string lastErrorText(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string utf8;
    if (length > 0) {
        const int size =
            ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
        utf8.resize(static_cast<std::size_t>(size));
        ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), utf8.data(), size, nullptr, nullptr);
    }
    ::LocalFree(text);
    while (!utf8.empty() && (utf8.back() == '\n' || utf8.back() == '\r' || utf8.back() == ' ')) utf8.pop_back();
    return utf8.empty() ? "error " + std::to_string(code) : utf8;
}

}  // namespace

// POSIX truncates a file of that name; here a plain file is replaced by a new one, so that the access
// list is always the owner's alone, and a link (a reparse point) of that name is refused, never written
// through.
bool writePrivateFile(const std::filesystem::path& file, const std::string& text, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (files::kindOf(file) == files::Kind::file && !::DeleteFileW(file.c_str())) {
        *error = lastErrorText(::GetLastError());
        return false;
    }
    files::NewFile out(file, files::Access::ownerOnly);
    if (!out.isOpen()) {
        *error = lastErrorText(::GetLastError());
        return false;
    }
    if (!out.write(text) || !out.close()) {
        *error = lastErrorText(::GetLastError());
        return false;
    }
    return true;
}

}  // namespace velquin::app
