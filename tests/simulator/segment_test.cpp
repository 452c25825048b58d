// The phone-segment service over real HTTPS: a throwaway CA made by sim/make-test-ca.sh, the client's
// ApiClient trusting it (and failing without it), provinces by segment, and a lookup held in flight.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>

#include "SegmentService.h"
#include "State.h"
#include "base/Text.h"
#include "core/ApiClient.h"
#include "core/Config.h"
#include "core/Segment.h"
#include "support/TestSupport.h"

namespace velquin {
namespace {

namespace fs = std::filesystem;

// Runs a phone-segment service on a certificate from a throwaway CA and sends it lookups through
// the client's own code. The suite starts one service from the simulator's seed; its address and
// the CA file then go to each client, directly or by way of a parsed config. What the client makes
// of a reply is compared with the expected province, and the service's own list of lookups shows
// which requests really arrived. Holding a lookup and refusing a missing certificate are checked
// on the service itself.
sim::SeedFile seed() {
    return sim::SeedFile::load(VELQUIN_SIM_SEED).value();
}

// The certificates and the service are made once for the suite, so the tests share its hold switch
// and its list of lookups; SetUp puts both back before each test.
class SegmentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = new test::TempDir;
        ASSERT_TRUE(test::makeTestCa(s_dir->path() / "ca")) << "openssl and sim/make-test-ca.sh make the certificates";
        sim::SegmentOptions options;
        options.certFile = s_dir->path() / "ca" / "server.pem";
        options.keyFile = s_dir->path() / "ca" / "server.key";
        options.records = sim::segmentRecordsFromSeed(seed());
        s_service = new sim::SegmentService(options);
        std::string error;
        ASSERT_TRUE(s_service->start(&error)) << error;
    }
    static void TearDownTestSuite() {
        // The service goes before the directory that holds the certificate and key files it was
        // given.
        delete s_service;
        delete s_dir;
    }
    void SetUp() override {
        // A test that stopped halfway may have left the hold on, which would block the next test's
        // first lookup.
        s_service->setHold(false);
        s_service->clearLookups();
    }
    static std::string caFile() { return (s_dir->path() / "ca" / "ca.pem").string(); }

    static test::TempDir* s_dir;
    static sim::SegmentService* s_service;
};
test::TempDir* SegmentTest::s_dir = nullptr;
sim::SegmentService* SegmentTest::s_service = nullptr;

TEST_F(SegmentTest, ProvincesOfPooledNumbersOverVerifiedHttps) {
    const sim::State state = sim::State::fromSeed(seed());
    const auto numberIn = [&](const char* prefix) {
        for (const auto& n : state.numbers.numbers)
            if (n.phone.starts_with(prefix)) return n.phone;
        // A missing prefix is recorded as a failure without ending the test; the empty number
        // returned then fails its own province check.
        ADD_FAILURE() << "no pooled number in " << prefix;
        return std::string();
    };
    struct Case {
        std::string tel;
        std::string province;
    };
    const Case cases[] = {
        {numberIn("1380013"), gbk("广东")},
        {numberIn("1320451"), gbk("黑龙江")},
        {numberIn("1734710"), gbk("内蒙")},
        {numberIn("1703851"), gbk("河南")},
        {"13800130000", gbk("广东")},  // the segment counts, not the pool
        {"10000000000", gbk("未知")},  // no such segment: an empty province
        {"123", gbk("未知")},          // not a number: no province at all
        {"", gbk("未知")},
    };
    ApiClient client(caFile());
    std::vector<std::string> asked;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tel);
        EXPECT_EQ(lookUpProvince(client, s_service->host(), c.tel), c.province);
        asked.push_back(c.tel);
    }
    // Every lookup reaches the service, in order, even the one for an empty number: the client
    // does not filter them first.
    EXPECT_EQ(s_service->lookups(), asked);
}

TEST_F(SegmentTest, TheConfigFragmentLeadsTheClientThere) {
    const Config config = Config::parse(s_service->iniFragment(caFile()));
    ASSERT_EQ(config.segmentHost, s_service->host());
    ApiClient client(config.segmentCaFile);
    EXPECT_EQ(lookUpProvince(client, config.segmentHost, "15505710000"), gbk("浙江"));
}

TEST_F(SegmentTest, WithoutTheCaOrWithAnotherTheLookupFails) {
    test::TempDir other;
    ASSERT_TRUE(test::makeTestCa(other.path()));
    const std::string tel = "13800130000";
    // Built without a CA file, this client has no reason to accept a certificate signed by the
    // throwaway CA.
    ApiClient systemStoreOnly;
    ApiClient wrongCa((other.path() / "ca.pem").string());
    ApiClient rightCa(caFile());
    EXPECT_EQ(lookUpProvince(systemStoreOnly, s_service->host(), tel), unknownProvince());
    EXPECT_EQ(lookUpProvince(wrongCa, s_service->host(), tel), unknownProvince());
    EXPECT_TRUE(s_service->lookups().empty()) << "the handshake fails before any request";
    EXPECT_EQ(lookUpProvince(rightCa, s_service->host(), tel), gbk("广东"));
    // The name in the certificate matters too: localhost is in it as well.
    EXPECT_EQ(lookUpProvince(rightCa, "localhost:" + std::to_string(s_service->port()), tel), gbk("广东"));
}

TEST_F(SegmentTest, ALookupCanBeHeldInFlight) {
    s_service->setHold(true);
    auto lookup = std::async(std::launch::async, [] {
        ApiClient client(caFile());
        return lookUpProvince(client, s_service->host(), "18008910000");
    });
    // The lookup must have reached the service before it is checked for being unfinished;
    // otherwise the timeout below would prove only that the thread had not got that far.
    ASSERT_TRUE(test::waitFor([] { return s_service->heldLookups() == 1; }));
    EXPECT_EQ(lookup.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    // The hold has to end before get(), which waits for the reply.
    s_service->setHold(false);
    EXPECT_EQ(lookup.get(), gbk("西藏"));
    EXPECT_EQ(s_service->heldLookups(), 0);
}

TEST(SegmentServiceStart, RefusesAMissingCertificate) {
    sim::SegmentOptions options;
    options.certFile = "/nonexistent/server.pem";
    options.keyFile = "/nonexistent/server.key";
    sim::SegmentService service(options);
    std::string error;
    // Constructing the service with bad paths does not fail; the missing file shows up in start(),
    // and the port stays at -1.
    EXPECT_FALSE(service.start(&error));
    EXPECT_NE(error.find("certificate"), std::string::npos);
    EXPECT_EQ(service.port(), -1);
}

}  // namespace
}  // namespace velquin
