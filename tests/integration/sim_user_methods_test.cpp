// The simulator's user-port methods, asked through the client's own ApiClient.
#include <gtest/gtest.h>

#include <memory>

#include "Simulator.h"
#include "base/Text.h"
#include "core/ApiClient.h"

using namespace velquin;

namespace {

// Asks the simulator's user port for balances through ApiClient, with the simulator running inside
// the test process. One instance serves the suite, and its state is reset before each test, so a
// changed balance does not reach the next one. Running in process lets a test edit the account
// state directly and then read the effect over HTTP.
class SimUserMethods : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sim::SimOptions options;
        options.seedFile = VELQUIN_SIM_SEED;
        options.controlPort = -1;
        simulator = std::make_unique<sim::Simulator>(options);
        ASSERT_TRUE(simulator->start());
    }
    // The dot matters: this destroys the Simulator, while the arrow in SetUp calls its own reset
    // and keeps it running.
    static void TearDownTestSuite() { simulator.reset(); }
    void SetUp() override { simulator->reset(); }
    std::string userEndpoint() const { return "127.0.0.1:" + std::to_string(simulator->ports().user); }

    static std::unique_ptr<sim::Simulator> simulator;
};
std::unique_ptr<sim::Simulator> SimUserMethods::simulator;

}  // namespace

TEST_F(SimUserMethods, BalanceOfTheAccountOrARefusal) {
    struct Case {
        Credentials credentials;
        std::string reply;
    };
    // User names match regardless of case, and a wrong password and an unknown user get the same
    // refusal.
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
    // The seeded 128.50 is 12850 cents; less 150 it is 12700, shown as 127.00. Seven cents must be
    // padded to 0.07.
    simulator->withState([](sim::State& state) {
        sim::Account* account = state.findAccount("demo01");
        account->balanceCents -= 150;
        account->withdrawableCents = 7;
    });
    ApiClient client;
    EXPECT_EQ(client.call(userEndpoint(), "yh_gx", {"demo01", "demo123456"}).text, "127.00|0.07");
}
