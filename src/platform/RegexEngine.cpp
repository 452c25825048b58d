#include "platform/RegexEngine.h"

#include <algorithm>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "base/Text.h"

namespace velquin {
namespace {

// Bounds for one match attempt: a pattern that backtracks without end fails instead of hanging
// the worker that runs it. Generous for the short texts the client matches (SMS, lookup replies).
constexpr std::uint32_t kMatchLimit = 1'000'000;
constexpr std::uint32_t kDepthLimit = 10'000;
constexpr std::uint32_t kHeapLimitKiB = 64 * 1024;

struct CodeDeleter {
    void operator()(pcre2_code* p) const { pcre2_code_free(p); }
};
struct MatchDataDeleter {
    void operator()(pcre2_match_data* p) const { pcre2_match_data_free(p); }
};
struct MatchContextDeleter {
    void operator()(pcre2_match_context* p) const { pcre2_match_context_free(p); }
};

}  // namespace

RegexEngine::RegexEngine() = default;
RegexEngine::~RegexEngine() = default;

bool RegexEngine::create(std::string_view pattern, std::string_view text) {
    m_matches.clear();
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    const std::unique_ptr<pcre2_code, CodeDeleter> code(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()),
                                                                      pattern.size(), PCRE2_CASELESS | PCRE2_MULTILINE,
                                                                      &errorCode, &errorOffset, nullptr));
    if (!code) return false;
    const std::unique_ptr<pcre2_match_data, MatchDataDeleter> data(
        pcre2_match_data_create_from_pattern(code.get(), nullptr));
    const std::unique_ptr<pcre2_match_context, MatchContextDeleter> context(pcre2_match_context_create(nullptr));
    if (!data || !context) return false;
    pcre2_set_match_limit(context.get(), kMatchLimit);
    pcre2_set_depth_limit(context.get(), kDepthLimit);
    pcre2_set_heap_limit(context.get(), kHeapLimitKiB);

    const auto subject = reinterpret_cast<PCRE2_SPTR>(text.data());
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
    std::uint32_t groups = 0;
    pcre2_pattern_info(code.get(), PCRE2_INFO_CAPTURECOUNT, &groups);

    PCRE2_SIZE start = 0;
    std::uint32_t options = 0;
    // Steps over one character after an empty match that has no non-empty one beside it.
    const auto stepOn = [&] {
        if (start >= text.size()) return false;
        start += text::charLength(text, start);
        options = 0;
        return true;
    };
    while (true) {
        const int rc = pcre2_match(code.get(), subject, text.size(), start, options, data.get(), context.get());
        if (rc == PCRE2_ERROR_NOMATCH && options != 0) {
            if (!stepOn()) break;
            continue;
        }
        if (rc < 0) break;  // no match, or a limit hit: keep what was found
        std::vector<std::string> match;
        match.reserve(groups + 1);
        for (std::uint32_t g = 0; g <= groups; ++g) {
            const PCRE2_SIZE from = ovector[2 * g];
            const PCRE2_SIZE to = ovector[2 * g + 1];
            if (from == PCRE2_UNSET || static_cast<int>(g) >= rc || to < from)
                match.emplace_back();
            else
                match.emplace_back(text.substr(from, to - from));
        }
        m_matches.push_back(std::move(match));
        // Never backwards: \K can put a match's end before its start.
        const PCRE2_SIZE end = std::max(ovector[1], start);
        if (end > ovector[0] && end > start) {
            start = end;
            options = 0;
        } else if (options == 0) {
            start = end;  // an empty match: next, a non-empty one at the same place, as Perl does
            options = PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED;
        } else if (!stepOn()) {
            break;
        }
    }
    return true;
}

std::string RegexEngine::matchValue(std::size_t n) const {
    if (n == 0 || n > m_matches.size()) return {};
    return m_matches[n - 1][0];
}

std::string RegexEngine::submatchValue(std::size_t n, std::size_t k) const {
    if (n == 0 || n > m_matches.size() || k == 0 || k >= m_matches[n - 1].size()) return {};
    return m_matches[n - 1][k];
}

}  // namespace velquin
