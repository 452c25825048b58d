// Phone-segment lookups over verified HTTPS against the simulator program: certificates of a throwaway
// CA (made for the run by sim/make-test-ca.sh) for DNS:localhost, the client trusting that CA and no
// other, and the province of numbers the platform gave out.
#include <gtest/gtest.h>

#include <string>

#include "base/Text.h"
#include "core/ApiClient.h"
#include "core/ReceiveRules.h"
#include "core/Segment.h"
#include "support/NativeProcess.h"
#include "support/SimulatorProcess.h"

namespace velquin {
namespace {

// Schannel (Windows) does not match an IP address against a certificate, so the host is named.
TEST(SegmentHttps, TakenNumbersHaveTheProvinceOfTheirRegionOnlyThroughTheTrustedCa) {
    const std::filesystem::path ca = test::fromNativePath(VELQUIN_TEST_CA_DIR);
    test::SimulatorProcess simulator({.segmentCertDir = ca});
    std::string error;
    ASSERT_TRUE(simulator.start(&error)) << error;
    const std::string host = "localhost:" + std::to_string(simulator.segmentPort());

    ApiClient platform;
    ApiClient trusted((ca / "ca.pem").string());
    ApiClient otherCa((test::fromNativePath(VELQUIN_OTHER_CA_DIR) / "ca.pem").string());
    for (const char* region : {"浙江", "贵州", "新疆"}) {
        SCOPED_TRACE(region);
        const TakeReply taken = parseTakeReply(
            platform
                .call(simulator.endpoint(simulator.ports().takeNumber), "yh_qh", {"demo01", "demo123456"},
                      {{"id", "1001"}, {"operator", ""}, {"region", gbk(region)}, {"card", ""}, {"loop", "1"}})
                .text);
        ASSERT_EQ(taken.kind, TakeReply::Kind::taken);
        EXPECT_EQ(lookUpProvince(trusted, host, taken.number), gbk(region));
        EXPECT_EQ(lookUpProvince(otherCa, host, taken.number), unknownProvince());
#ifndef _WIN32
        // Wine's Schannel accepts any certificate when no CA file is given.
        ApiClient systemStoreOnly;
        EXPECT_EQ(lookUpProvince(systemStoreOnly, host, taken.number), unknownProvince());
#endif
    }
}

}  // namespace
}  // namespace velquin
