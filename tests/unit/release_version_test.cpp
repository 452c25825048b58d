// Release numbers compared number by number, and the versions a signed update package may carry.
#include <gtest/gtest.h>

#include <compare>

#include "core/ReleaseVersion.h"

using namespace velquin;

TEST(ReleaseVersion, ComparesNumberByNumber) {
    struct Case {
        const char* a;
        const char* b;
        std::strong_ordering order;
    };
    using std::strong_ordering;
    // Parts are compared as numbers, so 8.9 is below 8.16 and 8.09 equals 8.9. Missing parts count
    // as zero: 8.16 equals 8.16.0 but is below 8.16.1.
    const Case cases[] = {
        {"8.9", "8.16", strong_ordering::less},     {"8.16", "8.17", strong_ordering::less},
        {"8.16", "9", strong_ordering::less},       {"8.16", "8.16.1", strong_ordering::less},
        {"8", "7.99.99", strong_ordering::greater}, {"8.16", "8.16", strong_ordering::equal},
        {"8.16", "8.16.0", strong_ordering::equal}, {"8.09", "8.9", strong_ordering::equal},
        {"8.0.0", "8", strong_ordering::equal},     {"0", "0.0", strong_ordering::equal},
    };
    for (const auto& c : cases) {
        const auto a = ReleaseVersion::parse(c.a);
        const auto b = ReleaseVersion::parse(c.b);
        // Both must have parsed before they are dereferenced below.
        ASSERT_TRUE(a && b) << c.a << " " << c.b;
        EXPECT_TRUE((*a <=> *b) == c.order) << c.a << " " << c.b;
        // == is checked apart from <=> because the two could disagree. Comparing the stored parts
        // one for one would call 8.16 and 8.16.0 different.
        EXPECT_EQ(*a == *b, c.order == strong_ordering::equal) << c.a << " " << c.b;
    }
}

TEST(ReleaseVersion, RefusesWhatIsNotAReleaseNumber) {
    // Every part needs one to nine ASCII digits, with single dots between parts and nothing around
    // them. The ten digits of "8.1234567890" are too many, and the last entry begins with a
    // full-width 8.
    for (const char* text : {"", ".", "8.", ".16", "8..16", "8.16 ", " 8.16", "8.16a", "v8.16", "-8", "+8", "8,16",
                             "8.1234567890", "8.16\n", "８.16"}) {
        EXPECT_FALSE(ReleaseVersion::parse(text)) << "[" << text << "]";
    }
    // Nine digits is the longest part allowed, and its largest value, 999999999, still fits in 32
    // bits.
    EXPECT_TRUE(ReleaseVersion::parse("8.123456789"));
}

TEST(ReleaseVersion, PackageMustBeTheAnnouncedReleaseAndNoOlder) {
    struct Case {
        const char* what;
        const char* signedVersion;
        const char* announced;
        const char* running;
        bool accepted;
    };
    // Two conditions must both hold: the signed version equals the announced one, and it is not
    // below the running one. 8.18 fails the first when 8.17 was announced, although it is newer;
    // 8.15 announced as 8.15 fails the second while 8.16 runs. Equality goes by number, so 8.17
    // matches 8.17.0, and the running release itself is accepted. "8.17b" is refused although both
    // texts agree, because it does not parse.
    const Case cases[] = {
        {"newer, as announced", "8.17", "8.17", "8.16", true},
        {"numerically newer", "8.100", "8.100", "8.16", true},
        {"same release written longer", "8.16.0", "8.16.0", "8.16", true},
        {"older than running", "8.15", "8.15", "8.16", false},
        {"older only by numbers", "8.9", "8.9", "8.16", false},
        {"other than announced, newer", "8.18", "8.17", "8.16", false},
        {"other than announced, older", "8.15", "8.17", "8.16", false},
        {"announced is equal written longer", "8.17", "8.17.0", "8.16", true},
        {"signed version not a number", "8.17b", "8.17b", "8.16", false},
        {"nothing announced", "8.17", "", "8.16", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(packageVersionAccepted(c.signedVersion, c.announced, c.running), c.accepted) << c.what;
    }
}
