/*
 * Runs uploads as tasks of shared sessions, each session with its own serial queue. A task made by
 * a session is sent by resume; the transport reports back to bodySent and finished, which pass the
 * news to the session's hooks on its queue, and the answer then goes to the completion on the main
 * thread. The epoch of the transport, noted when the task starts, is compared at each hop, so
 * results from before an epoch change are dropped. A registry hands out the sessions by name, and
 * one mutex per task and per session guards their fields.
 */
#include "foundation/requests/ShareSession.h"

#include <map>

#include <nlohmann/json.hpp>

#include "foundation/requests/HttpTransport.h"
#include "foundation/requests/TransfersInFlight.h"
#include "platform/core/BoundedJSON.h"
#include "platform/core/Dispatch.h"
#include "platform/core/ProcessEnd.h"

namespace {

// The mutex guards both the map and the image session, which has a slot of its own because it is
// found without regard to its identifier.
struct Registry {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<ShareSession>> named;
    std::shared_ptr<ShareSession> image;
};

// When the process ends, after the transport stopped: every shared
// session's queue runs what it was given, so no upload work is left running
// while the process ends.
void finishSharedSessions();

// The initialiser runs once even when threads race here, so the process-end handler is registered
// a single time, and only if a session was ever asked for.
Registry& registry() {
    static Registry* r = [] {
        atProcessEnd(ProcessEndStage::drainQueues, finishSharedSessions);
        return new Registry();  // lives for the whole process
    }();
    return *r;
}

// The sessions are copied out and the lock released before waiting: work on a queue may itself ask
// for a shared session, and would otherwise wait for the mutex held here.
void finishSharedSessions() {
    std::vector<std::shared_ptr<ShareSession>> sessions;
    {
        auto& r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        for (auto& [name, session] : r.named) sessions.push_back(session);
        if (r.image) sessions.push_back(r.image);
    }
    // The queue is serial, so an empty block run with sync returns only after the blocks queued
    // before it have run.
    for (auto& session : sessions) session->delegateQueue()->sync([] {});
}

// Looking up and creating happen under one lock, so two threads asking for the same name get the
// same session.
std::shared_ptr<ShareSession> namedSession(const std::string& identifier) {
    auto& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto& slot = r.named[identifier];
    if (!slot) slot = std::make_shared<ShareSession>(identifier);
    return slot;
}

// Shared by all sessions, so a task's identifier is unique in the process and not just in its
// session.
std::atomic<uint64_t> gNextTaskIdentifier{1};

// True once the transport's epoch has moved on since the given one was noted. Work that finds
// itself stale drops its result without calling hooks or completion.
bool stale(uint64_t epoch) { return epoch != HttpTransport::shared().epoch(); }

}  // namespace

// ---------------------------------------------------------------------------

URLSessionTask::URLSessionTask(std::shared_ptr<ShareSession> session, uint64_t identifier, NSMutableURLRequest request,
                               std::optional<std::string> bodyFile, Completion completion)
    : session_(std::move(session)),
      identifier_(identifier),
      request_(std::move(request)),
      bodyFile_(std::move(bodyFile)),
      completion_(std::move(completion)) {}

URLSessionTask::State URLSessionTask::state() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return state_;
}

// Returns a copy made under the lock, as the transport's callback may set the response from
// another thread. It stays empty until finished has run.
std::optional<NSHTTPURLResponse> URLSessionTask::response() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return response_;
}

std::optional<NSError> URLSessionTask::error() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return error_;
}

int64_t URLSessionTask::countOfBytesSent() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return bytesSent_;
}

int64_t URLSessionTask::countOfBytesExpectedToSend() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return bytesExpected_;
}

void URLSessionTask::setUserValue(std::any value) {
    std::lock_guard<std::mutex> lock(mutex_);
    userValue_ = std::move(value);
}

std::any URLSessionTask::userValue() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return userValue_;
}

void URLSessionTask::setTaskDescription(std::string text) {
    std::lock_guard<std::mutex> lock(mutex_);
    description_ = std::move(text);
}

std::string URLSessionTask::taskDescription() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return description_;
}

void URLSessionTask::resume() {
    std::lock_guard<std::mutex> lock(mutex_);
    // A task starts at most once: a second resume, or one after cancel, does nothing.
    if (state_ != State::suspended) return;
    state_ = State::running;
    // The callbacks hold the task, so it lives until the transfer ends even when the caller lets
    // go of it.
    auto self = shared_from_this();
    uint64_t epoch = HttpTransport::shared().epoch();
    HttpTransferSpec spec;
    // The transfer's own request; its body is the task's bytes, shared.
    spec.request = request_;
    spec.bodyFile = bodyFile_;
    spec.onBodySent = [self, epoch](int64_t bytes, int64_t total, int64_t expected) {
        self->bodySent(bytes, total, expected, epoch);
    };
    // The ticket opens before the transfer starts and is closed on the session's queue after the
    // answer was passed on. That closing block does not look at the epoch, so a dropped answer
    // still closes its ticket.
    auto ticket = TransfersInFlight::begin(epoch);
    spec.inFlight = ticket;
    spec.onFinish = [self, epoch, ticket](HttpTransferResult result) {
        self->finished(std::move(result.data), std::move(result.response), std::move(result.error), epoch);
        // The session queue is serial: this runs after the block that hands
        // the answer to the main thread.
        self->session_->queue_->async([ticket] { TransfersInFlight::end(ticket); });
    };
    HttpTransport::log("API " + request_.HTTPMethod() + "->" + HttpTransport::redactedUrl(request_.URL()));
    // Started with the lock held, so a cancel from another thread waits until transferId_ is set.
    // In turn, start must not call onBodySent or onFinish on this thread before it returns, since
    // both lock the same mutex.
    transferId_ = HttpTransport::shared().start(std::move(spec));
}

void URLSessionTask::cancel() {
    std::unique_lock<std::mutex> lock(mutex_);
    // A task that was never started has no transfer to report its end, so it finishes itself with
    // NSURLErrorCancelled, and the completion still gets its call by way of the queue and the main
    // thread.
    if (state_ == State::suspended) {
        state_ = State::canceling;
        // finished locks the same mutex, which is not recursive, so it must be released first.
        lock.unlock();
        finished({}, std::nullopt,
                 NSError::errorWithDomain(NSURLErrorDomain, NSURLErrorCancelled,
                                          {{NSLocalizedDescriptionKey, "cancelled"}, {NSErrorFailingURLStringKey, request_.URL()}}),
                 HttpTransport::shared().epoch());
        return;
    }
    if (state_ != State::running) return;
    state_ = State::canceling;
    uint64_t transferId = transferId_;
    lock.unlock();
    // Only asks the transport to stop. The task stays in canceling until onFinish arrives and
    // finished marks it completed.
    HttpTransport::shared().cancel(transferId);
}

void URLSessionTask::bodySent(int64_t bytes, int64_t total, int64_t expected, uint64_t epoch) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The counts are stored before the hook is looked at, so countOfBytesSent is right for
        // those who poll instead of listening. total is the running sum, bytes the latest step.
        bytesSent_ = total;
        bytesExpected_ = expected;
    }
    // Nobody listens to the bytes going out: no hop to the session's queue
    // at each step of the transfer, which would wake its thread a dozen
    // times for each 1 MiB sent.
    if (!session_->bodySentHook()) return;
    auto self = shared_from_this();
    session_->queue_->async([self, bytes, total, expected, epoch] {
        if (stale(epoch)) return;
        // Read again, as the hook may have been replaced or removed while this block waited.
        if (auto hook = self->session_->bodySentHook()) hook(self, bytes, total, expected);
    });
}

void URLSessionTask::finished(std::vector<uint8_t> data, std::optional<NSHTTPURLResponse> response,
                              std::optional<NSError> error, uint64_t epoch) {
    {
        // The outcome is stored before anything is queued, so a hook or completion that asks the
        // task finds it completed, with its response and error.
        std::lock_guard<std::mutex> lock(mutex_);
        state_ = State::completed;
        response_ = std::move(response);
        error_ = std::move(error);
    }
    auto self = shared_from_this();
    // Hook and parsing run on the session's queue, which keeps a large answer from holding up the
    // main thread. The hook comes before the completion, and blocks of one session keep their
    // order.
    session_->queue_->async([self, data = std::move(data), epoch]() mutable {
        if (stale(epoch)) return;
        auto error = self->error();
        if (auto hook = self->session_->transferFinishedHook()) hook(self, error);
        auto parsed = BoundedJSON::parse(data);
        // An answer that cannot be parsed becomes JSON null; the completion gets the raw bytes as
        // well and can tell the difference. The tree is shared so that copying the block does not
        // copy it.
        auto answer = std::make_shared<const nlohmann::json>(parsed ? std::move(*parsed) : nlohmann::json());
        dispatchMainAsync([self, answer, data = std::move(data), epoch] {
            // Checked a second time because the epoch may change while the block waits for the
            // main thread.
            if (stale(epoch)) return;
            Completion completion;
            {
                std::lock_guard<std::mutex> lock(self->mutex_);
                // Taken out under the lock and called outside it: the completion runs at most
                // once, may call the task's own methods, and no longer keeps alive what it
                // captured once it has run.
                completion = std::move(self->completion_);
                self->completion_ = nullptr;
            }
            if (completion) completion(self->response(), *answer, data, self->error());
        });
    });
}

// ---------------------------------------------------------------------------

ShareSession::ShareSession(std::string identifier)
    : identifier_(std::move(identifier)), queue_(DispatchQueue::serial(identifier_)) {}

// Each named session has its own queue, so a slow hook or a large answer in one does not delay the
// others.
std::shared_ptr<ShareSession> ShareSession::instanceBackgroundSessionPoint() { return namedSession("Point.backgroundsession"); }
std::shared_ptr<ShareSession> ShareSession::instanceBackgroundSessionPole() { return namedSession("Pole.backgroundsession"); }
std::shared_ptr<ShareSession> ShareSession::instanceBackgroundSessionPOP() { return namedSession("POP.backgroundsession"); }
std::shared_ptr<ShareSession> ShareSession::instanceBackgroundSessionBTNV() { return namedSession("BTNV.backgroundsession"); }
std::shared_ptr<ShareSession> ShareSession::instanceBackgroundSessionKSNV() { return namedSession("KSNV.backgroundsession"); }
std::shared_ptr<ShareSession> ShareSession::instanceBackgroundSessionStarPOP() {
    return namedSession("StarPOP.backgroundsession");
}

std::shared_ptr<ShareSession> ShareSession::instanceBackgroundSessionContainer() {
    return namedSession("Container.backgroundsession");
}

// The identifier counts only for the call that creates the session. Later calls get that same
// session whatever they pass, until resetSharedSessions clears the slot.
std::shared_ptr<ShareSession> ShareSession::instanceBackgroundSessionImg(const std::string& identifier) {
    auto& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (!r.image) r.image = std::make_shared<ShareSession>(identifier);
    return r.image;
}

// The sessions are swapped into locals declared outside the locked block, so they are released
// after the mutex is. Tasks hold their session, so one with work under way lives on until that
// ends, while the next request for its name creates a new session that needs its hooks set again.
void ShareSession::resetSharedSessions() {
    std::map<std::string, std::shared_ptr<ShareSession>> named;
    std::shared_ptr<ShareSession> image;
    {
        auto& r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        named.swap(r.named);
        image.swap(r.image);
    }
}

// The task keeps the session alive through shared_from_this, so the session must itself be owned
// by a shared_ptr. Nothing is sent before resume is called on the task.
std::shared_ptr<URLSessionTask> ShareSession::makeTask(NSMutableURLRequest request, std::optional<std::string> bodyFile,
                                                       URLSessionTask::Completion completion) {
    return std::make_shared<URLSessionTask>(shared_from_this(), gNextTaskIdentifier++, std::move(request),
                                            std::move(bodyFile), std::move(completion));
}

std::shared_ptr<URLSessionTask> ShareSession::uploadTaskWithRequest(const NSMutableURLRequest& request,
                                                                    NSData fromData,
                                                                    URLSessionTask::Completion completionHandler) {
    // The body goes into a copy, so the caller's request stays as it was and can be used for
    // further tasks.
    NSMutableURLRequest withBody = request;
    withBody.setHTTPBody(std::move(fromData));
    return makeTask(std::move(withBody), std::nullopt, std::move(completionHandler));
}

std::shared_ptr<URLSessionTask> ShareSession::uploadTaskWithRequest(const NSMutableURLRequest& request,
                                                                    std::vector<uint8_t> fromData,
                                                                    URLSessionTask::Completion completionHandler) {
    return uploadTaskWithRequest(request, NSData(std::move(fromData)), std::move(completionHandler));
}

std::shared_ptr<URLSessionTask> ShareSession::uploadTaskWithRequestFromFile(const NSMutableURLRequest& request,
                                                                            const std::string& fromFile,
                                                                            URLSessionTask::Completion completionHandler) {
    NSMutableURLRequest withoutBody = request;
    // The bytes come from the file, so a body left in the request is cleared. Only the path is
    // kept here, so the file must stay in place until the transport has read it.
    withoutBody.setHTTPBody(std::vector<uint8_t>{});
    return makeTask(std::move(withoutBody), fromFile, std::move(completionHandler));
}

std::shared_ptr<URLSessionTask> ShareSession::uploadTaskWithStreamedRequest(const NSMutableURLRequest& request,
                                                                            URLSessionTask::Completion completionHandler) {
    // The request goes out with whatever body it already carries.
    return makeTask(request, std::nullopt, std::move(completionHandler));
}

void ShareSession::setTransferFinishedHook(TransferFinishedHook hook) {
    std::lock_guard<std::mutex> lock(mutex_);
    finishedHook_ = std::move(hook);
}

// Also reaches transfers under way, since bodySent asks for the hook at each step. An empty hook
// stops the reports and spares the queue.
void ShareSession::setBodySentHook(BodySentHook hook) {
    std::lock_guard<std::mutex> lock(mutex_);
    bodySentHook_ = std::move(hook);
}

void ShareSession::setBackgroundEventsFinishedHook(BackgroundEventsFinishedHook hook) {
    std::lock_guard<std::mutex> lock(mutex_);
    eventsHook_ = std::move(hook);
}

void ShareSession::backgroundEventsFinished() {
    auto self = shared_from_this();
    // Queued behind the work already given to the session, so the hook runs after the finished
    // hooks of transfers reported earlier.
    queue_->async([self] {
        BackgroundEventsFinishedHook hook;
        {
            std::lock_guard<std::mutex> lock(self->mutex_);
            // Copied under the lock and called without it, so the hook may set hooks on this
            // session.
            hook = self->eventsHook_;
        }
        if (hook) hook();
    });
}

// Hands out a copy, so callers run the hook without holding the lock and a replacement set
// meanwhile does not disturb a call in progress.
ShareSession::TransferFinishedHook ShareSession::transferFinishedHook() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return finishedHook_;
}

ShareSession::BodySentHook ShareSession::bodySentHook() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return bodySentHook_;
}

// The stored handler stays in place, so asking twice gives it twice until
// setSavedCompletionHandler replaces it.
std::function<void()> ShareSession::savedCompletionHandler() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return savedCompletionHandler_;
}

void ShareSession::setSavedCompletionHandler(std::function<void()> handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    savedCompletionHandler_ = std::move(handler);
}
