// GBK is the system's code page 936, named explicitly so that the user's own code page never
// matters. Both directions go through UTF-16; a run is converted whole, and only a run that fails
// is walked character by character to find where to stop, as iconv stops. Code page 936 also maps
// GBK's user-defined areas (AAA1-AFFE, F8A1-FEFE, A140-A7A0) to private-use characters, which glibc's
// GBK does not: they are refused here too, so a text converts alike on both platforms.
#include <windows.h>

#include "base/GbkCodec.h"

namespace velquin::text::codec {
namespace {

constexpr UINT kGbk = 936;
constexpr std::size_t kRun = 4096;  // bytes converted by one call

int narrow(std::size_t n) {
    return static_cast<int>(n);
}

bool privateUse(wchar_t c) {
    return c >= 0xE000 && c <= 0xF8FF;
}

// false for invalid input, and for a private-use character (see above).
bool toWide(UINT codePage, std::string_view in, std::wstring& wide) {
    wide.resize(in.size());
    const int n = ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, in.data(), narrow(in.size()), wide.data(),
                                        narrow(wide.size()));
    wide.resize(static_cast<std::size_t>(n > 0 ? n : 0));
    for (const wchar_t c : wide)
        if (privateUse(c)) return false;
    return n > 0;
}

// U+E0000-E007F, the tag characters: glibc's GBK writes nothing for them.
bool tag(const std::wstring& wide) {
    return wide.size() == 2 && wide[0] == 0xDB40 && wide[1] >= 0xDC00 && wide[1] <= 0xDC7F;
}

// UTF-16 from code page 936 or UTF-8 never holds a lone surrogate, so this cannot fail.
void appendUtf8(const std::wstring& wide, std::string& out) {
    const std::size_t at = out.size();
    out.resize(at + wide.size() * 3);
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), narrow(wide.size()), out.data() + at,
                                        narrow(wide.size() * 3), nullptr, nullptr);
    out.resize(at + static_cast<std::size_t>(n > 0 ? n : 0));
}

// false when a character has no GBK form (no best fit: "?" stands only for what the caller writes).
bool appendGbk(const std::wstring& wide, std::string& out) {
    const std::size_t at = out.size();
    out.resize(at + wide.size() * 2);
    BOOL usedDefault = FALSE;
    const int n = ::WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, wide.data(), narrow(wide.size()), out.data() + at,
                                        narrow(wide.size() * 2), nullptr, &usedDefault);
    out.resize(at + static_cast<std::size_t>(n > 0 ? n : 0));
    if (n > 0 && !usedDefault) return true;
    out.resize(at);
    return false;
}

// Length of the code page's character at the start of s, 0 for a lead byte without its trail.
std::size_t gbkUnitLength(std::string_view s) {
    if (!::IsDBCSLeadByteEx(kGbk, static_cast<BYTE>(s[0]))) return 1;
    return s.size() >= 2 ? 2 : 0;
}

}  // namespace

bool gbkToUtf8(std::string_view& in, std::string& out) {
    std::wstring wide;
    while (!in.empty()) {
        std::size_t end = 0;
        std::size_t len = 1;
        while (end < in.size() && end < kRun && (len = gbkUnitLength(in.substr(end))) != 0) end += len;
        const std::string_view run = in.substr(0, end);
        if (!run.empty() && toWide(kGbk, run, wide)) {
            appendUtf8(wide, out);
            in.remove_prefix(end);
            if (len == 0) return false;  // an incomplete character at the end
            continue;
        }
        for (std::size_t unit; !in.empty() && (unit = gbkUnitLength(in)) != 0; in.remove_prefix(unit)) {
            if (!toWide(kGbk, in.substr(0, unit), wide)) return false;
            appendUtf8(wide, out);
        }
        return false;
    }
    return true;
}

bool utf8ToGbk(std::string_view& in, std::string& out) {
    std::wstring wide;
    const auto sequenceLength = [](std::string_view s) {
        return static_cast<unsigned char>(s[0]) < 0x80 ? 1 : utf8SequenceLength(s);
    };
    while (!in.empty()) {
        std::size_t end = 0;
        std::size_t len = 1;
        while (end < in.size() && end < kRun && (len = sequenceLength(in.substr(end))) != 0) end += len;
        const std::string_view run = in.substr(0, end);
        if (!run.empty() && toWide(CP_UTF8, run, wide) && appendGbk(wide, out)) {
            in.remove_prefix(end);
            if (len == 0) return false;  // invalid UTF-8 follows
            continue;
        }
        for (std::size_t unit; !in.empty() && (unit = sequenceLength(in)) != 0; in.remove_prefix(unit)) {
            if (!toWide(CP_UTF8, in.substr(0, unit), wide)) return false;
            if (!tag(wide) && !appendGbk(wide, out)) return false;
        }
        return false;
    }
    return true;
}

}  // namespace velquin::text::codec
