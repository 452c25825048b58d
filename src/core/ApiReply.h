#pragma once
#include <string>
#include <vector>

#include "base/Text.h"

namespace velquin {

struct ApiReply {
    std::string text;  // the whole body, GBK, byte for byte

    std::vector<std::string> fields() const { return text::cut(text, "|"); }
    // Status replies succeed when the text holds "成功" anywhere.
    bool succeeded() const;
};

}  // namespace velquin
