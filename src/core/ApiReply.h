#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "base/Text.h"

namespace velquin {

struct ApiReply {
    std::string text;  // the whole body, GBK, byte for byte

    // No method reads past field 10 (sign needs 11) and every check asks for at least so many fields:
    // the fields beyond the first kMostFields are not cut, so a reply of a million "|" costs nothing.
    static constexpr std::size_t kMostFields = 16;

    std::vector<std::string> fields() const { return text::cut(text, "|", kMostFields); }
    // Status replies succeed when the text holds "成功" anywhere.
    bool succeeded() const;
};

}  // namespace velquin
