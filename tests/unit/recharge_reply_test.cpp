/*
 * Checks how the replies of the recharge pages are read. readQrReply separates a picture from a
 * message by a marker in the bytes, and readTransferAccountReply splits a text at '|'. The amount
 * functions read the number at the start of what was typed and compare it with the minimum of 10.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/Text.h"
#include "core/Recharge.h"

namespace velquin {
namespace {

const std::string kMarker{"\xFF\x7B\xE7", 3};

TEST(RechargeReply, QrBodyIsAPictureOrTheMessageAfterTheMarker) {
    struct Case {
        const char* what;
        std::string body;
        std::optional<std::string> message;
        std::string picture;
    };
    // The explicit lengths keep the zero byte, at which a plain literal would end. The tail holds
    // only the first two bytes of the marker, so the body must stay a picture.
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\xFF\x7B", 3);
    // A message that is present but empty differs from no message: "abc" and the marker give "",
    // while an empty body gives nullopt and counts as a picture. Callers must test for presence,
    // not for emptiness.
    const Case cases[] = {
        {"a picture, bytes that resemble the marker included", png, std::nullopt, png},
        {"an empty body goes to the picture box as it is", "", std::nullopt, ""},
        {"any bytes, the marker, a text", "\x89\x01" + kMarker + gbk("充值金额不能少于10元"),
         gbk("充值金额不能少于10元"), ""},
        {"two markers: only the text between them", "x" + kMarker + gbk("第一段") + kMarker + gbk("第二段"),
         gbk("第一段"), ""},
        {"the marker at the very start", kMarker + "abc", "abc", ""},
        {"the marker at the end: an empty message", "abc" + kMarker, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QrReply reply = readQrReply(c.body);
        EXPECT_EQ(reply.message, c.message);
        EXPECT_EQ(reply.picture, c.picture);
    }
}

TEST(RechargeReply, TransferAccountNeedsTwoFields) {
    const auto account = readTransferAccountReply(gbk("维昆科技|pay@velquin.example|more"));
    ASSERT_TRUE(account);
    EXPECT_EQ(account->holderName, gbk("维昆科技"));
    EXPECT_EQ(account->account, "pay@velquin.example");
    // An empty piece after the last '|' does not count as an account, so "name|" is refused like a
    // text without any '|'.
    for (const std::string& reply : {std::string(), gbk("用户名或密码错误"), std::string("name|")})
        EXPECT_FALSE(readTransferAccountReply(reply)) << reply;
}

TEST(RechargeReply, MinimumAmountInSinglePrecision) {
    struct Case {
        const char* typed;
        bool passes;
    };
    // Floats just below 10 lie about 0.00000095 apart, so 9.99999999 becomes exactly 10, while
    // 9.9999 stays below. Text after the number is ignored, but infinity, hexadecimal and
    // overflowing input do not pass.
    const Case cases[] = {
        {"10", true},    {"10.00", true},      {"10.5", true},  {" 10", true},    {"10元", true}, {"1e1", true},
        {"+10", true},   {"9.99999999", true},  // rounds to 10
        {"9.99", false}, {"9.9999", false},    {"0", false},    {"", false},      {"abc", false}, {"-10", false},
        {"inf", false},  {"nan", false},       {"0x10", false}, {"1e400", false}, {".", false},   {"1e", false},
    };
    for (const auto& c : cases) EXPECT_EQ(reachesMinimumAmount(gbk(c.typed)), c.passes) << c.typed;
    EXPECT_DOUBLE_EQ(amountValue("12.5abc"), 12.5);
    // An exponent without digits is left off, so "1e" is 1.
    EXPECT_DOUBLE_EQ(amountValue("1e"), 1);
}

}  // namespace
}  // namespace velquin
