#include "foundation/requests/TransfersInFlight.h"

#include <map>
#include <mutex>

#include "foundation/requests/HttpTransport.h"

namespace {

struct InFlightCounts {
    std::mutex mutex;
    std::map<uint64_t, size_t> byEpoch;
};

InFlightCounts& inFlightCounts() {
    static auto* counts = new InFlightCounts();  // lives for the whole process
    return *counts;
}

}  // namespace

size_t TransfersInFlight::count() {
    uint64_t epoch = HttpTransport::shared().epoch();
    auto& counts = inFlightCounts();
    std::lock_guard<std::mutex> lock(counts.mutex);
    auto it = counts.byEpoch.find(epoch);
    return it == counts.byEpoch.end() ? 0 : it->second;
}

void TransfersInFlight::begin(uint64_t epoch) {
    auto& counts = inFlightCounts();
    std::lock_guard<std::mutex> lock(counts.mutex);
    // Earlier epochs were abandoned: what they still count never ends.
    counts.byEpoch.erase(counts.byEpoch.begin(), counts.byEpoch.lower_bound(epoch));
    ++counts.byEpoch[epoch];
}

void TransfersInFlight::end(uint64_t epoch) {
    auto& counts = inFlightCounts();
    std::lock_guard<std::mutex> lock(counts.mutex);
    auto it = counts.byEpoch.find(epoch);
    if (it == counts.byEpoch.end()) return;
    if (--it->second == 0) counts.byEpoch.erase(it);
}
