#include <windows.h>
// psapi.h needs windows.h first.
#include <psapi.h>

#include "demo/MemoryUse.h"

namespace velquin::demo {

MemoryUse memoryUse() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!::K32GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters)) return {};
    return {counters.WorkingSetSize / 1024, counters.PeakWorkingSetSize / 1024};
}

}  // namespace velquin::demo
