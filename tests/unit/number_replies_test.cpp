// What yh_qh and yh_qm answer, read for both number tabs.
#include "core/NumberReplies.h"

#include <gtest/gtest.h>

#include "base/Text.h"
#include "core/ReceiveRules.h"

namespace velquin {
namespace {

TEST(TakeReply, FieldsAndTheRefusalText) {
    using Kind = TakeReply::Kind;
    struct Case {
        std::string reply;
        Kind kind;
        std::string number;
        std::string message;
    };
    // A take needs 1 as its first field and 1 to 32 ASCII digits as its second; later fields are
    // ignored. If the first field is 1 but the number is unfit, the result is nothing, without a
    // message. Other non-empty replies are refusals, whose text is the reply with each "0|"
    // removed wherever it stands, so "10|x" becomes "1x".
    const Case cases[] = {
        {"", Kind::nothing, "", ""},
        {"1|13800138000", Kind::taken, "13800138000", ""},
        {"1|13800138000|extra", Kind::taken, "13800138000", ""},
        {"1|", Kind::nothing, "", ""},
        {"1", Kind::nothing, "", ""},
        {gbk("0|余额不足，请充值"), Kind::refused, "", gbk("余额不足，请充值")},
        {gbk("0|暂无号码0|请稍后"), Kind::refused, "", gbk("暂无号码请稍后")},
        {"10|x", Kind::refused, "", "1x"},
        {"0|", Kind::refused, "", ""},
        {gbk("维护中"), Kind::refused, "", gbk("维护中")},
        // A number no phone has is no take: later requests would carry it.
        {"1|" + std::string(32, '7'), Kind::taken, std::string(32, '7'), ""},
        {"1|" + std::string(33, '7'), Kind::nothing, "", ""},
        {"1|" + std::string(5'000'000, '8'), Kind::nothing, "", ""},
        {"1|1380013800a", Kind::nothing, "", ""},
        {"1|+8613800138000", Kind::nothing, "", ""},
        {"1| 13800138000", Kind::nothing, "", ""},
        {gbk("1|一三八"), Kind::nothing, "", ""},
    };
    for (const auto& c : cases) {
        // The replies are GBK; converting them makes the trace of a failed case readable.
        SCOPED_TRACE(text::gbkToUtf8(c.reply));
        const TakeReply r = parseTakeReply(c.reply);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.number, c.number);
        EXPECT_EQ(r.message, c.message);
    }
}

TEST(PollReply, ClassifiesAndExtractsTheCode) {
    using Kind = PollReply::Kind;
    const std::string arrived = gbk("短信已达到");
    struct Case {
        std::string reply;
        Kind kind;
        std::string status;
        std::string sms;
        std::string code;
        std::string extra;
    };
    // A reply needs three fields, and an empty last one does not count: "1||" has two and is
    // unusable, while "1|||" has three and is an arrived, empty SMS. The first field must be
    // exactly 1, so "1 " with a space gives only a status. An unusable reply keeps its whole text
    // as the status; otherwise the third field is the status or the SMS.
    const Case cases[] = {
        {"", Kind::unusable, "", "", "", ""},
        {"1|13800138000", Kind::unusable, "1|13800138000", "", "", ""},
        {gbk("没有收到短信"), Kind::unusable, gbk("没有收到短信"), "", "", ""},
        {gbk("0|13800138000|没有收到短信"), Kind::status, gbk("没有收到短信"), "", "", ""},
        {gbk("3|x|号码已释放"), Kind::status, gbk("号码已释放"), "", "", ""},
        {gbk("1 |x|验证码1234"), Kind::status, gbk("验证码1234"), "", "", ""},
        {gbk("1|13800138000|【青橙外卖】您的验证码是638214，5分钟内有效。"), Kind::arrived, arrived,
         gbk("【青橙外卖】您的验证码是638214，5分钟内有效。"), "638214", "13800138000"},
        {gbk("1|f|[10690]验证码4321|more"), Kind::arrived, arrived, gbk("[10690]验证码4321"), "10690", "f"},
        {gbk("1|f|没有数字"), Kind::arrived, arrived, gbk("没有数字"), "", "f"},
        {"1||", Kind::unusable, "1||", "", "", ""},
        {"1|||", Kind::arrived, arrived, "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(text::gbkToUtf8(c.reply));
        const PollReply r = parsePollReply(c.reply);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.sms, c.sms);
        EXPECT_EQ(r.code, c.code);
        // The second field is handed on only for an arrived SMS; a mere status leaves extra empty.
        EXPECT_EQ(r.extra, c.extra);
    }
}

TEST(PollReply, CodeIsTheFirstRunOfDigits) {
    struct Case {
        std::string sms;
        std::string code;
    };
    // The first run wins even when it is a sender's name, so 【12306】 yields 12306 and not the 5566
    // after it. Full-width digits do not count.
    const Case cases[] = {
        {gbk("验证码：90417，用于登录"), "90417"}, {"your code is 402917, valid for 3 minutes.", "402917"},
        {gbk("【12306】验证码 5566"), "12306"},    {"a1b22", "1"},
        {gbk("全角１２３不是数字"), ""},           {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(text::gbkToUtf8(c.sms));
        // A search by bytes works on GBK here, because the second byte of a GBK character is never
        // in the range of the ASCII digits.
        EXPECT_EQ(extractCode(c.sms), c.code);
    }
}

// The reader's arrived status is the one the receive rules never poll again.
TEST(PollReply, AnArrivedSmsEndsThePollingOfItsRow) {
    const PollReply r = parsePollReply(gbk("1|f|验证码4321"));
    // The reader and the receive rules must use the same status text. If one changed alone, the
    // row would no longer count as finished.
    EXPECT_EQ(r.status, arrivedStatus());
    EXPECT_TRUE(isFinalStatus(r.status));
}

}  // namespace
}  // namespace velquin
