#pragma once
// The seed file: INI sections in UTF-8, read as GBK texts. "[kind name]" sections hold one record
// each ("[account demo01]"); "#" or ";" at the start of a line is a comment. In values, "\n" stands
// for a line break (CR LF, as the platform writes it) and "\\" for a backslash.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velquin::sim {

struct SeedSection {
    std::string kind;                                          // "account", "platform", ...
    std::string name;                                          // the rest of the header, GBK; empty for "[platform]"
    std::vector<std::pair<std::string, std::string>> entries;  // values GBK

    // The value of key, or fallback when the key is absent.
    std::string value(std::string_view key, std::string_view fallback = {}) const;
};

struct SeedFile {
    std::vector<SeedSection> sections;

    static SeedFile parse(std::string_view utf8Text);
    // nullopt when the file cannot be read.
    static std::optional<SeedFile> load(const std::filesystem::path& file);
};

}  // namespace velquin::sim
