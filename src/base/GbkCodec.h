#pragma once
// The platform's GBK converter under gbkToUtf8() and utf8ToGbk() (Text.cpp): each call converts from
// the front of in as far as the text is valid and stops at the first sequence it cannot convert,
// which the caller replaces. Thread-safe.
#include <cstddef>
#include <string>
#include <string_view>

namespace velquin::text::codec {

// false when it stopped early: in then starts with an invalid or incomplete GBK sequence.
bool gbkToUtf8(std::string_view& in, std::string& out);
// false when it stopped early: in then starts with invalid UTF-8 or a character GBK lacks.
bool utf8ToGbk(std::string_view& in, std::string& out);

// Length of the well-formed UTF-8 sequence at the start of s, 0 when it is not one.
std::size_t utf8SequenceLength(std::string_view s);

}  // namespace velquin::text::codec
