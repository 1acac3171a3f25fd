// The local HTTP server the request rows measure against, on 127.0.0.1: set
// up as a production server answers back-to-back requests, its routes added
// by the row, listening on its own thread, or in a process of its own, until
// it goes. And a server that never answers, for a request that waits.
#pragma once

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include <curl/curl.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

class BenchServer {
public:
    BenchServer() {
        // No Nagle delay between the headers and the body of an answer.
        server_.set_tcp_nodelay(true);
        // Requests come back to back; a short idle time lets the server stop
        // soon after the last one, whoever still holds a connection.
        server_.set_keep_alive_max_count(1000000);
        server_.set_keep_alive_timeout(2);
    }
    BenchServer(const BenchServer&) = delete;
    BenchServer& operator=(const BenchServer&) = delete;
    ~BenchServer() {
        if (process_ > 0) {
            ::kill(process_, SIGKILL);
            ::waitpid(process_, nullptr, 0);
        }
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }

    // Where the routes are added, before start().
    httplib::Server& routes() { return server_; }

    void start() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) throw std::runtime_error("the local server cannot listen");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    // The same, the server listening in a process of its own: its work
    // (reading a large body, its memory) stays out of the measuring
    // process's time and page faults. Started before the measuring process
    // has any thread of its own, so that the copy forked is whole.
    void startInProcessOfItsOwn() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) throw std::runtime_error("the local server cannot listen");
        process_ = ::fork();
        if (process_ < 0) throw std::runtime_error("the local server's process cannot start");
        if (process_ == 0) {
            // Goes with the measuring process, however that one ends.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            server_.listen_after_bind();
            ::_exit(0);
        }
        // The listening socket is open from the bind: connections wait in it
        // until the server's process takes them.
    }

    // The main web service's base address at this server.
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/DoriDararid.svc"; }

private:
    httplib::Server server_;
    std::thread thread_;
    pid_t process_ = 0;
    int port_ = 0;
};

// A server on 127.0.0.1 that takes a connection and reads its request, and
// never answers: a request to it waits as one on a network that has gone
// quiet. It has no thread: what has come is taken when asked, without
// waiting, so that it wakes nobody in the measuring process.
class SilentServer {
public:
    SilentServer() : listener_(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 4) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("the silent server cannot listen");
        port_ = ntohs(address.sin_port);
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    ~SilentServer() {
        if (connection_ >= 0) ::close(connection_);
        ::close(listener_);
    }

    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // Takes the connection and what has come of the request; true once its
    // head (request line and headers) is in.
    bool requestIn() {
        if (connection_ < 0) connection_ = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (connection_ < 0) return false;
        char buffer[4096];
        for (ssize_t n; (n = ::recv(connection_, buffer, sizeof buffer, 0)) > 0;)
            head_.append(buffer, static_cast<size_t>(n));
        return head_.find("\r\n\r\n") != std::string::npos;
    }
    const std::string& head() const { return head_; }

private:
    int listener_;
    int connection_ = -1;
    int port_ = 0;
    std::string head_;
};

// The baselines' client: one libcurl easy handle, reused from request to
// request, asking for `url` as the request layer does (JSON, every encoding
// accepted, no signals) and gathering the answer in `body`.
class BaselineHandle {
public:
    explicit BaselineHandle(const std::string& url)
        : easy_(curl_easy_init()), headers_(curl_slist_append(nullptr, "Content-Type: application/json")) {
        curl_easy_setopt(easy_, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);
        curl_easy_setopt(easy_, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy_, CURLOPT_WRITEDATA, &body);
        curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* out) {
            static_cast<std::string*>(out)->append(data, size * count);
            return size * count;
        });
    }
    BaselineHandle(const BaselineHandle&) = delete;
    BaselineHandle& operator=(const BaselineHandle&) = delete;
    ~BaselineHandle() {
        curl_slist_free_all(headers_);
        curl_easy_cleanup(easy_);
    }
    CURL* easy() const { return easy_; }

    std::string body;

private:
    CURL* easy_;
    curl_slist* headers_;
};

}  // namespace bench
