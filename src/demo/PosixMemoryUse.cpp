#include <fstream>
#include <string>

#include "demo/MemoryUse.h"

namespace velquin::demo {

MemoryUse memoryUse() {
    MemoryUse use;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) use.currentKib = std::stoul(line.substr(6));
        if (line.rfind("VmHWM:", 0) == 0) use.peakKib = std::stoul(line.substr(6));
    }
    return use;
}

}  // namespace velquin::demo
