#pragma once
#include <string>
#include <string_view>

namespace velquin {

// GBK text to UTF-8, every byte written as "%" and two upper-case hex digits (letters and digits too).
std::string urlEncodeUtf8(std::string_view gbk);

// Wire form of a parameter value, as a desktop HTTP component sends it: UTF-8 of the GBK text; letters,
// digits and - . _ ~ ! $ ' ( ) * , ; : @ go out raw, every other byte as %XX ("&", "=", "+", "%", "#",
// "?", "/", spaces, controls, non-ASCII), so a value can never add or change a parameter.
std::string percentEncodeValue(std::string_view gbk);

// Reverses percent-encoding once ("%41" -> "A"); a malformed escape stays as it is.
std::string percentDecode(std::string_view text);

}  // namespace velquin
