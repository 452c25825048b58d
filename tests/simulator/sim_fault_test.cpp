// The simulator's fault modes as a client meets them on the wire: a raw socket that records every
// byte and how the exchange ended, the client's own transport for the stall and for HTTPS, and the
// control port that sets them.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <limits>
#include <string>

#include "SegmentService.h"
#include "Simulator.h"
#include "base/Text.h"
#include "core/Segment.h"
#include "platform/HttpTransport.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
namespace sim = velquin::sim;
using namespace std::chrono_literals;
using sim::Fault;

// Sets one fault at a time on a running simulator and looks at what a client then receives. Most
// checks go through exchange(), which speaks HTTP over a bare socket so that a reset, an early
// close and a stalled reply stay distinguishable. The real transport is used where its own
// handling of a stall or of HTTPS matters. Faults are set by calls on the simulator or through its
// control port, last for a count of requests or until cleared, and apply to one method or file
// name.
constexpr const char* kBalance = "/yh_gx/username=demo01&password=demo123456";

// One exchange seen from a plain socket: what arrived and how it ended.
struct Raw {
    // closed is an orderly end by the server, reset a broken connection, and gaveUp means that
    // this client ran out of patience while the connection was still open.
    enum class End { closed, reset, gaveUp };
    End end = End::closed;
    int status = 0;  // 0: not even a status line
    // The Content-Length header, or -1 when the reply has none. Comparing it with the size of body
    // shows whether a reply was cut short.
    long announced = -1;
    std::string body;  // the bytes after the headers
};

std::string headerValue(const std::string& head, const std::string& name) {
    // The leading line break ties the name to the start of a line, so a name that merely ends the
    // same way does not match. It also works for the first header, which follows the status line.
    const std::string key = "\r\n" + name + ": ";
    const auto at = head.find(key);
    if (at == std::string::npos) return {};
    const auto start = at + key.size();
    // The last header has no line break behind it, because the caller cuts the head before the
    // blank line. The length is then huge and substr stops at the end of the string.
    return head.substr(start, head.find("\r\n", start) - start);
}

constexpr std::size_t kToTheEnd = std::numeric_limits<std::size_t>::max();

// Sends a GET for target and reads until the server closes or resets. Once stallAfter body bytes are
// in, the client waits a short while for more and then gives up.
Raw exchange(int port, const std::string& target, std::size_t stallAfter = kToTheEnd) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Asking for the connection to be closed makes the server's close the end of the reply, so the
    // loop below can read without looking at the length.
    const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    // A server that has already dropped the connection must give an error here and not a SIGPIPE,
    // which would end the whole test program.
    EXPECT_EQ(::send(fd, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));

    Raw raw;
    std::string bytes;
    char buffer[64 * 1024];
    // Counts nothing until the blank line has arrived; the 4 is the length of that blank line's
    // separator.
    const auto bodyBytes = [&bytes] {
        const auto headEnd = bytes.find("\r\n\r\n");
        return headEnd == std::string::npos ? 0 : bytes.size() - headEnd - 4;
    };
    while (true) {
        const bool stalling = bodyBytes() >= stallAfter;
        // The two durations share milliseconds as their common type, so count() gives 300 or
        // 10000, the unit poll expects.
        const auto patience = stalling ? 300ms : 10s;
        pollfd readable{fd, POLLIN, 0};
        // Zero means that time ran out. A close or a reset also wakes poll, and recv then tells
        // which it was.
        if (::poll(&readable, 1, static_cast<int>(patience.count())) == 0) {
            raw.end = Raw::End::gaveUp;
            break;
        }
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            bytes.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        // errno has to be read before close(), which may overwrite it.
        raw.end = n == 0 ? Raw::End::closed : errno == ECONNRESET ? Raw::End::reset : Raw::End::closed;
        break;
    }
    ::close(fd);

    const auto headEnd = bytes.find("\r\n\r\n");
    // Without a complete head the status stays 0 and the announced length -1; only the way it
    // ended is known.
    if (headEnd == std::string::npos) return raw;
    const std::string head = bytes.substr(0, headEnd);
    // Takes the three characters after the first space: "HTTP/1.1 502 Bad Gateway" gives 502.
    raw.status = std::atoi(head.substr(head.find(' ') + 1, 3).c_str());
    const std::string length = headerValue(head, "Content-Length");
    raw.announced = length.empty() ? -1 : std::atol(length.c_str());
    raw.body = bytes.substr(headEnd + 4);
    return raw;
}

// Comparing names instead of enum values makes a failed check print a readable word.
const char* endName(Raw::End end) {
    return end == Raw::End::closed ? "closed" : end == Raw::End::reset ? "reset" : "gave up";
}

// Each test starts its own simulator, so no fault, queued reply or held connection carries over to
// another test. The host directory with its version file must be filled before the simulator
// starts on it.
class SimFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        velquin::test::writeFile(m_hostDir.path() / "yh.txt", velquin::gbk("版本号:8.17\r\n"));
        sim::SimOptions options;
        options.seedFile = VELQUIN_SIM_SEED;
        options.updateDir = m_hostDir.path();
        m_sim = std::make_unique<sim::Simulator>(options);
        std::string error;
        ASSERT_TRUE(m_sim->start(&error)) << error;
    }
    int userPort() const { return m_sim->ports().user; }
    std::string balanceBody() { return exchange(userPort(), kBalance).body; }

    // Declared before the simulator so that it is destroyed after it, and the files outlive the
    // server that serves them.
    velquin::test::TempDir m_hostDir;
    std::unique_ptr<sim::Simulator> m_sim;
};

TEST_F(SimFaultTest, EachModeReachesARawClientAsDocumented) {
    // A reply broken off midway stops after half: 512 bytes of the 1024 announced.
    const std::string half = sim::brokenReply().substr(0, sim::brokenReply().size() / 2);
    struct Case {
        Fault fault;
        int status;
        long announced;  // -1: not looked at
        std::string body;
        Raw::End end;
    };
    const Case cases[] = {
        {Fault::refuse, 0, -1, "", Raw::End::reset},
        {Fault::resetMidway, 200, 1024, half, Raw::End::reset},
        // The raw client is the one to give up here: after half a reply nothing more comes.
        {Fault::stall, 200, 1024, half, Raw::End::gaveUp},
        {Fault::hugeBody, 200, 50'000'000, std::string(50'000'000, 'x'), Raw::End::closed},
        {Fault::badGbk, 200, -1, sim::faultBody(Fault::badGbk), Raw::End::closed},
        {Fault::htmlPage, 502, -1, sim::faultBody(Fault::htmlPage), Raw::End::closed},
        {Fault::separatorsOnly, 200, -1, "||||||||||||", Raw::End::closed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(sim::faultName(c.fault)));
        m_sim->setFault("yh_gx", c.fault, 1);
        // Only the stall case passes a limit. Once its 512 bytes are in, the wait drops from ten
        // seconds to 300 ms, and giving up is the expected end.
        const Raw raw = exchange(userPort(), kBalance, c.fault == Fault::stall ? half.size() : kToTheEnd);
        EXPECT_EQ(raw.status, c.status);
        if (c.announced >= 0) {
            EXPECT_EQ(raw.announced, c.announced);
        }
        EXPECT_EQ(raw.body.size(), c.body.size());
        // Compared inside EXPECT_TRUE so that a mismatch does not print fifty million bytes; the
        // size check above already gives a usable message.
        EXPECT_TRUE(raw.body == c.body);
        EXPECT_EQ(endName(raw.end), endName(c.end));
        // The server lets go of a stalled reply once its client has gone.
        EXPECT_TRUE(velquin::test::waitFor([&] { return m_sim->stalledReplies() == 0; }));
    }
    // Each fault was for one request: the method answers again.
    EXPECT_EQ(velquin::text::cut(balanceBody(), "|").size(), 2u);
}

TEST_F(SimFaultTest, BadGbkIsNoGbkTextAndHoldsNuls) {
    const std::string bytes = sim::faultBody(Fault::badGbk);
    EXPECT_NE(bytes.find('\0'), std::string::npos);
    // EF BF BD is the replacement character U+FFFD in UTF-8, which stands in the result for input
    // that could not be converted.
    EXPECT_NE(velquin::text::gbkToUtf8(bytes).find("\xEF\xBF\xBD"), std::string::npos)
        << "the client's converter meets bytes it cannot read";
}

TEST_F(SimFaultTest, FaultLastsForItsCountOrUntilCleared) {
    const std::string separators(12, '|');
    m_sim->setFault("yh_gx", Fault::separatorsOnly, 2);
    EXPECT_EQ(balanceBody(), separators);
    EXPECT_EQ(balanceBody(), separators);
    // The count of 2 is used up, so the third request gets a normal reply without any clearing.
    EXPECT_NE(balanceBody(), separators);

    m_sim->setFault("yh_gx", Fault::separatorsOnly);
    // Set without a count, the fault does not wear off.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(balanceBody(), separators);
    m_sim->setFault("sign", Fault::htmlPage);
    m_sim->clearFaults("yh_gx");
    EXPECT_NE(balanceBody(), separators);
    EXPECT_EQ(exchange(m_sim->ports().account, "/sign/username=demo01&password=demo123456").status, 502)
        << "clearing one method leaves the others";

    m_sim->setFault("yh_gx", Fault::separatorsOnly);
    m_sim->reset();
    EXPECT_NE(balanceBody(), separators);
    // The fault on this second method was still set until now, so reset() clears all of them and
    // not just the latest.
    EXPECT_EQ(exchange(m_sim->ports().account, "/sign/username=demo01&password=demo123456").status, 200);

    // A fault goes before a queued reply, which then answers the request after it.
    m_sim->setNextReply("yh_gx", "queued");
    m_sim->setFault("yh_gx", Fault::separatorsOnly, 1);
    EXPECT_EQ(balanceBody(), separators);
    // The queued reply was not used up by the request that met the fault.
    EXPECT_EQ(balanceBody(), "queued");
}

TEST_F(SimFaultTest, StallHoldsUntilTheClientGivesUpOrTheFaultIsCleared) {
    m_sim->setFault("yh_gx", Fault::stall);
    velquin::HttpTransport transport;
    const auto url = "http://127.0.0.1:" + std::to_string(userPort()) + kBalance;
    const velquin::HttpResult result = transport.get(url, velquin::HttpTimeouts::all(200ms));
    EXPECT_FALSE(result.ok);
    // Half a reply had arrived when the timeout struck, but the transport hands out none of it.
    EXPECT_TRUE(result.body.empty());
    EXPECT_TRUE(velquin::test::waitFor([&] { return m_sim->stalledReplies() == 0; }))
        << "the transport gave up and closed, which ends the stall";

    // The fault was set without a count and still applies, so this request stalls too. It runs in
    // another thread because the main one has to clear the fault while it waits.
    auto waiting = std::async(std::launch::async, [&] { return exchange(userPort(), kBalance); });
    // Clearing before the request is held would let it through with a normal reply.
    ASSERT_TRUE(velquin::test::waitFor([&] { return m_sim->stalledReplies() == 1; }));
    m_sim->clearFaults();
    const Raw raw = waiting.get();
    EXPECT_EQ(endName(raw.end), endName(Raw::End::closed));
    EXPECT_EQ(raw.announced, 1024);
    EXPECT_EQ(raw.body.size(), 512u) << "closed short of the announced length";
}

TEST_F(SimFaultTest, UpdateHostFilesTakeFaultsByName) {
    // On the update host the file name takes the place of a method name.
    m_sim->setFault("yh.txt", Fault::htmlPage, 1);
    const Raw faulted = exchange(m_sim->updatePort(), "/yh.txt");
    EXPECT_EQ(faulted.status, 502);
    EXPECT_EQ(faulted.body, sim::faultBody(Fault::htmlPage));
    EXPECT_EQ(exchange(m_sim->updatePort(), "/yh.txt").body, velquin::gbk("版本号:8.17\r\n"));
}

TEST_F(SimFaultTest, ControlPortSetsAndClearsFaults) {
    httplib::Client control("127.0.0.1", m_sim->controlPort());
    const auto post = [&](const std::string& query) {
        const auto result = control.Post("/control/fault?" + query, "", "text/plain");
        // 0 stands for no HTTP reply at all, which differs from any status compared below.
        return result ? result->status : 0;
    };
    EXPECT_EQ(post("method=yh_gx&mode=html-page&count=1"), 200);
    EXPECT_EQ(exchange(userPort(), kBalance).status, 502);
    EXPECT_EQ(exchange(userPort(), kBalance).status, 200);

    EXPECT_EQ(post("method=yh_gx&mode=separators-only"), 200);
    // The control port takes an update host's file name as well, and setting this fault leaves the
    // one on the other method in place.
    EXPECT_EQ(post("method=ky.zip&mode=stall"), 200);
    EXPECT_EQ(balanceBody(), std::string(12, '|'));
    const auto cleared = control.Delete("/control/fault?method=yh_gx");
    ASSERT_TRUE(cleared);
    EXPECT_EQ(cleared->status, 200);
    EXPECT_EQ(exchange(userPort(), kBalance).status, 200);

    // An unknown method, an unknown mode and a count that is no number are each refused with 400.
    EXPECT_EQ(post("method=nosuch&mode=stall"), 400);
    EXPECT_EQ(post("method=yh_gx&mode=nosuch"), 400);
    EXPECT_EQ(post("method=yh_gx&mode=stall&count=x"), 400);
    ASSERT_TRUE(control.Delete("/control/fault"));
}

TEST(SegmentFaultTest, LookupsTakeFaultsOverHttps) {
    velquin::test::TempDir dir;
    ASSERT_TRUE(velquin::test::makeTestCa(dir.path() / "ca"));
    // The service gets no segment records, so the last lookup below still has to return a reply
    // with a province field for an unknown segment.
    sim::SegmentService service({dir.path() / "ca" / "server.pem", dir.path() / "ca" / "server.key", 0, {}});
    std::string error;
    ASSERT_TRUE(service.start(&error)) << error;
    const std::string url = velquin::segmentLookupUrl(service.host(), "13800138000");
    // A fresh connection each time: curl sends a request again when a kept-alive one dies unanswered.
    const auto get = [&](velquin::HttpTimeouts timeouts = {}) {
        return velquin::HttpTransport((dir.path() / "ca" / "ca.pem").string()).get(url, timeouts);
    };

    service.setFault(Fault::separatorsOnly, 1);
    EXPECT_EQ(get().body, std::string(12, '|'));
    service.setFault(Fault::refuse);
    EXPECT_FALSE(get().ok);
    // A new fault replaces the one before it; nothing has to be cleared in between.
    service.setFault(Fault::stall);
    EXPECT_FALSE(get(velquin::HttpTimeouts::all(200ms)).ok);
    EXPECT_TRUE(velquin::test::waitFor([&] { return service.stalledReplies() == 0; }));
    service.clearFault();
    EXPECT_NE(get().body.find("province"), std::string::npos);
    // One lookup each for the separators, the refusal, the stall and the normal reply. A request
    // sent twice would make it five.
    EXPECT_EQ(service.lookups().size(), 4u) << "faulted lookups are listed too";
}

}  // namespace
