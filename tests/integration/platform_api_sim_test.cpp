// The platform callers against the simulator: what arrives is the request the builder made.
#include "core/PlatformApi.h"
#include "support/SignedInAccount.h"

#include <gtest/gtest.h>

#include "ControlFormat.h"
#include "base/Text.h"
#include "support/SimulatorProcess.h"

namespace velquin {
namespace {

// Registers an account, signs in with it and takes a number through the platform callers, then
// compares the simulator's whole request log with a list written by hand. The steps depend on
// their order: the sign-in works only because the registration was stored, and the log is compared
// in sequence. Each reply is also checked as the caller parsed it.
TEST(PlatformApiAgainstSimulator, CallersSendTheirRequestsAndReadTheReplies) {
    test::SimulatorProcess simulator;
    std::string error;
    ASSERT_TRUE(simulator.start(&error)) << error;
    const ServicePorts ports = simulator.ports();

    test::SignedInAccount client(ports);
    ApiClient http;

    // The & in the password must be escaped to stay inside its value, and the empty referrer must
    // still be sent, as a bare "Referee=".
    const api::Registration form{.userName = "newuser01",
                                 .password = "pw&123",
                                 .contactQq = "12345",
                                 .realName = gbk("张三"),
                                 .alipayAccount = "a@b.c",
                                 .referrerId = "",
                                 .securityQuestion = gbk("你喜欢的颜色？"),
                                 .securityAnswer = gbk("红色")};
    const api::StatusReply registered = client.platform.registerAccount(http, form);
    EXPECT_TRUE(registered.succeeded) << text::gbkToUtf8(registered.text);

    const api::SignReply signedIn = client.platform.signIn(http, {"newuser01", "pw&123"});
    // Fatal on failure, because the next check indexes into the fields of an accepted reply.
    ASSERT_TRUE(signedIn.accepted()) << text::gbkToUtf8(signedIn.text);
    // The name given at registration comes back, so the account signed in to is the one just
    // created.
    EXPECT_EQ(signedIn.fields[6], gbk("张三"));
    EXPECT_FALSE(signedIn.isMerchant());

    const TakeReply taken = client.platform.takeNumber(http, "1001", {"1", gbk("广东"), "2", "1"});
    EXPECT_EQ(taken.kind, TakeReply::Kind::taken) << text::gbkToUtf8(taken.message);

    // Each entry pairs the raw path, percent-encoded from UTF-8, with the decoded values in GBK.
    // The number is taken as demo01, the account held by client, not as newuser01 from the sign-in
    // above.
    const std::vector<sim::LoggedRequest> expected{
        {ports.account,
         "ZC",
         "/ZC/username=newuser01&password=pw%26123&password1=pw%26123&QQ=12345&Fullname=%E5%BC%A0%E4%B8%89"
         "&account=a@b.c&Referee=&problem=%E4%BD%A0%E5%96%9C%E6%AC%A2%E7%9A%84%E9%A2%9C%E8%89%B2%EF%BC%9F"
         "&Answer=%E7%BA%A2%E8%89%B2&type=1",
         {{"username", "newuser01"},
          {"password", "pw&123"},
          {"password1", "pw&123"},
          {"QQ", "12345"},
          {"Fullname", gbk("张三")},
          {"account", "a@b.c"},
          {"Referee", ""},
          {"problem", gbk("你喜欢的颜色？")},
          {"Answer", gbk("红色")},
          {"type", "1"}}},
        {ports.account,
         "sign",
         "/sign/username=newuser01&password=pw%26123",
         {{"username", "newuser01"}, {"password", "pw&123"}}},
        {ports.takeNumber,
         "yh_qh",
         "/yh_qh/username=demo01&password=demo123456&id=1001&operator=1&region=%E5%B9%BF%E4%B8%9C&card=2&loop=1",
         {{"username", "demo01"},
          {"password", "demo123456"},
          {"id", "1001"},
          {"operator", "1"},
          {"region", gbk("广东")},
          {"card", "2"},
          {"loop", "1"}}},
    };
    // Comparing the full text also catches a request too many, one missing, or one sent to the
    // wrong port.
    EXPECT_EQ(simulator.requestLog(), sim::formatRequestLog(expected));
}

}  // namespace
}  // namespace velquin
