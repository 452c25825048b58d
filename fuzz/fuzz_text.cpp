// The text helpers on arbitrary bytes: no crash, no undefined behaviour, and the round trips hold.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/Text.h"
#include "core/TakeTime.h"
#include "core/UrlEncode.h"
#include "platform/RegexEngine.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace text = velquin::text;
    FuzzedDataProvider input(data, size);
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
