// Numbers against the simulator through the client's own ApiClient: take, poll, deliver, charge,
// filters, the loop value, release, blacklist and the specified-number form.
#include <gtest/gtest.h>
#include <httplib.h>

#include <set>
#include <string>
#include <vector>

#include "Simulator.h"
#include "base/Text.h"
#include "core/ApiClient.h"
#include "core/ReceiveRules.h"

namespace velquin {
namespace {

// Runs a simulator inside the test process and talks to it over local HTTP, so that request
// building, the server's rules and the client's parsers are checked together. The fixture tests
// share one simulator, which is reset before each test and has an SMS for a number when the test
// delivers one. Helpers send a request to the port of its method and return the raw or the parsed
// reply, while withState looks behind the wire at the pool, the catalogue and the charged SMS. One
// test builds its own simulator, because the SMS delay is a constructor option.
const Credentials kDemo{"demo01", "demo123456"};
const Credentials kShop{"shop01", "shop123456"};
// The password contains &, =, # and %, which have a meaning of their own in a request, so this
// account signs in only if the client escapes its values.
const Credentials kAmp{"amp01", "a&b=c#d%"};

// The tests pass -1 to leave every delivery to themselves, or 0 to have the SMS ready at the first
// poll.
sim::SimOptions options(std::optional<int> smsDelaySeconds) {
    sim::SimOptions o;
    o.seedFile = VELQUIN_SIM_SEED;
    o.smsDelaySeconds = smsDelaySeconds;
    return o;
}

// An empty string sets no limit. The loop value "1" keeps numbers already used under the project
// from being offered again; "2" lets them come back.
struct Filters {
    std::string carrier, region, card, loop = "1";
};

class NumbersTest : public ::testing::Test {
protected:
    // SMS arrive only when delivered, so nothing here depends on how fast the test runs.
    static void SetUpTestSuite() {
        // Started once for the suite and kept in a static pointer, because gtest builds a new
        // fixture object for each test.
        s_sim = new sim::Simulator(options(-1));
        ASSERT_TRUE(s_sim->start());
    }
    static void TearDownTestSuite() {
        delete s_sim;
        s_sim = nullptr;
    }
    // Tests compare absolute balances such as 128.50 and depend on which numbers were used before,
    // so each has to begin from the same state.
    void SetUp() override { s_sim->reset(); }

    static std::string at(int port) { return "127.0.0.1:" + std::to_string(port); }

    // Sends the filter keys even when they are empty. The raw reply is returned so that refusals
    // can be compared word for word.
    ApiReply take(const std::string& project, const Filters& f = {}, const Credentials& who = kDemo) {
        return m_client.call(
            at(s_sim->ports().takeNumber), "yh_qh", who,
            {{"id", project}, {"operator", f.carrier}, {"region", f.region}, {"card", f.card}, {"loop", f.loop}});
    }
    // The phone key asks for one particular number; neither filters nor a loop value go with it.
    ApiReply takeSpecified(const std::string& project, const std::string& phone, const Credentials& who = kDemo) {
        return m_client.call(at(s_sim->ports().takeNumber), "yh_qh", who, {{"id", project}, {"phone", phone}});
    }
    // A refusal fails the test here but does not stop it, so callers that need the number check it
    // or use it in later expectations. The GBK message is converted to make the failure output
    // readable.
    std::string takenNumber(const std::string& project, const Filters& f = {}) {
        const TakeReply reply = parseTakeReply(take(project, f).text);
        EXPECT_EQ(reply.kind, TakeReply::Kind::taken) << text::gbkToUtf8(reply.message);
        return reply.number;
    }
    ApiReply onNumber(const std::string& method, const std::string& project, const std::string& phone,
                      const Credentials& who = kDemo) {
        // Everything but yh_qm goes to the release port, which serves both yh_sf and yh_lh. A
        // method served elsewhere needs its own branch here.
        const int port = method == "yh_qm" ? s_sim->ports().poll : s_sim->ports().release;
        return m_client.call(at(port), method, who, {{"id", project}, {"phone", phone}});
    }
    PollReply poll(const std::string& project, const std::string& phone, const Credentials& who = kDemo) {
        return parsePollReply(onNumber("yh_qm", project, phone, who).text);
    }
    // Signs in afresh and takes the first field of the reply, so it shows the balance as the
    // server has it now, formatted with two decimals.
    std::string balance(const Credentials& who = kDemo) {
        const auto fields = m_client.call(at(s_sim->ports().account), "sign", who).fields();
        return fields.empty() ? std::string() : fields[0];
    }
    // Copies the entry while inside the callback, so no pointer into the state is used after it
    // ends. An unknown number gives a default PoolNumber, which callers detect by its empty phone.
    sim::PoolNumber poolNumber(const std::string& phone) {
        sim::PoolNumber found;
        s_sim->withState([&](sim::State& state) {
            if (const auto* n = state.numbers.find(phone)) found = *n;
        });
        return found;
    }
    // The project must be in the catalogue, since the result of find is used directly. The
    // template may be empty, as it is for 1009.
    std::string smsTemplate(int project) {
        std::string tpl;
        s_sim->withState([&](sim::State& state) { tpl = state.catalogue.find(project)->smsTemplate; });
        return tpl;
    }

    static sim::Simulator* s_sim;
    ApiClient m_client;
};
sim::Simulator* NumbersTest::s_sim = nullptr;

// The template with its first run of digits replaced by code.
std::string withCode(const std::string& tpl, const std::string& code) {
    const auto start = tpl.find_first_of("0123456789");
    // The digits must be followed by other text: if they end the string, or there are none, end is
    // npos and substr throws std::out_of_range. Later digits stay, so in "000000，5分钟" the zeros
    // are replaced and the 5 is kept.
    const auto end = tpl.find_first_not_of("0123456789", start);
    return tpl.substr(0, start) + code + tpl.substr(end);
}

TEST_F(NumbersTest, TheRoadOfOneCodeFromTakeToCharge) {
    ASSERT_EQ(balance(), "128.50");
    const std::string phone = takenNumber("1001");
    ASSERT_EQ(phone.size(), 11u);
    // A number missing from the pool would come back from poolNumber with an empty phone.
    EXPECT_FALSE(poolNumber(phone).phone.empty());

    const PollReply waiting = poll("1001", phone);
    EXPECT_EQ(waiting.kind, PollReply::Kind::status);
    EXPECT_EQ(waiting.status, waitingStatus());
    EXPECT_TRUE(isWaitingStatus(waiting.status));

    httplib::Client control("127.0.0.1", s_sim->controlPort());
    // With neither a text parameter nor a body, the simulator makes the SMS from the project's
    // template.
    const auto delivered = control.Post("/control/deliver?phone=" + phone, "", "text/plain");
    // The result is empty when no HTTP exchange took place, so it has to be checked before its
    // status is read.
    ASSERT_TRUE(delivered);
    EXPECT_EQ(delivered->status, 200);

    const PollReply arrived = poll("1001", phone);
    ASSERT_EQ(arrived.kind, PollReply::Kind::arrived);
    EXPECT_EQ(arrived.status, arrivedStatus());
    EXPECT_EQ(arrived.extra, phone);
    EXPECT_EQ(arrived.code.size(), 6u);
    // The code is not known in advance, so the expected SMS is rebuilt by putting the received
    // code into the template.
    EXPECT_EQ(arrived.sms, withCode(smsTemplate(1001), arrived.code));
    EXPECT_EQ(balance(), "128.00");

    // Asking again shows the same SMS and charges nothing more.
    const PollReply again = poll("1001", phone);
    EXPECT_EQ(again.sms, arrived.sms);
    EXPECT_EQ(balance(), "128.00");
    s_sim->withState([&](sim::State& state) {
        // Guards the index below. Inside a lambda, ASSERT leaves the lambda and not the test.
        ASSERT_EQ(state.numbers.received.size(), 1u);
        EXPECT_EQ(state.numbers.received[0].phone, phone);
        EXPECT_EQ(state.numbers.received[0].priceCents, 50);
    });
}

// Sends three texts to one held number without taking it again; each new text replaces the former
// one in the poll reply and is charged separately.
TEST_F(NumbersTest, DeliveredTextsArriveAsGiven) {
    const std::string phone = takenNumber("1002");
    httplib::Client control("127.0.0.1", s_sim->controlPort());
    struct Case {
        const char* what;
        std::function<bool()> deliver;
        std::string sms;
        std::string code;
    };
    // The code is the first run of digits: "编号12，验证码 3456" gives 12, not 3456. Text in the query
    // is UTF-8 and is turned into GBK, while the body is taken as GBK bytes unchanged.
    const Case cases[] = {
        {"C++ call, GBK text", [&] { return s_sim->deliverSms(phone, gbk("【测试】编号12，验证码 3456")); },
         gbk("【测试】编号12，验证码 3456"), "12"},
        {"control route, UTF-8 in the query",
         [&] {
             const auto r = control.Post("/control/deliver?phone=" + phone + "&text=%E9%AA%8C%E8%AF%81%E7%A0%81778899",
                                         "", "text/plain");
             return r && r->status == 200;
         },
         gbk("验证码778899"), "778899"},
        {"control route, GBK bytes in the body",
         [&] {
             const auto r = control.Post("/control/deliver?phone=" + phone, gbk("代码：4321|竖线"), "text/plain");
             return r && r->status == 200;
         },
         gbk("代码：4321|竖线"), "4321"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.deliver());
        const PollReply reply = poll("1002", phone);
        EXPECT_EQ(reply.kind, PollReply::Kind::arrived);
        // A "|" inside the SMS cuts it there, as on the platform.
        EXPECT_EQ(reply.sms, text::before(c.sms, "|"));
        EXPECT_EQ(reply.code, c.code);
    }
    // Three SMS at 60 cents: 12850 - 180 = 12670, which is 126.70.
    EXPECT_EQ(balance(), sim::formatMoney(12850 - 3 * 60));
}

// Both ways of delivering must report the failure, the C++ call by returning false and the control
// route with 404.
TEST_F(NumbersTest, NothingIsDeliveredToANumberNobodyHolds) {
    EXPECT_FALSE(s_sim->deliverSms("13800000000"));
    httplib::Client control("127.0.0.1", s_sim->controlPort());
    const auto r = control.Post("/control/deliver?phone=13800000000", "", "text/plain");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 404);
}

TEST(NumbersWithoutDelay, TheSmsIsThereAtTheFirstPollAndFollowsTheTemplate) {
    // The shared simulator was built with -1, so this test needs its own.
    sim::Simulator simulator(options(0));
    ASSERT_TRUE(simulator.start());
    ApiClient client;
    const auto at = [](int port) { return "127.0.0.1:" + std::to_string(port); };
    struct Case {
        std::string project;
        std::size_t codeLength;
    };
    // 1009 has no template: the text is made from the name.
    const Case cases[] = {{"1002", 5}, {"1006", 6}, {"1007", 4}, {"1009", 6}, {"1011", 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.project);
        const TakeReply taken = parseTakeReply(
            client.call(at(simulator.ports().takeNumber), "yh_qh", kDemo, {{"id", c.project}, {"loop", "1"}}).text);
        ASSERT_EQ(taken.kind, TakeReply::Kind::taken);
        const PollReply reply = parsePollReply(
            client.call(at(simulator.ports().poll), "yh_qm", kDemo, {{"id", c.project}, {"phone", taken.number}}).text);
        ASSERT_EQ(reply.kind, PollReply::Kind::arrived);
        EXPECT_EQ(reply.code.size(), c.codeLength);
        std::string tpl;
        simulator.withState([&](sim::State& state) { tpl = state.catalogue.find(std::stoi(c.project))->smsTemplate; });
        // The zeros only mark the place of the code; withCode puts the received digits there
        // before the comparison.
        if (tpl.empty()) tpl = gbk("【空模板项目】您的验证码是000000，5分钟内有效。");
        EXPECT_EQ(reply.sms, withCode(tpl, reply.code));
    }

    // Send projects get no SMS by themselves.
    const TakeReply send = parseTakeReply(
        client.call(at(simulator.ports().takeNumber), "yh_qh", kDemo, {{"id", "1021"}, {"loop", "1"}}).text);
    ASSERT_EQ(send.kind, TakeReply::Kind::taken);
    const PollReply sendPoll = parsePollReply(
        client.call(at(simulator.ports().poll), "yh_qm", kDemo, {{"id", "1021"}, {"phone", send.number}}).text);
    // Even with a delay of 0 the poll keeps waiting, as a send project has nothing to report
    // before a text is submitted.
    EXPECT_EQ(sendPoll.status, waitingStatus());
}

TEST_F(NumbersTest, FiltersChooseNumbersWithTheirAttributes) {
    // filters is what the request asks for; the other members are what the number must have, and
    // may say more than was asked.
    struct Case {
        Filters filters;
        int carrier;  // 0: any
        std::string region;
        int card;
    };
    // The last row filters by region alone but still expects carrier 3 and card 2, so it relies on
    // how the seed describes the numbers of 内蒙.
    const Case cases[] = {
        {{"1", "", ""}, 1, "", 0},  {{"2", gbk("上海"), ""}, 2, gbk("上海"), 0},
        {{"3", "", "1"}, 3, "", 1}, {{"", gbk("广东"), "2"}, 0, gbk("广东"), 2},
        {{"", "", "1"}, 0, "", 1},  {{"", gbk("内蒙"), ""}, 3, gbk("内蒙"), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filters.carrier + "/" + text::gbkToUtf8(c.filters.region) + "/" + c.filters.card);
        std::set<std::string> distinct;
        // Nothing is released between takes, and the loop value is "1", so three takes must give
        // three different numbers. The rows share project 1001, which means the seed needs enough
        // matches for all 18 takes.
        for (int i = 0; i < 3; ++i) {
            const std::string phone = takenNumber("1001", c.filters);
            const sim::PoolNumber n = poolNumber(phone);
            distinct.insert(phone);
            // Where any value will do, the attribute is compared with itself and the check passes.
            EXPECT_EQ(n.carrier, c.carrier ? c.carrier : n.carrier);
            EXPECT_EQ(n.region, c.region.empty() ? n.region : c.region);
            EXPECT_EQ(n.card, c.card ? c.card : n.card);
            // Without this, a number missing from the pool could pass the rows that leave
            // attributes open.
            EXPECT_FALSE(n.phone.empty());
        }
        EXPECT_EQ(distinct.size(), 3u);
    }

    const TakeReply none = parseTakeReply(take("1001", {"2", gbk("西藏"), ""}).text);
    EXPECT_EQ(none.kind, TakeReply::Kind::refused);
    EXPECT_EQ(none.message, gbk("暂无符合条件的号码，请稍后再试"));
}

// 西藏 has a single number in the pool.
TEST_F(NumbersTest, TheLoopValueDecidesWhetherUsedNumbersComeBack) {
    // With one number in the region, every take below is about that same number, and a refusal
    // cannot be hidden by another one being offered.
    const Filters loop1{"", gbk("西藏"), "", "1"};
    const Filters loop2{"", gbk("西藏"), "", "2"};
    const std::string phone = takenNumber("1001", loop1);
    // Released first, so that the refusal below comes from the loop value and not from the number
    // still being held.
    EXPECT_EQ(onNumber("yh_sf", "1001", phone).text, gbk("释放成功"));

    EXPECT_EQ(parseTakeReply(take("1001", loop1).text).kind, TakeReply::Kind::refused);
    EXPECT_EQ(takenNumber("1002", loop1), phone) << "used under another project only";
    EXPECT_EQ(onNumber("yh_sf", "1002", phone).text, gbk("释放成功"));
    // The same project that was refused with loop "1" gets the number back with loop "2".
    EXPECT_EQ(takenNumber("1001", loop2), phone);
}

// The steps run in order on one number, and each depends on the state the earlier ones left, so
// they cannot be reordered or run alone.
TEST_F(NumbersTest, ReleaseAndBlacklist) {
    const Filters tibet{"", gbk("西藏"), "", "2"};
    const std::string phone = takenNumber("1001", tibet);
    struct Step {
        const char* what;
        std::function<std::string()> act;
        std::string reply;
    };
    const auto call = [&](const char* method, const char* project, const Credentials& who = kDemo) {
        // Captures by copy because the step runs later, when the parameters of call no longer
        // exist.
        return [=, this] { return onNumber(method, project, phone, who).text; };
    };
    const auto takeAgain = [&](const Credentials& who) {
        return [=, this] { return takeSpecified("1001", phone, who).text; };
    };
    // Blacklisting also ends the hold: the next poll gets the same text as after a release, and
    // kShop can take the number although kDemo no longer can. The batch take uses loop "2", so
    // earlier use is not what refuses it.
    const Step steps[] = {
        {"release under another project", call("yh_sf", "1002"), gbk("释放失败，号码不存在或已释放")},
        {"release by another user", call("yh_sf", "1001", kShop), gbk("释放失败，号码不存在或已释放")},
        {"release", call("yh_sf", "1001"), gbk("释放成功")},
        {"release twice", call("yh_sf", "1001"), gbk("释放失败，号码不存在或已释放")},
        {"poll after release", call("yh_qm", "1001"), "0|" + phone + gbk("|号码已释放或不属于您")},
        {"take it back", takeAgain(kDemo), "1|" + phone},
        {"blacklist under a project never used", call("yh_lh", "1003"), gbk("拉黑失败，号码不存在")},
        {"blacklist", call("yh_lh", "1001"), gbk("拉黑成功")},
        {"poll after blacklist", call("yh_qm", "1001"), "0|" + phone + gbk("|号码已释放或不属于您")},
        {"take a blacklisted number", takeAgain(kDemo), gbk("0|该号码已被您拉黑")},
        {"batch never offers it", [&] { return take("1001", tibet).text; }, gbk("0|暂无符合条件的号码，请稍后再试")},
        {"another user may take it", takeAgain(kShop), "1|" + phone},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(step.act(), step.reply);
    }
    // Release and blacklist replies speak for themselves.
    EXPECT_TRUE(ApiReply{gbk("释放成功")}.succeeded());
    // These replies carry no leading 1 or 0, so succeeded() has to judge by the text.
    EXPECT_FALSE(ApiReply{gbk("拉黑失败，号码不存在")}.succeeded());
}

TEST_F(NumbersTest, SpecifiedNumbersAndReuse) {
    const std::string phone = takenNumber("1001");
    struct Case {
        const char* what;
        std::string project;
        std::string phone;
        Credentials who;
        std::string reply;
    };
    // "1001x" shows that the whole project ID must be valid, not just its leading digits. In the
    // last row kDemo still holds the number, yet the reply to kAmp names the balance.
    const Case cases[] = {
        {"held by someone else", "1001", phone, kShop, gbk("0|该号码已被其他用户占用")},
        {"not in the pool", "1001", "13000000001", kDemo, gbk("0|该号码不存在或已下线")},
        {"unknown project", "999", phone, kDemo, gbk("0|项目不存在")},
        {"project ID with more after the digits", "1001x", phone, kDemo, gbk("0|项目不存在")},
        {"wrong password", "1001", phone, {"demo01", "nope"}, gbk("0|用户名或密码错误")},
        {"too expensive for the balance", "1013", phone, kAmp, gbk("0|余额不足，请充值后再取号")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string reply = takeSpecified(c.project, c.phone, c.who).text;
        EXPECT_EQ(reply, c.reply);
        EXPECT_EQ(parseTakeReply(reply).kind, TakeReply::Kind::refused);
    }

    ASSERT_TRUE(s_sim->deliverSms(phone));
    ASSERT_EQ(poll("1001", phone).kind, PollReply::Kind::arrived);
    // Reuse: the same user asks for the number again and waits for a new SMS.
    EXPECT_EQ(takeSpecified("1001", phone).text, "1|" + phone);
    // The new take hides the SMS that already arrived, otherwise the client would take the old
    // code for a new one.
    EXPECT_EQ(poll("1001", phone).status, waitingStatus());
    ASSERT_TRUE(s_sim->deliverSms(phone));
    EXPECT_EQ(poll("1001", phone).kind, PollReply::Kind::arrived);
    // Two SMS at 0.50 were charged, one for each take: 128.50 - 1.00 = 127.50.
    EXPECT_EQ(balance(), "127.50");
}

TEST_F(NumbersTest, PollingUnderAnotherProjectOrAsAnotherUserIsAServerText) {
    const std::string phone = takenNumber("1001");
    struct Case {
        const char* what;
        std::string project;
        Credentials who;
        std::string status;
    };
    // The last row is the counterpart to the others: after three failed polls the number still
    // belongs to kDemo under 1001 and is waiting.
    const Case cases[] = {
        {"another project", "1002", kDemo, gbk("该号码不属于此项目")},
        {"another user", "1001", kShop, gbk("号码已释放或不属于您")},
        {"wrong password", "1001", {"demo01", "x"}, gbk("用户名或密码错误")},
        {"its own project", "1001", kDemo, gbk("没有收到短信")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PollReply reply = poll(c.project, phone, c.who);
        EXPECT_EQ(reply.kind, PollReply::Kind::status);
        EXPECT_EQ(reply.status, c.status);
    }
}

}  // namespace
}  // namespace velquin
