// The long-polling leg of the Socket.IO client: HTTP exchanges run on one
// thread of their own through a libcurl multi handle, so a held poll never
// delays a write. Completions run on that thread; the client moves them onto
// its protocol thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace SocketIOInternal {

struct HttpResult {
    long status = 0;      // 0 when no answer came
    std::string body;
    std::string error;    // transport failure in plain words (no address)
};

class HttpRunner {
public:
    using Completion = std::function<void(HttpResult)>;

    HttpRunner();
    ~HttpRunner();  // aborts every exchange, without completions
    // Aborts every exchange, without completions, and waits for the thread;
    // nothing goes out afterwards.
    void stop();
    HttpRunner(const HttpRunner&) = delete;
    HttpRunner& operator=(const HttpRunner&) = delete;

    // Starts a GET (empty body) or a POST of text; returns an id for abort().
    // `connectTimeout` bounds the TCP/TLS set-up, `totalTimeout` (0: none)
    // the whole exchange.
    uint64_t send(const std::string& method, const std::string& url, const std::string& body,
                  double connectTimeout, double totalTimeout, Completion completion);
    // Stops the exchange; its completion is not called (unless already running).
    void abort(uint64_t id);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace SocketIOInternal
