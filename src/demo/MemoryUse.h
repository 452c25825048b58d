#pragma once
// The process's memory as the system counts it (Windows: the working set; Linux: the resident set), for
// the demo's memory figure.
#include <cstddef>

namespace velquin::demo {

struct MemoryUse {
    std::size_t currentKib = 0;
    std::size_t peakKib = 0;
};

MemoryUse memoryUse();

}  // namespace velquin::demo
