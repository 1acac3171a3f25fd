// How many requests are on their way: started by the request layer
// (BaseOperation, the upload sessions, the image loader) and whose answer is
// not yet queued for the main thread.
//
// A request counts from its start until its completion is posted to the main
// run loop, queue hops on the way included; so when the count is zero and the
// main queue is empty, every answer has been handled. Counts belong to the
// transport's epoch they started in: transfers dropped by
// HttpTransport::abandonAll() never end, and no longer count.
#pragma once

#include <cstddef>
#include <cstdint>

class TransfersInFlight {
public:
    // Requests of the current epoch not yet handed to the main thread.
    static size_t count();
    // A request of that epoch starts / hands its answer on.
    static void begin(uint64_t epoch);
    static void end(uint64_t epoch);
};
