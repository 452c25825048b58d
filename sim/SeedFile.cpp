/*
 * Turns INI text in UTF-8 into seed records whose names and values are GBK. Text and file input
 * meet in one conversion, which splits each header at its first blank into kind and name and
 * unescapes a value before recoding it. Kinds and keys keep their bytes as read.
 */
#include "SeedFile.h"

#include "base/Text.h"
#include "core/Ini.h"

namespace velquin::sim {

namespace {

constexpr std::string_view kBlanks = " \t";

// Any other escape, or a lone backslash at the end, stays as written. Both characters of a pair
// are consumed together, so two backslashes followed by n give a backslash and an n, not a line
// break.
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

SeedFile fromSections(const std::vector<ini::Section>& sections) {
    SeedFile seed;
    for (const ini::Section& header : sections) {
        // Entries before the first header belong to no record.
        if (header.name.empty()) continue;
        const std::string_view name = header.name;
        const auto blank = name.find_first_of(kBlanks);
        SeedSection section;
        section.kind = std::string(name.substr(0, blank));
        if (blank != std::string_view::npos)
            section.name = text::utf8ToGbk(name.substr(name.find_first_not_of(kBlanks, blank)));
        for (const ini::Entry& entry : header.entries)
            section.entries.emplace_back(entry.key, text::utf8ToGbk(unescape(entry.value)));
        seed.sections.push_back(std::move(section));
    }
    return seed;
}

}  // namespace

std::string SeedSection::value(std::string_view key, std::string_view fallback) const {
    for (const auto& [k, v] : entries) {
        // With a repeated key the first entry wins; an empty value counts as present.
        if (k == key) return v;
    }
    return std::string(fallback);
}

SeedFile SeedFile::parse(std::string_view utf8Text) {
    return fromSections(ini::parse(utf8Text));
}

std::optional<SeedFile> SeedFile::load(const std::filesystem::path& file) {
    const auto sections = ini::load(file);
    if (!sections) return std::nullopt;
    return fromSections(*sections);
}

}  // namespace velquin::sim
