#include <windows.h>

#include "platform/ThreadPriority.h"

namespace velquin::threads {

void yieldToInteractiveThreads() {
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}

}  // namespace velquin::threads
