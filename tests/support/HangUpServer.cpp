/*
 * Runs a small HTTP/1.1 server over raw sockets. One thread accepts connections and starts a
 * thread for each, which reads a request, records it, asks the script for an answer, and then
 * sends that or closes the socket. The threads share one Impl: its mutex guards the recorded
 * requests, the connection threads and the accepted count, while script, framing and listening
 * socket are set before the acceptor starts and only read afterwards. Waits for input last at most
 * 50 ms at a time, so the stopping flag set by the destructor ends them.
 */
#include "tests/support/HangUpServer.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The sizes must match first, because std::equal reads as many characters of b as a has. The casts
// keep negative char values out of std::tolower, where they are undefined.
bool headerNamed(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// For " chunked " the first kept index is 1 and the last is 7, so 7 characters remain.
std::string trimBlanks(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

}  // namespace

std::string HungUpRequest::header(const std::string& name) const {
    for (const auto& [n, v] : headers)
        if (headerNamed(n, name)) return v;
    return "";
}

struct HangUpServer::Impl {
    Script script;
    Framing framing = Framing::jsonBody;
    int listenFd = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    std::thread acceptor;
    mutable std::mutex mutex;
    std::vector<std::thread> connections;
    std::vector<HungUpRequest> requests;
    int accepted = 0;

    // Reads more bytes into `buffer`; false when the peer closed or the
    // server stops.
    bool readMore(int fd, std::string& buffer) {
        while (!stopping) {
            pollfd p{fd, POLLIN, 0};
            int ready = ::poll(&p, 1, 50);
            if (ready < 0) return false;
            if (ready == 0) continue;
            char chunk[16384];
            ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) return false;
            buffer.append(chunk, static_cast<size_t>(n));
            return true;
        }
        return false;
    }

    // One whole request off the front of `buffer`, reading as needed.
    std::optional<HungUpRequest> readRequest(int fd, std::string& buffer) {
        // The buffer belongs to the connection, not to the request: bytes read past the end of one
        // request stay in it and begin the next.
        size_t end;
        while ((end = buffer.find("\r\n\r\n")) == std::string::npos) {
            if (!readMore(fd, buffer)) return std::nullopt;
        }
        HungUpRequest request;
        std::string head = buffer.substr(0, end);
        buffer.erase(0, end + 4);
        size_t lineEnd = head.find("\r\n");
        std::string first = head.substr(0, lineEnd);
        size_t sp1 = first.find(' ');
        size_t sp2 = first.find(' ', sp1 + 1);
        request.method = first.substr(0, sp1);
        // For "POST /a HTTP/1.1" the spaces are at 4 and 7, so the target is the 2 characters from
        // index 5.
        request.target = first.substr(sp1 + 1, sp2 - sp1 - 1);
        size_t start = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
        while (start < head.size()) {
            size_t next = head.find("\r\n", start);
            if (next == std::string::npos) next = head.size();
            std::string line = head.substr(start, next - start);
            size_t colon = line.find(':');
            if (colon != std::string::npos) request.headers.emplace_back(line.substr(0, colon), trimBlanks(line.substr(colon + 1)));
            start = next + 2;
        }
        if (headerNamed(request.header("Transfer-Encoding"), "chunked")) {
            for (;;) {
                size_t sizeEnd;
                while ((sizeEnd = buffer.find("\r\n")) == std::string::npos) {
                    if (!readMore(fd, buffer)) return std::nullopt;
                }
                // Chunk sizes are hexadecimal, and parsing stops at the first other character, so
                // "1a;x" gives 26.
                size_t size = std::strtoul(buffer.substr(0, sizeEnd).c_str(), nullptr, 16);
                // Waits for the size line, the data and the line break after each:
                // "5\r\nhello\r\n" needs 1 + 2 + 5 + 2 = 10 bytes.
                while (buffer.size() < sizeEnd + 2 + size + 2) {
                    if (!readMore(fd, buffer)) return std::nullopt;
                }
                request.body += buffer.substr(sizeEnd + 2, size);
                buffer.erase(0, sizeEnd + 2 + size + 2);
                // The zero chunk ends the body, and is erased before the loop ends so that the
                // next request starts at the front of the buffer.
                if (size == 0) break;
            }
        } else {
            // Without a Content-Length header the text is empty, the length 0 and the body empty.
            size_t length = std::strtoul(request.header("Content-Length").c_str(), nullptr, 10);
            while (buffer.size() < length) {
                if (!readMore(fd, buffer)) return std::nullopt;
            }
            request.body = buffer.substr(0, length);
            buffer.erase(0, length);
        }
        return request;
    }

    void serve(int fd, int connection) {
        std::string buffer;
        while (auto request = readRequest(fd, buffer)) {
            request->connection = connection;
            {
                std::lock_guard<std::mutex> lock(mutex);
                // Recorded before the script runs, so a request that gets no answer is still
                // listed. The lock is released first, so scripts for different connections can run
                // at the same time.
                requests.push_back(*request);
            }
            std::optional<std::string> answer = script(*request);
            if (!answer) break;
            if (framing == Framing::bytesThenClose) {
                ::send(fd, answer->data(), answer->size(), MSG_NOSIGNAL);
                break;
            }
            std::string response = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: keep-alive\r\n"
                                   "Content-Length: " +
                                   std::to_string(answer->size()) + "\r\n\r\n" + *answer;
            // MSG_NOSIGNAL turns a write to a closed peer into an error result instead of a
            // SIGPIPE that would end the process.
            if (::send(fd, response.data(), response.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(response.size())) break;
        }
        ::close(fd);
    }

    void acceptLoop() {
        while (!stopping) {
            pollfd p{listenFd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            int fd = ::accept(listenFd, nullptr, nullptr);
            if (fd < 0) continue;
            std::lock_guard<std::mutex> lock(mutex);
            int connection = ++accepted;
            connections.emplace_back([this, fd, connection] { serve(fd, connection); });
        }
    }
};

HangUpServer::HangUpServer(Script script, Framing framing) : impl_(std::make_shared<Impl>()) {
    impl_->script = std::move(script);
    impl_->framing = framing;
    impl_->listenFd = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt(impl_->listenFd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, which getsockname then reads back.
    address.sin_port = 0;
    ::bind(impl_->listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(impl_->listenFd, 16);
    socklen_t length = sizeof address;
    ::getsockname(impl_->listenFd, reinterpret_cast<sockaddr*>(&address), &length);
    impl_->port = ntohs(address.sin_port);
    Impl* impl = impl_.get();
    // Started last, since the loop reads the fields set above without a lock. The raw pointer
    // stays valid because the destructor joins this thread.
    impl_->acceptor = std::thread([impl] { impl->acceptLoop(); });
}

// The acceptor is joined first, so no connection thread can be added once the list is taken.
HangUpServer::~HangUpServer() {
    impl_->stopping = true;
    impl_->acceptor.join();
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        // The threads are moved out so that they are joined without the mutex: one still recording
        // a request needs it to finish.
        threads.swap(impl_->connections);
    }
    for (auto& t : threads) t.join();
    ::close(impl_->listenFd);
}

std::string HangUpServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(impl_->port); }

std::vector<HungUpRequest> HangUpServer::requests() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->requests;
}

std::vector<HungUpRequest> HangUpServer::requestsTo(const std::string& method, const std::string& path) const {
    std::vector<HungUpRequest> out;
    // Searches a copy, so the mutex is not held here. The target is matched from its start,
    // undecoded and with its query: "/a" finds "/a?x=1" and also "/ab".
    for (auto& r : requests())
        if (r.method == method && r.target.rfind(path, 0) == 0) out.push_back(r);
    return out;
}
