// The background transfer sessions of the photo uploads.
//
// One session per uploader family, created once on first use and kept for
// the life of the process. A session makes upload tasks from a request and a
// body (bytes, a file, or the request's own body). Each task calls its own
// completion on the main thread with (HTTP response, answer, raw bytes,
// error): the answer is the body read as JSON whatever its content type
// ("text/plain" included), or null when the body is not JSON (or nests
// deeper than BoundedJSON::kMaxDepth).
//
// The session-level hooks run on the session's own serial queue: the end of
// any transfer (task, error), body bytes sent (task, bytes, total sent, total
// expected) and the end of background events. Each installer replaces the
// hook of the same kind. A task's completion runs after the finished-transfer
// hook of that task. Tasks carry an identifier and a value their owner sets,
// so a finished transfer always reaches the queue that started it, even when
// queues share a session.
#pragma once

#include <any>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/NSError.h"
#include "platform/core/URLRequest.h"

class DispatchQueue;
class ShareSession;

class URLSessionTask : public std::enable_shared_from_this<URLSessionTask> {
public:
    enum class State { suspended, running, canceling, completed };
    using Completion = std::function<void(const std::optional<NSHTTPURLResponse>& response, const nlohmann::json& answer,
                                          const std::vector<uint8_t>& data, const std::optional<NSError>& error)>;

    uint64_t taskIdentifier() const { return identifier_; }
    const NSMutableURLRequest& originalRequest() const { return request_; }
    State state() const;
    // After completion: the response (absent on a transport error) and the error.
    std::optional<NSHTTPURLResponse> response() const;
    std::optional<NSError> error() const;
    int64_t countOfBytesSent() const;
    int64_t countOfBytesExpectedToSend() const;

    // A value the task's owner keeps on it (for example a photograph's index).
    void setUserValue(std::any value);
    std::any userValue() const;
    void setTaskDescription(std::string text);
    std::string taskDescription() const;

    // Starts a suspended task; otherwise does nothing.
    void resume();
    // Stops the task; it finishes with NSURLErrorCancelled (hooks and
    // completion run as for any other end).
    void cancel();

    URLSessionTask(std::shared_ptr<ShareSession> session, uint64_t identifier, NSMutableURLRequest request,
                   std::optional<std::string> bodyFile, Completion completion);

private:
    friend class ShareSession;
    struct Outcome;
    void finished(std::vector<uint8_t> data, std::optional<NSHTTPURLResponse> response, std::optional<NSError> error,
                  uint64_t epoch);
    void bodySent(int64_t bytes, int64_t total, int64_t expected, uint64_t epoch);

    std::shared_ptr<ShareSession> session_;
    const uint64_t identifier_;
    const NSMutableURLRequest request_;
    const std::optional<std::string> bodyFile_;
    Completion completion_;
    mutable std::mutex mutex_;
    State state_ = State::suspended;
    std::optional<NSHTTPURLResponse> response_;
    std::optional<NSError> error_;
    int64_t bytesSent_ = 0;
    int64_t bytesExpected_ = 0;
    uint64_t transferId_ = 0;
    std::any userValue_;
    std::string description_;
};

class ShareSession : public std::enable_shared_from_this<ShareSession> {
public:
    using TransferFinishedHook = std::function<void(const std::shared_ptr<URLSessionTask>& task,
                                                    const std::optional<NSError>& error)>;
    using BodySentHook = std::function<void(const std::shared_ptr<URLSessionTask>& task, int64_t bytesSent,
                                            int64_t totalBytesSent, int64_t totalBytesExpectedToSend)>;
    using BackgroundEventsFinishedHook = std::function<void()>;

    // The named sessions, each created on first use.
    static std::shared_ptr<ShareSession> instanceBackgroundSessionPoint();    // "Point.backgroundsession"
    static std::shared_ptr<ShareSession> instanceBackgroundSessionPole();     // "Pole.backgroundsession"
    static std::shared_ptr<ShareSession> instanceBackgroundSessionPOP();      // "POP.backgroundsession"
    static std::shared_ptr<ShareSession> instanceBackgroundSessionBTNV();     // "BTNV.backgroundsession"
    static std::shared_ptr<ShareSession> instanceBackgroundSessionKSNV();     // "KSNV.backgroundsession"
    static std::shared_ptr<ShareSession> instanceBackgroundSessionStarPOP();  // "StarPOP.backgroundsession"
    static std::shared_ptr<ShareSession> instanceBackgroundSessionContainer();  // "Container.backgroundsession"
    // The one image session of the process: the identifier of the first call
    // names it; later identifiers are ignored.
    static std::shared_ptr<ShareSession> instanceBackgroundSessionImg(const std::string& identifier);

    // Forgets every session made so far (tests): the next call of an
    // instance function makes a new one.
    static void resetSharedSessions();

    const std::string& identifier() const { return identifier_; }
    // The serial queue the hooks run on.
    std::shared_ptr<DispatchQueue> delegateQueue() const { return queue_; }

    // Upload tasks, created suspended: call resume(). The body's bytes are
    // shared with the task and its transfer, never copied (a vector is
    // taken over when it is moved in).
    std::shared_ptr<URLSessionTask> uploadTaskWithRequest(const NSMutableURLRequest& request, NSData fromData,
                                                          URLSessionTask::Completion completionHandler);
    std::shared_ptr<URLSessionTask> uploadTaskWithRequest(const NSMutableURLRequest& request,
                                                          std::vector<uint8_t> fromData,
                                                          URLSessionTask::Completion completionHandler);
    std::shared_ptr<URLSessionTask> uploadTaskWithRequestFromFile(const NSMutableURLRequest& request,
                                                                  const std::string& fromFile,
                                                                  URLSessionTask::Completion completionHandler);
    // The body is the request's own.
    std::shared_ptr<URLSessionTask> uploadTaskWithStreamedRequest(const NSMutableURLRequest& request,
                                                                  URLSessionTask::Completion completionHandler);

    void setTransferFinishedHook(TransferFinishedHook hook);
    void setBodySentHook(BodySentHook hook);
    void setBackgroundEventsFinishedHook(BackgroundEventsFinishedHook hook);
    // The system reports that every event of the background session was
    // delivered: runs the hook on the session queue.
    void backgroundEventsFinished();

    // The system's completion handler for the end of background events. The
    // system stand-in hands none over; the slot is there for the uploaders'
    // hook, which calls and clears it when set.
    std::function<void()> savedCompletionHandler() const;
    void setSavedCompletionHandler(std::function<void()> handler);

    explicit ShareSession(std::string identifier);

private:
    friend class URLSessionTask;
    std::shared_ptr<URLSessionTask> makeTask(NSMutableURLRequest request, std::optional<std::string> bodyFile,
                                             URLSessionTask::Completion completion);
    TransferFinishedHook transferFinishedHook() const;
    BodySentHook bodySentHook() const;

    const std::string identifier_;
    std::shared_ptr<DispatchQueue> queue_;
    mutable std::mutex mutex_;
    TransferFinishedHook finishedHook_;
    BodySentHook bodySentHook_;
    BackgroundEventsFinishedHook eventsHook_;
    std::function<void()> savedCompletionHandler_;
};
