// A scripted HTTP server on 127.0.0.1 for tests.
//
// Each test makes its own back end; it listens on a free port until it is
// destroyed. Routes answer per method and path with scripted answers (status,
// headers, body, a delay in real seconds, or a dropped connection); a route
// may hold a sequence of answers, the last one repeating. A request no route
// matches gets 404 and is recorded like every other: method, path, query,
// headers and the body byte for byte (multipart and chunked bodies included).
//
// Routes match the decoded path exactly; a GET route may instead match every
// path that starts with a prefix (operations whose arguments are segments).
// An exact route wins over a prefix, a longer prefix over a shorter one.
//
// Tests that use a back end also get a clean network state: the process
// cookie store is emptied before each test, and transfers and sessions still
// running when a test ends are dropped without calling back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct FakeResponse {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string contentType = "application/json";
    // Real seconds the server waits before it answers.
    double delaySeconds = 0;
    // The server sends the status line and headers, then closes the
    // connection without the promised body.
    bool dropConnection = false;
    // When above zero: the body goes out one byte at a time, this many real
    // seconds before each byte (a server that keeps a connection alive).
    double dripSeconds = 0;

    static FakeResponse json(std::string body, int status = 200);
    static FakeResponse text(std::string body, int status = 200, std::string contentType = "text/plain");
    // An empty answer with that status.
    static FakeResponse withStatus(int status);
    static FakeResponse dropped();
    static FakeResponse redirect(const std::string& location, int status = 302);
    // The body compressed with gzip ("Content-Encoding: gzip"); the type is
    // one the server never compresses itself.
    static FakeResponse gzipped(const std::string& body, int status = 200);
    FakeResponse withDelay(double seconds) const;
    FakeResponse dripping(double secondsPerByte) const;
    FakeResponse withHeader(const std::string& name, const std::string& value) const;
};

struct FakeHold;

struct RecordedRequest {
    std::string method;
    // The path decoded, as routes match it.
    std::string path;
    // The request target as sent, before decoding ("/a%2Fb?x=1").
    std::string target;
    // The path part of the target, not decoded.
    std::string rawPath;
    // The query text after "?", not decoded ("" when none).
    std::string query;
    // Query parameters, decoded.
    std::vector<std::pair<std::string, std::string>> params;
    // Header fields, grouped by name (the server does not keep the order in
    // which different names arrived); repeated fields keep their order.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // The first value of a header (names compare without case), "" when absent.
    std::string header(const std::string& name) const;
    bool hasHeader(const std::string& name) const;
    // The first value of a query parameter, "" when absent.
    std::string param(const std::string& name) const;
    // The raw path split at "/" and each segment decoded: one entry per
    // segment as the server sees it (the leading empty segment dropped).
    std::vector<std::string> segments() const;
};

class FakeBackend {
public:
    struct Impl;

    FakeBackend();
    ~FakeBackend();
    FakeBackend(const FakeBackend&) = delete;
    FakeBackend& operator=(const FakeBackend&) = delete;

    // "http://127.0.0.1:<port>".
    std::string baseUrl() const;
    int port() const;

    // Scripts a route. A later call for the same method and path replaces it.
    FakeBackend& on(const std::string& method, const std::string& path, FakeResponse answer);
    FakeBackend& on(const std::string& method, const std::string& path, std::vector<FakeResponse> answers);
    // A GET route for every path starting with the prefix.
    FakeBackend& onGetPrefix(const std::string& prefix, FakeResponse answer);
    FakeBackend& onGetPrefix(const std::string& prefix, std::vector<FakeResponse> answers);

    // Keeps back the answers to every request for that decoded path (any
    // method) until the returned handle is released (or destroyed): each
    // request is recorded on arrival, its scripted answer goes out on
    // release. Requests that arrive after the release are answered at once.
    class Held {
    public:
        Held(Held&&) = default;
        Held& operator=(Held&&) = delete;
        ~Held();
        void release();
        // Requests held so far (released ones included).
        size_t arrived() const;
        // Pumps the main run loop until `count` requests were held or
        // `timeoutSeconds` of real time pass; returns whether they were.
        bool waitForArrival(size_t count = 1, double timeoutSeconds = 5.0) const;

    private:
        friend class FakeBackend;
        Held(std::shared_ptr<Impl> impl, std::shared_ptr<FakeHold> state);
        std::shared_ptr<Impl> impl_;
        std::shared_ptr<FakeHold> state_;
    };
    [[nodiscard]] Held hold(const std::string& path);

    std::vector<RecordedRequest> requests() const;
    size_t requestCount() const;
    // Requests with that method and decoded path.
    std::vector<RecordedRequest> requestsTo(const std::string& method, const std::string& path) const;
    RecordedRequest lastRequest() const;
    // Pumps the main run loop until `count` requests have arrived or
    // `timeoutSeconds` of real time pass; returns whether they arrived.
    bool waitForRequests(size_t count, double timeoutSeconds = 5.0) const;
    void clearRequests();

    // {"ResponseResult": {"ErrorCode": code, "Message": message, "Result": result}}.
    // `resultJsonText` is JSON text ("null", "[]", "{…}").
    static std::string envelope(const std::string& errorCode, const std::string& message,
                                const std::string& resultJsonText = "null");
    // The same with "Results" in place of "Result".
    static std::string envelopeResults(const std::string& errorCode, const std::string& message,
                                       const std::string& resultsJsonText = "null");

    // A port on 127.0.0.1 where nothing listens (for refused connections);
    // it stays reserved until the test ends.
    static int unusedPort();

private:
    std::shared_ptr<Impl> impl_;
};
