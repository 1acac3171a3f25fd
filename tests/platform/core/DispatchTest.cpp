/*
 * Exercises the main run loop, its timers, the dispatch queues and the clock that drives them,
 * then the context value that travels with queued work. Where time matters, a test moves it by
 * hand with Clock::advance, which runs the items as they fall due, so their order can be checked
 * exactly. Where worker threads take part, the test pumps the main loop until their work has
 * arrived. Blocks capture locals of the test by reference, so each test has to run, cancel or drop
 * what it queued before it returns.
 */
#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/CallContext.h"
#include "platform/core/Dispatch.h"
#include "tests/support/TestEnvironment.h"

// The timer is scheduled first and fires last, so the due time decides the order and not the order
// of scheduling.
TEST(RunLoop, TimersAndDelayedBlocksFireInTimeOrderOnTheVirtualClock) {
    std::vector<std::string> fired;
    auto probe = NSTimer::scheduledTimerWithTimeInterval(7200, false, [&](auto&) { fired.push_back("probe"); });
    dispatchAfter(0.35, [&] { fired.push_back("animation"); });
    dispatchAfter(10, [&] { fired.push_back("ten"); });

    Clock::advance(0.34);
    EXPECT_TRUE(fired.empty());
    Clock::advance(0.01);
    EXPECT_EQ(fired, (std::vector<std::string>{"animation"}));
    // The clock now stands at 7199.35, past the block due at 10 but short of the timer at 7200.
    // The next second takes it to 7200.35.
    Clock::advance(7199.0);
    EXPECT_EQ(fired, (std::vector<std::string>{"animation", "ten"}));
    EXPECT_TRUE(probe->isValid());
    Clock::advance(1.0);
    EXPECT_EQ(fired, (std::vector<std::string>{"animation", "ten", "probe"}));
    EXPECT_FALSE(probe->isValid());
}

// One jump of ten seconds still shows each block its own due time, 2 and then 5, before the clock
// ends at 10. A block that schedules more work therefore counts from the right moment.
TEST(RunLoop, ClockAdvanceSeesTheDueTimeOfEachItem) {
    double start = Clock::now();
    std::vector<double> seen;
    dispatchAfter(5, [&] { seen.push_back(Clock::now() - start); });
    dispatchAfter(2, [&] { seen.push_back(Clock::now() - start); });
    Clock::advance(10);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NEAR(seen[0], 2.0, 1e-6);
    EXPECT_NEAR(seen[1], 5.0, 1e-6);
    EXPECT_NEAR(Clock::now() - start, 10.0, 1e-6);
}

TEST(RunLoop, ClockAdvanceOnRealTimeRunsTheSpanInOrderAndStaysAhead) {
    // The clock mode is shared by all tests, so the virtual clock is put back at the end. Real
    // time goes on passing here, hence the tolerance of half a second.
    Clock::setVirtual(false);
    double start = Clock::now();
    double wallStart = Clock::wallTime();
    std::vector<std::pair<std::string, double>> seen;
    auto probe = NSTimer::scheduledTimerWithTimeInterval(
        7200, false, [&](auto&) { seen.emplace_back("probe", Clock::now() - start); });
    dispatchAfter(60, [&] { seen.emplace_back("minute", Clock::now() - start); });
    dispatchAfter(7300, [&] { seen.emplace_back("later", Clock::now() - start); });

    Clock::advance(7200);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, "minute");
    EXPECT_NEAR(seen[0].second, 60, 0.5);
    EXPECT_EQ(seen[1].first, "probe");
    EXPECT_NEAR(seen[1].second, 7200, 0.5);
    // The device's clock stays ahead; dates follow it.
    EXPECT_NEAR(Clock::now() - start, 7200, 0.5);
    EXPECT_NEAR(Clock::wallTime() - wallStart, 7200, 0.5);
    // What is not due yet waits for real time (or the next advance).
    EXPECT_FALSE(RunLoop::main().runOnce(0));
    // 7200 and 100 make 7300, exactly when the last block is due.
    Clock::advance(100);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2].first, "later");
    Clock::setVirtual(true);
}

// Ten seconds would allow ten firings, but the timer invalidates itself from within its third, and
// that has to take effect at once.
TEST(RunLoop, RepeatingTimerFiresUntilInvalidated) {
    int count = 0;
    auto timer = NSTimer::scheduledTimerWithTimeInterval(1.0, true, [&](auto& t) {
        if (++count == 3) t->invalidate();
    });
    Clock::advance(10);
    EXPECT_EQ(count, 3);
    EXPECT_FALSE(timer->isValid());
}

struct Pinger {
    int pings = 0;
    void ping() { ++pings; }
};

// The count covers all valid timers, so the 1 holds only if no other timer is still valid. A timer
// that does not repeat drops out of the count once it has fired.
TEST(RunLoop, TimerWithTargetAndAction) {
    auto target = std::make_shared<Pinger>();
    auto timer = NSTimer::scheduledTimerWithTimeInterval(2.0, target, &Pinger::ping, false);
    EXPECT_EQ(NSTimer::validTimerCount(), 1);
    Clock::advance(2.0);
    EXPECT_EQ(target->pings, 1);
    EXPECT_EQ(NSTimer::validTimerCount(), 0);
}

TEST(RunLoop, WorkFromOtherThreadsReachesTheMainQueue) {
    std::atomic<int> delivered{0};
    // A plain bool is enough, because only blocks on the main loop write it. The counter is atomic
    // and reaches 8 * 50 = 400.
    bool onMain = true;
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&] {
            for (int j = 0; j < 50; ++j)
                dispatchMainAsync([&] {
                    onMain = onMain && RunLoop::main().isMainThread();
                    ++delivered;
                });
        });
    }
    // The threads are joined before the loop is pumped, so handing over work must not wait for the
    // main thread, or this would hang.
    for (auto& t : threads) t.join();
    EXPECT_TRUE(testenv::pumpUntil([&] { return delivered == 400; }));
    EXPECT_TRUE(onMain);
}

TEST(RunLoop, GlobalQueueHopsBackToMain) {
    bool ranOffMain = false;
    bool backOnMain = false;
    DispatchQueue::global(DispatchQueue::Priority::UserInitiated)->async([&] {
        ranOffMain = !RunLoop::main().isMainThread();
        dispatchMainAsync([&] { backOnMain = RunLoop::main().isMainThread(); });
    });
    // The worker writes its flag before it posts back, so waiting for the second flag covers both.
    EXPECT_TRUE(testenv::pumpUntil([&] { return backOnMain; }));
    EXPECT_TRUE(ranOffMain);
}

TEST(RunLoop, SerialQueueRunsInOrderAndSyncIsReentrant) {
    auto queue = DispatchQueue::serial("store");
    std::vector<int> order;
    for (int i = 0; i < 100; ++i) queue->async([&, i] { order.push_back(i); });
    int inner = 0;
    // The outer sync queues behind the hundred blocks, so they have all run when it returns. The
    // inner one is called on the queue itself and has to run in place, as it would otherwise wait
    // for itself forever.
    queue->sync([&] {
        EXPECT_TRUE(queue->isCurrent());
        queue->sync([&] { inner = 1; });
    });
    EXPECT_EQ(inner, 1);
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(order[i], i);
}

TEST(RunLoop, CancelledItemsDoNotRun) {
    bool ran = false;
    auto id = RunLoop::main().post([&] { ran = true; });
    RunLoop::main().cancel(id);
    auto later = RunLoop::main().postAt(Clock::now() + 1, [&] { ran = true; });
    RunLoop::main().cancel(later);
    Clock::advance(2);
    EXPECT_FALSE(ran);
}

TEST(RunLoop, SelfRepostingBlockDoesNotStarveAPass) {
    int runs = 0;
    std::function<void()> again = [&] {
        ++runs;
        dispatchMainAsync(again);
    };
    dispatchMainAsync(again);
    // One pass runs only what was waiting when it began, so the block posted again waits for the
    // next pass.
    RunLoop::main().runOnce(0);
    EXPECT_EQ(runs, 1);
    // Drops the block that is still queued, which refers to locals of this test.
    RunLoop::main().reset();
}

// What the running code works for goes with the work it hands to a queue
// (at once, later, through a worker and back) and with nothing else: an
// item it did not hand over, or a timer, runs without it, and what code run
// directly gave itself ends when the loop runs its next item.
TEST(CallContext, WorkHandedToAQueueCarriesTheValueOfTheCodeThatHandedItOver) {
    auto owner = std::make_shared<int>(7);
    // Compares the pointer and not the number, so only this very owner counts.
    auto ownedBy = [owner] { return CallContext::current().lock() == owner; };
    std::vector<std::string> seen;
    {
        // The scope closes before the loop runs anything, so an owner seen in a block must have
        // come with the queued item.
        CallContext::Scope scope(owner);
        dispatchMainAsync([&] { seen.push_back(ownedBy() ? "now: owned" : "now: none"); });
        dispatchAfter(1, [&] { seen.push_back(ownedBy() ? "later: owned" : "later: none"); });
        dispatchGlobalAsync([&] {
            dispatchMainAsync([&] { seen.push_back(ownedBy() ? "back: owned" : "back: none"); });
        });
        NSTimer::scheduledTimerWithTimeInterval(1, false, [&](auto&) {
            seen.push_back(ownedBy() ? "timer: owned" : "timer: none");
        });
        RunLoop::main().post([&] { seen.push_back(ownedBy() ? "posted: owned" : "posted: none"); });
    }
    EXPECT_FALSE(CallContext::current().lock()) << "the scope put the earlier value back";
    // The first settling runs the blocks due at once and the trip through the worker, and the
    // advance then reaches the delayed block and the timer. The result is sorted because the
    // worker's block can arrive at any point among the others.
    ASSERT_TRUE(testenv::settleWithWorkers());
    Clock::advance(1);
    ASSERT_TRUE(testenv::settleWithWorkers());
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"back: owned", "later: owned", "now: owned", "posted: none",
                                              "timer: none"}));

    // Code run directly (a gesture of the console) sets it for itself.
    CallContext::set(owner);
    EXPECT_TRUE(ownedBy());
    // Starts as true, so that false proves the posted item really ran without the owner.
    bool ownedInItem = true;
    RunLoop::main().post([&] { ownedInItem = ownedBy(); });
    RunLoop::main().runOnce();
    EXPECT_FALSE(ownedInItem);
    EXPECT_FALSE(ownedBy()) << "forgotten once the loop ran";
}
