// Send projects against the simulator through the client's platform methods: fdx_tj accepts a text
// only for a number the user holds under that project, and yh_qm reports the send's result.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdint>
#include <memory>
#include <string>

#include "Simulator.h"
#include "base/Text.h"
#include "core/PlatformApi.h"
#include "core/ReceiveRules.h"
#include "support/SignedInAccount.h"

namespace velquin {
namespace {

// Follows a send project from taking a number through submitting a text to polling its result.
// Each test calls start first, because the result delay is a constructor option and the helpers
// use the simulator it creates. submit and poll convert to and from GBK, so the expected replies
// can stand in the source as UTF-8. The result is decided by the delay, by decideSend or by the
// control route, and the balance is read from the state to see what was charged.
class SendTest : public ::testing::Test {
protected:
    // -1 leaves the result open until the test decides it; 0 lets a submitted text succeed by the
    // first poll.
    void start(int sendDelaySeconds) {
        sim::SimOptions o;
        o.seedFile = VELQUIN_SIM_SEED;
        o.sendResultDelaySeconds = sendDelaySeconds;
        m_sim = std::make_unique<sim::Simulator>(o);
        ASSERT_TRUE(m_sim->start());
        // Signing in needs the ports of the running simulator, so it comes after the start.
        m_signedIn.signInAsDemo(m_sim->ports());
    }

    std::string take(const std::string& project) {
        const TakeReply reply = m_signedIn.platform.takeNumber(m_client, project, {});
        EXPECT_EQ(reply.kind, TakeReply::Kind::taken) << text::gbkToUtf8(reply.message);
        return reply.number;
    }
    std::string submit(const std::string& project, const std::string& send, const std::string& phone,
                       const std::string& utf8Content) {
        return text::gbkToUtf8(m_signedIn.platform.submitSms(m_client, {project, send, phone, gbk(utf8Content)}).text);
    }
    std::string poll(const std::string& project, const std::string& phone) {
        // Uses the raw text, not a parsed reply, so that the leading 0 or 1 and the number are
        // compared too.
        return text::gbkToUtf8(api::send(m_client, api::pollSmsRequest(m_signedIn.platform, project, phone)).text);
    }
    std::int64_t balanceCents() {
        std::int64_t cents = 0;
        m_sim->withState([&](sim::State& state) { cents = state.findAccount("demo01")->balanceCents; });
        return cents;
    }

    // Declared first and so destroyed last, after the account and the client that talk to it.
    std::unique_ptr<sim::Simulator> m_sim;
    test::SignedInAccount m_signedIn;
    ApiClient m_client;
};

TEST_F(SendTest, SubmitAcceptsOnlyAHeldNumberOfThatSendProject) {
    // No result comes by itself, so the first accepted text is still open when the last row
    // submits again.
    start(-1);
    const std::string number = take("1021");
    const std::string receiveNumber = take("1001");
    const std::string other = take("1022");
    const std::string accepted = "提交成功，卡商将尽快发送，请等待发送结果";
    struct Case {
        const char* what;
        std::string project, send, phone, content, reply;
    };
    // The refusals come first because they must leave the number without a submitted text.
    // 10690888 is refused here since it belongs to 1022. The blank content mixes ordinary spaces
    // with a full-width one, which must count as empty too.
    const Case cases[] = {
        {"not a project", "9999", "1069012345", number, "TD", "提交失败，项目不存在"},
        {"a receive project", "1001", "1069012345", receiveNumber, "TD", "提交失败，该项目不是发短信项目"},
        {"held under another project", "1021", "1069012345", other, "TD", "提交失败，该号码不属于您或已释放"},
        {"not held", "1021", "1069012345", "13800000000", "TD", "提交失败，该号码不属于您或已释放"},
        {"a send number of another project", "1021", "10690888", number, "TD", "提交失败，发送号码不属于此项目"},
        {"spaces only", "1021", "1069012345", number, " 　 ", "提交失败，发送内容不能为空"},
        {"the second send number", "1021", "1069054321", number, "退订 TD", accepted},
        {"again before the result: replaces it", "1021", "1069012345", number, "TD", accepted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(submit(c.project, c.send, c.phone, c.content), c.reply);
    }
    // The platform reads the password at the next request, so changing the account is enough. It
    // stands last because later requests would fail as well.
    m_signedIn.account.password = "wrong";
    EXPECT_EQ(submit("1021", "1069012345", number, "TD"), "用户名或密码错误");
}

TEST_F(SendTest, ResultWaitsThenSucceedsOnceOrFails) {
    start(-1);
    const std::string a = take("1021");
    const std::string b = take("1022");
    EXPECT_EQ(poll("1021", a), "0|" + a + "|没有收到短信");  // nothing submitted yet
    // There is nothing to decide before a text has been submitted.
    EXPECT_FALSE(m_sim->decideSend(a, true));
    submit("1021", "1069054321", a, "TD");
    submit("1022", "10690888", b, "TD");
    EXPECT_EQ(poll("1021", a), "0|" + a + "|没有收到短信");

    const std::int64_t before = balanceCents();
    ASSERT_TRUE(m_sim->decideSend(a, true));
    // The result names the send number that was submitted, here the second one of the project.
    EXPECT_EQ(poll("1021", a), "1|" + a + "|发送成功：短信已由卡商发往1069054321");
    EXPECT_EQ(poll("1021", a), "1|" + a + "|发送成功：短信已由卡商发往1069054321");
    // The price is 80 cents, and the second poll of the same result adds nothing.
    EXPECT_EQ(balanceCents(), before - 80);  // charged once
    EXPECT_EQ(submit("1021", "1069012345", a, "TD"), "提交失败，该号码的短信已发送，请重新取号");

    ASSERT_TRUE(m_sim->decideSend(b, false));
    // A failure also starts with 1, meaning that the result is there; only the text tells it from
    // a success. No money is taken for it.
    EXPECT_EQ(poll("1022", b), "1|" + b + "|发送失败：卡商未能发出短信，请重新取号");
    EXPECT_EQ(balanceCents(), before - 80);

    // A new take of the number starts afresh.
    ASSERT_EQ(m_signedIn.platform.takeNumber(m_client, "1022", {}, std::string_view(b)).number, b);
    // Taking the number again clears the old failure, so the poll waits for a new text.
    EXPECT_EQ(poll("1022", b), "0|" + b + "|没有收到短信");
}

TEST_F(SendTest, TheDelayDecidesSuccessAndTheControlInterfaceDecidesToo) {
    start(0);
    const std::string a = take("1021");
    submit("1021", "1069012345", a, "TD");
    EXPECT_EQ(poll("1021", a), "1|" + a + "|发送成功：短信已由卡商发往1069012345");

    httplib::Client control("127.0.0.1", m_sim->controlPort());
    const std::string b = take("1022");
    EXPECT_EQ(control.Post("/control/send-result?phone=" + b + "&outcome=failure", "", "text/plain")->status, 404);
    submit("1022", "10690888", b, "TD");
    // An unknown outcome is refused and leaves the text undecided, so the next call can still
    // settle it.
    EXPECT_EQ(control.Post("/control/send-result?phone=" + b + "&outcome=maybe", "", "text/plain")->status, 400);
    // Must come before the first poll: with a delay of 0 that poll would report success, as it did
    // for a.
    EXPECT_EQ(control.Post("/control/send-result?phone=" + b + "&outcome=failure", "", "text/plain")->status, 200);
    EXPECT_EQ(poll("1022", b), "1|" + b + "|发送失败：卡商未能发出短信，请重新取号");
}

}  // namespace
}  // namespace velquin
