#include "core/Ini.h"

#include <fstream>
#include <sstream>

namespace velquin::ini {

namespace {

std::string_view trim(std::string_view s) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Editors on Windows save UTF-8 with it; left in place it would hide the first header.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

const std::string* Section::find(std::string_view key) const {
    const std::string* found = nullptr;
    for (const auto& entry : entries) {
        if (entry.key == key) found = &entry.value;
    }
    return found;
}

std::vector<Section> parse(std::string_view text) {
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    std::vector<Section> sections;
    while (!text.empty()) {
        const auto eol = text.find('\n');
        const std::string_view line = trim(text.substr(0, eol));
        text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
        if (line.empty() || line.front() == '#' || line.front() == ';') continue;
        if (line.front() == '[' && line.back() == ']') {
            sections.push_back({std::string(trim(line.substr(1, line.size() - 2))), {}});
            continue;
        }
        const auto eq = line.find('=');
        const std::string_view key = trim(line.substr(0, eq));
        if (eq == std::string_view::npos || key.empty()) continue;
        if (sections.empty()) sections.emplace_back();
        sections.back().entries.push_back({std::string(key), std::string(trim(line.substr(eq + 1)))});
    }
    return sections;
}

std::optional<std::vector<Section>> load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str());
}

}  // namespace velquin::ini
