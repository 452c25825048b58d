/*
 * Checks two percent-encoders and the decoder against literal results, then as round trips. The
 * encoders take GBK and escape its UTF-8 form, so 用 gives three escapes. urlEncodeUtf8 escapes
 * letters too, while percentEncodeValue leaves them and some punctuation as they are.
 */
#include "core/UrlEncode.h"

#include <gtest/gtest.h>

#include "base/Text.h"

namespace velquin {
namespace {

TEST(UrlEncode, Table) {
    struct Case {
        std::string got, want;
    };
    const Case cases[] = {
        {urlEncodeUtf8("abc"), "%61%62%63"},
        {urlEncodeUtf8(""), ""},
        {urlEncodeUtf8(gbk("用")), "%E7%94%A8"},
        {urlEncodeUtf8("\r\n"), "%0D%0A"},
        {percentEncodeValue("a&b=c#d%"), "a%26b%3Dc%23d%25"},
        {percentEncodeValue("AZaz09-._~"), "AZaz09-._~"},
        {percentEncodeValue("a@b.c!$'()*,;:"), "a@b.c!$'()*,;:"},
        {percentEncodeValue("+?/|[]\"<>\\^`{}"), "%2B%3F%2F%7C%5B%5D%22%3C%3E%5C%5E%60%7B%7D"},
        {percentEncodeValue(std::string("\t\r\n\x7F\0", 5)), "%09%0D%0A%7F%00"},
        {percentEncodeValue(gbk("用户 1/?")), "%E7%94%A8%E6%88%B7%201%2F%3F"},
        {percentDecode("%41%62%e7%94%a8"), "Ab用"},
        {percentDecode("100%"), "100%"},
        {percentDecode("%4"), "%4"},
        {percentDecode("%G1%"), "%G1%"},
        {percentDecode("%2541"), "%41"},  // once only
        {percentDecode("a+b"), "a+b"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(UrlEncode, DecodingUndoesEitherEncoding) {
    // The value holds a literal "%20": percentEncodeValue turns its percent sign into %25, so a
    // single decode gives back "%20" and not a space.
    const std::string value = gbk("张三&password=x#1 %20");
    EXPECT_EQ(percentDecode(percentEncodeValue(value)), text::gbkToUtf8(value));
    EXPECT_EQ(percentDecode(urlEncodeUtf8(value)), text::gbkToUtf8(value));
}

}  // namespace
}  // namespace velquin
