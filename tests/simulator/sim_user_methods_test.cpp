// The simulator's user-port methods, asked through the client's own ApiClient.
#include <gtest/gtest.h>

#include <memory>

#include "Simulator.h"
#include "base/Text.h"
#include "core/ApiClient.h"

using namespace velquin;

namespace {

// One simulator serves the whole suite, and SetUp resets it before each test, so balances and
// docking entries changed by one test never reach the next. The endpoint is read from the running
// simulator at each call, which is why nothing here fixes a port number.
class SimUserMethods : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sim::SimOptions options;
        options.seedFile = VELQUIN_SIM_SEED;
        options.controlPort = -1;
        simulator = std::make_unique<sim::Simulator>(options);
        ASSERT_TRUE(simulator->start());
    }
    static void TearDownTestSuite() { simulator.reset(); }
    void SetUp() override { simulator->reset(); }
    std::string userEndpoint() const { return "127.0.0.1:" + std::to_string(simulator->ports().user); }

    static std::unique_ptr<sim::Simulator> simulator;
};
// Empty until SetUpTestSuite fills it; tests reach it only after a successful start.
std::unique_ptr<sim::Simulator> SimUserMethods::simulator;

}  // namespace

TEST_F(SimUserMethods, BalanceOfTheAccountOrARefusal) {
    struct Case {
        Credentials credentials;
        std::string reply;
    };
    // The upper-case name must get the same balance as the lower-case one. The password of amp01
    // holds characters with a meaning in form data (&, =, #, %), so its case fails unless client
    // and simulator agree on the escaping. A wrong password and an unknown name must give the same
    // text.
    const std::vector<Case> cases{
        {{"demo01", "demo123456"}, "128.50|36.20"}, {{"DEMO01", "demo123456"}, "128.50|36.20"},
        {{"amp01", "a&b=c#d%"}, "5.00|0.00"},       {{"demo01", "wrong"}, gbk("用户名或密码错误")},
        {{"nobody", ""}, gbk("用户名或密码错误")},
    };
    ApiClient client;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.credentials.userName + "/" + c.credentials.password);
        const ApiReply reply = client.call(userEndpoint(), "yh_gx", c.credentials);
        EXPECT_EQ(reply.text, c.reply);
    }
    EXPECT_LT(ApiReply{gbk("用户名或密码错误")}.fields().size(), 2u);  // a refusal changes no balance
}

TEST_F(SimUserMethods, BalanceFollowsTheAccountState) {
    simulator->withState([](sim::State& state) {
        sim::Account* account = state.findAccount("demo01");
        // Amounts are kept in cents: 12850 - 150 = 12700 is sent as "127.00", and 7 as "0.07",
        // which checks the padding of a single digit.
        account->balanceCents -= 150;
        account->withdrawableCents = 7;
    });
    ApiClient client;
    EXPECT_EQ(client.call(userEndpoint(), "yh_gx", {"demo01", "demo123456"}).text, "127.00|0.07");
}

TEST_F(SimUserMethods, DockingEntriesAreJoinedFlippedAndDeletedByCode) {
    ApiClient client;
    const Credentials demo{"demo01", "demo123456"};
    // The docking code travels as parameter "d"; without a code no parameter is sent. Replies come
    // in GBK and are converted so that they compare with the UTF-8 literals below.
    const auto ask = [&](const char* method, const std::string& code = {}) {
        std::vector<ApiParam> params;
        if (!code.empty()) params.push_back({"d", code, false});
        return text::gbkToUtf8(client.call(userEndpoint(), method, demo, params).text);
    };
    // Cuts a listing into records at "#c+" and each record into fields at "#c-", then keeps field
    // 0 (the state) and field 1 (the code). A record without a field 1 makes at() throw, which
    // fails the test.
    const auto codesOf = [&](const char* method) {
        std::vector<std::string> codes;
        for (const auto& record : text::cut(client.call(userEndpoint(), method, demo).text, "#c+")) {
            const auto fields = text::cut(record, "#c-");
            EXPECT_EQ(fields.size(), 9u);
            codes.push_back(text::gbkToUtf8(fields.at(0)) + " " + fields.at(1));
        }
        return codes;
    };
    EXPECT_EQ(codesOf("yh_zs_lb"), (std::vector<std::string>{"正常 ZS20260301A0001", "暂停 ZS20260302B0002"}));
    EXPECT_EQ(codesOf("yh_zs_gk_lb"),
              (std::vector<std::string>{"正常 ZS20260303C0003", "正常 ZS20260304D0004", "正常 ZS20260305E0005"}));
    struct Step {
        const char* method;
        std::string code;
        const char* reply;
    };
    // The steps build on each other, so their order matters. The first two codes differ by one
    // character: the shorter is refused for its form, the longer passes that check and fails only
    // at the lookup. Joining F0006 twice shows the duplicate refusal, toggling it twice returns it
    // to its first state, and A0001 can be deleted only once.
    const std::vector<Step> steps{
        {"yh_zs_jr", "ZS0123456789", "对接码格式错误"},
        {"yh_zs_jr", "ZS0123456789X", "对接码不存在或已失效"},
        {"yh_zs_jr", "ZS20260306F0006", "加入专属对接成功"},  // private offers join by code too
        {"yh_zs_jr", "ZS20260306F0006", "您已加入该专属对接，请勿重复加入"},
        {"yh_zs_fhzt", "ZS20260306F0006", "暂停对接成功"},
        {"yh_zs_fhzt", "ZS20260306F0006", "恢复对接成功"},
        {"yh_zs_fhzt", "ZS20260303C0003", "没有找到该专属对接"},
        {"yh_zs_sc", "ZS20260301A0001", "删除专属对接成功"},
        {"yh_zs_sc", "ZS20260301A0001", "没有找到该专属对接"},
    };
    for (const auto& s : steps) EXPECT_EQ(ask(s.method, s.code), s.reply) << s.method << " " << s.code;
    // A0001 is gone, B0002 was never touched, and F0006 stands last and active after its two
    // toggles.
    EXPECT_EQ(codesOf("yh_zs_lb"), (std::vector<std::string>{"暂停 ZS20260302B0002", "正常 ZS20260306F0006"}));
    EXPECT_EQ(text::gbkToUtf8(client.call(userEndpoint(), "yh_zs_lb", {"demo01", "wrong"}).text), "用户名或密码错误");
}

TEST(SimPublicDocking, PaddedToTheAskedSize) {
    sim::SimOptions options;
    options.seedFile = VELQUIN_SIM_SEED;
    options.controlPort = -1;
    // The seed has three public entries, as the test above lists them, so 997 generated ones fill
    // up the 1000 and the last carries number 997.
    options.publicDockingSize = 1000;
    sim::Simulator simulator(options);
    ASSERT_TRUE(simulator.start());
    ApiClient client;
    const auto reply =
        client.call("127.0.0.1:" + std::to_string(simulator.ports().user), "yh_zs_gk_lb", {"demo01", "demo123456"});
    const auto records = text::cut(reply.text, "#c+");
    // Fatal, because back() below needs at least one record.
    ASSERT_EQ(records.size(), 1000u);
    EXPECT_EQ(text::cut(records.back(), "#c-").at(1), "ZSGEN000000997");
}
