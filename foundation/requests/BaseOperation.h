// One HTTP exchange with a completion and an error callback.
//
// An operation is made empty (init) and given a mutable URL request
// (setRequest); callers fill method, headers and body on request(), set the
// completion (received data, HTTP response; called whatever the status) and
// the error callback (transport error), and start it. The exchange runs off
// the main thread; exactly one of the two callbacks then runs on the main run
// loop. After cancel() neither runs. Starting without a request, or with an
// address that cannot be requested, ends in the error callback too.
//
// The factories build requests to the main web service: a path is appended
// to the service's base address (setting mainServiceBaseUrl) after a "/", a
// full address ("scheme://host…") is used as it is, and the result is
// percent-encoded as fotmatFullUrl says. Use PathBuilder to turn user text
// into path segments.
//
// Each start writes the log line desAPI() ("API <method>-><address>"). A body
// is logged only when the caller asks with setLogsBody(true), which no caller
// does for a body carrying a password, token, key or credential.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/NSError.h"
#include "platform/core/URLRequest.h"

class BaseOperation : public std::enable_shared_from_this<BaseOperation> {
public:
    using CompletionHandler = std::function<void(const std::vector<uint8_t>& data, const NSHTTPURLResponse& response)>;
    using ErrorHandler = std::function<void(const NSError& error)>;
    using Configuration = std::function<void(const std::shared_ptr<BaseOperation>& operation)>;

    // A new, empty operation.
    static std::shared_ptr<BaseOperation> init();

    void setRequest(const NSMutableURLRequest& request);
    // The request to fill before start(); null until one is set.
    std::shared_ptr<NSMutableURLRequest> request() const { return request_; }

    void setCompletionHandler(CompletionHandler handler);
    void setErrorHandler(ErrorHandler handler);

    // Sends the request. The callbacks are released once one of them ran.
    // A second start while the exchange runs is ignored.
    void start();
    // Stops the exchange and drops what was received; no callback follows.
    void cancel();
    bool isExecuting() const { return executing_; }
    bool isCancelled() const { return cancelled_; }

    // GET of a path of the main web service (or of a full address), with
    // Content-Type "application/json"; not started.
    static std::shared_ptr<BaseOperation> initHttpGET(const std::string& path);
    // POST of a JSON text as UTF-8 body, Content-Type "application/json"; not started.
    // A body given up by the caller (moved in) is sent from where it is: the
    // request, each start of it and the transfer share it, never a copy.
    static std::shared_ptr<BaseOperation> initHttpPOST(const std::string& path, std::string jsonPost);
    // POST of raw bytes with the given content type; not started.
    static std::shared_ptr<BaseOperation> initHttpPOST(const std::string& path, std::vector<uint8_t> data,
                                                       const std::string& contentType);
    // As initHttpGET; the configuration callback installs the completion and
    // error callbacks on the new operation, which is then started.
    static std::shared_ptr<BaseOperation> initBaseHttpGET(const std::string& path, const Configuration& completion);
    static std::shared_ptr<BaseOperation> initBaseHttpPOST(const std::string& path, std::string jsonPost,
                                                           const Configuration& completion);

    // The address of a main-web-service request: base address, "/" and the
    // path, or the argument itself when it is a full address; percent-encoded
    // as PathBuilder::encodeUrlFragment says.
    static std::string fotmatFullUrl(const std::string& path);

    // The full address the operation requests ("" without a request).
    std::string fullUrl() const;
    // The log line: "API %@->%@" (method, address with secret query values
    // masked), followed by " " and the body when setLogsBody(true).
    std::string desAPI() const;
    void setLogsBody(bool on) { logsBody_ = on; }

    // Every request log line also goes to this hook (tests, console trace).
    static void setLogHook(std::function<void(const std::string&)> hook);

    BaseOperation() = default;  // use init()

private:
    void deliver(uint64_t generation, uint64_t epoch, std::vector<uint8_t> data,
                 std::optional<NSHTTPURLResponse> response, std::optional<NSError> error);

    std::shared_ptr<NSMutableURLRequest> request_;
    CompletionHandler completion_;
    ErrorHandler error_;
    bool logsBody_ = false;
    std::atomic<bool> executing_{false};
    std::atomic<bool> cancelled_{false};
    uint64_t transferId_ = 0;
    uint64_t generation_ = 0;  // which start() a delivery belongs to
};
