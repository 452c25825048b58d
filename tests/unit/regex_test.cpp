/*
 * Runs RegexEngine over GBK text: create compiles a pattern and searches the text, and the getters
 * then read the stored matches. Matches and groups are counted from 1, and asking for one that
 * does not exist gives an empty string. One engine serves several create calls, each replacing the
 * results of the one before.
 */
#include "platform/RegexEngine.h"

#include <gtest/gtest.h>

#include "base/Text.h"

namespace velquin {
namespace {

constexpr const char* kDigits = "[0-9][0-9]{0,}";

TEST(RegexEngine, FirstDigitRunIsTheCode) {
    // The first run of digits wins, whatever it means: in the second text the number in the
    // sender's brackets is returned, not the code after it.
    const std::pair<const char*, const char*> cases[] = {
        {"您的验证码是123456，5分钟内有效", "123456"},
        {"【12306】您的验证码是654321", "12306"},
        {"验证码：abc", ""},
        {"", ""},
    };
    RegexEngine regex;
    for (const auto& [sms, code] : cases) {
        ASSERT_TRUE(regex.create(kDigits, gbk(sms)));
        EXPECT_EQ(regex.matchValue(1), code) << sms;
    }
    ASSERT_TRUE(regex.create(kDigits, gbk("码123456，5分钟")));
    EXPECT_EQ(regex.matchCount(), 2u);
    EXPECT_EQ(regex.matchValue(2), "5");
    EXPECT_EQ(regex.matchValue(3), "");
    // Index 0 is no match either; it does not stand for the whole text.
    EXPECT_EQ(regex.matchValue(0), "");
}

TEST(RegexEngine, LazyCaptures) {
    struct Case {
        const char* pattern;
        std::string text, group;
    };
    // A lazy group still starts at the earliest possible place, so "(.*?)]" takes everything from
    // the start of the text, the '[' included. An empty capture and no match both give "", so
    // submatchValue alone cannot tell them apart.
    const Case cases[] = {
        {"province:'(.*?)',", gbk("{mts:'1380013',province:'广东',catName:'中国移动',carrier:'广东移动'}"),
         gbk("广东")},
        {"province:'(.*?)',", "{province:'',catName:''}", ""},
        {"province:'(.*?)',", "<html>busy</html>", ""},
        {"(.*?)]", gbk("[1234]项目名[x]"), "[1234"},
        {"(.*?)]", gbk("您未收藏[短信项目]，可搜索"), gbk("您未收藏[短信项目")},
        {"(.*?)]", "no bracket", ""},
    };
    RegexEngine regex;
    for (const auto& c : cases) {
        ASSERT_TRUE(regex.create(c.pattern, c.text));
        EXPECT_EQ(regex.submatchValue(1, 1), c.group) << c.pattern << " over " << c.text;
    }
}

TEST(RegexEngine, Options) {
    RegexEngine regex;
    // Letters match regardless of case.
    ASSERT_TRUE(regex.create("code:(\\d+)", "CODE:42"));
    EXPECT_EQ(regex.submatchValue(1, 1), "42");

    // ^ and $ match at each line, not just at the ends of the text, so both lines made of digits
    // are found.
    ASSERT_TRUE(regex.create("^\\d+$", "ab\n12\ncd\n34"));
    ASSERT_EQ(regex.matchCount(), 2u);
    EXPECT_EQ(regex.matchValue(2), "34");

    ASSERT_TRUE(regex.create("(a)|(b)", "b"));
    EXPECT_EQ(regex.submatchValue(1, 1), "");  // unset group
    EXPECT_EQ(regex.submatchValue(1, 2), "b");
    EXPECT_EQ(regex.submatchValue(1, 3), "");

    // Empty matches step over whole characters: "東" is one position, not two.
    ASSERT_TRUE(regex.create("x*", gbk("東a")));
    // The three empty matches lie before 東, before a and at the end. Stepping by bytes would add
    // one in the middle of 東.
    EXPECT_EQ(regex.matchCount(), 3u);
    ASSERT_TRUE(regex.create("a*", "baa"));
    EXPECT_EQ(regex.matchCount(), 3u);  // "", "aa", "" at the end
    EXPECT_EQ(regex.matchValue(2), "aa");
}

TEST(RegexEngine, BadOrRunawayPatterns) {
    RegexEngine regex;
    ASSERT_TRUE(regex.create(kDigits, "1"));
    // A pattern that does not compile makes create return false and also clears the match of the
    // call before, so no stale result can be read.
    EXPECT_FALSE(regex.create("(", "1"));
    EXPECT_EQ(regex.matchCount(), 0u);
    // Catastrophic backtracking ends at the match limit instead of running for ages.
    std::string runaway(64, 'a');
    runaway += '!';  // built in place: gcc 12 warns falsely about string + literal here
    // True says only that the pattern compiled. A search stopped at the limit looks like one that
    // found nothing.
    EXPECT_TRUE(regex.create("(a+)+$", runaway));
    EXPECT_EQ(regex.matchCount(), 0u);
}

}  // namespace
}  // namespace velquin
