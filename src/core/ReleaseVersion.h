#pragma once
// Release numbers, and which signed update package may replace the running client.
#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace velquin {

// Decimal numbers joined by dots ("8.16"), compared number by number: 8.9 < 8.16. Missing trailing
// numbers count as 0, so 8.16 == 8.16.0.
class ReleaseVersion {
public:
    // nullopt unless the whole text is such numbers (each 1 to 9 digits), no signs, spaces or suffixes.
    static std::optional<ReleaseVersion> parse(std::string_view text);

    friend bool operator==(const ReleaseVersion&, const ReleaseVersion&) = default;
    friend std::strong_ordering operator<=>(const ReleaseVersion&, const ReleaseVersion&) = default;

private:
    explicit ReleaseVersion(std::vector<std::uint32_t> numbers) : m_numbers(std::move(numbers)) {}
    std::vector<std::uint32_t> m_numbers;  // without trailing zeros, so the vector order is the release order
};

// The version file is not signed, so the signed version is the one to trust: it must be the version
// announced (no other release swapped in) and not older than the running one (no rollback to a
// release with known faults). False when any of the three is not a release number.
bool packageVersionAccepted(std::string_view signedVersion, std::string_view announced, std::string_view running);

}  // namespace velquin
