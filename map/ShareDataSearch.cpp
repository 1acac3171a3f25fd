/*
 * Guards the shared search state with one mutex, taken by each getter and setter. The getters
 * return copies, so a caller holds no lock while using the result; the lock covers the record
 * pointer, not the record's contents.
 */
#include "map/ShareDataSearch.h"

#include "foundation/registries/ShareData.h"

std::shared_ptr<ShareDataSearch> ShareDataSearch::instance() {
    return ShareData::instance()->shared<ShareDataSearch>();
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
