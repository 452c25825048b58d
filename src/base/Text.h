#pragma once
// Text helpers on GBK byte strings. Every protocol text stays GBK from the wire to the widget edge;
// these are the only functions that convert or cut it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velquin::text {

// GBK -> UTF-8. A byte sequence that is not GBK becomes U+FFFD, so a bad reply never loses the rest:
// one U+FFFD per character as charLength() counts them (an invalid pair, or a lone last byte).
std::string gbkToUtf8(std::string_view gbk);
// UTF-8 -> GBK. A character that GBK lacks (emoji, say) becomes "?"; invalid UTF-8 bytes too.
std::string utf8ToGbk(std::string_view utf8);

// Characters: a byte >= 0x80 leads a two-byte character whatever follows it (also an ASCII byte such
// as "|"); a lead byte that is the last byte of a text is a character of its own, one byte long, so
// a search may match it and cutting keeps it in the last field.

// Cuts at every separator outside a double-byte character. No fields for an empty text, no empty
// last field; empty fields elsewhere are kept. most: the leading fields only, for readers that never
// look further (so a text of a million separators costs them nothing).
std::vector<std::string> cut(std::string_view text, std::string_view separator,
                             std::size_t most = static_cast<std::size_t>(-1));

// Position of the first occurrence of needle that starts on a character boundary, or npos. from is
// taken to be a boundary (a position that find returned, plus the needle's length).
std::size_t find(std::string_view text, std::string_view needle, std::size_t from = 0);
bool contains(std::string_view text, std::string_view needle);

// Text between the first left marker and the next right marker after it; empty when either is missing.
std::string between(std::string_view text, std::string_view left, std::string_view right);
// Text before / after the first marker; the whole text / empty when the marker is missing.
std::string before(std::string_view text, std::string_view marker);
std::string after(std::string_view text, std::string_view marker);

// Every occurrence (on character boundaries) replaced, scanning left to right without overlap.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);

// Removes ASCII spaces and the full-width space (GBK A1 A1).
std::string removeSpaces(std::string_view text);
void removeSpacesInPlace(std::string& text);

// Leading decimal digits as a number, 0 when there are none (an optional '-' sign is honoured);
// beyond the range of int64 it stays at the nearest limit.
std::int64_t toInt(std::string_view text);

// The leading characters of text that fit in most bytes; never half of a double-byte character.
std::string_view head(std::string_view text, std::size_t most);

// Length in bytes of the character that starts at text[i]: 2 for a lead byte followed by another byte.
inline std::size_t charLength(std::string_view text, std::size_t i) {
    return (static_cast<unsigned char>(text[i]) >= 0x80 && i + 1 < text.size()) ? 2 : 1;
}

}  // namespace velquin::text

namespace velquin {
// A literal written in UTF-8 source, as the GBK text the protocol uses: gbk("成功").
inline std::string gbk(std::string_view utf8) {
    return text::utf8ToGbk(utf8);
}
}  // namespace velquin
