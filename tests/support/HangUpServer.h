// A bare HTTP/1.1 server on 127.0.0.1 that keeps its connections alive and
// hangs up on chosen requests: it reads such a request to its last body byte,
// then closes the connection without a byte of answer (a service that dies in
// the middle of an exchange). Every request it read is recorded, with the
// connection it came on, so a test sees how many copies of a request arrived.
// It can also send chosen bytes as an answer and hang up after them.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct HungUpRequest {
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Counts the connections the server accepted, from 1.
    int connection = 0;

    // The first value of a header (names compare without case), "" when absent.
    std::string header(const std::string& name) const;
};

class HangUpServer {
public:
    // The answer to a request: a JSON body sent with status 200 on the kept
    // connection, or nothing (the connection is closed without an answer).
    using Script = std::function<std::optional<std::string>(const HungUpRequest&)>;

    // How an answer goes out: as the JSON body of a 200 on the kept
    // connection, or as the very bytes given, after which the connection is
    // closed (a service that dies part-way through its answer).
    enum class Framing { jsonBody, bytesThenClose };

    explicit HangUpServer(Script script, Framing framing = Framing::jsonBody);
    ~HangUpServer();
    HangUpServer(const HangUpServer&) = delete;
    HangUpServer& operator=(const HangUpServer&) = delete;

    // "http://127.0.0.1:<port>".
    std::string baseUrl() const;
    // Every request read, in the order they arrived.
    std::vector<HungUpRequest> requests() const;
    // The requests whose target starts with `path`.
    std::vector<HungUpRequest> requestsTo(const std::string& method, const std::string& path) const;

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};
