/*
 * Runs one HTTP exchange from request to callback. start() stamps the exchange with a generation
 * and the transport's epoch and hands a copy of the request to the shared HttpTransport. The
 * result travels through dispatchMainAsync to deliver(), which drops it when either stamp is out
 * of date or the operation was cancelled. The factories fill in a request first; handlers and body
 * must be in place before start().
 */
#include "foundation/requests/BaseOperation.h"

#include "foundation/requests/BaseProxy.h"
#include "foundation/requests/HttpTransport.h"
#include "foundation/requests/PathBuilder.h"
#include "foundation/requests/TransfersInFlight.h"
#include "foundation/registries/Settings.h"
#include "platform/core/Dispatch.h"

namespace {

// "scheme://host…": a scheme and an authority that is not empty.
bool isFullAddress(const std::string& text) {
    size_t length = PathBuilder::schemeAndAuthorityLength(text);
    return length > 0 && text.compare(length - 3, 3, "://") != 0;
}

std::shared_ptr<BaseOperation> makeOperation(const std::string& path, const std::string& method) {
    NSMutableURLRequest request(BaseOperation::fotmatFullUrl(path));
    request.setHTTPMethod(method);
    request.setValue("application/json", "Content-Type");
    auto operation = BaseOperation::init();
    operation->setRequest(request);
    return operation;
}

}  // namespace

std::shared_ptr<BaseOperation> BaseOperation::init() { return std::make_shared<BaseOperation>(); }

void BaseOperation::setRequest(const NSMutableURLRequest& request) {
    // Stores a copy, so later edits to the caller's object have no effect; change the stored one
    // through request().
    request_ = std::make_shared<NSMutableURLRequest>(request);
}

void BaseOperation::setCompletionHandler(CompletionHandler handler) { completion_ = std::move(handler); }

void BaseOperation::setErrorHandler(ErrorHandler handler) { error_ = std::move(handler); }

void BaseOperation::start() {
    if (executing_) return;
    // Keeps the operation alive until its result is handled. This needs an operation owned by a
    // shared_ptr, as init() gives.
    auto self = shared_from_this();
    cancelled_ = false;
    executing_ = true;
    // Tells a restart from the exchange before it. After start (1), cancel and start (2), a late
    // result of 1 is dropped although cancelled_ is false again.
    uint64_t generation = ++generation_;
    uint64_t epoch = HttpTransport::shared().epoch();
    if (!request_) {
        // Nothing to send still ends the exchange, so a caller waiting with a
        // progress overlay hears about it.
        NSError error = NSError::errorWithDomain(NSURLErrorDomain, NSURLErrorBadURL, {{NSLocalizedDescriptionKey, "bad URL"}});
        // Queued, not called directly, so start() returns before the error callback runs.
        dispatchMainAsync([self, generation, epoch, error] {
            self->deliver(generation, epoch, {}, std::nullopt, error);
        });
        return;
    }
    HttpTransport::log(desAPI());
    HttpTransferSpec spec;
    // The transfer's own request; its body is the same bytes, shared.
    spec.request = *request_;
    auto ticket = TransfersInFlight::begin(epoch);
    spec.inFlight = ticket;
    spec.onFinish = [self, generation, epoch, ticket](HttpTransferResult result) {
        // The delivery is queued before the ticket ends, so whoever sees the ticket gone can count
        // on the delivery being in the main queue already.
        dispatchMainAsync([self, generation, epoch, result = std::move(result)]() mutable {
            self->deliver(generation, epoch, std::move(result.data), std::move(result.response), std::move(result.error));
        });
        TransfersInFlight::end(ticket);
    };
    transferId_ = HttpTransport::shared().start(std::move(spec));
}

void BaseOperation::deliver(uint64_t generation, uint64_t epoch, std::vector<uint8_t> data,
                            std::optional<NSHTTPURLResponse> response, std::optional<NSError> error) {
    // A result of an older generation must leave before touching anything below: executing_ and
    // the callbacks then belong to the newer start.
    if (generation != generation_ || cancelled_ || epoch != HttpTransport::shared().epoch()) return;
    // Cleared before the callback runs, so the callback may install new handlers and start this
    // operation again.
    executing_ = false;
    transferId_ = 0;
    // Released before the call: a callback that holds its own operation must
    // not keep it alive for ever.
    CompletionHandler completion = std::move(completion_);
    ErrorHandler errorHandler = std::move(error_);
    // A moved-from std::function has an unspecified value, so both are emptied explicitly.
    completion_ = nullptr;
    error_ = nullptr;
    if (error) {
        // An answer past the size limit is said as such, not as a network
        // fault, whoever asked.
        BaseProxy::fail(errorHandler, *error);
    } else if (response) {
        if (completion) completion(data, *response);
    }
}

void BaseOperation::cancel() {
    // The flag also stops a result already queued for the main thread, which cancelling the
    // transfer cannot call back.
    cancelled_ = true;
    executing_ = false;
    if (transferId_) HttpTransport::shared().cancel(transferId_);
    transferId_ = 0;
    // Dropping the handlers frees what they hold, so a start after cancel() needs them set again.
    completion_ = nullptr;
    error_ = nullptr;
}

std::shared_ptr<BaseOperation> BaseOperation::initHttpGET(const std::string& path) { return makeOperation(path, "GET"); }

std::shared_ptr<BaseOperation> BaseOperation::initHttpPOST(const std::string& path, std::string jsonPost) {
    auto operation = makeOperation(path, "POST");
    operation->request()->setHTTPBody(std::move(jsonPost));
    return operation;
}

std::shared_ptr<BaseOperation> BaseOperation::initHttpPOST(const std::string& path, std::vector<uint8_t> data,
                                                           const std::string& contentType) {
    auto operation = makeOperation(path, "POST");
    // Must follow makeOperation, which sets the JSON type first.
    operation->request()->setValue(contentType, "Content-Type");
    operation->request()->setHTTPBody(std::move(data));
    return operation;
}

std::shared_ptr<BaseOperation> BaseOperation::initBaseHttpGET(const std::string& path, const Configuration& completion) {
    auto operation = initHttpGET(path);
    // Runs before start(), so the handlers are in place when the request goes out. An empty
    // configuration starts the request with no callbacks.
    if (completion) completion(operation);
    operation->start();
    return operation;
}

std::shared_ptr<BaseOperation> BaseOperation::initBaseHttpPOST(const std::string& path, std::string jsonPost,
                                                               const Configuration& completion) {
    auto operation = initHttpPOST(path, std::move(jsonPost));
    if (completion) completion(operation);
    operation->start();
    return operation;
}

std::string BaseOperation::fotmatFullUrl(const std::string& path) {
    std::string address = isFullAddress(path) ? path : Settings::get(SettingKey::mainServiceBaseUrl) + "/" + path;
    return PathBuilder::encodeUrlFragment(address);
}

std::string BaseOperation::fullUrl() const { return request_ ? request_->URL() : ""; }

std::string BaseOperation::desAPI() const {
    if (!request_) return "API ->";
    std::string line = "API " + request_->HTTPMethod() + "->" + HttpTransport::redactedUrl(request_->URL());
    if (logsBody_ && !request_->HTTPBody().empty()) line += " " + request_->HTTPBodyString();
    return line;
}

void BaseOperation::setLogHook(std::function<void(const std::string&)> hook) {
    HttpTransport::setLogHook(std::move(hook));
}
