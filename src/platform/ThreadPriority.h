#pragma once
// A thread that does background work (the history's writer) yields to the window thread: when it is
// woken it does not take the processor from the thread that woke it. PosixThreadPriority.cpp: Linux's
// batch policy, which skips the wake-up preemption. Win32ThreadPriority.cpp: below normal priority.
namespace velquin::threads {

// For the calling thread; nothing happens where the system refuses.
void yieldToInteractiveThreads();

}  // namespace velquin::threads
