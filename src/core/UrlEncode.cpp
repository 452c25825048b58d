/*
 * Turns GBK values into percent-encoded UTF-8 and undoes the escaping. Both encoders convert to
 * UTF-8 first and then work byte by byte, so one Chinese character becomes several escapes.
 * percentDecode only restores bytes: text encoded here comes back as UTF-8, not GBK.
 */
#include "core/UrlEncode.h"

#include "base/Text.h"

namespace velquin {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// 0xE5 gives "%E5": 14 and 5 index kHex. The byte must be unsigned, or the shift could give a
// negative index.
void appendEscaped(std::string& out, unsigned char byte) {
    out += '%';
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0F];
}

// What may stand raw in a request path and still cannot add, cut or change a parameter: letters, digits,
// "-._~" and the sub-delimiters other than "&", "=" and "+", with ":" and "@".
bool staysRaw(unsigned char c) {
    static constexpr std::string_view kMarks = "-._~!$'()*,;:@";
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           kMarks.find(static_cast<char>(c)) != std::string_view::npos;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::string urlEncodeUtf8(std::string_view gbk) {
    const std::string utf8 = text::gbkToUtf8(gbk);
    std::string out;
    out.reserve(utf8.size() * 3);
    for (const char c : utf8) appendEscaped(out, static_cast<unsigned char>(c));
    return out;
}

std::string percentEncodeValue(std::string_view gbk) {
    const std::string utf8 = text::gbkToUtf8(gbk);
    std::string out;
    out.reserve(utf8.size());
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (staysRaw(byte))
            out += c;
        else
            appendEscaped(out, byte);
    }
    return out;
}

std::string percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An escape needs two more characters, so a trailing "%4" is copied as it is.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int hi = hexValue(text[i + 1]);
            const int lo = hexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                // Skips the two digits; the output is not scanned again, so "%2541" gives "%41".
                i += 2;
                continue;
            }
        }
        // A "+" also lands here and stays a plus, not a space.
        out += text[i];
    }
    return out;
}

}  // namespace velquin
