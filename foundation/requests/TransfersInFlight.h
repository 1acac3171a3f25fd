// The application's one count of answers not yet handled: requests started by
// the request layer (BaseOperation, the upload sessions, the image loader)
// whose answer is not yet queued for the main thread.
//
// A request counts from its start until its completion is posted to the main
// run loop, queue hops on the way included; so when the count is zero and the
// main queue is empty, every answer has been handled. This is the quiet state
// the console and the tests wait for. (HttpTransport::activeCount() is the
// engine's own count of transfers it still drives: it drops when a transfer
// ends, before the answer has made its way to the main thread.)
//
// Counts belong to the transport's epoch they started in: transfers dropped
// by HttpTransport::abandonAll() never end, and no longer count.
//
// An answer a slow network holds back (Reachability::setAnswerDelay) waits on
// the main run loop as a timer of the device's clock: it is queued there, so
// it does not count while it waits, and counts again from the moment the
// clock brings it until it is handed on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

class TransfersInFlight {
public:
    // One request on its way: the epoch it started in and its place in the
    // order of starts.
    struct Ticket {
        uint64_t epoch = 0;
        uint64_t serial = 0;
    };

    // Requests of the current epoch not yet handed to the main thread.
    static size_t count();
    // The place the next request will take: with countSince(), those started
    // from now on.
    static uint64_t mark();
    // Requests of the current epoch started at `mark` or later, not yet handed
    // to the main thread.
    static size_t countSince(uint64_t mark);
    // A request of that epoch starts / hands its answer on.
    static Ticket begin(uint64_t epoch);
    static void end(const Ticket& ticket);
    // Runs `action` once the request of that ticket has handed its answer
    // on (at once when it has already, or belongs to an abandoned epoch),
    // on the thread that ends it. A request abandoned later never runs it.
    static void whenEnded(const Ticket& ticket, std::function<void()> action);
    // The slow network holds a request's answer / brings it on its way again.
    static void hold(const Ticket& ticket);
    static void resume(const Ticket& ticket);
    // Answers of the current epoch the slow network holds.
    static size_t heldCount();

    // Runs the main run loop until the quiet state: nothing counts and the
    // main queue has nothing ready. Returns false when `deadlineSeconds` of
    // real time pass first.
    static bool runMainLoopUntilQuiet(double deadlineSeconds);
};
