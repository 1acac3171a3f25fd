// The end of the process.
//
// endProcessWork() first closes the main run loop: nothing runs on it any
// more, and work posted to it from then on (a completion arriving from
// another thread) is dropped. Dropped work is set aside, never run nor
// freed, so nothing it holds is torn down on another thread while the
// process ends. Then the threads that deliver to the main queue (the
// request transport, the socket clients) are stopped and waited for, and
// after them the queues they feed are drained. The application cannot run
// again in the same process.
#pragma once

#include <functional>

enum class ProcessEndStage {
    stopThreads,  // stop a thread and wait for it; it calls back no more
    drainQueues,  // let a queue run what it was given (its thread is idle then)
};

// Registers work for endProcessWork(); thread-safe. Within a stage, work
// runs in the order it was registered.
void atProcessEnd(ProcessEndStage stage, std::function<void()> work);

// Called once, on the main thread, when the application is done.
void endProcessWork();
