// The client's HTTP envelope and transport against the simulator program: values on the wire, the kept
// connection, failures, a stop, and the cap on a reply's size.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "base/Text.h"
#include "core/ApiClient.h"
#include "support/SimulatorProcess.h"
#include "support/StalledServer.h"
#include "support/TestSupport.h"

using namespace velquin;
using namespace std::chrono_literals;

namespace {

// Sends requests through ApiClient and HttpTransport to one simulator program and compares what
// comes back with what the simulator logged. The program starts once for the suite and is reset
// before each test, so the request counts in a test are its own. The time-out and stop cases use a
// StalledServer as the peer instead. Through ApiClient a failed or stopped call shows as an empty
// reply text, while HttpTransport also reports it in ok.
class ApiClientTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Set before the ASSERT, which returns from this function when the start fails:
        // TearDownTestSuite then still has the object to delete.
        sim = new test::SimulatorProcess;
        std::string error;
        ASSERT_TRUE(sim->start(&error)) << error;
    }
    static void TearDownTestSuite() {
        delete sim;
        sim = nullptr;
    }
    void SetUp() override { sim->reset(); }
    std::string account() const { return "127.0.0.1:" + std::to_string(sim->ports().account); }
    static test::SimulatorProcess* sim;
};
test::SimulatorProcess* ApiClientTest::sim = nullptr;

}  // namespace

TEST_F(ApiClientTest, PasswordWithUrlCharactersArrivesIntact) {
    ApiClient client;
    const ApiReply reply = client.call(account(), "sign", {"amp01", "a&b=c#d%"});
    EXPECT_EQ(reply.fields().size(), 11u) << text::gbkToUtf8(reply.text);
    EXPECT_EQ(client.lastUrl().text, "http://" + account() + "/sign/username=amp01&password=a&b=c#d%");

    const auto log = sim->requests();
    ASSERT_EQ(log.size(), 1u);
    // A password cut at its & would arrive as three parameters: username=amp01, password=a and
    // b=c#d%.
    ASSERT_EQ(log[0].params.size(), 2u);
    EXPECT_EQ(log[0].params[1].first, "password");
    EXPECT_EQ(log[0].params[1].second, "a&b=c#d%");
}

TEST_F(ApiClientTest, ChineseValuesAndPreEncodedValuesEachDecodeOnce) {
    ApiClient client;
    sim->setNextReply("ZC", "x");
    client.call(account(), "ZC", {"u", "p"},
                {{"Fullname", gbk("张三")}, {"Answer", "%E7%BA%A2", true}, {"Referee", ""}});
    const auto log = sim->requests();
    ASSERT_EQ(log.size(), 1u);
    const auto& p = log[0].params;
    ASSERT_EQ(p.size(), 5u);
    EXPECT_EQ(p[2], (std::pair<std::string, std::string>{"Fullname", gbk("张三")}));
    // The true flag marks a value that is already percent-encoded. Encoding it again would send
    // %25E7%25BA%25A2, which decodes once to the text %E7%BA%A2 instead of the character.
    EXPECT_EQ(p[3], (std::pair<std::string, std::string>{"Answer", gbk("红")}));
    EXPECT_EQ(p[4], (std::pair<std::string, std::string>{"Referee", ""}));
}

TEST_F(ApiClientTest, ConnectionIsReusedAcrossRequests) {
    HttpTransport http;
    const std::string url = "http://" + account() + "/sign/username=demo01&password=demo123456";
    EXPECT_TRUE(http.get(url).ok);
    const HttpResult second = http.get(url);
    EXPECT_TRUE(second.ok);
    EXPECT_TRUE(second.reusedConnection);
    // Both requests must have reached the simulator, so the second success is a real exchange on
    // the kept connection.
    EXPECT_EQ(sim->requests().size(), 2u);
}

TEST_F(ApiClientTest, FailuresGiveAnEmptyReply) {
    ApiClient client;
    test::StalledServer silent;
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(client.call(silent.endpoint(), "sign", {"a", "b"}, {}, HttpTimeouts::all(300ms)).text, "");
    // Bounded by the time-outs given, not the 15 s defaults (a hang would fail this loudly).
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 10s);

    EXPECT_EQ(client.call("127.0.0.1:1", "sign", {"a", "b"}).text, "");
    // The .invalid domain is reserved and never resolves, so this case fails at the name lookup,
    // before any connection.
    EXPECT_EQ(client.call("no-such-host.invalid:82", "sign", {"a", "b"}, {}, HttpTimeouts::all(2000ms)).text, "");
}

TEST_F(ApiClientTest, StopEndsAStalledExchangeAndEveryLaterOne) {
    using Stall = test::StalledServer::Stall;
    for (const Stall stall : {Stall::reply, Stall::connect}) {
        SCOPED_TRACE(stall == Stall::reply ? "no reply" : "no connection");
        test::StalledServer server(stall);
        std::stop_source stop;
        ApiClient client({}, stop.get_token());
        // The default time-outs allow the exchange 60 s.
        auto reply = std::async(std::launch::async, [&] { return client.call(server.endpoint(), "sign", {"a", "b"}); });
        // The stop has to land in the middle of an exchange. Without this wait it could come
        // before the call begins, which is the case tested after the loop.
        ASSERT_TRUE(test::waitFor([&] { return server.holding(); }));
        ASSERT_EQ(reply.wait_for(0s), std::future_status::timeout);
        stop.request_stop();
        // Five seconds is far below the 60 s that the time-outs allow, so only the stop can have
        // ended the call.
        ASSERT_EQ(reply.wait_for(5s), std::future_status::ready);
        EXPECT_EQ(reply.get().text, "");
    }
    // A stopped client sends nothing more, even to a server that answers.
    std::stop_source stop;
    stop.request_stop();
    EXPECT_EQ(ApiClient({}, stop.get_token()).call(account(), "sign", {"demo01", "demo123456"}).text, "");
    EXPECT_TRUE(sim->requests().empty());
}

TEST_F(ApiClientTest, AReplyLargerThanTheCapFails) {
    // Bodies with their length announced, and chunked ones whose length shows only as they arrive.
    constexpr std::size_t cap = HttpTransport::kMaxReplyBytes;
    // received is the body size to expect, and 0 also means that the request must fail. The cap
    // itself still passes; one byte more yields no body at all, not one cut to the cap.
    struct Case {
        bool chunked;
        std::size_t size;
        std::size_t received;
    };
    HttpTransport http;
    const std::string url = "http://" + account() + "/sign/username=demo01&password=demo123456";
    for (const Case& c :
         {Case{false, cap, cap}, Case{false, cap + 1, 0}, Case{true, cap, cap}, Case{true, cap + 1, 0}}) {
        SCOPED_TRACE((c.chunked ? "chunked " : "sized ") + std::to_string(c.size));
        // The prepared body serves the next sign request, so each case posts its own before the
        // get.
        const auto reply =
            sim->control("POST", std::string("/control/next-reply?method=sign") + (c.chunked ? "&chunked=1" : ""),
                         std::string(c.size, 'x'));
        ASSERT_EQ(reply.status, 200) << reply.body;
        const HttpResult result = http.get(url);
        EXPECT_EQ(result.ok, c.received > 0);
        EXPECT_EQ(result.body.size(), c.received);
    }
}
