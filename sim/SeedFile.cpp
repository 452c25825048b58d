#include "SeedFile.h"

#include <fstream>
#include <sstream>

#include "base/Text.h"

namespace velquin::sim {

namespace {

std::string_view trim(std::string_view s) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

std::string unescape(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == 'n' || s[i + 1] == '\\')) {
            out += s[i + 1] == 'n' ? "\r\n" : "\\";
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

std::string SeedSection::value(std::string_view key, std::string_view fallback) const {
    for (const auto& [k, v] : entries) {
        if (k == key) return v;
    }
    return std::string(fallback);
}

SeedFile SeedFile::parse(std::string_view utf8Text) {
    SeedFile seed;
    while (!utf8Text.empty()) {
        const auto eol = utf8Text.find('\n');
        const std::string_view line = trim(utf8Text.substr(0, eol));
        utf8Text = eol == std::string_view::npos ? std::string_view{} : utf8Text.substr(eol + 1);
        if (line.empty() || line.front() == '#' || line.front() == ';') continue;
        if (line.front() == '[' && line.back() == ']') {
            const std::string_view header = trim(line.substr(1, line.size() - 2));
            const auto space = header.find(' ');
            SeedSection section;
            section.kind = std::string(header.substr(0, space));
            if (space != std::string_view::npos) section.name = text::utf8ToGbk(trim(header.substr(space + 1)));
            seed.sections.push_back(std::move(section));
            continue;
        }
        const auto eq = line.find('=');
        if (eq == std::string_view::npos || seed.sections.empty()) continue;
        seed.sections.back().entries.emplace_back(std::string(trim(line.substr(0, eq))),
                                                  text::utf8ToGbk(unescape(trim(line.substr(eq + 1)))));
    }
    return seed;
}

std::optional<SeedFile> SeedFile::load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str());
}

}  // namespace velquin::sim
