#include "base/Text.h"

#include <bit>
#include <cstring>
#include <limits>

#include "base/GbkCodec.h"

namespace velquin::text {
namespace {

bool isAscii(std::string_view s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Finding a separator GBK-aware without walking the text character by character: 64 bytes at a
// time, the bytes equal to the separator's first byte and the high bytes become bit masks, and the
// trail bytes follow from the high-byte mask by carry arithmetic: no branch per character, and a
// scan as fast as memchr over a reply of short fields.
constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHigh = 0x80 * kOnes;
constexpr std::uint64_t kLow7 = 0x7F * kOnes;
constexpr std::uint64_t kOddBits = 0xAAAAAAAAAAAAAAAAULL;

// Eight bytes with byte k of memory in bits 8k..8k+7.
std::uint64_t load(const unsigned char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    if constexpr (std::endian::native != std::endian::little) {
        std::uint64_t swapped = 0;
        for (int k = 0; k < 8; ++k) swapped |= ((w >> (8 * k)) & 0xFF) << (56 - 8 * k);
        w = swapped;
    }
    return w;
}

// The high bit set in every byte of x that is zero, and nowhere else.
std::uint64_t zeroBytes(std::uint64_t x) {
    return ~(((x & kLow7) + kLow7) | x | kLow7);
}

// The high bits of the eight bytes as an 8-bit mask, bit k for byte k.
std::uint64_t gatherHighBits(std::uint64_t x) {
    return ((x & kHigh) * 0x0002040810204081ULL) >> 56;
}

// Yields, in order, the positions from `from` on that hold c and start a character; `from` must
// itself start one.
class CandidateScanner final {
public:
    CandidateScanner(std::string_view t, std::size_t from, unsigned char c)
        : m_s(reinterpret_cast<const unsigned char*>(t.data())), m_size(t.size()), m_pattern(kOnes * c), m_base(from) {
        if (m_base < m_size) m_candidates = scanBlock();
    }

    std::size_t next() {
        while (m_candidates == 0) {
            m_base += 64;
            if (m_base >= m_size) return std::string_view::npos;
            m_candidates = scanBlock();
        }
        const std::size_t p = m_base + static_cast<std::size_t>(std::countr_zero(m_candidates));
        m_candidates &= m_candidates - 1;
        return p;
    }

private:
    std::uint64_t scanBlock() {
        const unsigned char* block = m_s + m_base;
        const std::size_t length = m_size - m_base < 64 ? m_size - m_base : 64;
        unsigned char padded[64] = {};
        if (length < 64) {
            std::memcpy(padded, block, length);
            block = padded;
        }
        std::uint64_t high = 0;
        std::uint64_t equal = 0;
#pragma GCC unroll 8
        for (int k = 0; k < 8; ++k) {
            const std::uint64_t w = load(block + 8 * k);
            high |= gatherHighBits(w) << (8 * k);
            equal |= gatherHighBits(zeroBytes(w ^ m_pattern)) << (8 * k);
        }
        if (length < 64) equal &= (std::uint64_t{1} << length) - 1;
        // A high byte that is not itself a trail is a lead, and the byte after a lead is a trail.
        // In every run of possible leads, the leads stand at even distances from the run's start:
        // the subtraction finds the starts' parity for all runs at once.
        const std::uint64_t possibleLeads = high & ~m_carry;
        const std::uint64_t code = (((possibleLeads << 1) | kOddBits) - possibleLeads) ^ kOddBits;
        const std::uint64_t trails = code ^ (high | m_carry);
        m_carry = (code & high) >> 63;
        return equal & ~trails;
    }

    const unsigned char* m_s;
    std::size_t m_size;
    std::uint64_t m_pattern;
    std::size_t m_base;
    std::uint64_t m_candidates = 0;
    std::uint64_t m_carry = 0;  // 1 when the block's first byte is the trail of the previous block's last
};

// Finds needle, one match after another without overlap, at character boundaries.
class Matcher final {
public:
    Matcher(std::string_view t, std::string_view needle, std::size_t from)
        : m_t(t), m_needle(needle), m_scanner(t, from, static_cast<unsigned char>(needle[0])), m_next(from) {}

    std::size_t next() {
        if (m_needle.size() > m_t.size()) return std::string_view::npos;
        const std::size_t last = m_t.size() - m_needle.size();
        while (true) {
            const std::size_t p = m_scanner.next();
            if (p == std::string_view::npos || p > last) return std::string_view::npos;
            if (p < m_next || !matchesAt(p)) continue;
            m_next = p + m_needle.size();
            return p;
        }
    }

private:
    bool matchesAt(std::size_t p) const {
        for (std::size_t k = 1; k < m_needle.size(); ++k)
            if (m_t[p + k] != m_needle[k]) return false;
        return true;
    }

    std::string_view m_t;
    std::string_view m_needle;
    CandidateScanner m_scanner;
    std::size_t m_next;
};

}  // namespace

std::size_t codec::utf8SequenceLength(std::string_view s) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b0 = byte(0);
    std::size_t len = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        if (b0 == 0xE0) lo = 0xA0;  // overlong
        if (b0 == 0xED) hi = 0x9F;  // surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        if (b0 == 0xF0) lo = 0x90;  // overlong
        if (b0 == 0xF4) hi = 0x8F;  // beyond U+10FFFF
    } else {
        return 0;
    }
    if (s.size() < len || byte(1) < lo || byte(1) > hi) return 0;
    for (std::size_t i = 2; i < len; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return len;
}

std::string gbkToUtf8(std::string_view gbk) {
    if (isAscii(gbk)) return std::string(gbk);
    std::string out;
    out.reserve(gbk.size() + gbk.size() / 2);
    while (!codec::gbkToUtf8(gbk, out) && !gbk.empty()) {
        // One replacement per character as cut() counts them, so both agree on where characters end.
        out += "\xEF\xBF\xBD";
        gbk.remove_prefix(charLength(gbk, 0));
    }
    return out;
}

std::string utf8ToGbk(std::string_view utf8) {
    if (isAscii(utf8)) return std::string(utf8);
    std::string out;
    out.reserve(utf8.size());
    while (!codec::utf8ToGbk(utf8, out) && !utf8.empty()) {
        out += '?';
        const std::size_t len = codec::utf8SequenceLength(utf8);
        utf8.remove_prefix(len == 0 ? 1 : len);
    }
    return out;
}

std::vector<std::string> cut(std::string_view text, std::string_view separator, std::size_t most) {
    std::vector<std::string> fields;
    if (text.empty() || most == 0) return fields;
    if (separator.empty()) {
        fields.emplace_back(text);
        return fields;
    }
    // Counting first costs a fast pass and spares growing a list of a million strings.
    std::size_t count = 1;
    for (Matcher m(text, separator, 0); count < most && m.next() != std::string_view::npos;) ++count;
    fields.reserve(count);
    std::size_t start = 0;
    Matcher matcher(text, separator, 0);
    for (std::size_t p; fields.size() < most && (p = matcher.next()) != std::string_view::npos;
         start = p + separator.size())
        fields.emplace_back(text.substr(start, p - start));
    if (fields.size() < most && start < text.size()) fields.emplace_back(text.substr(start));
    return fields;
}

std::string_view head(std::string_view text, std::size_t most) {
    if (text.size() <= most) return text;
    // Characters are found from the start only: a byte >= 0x80 may lead or trail.
    std::size_t end = 0;
    for (std::size_t next; end < text.size() && (next = end + charLength(text, end)) <= most;) end = next;
    return text.substr(0, end);
}

std::size_t find(std::string_view text, std::string_view needle, std::size_t from) {
    if (from > text.size()) return std::string_view::npos;
    if (needle.empty()) return from;
    return Matcher(text, needle, from).next();
}

bool contains(std::string_view text, std::string_view needle) {
    return find(text, needle) != std::string_view::npos;
}

std::string between(std::string_view text, std::string_view left, std::string_view right) {
    const std::size_t l = find(text, left);
    if (l == std::string_view::npos) return {};
    const std::size_t start = l + left.size();
    const std::size_t r = find(text, right, start);
    if (r == std::string_view::npos) return {};
    return std::string(text.substr(start, r - start));
}

std::string before(std::string_view text, std::string_view marker) {
    return std::string(text.substr(0, find(text, marker)));
}

std::string after(std::string_view text, std::string_view marker) {
    const std::size_t p = find(text, marker);
    if (p == std::string_view::npos) return {};
    return std::string(text.substr(p + marker.size()));
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    if (from.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    Matcher matcher(text, from, 0);
    for (std::size_t p; (p = matcher.next()) != std::string_view::npos; start = p + from.size())
        out.append(text.substr(start, p - start)).append(to);
    out.append(text.substr(start));
    return out;
}

std::string removeSpaces(std::string_view text) {
    std::string out(text);
    removeSpacesInPlace(out);
    return out;
}

void removeSpacesInPlace(std::string& text) {
    // The write position never passes the read position: the text shrinks within its own buffer.
    const std::string_view all(text);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < all.size();) {
        const std::size_t len = charLength(all, i);
        const std::string_view ch = all.substr(i, len);
        if (ch != " " && ch != "\xA1\xA1") {
            if (kept != i) std::memmove(text.data() + kept, text.data() + i, len);
            kept += len;
        }
        i += len;
    }
    text.resize(kept);
}

std::int64_t toInt(std::string_view text) {
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) text.remove_prefix(1);
    // Accumulate towards the negative side: its range is one larger, so INT64_MIN needs no special case.
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') break;
        const int digit = c - '0';
        if (value < (kMin + digit) / 10) {
            value = kMin;
            break;
        }
        value = value * 10 - digit;
    }
    if (negative) return value;
    return value == kMin ? std::numeric_limits<std::int64_t>::max() : -value;
}

}  // namespace velquin::text
