/*
 * Checks the rules of the receive tab on plain strings. One group turns a catalogue reply into
 * combo items with projectListing, then reads the project id, name and template key back out of
 * the text of such items. The other group decides from a row's status, its take time and a fixed
 * present moment what the poller does next. The expected strings are converted with gbk(), because
 * the functions work on GBK bytes.
 */
#include "core/ReceiveRules.h"

#include <gtest/gtest.h>

#include "base/Text.h"

namespace velquin {
namespace {

using Items = std::vector<std::string>;

// Builds the text expected of a combo item: item("1001", "A", "1") gives "[1001]A - {价格}：1". Only
// the name and the price label need converting, as the ids and prices passed in are ASCII.
std::string item(const std::string& id, const std::string& utf8Name, const std::string& price) {
    return "[" + id + "]" + gbk(utf8Name) + gbk(" - {价格}：") + price;
}

TEST(ReceiveCombo, FavouritesAreListedLastFirstWithoutSendProjects) {
    struct Case {
        const char* what;
        std::string reply;
        Items items;
    };
    // A favourite needs three fields. Send projects are recognised by the word 发送 anywhere in the
    // name, so "发送测试" goes although it has no number suffix. When nothing is left, the list holds
    // a single placeholder item and is not empty.
    const Case cases[] = {
        {"reverse order",
         gbk("1001#c-青橙外卖#c-0.50#c+1002#c-星河出行#c-1.20#c+"),
         {item("1002", "星河出行", "1.20"), item("1001", "青橙外卖", "0.50")}},
        {"a name with 发送 anywhere is left out, suffix or not",
         gbk("1001#c-A#c-1#c+1021#c-B(发送号码:106#107)#c-2#c+1022#c-发送测试#c-3#c+1003#c-C#c-4"),
         {item("1003", "C", "4"), item("1001", "A", "1")}},
        {"three fields are enough, two are not", gbk("1001#c-A#c-1#c+1002#c-B"), {item("1001", "A", "1")}},
        {"only send projects leave the placeholder",
         gbk("1021#c-B(发送号码:106)#c-2#c+"),
         {gbk("您未收藏[短信项目]，可通过关键字或项目ID进行搜索。")}},
        {"empty reply", "", {gbk("您未收藏[短信项目]，可通过关键字或项目ID进行搜索。")}},
        {"spaces are gone before the items are built",
         gbk("1001#c-青 橙　外卖#c- 0.50"),
         {item("1001", "青橙外卖", "0.50")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(projectListing(NumberTab::receive, ProjectSource::favourites, c.reply).items, c.items);
    }
    // The placeholder asked for by itself must be the same text that an empty listing shows.
    EXPECT_EQ(noProjectItem(NumberTab::receive, ProjectSource::favourites),
              gbk("您未收藏[短信项目]，可通过关键字或项目ID进行搜索。"));
}

TEST(ReceiveCombo, SearchResultsKeepReplyOrderAndNeedFiveFields) {
    struct Case {
        const char* what;
        std::string reply;
        Items items;
    };
    // The search reads the same separators as the favourites but asks for five fields, keeps the
    // order of the reply and has a placeholder of its own.
    const Case cases[] = {
        {"reply order",
         gbk("1001#c-A#c-1#c-1#c-0#c+1002#c-B#c-2#c-1#c-1#c+"),
         {item("1001", "A", "1"), item("1002", "B", "2")}},
        {"four fields are skipped", gbk("1001#c-A#c-1#c-1#c+1002#c-B#c-2#c-1#c-1"), {item("1002", "B", "2")}},
        {"send projects are skipped", gbk("1021#c-B(发送号码:106)#c-2#c-2#c-0"), {gbk("未搜索到相关项目")}},
        {"empty reply", "", {gbk("未搜索到相关项目")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(projectListing(NumberTab::receive, ProjectSource::search, c.reply).items, c.items);
    }
}

TEST(ReceiveCombo, ListsEndAfterTheMostItemsAComboHolds) {
    // Send projects among them do not count; the newest favourites and the first results stay.
    std::string favourites;
    std::string found;
    // Every third record is a send project, so about two thirds of these remain. That fills the
    // list only while kMostProjectItems is at most 1000; a larger limit needs more spare records
    // here.
    const std::size_t records = kMostProjectItems + 500;
    for (std::size_t i = 0; i < records; ++i) {
        const std::string id = std::to_string(10000 + i);
        // Index 0 is a send project, as are 3, 6 and so on. The expected ids below depend on this
        // pattern.
        const std::string name = i % 3 == 0 ? gbk("发送") : "P";
        favourites += id + "#c-" + name + "#c-1#c+";
        found += id + "#c-" + name + "#c-1#c-x#c-0#c+";
    }
    const Items newest = projectListing(NumberTab::receive, ProjectSource::favourites, favourites).items;
    const Items first = projectListing(NumberTab::receive, ProjectSource::search, found).items;
    ASSERT_EQ(newest.size(), kMostProjectItems);
    ASSERT_EQ(first.size(), kMostProjectItems);
    // Favourites are listed last first, so the front item is the last record of the reply. This
    // holds only if that record is not one of the send projects.
    EXPECT_EQ(newest.front(), item(std::to_string(10000 + records - 1), "P", "1"));
    EXPECT_EQ(first.front(), item("10001", "P", "1"));
    // The kept indexes are 1, 2, 4, 5, 7, 8 and so on, so for an even n the n-th kept one is n * 3
    // / 2 - 1. With n = 4 that is 5, the fourth of them.
    EXPECT_EQ(first.back(), item(std::to_string(10000 + kMostProjectItems * 3 / 2 - 1), "P", "1"));
}

TEST(ReceiveCombo, ProjectIdOfAnItemAndWhatItAllows) {
    struct Case {
        std::string item;
        std::int64_t id;
        bool workable;
        bool menu;
    };
    // The id is the number at the start of the text between the first '[' and a ']' after it, and
    // 0 if there is none. Items are workable from 1000 on, while the number menu opens only above
    // 1000. "[12ab]" reads as 12 and falls below both limits, and the placeholders read as 0, so
    // neither can be worked with.
    const Case cases[] = {
        {item("1001", "A", "1"), 1001, true, true},
        {item("1000", "A", "1"), 1000, true, false},
        {item("999", "A", "1"), 999, false, false},
        {"x[1005]y]z", 1005, true, true},
        {"[12ab]", 12, false, false},
        {"[abc]", 0, false, false},
        {"1001]", 0, false, false},
        {"[1001", 0, false, false},
        {"", 0, false, false},
        {gbk("您未收藏[短信项目]，可通过关键字或项目ID进行搜索。"), 0, false, false},
        {gbk("未搜索到相关项目"), 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(text::gbkToUtf8(c.item));
        EXPECT_EQ(projectIdOfItem(c.item), c.id);
        EXPECT_EQ(isWorkableProjectItem(c.item), c.workable);
        EXPECT_EQ(opensNumberMenu(c.item), c.menu);
    }
}

TEST(ReceiveCombo, ProjectNameOfAnItemOfEitherTab) {
    struct Case {
        std::string item;
        std::string name;
    };
    // The name lies between the first ']' and the price label, so brackets and " - " inside it
    // survive, as in "甲 - [乙]". Whatever follows the price, such as the send mark, is dropped. A
    // text without both the bracketed id and the price label comes back whole.
    const Case cases[] = {
        {item("1003", "项目丙", "0.3"), gbk("项目丙")},
        {item("1003", "项目丙", "0.3") + gbk(" - (发短信)"), gbk("项目丙")},
        {item("1004", "甲 - [乙]", "1"), gbk("甲 - [乙]")},
        {item("1005", "", "1"), ""},
        {"1002", "1002"},
        {"[1001", "[1001"},
        {gbk("[1001]无价格"), gbk("[1001]无价格")},
        {gbk("您未收藏[短信项目]，可通过关键字或项目ID进行搜索。"),
         gbk("您未收藏[短信项目]，可通过关键字或项目ID进行搜索。")},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(text::gbkToUtf8(c.item));
        EXPECT_EQ(projectNameOfItem(c.item), c.name);
    }
}

TEST(ReceiveCombo, TemplateKeyIsTheTextBeforeTheFirstBracketWithoutOpeningBrackets) {
    struct Case {
        std::string item;
        std::string key;
    };
    // The key ends at the first ']' and loses each '[' before it, so the favourites placeholder
    // gives a key of its own. A text with no ']' gives an empty key.
    const Case cases[] = {
        {item("1001", "A", "1"), "1001"},
        {gbk("您未收藏[短信项目]，可通过关键字或项目ID进行搜索。"), gbk("您未收藏短信项目")},
        {gbk("未搜索到相关项目"), ""},
        {"[[12]]", "12"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(text::gbkToUtf8(c.item));
        EXPECT_EQ(templateKeyOfItem(c.item), c.key);
    }
}

TEST(NumberRow, PollerActionsFollowStatusAndAge) {
    // A fixed present moment keeps the ages exact, however long the test takes.
    const LocalDateTime now{2026, 3, 14, 10, 5, 0};
    // Writes the take time of a number taken the given seconds before now. A negative value puts
    // it in the future.
    const auto takenAgo = [&](std::int64_t seconds) {
        return formatTakeTime(fromCivilSeconds(civilSeconds(now) - seconds));
    };
    const std::string waiting = gbk("没有收到短信");
    const std::string reading = gbk("读取中");
    const std::string arrived = gbk("短信已达到");
    const std::string givenUp = gbk("已停止获取原因：300秒内未取到短信");
    const std::string refused = gbk("号码已释放");
    struct Case {
        const char* what;
        std::string status;
        std::string takeTime;
        PollAction action;
    };
    // Final texts are left alone before age is looked at, so an arrived row of 5000 s stays. An
    // empty take time has its own answer, while one that cannot be read counts as too old. The
    // limit is inclusive: 300 s still polls and 301 s gives up. Any other text is left while
    // young, yet ages like a waiting row.
    const Case cases[] = {
        {"fresh row", "", takenAgo(0), PollAction::poll},
        {"waiting at 299 s", waiting, takenAgo(299), PollAction::poll},
        {"waiting at 300 s", waiting, takenAgo(300), PollAction::poll},
        {"waiting at 301 s", waiting, takenAgo(301), PollAction::giveUp},
        {"waiting inside a longer text", gbk("提示：没有收到短信，请稍候"), takenAgo(10), PollAction::poll},
        {"no take time", waiting, "", PollAction::noTakeTime},
        {"arrived stays, however old", arrived, takenAgo(5000), PollAction::leave},
        {"given up stays", givenUp, takenAgo(5000), PollAction::leave},
        {"server text is left while young", refused, takenAgo(100), PollAction::leave},
        {"server text is given up when old", refused, takenAgo(301), PollAction::giveUp},
        {"reading counts as any other text", reading, takenAgo(10), PollAction::leave},
        {"reading ages too", reading, takenAgo(400), PollAction::giveUp},
        {"unreadable take time", waiting, "yesterday", PollAction::giveUp},
        {"a take time in the future", waiting, takenAgo(-60), PollAction::poll},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pollActionFor(c.status, c.takeTime, now), c.action);
    }
    EXPECT_EQ(numberAgeSeconds(takenAgo(301), now), 301);
    EXPECT_EQ(numberAgeSeconds("", now), std::nullopt);
    // The time left is 300 minus the age and is not held at zero: 300 - 299 = 1 and 300 - 301 =
    // -1.
    EXPECT_EQ(numberSecondsLeft(takenAgo(299), now), 1);
    EXPECT_EQ(numberSecondsLeft(takenAgo(301), now), -1);
    EXPECT_EQ(numberSecondsLeft("yesterday", now), std::nullopt);
}

TEST(NumberRow, StatusTexts) {
    EXPECT_EQ(readingStatus(), gbk("读取中"));
    EXPECT_EQ(waitingStatus(), gbk("没有收到短信"));
    EXPECT_EQ(arrivedStatus(), gbk("短信已达到"));
    EXPECT_EQ(givenUpStatus(), gbk("已停止获取原因：300秒内未取到短信"));
    // Final texts are found inside the status, so another reason after the prefix, or characters
    // before the arrived text, make no difference.
    EXPECT_TRUE(isFinalStatus(gbk("已停止获取原因：别的")));
    EXPECT_TRUE(isFinalStatus(gbk("x短信已达到")));
    EXPECT_FALSE(isFinalStatus(gbk("没有收到短信")));
    // A fresh row has an empty status. It must count as waiting, or it would not be polled for the
    // first time.
    EXPECT_TRUE(isWaitingStatus(""));
    EXPECT_FALSE(isWaitingStatus(gbk("读取中")));
}

}  // namespace
}  // namespace velquin
