#pragma once
// A path named by UTF-8 text. A POSIX path is the text's bytes; a Windows path is UTF-16, and a plain
// char string would not be read there as UTF-8.
#include <filesystem>
#include <string>
#include <string_view>

namespace velquin {

inline std::filesystem::path pathFromUtf8(std::string_view utf8) {
    return std::filesystem::path(std::u8string_view(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

}  // namespace velquin
