/*
 * Runs work in turn on one main thread and on detached worker threads, under a clock that tests
 * can move by hand. Queued and timed work for the main thread lands in RunLoop::Impl, and runOnce
 * takes it out again in passes, with the lock released while an item runs. Delayed blocks and
 * timers wait there too, so they come due only while that loop is being run. Worker queues keep
 * their items in a state shared with their threads. When the process ends, gMainLoopClosed stops
 * the loop first, and the registered final work runs after that.
 */
#include "platform/core/Dispatch.h"
#include "platform/core/DispatchIdle.h"

#include "platform/core/CallContext.h"
#include "platform/core/ProcessEnd.h"
#include "platform/core/RunLoopSource.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <set>
#include <thread>
#include <vector>

namespace {

// Virtual time is summed from test steps (0.34 + 0.01); an item due within
// this tolerance of the clock counts as due.
constexpr double kDueTolerance = 1e-6;

// Set once the process ends (see ProcessEnd.h): the main run loop runs
// nothing more and work posted to it is set aside.
std::atomic<bool> gMainLoopClosed{false};

// The one source the main run loop serves (RunLoopSource.h).
std::atomic<RunLoopSource*> gMainSource{nullptr};

double realNow() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double realWall() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

struct ClockState {
    std::mutex mutex;
    bool isVirtual = false;
    double virtualNow = 0;  // in the steady clock's epoch
    double wallOffset = 0;  // wall - steady at the moment virtual time began
    // Real time: how far Clock::advance has moved the device's clock ahead.
    double skipped = 0;
};

ClockState& clockState() {
    static ClockState state;
    return state;
}

// Moves the device's clock forward to `t` (never back): the virtual time,
// or in real time the offset ahead of the steady clock.
void setVirtualNow(double t) {
    auto& s = clockState();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.isVirtual) {
        if (t > s.virtualNow) s.virtualNow = t;
    } else if (t - realNow() > s.skipped) {
        s.skipped = t - realNow();
    }
}

}  // namespace

double Clock::now() {
    auto& s = clockState();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.isVirtual ? s.virtualNow : realNow() + s.skipped;
}

double Clock::wallTime() {
    auto& s = clockState();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.isVirtual ? s.virtualNow + s.wallOffset : realWall() + s.skipped;
}

bool Clock::isVirtual() {
    auto& s = clockState();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.isVirtual;
}

// Turning virtual time on twice keeps the time already reached. Turning it off drops both the
// virtual time and what advance had skipped, so now() can step back then.
void Clock::setVirtual(bool on) {
    auto& s = clockState();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (on && !s.isVirtual) {
        s.virtualNow = realNow();
        // With the steady clock at 100 and the wall clock at 5000 the offset is 4900; after
        // advance(5) now() reads 105 and wallTime() reads 5005.
        s.wallOffset = realWall() - s.virtualNow;
    }
    s.isVirtual = on;
    s.skipped = 0;
}

// The target is fixed before anything runs. With the virtual clock at 10 and an item due at 10.2,
// advance(0.5) runs the item while the clock reads 10.2, then sets it to 10.5; the closing passes
// run what is still ready or has just come due.
void Clock::advance(double seconds) {
    double target = now() + seconds;
    RunLoop::main().runDueUntil(target);
    setVirtualNow(target);
    while (RunLoop::main().runOnce(0)) {
    }
}

// ---------------------------------------------------------------------------

struct RunLoop::Impl {
    struct Timed {
        uint64_t id;
        std::function<void()> work;
    };
    std::mutex mutex;
    std::condition_variable cv;
    std::deque<std::pair<uint64_t, std::function<void()>>> ready;
    // Sorted by due time, then by id, so items due at the same time run in the order they were
    // posted.
    std::multimap<std::pair<double, uint64_t>, Timed> timed;
    std::set<uint64_t> cancelled;
    // Starts at 1, which leaves 0 free to mean no item, as NSTimer::pending_ uses it.
    uint64_t nextId = 1;
    std::thread::id mainThread = std::this_thread::get_id();
    std::atomic<bool> stopRequested{false};
    // The main thread waits in the source: posted work must wake it there.
    std::atomic<bool> inSourceWait{false};

    // Called once the item is queued and the mutex released. If the flag is off, the main thread
    // is not waiting in the source, and either the condition variable or its next look at the
    // queue finds the item.
    void wakeSource() {
        if (!inSourceWait.load()) return;
        if (RunLoopSource* s = gMainSource.load()) s->wake();
    }
    // Work posted after the loop closed: never run, never freed.
    std::vector<std::function<void()>> droppedAtClose;

    // Sets aside what is queued; true when the loop is closed. Called with
    // the mutex held.
    bool closedLocked() {
        if (!gMainLoopClosed) return false;
        for (auto& item : ready) droppedAtClose.push_back(std::move(item.second));
        for (auto& entry : timed) droppedAtClose.push_back(std::move(entry.second.work));
        ready.clear();
        timed.clear();
        return true;
    }
};

RunLoop::RunLoop() : impl_(std::make_unique<Impl>()) {}

RunLoop& RunLoop::main() {
    static RunLoop* loop = new RunLoop();  // lives for the whole process
    return *loop;
}

bool RunLoop::isMainThread() const { return std::this_thread::get_id() == impl_->mainThread; }

void RunLoop::adoptCurrentThread() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->mainThread = std::this_thread::get_id();
}

uint64_t RunLoop::post(std::function<void()> work) {
    uint64_t id;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        id = impl_->nextId++;
        if (impl_->closedLocked()) {
            impl_->droppedAtClose.push_back(std::move(work));
            return id;
        }
        impl_->ready.emplace_back(id, std::move(work));
    }
    impl_->cv.notify_all();
    impl_->wakeSource();
    return id;
}

uint64_t RunLoop::postAt(double clockTime, std::function<void()> work) {
    uint64_t id;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        id = impl_->nextId++;
        if (impl_->closedLocked()) {
            impl_->droppedAtClose.push_back(std::move(work));
            return id;
        }
        impl_->timed.emplace(std::make_pair(clockTime, id), Impl::Timed{id, std::move(work)});
    }
    impl_->cv.notify_all();
    impl_->wakeSource();
    return id;
}

// A timed item is erased at once; a ready one is only marked, and runOnce drops it when its turn
// comes. An item already taken out to run is in neither list, so cancelling it, or an unknown id,
// changes nothing.
void RunLoop::cancel(uint64_t id) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    for (auto it = impl_->timed.begin(); it != impl_->timed.end(); ++it) {
        if (it->second.id == id) {
            impl_->timed.erase(it);
            return;
        }
    }
    for (auto& item : impl_->ready) {
        if (item.first == id) {
            impl_->cancelled.insert(id);
            return;
        }
    }
}

size_t RunLoop::pendingCount() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    size_t waiting = impl_->ready.size() + impl_->timed.size();
    return waiting > impl_->cancelled.size() ? waiting - impl_->cancelled.size() : 0;
}

double RunLoop::nextDueTime() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->timed.empty() ? -1.0 : impl_->timed.begin()->first.first;
}

// Ready items go first, in posting order, then the timed ones that are due. Only a pass that ran
// nothing waits, and what arrives during the wait is left for the next call, which is why a wait
// returns false.
bool RunLoop::runOnce(double maxWaitSeconds) {
    if (gMainLoopClosed) return false;
    // What code run directly (a gesture of the console) gave itself ends
    // with it: the loop's items are not part of it.
    if (isMainThread()) CallContext::forgetOutsideScopes();
    RunLoopSource* source = isMainThread() ? gMainSource.load() : nullptr;
    if (source) source->turn();
    bool ranAny = false;
    // One pass runs the work that was ready or due when it began, not work
    // posted during the pass, so a block that re-posts itself cannot starve
    // the caller.
    size_t readyBudget;
    uint64_t idLimit;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        readyBudget = impl_->ready.size();
        idLimit = impl_->nextId;
    }
    double dueLimit = Clock::now() + kDueTolerance;
    for (;;) {
        std::function<void()> work;
        {
            std::lock_guard<std::mutex> lock(impl_->mutex);
            // The queue can be shorter than the budget, since an item of this pass may itself run
            // the loop or reset it.
            if (readyBudget > 0 && !impl_->ready.empty()) {
                auto item = std::move(impl_->ready.front());
                impl_->ready.pop_front();
                --readyBudget;
                if (impl_->cancelled.erase(item.first)) continue;
                work = std::move(item.second);
            } else {
                auto it = impl_->timed.begin();
                // Ids grow with each post, so an id at or above idLimit was posted during this
                // pass. With idLimit 8, a timed item 8 that is already due ends the pass and is
                // left for a later one.
                if (it == impl_->timed.end() || it->first.first > dueLimit || it->second.id >= idLimit) break;
                work = std::move(it->second.work);
                impl_->timed.erase(it);
            }
        }
        {
            // Each item runs with what it was given when handed over, or nothing.
            CallContext::Scope none{CallContext::Value{}};
            work();
        }
        ranAny = true;
    }
    if (ranAny || maxWaitSeconds <= 0) return ranAny;

    std::unique_lock<std::mutex> lock(impl_->mutex);
    double wait = maxWaitSeconds;
    // Virtual time does not move while the thread waits, so a due time says nothing about how long
    // to wait. In real time the wait ends when the first item is due: 0.05 s asked for and an item
    // due in 0.02 s give 0.02 s.
    if (!Clock::isVirtual() && !impl_->timed.empty()) {
        double untilDue = impl_->timed.begin()->first.first - Clock::now();
        if (untilDue < wait) wait = untilDue < 0 ? 0 : untilDue;
    }
    if (source && wait > 0) {
        // Announced before the last look at the queue: whoever posts after
        // it wakes the source.
        impl_->inSourceWait = true;
        bool readyNow = !impl_->ready.empty() || impl_->stopRequested;
        lock.unlock();
        bool waited = !readyNow && source->wait(wait);
        impl_->inSourceWait = false;
        if (readyNow || waited) return false;
        lock.lock();
    }
    impl_->cv.wait_for(lock, std::chrono::duration<double>(wait), [&] { return !impl_->ready.empty(); });
    return false;
}

// The timeout counts real time even under a virtual clock. Waits are cut into steps of at most
// 0.01 s, so a condition that another thread makes true is seen soon although nothing wakes the
// loop for it.
bool RunLoop::runUntil(const std::function<bool()>& condition, double timeoutSeconds) {
    double deadline = realNow() + timeoutSeconds;
    while (!condition()) {
        double left = deadline - realNow();
        if (left <= 0) return condition();
        runOnce(left < 0.01 ? left : 0.01);
    }
    return true;
}

void RunLoop::runFor(double seconds) {
    double deadline = realNow() + seconds;
    for (;;) {
        double left = deadline - realNow();
        if (left <= 0) break;
        runOnce(left < 0.01 ? left : 0.01);
    }
}

void RunLoop::stop() {
    impl_->stopRequested = true;
    impl_->cv.notify_all();
    impl_->wakeSource();
}

// The loop keeps the bare pointer and does not own it: the source must outlive its use here, or
// null be set before it goes. With null the loop waits on its condition variable.
void setMainRunLoopSource(RunLoopSource* source) { gMainSource = source; }

void RunLoop::run() {
    impl_->stopRequested = false;
    while (!impl_->stopRequested && !gMainLoopClosed) runOnce(0.05);
}

// Drains what is ready first, so work that an item posted runs at that item's time, before the
// clock moves on. With items due at 1 and 2, a block posted by the first runs while the virtual
// clock reads 1.
void RunLoop::runDueUntil(double time) {
    for (;;) {
        while (runOnce(0)) {
        }
        std::function<void()> work;
        double due;
        {
            std::lock_guard<std::mutex> lock(impl_->mutex);
            if (impl_->timed.empty() || impl_->timed.begin()->first.first > time + kDueTolerance) break;
            auto it = impl_->timed.begin();
            due = it->first.first;
            Impl::Timed item = std::move(it->second);
            impl_->timed.erase(it);
            if (impl_->cancelled.erase(item.id)) continue;
            work = std::move(item.work);
        }
        setVirtualNow(due);
        CallContext::Scope none{CallContext::Value{}};
        work();
    }
}

// nextId goes on counting, so an id kept from before the reset cannot cancel an item posted after
// it.
void RunLoop::reset() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->ready.clear();
    impl_->timed.clear();
    impl_->cancelled.clear();
}

// ---------------------------------------------------------------------------

namespace {

class MainQueue : public DispatchQueue {
public:
    void async(std::function<void()> work) override { RunLoop::main().post(CallContext::bind(std::move(work))); }
    void sync(std::function<void()> work) override {
        if (isCurrent()) {
            work();
            return;
        }
        // Shared with the posted block: once the loop is closed the block
        // never runs, and the caller stops waiting for it.
        struct Wait {
            std::mutex m;
            std::condition_variable cv;
            bool done = false;
        };
        auto wait = std::make_shared<Wait>();
        RunLoop::main().post([wait, &work] {
            work();
            std::lock_guard<std::mutex> lock(wait->m);
            wait->done = true;
            wait->cv.notify_all();
        });
        // Closing the loop does not notify this condition variable, so the wait wakes every 50 ms
        // to look at gMainLoopClosed.
        std::unique_lock<std::mutex> lock(wait->m);
        while (!wait->done && !gMainLoopClosed) wait->cv.wait_for(lock, std::chrono::milliseconds(50));
    }
    bool isCurrent() const override { return RunLoop::main().isMainThread(); }
    std::string label() const override { return "com.apple.main-thread"; }
};

// The queue whose block this worker thread is running; null on other threads and between blocks.
thread_local const DispatchQueue* tlsCurrentQueue = nullptr;

// A queue served by worker threads: one for a serial queue, several for the
// global concurrent queues. Workers are detached and live for the process.
class WorkerQueue : public DispatchQueue {
public:
    WorkerQueue(std::string label, int workers) : label_(std::move(label)), state_(std::make_shared<State>()) {
        state_->owner = this;
        {
            std::lock_guard<std::mutex> lock(registryMutex());
            auto& all = registry();
            all.erase(std::remove_if(all.begin(), all.end(), [](const auto& w) { return w.expired(); }), all.end());
            all.push_back(state_);
        }
        for (int i = 0; i < workers; ++i) {
            // The thread holds the state, not the queue object, so the queue can be destroyed
            // while its workers finish.
            std::thread([state = state_] { workerLoop(state); }).detach();
        }
    }
    // The workers are not joined: the last reference may be dropped by a block on the queue's own
    // worker, which would then wait for itself. They run what is still queued, then end.
    ~WorkerQueue() override {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->closing = true;
        state_->owner = nullptr;
        state_->cv.notify_all();
    }
    void async(std::function<void()> work) override {
        work = CallContext::bind(std::move(work));
        {
            std::lock_guard<std::mutex> lock(state_->mutex);
            state_->items.push_back(std::move(work));
        }
        state_->cv.notify_one();
    }
    void sync(std::function<void()> work) override {
        if (isCurrent()) {
            work();
            return;
        }
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
        async([&] {
            work();
            // Held while notifying, so the caller cannot return and destroy m and cv, which live
            // on its stack, before notify_all is finished.
            std::lock_guard<std::mutex> lock(m);
            done = true;
            cv.notify_all();
        });
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return done; });
    }
    bool isCurrent() const override { return tlsCurrentQueue == this; }
    std::string label() const override { return label_; }
    // Every worker queue of the process has nothing queued or running.
    static bool allIdle() {
        // The states are copied out first, so a queue's mutex is not taken while the registry's is
        // held.
        std::vector<std::shared_ptr<State>> states;
        {
            std::lock_guard<std::mutex> lock(registryMutex());
            for (const auto& w : registry())
                if (auto state = w.lock()) states.push_back(std::move(state));
        }
        for (const auto& state : states) {
            std::lock_guard<std::mutex> lock(state->mutex);
            if (!state->items.empty() || state->running != 0) return false;
        }
        return true;
    }

private:
    struct State;
    // The queues' states, for allIdle: a state lives as long as its workers.
    static std::mutex& registryMutex() {
        static auto* mutex = new std::mutex();  // lives for the whole process
        return *mutex;
    }
    static std::vector<std::weak_ptr<State>>& registry() {
        static auto* states = new std::vector<std::weak_ptr<State>>();
        return *states;
    }

    struct State {
        std::mutex mutex;
        std::condition_variable cv;
        std::deque<std::function<void()>> items;
        // Items taken by a worker and not yet ended.
        int running = 0;
        bool closing = false;
        const DispatchQueue* owner = nullptr;
    };

    static void workerLoop(std::shared_ptr<State> state) {
        for (;;) {
            std::function<void()> work;
            {
                std::unique_lock<std::mutex> lock(state->mutex);
                state->cv.wait(lock, [&] { return state->closing || !state->items.empty(); });
                if (state->items.empty()) return;
                work = std::move(state->items.front());
                state->items.pop_front();
                // Counted under the same lock that took the item out, so allIdle cannot miss an
                // item between the two.
                ++state->running;
                tlsCurrentQueue = state->owner;
            }
            work();
            // What the block held goes before it counts as ended.
            work = nullptr;
            tlsCurrentQueue = nullptr;
            std::lock_guard<std::mutex> lock(state->mutex);
            --state->running;
        }
    }

    std::string label_;
    std::shared_ptr<State> state_;
};

}  // namespace

// The delay waits on the main run loop, whatever the queue, and the work then goes to the queue
// with async. On the main queue this takes one more turn: the work runs in a later pass than the
// one that found it due. The timed block holds self, so the queue lives until then, and it moves
// the work out, so it is good for one run.
void DispatchQueue::asyncAfter(double seconds, std::function<void()> work) {
    auto self = shared_from_this();
    RunLoop::main().postAt(Clock::now() + seconds, CallContext::bind([self, work = std::move(work)]() mutable {
                               self->async(std::move(work));
                           }));
}

std::shared_ptr<DispatchQueue> DispatchQueue::main() {
    // Lives for the whole process: other threads may still post to it while
    // the process ends.
    static auto* queue = new std::shared_ptr<DispatchQueue>(std::make_shared<MainQueue>());
    return *queue;
}

// The order of the array must follow Priority, whose value is the index: Default 0, UserInitiated
// 1, Background 2.
std::shared_ptr<DispatchQueue> DispatchQueue::global(Priority priority) {
    static std::shared_ptr<DispatchQueue> queues[3] = {
        std::make_shared<WorkerQueue>("com.apple.root.default-qos", 4),
        std::make_shared<WorkerQueue>("com.apple.root.user-initiated-qos", 4),
        std::make_shared<WorkerQueue>("com.apple.root.background-qos", 2),
    };
    return queues[static_cast<int>(priority)];
}

bool workerQueuesIdle() { return WorkerQueue::allIdle(); }

std::shared_ptr<DispatchQueue> DispatchQueue::serial(const std::string& label) {
    return std::make_shared<WorkerQueue>(label, 1);
}

// The era is read when the work is posted and compared when it runs: work posted in era 3 is
// dropped if newEra() has made it 4 by then. The block keeps a bare this, so the object must
// outlive what it has posted.
void MainQueueEra::post(std::function<void()> work) {
    uint64_t era = current();
    DispatchQueue::main()->async([this, era, work = std::move(work)] {
        if (isCurrent(era)) work();
    });
}

void dispatchMainAsync(std::function<void()> work) { DispatchQueue::main()->async(std::move(work)); }
void dispatchGlobalAsync(std::function<void()> work) { DispatchQueue::global()->async(std::move(work)); }
void dispatchAfter(double seconds, std::function<void()> work) { DispatchQueue::main()->asyncAfter(seconds, std::move(work)); }

// ---------------------------------------------------------------------------

namespace {
std::mutex gTimersMutex;
std::set<std::shared_ptr<NSTimer>>& liveTimers() {
    static std::set<std::shared_ptr<NSTimer>> timers;
    return timers;
}
}  // namespace

std::shared_ptr<NSTimer> NSTimer::scheduledTimerWithTimeInterval(double interval, bool repeats, Action action) {
    std::shared_ptr<NSTimer> timer(new NSTimer());
    timer->interval_ = interval;
    timer->repeats_ = repeats;
    timer->action_ = std::move(action);
    timer->valid_ = true;
    {
        std::lock_guard<std::mutex> lock(gTimersMutex);
        liveTimers().insert(timer);
    }
    timer->schedule();
    return timer;
}

void NSTimer::schedule() {
    std::weak_ptr<NSTimer> weak = shared_from_this();
    // Held across postAt, so pending_ is stored before an invalidate() on another thread can read
    // it.
    std::lock_guard<std::mutex> lock(mutex_);
    // Counted from now, which for a repeat is after the action, not from the last due time: an
    // interval of 1 s with an action that takes 0.2 s of real time fires about every 1.2 s.
    fireDate_ = Clock::now() + interval_;
    pending_ = RunLoop::main().postAt(fireDate_, [weak] {
        if (auto timer = weak.lock()) timer->fire();
    });
}

void NSTimer::fire() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!valid_) return;
    }
    // Keeps the timer alive through the action, which may invalidate it and so drop the registry's
    // reference. No lock is held meanwhile, as invalidate() and isValid() take mutex_.
    auto self = shared_from_this();
    if (action_) action_(self);
    if (repeats_ && isValid()) {
        schedule();
    } else if (!repeats_) {
        invalidate();
    }
}

// A second call returns at the flag. Called from the action while the loop fires the timer, it
// finds the item already taken out, and the cancel does nothing.
void NSTimer::invalidate() {
    uint64_t pending;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!valid_) return;
        valid_ = false;
        pending = pending_;
        pending_ = 0;
    }
    if (pending) RunLoop::main().cancel(pending);
    std::shared_ptr<NSTimer> keep;  // released outside the registry lock
    {
        std::lock_guard<std::mutex> lock(gTimersMutex);
        auto it = liveTimers().find(shared_from_this());
        if (it != liveTimers().end()) {
            keep = *it;
            liveTimers().erase(it);
        }
    }
}

bool NSTimer::isValid() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return valid_;
}

double NSTimer::fireDate() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return fireDate_;
}

int NSTimer::validTimerCount() {
    std::lock_guard<std::mutex> lock(gTimersMutex);
    return static_cast<int>(liveTimers().size());
}

void NSTimer::invalidateAll() {
    // Works on a copy, since invalidate() takes gTimersMutex itself and erases from the set.
    std::vector<std::shared_ptr<NSTimer>> timers;
    {
        std::lock_guard<std::mutex> lock(gTimersMutex);
        timers.assign(liveTimers().begin(), liveTimers().end());
    }
    for (auto& timer : timers) timer->invalidate();
}

// ---------------------------------------------------------------------------

namespace {

struct ProcessEndWork {
    std::mutex mutex;
    std::vector<std::function<void()>> stages[2];
};

ProcessEndWork& processEndWork() {
    static auto* work = new ProcessEndWork();  // lives for the whole process
    return *work;
}

}  // namespace

void atProcessEnd(ProcessEndStage stage, std::function<void()> work) {
    auto& w = processEndWork();
    std::lock_guard<std::mutex> lock(w.mutex);
    w.stages[static_cast<int>(stage)].push_back(std::move(work));
}

// The loop is closed before any registered work runs, so no new pass of the main loop starts
// meanwhile.
void endProcessWork() {
    gMainLoopClosed = true;
    RunLoop::main().post([] {});  // sets aside what is queued
    for (int stage = 0; stage < 2; ++stage) {
        std::vector<std::function<void()>> work;
        {
            auto& w = processEndWork();
            std::lock_guard<std::mutex> lock(w.mutex);
            // Copied so that the functions run without the lock and may call atProcessEnd
            // themselves; what they add to the running stage is not run, what they add to a later
            // one is.
            work = w.stages[stage];
        }
        for (auto& fn : work) fn();
    }
}
