#pragma once
// The one INI reader of the project (deployment configuration, simulator seed). It knows nothing of
// encodings: values are the file's bytes. A UTF-8 byte-order mark at the start is skipped.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velquin::ini {

struct Entry {
    std::string key;
    std::string value;
};

struct Section {
    std::string name;            // the header between "[" and "]", trimmed
    std::vector<Entry> entries;  // in file order, a repeated key kept each time

    // The last value given for key, or nullptr.
    const std::string* find(std::string_view key) const;
};

// Sections in file order; a header that appears twice gives two sections. "key = value" lines are
// trimmed around key and value; a value keeps any "=", "#" or ";" it holds (there are no inline
// comments). Lines starting with "#" or ";" are comments; other lines without "=" are ignored.
// Entries before the first header go to a leading section with an empty name.
std::vector<Section> parse(std::string_view text);

// text with key of section set to value, everything else kept byte for byte (comments, unknown keys,
// line ends): every line of that key in that section is rewritten; a key the text lacks is added after
// the section's last line, a section it lacks at the end.
std::string withValue(std::string_view text, std::string_view section, std::string_view key, std::string_view value);

// The file's bytes as they stand; nullopt when it cannot be read.
std::optional<std::string> readText(const std::filesystem::path& file);
// nullopt when the file cannot be read.
std::optional<std::vector<Section>> load(const std::filesystem::path& file);

}  // namespace velquin::ini
