// The records port of the simulator through the client's platform methods: SMS records made from the
// SMS it really charged, referral rewards, pages of 30, the search, and the money lists of the seed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Simulator.h"
#include "base/Text.h"
#include "core/ApiClient.h"
#include "core/PlatformApi.h"
#include "core/ReceiveRules.h"
#include "support/SignedInAccount.h"

namespace velquin {
namespace {

// Checks the record lists as the client's platform methods parse them, with demo01 and amp01
// signed in to one shared simulator. Charged SMS come either from receiveOne, which goes through
// take, delivery and poll, or are written straight into the state when a test needs many. The same
// charged SMS feed both the user's own records and the referrer's rewards, whereas withdrawals and
// recharges come from the seed. Each test starts from a reset state, so the totals it expects are
// exact.
class SimRecordsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sim::SimOptions o;
        o.seedFile = VELQUIN_SIM_SEED;
        // These tests deliver through the simulator object and use no control route.
        o.controlPort = -1;
        o.smsDelaySeconds = -1;  // SMS arrive only when delivered
        s_sim = new sim::Simulator(o);
        ASSERT_TRUE(s_sim->start());
    }
    static void TearDownTestSuite() {
        delete s_sim;
        s_sim = nullptr;
    }
    void SetUp() override { s_sim->reset(); }

    // The account lives on the heap, so references to its platform member stay valid while the
    // pointer is held.
    static std::unique_ptr<test::SignedInAccount> as(const std::string& user, const std::string& password) {
        auto s = std::make_unique<test::SignedInAccount>(s_sim->ports());
        s->signInAs(user, password);
        return s;
    }

    // Takes a number of the project, has its SMS delivered and polls it in: one charged SMS.
    std::string receiveOne(const PlatformClient& who, const std::string& project) {
        // Takes without any filter. Problems are reported by EXPECT, so the caller goes on with
        // whatever number came back.
        const TakeReply taken = who.takeNumber(m_client, project, {});
        EXPECT_EQ(taken.kind, TakeReply::Kind::taken);
        EXPECT_TRUE(s_sim->deliverSms(taken.number));
        EXPECT_EQ(who.pollSms(m_client, project, taken.number).kind, PollReply::Kind::arrived);
        return taken.number;
    }

    static sim::Simulator* s_sim;
    ApiClient m_client;
    // Member initializers run before SetUp, so both sign-ins happen before the reset. That works
    // because the accounts belong to the seed and exist again afterwards.
    const std::unique_ptr<test::SignedInAccount> m_demoAccount = as("demo01", "demo123456");
    const std::unique_ptr<test::SignedInAccount> m_ampAccount = as("amp01", "a&b=c#d%");
    // Refers into the account above, so it must be declared after it.
    const PlatformClient& m_demo = m_demoAccount->platform;
    const PlatformClient& m_amp = m_ampAccount->platform;
};
sim::Simulator* SimRecordsTest::s_sim = nullptr;

TEST_F(SimRecordsTest, EveryChargedSmsBecomesARecordOfItsUserAndARewardOfTheReferrer) {
    // Without records the reply does not count as received, which is different from a received
    // page with a total of zero.
    EXPECT_FALSE(m_demo.smsRecords(m_client).received);
    const std::string first = receiveOne(m_demo, "1001");
    const std::string second = receiveOne(m_demo, "1002");
    // amp01 was referred by demo01, so this SMS appears in amp01's records and as a reward of
    // demo01, but not among demo01's own SMS.
    const std::string referred = receiveOne(m_amp, "1003");

    const PagedRecords mine = m_demo.smsRecords(m_client);
    ASSERT_TRUE(mine.received);
    EXPECT_EQ(mine.total, "2");
    EXPECT_EQ(mine.amount, "1.10");  // 0.50 + 0.60
    ASSERT_EQ(mine.records.size(), 2u);
    EXPECT_EQ(mine.records[0].phone, second);  // newest first
    EXPECT_EQ(mine.records[0].projectId, "1002");
    EXPECT_EQ(mine.records[0].projectName, gbk("星河出行"));
    EXPECT_EQ(mine.records[0].price, "0.60");
    EXPECT_EQ(mine.records[1].phone, first);
    EXPECT_TRUE(text::contains(mine.records[1].sms, gbk("【青橙外卖】")));

    const PagedRecords rewards = m_demo.referralRecords(m_client);
    ASSERT_TRUE(rewards.received);
    ASSERT_EQ(rewards.records.size(), 1u);
    EXPECT_EQ(rewards.records[0].phone, referred);
    EXPECT_EQ(rewards.amount, "0.04");  // a tenth of 0.40
    // Nobody referred by amp01 has received an SMS.
    EXPECT_FALSE(m_amp.referralRecords(m_client).received);
    EXPECT_EQ(m_amp.smsRecords(m_client).total, "1");

    const PagedRecords byNumber = m_demo.searchSmsRecords(m_client, first);
    ASSERT_EQ(byNumber.records.size(), 1u);
    EXPECT_EQ(byNumber.records[0].phone, first);
    // The search also matches the project ID, not just the phone number.
    EXPECT_EQ(m_demo.searchSmsRecords(m_client, "1002").total, "1");
    // An empty search finds nothing, although two records exist.
    EXPECT_FALSE(m_demo.searchSmsRecords(m_client, "").received);
    EXPECT_EQ(m_demo.searchReferralRecords(m_client, referred).total, "1");
}

TEST_F(SimRecordsTest, PagesOfThirtyCountFromOne) {
    // Written directly into the state, as 65 real takes would need as many numbers and a matching
    // balance. 10001 is the user ID of demo01, and 50 is the price in cents.
    s_sim->withState([](sim::State& state) {
        for (int i = 0; i < 65; ++i)
            state.numbers.received.push_back(
                {10001, 1001, "1380000" + std::to_string(1000 + i), "sms", 50, std::chrono::system_clock::now()});
    });
    struct Case {
        std::optional<std::int64_t> page;
        std::size_t records;
        std::string firstPhone;
    };
    // The phones run from 13800001000 to 13800001064 and the newest comes first. Page 1 therefore
    // starts at 1064, page 2 at 1034 and page 3 at 1004 with the 5 left over. Leaving the page out
    // gives page 1, while 0 is not a page.
    const Case cases[] = {
        {std::nullopt, 30, "13800001064"},
        {1, 30, "13800001064"},
        {2, 30, "13800001034"},
        {3, 5, "13800001004"},
        {4, 0, ""},
        {0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page.value_or(-1));
        const PagedRecords page = m_demo.smsRecords(m_client, c.page);
        // Outside the pages the reply ends after the totals: with no third piece it carries no records.
        EXPECT_EQ(page.received, c.records > 0);
        if (c.records) {
            EXPECT_EQ(page.total, "65");
            // The total covers all pages: 65 times 0.50 is 32.50.
            EXPECT_EQ(page.amount, "32.50");
        }
        // Stops here on a wrong count, since the first record is read next.
        ASSERT_EQ(page.records.size(), c.records);
        if (c.records) {
            EXPECT_EQ(page.records[0].phone, c.firstPhone);
        }
    }
}

TEST_F(SimRecordsTest, TheSeededMoneyListsInTheirSeparatorForms) {
    const auto withdrawals = m_demo.withdrawalRecords(m_client);
    ASSERT_EQ(withdrawals.size(), 3u);
    EXPECT_EQ(withdrawals[0].holderName, gbk("张三"));
    EXPECT_EQ(withdrawals[2].result, gbk("审核中"));
    const auto recharges = m_demo.rechargeRecords(m_client);
    ASSERT_EQ(recharges.size(), 3u);
    EXPECT_EQ(recharges[0].amount, "30.00");  // the newest first
    // With 28 digits the order number does not fit a 64-bit integer, so it has to remain a string.
    EXPECT_EQ(recharges[2].orderNumber, "2026010422001456789012345678");
    EXPECT_TRUE(m_amp.withdrawalRecords(m_client).empty());
    EXPECT_TRUE(m_amp.rechargeRecords(m_client).empty());

    ApiClient raw;
    // Asks without the client's parsers, because they would hide which separator the server used.
    const std::string tx = raw.call(m_demo.endpoints().recordsEndpoint, "tx_mx", m_demo.credentials(), {}).text;
    // tx_mx separates records with "," and their fields with "|". cz_mx does it the other way
    // round, so one splitter cannot serve both.
    EXPECT_EQ(text::cut(tx, ",").size(), 3u);
    EXPECT_EQ(text::cut(text::cut(tx, ",")[0], "|").size(), 6u);
    const std::string cz = raw.call(m_demo.endpoints().recordsEndpoint, "cz_mx", m_demo.credentials(), {}).text;
    EXPECT_EQ(text::cut(cz, "|").size(), 3u);
    EXPECT_EQ(text::cut(text::cut(cz, "|")[0], ",").size(), 5u);
}

}  // namespace
}  // namespace velquin
