// The HTTP engine of the process, under BaseOperation and ShareSession.
//
// One worker thread drives every transfer with libcurl, so requests never
// block the main run loop and any number may run at once. Redirects are
// followed (http and https only), TLS certificates and host names are
// verified, and one cookie store is shared by every transfer of the process:
// the main web service keeps its session in cookies, so a cookie set by one
// answer goes with the next request. A request that sets its own "Cookie"
// field sends that field instead of the stored cookies (an empty "Cookie"
// sends none), while cookies its answer sets are still stored.
//
// While the device has no network (Reachability), a request ends at once
// with NSURLErrorNotConnectedToInternet.
//
// The time-out of a request (NSMutableURLRequest::timeoutInterval) is the
// longest real time the exchange may go without any progress.
//
// The engine calls back on its own thread; the layers above hop to the main
// run loop or a session queue.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/NSError.h"
#include "platform/core/URLRequest.h"

struct HttpTransferResult {
    // The body of the last response (a redirect's body is dropped).
    std::vector<uint8_t> data;
    // Set when the exchange completed; absent on a transport error.
    std::optional<NSHTTPURLResponse> response;
    // Set on a transport error (NSURLErrorDomain).
    std::optional<NSError> error;
};

struct HttpTransferSpec {
    NSMutableURLRequest request;
    // When set, the body is read from this file instead of request.HTTPBody().
    std::optional<std::string> bodyFile;
    // Engine thread: body bytes went out (bytes just sent, total sent, total expected).
    std::function<void(int64_t, int64_t, int64_t)> onBodySent;
    // Engine thread: called exactly once, also after cancel() (with
    // NSURLErrorCancelled), never after abandonAll().
    std::function<void(HttpTransferResult)> onFinish;
};

class HttpTransport {
public:
    static HttpTransport& shared();

    // Starts a transfer; returns its id.
    uint64_t start(HttpTransferSpec spec);
    // Stops a transfer; it finishes with NSURLErrorCancelled. Unknown or
    // finished ids are ignored.
    void cancel(uint64_t transferId);
    // Drops every transfer without calling back and moves to a new epoch.
    // Deliveries already on their way compare the epoch they started in with
    // epoch() and drop themselves. Used when a test ends.
    void abandonAll();
    uint64_t epoch() const;
    // Number of transfers not yet finished.
    size_t activeCount();

    // The shared cookie store.
    void clearCookies();
    // Every stored cookie as "name=value" (for tests and the console).
    std::vector<std::string> cookieNameValues();

    // Request log: each line goes to standard error and to the hook (tests,
    // the console's trace). Lines never carry a body unless the caller asked.
    static void log(const std::string& line);
    static void setLogHook(std::function<void(const std::string&)> hook);
    static void setLogToStandardError(bool on);
    // The address with the values of secret query parameters ("key",
    // "token", "password", …) replaced by "***", for log lines.
    static std::string redactedUrl(const std::string& url);

    struct Engine;

private:
    HttpTransport();
    Engine* engine_;
};
