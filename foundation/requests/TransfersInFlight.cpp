#include "foundation/requests/TransfersInFlight.h"

#include <chrono>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "foundation/requests/HttpTransport.h"
#include "platform/core/Dispatch.h"

namespace {

struct InFlight {
    std::mutex mutex;
    uint64_t nextSerial = 1;
    // The epoch the serials below belong to; earlier epochs were abandoned.
    uint64_t epoch = 0;
    std::set<uint64_t> serials;
    // Answers held by the slow network: out of `serials` until brought.
    std::set<uint64_t> held;
    // What waits for a request to hand its answer on (whenEnded).
    std::map<uint64_t, std::vector<std::function<void()>>> waiting;
};

InFlight& inFlight() {
    static auto* state = new InFlight();  // lives for the whole process
    return *state;
}

}  // namespace

size_t TransfersInFlight::count() { return countSince(0); }

uint64_t TransfersInFlight::mark() {
    auto& state = inFlight();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.nextSerial;
}

size_t TransfersInFlight::countSince(uint64_t mark) {
    uint64_t epoch = HttpTransport::shared().epoch();
    auto& state = inFlight();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.epoch != epoch) return 0;
    return static_cast<size_t>(std::distance(state.serials.lower_bound(mark), state.serials.end()));
}

TransfersInFlight::Ticket TransfersInFlight::begin(uint64_t epoch) {
    auto& state = inFlight();
    std::lock_guard<std::mutex> lock(state.mutex);
    Ticket ticket{epoch, state.nextSerial++};
    if (epoch > state.epoch) {
        // What the abandoned epochs still count never ends.
        state.serials.clear();
        state.held.clear();
        state.waiting.clear();
        state.epoch = epoch;
    }
    if (epoch == state.epoch) state.serials.insert(ticket.serial);
    return ticket;
}

void TransfersInFlight::end(const Ticket& ticket) {
    std::vector<std::function<void()>> waited;
    {
        auto& state = inFlight();
        std::lock_guard<std::mutex> lock(state.mutex);
        if (ticket.epoch != state.epoch) return;
        state.serials.erase(ticket.serial);
        state.held.erase(ticket.serial);
        if (auto found = state.waiting.find(ticket.serial); found != state.waiting.end()) {
            waited = std::move(found->second);
            state.waiting.erase(found);
        }
    }
    for (auto& action : waited)
        if (action) action();
}

void TransfersInFlight::whenEnded(const Ticket& ticket, std::function<void()> action) {
    if (!action) return;
    {
        auto& state = inFlight();
        std::lock_guard<std::mutex> lock(state.mutex);
        bool out = ticket.epoch == state.epoch &&
                   (state.serials.count(ticket.serial) != 0 || state.held.count(ticket.serial) != 0);
        if (out) {
            state.waiting[ticket.serial].push_back(std::move(action));
            return;
        }
    }
    action();
}

void TransfersInFlight::hold(const Ticket& ticket) {
    auto& state = inFlight();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (ticket.epoch == state.epoch && state.serials.erase(ticket.serial)) state.held.insert(ticket.serial);
}

void TransfersInFlight::resume(const Ticket& ticket) {
    auto& state = inFlight();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (ticket.epoch == state.epoch && state.held.erase(ticket.serial)) state.serials.insert(ticket.serial);
}

size_t TransfersInFlight::heldCount() {
    uint64_t epoch = HttpTransport::shared().epoch();
    auto& state = inFlight();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.epoch == epoch ? state.held.size() : 0;
}

bool TransfersInFlight::runMainLoopUntilQuiet(double deadlineSeconds) {
    auto& loop = RunLoop::main();
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        // Read before the queue runs: a request that ends after this still
        // counts, and one that ended before it has its answer queued already.
        size_t due = count();
        bool ran = loop.runOnce(0);
        if (due == 0 && !ran) return true;
        std::chrono::duration<double> waited = std::chrono::steady_clock::now() - start;
        if (waited.count() > deadlineSeconds) return false;
        // Sleeps until an answer is posted (or a moment passes).
        if (!ran) loop.runOnce(0.005);
    }
}
