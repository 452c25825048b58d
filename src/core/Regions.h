#pragma once
// The region filter of the take commands: "默认" (value 0) and the region names (values 1 to 33).
#include <string>
#include <vector>

namespace velquin {

// GBK, "默认" first; the item value of each entry is its position. "辽宁" stands at 10 and 17.
const std::vector<std::string>& regionItems();

}  // namespace velquin
