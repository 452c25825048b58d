// The text helpers on arbitrary bytes: no crash, no undefined behaviour, and the round trips hold.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "base/Text.h"
#include "core/TakeTime.h"
#include "core/UrlEncode.h"
#include "platform/RegexEngine.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

// The input split as libFuzzer's FuzzedDataProvider splits it (so that saved inputs keep their
// meaning), without its header: the plain replay build has no clang.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_rest(reinterpret_cast<const char*>(data), size) {}
    // Up to most bytes; a backslash followed by anything but a backslash ends the string early, and
    // two backslashes stand for one.
    std::string ConsumeRandomLengthString(std::size_t most) {
        std::string out;
        for (std::size_t i = 0; i < most && !m_rest.empty(); ++i) {
            char next = take();
            if (next == '\\' && !m_rest.empty()) {
                next = take();
                if (next != '\\') break;
            }
            out += next;
        }
        return out;
    }
    std::string ConsumeRemainingBytesAsString() { return std::string(std::exchange(m_rest, {})); }

private:
    char take() {
        const char c = m_rest.front();
        m_rest.remove_prefix(1);
        return c;
    }
    std::string_view m_rest;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace text = velquin::text;
    Input input(data, size);
    const std::string left = input.ConsumeRandomLengthString(4);
    const std::string right = input.ConsumeRandomLengthString(4);
    const std::string body = input.ConsumeRemainingBytesAsString();

    const std::string inner = text::between(body, left, right);
    check(inner.size() <= body.size());
    const std::string head = text::before(body, left);
    const std::string tail = text::after(body, left);
    if (text::contains(body, left))
        check(head + left + tail == body);
    else
        check(head == body && tail.empty());
    check(text::replaceAll(body, left, left) == body);

    // The widget edge's cut: a prefix within the limit that ends on a character boundary, so the
    // characters of what it keeps are the leading characters of the whole.
    const std::size_t most = left.size() * 3;
    const std::string_view kept = text::head(body, most);
    check(kept.size() <= most && body.compare(0, kept.size(), kept) == 0);
    check(kept.size() == body.size() || kept.size() + text::charLength(body, kept.size()) > most);  // the most
    std::size_t boundary = 0;
    while (boundary < kept.size()) boundary += text::charLength(body, boundary);
    check(boundary == kept.size());

    const std::string squeezed = text::removeSpaces(body);
    check(!text::contains(squeezed, " ") && squeezed.size() <= body.size());
    (void)text::toInt(body);

    // GBK holds no U+FFFD, so its absence means every character converted.
    const std::string utf8 = text::gbkToUtf8(body);
    if (utf8.find("\xEF\xBF\xBD") == std::string::npos) check(text::utf8ToGbk(utf8) == body);
    (void)text::utf8ToGbk(body);
    check(velquin::percentDecode(velquin::urlEncodeUtf8(body)) == utf8);
    check(velquin::percentDecode(velquin::percentEncodeValue(body)) == utf8);

    if (const auto time = velquin::parseTakeTime(body)) check(velquin::formatTakeTime(*time) == body);

    velquin::RegexEngine regex;
    check(regex.create("[0-9][0-9]{0,}", body));
    check(regex.matchValue(1).find_first_not_of("0123456789") == std::string::npos);
    check(regex.create("province:'(.*?)',", body));
    // Any small pattern at all: compiles or not, but never hangs or crashes (the limits hold).
    if (regex.create(left + right, body))
        for (std::size_t n = 1; n <= regex.matchCount(); ++n) check(regex.matchValue(n).size() <= body.size());
    return 0;
}
