/*
 * Runs a real HTTP server on the loopback address that gives scripted answers and records what the
 * application sends. The test thread scripts routes and holds, while the server's threads pass
 * each request to Impl::handle, which picks the answer and records the request under one lock,
 * then waits out a hold or a delay before replying. One mutex guards the state shared by the two
 * sides, and one condition variable wakes waiting handlers on release or shutdown. Waits on the
 * test side go through testenv::pumpUntil and poll the recorded counts. Hooks registered at
 * program start reset the shared network state around each test.
 */
#include "tests/support/FakeBackend.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>
#include <zlib.h>
#include <nlohmann/json.hpp>

#include "foundation/requests/HttpTransport.h"
#include "foundation/requests/ShareSession.h"
#include "platform/core/PercentDecoding.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Marks a multipart request whose type was hidden from the server's form
// parser, so its body reaches the recorder as bytes.
constexpr const char* kHiddenContentType = "X-Fake-Backend-Content-Type";

// Header names compare without regard to case. The casts matter because std::tolower is undefined
// for negative char values.
bool sameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The sockets that hold the ports unusedPort() handed out, closed when the
// test ends.
std::mutex gHeldPortsMutex;
// Guarded by the mutex above; each descriptor stays open here until closeHeldPorts().
std::vector<int> gHeldPorts;

void closeHeldPorts() {
    std::lock_guard<std::mutex> lock(gHeldPortsMutex);
    for (int fd : gHeldPorts) ::close(fd);
    gHeldPorts.clear();
}

// A clean network state for every test that links the back end.
const bool gHooksRegistered = [] {
    // Cookies are kept by the shared transport, so those left by an earlier test would otherwise
    // be sent along in the next.
    testenv::addSetUpHook([] { HttpTransport::shared().clearCookies(); });
    testenv::addTearDownHook([] {
        closeHeldPorts();
        HttpTransport::shared().abandonAll();
        HttpTransport::setLogHook(nullptr);
        ShareSession::resetSharedSessions();
    });
    return true;
}();

// One scripted path with its answers in order. A prefix route matches paths that begin with its
// path; the others need the exact path.
struct Route {
    std::string method;
    std::string path;
    bool prefix = false;
    std::vector<FakeResponse> answers;
    // Counts the requests answered so far and so selects the next answer.
    size_t served = 0;
};

}  // namespace

// ---------------------------------------------------------------------------

FakeResponse FakeResponse::json(std::string body, int status) {
    FakeResponse r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

FakeResponse FakeResponse::text(std::string body, int status, std::string contentType) {
    FakeResponse r;
    r.status = status;
    r.body = std::move(body);
    r.contentType = std::move(contentType);
    return r;
}

FakeResponse FakeResponse::withStatus(int status) {
    FakeResponse r;
    r.status = status;
    r.contentType = "text/plain";
    // The body stays empty; just the status matters.
    return r;
}

FakeResponse FakeResponse::dropped() {
    FakeResponse r;
    // The handler then promises more bytes than it sends and ends the connection, so the client
    // sees a broken transfer, not an HTTP error.
    r.dropConnection = true;
    return r;
}

FakeResponse FakeResponse::redirect(const std::string& location, int status) {
    FakeResponse r;
    r.status = status;
    r.contentType = "text/plain";
    r.headers.emplace_back("Location", location);
    return r;
}

FakeResponse FakeResponse::gzipped(const std::string& body, int status) {
    z_stream stream{};
    // 16 + the window bits: a gzip header and trailer around the data.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("FakeBackend: cannot start gzip");
    // deflateBound gives the largest size the output can need, so a single deflate call with
    // Z_FINISH is enough and no loop is required.
    std::string out(deflateBound(&stream, body.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
    stream.avail_in = static_cast<uInt>(body.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    int code = deflate(&stream, Z_FINISH);
    // Cuts the buffer from that upper bound down to the bytes written; total_out is read before
    // the stream is ended.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    // Checked after deflateEnd, so the stream's memory is freed on the failing path too.
    if (code != Z_STREAM_END) throw std::runtime_error("FakeBackend: cannot gzip");
    FakeResponse r;
    r.status = status;
    r.body = std::move(out);
    r.contentType = "application/octet-stream";
    r.headers.emplace_back("Content-Encoding", "gzip");
    return r;
}

FakeResponse FakeResponse::dripping(double secondsPerByte) const {
    // Works on a copy, as do withDelay and withHeader, so calls can be chained and the answer they
    // start from stays unchanged.
    FakeResponse r = *this;
    r.dripSeconds = secondsPerByte;
    return r;
}

FakeResponse FakeResponse::withDelay(double seconds) const {
    FakeResponse r = *this;
    r.delaySeconds = seconds;
    return r;
}

FakeResponse FakeResponse::withHeader(const std::string& name, const std::string& value) const {
    FakeResponse r = *this;
    r.headers.emplace_back(name, value);
    return r;
}

// Returns the first match. A missing header and an empty one both give "", and hasHeader() tells
// them apart.
std::string RecordedRequest::header(const std::string& name) const {
    for (const auto& [k, v] : headers) {
        if (sameName(k, name)) return v;
    }
    return "";
}

bool RecordedRequest::hasHeader(const std::string& name) const {
    return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return sameName(h.first, name); });
}

// Unlike header names, parameter names must match in case.
std::string RecordedRequest::param(const std::string& name) const {
    for (const auto& [k, v] : params) {
        if (k == name) return v;
    }
    return "";
}

// Splits the raw path before decoding, so an encoded slash stays inside its segment: "/a%2Fb/c"
// gives "a/b" and "c". A trailing slash adds an empty last segment, and "/" alone gives one empty
// segment.
std::vector<std::string> RecordedRequest::segments() const {
    std::vector<std::string> out;
    size_t start = rawPath.empty() || rawPath[0] != '/' ? 0 : 1;
    for (;;) {
        size_t slash = rawPath.find('/', start);
        out.push_back(percentDecode(rawPath.substr(start, slash == std::string::npos ? std::string::npos : slash - start)));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return out;
}

// ---------------------------------------------------------------------------

// Answers to a path kept back until the test releases them.
struct FakeHold {
    // Compared with the decoded path without its query, whatever the method. This and the fields
    // below are read and written under the back end's mutex once the hold is registered.
    std::string path;
    bool released = false;
    // Counts requests when they arrive, before they start to wait.
    size_t arrived = 0;
};

struct FakeBackend::Impl {
    httplib::Server server;
    int port = 0;
    std::thread thread;

    // Guards the fields below; the handler threads and the test thread both use them.
    mutable std::mutex mutex;
    // Signals shutdown and also the release of a hold, so waiters test their own condition again
    // after waking.
    std::condition_variable stopSignal;
    bool stopping = false;
    std::vector<Route> routes;
    std::vector<RecordedRequest> requests;
    std::vector<std::shared_ptr<FakeHold>> holds;

    // The caller must hold the mutex, since this reads the routes and advances a counter. An exact
    // route wins over a prefix route, whatever the order in which they were added.
    FakeResponse answerFor(const std::string& method, const std::string& path) {
        Route* best = nullptr;
        for (auto& route : routes) {
            if (route.method != method || route.prefix || route.path != path) continue;
            best = &route;
        }
        if (!best && (method == "GET" || method == "HEAD")) {
            for (auto& route : routes) {
                // Prefix routes are stored under GET, and a HEAD request may use them too.
                if (route.method != "GET" || !route.prefix || path.rfind(route.path, 0) != 0) continue;
                // The longest prefix wins: for "/files/a/1", a route on "/files/a" beats one on
                // "/files".
                if (!best || route.path.size() > best->path.size()) best = &route;
            }
        }
        // An unscripted path gets a 404, yet handle() still records the request.
        if (!best || best->answers.empty()) return FakeResponse::text("Not Found", 404);
        // The last answer repeats once the list is used up: with two answers, the first request
        // gets index 0 and all later ones index 1.
        size_t index = std::min(best->served, best->answers.size() - 1);
        best->served++;
        return best->answers[index];
    }

    // Runs on a server thread. The body comes as a separate argument because the handlers with a
    // content reader collect it themselves.
    void handle(const httplib::Request& req, httplib::Response& res, std::string body) {
        RecordedRequest record;
        record.method = req.method;
        record.path = req.path;
        record.target = req.target;
        size_t question = req.target.find('?');
        // Without a question mark the position is npos, and substr then takes the whole target.
        record.rawPath = req.target.substr(0, question);
        record.query = question == std::string::npos ? "" : req.target.substr(question + 1);
        for (const auto& [k, v] : req.params) record.params.emplace_back(k, v);
        std::string hiddenType = req.get_header_value(kHiddenContentType);
        for (const auto& [k, v] : req.headers) {
            // The server library adds these entries to the headers itself; the client did not send
            // them.
            if (k == "REMOTE_ADDR" || k == "REMOTE_PORT" || k == "LOCAL_ADDR" || k == "LOCAL_PORT") continue;
            if (sameName(k, kHiddenContentType)) continue;
            // Puts the original multipart type back in place of the substitute, so the record
            // shows what the client sent.
            record.headers.emplace_back(k, !hiddenType.empty() && sameName(k, "Content-Type") ? hiddenType : v);
        }
        record.body = std::move(body);

        FakeResponse answer;
        std::shared_ptr<FakeHold> hold;
        {
            // Choosing the answer and recording the request under one lock keeps the recorded
            // order in step with the script. Both happen before any waiting, so a held request is
            // already visible to the test, and a route replaced meanwhile does not change its
            // answer.
            std::lock_guard<std::mutex> lock(mutex);
            // With several open holds on one path the newest takes the request, as later matches
            // overwrite earlier ones.
            for (const auto& h : holds)
                if (!h->released && h->path == record.path) hold = h;
            if (hold) ++hold->arrived;
            answer = answerFor(record.method, record.path);
            requests.push_back(std::move(record));
        }
        if (hold) {
            std::unique_lock<std::mutex> lock(mutex);
            // The wait gives up the mutex, so other requests are served meanwhile. Shutdown ends
            // it as well, or the destructor would wait for this thread forever.
            stopSignal.wait(lock, [&] { return stopping || hold->released; });
        }
        if (answer.delaySeconds > 0) {
            std::unique_lock<std::mutex> lock(mutex);
            // A delay starts after any hold has ended and is cut short by shutdown.
            stopSignal.wait_for(lock, std::chrono::duration<double>(answer.delaySeconds), [&] { return stopping; });
        }
        res.status = answer.status;
        for (const auto& [k, v] : answer.headers) res.headers.emplace(k, v);
        if (answer.dripSeconds > 0) {
            // The provider runs after handle() has returned, so it shares ownership of the body
            // instead of referring to the local answer.
            auto body = std::make_shared<std::string>(answer.body);
            double pause = answer.dripSeconds;
            res.set_content_provider(body->size(), answer.contentType,
                                     [this, body, pause](size_t offset, size_t, httplib::DataSink& sink) {
                                         std::unique_lock<std::mutex> lock(mutex);
                                         // The pause comes before each byte: three bytes at 0.1
                                         // seconds take about 0.3 seconds. If the back end stops
                                         // meanwhile, returning false ends the transfer.
                                         if (stopSignal.wait_for(lock, std::chrono::duration<double>(pause),
                                                                 [&] { return stopping; }))
                                             return false;
                                         // Unlocked before writing, so a slow client cannot block
                                         // the other handlers or the test thread.
                                         lock.unlock();
                                         return sink.write(body->data() + offset, 1);
                                     });
        } else if (answer.dropConnection) {
            // Promise a body, then close the connection without it.
            res.set_content_provider(answer.body.size() + 64, answer.contentType,
                                     [](size_t, size_t, httplib::DataSink&) { return false; });
        } else {
            res.set_content(answer.body, answer.contentType);
        }
    }
};

FakeBackend::FakeBackend() : impl_(std::make_shared<Impl>()) {
    (void)gHooksRegistered;
    auto* impl = impl_.get();
    // Each connection serves one request and is then closed.
    impl->server.set_keep_alive_max_count(1);
    impl->server.set_pre_routing_handler([](const httplib::Request& req, httplib::Response&) {
        // The server would parse a multipart body into form fields and keep
        // no bytes; hide the type so the body is read raw. The request object
        // belongs to the server's connection, not to us, and is not const.
        auto& request = const_cast<httplib::Request&>(req);
        for (auto& [k, v] : request.headers) {
            // Matches the beginning only, because a boundary parameter follows the type.
            if (sameName(k, "Content-Type") && v.rfind("multipart/form-data", 0) == 0) {
                std::string original = v;
                v = "application/octet-stream";
                request.headers.emplace(kHiddenContentType, original);
                // Stops right after the insertion, so the loop does not go on through a container
                // it has just changed.
                break;
            }
        }
        // Lets the server go on to the handlers below.
        return httplib::Server::HandlerResponse::Unhandled;
    });
    auto plain = [impl](const httplib::Request& req, httplib::Response& res) { impl->handle(req, res, req.body); };
    // Collects the body piece by piece as raw bytes; returning true asks the reader for more.
    auto reading = [impl](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& content) {
        std::string body;
        content([&](const char* data, size_t length) {
            body.append(data, length);
            return true;
        });
        impl->handle(req, res, std::move(body));
    };
    // The patterns match any path, so unscripted requests also reach handle(), where they are
    // recorded and answered with 404.
    impl->server.Get(".*", plain);
    impl->server.Options(".*", plain);
    impl->server.Delete(".*", plain);
    impl->server.Post(".*", reading);
    impl->server.Put(".*", reading);
    impl->server.Patch(".*", reading);
    // DELETE is registered with both kinds of handler, so it is recorded with or without a body.
    impl->server.Delete(".*", reading);

    // Lets the system choose a free port, so test processes running side by side do not collide.
    impl->port = impl->server.bind_to_any_port("127.0.0.1");
    if (impl->port <= 0) throw std::runtime_error("FakeBackend: cannot bind a port on 127.0.0.1");
    impl->thread = std::thread([impl] { impl->server.listen_after_bind(); });
    // Waits up to about five seconds for the server thread to run, so a test's first request does
    // not come too early.
    for (int i = 0; i < 5000 && !impl->server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The order matters: the flag is set and the waiting handlers are woken before the server is
// stopped and joined, since the join cannot finish while a handler still sits in a hold or delay.
FakeBackend::~FakeBackend() {
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        // Set under the mutex, so a handler cannot miss it between testing its condition and going
        // to sleep.
        impl_->stopping = true;
    }
    impl_->stopSignal.notify_all();
    impl_->server.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

std::string FakeBackend::baseUrl() const { return "http://127.0.0.1:" + std::to_string(impl_->port); }

int FakeBackend::port() const { return impl_->port; }

FakeBackend& FakeBackend::on(const std::string& method, const std::string& path, FakeResponse answer) {
    return on(method, path, std::vector<FakeResponse>{std::move(answer)});
}

// Replaces an exact route for the same method and path and starts its answers from the beginning.
// Prefix routes stay as they are.
FakeBackend& FakeBackend::on(const std::string& method, const std::string& path, std::vector<FakeResponse> answers) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    auto& routes = impl_->routes;
    routes.erase(std::remove_if(routes.begin(), routes.end(),
                                [&](const Route& r) { return !r.prefix && r.method == method && r.path == path; }),
                 routes.end());
    routes.push_back(Route{method, path, false, std::move(answers), 0});
    return *this;
}

// Affects requests that arrive from now on. The returned object must be kept, because its
// destructor releases the hold.
FakeBackend::Held FakeBackend::hold(const std::string& path) {
    auto state = std::make_shared<FakeHold>();
    state->path = path;
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->holds.push_back(state);
    // The handle shares ownership of Impl, so its mutex and signal still exist if it outlives the
    // back end.
    return Held(impl_, state);
}

FakeBackend::Held::Held(std::shared_ptr<Impl> impl, std::shared_ptr<FakeHold> state)
    : impl_(std::move(impl)), state_(std::move(state)) {}

FakeBackend::Held::~Held() { release(); }

// May be called more than once; the destructor calls it again after an explicit release.
void FakeBackend::Held::release() {
    if (!impl_) return;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        state_->released = true;
    }
    // Wakes all waiters, since handlers in other holds or delays use the same signal and a single
    // wake-up could go to one of those.
    impl_->stopSignal.notify_all();
}

size_t FakeBackend::Held::arrived() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return state_->arrived;
}

bool FakeBackend::Held::waitForArrival(size_t count, double timeoutSeconds) const {
    // arrived() takes the lock anew for each check, so the mutex is free while the main queue is
    // pumped and handlers can go on counting.
    return testenv::pumpUntil([&] { return arrived() >= count; }, timeoutSeconds);
}

FakeBackend& FakeBackend::onGetPrefix(const std::string& prefix, FakeResponse answer) {
    return onGetPrefix(prefix, std::vector<FakeResponse>{std::move(answer)});
}

// Replaces a route with the same prefix only; shorter and longer prefixes remain beside it.
FakeBackend& FakeBackend::onGetPrefix(const std::string& prefix, std::vector<FakeResponse> answers) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    auto& routes = impl_->routes;
    routes.erase(std::remove_if(routes.begin(), routes.end(), [&](const Route& r) { return r.prefix && r.path == prefix; }),
                 routes.end());
    routes.push_back(Route{"GET", prefix, true, std::move(answers), 0});
    return *this;
}

std::vector<RecordedRequest> FakeBackend::requests() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // Returns a copy, so the caller can go through it while further requests arrive.
    return impl_->requests;
}

size_t FakeBackend::requestCount() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->requests.size();
}

std::vector<RecordedRequest> FakeBackend::requestsTo(const std::string& method, const std::string& path) const {
    std::vector<RecordedRequest> out;
    std::lock_guard<std::mutex> lock(impl_->mutex);
    for (const auto& r : impl_->requests) {
        // Compares the path without its query, so requests that differ in their parameters are
        // returned together.
        if (r.method == method && r.path == path) out.push_back(r);
    }
    return out;
}

RecordedRequest FakeBackend::lastRequest() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // With nothing recorded this gives an empty record, so its fields read as empty and no error
    // is raised.
    return impl_->requests.empty() ? RecordedRequest{} : impl_->requests.back();
}

bool FakeBackend::waitForRequests(size_t count, double timeoutSeconds) const {
    // Counts all requests since the start or the last clearRequests(), including those still held
    // or delayed.
    return testenv::pumpUntil([&] { return requestCount() >= count; }, timeoutSeconds);
}

void FakeBackend::clearRequests() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // Forgets the records alone: routes keep their place in their answers, so the next request
    // gets the next scripted answer.
    impl_->requests.clear();
}

std::string FakeBackend::envelope(const std::string& errorCode, const std::string& message,
                                  const std::string& resultJsonText) {
    // The ordered type writes the keys in the order of insertion; plain json would sort them by
    // name.
    nlohmann::ordered_json inner;
    inner["ErrorCode"] = errorCode;
    inner["Message"] = message;
    // The argument must be valid JSON text, or parse throws: a plain string needs its own quotes,
    // and "null" gives an empty result.
    inner["Result"] = nlohmann::ordered_json::parse(resultJsonText);
    nlohmann::ordered_json outer;
    outer["ResponseResult"] = inner;
    return outer.dump();
}

std::string FakeBackend::envelopeResults(const std::string& errorCode, const std::string& message,
                                         const std::string& resultsJsonText) {
    nlohmann::ordered_json inner;
    inner["ErrorCode"] = errorCode;
    inner["Message"] = message;
    // Differs from envelope() in this key alone.
    inner["Results"] = nlohmann::ordered_json::parse(resultsJsonText);
    nlohmann::ordered_json outer;
    outer["ResponseResult"] = inner;
    return outer.dump();
}

int FakeBackend::unusedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Port 1 is the fallback when no socket can be made or bound; nothing is held in that case.
    if (fd < 0) return 1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the system for a free port, which getsockname then reads back into the same
    // structure.
    addr.sin_port = 0;
    socklen_t len = sizeof(addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        return 1;
    }
    // The socket stays bound, never listening, until the test ends: a
    // connection to the port is refused, and no other process running tests
    // at the same time can take the port meanwhile.
    std::lock_guard<std::mutex> lock(gHeldPortsMutex);
    gHeldPorts.push_back(fd);
    // The port is stored in network byte order and has to be converted for the caller.
    return ntohs(addr.sin_port);
}
