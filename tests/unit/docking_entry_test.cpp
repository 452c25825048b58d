/*
 * Checks how a docking list reply becomes entries, and the code, trimming and search rules around
 * them. A reply is cut into records at #c+ and into fields at #c-; a record needs at least nine
 * fields. Status, code, name and price come first, and supply is the sixth field. The texts are
 * GBK, where the second byte of a character can equal an ASCII one, so several cases check that
 * cutting and trimming go by characters.
 */
#include "core/DockingEntry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Text.h"

namespace velquin {
namespace {

// One row as the lists show it: code, name, price, kind, status, supply (UTF-8 for readable failures).
std::vector<std::vector<std::string>> rowsOf(std::string_view reply) {
    std::vector<std::vector<std::string>> rows;
    for (const auto& e : parseDockingList(reply))
        rows.push_back({text::gbkToUtf8(e.code), text::gbkToUtf8(e.name), e.price, text::gbkToUtf8(e.kindText()),
                        text::gbkToUtf8(e.status), e.supply});
    return rows;
}

TEST(DockingReply, RecordsBecomeRows) {
    struct Case {
        const char* what;
        std::string reply;
        std::vector<std::vector<std::string>> rows;
    };
    // An empty field counts towards the nine unless it is the last: eight values and a closing #c-
    // are dropped, while eight empty fields before an x are kept. A name is cut at the first
    // bracket followed by the send word, and that marker also turns the kind from receiving to
    // sending. Text without separators gives no rows.
    const std::vector<Case> cases{
        {"nine fields",
         gbk("正常#c-ZS20260301A0001#c-青橙外卖#c-0.80#c-1001#c-120#c-x#c-y#c-z"),
         {{"ZS20260301A0001", "青橙外卖", "0.80", "收短信", "正常", "120"}}},
        {"eight fields are dropped, ten kept",
         gbk("正常#c-ZS1#c-甲#c-1#c-4#c-5#c-6#c-7#c+暂停#c-ZS2#c-乙#c-2#c-4#c-9#c-6#c-7#c-8#c-9"),
         {{"ZS2", "乙", "2", "收短信", "暂停", "9"}}},
        {"an empty last field does not count", gbk("正常#c-ZS1#c-甲#c-1#c-4#c-5#c-6#c-7#c-"), {}},
        {"empty fields inside count", gbk("#c-#c-#c-#c-#c-#c-#c-#c-x#c+"), {{"", "", "", "收短信", "", ""}}},
        {"send name shortened",
         gbk("正常#c-ZS3#c-星河出行(发送号码:106#107)#c-0.6#c-4#c-5#c-6#c-7#c-8"),
         {{"ZS3", "星河出行", "0.6", "发短信", "正常", "5"}}},
        {"name starting with the marker",
         gbk("正常#c-ZS4#c-(发送)甲#c-0.6#c-4#c-5#c-6#c-7#c-8"),
         {{"ZS4", "", "0.6", "发短信", "正常", "5"}}},
        {"cut at the first marker",
         gbk("正常#c-ZS5#c-甲(发送乙(发送丙#c-1#c-4#c-5#c-6#c-7#c-8"),
         {{"ZS5", "甲", "1", "发短信", "正常", "5"}}},
        {"a marker without its bracket is no marker",
         gbk("正常#c-ZS6#c-甲发送乙#c-1#c-4#c-5#c-6#c-7#c-8"),
         {{"ZS6", "甲发送乙", "1", "收短信", "正常", "5"}}},
        {"other status as it comes",
         gbk("审核中#c-ZS7#c-甲#c-1#c-4#c-5#c-6#c-7#c-8#c+#c+"),
         {{"ZS7", "甲", "1", "收短信", "审核中", "5"}}},
        {"spaces kept",
         gbk(" 正常 #c- ZS8 #c-甲 乙#c-1#c-4#c-5#c-6#c-7#c-8"),
         {{" ZS8 ", "甲 乙", "1", "收短信", " 正常 ", "5"}}},
        {"empty reply", "", {}},
        {"a refusal text", gbk("用户名或密码错误"), {}},
    };
    for (const auto& c : cases) EXPECT_EQ(rowsOf(c.reply), c.rows) << c.what;
}

TEST(DockingReply, SeparatorsInsideDoubleByteCharactersDoNotCut) {
    // 0x81 0x23 is one character whose trail byte is "#": no "#c-" starts there.
    const auto rows = parseDockingList("s#c-ZS#c-\x81#c-Y#c-1#c-4#c-5#c-6#c-7#c-8");
    ASSERT_EQ(rows.size(), 1u);
    // Cut byte by byte, the name would end after 0x81 and Y would become the price. The row count
    // alone would not show it, as ten fields are kept too.
    EXPECT_EQ(rows[0].name, "\x81#c-Y");
    EXPECT_EQ(rows[0].price, "1");
}

TEST(DockingCode, LongerThanTwelveBytesCounts) {
    struct Case {
        std::string code;
        bool counts;
    };
    // The length is taken in GBK bytes, not characters: six Chinese characters make 12 and fail,
    // and one more digit makes 13 and passes.
    const std::vector<Case> cases{
        {"", false},
        {"ZS0123456789", false},        // 12 bytes
        {"ZS0123456789A", true},        // 13
        {gbk("专属对接码甲乙"), true},  // 7 characters, 14 bytes
        {gbk("专属对接码甲"), false},   // 6 characters, 12 bytes
        {gbk("专属对接码甲1"), true},   // 13 bytes
        {"            ", false},        // 12 spaces
    };
    for (const auto& c : cases) EXPECT_EQ(isDockingCode(c.code), c.counts) << text::gbkToUtf8(c.code);
}

TEST(DockingCode, TrimmingTakesSpacesAtBothEndsOnly) {
    // The ideographic space, two bytes in GBK, is trimmed like the plain one; spaces between other
    // characters stay.
    const std::string wide = gbk("　");
    struct Case {
        std::string typed;
        std::string trimmed;
    };
    const std::vector<Case> cases{
        {"  ZS0123456789A  ", "ZS0123456789A"},
        {wide + "ZS01 23" + wide + " ", "ZS01 23"},
        {"   ", ""},
        {wide + wide, ""},
        {"", ""},
        {"\x81 ", "\x81 "},  // the space is the trail byte of a character
        {gbk("甲") + wide, gbk("甲")},
    };
    for (const auto& c : cases) EXPECT_EQ(trimSpaces(c.typed), c.trimmed) << text::gbkToUtf8(c.typed);
}

TEST(DockingSearch, ColumnsOneToFiveAreSearchedNotTheCode) {
    const DockingEntry e =
        parseDockingList(gbk("暂停#c-ZSCODE0000001#c-星河出行(发送号码:1#2)#c-0.75#c-1021#c-333#c-6#c-7#c-8")).at(0);
    struct Case {
        const char* needle;
        bool found;
    };
    // The code is not searched, nor is the fifth field, 1021. The send marker was cut from the
    // name, so its text is not found either, though the kind derived from it is. An empty needle
    // matches nothing.
    const std::vector<Case> cases{
        {"ZSCODE", false}, {"星河", true},  {"0.75", true},      {"发短信", true}, {"收短信", false}, {"暂停", true},
        {"333", true},     {"1021", false}, {"发送号码", false}, {"", false},      {"zscode", false}, {"行", true},
    };
    for (const auto& c : cases) EXPECT_EQ(e.matchesSearch(gbk(c.needle)), c.found) << c.needle;
}

}  // namespace
}  // namespace velquin
