#include "foundation/requests/HttpTransport.h"
#include "platform/core/CallContext.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>
#include <thread>

#include <curl/curl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include "foundation/registries/Settings.h"
#include "foundation/requests/RequestGate.h"
#include "platform/core/Dispatch.h"
#include "platform/core/ProcessEnd.h"
#include "platform/core/RunLoopSource.h"
#include "platform/ui/Device.h"

namespace {

double steadyNow() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string trim(std::string_view s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return "";
    size_t e = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(b, e - b + 1));
}

// Header text must not be able to start a new header line.
std::string singleLine(std::string s) {
    for (char& c : s) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    return s;
}

NSError transportError(long code, const std::string& description, const std::string& url, const std::string& reason = "") {
    std::map<std::string, std::string> info{{NSLocalizedDescriptionKey, description}, {NSErrorFailingURLStringKey, url}};
    if (!reason.empty()) info[NSUnderlyingErrorReasonKey] = reason;
    return NSError::errorWithDomain(NSURLErrorDomain, code, std::move(info));
}

NSError errorForCurlCode(CURLcode code, const std::string& url, const std::string& reason) {
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
            return transportError(NSURLErrorTimedOut, "The request timed out.", url, reason);
        case CURLE_COULDNT_CONNECT:
            return transportError(NSURLErrorCannotConnectToHost, "Could not connect to the server.", url, reason);
        case CURLE_COULDNT_RESOLVE_HOST:
            return transportError(NSURLErrorCannotFindHost, "A server with the specified hostname could not be found.",
                                  url, reason);
        case CURLE_UNSUPPORTED_PROTOCOL:
            return transportError(NSURLErrorUnsupportedURL, "unsupported URL", url, reason);
        case CURLE_URL_MALFORMAT:
            return transportError(NSURLErrorBadURL, "bad URL", url, reason);
        case CURLE_TOO_MANY_REDIRECTS:
            return transportError(NSURLErrorHTTPTooManyRedirects, "too many HTTP redirects", url, reason);
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
            return transportError(NSURLErrorServerCertificateUntrusted, "The certificate for this server is invalid.", url,
                                  reason);
        case CURLE_SSL_CONNECT_ERROR:
            return transportError(NSURLErrorSecureConnectionFailed,
                                  "An SSL error has occurred and a secure connection to the server cannot be made.", url,
                                  reason);
        case CURLE_GOT_NOTHING:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_PARTIAL_FILE:
            return transportError(NSURLErrorNetworkConnectionLost, "The network connection was lost.", url, reason);
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_BAD_CONTENT_ENCODING:
            return transportError(NSURLErrorBadServerResponse, "bad server response", url, reason);
        case CURLE_READ_ERROR:
            return transportError(NSURLErrorFileDoesNotExist, "The file does not exist.", url, reason);
        default:
            return transportError(NSURLErrorUnknown, "unknown error", url, reason);
    }
}

struct Transfer {
    uint64_t id = 0;
    HttpTransferSpec spec;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string method;  // upper case; changes when a redirect turns it into a GET
    std::vector<uint8_t> data;
    HTTPHeaderFields responseHeaders;
    double lastActivity = 0;
    double timeout = NSMutableURLRequest::defaultTimeoutInterval;
    double deadlineSeconds = 0;  // how long the whole exchange may take
    double deadline = 0;         // steady time by which it must end
    double deviceStart = 0;      // the device's clock when the request was made
    int64_t sizeLimit = 0;
    int64_t headerBytes = 0;
    // The Content-Length of the response being read, -1 when none came.
    int64_t announcedLength = -1;
    // The blank line that ends the response's header block came. A
    // connection closed before it leaves no answer at all, although the
    // library counts a status line as one.
    bool headersEnded = false;
    bool tooLarge = false;
    int redirects = 0;
    bool privateCookies = false;
    FILE* file = nullptr;
    int64_t bodySize = -1;  // -1: no body
    int64_t bodyOffset = 0;
    int64_t lastSent = 0;
    curl_off_t lastReceived = 0;
    // How often the request went out at its current address. GET and HEAD
    // may go out twice (a kept connection found dead before any answer);
    // every other method once: its first copy may have been acted on.
    int attempts = 0;
    // The library wanted to send the request again and was refused.
    bool resendRefused = false;
    char errorBuffer[CURL_ERROR_SIZE] = {0};

    bool mayGoOutAgain() const { return method == "GET" || method == "HEAD"; }
};

// The body as the caller gets it, after any content decoding: the limit
// holds for what a small compressed answer inflates to as well.
size_t onWrite(char* ptr, size_t size, size_t nmemb, void* userdata) {
    auto* t = static_cast<Transfer*>(userdata);
    size_t n = size * nmemb;
    if (static_cast<int64_t>(t->data.size() + n) > t->sizeLimit) {
        t->tooLarge = true;
        return 0;  // stops the transfer
    }
    // Room for the whole announced body at once, rather than doubling past
    // it; never more than an answer may hold, whatever the server announces.
    // A compressed answer grows from there as it inflates.
    if (t->data.empty() && t->announcedLength > 0)
        t->data.reserve(static_cast<size_t>(std::min(t->announcedLength, t->sizeLimit)));
    t->data.insert(t->data.end(), reinterpret_cast<uint8_t*>(ptr), reinterpret_cast<uint8_t*>(ptr) + n);
    t->lastActivity = steadyNow();
    return n;
}

size_t onHeader(char* buffer, size_t size, size_t nitems, void* userdata) {
    auto* t = static_cast<Transfer*>(userdata);
    size_t n = size * nitems;
    t->headerBytes += static_cast<int64_t>(n);
    if (t->headerBytes > t->sizeLimit) {
        t->tooLarge = true;
        return 0;
    }
    std::string_view line(buffer, n);
    t->lastActivity = steadyNow();
    if (line.substr(0, 5) == "HTTP/") {
        // A new response (after a redirect or an interim answer): what came
        // before belongs to the previous one.
        t->responseHeaders.clear();
        t->data.clear();
        t->announcedLength = -1;
        t->headersEnded = false;
        return n;
    }
    if (line == "\r\n" || line == "\n") {
        t->headersEnded = true;
        return n;
    }
    size_t colon = line.find(':');
    if (colon != std::string_view::npos && colon > 0) {
        std::string name = trim(line.substr(0, colon));
        std::string value = trim(line.substr(colon + 1));
        if (httpHeaderNameEquals(name, "Content-Length")) {
            char* end = nullptr;
            long long length = std::strtoll(value.c_str(), &end, 10);
            t->announcedLength = end && *end == '\0' && !value.empty() && length >= 0 ? length : -1;
        }
        t->responseHeaders.emplace_back(std::move(name), std::move(value));
    }
    return n;
}

size_t onRead(char* buffer, size_t size, size_t nitems, void* userdata) {
    auto* t = static_cast<Transfer*>(userdata);
    size_t room = size * nitems;
    t->lastActivity = steadyNow();
    if (t->file) {
        size_t got = std::fread(buffer, 1, room, t->file);
        if (got == 0 && std::ferror(t->file)) return CURL_READFUNC_ABORT;
        t->bodyOffset += static_cast<int64_t>(got);
        return got;
    }
    const auto& body = t->spec.request.HTTPBody();
    size_t left = body.size() - static_cast<size_t>(t->bodyOffset);
    size_t n = std::min(room, left);
    // One block copy: a copy between two byte types of their own is a loop
    // of single bytes at the application build's light optimisation.
    if (n > 0) std::memcpy(buffer, body.data() + t->bodyOffset, n);
    t->bodyOffset += static_cast<int64_t>(n);
    return n;
}

int onSeek(void* userdata, curl_off_t offset, int origin) {
    auto* t = static_cast<Transfer*>(userdata);
    if (origin != SEEK_SET || offset < 0 || offset > t->bodySize) return CURL_SEEKFUNC_CANTSEEK;
    if (t->file && std::fseek(t->file, static_cast<long>(offset), SEEK_SET) != 0) return CURL_SEEKFUNC_FAIL;
    t->bodyOffset = offset;
    return CURL_SEEKFUNC_OK;
}

int onProgress(void* userdata, curl_off_t /*dltotal*/, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow) {
    auto* t = static_cast<Transfer*>(userdata);
    // The bytes as they came over the wire, before any decoding.
    if (dlnow > t->sizeLimit) {
        t->tooLarge = true;
        return 1;
    }
    if (dlnow != t->lastReceived) {
        t->lastReceived = dlnow;
        t->lastActivity = steadyNow();
    }
    if (ulnow < t->lastSent) t->lastSent = 0;  // the body starts again (a redirect that keeps it)
    if (ulnow > t->lastSent) {
        int64_t delta = ulnow - t->lastSent;
        t->lastSent = ulnow;
        t->lastActivity = steadyNow();
        if (t->spec.onBodySent) t->spec.onBodySent(delta, ulnow, ultotal > 0 ? ultotal : t->bodySize);
    }
    return 0;
}

// Called each time the request is about to go out on a connection. The
// library sends it again on its own when a kept connection closed before
// any answer came; a request that may not go out again ends there.
int onBeforeSend(void* userdata, char*, char*, int, int) {
    auto* t = static_cast<Transfer*>(userdata);
    if (++t->attempts > (t->mayGoOutAgain() ? 2 : 1)) {
        t->resendRefused = true;
        return CURL_PREREQFUNC_ABORT;
    }
    return CURL_PREREQFUNC_OK;
}

// The limits every request gets, read from the settings again only when
// they changed (a request is made far more often than a setting).
struct RequestLimits {
    uint64_t revision = 0;
    int64_t answerBytes = 0;
    double deadlineSeconds = 0;
};

RequestLimits currentLimits() {
    static std::mutex mutex;
    static std::optional<RequestLimits> cached;
    uint64_t revision = Settings::revision();
    std::lock_guard<std::mutex> lock(mutex);
    if (!cached || cached->revision != revision) {
        RequestLimits limits;
        limits.revision = revision;
        limits.answerBytes = static_cast<int64_t>(
            Settings::number(SettingKey::answerSizeLimitBytes, HttpTransport::kDefaultAnswerSizeLimitBytes));
        limits.deadlineSeconds =
            Settings::number(SettingKey::requestDeadlineSeconds, HttpTransport::kDefaultDeadlineSeconds);
        cached = limits;
    }
    return *cached;
}

struct LogState {
    std::mutex mutex;
    std::function<void(const std::string&)> hook;
    bool toStandardError = true;
};

LogState& logState() {
    static LogState* state = new LogState();
    return *state;
}

}  // namespace

// Who drives the transfers. The main run loop does, as a source of its own
// (RunLoopSource): it moves them on at each turn, and while it has nothing
// to run it waits on their connections and timers as well as on its own
// work. A request made and answered on the main thread thus never leaves it.
// When the main loop does not turn for a while (a long piece of work on it,
// or a main thread blocked elsewhere), the engine's own thread drives
// instead, until the loop comes back; so no transfer stalls and every
// time-out holds whatever the main thread does.
//
// Whoever drives holds `drive`, which guards the multi handle and every
// transfer; one who wants it while another waits on the connections wakes
// the waiter (curl_multi_wakeup) and takes it when it is let go.
//
// The engine thread never looks by itself whether the main loop is away: a
// request may wait minutes for its answer, and the phone must not wake for
// it meanwhile. Each time the main loop turns or comes out of its wait on
// the transfers it sets a kernel timer (the watchdog) a few milliseconds
// ahead, and stops it when it waits on the transfers again; the engine
// thread sleeps until the watchdog goes off (the loop did not come back in
// time) or someone tells it of work the main loop may not see.
struct HttpTransport::Engine : RunLoopSource {
    std::mutex mutex;
    std::deque<std::unique_ptr<Transfer>> toStart;
    std::vector<uint64_t> toCancel;
    std::atomic<uint64_t> nextId{1};
    std::atomic<uint64_t> epoch{1};
    std::atomic<size_t> pending{0};
    // Cancellations not yet taken up.
    std::atomic<size_t> queuedCancels{0};

    void ended(uint64_t) { pending--; }
    std::thread worker;
    std::atomic<bool> stopping{false};
    std::once_flag stopOnce;

    CURLM* multi = nullptr;
    CURLSH* share = nullptr;
    CURL* cookieHandle = nullptr;  // attached to the shared store; under `drive`
    std::mutex shareLocks[CURL_LOCK_DATA_LAST];

    std::map<uint64_t, std::unique_ptr<Transfer>> active;  // under `drive`

    // Answers a slow network holds on the main run loop, by transfer id.
    struct HeldAnswer {
        uint64_t runLoopItem = 0;
        std::string url;
        HttpTransferResult result;
        std::function<void(HttpTransferResult)> onFinish;
        std::optional<TransfersInFlight::Ticket> inFlight;
    };
    std::map<uint64_t, HeldAnswer> held;  // under `mutex`

    // ---- who drives ----------------------------------------------------------
    std::recursive_mutex drive;
    // Those waiting for `drive`: whoever holds it does not wait on the
    // connections meanwhile.
    std::atomic<int> driveWanted{0};
    // Set while a step runs: a callback that turns the main loop again must
    // not step inside a step.
    bool stepping = false;  // under `drive`
    // The main loop: waiting on the transfers now, or (steady time) until
    // when it counts as present since it last turned.
    std::atomic<bool> mainWaiting{false};
    std::atomic<double> mainDue{0};
    // The loop is away once it has not turned for this long.
    static constexpr double kMainAbsentSeconds = 0.005;
    // A loop that turns again within this of its last setting leaves the
    // watchdog as it is: one system call per millisecond at most.
    static constexpr double kWatchdogSlackSeconds = 0.001;
    // The watchdog (a monotonic timerfd) and the engine thread's doorbell
    // (an eventfd); the thread sleeps on both.
    int watchdog = -1;
    int doorbell = -1;
    // Main thread only: when the watchdog goes off, 0 while it is stopped.
    double watchdogDue = 0;
    // How often the engine thread woke up; tests read it.
    std::atomic<uint64_t> wakes{0};

    Engine() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi = curl_multi_init();
        share = curl_share_init();
        curl_share_setopt(share, CURLSHOPT_LOCKFUNC, &Engine::lockShare);
        curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, &Engine::unlockShare);
        curl_share_setopt(share, CURLSHOPT_USERDATA, this);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
        watchdog = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        doorbell = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        worker = std::thread([this] { run(); });
        setMainRunLoopSource(this);
    }

    // Stops driving, on either side, and waits for the engine thread; no
    // transfer calls back any more.
    void stop() {
        std::call_once(stopOnce, [this] {
            stopping = true;
            ringEngine();
            wake();
            worker.join();
            std::lock_guard<std::recursive_mutex> lock(drive);
            abandonEverything();
        });
    }

    static void lockShare(CURL*, curl_lock_data data, curl_lock_access, void* user) {
        static_cast<Engine*>(user)->shareLocks[data].lock();
    }
    static void unlockShare(CURL*, curl_lock_data data, void* user) { static_cast<Engine*>(user)->shareLocks[data].unlock(); }

    // Ends a wait on the connections, whoever waits.
    void wake() override { curl_multi_wakeup(multi); }

    bool hasWork() const { return pending.load() > 0 || queuedCancels.load() > 0; }

    void lockDrive() {
        if (drive.try_lock()) return;
        driveWanted++;
        wake();
        drive.lock();
        driveWanted--;
    }

    // ---- the engine thread's sleep ---------------------------------------------

    // Wakes the engine thread to look again.
    void ringEngine() {
        uint64_t one = 1;
        if (doorbell >= 0) (void)!::write(doorbell, &one, sizeof one);
    }

    // Sets the watchdog to `due` (steady time), or stops it (0).
    void setWatchdog(double due) {
        itimerspec spec{};
        if (due > 0) {
            auto whole = static_cast<time_t>(due);
            spec.it_value.tv_sec = whole;
            spec.it_value.tv_nsec = static_cast<long>((due - static_cast<double>(whole)) * 1e9);
            // An all-zero value would stop it instead.
            if (spec.it_value.tv_sec == 0 && spec.it_value.tv_nsec == 0) spec.it_value.tv_nsec = 1;
        }
        if (watchdog >= 0) timerfd_settime(watchdog, due > 0 ? TFD_TIMER_ABSTIME : 0, &spec, nullptr);
    }

    // Main thread: the loop is here now; it counts as present for
    // kMainAbsentSeconds more, and the engine thread is woken then unless it
    // turns again or waits on the transfers before.
    void mainHere() {
        double due = steadyNow() + kMainAbsentSeconds;
        if (watchdogDue > 0 && due - watchdogDue < kWatchdogSlackSeconds) return;
        // Published before the timer is set: an engine thread woken by the
        // previous setting finds the loop present and sleeps on.
        mainDue = due;
        watchdogDue = due;
        setWatchdog(due);
    }

    // Main thread: the loop waits on the transfers and drives them itself;
    // the engine thread sleeps on until it leaves the wait.
    void mainWaitsHere() {
        mainWaiting = true;
        if (watchdogDue > 0) {
            watchdogDue = 0;
            setWatchdog(0);
        }
    }

    void mainLeavesWait() {
        mainWaiting = false;
        mainHere();
    }

    // The engine thread: sleeps until the watchdog goes off or the doorbell
    // rings, and clears both.
    void sleepEngine() {
        pollfd fds[2] = {{watchdog, POLLIN, 0}, {doorbell, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) return;
        uint64_t count = 0;
        (void)!::read(watchdog, &count, sizeof count);
        (void)!::read(doorbell, &count, sizeof count);
        wakes++;
    }

    // A request or a cancellation came: whoever drives takes it up.
    void noticeWork() {
        if (RunLoop::main().isMainThread()) {
            // The main loop takes it up at its next turn; should it not turn
            // again soon, the watchdog hands the work to the engine thread.
            mainHere();
            return;
        }
        wake();
        ringEngine();
    }

    bool mainPresent() const { return mainWaiting.load() || steadyNow() < mainDue.load(); }

    // Runs `fn` with the transfers to itself.
    void runSync(const std::function<void()>& fn) {
        lockDrive();
        fn();
        drive.unlock();
        // The engine thread may have let go of the transfers for this and
        // gone to sleep with the main loop away.
        ringEngine();
    }

    // RunLoopSource: the main loop turns.
    void turn() override {
        if (stopping.load() || !hasWork()) return;
        mainHere();
        if (!drive.try_lock()) {
            // The engine thread drives: it lets go at once.
            wake();
            return;
        }
        if (!stepping) step();
        drive.unlock();
    }

    // RunLoopSource: the main loop has nothing to run for up to `seconds`.
    bool wait(double seconds) override {
        if (stopping.load() || !hasWork() || driveWanted.load() > 0) return false;
        lockDrive();
        if (stepping || stopping.load()) {
            drive.unlock();
            return false;
        }
        mainWaitsHere();
        // What the loop's blocks asked for goes out before the wait; what
        // comes in during it is taken up at the loop's next turn, where an
        // answer is handed on without waking anyone.
        double until = step();
        if (driveWanted.load() == 0 && hasWork()) {
            int ms = static_cast<int>(std::min(seconds, until) * 1000) + 1;
            curl_multi_poll(multi, nullptr, 0, ms, nullptr);
        }
        mainLeavesWait();
        drive.unlock();
        return true;
    }

    CURL* sharedCookieHandle() {
        if (!cookieHandle) {
            cookieHandle = curl_easy_init();
            curl_easy_setopt(cookieHandle, CURLOPT_SHARE, share);
            curl_easy_setopt(cookieHandle, CURLOPT_COOKIEFILE, "");
        }
        return cookieHandle;
    }

    // ---- easy handles ------------------------------------------------------
    // Handles of finished transfers are kept for the next ones, with the
    // options every request shares: making a handle, or setting them all
    // again, costs more than the rest of a small request. Each request sets
    // only what is its own (address, method, headers, limits, the transfer
    // its callbacks see). They are all attached to the shared cookie store; a
    // request that brings its own cookies gets a handle of its own, never
    // kept, so no cookie of it stays behind for another request.
    static constexpr size_t kIdleHandles = 8;
    static constexpr int kMaxRedirects = 16;
    std::vector<CURL*> idleHandles;  // engine only

    CURL* takeHandle(bool privateCookies) {
        if (!privateCookies && !idleHandles.empty()) {
            CURL* e = idleHandles.back();
            idleHandles.pop_back();
            return e;
        }
        CURL* e = curl_easy_init();
        if (!e) return nullptr;
        if (!privateCookies) curl_easy_setopt(e, CURLOPT_SHARE, share);
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        // Redirects are followed here, not by libcurl: only within the same
        // origin (see redirectAllowed).
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        // Send the path exactly as built: encoded arguments stay one segment.
        curl_easy_setopt(e, CURLOPT_PATH_AS_IS, 1L);
        curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &onWrite);
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &onHeader);
        curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &onProgress);
        curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, &onBeforeSend);
        curl_easy_setopt(e, CURLOPT_READFUNCTION, &onRead);
        curl_easy_setopt(e, CURLOPT_SEEKFUNCTION, &onSeek);
        // Turns the cookie engine on (set once: each setting adds a file).
        curl_easy_setopt(e, CURLOPT_COOKIEFILE, "");
        return e;
    }

    void returnHandle(CURL* e, bool privateCookies) {
        if (privateCookies || idleHandles.size() >= kIdleHandles) {
            curl_easy_cleanup(e);
            return;
        }
        idleHandles.push_back(e);
    }

    // ---- one transfer ------------------------------------------------------

    // How a body goes out: as a POST of that size, or not at all (GET, HEAD,
    // a method without a body). Used at the start and after a redirect.
    void setMethod(Transfer& t, bool hasBody) {
        CURL* e = t.easy;
        // Back to a plain GET first: a kept handle still has the method of
        // its last request (this also clears NOBODY and any body).
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, nullptr);
        if (t.method == "HEAD") {
            curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
        } else if (t.method == "GET" && !hasBody) {
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, nullptr);
        } else if (hasBody || t.method == "POST") {
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(std::max<int64_t>(t.bodySize, 0)));
            if (t.bodySize < 0) t.bodySize = 0;
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, t.method == "POST" ? nullptr : t.method.c_str());
        } else {
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, t.method.c_str());
        }
    }

    std::optional<NSError> setUp(Transfer& t) {
        const NSMutableURLRequest& req = t.spec.request;
        const std::string& url = req.URL();
        if (url.empty()) return transportError(NSURLErrorBadURL, "bad URL", url);
        size_t colon = url.find("://");
        std::string scheme = colon == std::string::npos ? "" : lower(url.substr(0, colon));
        if (scheme != "http" && scheme != "https") return transportError(NSURLErrorUnsupportedURL, "unsupported URL", url);
        // The device without a network sends nothing.
        if (Reachability::status() == NotReachable)
            return transportError(NSURLErrorNotConnectedToInternet, "The Internet connection appears to be offline.",
                                  url);

        bool hasBody = t.spec.bodyFile.has_value() || !req.HTTPBody().empty();
        if (t.spec.bodyFile) {
            std::error_code ec;
            auto size = std::filesystem::file_size(*t.spec.bodyFile, ec);
            t.file = ec ? nullptr : std::fopen(t.spec.bodyFile->c_str(), "rb");
            if (!t.file) return transportError(NSURLErrorFileDoesNotExist, "The file does not exist.", url);
            t.bodySize = static_cast<int64_t>(size);
        } else if (hasBody) {
            t.bodySize = static_cast<int64_t>(req.HTTPBody().size());
        }

        std::optional<std::string> cookie;
        for (const auto& [name, value] : req.allHTTPHeaderFields()) {
            if (httpHeaderNameEquals(name, "Cookie")) cookie = singleLine(value);
        }
        t.privateCookies = cookie.has_value();
        CURL* e = takeHandle(t.privateCookies);
        if (!e) return transportError(NSURLErrorUnknown, "unknown error", url, "cannot make a transfer");
        t.easy = e;
        curl_easy_setopt(e, CURLOPT_URL, url.c_str());
        curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
        curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
        curl_easy_setopt(e, CURLOPT_PREREQDATA, &t);
        curl_easy_setopt(e, CURLOPT_READDATA, &t);
        curl_easy_setopt(e, CURLOPT_SEEKDATA, &t);

        t.method = req.HTTPMethod().empty() ? "GET" : req.HTTPMethod();
        for (char& c : t.method) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        setMethod(t, hasBody);
        // An announced length past the limit ends the transfer before the
        // body comes (a HEAD answer announces what it does not send).
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.method == "HEAD" ? 0 : t.sizeLimit));

        bool hasContentType = false;
        bool hasExpect = false;
        for (const auto& [name, value] : req.allHTTPHeaderFields()) {
            std::string n = singleLine(name);
            if (httpHeaderNameEquals(n, "Cookie")) continue;
            if (httpHeaderNameEquals(n, "Content-Type")) hasContentType = true;
            if (httpHeaderNameEquals(n, "Expect")) hasExpect = true;
            std::string line = value.empty() ? n + ";" : n + ": " + singleLine(value);
            t.headers = curl_slist_append(t.headers, line.c_str());
        }
        // The request brings its own cookies: the store's stay out of it.
        if (cookie && !cookie->empty()) t.headers = curl_slist_append(t.headers, ("Cookie: " + *cookie).c_str());
        // No form type or 100-continue unless the caller asked for them.
        if (hasBody && !hasContentType) t.headers = curl_slist_append(t.headers, "Content-Type:");
        if (!hasExpect) t.headers = curl_slist_append(t.headers, "Expect:");
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);

        t.timeout = req.timeoutInterval() > 0 ? req.timeoutInterval() : NSMutableURLRequest::defaultTimeoutInterval;
        t.lastActivity = steadyNow();
        t.deadline = t.lastActivity + t.deadlineSeconds;
        if (curl_multi_add_handle(multi, e) != CURLM_OK) {
            return transportError(NSURLErrorUnknown, "unknown error", url, "cannot add transfer");
        }
        return std::nullopt;
    }

    void release(Transfer& t, bool added) {
        if (t.easy) {
            if (added) curl_multi_remove_handle(multi, t.easy);
            if (t.privateCookies) mergePrivateCookies(t.easy);
            returnHandle(t.easy, t.privateCookies);
            t.easy = nullptr;
        }
        if (t.headers) curl_slist_free_all(t.headers);
        t.headers = nullptr;
        if (t.file) std::fclose(t.file);
        t.file = nullptr;
    }

    // Cookies set by the answer of a request that brought its own "Cookie"
    // field go into the shared store all the same.
    void mergePrivateCookies(CURL* easy) {
        curl_slist* list = nullptr;
        if (curl_easy_getinfo(easy, CURLINFO_COOKIELIST, &list) != CURLE_OK || !list) return;
        CURL* store = sharedCookieHandle();
        for (curl_slist* item = list; item; item = item->next) curl_easy_setopt(store, CURLOPT_COOKIELIST, item->data);
        curl_slist_free_all(list);
    }

    // A finished exchange that is a redirect goes on at its new address when
    // the rules allow it; true when the transfer was taken care of (sent on,
    // or finished with an error).
    bool redirect(uint64_t id) {
        Transfer& t = *active.at(id);
        long status = 0;
        char* location = nullptr;
        char* effective = nullptr;
        // A redirect cut inside its headers is a lost connection.
        if (!t.headersEnded) return false;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        if (status != 301 && status != 302 && status != 303 && status != 307 && status != 308) return false;
        // A redirect without a usable address is an answer like any other.
        if (curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &location) != CURLE_OK || !location) return false;
        curl_easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &effective);
        std::string from = effective ? effective : t.spec.request.URL();
        std::string to = location;
        const std::string& url = t.spec.request.URL();
        if (++t.redirects > kMaxRedirects) {
            finish(id, CURLE_OK, transportError(NSURLErrorHTTPTooManyRedirects, "too many HTTP redirects", url));
            return true;
        }
        if (!HttpTransport::redirectAllowed(from, to)) {
            finish(id, CURLE_OK,
                   transportError(NSURLErrorBadServerResponse, "bad server response", url,
                                  "redirect to another origin refused: " + HttpTransport::redactedUrl(to)));
            return true;
        }
        curl_multi_remove_handle(multi, t.easy);
        // As browsers do: 303 fetches the new address with GET, and so do 301
        // and 302 for a POST; 307 and 308 repeat the request with its body
        // (the same origin, so the body goes nowhere new).
        bool toGet = t.method != "HEAD" && (status == 303 || ((status == 301 || status == 302) && t.method == "POST"));
        if (toGet) {
            t.method = "GET";
            t.bodySize = -1;
            setMethod(t, false);
        } else if (t.bodySize >= 0) {
            if (t.file) std::fseek(t.file, 0, SEEK_SET);
            t.bodyOffset = 0;
        }
        t.lastSent = 0;
        t.lastReceived = 0;
        t.attempts = 0;
        t.headerBytes = 0;
        t.data.clear();
        t.responseHeaders.clear();
        t.lastActivity = steadyNow();
        curl_easy_setopt(t.easy, CURLOPT_URL, to.c_str());
        if (curl_multi_add_handle(multi, t.easy) != CURLM_OK) {
            // Not in the multi handle any more: finished by hand.
            release(t, false);
            finish(id, CURLE_OK, transportError(NSURLErrorUnknown, "unknown error", url, "cannot add transfer"));
        }
        return true;
    }

    void finish(uint64_t id, CURLcode code, std::optional<NSError> forced) {
        auto it = active.find(id);
        if (it == active.end()) return;
        std::unique_ptr<Transfer> t = std::move(it->second);
        active.erase(it);
        HttpTransferResult result;
        const std::string& url = t->spec.request.URL();
        if (forced) {
            result.error = std::move(forced);
        } else if (t->tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            result.error = transportError(NSURLErrorDataLengthExceedsMaximum, "The answer is too large.", url,
                                          "more than " + std::to_string(t->sizeLimit) + " bytes");
        } else if (code != CURLE_OK && t->resendRefused) {
            // The connection closed after the request went out and before
            // any answer: it is not sent a second time.
            result.error = transportError(NSURLErrorNetworkConnectionLost, "The network connection was lost.", url,
                                          "the connection closed before an answer came; the request is not sent again");
        } else if (code != CURLE_OK) {
            std::string reason = t->errorBuffer[0] ? t->errorBuffer : curl_easy_strerror(code);
            result.error = errorForCurlCode(code, url, reason);
        } else if (!t->headersEnded) {
            // Closed inside the header block: no answer came, whatever the
            // status line said. Not sent again, as any lost connection.
            result.error = transportError(NSURLErrorNetworkConnectionLost, "The network connection was lost.", url,
                                          "the connection closed inside the answer's headers");
        } else {
            long status = 0;
            char* effective = nullptr;
            curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
            curl_easy_getinfo(t->easy, CURLINFO_EFFECTIVE_URL, &effective);
            result.response = NSHTTPURLResponse(effective ? effective : url, status, std::move(t->responseHeaders));
            result.data = std::move(t->data);
        }
        auto onFinish = std::move(t->spec.onFinish);
        // The answer goes out first; tidying the handle can wait for it. The
        // transfer stops counting as in flight only once its answer is on its
        // way, so whoever waits for no request in flight then finds it queued.
        double delay = Reachability::answerDelay();
        if (onFinish && result.response && delay > 0) holdAnswer(*t, std::move(result), std::move(onFinish), delay);
        else if (onFinish) onFinish(std::move(result));
        ended(id);
        release(*t, true);
    }

    // A slow network: the answer came in now and reaches the application
    // `delay` later on the device's clock, as a timer of the main run loop.
    // The application sees nothing meanwhile: that silence counts against
    // the request's time-out, and the deadline still runs from the start.
    void holdAnswer(const Transfer& t, HttpTransferResult result, std::function<void(HttpTransferResult)> onFinish,
                    double delay) {
        const double arrived = Clock::now();
        const double silentUntil = arrived + t.timeout;
        const double deadline = std::max(arrived, t.deviceStart + t.deadlineSeconds);
        double due = arrived + delay;
        HeldAnswer answer;
        answer.url = t.spec.request.URL();
        if (due > silentUntil || due > deadline) {
            bool silent = silentUntil <= deadline;
            due = std::min(silentUntil, deadline);
            result = HttpTransferResult{};
            result.error = transportError(NSURLErrorTimedOut, "The request timed out.", answer.url,
                                          silent ? "no progress within the time-out" : "not finished within the deadline");
        }
        answer.result = std::move(result);
        answer.onFinish = std::move(onFinish);
        answer.inFlight = t.spec.inFlight;
        // Queued on the main run loop: it no longer counts as in flight.
        if (answer.inFlight) TransfersInFlight::hold(*answer.inFlight);
        const uint64_t id = t.id;
        {
            std::lock_guard<std::mutex> lock(mutex);
            held.emplace(id, std::move(answer));
        }
        uint64_t item = RunLoop::main().postAt(due, [this, id] { bringHeld(id, false); });
        std::lock_guard<std::mutex> lock(mutex);
        if (auto it = held.find(id); it != held.end()) it->second.runLoopItem = item;
    }

    // Hands a held answer on (its time came), or ends it as cancelled.
    // Returns false when no answer of that transfer is held.
    bool bringHeld(uint64_t id, bool cancelled) {
        HeldAnswer answer;
        {
            std::lock_guard<std::mutex> lock(mutex);
            auto it = held.find(id);
            if (it == held.end()) return false;
            answer = std::move(it->second);
            held.erase(it);
        }
        if (cancelled) {
            if (answer.runLoopItem) RunLoop::main().cancel(answer.runLoopItem);
            answer.result = HttpTransferResult{};
            answer.result.error = transportError(NSURLErrorCancelled, "cancelled", answer.url);
        }
        // Counts again until the caller has handed it to the main thread.
        if (answer.inFlight) TransfersInFlight::resume(*answer.inFlight);
        answer.onFinish(std::move(answer.result));
        return true;
    }

    // Drops the held answers without calling back.
    void dropHeld() {
        std::map<uint64_t, HeldAnswer> dropped;
        {
            std::lock_guard<std::mutex> lock(mutex);
            dropped.swap(held);
        }
        for (auto& [id, answer] : dropped)
            if (answer.runLoopItem) RunLoop::main().cancel(answer.runLoopItem);
    }

    void startTransfer(std::unique_ptr<Transfer> t) {
        uint64_t id = t->id;
        Transfer* raw = t.get();
        active.emplace(id, std::move(t));
        if (auto error = setUp(*raw)) {
            // Never added to the multi handle.
            auto it = active.find(id);
            std::unique_ptr<Transfer> failed = std::move(it->second);
            active.erase(it);
            release(*failed, false);
            HttpTransferResult result;
            result.error = std::move(error);
            auto onFinish = std::move(failed->spec.onFinish);
            failed.reset();
            if (onFinish) onFinish(std::move(result));
            ended(id);
        }
    }

    void abandonEverything() {
        for (auto& [id, t] : active) {
            release(*t, true);
            ended(id);
        }
        active.clear();
    }

    void processCommands() {
        std::deque<std::unique_ptr<Transfer>> starts;
        std::vector<uint64_t> cancels;
        {
            std::lock_guard<std::mutex> lock(mutex);
            starts.swap(toStart);
            cancels.swap(toCancel);
            queuedCancels -= cancels.size();
        }
        for (auto& t : starts) startTransfer(std::move(t));
        for (uint64_t id : cancels) {
            auto it = active.find(id);
            if (it == active.end()) {
                bringHeld(id, true);
                continue;
            }
            finish(id, CURLE_OK, transportError(NSURLErrorCancelled, "cancelled", it->second->spec.request.URL()));
        }
    }

    // Moves every transfer on as far as it goes without waiting: takes up
    // new requests and cancellations, lets the library read and write,
    // finishes what ended and what ran out of time. Returns how long the
    // transfers may be left alone (seconds). Called with `drive` held.
    double step() {
        stepping = true;
        double wait = 1.0;
        for (;;) {
            processCommands();
            int running = 0;
            curl_multi_perform(multi, &running);

            std::vector<std::pair<uint64_t, CURLcode>> done;
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                Transfer* t = nullptr;
                curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
                if (t) done.emplace_back(t->id, msg->data.result);
            }
            bool restarted = false;
            for (auto& [id, code] : done) {
                if (code == CURLE_OK && redirect(id)) {
                    restarted = true;
                    continue;
                }
                finish(id, code, std::nullopt);
            }
            // A redirect sent on goes out at once.
            if (restarted) continue;

            double now = steadyNow();
            wait = 1.0;
            std::vector<std::pair<uint64_t, const char*>> timedOut;
            for (auto& [id, t] : active) {
                // Silent for too long, or too long altogether: a server that
                // sends a byte now and then must not keep a request alive.
                double idleDue = t->lastActivity + t->timeout;
                if (idleDue <= now) {
                    timedOut.emplace_back(id, "no progress within the time-out");
                } else if (t->deadline <= now) {
                    timedOut.emplace_back(id, "not finished within the deadline");
                } else {
                    wait = std::min({wait, idleDue - now, t->deadline - now});
                }
            }
            for (auto& [id, reason] : timedOut) {
                const std::string url = active[id]->spec.request.URL();
                finish(id, CURLE_OK, transportError(NSURLErrorTimedOut, "The request timed out.", url, reason));
            }
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (toStart.empty() && toCancel.empty()) break;
            }
        }
        stepping = false;
        return std::max(wait, 0.0);
    }

    // The engine thread: drives while the main loop is away.
    void run() {
        while (!stopping) {
            if (!hasWork() || driveWanted.load() > 0 || mainPresent()) {
                sleepEngine();
                continue;
            }
            lockDrive();
            // Stays as long as the main loop is away.
            while (!stopping && hasWork() && driveWanted.load() == 0 && !mainPresent()) {
                double until = step();
                if (stopping || !hasWork() || driveWanted.load() > 0 || mainPresent()) break;
                int ms = static_cast<int>(std::min(until, 0.25) * 1000) + 1;
                curl_multi_poll(multi, nullptr, 0, ms, nullptr);
            }
            if (!stopping && hasWork()) step();
            drive.unlock();
        }
    }
};

HttpTransport::HttpTransport() : engine_(new Engine()) {
    // When the process ends no transfer calls back any more: a completion
    // must not reach a main queue that is going away.
    Engine* engine = engine_;
    atProcessEnd(ProcessEndStage::stopThreads, [engine] { engine->stop(); });
}

HttpTransport& HttpTransport::shared() {
    static HttpTransport* transport = new HttpTransport();  // lives for the whole process
    return *transport;
}

uint64_t HttpTransport::start(HttpTransferSpec spec) {
    // Who watches the requests hears once this one's answer was handled: on
    // the main queue, behind what the code that asked handed there for it
    // (its count in TransfersInFlight ends only after that).
    if (auto answered = RequestGate::leaving()) {
        spec.onFinish = [finish = std::move(spec.onFinish), ticket = spec.inFlight,
                         answered = std::move(answered)](HttpTransferResult result) mutable {
            if (finish) finish(std::move(result));
            auto handled = [answered = std::move(answered)] { dispatchMainAsync(answered); };
            if (ticket)
                TransfersInFlight::whenEnded(*ticket, std::move(handled));
            else
                handled();
        };
    }
    if (auto reason = RequestGate::refusal()) {
        // Kept from leaving: it ends as a cancelled request does, and the
        // code that asked hears it in the same way, on the main queue.
        log("Request not sent (" + *reason + "): " + redactedUrl(spec.request.URL()));
        HttpTransferResult refused;
        refused.error = NSError::errorWithDomain(
            NSURLErrorDomain, NSURLErrorCancelled,
            {{NSLocalizedDescriptionKey, "cancelled"}, {NSErrorFailingURLStringKey, spec.request.URL()}});
        if (spec.onFinish)
            dispatchMainAsync([finish = std::move(spec.onFinish), refused = std::move(refused)]() mutable {
                finish(std::move(refused));
            });
        return engine_->nextId++;
    }
    auto t = std::make_unique<Transfer>();
    t->id = engine_->nextId++;
    t->spec = std::move(spec);
    // The answer is handled for what the code that asked works for (the
    // submission whose send it is), as that code would have handled it.
    if (CallContext::isSet() && t->spec.onFinish) {
        t->spec.onFinish = [value = CallContext::current(),
                            finish = std::move(t->spec.onFinish)](HttpTransferResult result) {
            CallContext::Scope scope(value);
            finish(std::move(result));
        };
    }
    RequestLimits limits = currentLimits();
    t->sizeLimit = limits.answerBytes;
    t->deadlineSeconds = limits.deadlineSeconds;
    t->deviceStart = Clock::now();
    uint64_t id = t->id;
    engine_->pending++;
    {
        std::lock_guard<std::mutex> lock(engine_->mutex);
        engine_->toStart.push_back(std::move(t));
    }
    engine_->noticeWork();
    return id;
}

void HttpTransport::cancel(uint64_t transferId) {
    {
        std::lock_guard<std::mutex> lock(engine_->mutex);
        engine_->toCancel.push_back(transferId);
        engine_->queuedCancels++;
    }
    engine_->noticeWork();
}

void HttpTransport::abandonAll() {
    engine_->epoch++;
    Engine* engine = engine_;
    engine_->runSync([engine] {
        // Transfers queued but not yet set up are dropped as well.
        std::deque<std::unique_ptr<Transfer>> starts;
        {
            std::lock_guard<std::mutex> lock(engine->mutex);
            starts.swap(engine->toStart);
            engine->queuedCancels -= engine->toCancel.size();
            engine->toCancel.clear();
        }
        for (auto& t : starts) engine->ended(t->id);
        engine->abandonEverything();
        engine->dropHeld();
    });
}

uint64_t HttpTransport::epoch() const { return engine_->epoch.load(); }

size_t HttpTransport::activeCount() { return engine_->pending.load(); }

uint64_t HttpTransport::engineThreadWakes() const { return engine_->wakes.load(); }

void HttpTransport::clearCookies() {
    Engine* engine = engine_;
    engine_->runSync([engine] { curl_easy_setopt(engine->sharedCookieHandle(), CURLOPT_COOKIELIST, "ALL"); });
}

std::vector<std::string> HttpTransport::cookieNameValues() {
    std::vector<std::string> out;
    Engine* engine = engine_;
    engine_->runSync([engine, &out] {
        curl_slist* list = nullptr;
        if (curl_easy_getinfo(engine->sharedCookieHandle(), CURLINFO_COOKIELIST, &list) != CURLE_OK) return;
        for (curl_slist* item = list; item; item = item->next) {
            // Netscape format: domain, tailmatch, path, secure, expires, name, value.
            std::vector<std::string> fields;
            std::string line = item->data;
            size_t start = 0;
            for (;;) {
                size_t tab = line.find('\t', start);
                fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
                if (tab == std::string::npos) break;
                start = tab + 1;
            }
            if (fields.size() >= 7) out.push_back(fields[5] + "=" + fields[6]);
        }
        curl_slist_free_all(list);
    });
    return out;
}

void HttpTransport::log(const std::string& line) {
    auto& s = logState();
    std::function<void(const std::string&)> hook;
    bool toStderr;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        hook = s.hook;
        toStderr = s.toStandardError;
    }
    if (toStderr) std::cerr << line << std::endl;
    if (hook) hook(line);
}

void HttpTransport::setLogHook(std::function<void(const std::string&)> hook) {
    auto& s = logState();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.hook = std::move(hook);
}

void HttpTransport::setLogToStandardError(bool on) {
    auto& s = logState();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.toStandardError = on;
}

bool HttpTransport::redirectAllowed(const std::string& from, const std::string& to) {
    struct Origin {
        std::string scheme;
        std::string host;
        std::string port;
    };
    auto originOf = [](const std::string& url) -> std::optional<Origin> {
        CURLU* parsed = curl_url();
        if (!parsed) return std::nullopt;
        std::optional<Origin> origin;
        char* scheme = nullptr;
        char* host = nullptr;
        char* port = nullptr;
        if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
            curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
            curl_url_get(parsed, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
            origin = Origin{lower(scheme), lower(host), port};
        }
        curl_free(scheme);
        curl_free(host);
        curl_free(port);
        curl_url_cleanup(parsed);
        return origin;
    };
    auto a = originOf(from);
    auto b = originOf(to);
    return a && b && (a->scheme == "http" || a->scheme == "https") && a->scheme == b->scheme && a->host == b->host &&
           a->port == b->port;
}

std::string HttpTransport::redactedUrl(const std::string& url) {
    static const std::set<std::string> secretNames{"key",      "apikey", "api_key", "token",  "access_token", "accesstoken",
                                                   "password", "pass",   "pwd",     "secret", "client_secret", "partnerkey",
                                                   "partner_key"};
    size_t query = url.find('?');
    if (query == std::string::npos) return url;
    size_t end = url.find('#', query);
    if (end == std::string::npos) end = url.size();
    std::string out = url.substr(0, query + 1);
    size_t start = query + 1;
    while (start <= end) {
        size_t amp = url.find('&', start);
        if (amp == std::string::npos || amp > end) amp = end;
        std::string pair = url.substr(start, amp - start);
        size_t eq = pair.find('=');
        if (eq != std::string::npos && secretNames.count(lower(pair.substr(0, eq)))) pair = pair.substr(0, eq + 1) + "***";
        out += pair;
        if (amp == end) break;
        out += '&';
        start = amp + 1;
    }
    out += url.substr(end);
    return out;
}
