/*
 * Turns dotted decimal text into a list of numbers that compares like a release, and uses that to
 * decide whether a signed package fits both the announced and the running version. Parsing is all
 * or nothing, so one bad part rejects the text.
 */
#include "core/ReleaseVersion.h"

namespace velquin {

namespace {
// Nine digits always fit 32 bits.
constexpr std::size_t kMaxDigits = 9;
}  // namespace

// Each pass takes one part: "8.16.0" gives 8, 16, 0 and is stored as {8, 16}. "0" ends as an empty
// list, which sorts below every other release.
std::optional<ReleaseVersion> ReleaseVersion::parse(std::string_view text) {
    std::vector<std::uint32_t> numbers;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = text.find('.', start);
        const std::string_view part = text.substr(start, dot == std::string_view::npos ? dot : dot - start);
        // A leading, doubled or trailing dot leaves an empty part and is refused here.
        if (part.empty() || part.size() > kMaxDigits) return std::nullopt;
        std::uint32_t number = 0;
        for (const char c : part) {
            if (c < '0' || c > '9') return std::nullopt;
            number = number * 10 + static_cast<std::uint32_t>(c - '0');
        }
        numbers.push_back(number);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    while (!numbers.empty() && numbers.back() == 0) numbers.pop_back();
    return ReleaseVersion(std::move(numbers));
}

bool packageVersionAccepted(std::string_view signedVersion, std::string_view announced, std::string_view running) {
    const auto package = ReleaseVersion::parse(signedVersion);
    const auto offered = ReleaseVersion::parse(announced);
    const auto current = ReleaseVersion::parse(running);
    return package && offered && current && *package == *offered && *package >= *current;
}

}  // namespace velquin
