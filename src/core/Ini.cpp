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

std::string withValue(std::string_view text, std::string_view section, std::string_view key, std::string_view value) {
    const std::string_view eol = text.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
    const std::string line = std::string(key) + "=" + std::string(value);
    std::string out;
    std::string_view current;
    bool inSection = false;
    bool found = false;
    std::size_t sectionEnd = std::string::npos;  // in out: after the section's last line that is not blank
    std::string_view rest = text;
    const bool markFirst = rest.starts_with(kByteOrderMark);
    while (!rest.empty()) {
        const auto cut = rest.find('\n');
        std::string_view raw = rest.substr(0, cut == std::string_view::npos ? rest.size() : cut + 1);
        rest.remove_prefix(raw.size());
        std::string_view content = raw;
        if (out.empty() && markFirst) content.remove_prefix(kByteOrderMark.size());
        const std::string_view trimmed = trim(content.substr(0, content.find('\n')));
        if (!trimmed.empty() && trimmed.front() == '[' && trimmed.back() == ']') {
            current = trim(trimmed.substr(1, trimmed.size() - 2));
            inSection = current == section;
        } else if (inSection && !trimmed.empty() && trimmed.front() != '#' && trimmed.front() != ';') {
            const auto eq = trimmed.find('=');
            if (eq != std::string_view::npos && trim(trimmed.substr(0, eq)) == key) {
                out += raw.substr(0, raw.size() - content.size());  // the byte-order mark
                out += line;
                out += raw.ends_with('\n') ? eol : std::string_view{};
                found = true;
                sectionEnd = out.size();
                continue;
            }
        }
        out += raw;
        if (inSection && !trimmed.empty()) sectionEnd = out.size();
    }
    if (found) return out;
    if (sectionEnd != std::string::npos) {
        // The section's last line may be the text's last, without its line end.
        std::string added = line + std::string(eol);
        if (sectionEnd == out.size() && !out.empty() && out.back() != '\n') added = std::string(eol) + line;
        out.insert(sectionEnd, added);
        return out;
    }
    if (!out.empty() && out.back() != '\n') out += eol;
    if (!out.empty()) out += eol;
    out += "[" + std::string(section) + "]" + std::string(eol) + line + std::string(eol);
    return out;
}

std::optional<std::string> readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::optional<std::vector<Section>> load(const std::filesystem::path& file) {
    const std::optional<std::string> text = readText(file);
    if (!text) return std::nullopt;
    return parse(*text);
}

}  // namespace velquin::ini
