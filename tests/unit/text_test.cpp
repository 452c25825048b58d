#include "base/Text.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>

namespace velquin::text {
namespace {

using Fields = std::vector<std::string>;

// "東" is 0x96 0x7C in GBK: its trail byte is "|". "啊" is 0xB0 0xA1 and "、" is 0xA1 0xA2, so
// "啊、" holds A1 A1 across a character boundary without being a full-width space.
const std::string kEast = "\x96\x7C";

TEST(TextGbk, ExampleBytesAreWhatTheCasesAssume) {
    EXPECT_EQ(gbk("東"), kEast);
    EXPECT_EQ(gbk("用户"), "\xD3\xC3\xBB\xA7");
    EXPECT_EQ(gbk("啊、"), "\xB0\xA1\xA1\xA2");
    EXPECT_EQ(gbk("　"), "\xA1\xA1");
}

TEST(TextGbk, Conversions) {
    struct Case {
        std::string got, want;
    };
    const Case cases[] = {
        {gbkToUtf8("\xD3\xC3\xBB\xA7"), "用户"},
        {gbkToUtf8("\x80"), "€"},
        {gbkToUtf8("a\xFF"
                   "bc"),
         "a\xEF\xBF\xBD"
         "c"},                                  // an invalid pair is one bad character
        {gbkToUtf8("a\xB0"), "a\xEF\xBF\xBD"},  // lone lead byte at the end
        {utf8ToGbk("€"), "\x80"},
        {utf8ToGbk("a😀b"), "a?b"},
        {utf8ToGbk("a\xFF"
                   "b"),
         "a?b"},
        {utf8ToGbk("\xED\xA0\x80"), "???"},  // an encoded surrogate is three bad bytes
        // GBK's user-defined areas hold no characters: nothing maps to or from private use.
        {gbkToUtf8("\xAA\xA1\xFE\xFE"), "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {utf8ToGbk("a\uE000b"), "a?b"},
        {utf8ToGbk("a\U000E0041b"), "ab"},  // a tag character is dropped
        {utf8ToGbk(""), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(TextGbk, ConvertsOnManyThreadsAtOnce) {
    const std::string utf8 = "验证码123456，请勿泄露。";
    const std::string gbkText = gbk(utf8);
    std::vector<std::jthread> threads;
    std::vector<int> failures(4, 0);
    for (int& failed : failures)
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i)
                if (gbkToUtf8(gbkText) != utf8 || utf8ToGbk(utf8) != gbkText) ++failed;
        });
    threads.clear();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

TEST(TextCut, Table) {
    struct Case {
        std::string text, separator;
        Fields want;
    };
    const Case cases[] = {
        {"1|", "|", {"1"}},
        {"", "|", {}},
        {"0||a", "|", {"0", "", "a"}},
        {"|a", "|", {"", "a"}},
        {"a||", "|", {"a", ""}},
        {"|", "|", {""}},
        {"abc", "|", {"abc"}},
        {"1|" + kEast + "|x", "|", {"1", kEast, "x"}},
        {kEast + kEast, "|", {kEast + kEast}},
        {kEast + kEast, "|\x96", {kEast + kEast}},  // occurs, but straddles two characters
        {"a|\xB0", "|", {"a", "\xB0"}},
        {"\xB0|", "|", {"\xB0|"}},  // a lead byte takes the "|" after it
        {"a#c-b#c+c#c-d#c+", "#c+", {"a#c-b", "c#c-d"}},
        {"a#c-b#c+c#c-d", "#c-", {"a", "b#c+c", "d"}},
        {"#c+#c+", "#c+", {"", ""}},
        {"l1\r\nl2\r\n", "\r\n", {"l1", "l2"}},
        {"a,b#c", ",", {"a", "b#c"}},
        {gbk("甲，乙"), gbk("，"), {gbk("甲"), gbk("乙")}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cut(c.text, c.separator), c.want) << c.text << " at " << c.separator;
        // Cutting only the leading fields gives exactly the leading fields of the whole cut.
        for (std::size_t most = 0; most <= c.want.size(); ++most)
            EXPECT_EQ(cut(c.text, c.separator, most), Fields(c.want.begin(), c.want.begin() + static_cast<long>(most)))
                << c.text << " at " << c.separator << ", " << most << " fields";
    }
}

TEST(TextCut, LongRunsOfMixedText) {
    // Runs longer than a machine word, with odd and even numbers of high bytes before a separator.
    std::string text;
    Fields want;
    for (int i = 0; i < 40; ++i) {
        std::string field(static_cast<std::size_t>(i), 'a');
        for (int k = 0; k < i % 7; ++k) field += kEast;
        field += std::to_string(i);
        want.push_back(field);
        text += field + "|";
    }
    EXPECT_EQ(cut(text, "|"), want);

    // Characters straddling every position around the scanner's 64-byte steps.
    for (std::size_t pad = 0; pad < 140; ++pad) {
        const std::string head = std::string(pad, 'a') + kEast + kEast;
        EXPECT_EQ(cut(head + "|" + kEast + "|", "|"), (Fields{head, kEast})) << pad;
        const std::string oddRun = std::string(pad, 'a') + "\xB0\xB0\xB0|";  // the last lead takes the "|"
        EXPECT_EQ(cut(oddRun + "|", "|"), Fields{oddRun}) << pad;
    }
}

TEST(TextHelpers, Table) {
    struct Case {
        std::string got, want;
    };
    const std::string marked = kEast + "[1234]" + kEast;
    const Case cases[] = {
        {between("[1234]name", "[", "]"), "1234"},
        {between("abc", "[", "]"), ""},
        {between("[1234", "[", "]"), ""},
        {between("a]b[c]", "[", "]"), "c"},
        {between(kEast + "|x|", "|", "|"), "x"},
        {between(marked, "[", "]"), "1234"},
        {before("a|b|c", "|"), "a"},
        {before("abc", "|"), "abc"},
        {before(kEast + "|x", "|"), kEast},
        {after("a|b|c", "|"), "b|c"},
        {after("abc", "|"), ""},
        {after(kEast + "x", "|"), ""},
        {replaceAll("aaa", "aa", "b"), "ba"},
        {replaceAll("a|b|c", "|", ","), "a,b,c"},
        {replaceAll(kEast + "|", "|", ","), kEast + ","},
        {replaceAll("abc", "", "x"), "abc"},
        {removeSpaces(" a b  c "), "abc"},
        {removeSpaces("a\tb\n"), "a\tb\n"},
        {removeSpaces(gbk("用　户 名")), gbk("用户名")},
        {removeSpaces(gbk("啊、")), gbk("啊、")},
        {removeSpaces(gbk("啊") + "\xA1"), gbk("啊") + "\xA1"},
        {std::string(head("abc", 5)), "abc"},
        {std::string(head("abcdef", 3)), "abc"},
        {std::string(head(kEast + "|x", 1)), ""},
        {std::string(head(kEast + "|x", 2)), kEast},
        {std::string(head("a" + kEast, 2)), "a"},
        {std::string(head(gbk("啊") + "\xA1", 3)), gbk("啊") + "\xA1"},
        {std::string(head("abc", 0)), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(TextFind, StartsOnlyAtCharacterBoundaries) {
    struct Case {
        std::string text, needle;
        std::size_t from, want;
    };
    constexpr auto npos = std::string_view::npos;
    const Case cases[] = {
        {kEast + "|", "|", 0, 2}, {kEast, "|", 0, npos}, {"a|b|", "|", 2, 3},    {"a\xB0", "\xB0", 0, 1},
        {"abc", "", 1, 1},        {"abc", "a", 4, npos}, {"ab", "abc", 0, npos},
    };
    for (const auto& c : cases) EXPECT_EQ(text::find(c.text, c.needle, c.from), c.want) << c.text;
    EXPECT_FALSE(contains(gbk("收到") + kEast, "|"));
    EXPECT_TRUE(contains(gbk("收到|"), "|"));
}

TEST(TextToInt, Table) {
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    const std::pair<const char*, std::int64_t> cases[] = {
        {"123", 123},
        {"-45", -45},
        {"12ab", 12},
        {"007", 7},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"+5", 0},
        {" 5", 0},
        {"9223372036854775807", max},
        {"9223372036854775808", max},
        {"99999999999999999999", max},
        {"-9223372036854775808", min},
        {"-99999999999999999999", min},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(toInt(text), want) << text;
}

}  // namespace
}  // namespace velquin::text
