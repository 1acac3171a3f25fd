// Operation queues whose operations run on a thread of the queue's own, with
// the flags an observer watches (executing, finished) and key-value style
// change callbacks for the flags an operation adds itself.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// An observable flag: every set tells the observers (on the setting thread),
// with the new value, in the order they were added.
class ObservableFlag {
public:
    using Observer = std::function<void(bool newValue)>;
    bool value() const { return value_.load(); }
    void set(bool value);
    // Returns a token for removeObserver.
    uint64_t addObserver(Observer observer);
    void removeObserver(uint64_t token);
    void removeAllObservers();

private:
    std::atomic<bool> value_{false};
    mutable std::mutex mutex_;
    std::vector<std::pair<uint64_t, std::shared_ptr<Observer>>> observers_;
    uint64_t next_ = 1;
};

class NSOperation {
public:
    virtual ~NSOperation() = default;
    // The work; runs on the queue's thread and returns when it has ended.
    virtual void start() = 0;
};

// Each added operation runs on a new thread of the queue, one after the
// other in the order added. The queue's destructor waits for its running
// operation, so an operation never outlives the queue that ran it.
class NSOperationQueue {
public:
    NSOperationQueue() = default;
    ~NSOperationQueue();
    NSOperationQueue(const NSOperationQueue&) = delete;
    NSOperationQueue& operator=(const NSOperationQueue&) = delete;

    void addOperation(std::shared_ptr<NSOperation> operation);
    // Blocks until every added operation has ended.
    void waitUntilAllOperationsAreFinished();
    // Whether the calling thread is one of this queue's.
    bool isCurrentQueue() const;

private:
    // Shared with the worker thread, which may outlive the queue when the
    // queue is dropped from its own operation's callbacks.
    struct State {
        std::mutex mutex;
        std::vector<std::shared_ptr<NSOperation>> pending;
        bool running = false;
        std::thread::id workerId;
    };
    static void drain(const std::shared_ptr<State>& state);
    std::shared_ptr<State> state_ = std::make_shared<State>();
    std::thread worker_;
};
