#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <future>
#include <thread>

#include "Simulator.h"
#include "base/Text.h"
#include "core/ApiClient.h"
#include "support/StalledServer.h"
#include "support/TestSupport.h"

using namespace velquin;
using namespace std::chrono_literals;

namespace {

class ApiClientTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sim = new sim::Simulator(sim::SimOptions{VELQUIN_SIM_SEED, {}, true, -1});
        ASSERT_TRUE(sim->start());
    }
    static void TearDownTestSuite() {
        delete sim;
        sim = nullptr;
    }
    void SetUp() override { sim->reset(); }
    std::string account() const { return "127.0.0.1:" + std::to_string(sim->ports().account); }
    static sim::Simulator* sim;
};
sim::Simulator* ApiClientTest::sim = nullptr;

}  // namespace

TEST_F(ApiClientTest, PasswordWithUrlCharactersArrivesIntact) {
    ApiClient client;
    const ApiReply reply = client.call(account(), "sign", {"amp01", "a&b=c#d%"});
    EXPECT_EQ(reply.fields().size(), 11u) << text::gbkToUtf8(reply.text);
    EXPECT_EQ(client.lastUrl().text, "http://" + account() + "/sign/username=amp01&password=a&b=c#d%");

    const auto log = sim->requests();
    ASSERT_EQ(log.size(), 1u);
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
        ASSERT_TRUE(test::waitFor([&] { return server.holding(); }));
        ASSERT_EQ(reply.wait_for(0s), std::future_status::timeout);
        stop.request_stop();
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
    httplib::Server server;
    const auto body = [](const httplib::Request& req) { return std::string(std::stoul(req.matches[1]), 'x'); };
    server.Get(R"(/sized/(\d+))", [&](const httplib::Request& req, httplib::Response& res) {
        res.body = body(req);
        res.set_header("Content-Type", "text/plain");
    });
    server.Get(R"(/chunked/(\d+))", [&](const httplib::Request& req, httplib::Response& res) {
        auto bytes = std::make_shared<std::string>(body(req));
        res.set_chunked_content_provider("text/plain", [bytes](std::size_t offset, httplib::DataSink& sink) {
            const std::size_t n = std::min<std::size_t>(64 * 1024, bytes->size() - offset);
            if (n > 0) sink.write(bytes->data() + offset, n);
            if (offset + n == bytes->size()) sink.done();
            return true;
        });
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread listener([&] { server.listen_after_bind(); });
    ASSERT_TRUE(test::waitFor([&] { return server.is_running(); }));

    constexpr std::size_t cap = HttpTransport::kMaxReplyBytes;
    struct Case {
        const char* path;
        std::size_t size;
        std::size_t received;
    };
    HttpTransport http;
    for (const Case& c :
         {Case{"sized", cap, cap}, Case{"sized", cap + 1, 0}, Case{"chunked", cap, cap}, Case{"chunked", cap + 1, 0}}) {
        SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.size));
        const HttpResult result =
            http.get("http://127.0.0.1:" + std::to_string(port) + "/" + c.path + "/" + std::to_string(c.size));
        EXPECT_EQ(result.ok, c.received > 0);
        EXPECT_EQ(result.body.size(), c.received);
    }
    server.stop();
    listener.join();
}
