// Work of another kind that the main run loop serves besides its blocks:
// the request transport's connections and timers. turn() runs at the start
// of every pass of the main loop; when the loop has nothing to run, it waits
// in wait() instead of sleeping, and work posted meanwhile ends that wait
// through wake().
#pragma once

class RunLoopSource {
public:
    virtual ~RunLoopSource() = default;
    // On the main thread, at every pass.
    virtual void turn() = 0;
    // On the main thread: waits up to `seconds` (real time) for the source's
    // own events or wake(); false when it has nothing to wait for, and the
    // loop sleeps as usual.
    virtual bool wait(double seconds) = 0;
    // Thread-safe.
    virtual void wake() = 0;
};

// The one source of the main run loop; it must live as long as the loop.
void setMainRunLoopSource(RunLoopSource* source);
