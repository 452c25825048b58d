// Cutting arbitrary bytes: the fields put back together give the text, and the cut agrees with a
// plain character-by-character walk.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/Text.h"

namespace {

using velquin::text::charLength;

// The slow, obvious reading of the cutting rule.
std::vector<std::string> referenceCut(std::string_view text, std::string_view separator) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size();) {
        // The separator is tested before the step over a character. Near the end `substr` is
        // clamped to the bytes left, so half a separator never matches.
        if (text.substr(i, separator.size()) == separator) {
            fields.emplace_back(text.substr(start, i - start));
            i += separator.size();
            start = i;
        } else {
            // Steps by `charLength` and not by one byte: a GBK trail byte may equal "|" (0x7C),
            // and a bytewise walk would cut a character in two there.
            i += charLength(text, i);
        }
    }
    // A text that ends in the separator gets no empty last field: "a|" gives {"a"}, "|a" gives
    // {"", "a"}, and an empty text gives no fields.
    if (start < text.size()) fields.emplace_back(text.substr(start));
    return fields;
}

void check(bool condition) {
    // `abort` and not `assert`, so the checks stay in builds with NDEBUG and the fuzzer sees a
    // crash.
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string separators[] = {"|", "#c+", "#c-",     "\r\n",
                                             "#", ",",   "\xA3\xAC" /* GBK full-width comma */};
    if (size == 0) return 0;
    // The first byte picks one of the seven separators (8 picks "#c+"), and the rest is the text.
    const std::string& separator = separators[data[0] % std::size(separators)];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    const std::vector<std::string> fields = velquin::text::cut(text, separator);
    check(fields == referenceCut(text, separator));

    std::string joined;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) joined += separator;
        joined += fields[i];
    }
    // The second form covers the dropped last field: "a|b|" is cut into "a" and "b", which join to
    // "a|b" without the final "|".
    check(joined == text || joined + separator == text);
    for (const std::string& field : fields) check(!velquin::text::contains(field, separator));
    return 0;
}
