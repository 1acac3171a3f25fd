#include "map/ShareDataSearch.h"

namespace {
std::mutex gSearchStateMutex;
std::shared_ptr<ShareDataSearch>& searchState() {
    static std::shared_ptr<ShareDataSearch> state;
    return state;
}
}  // namespace

std::shared_ptr<ShareDataSearch> ShareDataSearch::instance() {
    std::lock_guard<std::mutex> lock(gSearchStateMutex);
    auto& state = searchState();
    if (!state) state = std::make_shared<ShareDataSearch>();
    return state;
}

void ShareDataSearch::resetForTesting() {
    std::lock_guard<std::mutex> lock(gSearchStateMutex);
    searchState().reset();
}

std::shared_ptr<ObjectRecord> ShareDataSearch::currentObjectRecord() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return currentObjectRecord_;
}

void ShareDataSearch::setCurrentObjectRecord(std::shared_ptr<ObjectRecord> record) {
    std::lock_guard<std::mutex> lock(mutex_);
    currentObjectRecord_ = std::move(record);
}

std::string ShareDataSearch::savecabletype() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return savecabletype_;
}

void ShareDataSearch::setSavecabletype(const std::string& type) {
    std::lock_guard<std::mutex> lock(mutex_);
    savecabletype_ = type;
}
