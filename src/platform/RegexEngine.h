#pragma once
// Regular expressions on GBK bytes (PCRE2, byte mode): ignore case, multi-line, every match kept.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velquin {

class RegexEngine final {
public:
    RegexEngine();
    ~RegexEngine();
    RegexEngine(const RegexEngine&) = delete;
    RegexEngine& operator=(const RegexEngine&) = delete;

    // Compiles pattern and collects every match over text. False when the pattern does not compile
    // (no matches are kept then).
    bool create(std::string_view pattern, std::string_view text);

    std::size_t matchCount() const { return m_matches.size(); }
    // Match n, counted from 1; empty when there is none.
    std::string matchValue(std::size_t n) const;
    // Capture group k of match n, both counted from 1; empty when there is none.
    std::string submatchValue(std::size_t n, std::size_t k) const;

private:
    std::vector<std::vector<std::string>> m_matches;  // [match][0 = whole, 1.. = groups]
};

}  // namespace velquin
