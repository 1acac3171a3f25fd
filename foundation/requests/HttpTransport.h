// The HTTP engine of the process, under BaseOperation and ShareSession.
//
// The transfers run on libcurl's multi interface, driven by the main run
// loop itself: it moves them on at every turn and waits on their connections
// when it has nothing else to do, so a request costs no thread hop, never
// blocks the loop, and any number may run at once. When the main loop does
// not turn for a few milliseconds (long work on it, or a main thread
// blocked elsewhere) a thread of the engine drives them until it is back.
// Finished transfers leave their easy handles, with their shared options,
// for the next ones, and the connections stay open for reuse. Redirects are followed only within the same origin (scheme,
// host and port: never from https to http, never to another server), at most
// 16 in a row; any other redirect ends the request with an error, so a body
// never goes to an address the caller did not name. A 303, and a 301 or 302
// of a POST, continue with a GET without the body; 307 and 308 repeat the
// request with its body. TLS certificates and host names are verified, and
// one cookie store is shared by every transfer of the process:
// the main web service keeps its session in cookies, so a cookie set by one
// answer goes with the next request. A request that sets its own "Cookie"
// field sends that field instead of the stored cookies (an empty "Cookie"
// sends none), while cookies its answer sets are still stored.
//
// While the device has no network (Reachability), a request ends at once
// with NSURLErrorNotConnectedToInternet.
//
// On a slow network (Reachability::answerDelay()) an answer that came in is
// held that long on the device's clock before onFinish gets it: it waits on
// the main run loop as a timer, so Clock::advance brings it in time order,
// and it no longer counts in TransfersInFlight meanwhile. The request's
// limits hold on that clock too: the application sees nothing while the
// answer is held, so an answer held past the request's time-out, or past
// the deadline counted from the request's start, ends in NSURLErrorTimedOut
// at that moment instead. Cancelling a held answer ends it at once. On the
// normal network nothing is held.
//
// The time-out of a request (NSMutableURLRequest::timeoutInterval) is the
// longest real time the exchange may go without any progress; besides, the
// whole exchange must end within the setting requestDeadlineSeconds, so a
// server that sends a byte now and then cannot keep a request alive. Both
// end in NSURLErrorTimedOut.
//
// An answer may be no larger than the setting answerSizeLimitBytes: as
// received, as announced by its Content-Length, and as it is after content
// decoding (a small compressed answer may inflate to gigabytes). Past it the
// request ends in NSURLErrorDataLengthExceedsMaximum and what came is dropped.
//
// The engine calls back on whichever thread drives (the main thread or the
// engine's own); the layers above hand the result to the main queue or a
// session queue, never calling on from inside the callback.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/requests/TransfersInFlight.h"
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
    // Driving thread: body bytes went out (bytes just sent, total sent, total expected).
    std::function<void(int64_t, int64_t, int64_t)> onBodySent;
    // Driving thread (the main thread for an answer a slow network held):
    // called exactly once, also after cancel() (with NSURLErrorCancelled),
    // never after abandonAll().
    std::function<void(HttpTransferResult)> onFinish;
    // The caller's count of this answer, which stops counting while a slow
    // network holds the answer back.
    std::optional<TransfersInFlight::Ticket> inFlight;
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
    // Number of transfers the engine still drives. An answer has not been
    // handled when its transfer ends: who waits for answers reads
    // TransfersInFlight.
    size_t activeCount();
    // How often the engine's own thread has woken up. It sleeps while the
    // main loop waits on the transfers itself, however long they wait.
    uint64_t engineThreadWakes() const;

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
    // Whether a redirect from one address to another is followed: both http
    // or https addresses of the same origin (scheme, host, port).
    static bool redirectAllowed(const std::string& from, const std::string& to);

    // Used when the settings give no usable value.
    static constexpr double kDefaultAnswerSizeLimitBytes = 64.0 * 1024 * 1024;
    static constexpr double kDefaultDeadlineSeconds = 300;

    struct Engine;

private:
    HttpTransport();
    Engine* engine_;
};
