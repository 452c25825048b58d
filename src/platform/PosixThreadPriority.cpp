/*
 * Puts the calling thread under Linux's batch scheduling, where available; a refusal changes
 * nothing.
 */
#include <pthread.h>
#include <sched.h>

#include "platform/ThreadPriority.h"

namespace velquin::threads {

void yieldToInteractiveThreads() {
#ifdef SCHED_BATCH
    const sched_param param{};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &param);
#endif
}

}  // namespace velquin::threads
