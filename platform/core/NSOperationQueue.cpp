#include "platform/core/NSOperationQueue.h"

void ObservableFlag::set(bool value) {
    value_.store(value);
    std::vector<std::shared_ptr<Observer>> targets;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& entry : observers_) targets.push_back(entry.second);
    }
    for (auto& target : targets) (*target)(value);
}

uint64_t ObservableFlag::addObserver(Observer observer) {
    std::lock_guard<std::mutex> lock(mutex_);
    uint64_t token = next_++;
    observers_.emplace_back(token, std::make_shared<Observer>(std::move(observer)));
    return token;
}

void ObservableFlag::removeObserver(uint64_t token) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(observers_, [token](const auto& entry) { return entry.first == token; });
}

void ObservableFlag::removeAllObservers() {
    std::lock_guard<std::mutex> lock(mutex_);
    observers_.clear();
}

NSOperationQueue::~NSOperationQueue() {
    // A queue dropped from its own operation's callbacks cannot wait for
    // itself: the thread then ends on its own, holding the shared state.
    if (!worker_.joinable()) return;
    if (std::this_thread::get_id() == worker_.get_id())
        worker_.detach();
    else
        worker_.join();
}

void NSOperationQueue::addOperation(std::shared_ptr<NSOperation> operation) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->pending.push_back(std::move(operation));
    if (state_->running) return;
    state_->running = true;
    if (worker_.joinable()) worker_.join();
    worker_ = std::thread([state = state_] { drain(state); });
    state_->workerId = worker_.get_id();
}

void NSOperationQueue::drain(const std::shared_ptr<State>& state) {
    for (;;) {
        std::shared_ptr<NSOperation> next;
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            if (state->pending.empty()) {
                state->running = false;
                return;
            }
            next = state->pending.front();
            state->pending.erase(state->pending.begin());
        }
        next->start();
    }
}

void NSOperationQueue::waitUntilAllOperationsAreFinished() {
    if (!worker_.joinable() || std::this_thread::get_id() == worker_.get_id()) return;
    worker_.join();
}

bool NSOperationQueue::isCurrentQueue() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return std::this_thread::get_id() == state_->workerId;
}
