// The run loop, the dispatch queues and the clock of the simulated device.
//
// One main thread owns the main run loop; everything a screen does runs there.
// Work from other threads reaches it through DispatchQueue::main()->async().
// Time comes from Clock: real time in the application, virtual time in tests.
// Clock::advance(N) moves the device's clock N seconds forward and runs every
// timer and delayed block due within them, in time order; in real time the
// clock then stays that far ahead of the real one.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class Clock {
public:
    // Seconds since an arbitrary epoch; monotonic in real mode.
    static double now();
    // Wall-clock seconds since 1970, shifted by the virtual offset in tests,
    // so dates shown by screens follow Clock::advance too.
    static double wallTime();
    static bool isVirtual();
    // Switches to virtual time starting at the current real time. Tests only.
    static void setVirtual(bool on);
    // Moves time forward by `seconds` on the main thread, running every due
    // item of the main run loop in time order (the clock reads each item's
    // due time while it runs). Real time goes on from there.
    static void advance(double seconds);
};

class RunLoop {
public:
    static RunLoop& main();

    // Runs every ready item once; waits up to `maxWaitSeconds` (real time)
    // for work when nothing is ready. Returns true when something ran.
    bool runOnce(double maxWaitSeconds = 0.0);
    // Runs the loop until `condition` holds or `timeoutSeconds` of real time
    // pass. Returns the final value of the condition.
    bool runUntil(const std::function<bool()>& condition, double timeoutSeconds);
    // Runs the loop for the given real time.
    void runFor(double seconds);
    // Asks a loop running in run() to return.
    void stop();
    // Runs until stop().
    void run();

    bool isMainThread() const;
    // Makes the calling thread the main thread (done once at start-up and by tests).
    void adoptCurrentThread();

    // Scheduling; thread-safe. Returns an id usable with cancel().
    uint64_t post(std::function<void()> work);
    uint64_t postAt(double clockTime, std::function<void()> work);
    void cancel(uint64_t id);
    // Time of the next timed item, or a negative value when there is none.
    double nextDueTime();
    // How many items wait to run, ready or timed (cancelled ones not counted).
    size_t pendingCount();
    // Runs timed items due at or before `time`, setting the virtual clock to
    // each item's due time as it runs. Used by Clock::advance.
    void runDueUntil(double time);
    // Drops every pending item (used between tests).
    void reset();

    struct Impl;

private:
    RunLoop();
    std::unique_ptr<Impl> impl_;
};

class DispatchQueue : public std::enable_shared_from_this<DispatchQueue> {
public:
    enum class Priority { Default, UserInitiated, Background };

    static std::shared_ptr<DispatchQueue> main();
    static std::shared_ptr<DispatchQueue> global(Priority priority = Priority::Default);
    // A new serial queue with its own worker thread.
    static std::shared_ptr<DispatchQueue> serial(const std::string& label);

    virtual ~DispatchQueue() = default;
    virtual void async(std::function<void()> work) = 0;
    // Runs `work` after `seconds` on the Clock (virtual in tests).
    virtual void asyncAfter(double seconds, std::function<void()> work);
    // Runs `work` on the queue and waits for it. On its own queue it runs inline.
    virtual void sync(std::function<void()> work) = 0;
    virtual bool isCurrent() const = 0;
    virtual std::string label() const = 0;
};

// Shorthands for the two queue hops every screen makes.
void dispatchMainAsync(std::function<void()> work);
void dispatchGlobalAsync(std::function<void()> work);
void dispatchAfter(double seconds, std::function<void()> work);

// Main-queue work that belongs to one era of a simulated device: work posted
// before newEra() (a device reset) is dropped when its turn comes.
class MainQueueEra {
public:
    uint64_t current() const { return era_.load(); }
    bool isCurrent(uint64_t era) const { return era == era_.load(); }
    void newEra() { ++era_; }
    void post(std::function<void()> work);

private:
    std::atomic<uint64_t> era_{0};
};

// Once-only initialisation of shared instances.
using DispatchOnce = std::once_flag;

// A timer on the main run loop, with a block or a target and action.
class NSTimer : public std::enable_shared_from_this<NSTimer> {
public:
    using Action = std::function<void(const std::shared_ptr<NSTimer>&)>;

    // Scheduled on the main run loop; the run loop keeps the timer alive
    // while it is valid.
    static std::shared_ptr<NSTimer> scheduledTimerWithTimeInterval(double interval, bool repeats, Action action);
    template <class Target>
    static std::shared_ptr<NSTimer> scheduledTimerWithTimeInterval(double interval, const std::shared_ptr<Target>& target,
                                                                   void (Target::*selector)(), bool repeats) {
        // The platform's timer keeps its target alive until invalidated.
        auto strong = target;
        return scheduledTimerWithTimeInterval(interval, repeats, [strong, selector](const std::shared_ptr<NSTimer>&) {
            ((*strong).*selector)();
        });
    }

    void invalidate();
    bool isValid() const;
    double timeInterval() const { return interval_; }
    double fireDate() const;
    void fire();

    // Every timer still valid (for tests counting armed timers).
    static int validTimerCount();
    // Invalidates every timer (between tests).
    static void invalidateAll();

private:
    NSTimer() = default;
    void schedule();
    double interval_ = 0;
    bool repeats_ = false;
    Action action_;
    mutable std::mutex mutex_;
    bool valid_ = false;
    double fireDate_ = 0;
    uint64_t pending_ = 0;
};
