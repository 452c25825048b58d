#pragma once
// Writing a ZIP archive: the packaging tool builds update packages with it, tests build hostile ones.
#include <filesystem>
#include <string>
#include <vector>

namespace velquin {

struct ZipEntry {
    enum class Kind { file, directory, symlink };
    std::string name;  // stored as given (raw bytes; flagged UTF-8 when it is valid UTF-8)
    std::string data;  // file content, or the target of a link
    Kind kind = Kind::file;
    unsigned mode = 0644;  // Unix permission bits
};

bool writeZip(const std::filesystem::path& archive, const std::vector<ZipEntry>& entries, std::string* error = nullptr);

}  // namespace velquin
