/*
 * Follows a send project from the server's list to the outcome of its message. A list reply
 * becomes the lines shown and their send numbers, a chosen line leads back to its numbers through
 * its display name, and the entered values are checked before submission. After that the age and
 * state of the tab decide whether to poll, and a poll reply is turned into the texts to write. The
 * rules work on GBK strings, so literals with Chinese text go through gbk() first.
 */
#include "core/SendRules.h"

#include <gtest/gtest.h>

#include "base/Text.h"

namespace velquin {
namespace {

using Texts = std::vector<std::string>;

// Builds the line a listing is expected to show, so item("1022", "乙", "0.70") is [1022]乙 -
// {价格}：0.70 - (发短信). The id and price are inserted unconverted and therefore have to be ASCII.
std::string item(const std::string& id, const std::string& utf8Name, const std::string& price) {
    return "[" + id + "]" + gbk(utf8Name) + gbk(" - {价格}：") + price + gbk(" - (发短信)");
}

// Stands alone in the list when no send project is found. Later tests pass it back as the chosen
// item, where it must give neither numbers nor a project.
const std::string kPlaceholder = gbk("您未收藏[发短信项目]，可通过关键字或项目ID进行搜索。");

TEST(SendProjects, FavouritesLastFirstWithTheirSendNumbers) {
    struct Case {
        const char* what;
        std::string reply;
        Texts items;
        std::string names;
        Texts numbers;
    };
    // Records end at #c+ and their fields are parted by #c-. A record of two fields, such as 1023
    // with its name alone, is dropped, and a name without 发送号码 marks a project that is not for
    // sending.
    const Case cases[] = {
        {"A then B: B first, B's numbers first",
         gbk("1021#c-甲(发送号码:106901#106902)#c-0.80#c+1022#c-乙(发送号码:10690888)#c-0.70#c+"),
         {item("1022", "乙", "0.70"), item("1021", "甲", "0.80")},
         gbk("乙(发送号码:10690888)\r\n甲(发送号码:106901#106902)\r\n"),
         {"10690888", "106901", "106902"}},
        {"a receive project is left out",
         gbk("1001#c-青橙外卖#c-0.50#c+1022#c-乙(发送号码:10690888)#c-0.70#c+"),
         {item("1022", "乙", "0.70")},
         gbk("乙(发送号码:10690888)\r\n"),
         {"10690888"}},
        {"three fields are enough, two are not",
         gbk("1022#c-乙(发送号码:1069)#c-0.70#c+1023#c-丙(发送号码:1)"),
         {item("1022", "乙", "0.70")},
         gbk("乙(发送号码:1069)\r\n"),
         {"1069"}},
        {"a name with 发送号码 but no bracket is shown whole",
         gbk("1024#c-丁发送号码:1#c-1"),
         {item("1024", "丁发送号码:1", "1")},
         gbk("丁发送号码:1\r\n"),
         {}},
        {"none: the placeholder", gbk("1001#c-青橙外卖#c-0.50#c+"), {kPlaceholder}, "", {}},
        {"empty reply", "", {kPlaceholder}, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ProjectListing p = projectListing(NumberTab::send, ProjectSource::favourites, c.reply);
        EXPECT_EQ(p.items, c.items);
        EXPECT_EQ(p.names, c.names);
        // front() needs a list that is not empty, which holds because even an empty reply is
        // expected to give the placeholder.
        EXPECT_EQ(p.listed, c.items.front() != kPlaceholder);
        if (p.listed) {
            EXPECT_EQ(p.sendNumbers, c.numbers);
        }
    }
}

TEST(SendProjects, SearchKeepsReplyOrderAndNeedsFiveFields) {
    // 1002 has five fields but no send numbers in its name, and 1022 stops at four fields, so 1021
    // and 1025 remain. Unlike the favourites, they are not reversed.
    const std::string reply =
        gbk("1021#c-甲(发送号码:106901#106902)#c-0.80#c-2#c-0#c+1002#c-星河出行#c-0.60#c-1#c-1#c+"
            "1022#c-乙(发送号码:10690888)#c-0.70#c-2#c+1025#c-戊(发送号码:10658000)#c-0.60#c-2#c-1#c+");
    const ProjectListing p = projectListing(NumberTab::send, ProjectSource::search, reply);
    EXPECT_EQ(p.items, (Texts{item("1021", "甲", "0.80"), item("1025", "戊", "0.60")}));
    EXPECT_EQ(p.sendNumbers, (Texts{"106901", "106902", "10658000"}));
    EXPECT_EQ(projectListing(NumberTab::send, ProjectSource::search, gbk("1002#c-星河出行#c-0.60#c-1#c-1")).items,
              Texts{kPlaceholder});
}

TEST(SendProjects, ChoosingListsTheNumbersOfEveryLineHoldingTheDisplayName) {
    const std::string names =
        gbk("星河出行(发送号码:1069012345#1069054321)\r\n星河出行夜间(发送号码:10690777)\r\n青橙外卖注册(发送号码:"
            "10690888)\r\n");
    struct Case {
        std::string item;
        Texts numbers;
    };
    // The name is matched by containment: 星河出行 also occurs in the line of 星河出行夜间, so choosing it
    // adds 10690777, while the longer name finds its own line alone. The last item has no " - "
    // after its name and gives no numbers.
    for (const Case& c : {Case{item("1021", "星河出行", "0.80"), {"1069012345", "1069054321", "10690777"}},
                          Case{item("1027", "星河出行夜间", "0.90"), {"10690777"}},
                          Case{item("1022", "青橙外卖注册", "0.70"), {"10690888"}}, Case{kPlaceholder, {}},
                          Case{gbk("[1030]没有横线"), {}}}) {
        SCOPED_TRACE(text::gbkToUtf8(c.item));
        EXPECT_EQ(sendNumbersForChoice(names, displayNameOfSendItem(c.item)), c.numbers);
    }
    EXPECT_EQ(displayNameOfSendItem(item("1021", "星河出行", "0.80")), gbk("星河出行"));
}

TEST(SendChecks, SpecifiedNumberNeedsMoreThanSixBytesWithoutSpaces) {
    struct Case {
        const char* typed;
        bool ok;
    };
    for (const Case& c : {Case{"138001", false}, Case{"1380013", true}, Case{"       ", false}, Case{"", false},
                          Case{"138 001 3", true}, Case{"138　001", false}, Case{"号码号码", true}}) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(isSpecifiableNumber(gbk(c.typed)), c.ok);
    }
}

TEST(SendChecks, SubmitChecksComeInTheirOrder) {
    const std::string project = item("1022", "乙", "0.70");
    struct Case {
        const char* number;
        const char* send;
        const char* content;
        std::string item;
        SubmitCheck check;
        const char* message;
    };
    // The first row has every value wrong and reports the number alone; the next rows each mend
    // one value and reach the next check. Project ids count from 1000 upwards: 1000 passes and 999
    // does not.
    const Case cases[] = {
        {"138001", "", "", "", SubmitCheck::badNumber, "手机号码错"},
        {"  1380013  ", "", "", "", SubmitCheck::noSendNumber, "请选择发送号码"},
        {"13800130001", "10690888", " 　 ", "", SubmitCheck::noContent, "请输入发送内容"},
        {"13800130001", "10690888", "TD", "", SubmitCheck::noProject, ""},
        {"13800130001", "10690888", "TD", gbk("[1000]边界 - {价格}：1 - (发短信)"), SubmitCheck::ok, ""},
        {"13800130001", "10690888", "TD", gbk("[999]小 - {价格}：1 - (发短信)"), SubmitCheck::noProject, ""},
        {"13800130001", "10690888", "TD", kPlaceholder, SubmitCheck::noProject, ""},
        {"13800130001", "10690888", "TD", project, SubmitCheck::ok, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.number) + "/" + c.send + "/" + c.content);
        const SubmitCheck check = checkSubmission(gbk(c.number), gbk(c.send), gbk(c.content), c.item);
        EXPECT_EQ(check, c.check);
        // noProject has the same empty message as ok, so a caller has to look at the check itself
        // to tell a refusal from a pass.
        EXPECT_EQ(submitCheckMessage(check), gbk(c.message));
    }
}

TEST(SendResult, WhatTheWorkerDoesWithTheTab) {
    const LocalDateTime now{2026, 3, 14, 9, 35, 0};
    const std::string taken = formatTakeTime({2026, 3, 14, 9, 30, 0});  // 300 s before now
    const std::string item1001 = item("1001", "甲", "1");
    struct Case {
        const char* what;
        // Filled in the order project line, number, result text, take time.
        SendView view;
        SendPollAction action;
    };
    // An age of 300 s is still polled and 301 s gives up. The age outranks a server text: 号码已释放
    // idles at 300 s but gives up at 301 s. An empty take time idles, while one that cannot be
    // parsed gives up. Project 1000 is idle here although the submission check accepts it.
    const Case cases[] = {
        {"waiting", {item1001, "13800130001", "", taken}, SendPollAction::poll},
        {"no result yet", {item1001, "13800130001", gbk("没有收到短信"), taken}, SendPollAction::poll},
        {"project 1000 is never polled", {item("1000", "甲", "1"), "13800130001", "", taken}, SendPollAction::idle},
        {"no project", {"", "13800130001", "", taken}, SendPollAction::idle},
        {"the placeholder", {kPlaceholder, "13800130001", "", taken}, SendPollAction::idle},
        {"no number", {item1001, "", "", taken}, SendPollAction::idle},
        {"no take time", {item1001, "13800130001", "", ""}, SendPollAction::idle},
        {"succeeded", {item1001, "13800130001", gbk("成功"), taken}, SendPollAction::idle},
        {"failed", {item1001, "13800130001", gbk("失败"), taken}, SendPollAction::idle},
        {"stopped", {item1001, "13800130001", sendStoppedText(), taken}, SendPollAction::idle},
        {"a server text", {item1001, "13800130001", gbk("号码已释放"), taken}, SendPollAction::idle},
        {"301 s", {item1001, "13800130001", "", formatTakeTime({2026, 3, 14, 9, 29, 59})}, SendPollAction::giveUp},
        {"301 s after a server text",
         {item1001, "13800130001", gbk("号码已释放"), formatTakeTime({2026, 3, 14, 9, 29, 59})},
         SendPollAction::giveUp},
        {"a take time typed over", {item1001, "13800130001", "", "abc"}, SendPollAction::giveUp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(sendPollActionFor(c.view, now), c.action);
    }
}

TEST(SendResult, WhatEachReplyWrites) {
    using U = SendResultUpdate;
    const std::string waiting = gbk("没有收到短信");
    struct Case {
        const char* what;
        std::string reply;
        U update;
    };
    // A reply is flag|number|text. With flag 1, a text holding 发送成功 or 发送失败 sets a short result,
    // and other text goes to the last member alone. With flag 0 the text itself is the result, and
    // the second member adds the mark passed below, as in " [q]". An empty reply gives empty
    // strings, which are not the same as nullopt.
    const Case cases[] = {
        {"success", gbk("1|13800130001|发送成功：已发往10690888"),
         U{gbk("成功"), gbk("发送成功：已发往10690888"), std::nullopt}},
        {"failure", gbk("1|13800130001|发送失败"), U{gbk("失败"), gbk("发送失败"), std::nullopt}},
        {"neither: the SMS box", gbk("1|13800130001|卡商正在发送"), U{std::nullopt, std::nullopt, gbk("卡商正在发送")}},
        {"waiting", "0|13800130001|" + waiting, U{waiting, waiting + " [q]", std::nullopt}},
        {"a refusal", gbk("0|13800130001|号码已释放"), U{gbk("号码已释放"), gbk("号码已释放 [q]"), std::nullopt}},
        {"fewer than 3 fields", gbk("0|错误"), U{gbk("0|错误"), gbk("0|错误"), std::nullopt}},
        {"empty reply", "", U{"", "", std::nullopt}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(sendResultUpdate(parsePollReply(c.reply), 'q'), c.update);
    }
}

}  // namespace
}  // namespace velquin
