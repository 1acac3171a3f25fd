#include "tests/support/SocketIOTestServer.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <future>
#include <mutex>
#include <set>
#include <thread>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

#include "platform/socketio/SocketIO.h"
#include "platform/socketio/SocketIOProtocol.h"
#include "tests/support/TestEnvironment.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using namespace SocketIOProtocol;

namespace {

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct HttpConn;
struct WsConn;

struct Session {
    std::string sid;
    std::deque<std::string> outbox;
    std::shared_ptr<HttpConn> pendingPoll;
    std::shared_ptr<WsConn> ws;  // the probe, then the transport
    bool upgrading = false;
    bool upgraded = false;
    std::set<std::string> namespaces;
};

}  // namespace

struct SocketIOTestServer::Impl {
    Options options;
    asio::io_context io;
    asio::executor_work_guard<asio::io_context::executor_type> work = asio::make_work_guard(io);
    tcp::acceptor acceptor{io};
    std::thread thread;
    int port = 0;

    // Server state: protocol thread only.
    std::map<std::string, std::shared_ptr<Session>> sessions;
    std::set<std::shared_ptr<HttpConn>> httpConns;
    std::set<std::shared_ptr<WsConn>> wsConns;
    bool acceptNamespaces = true;
    std::string refuseMessage;
    int refuseCount = 0;
    unsigned refuseStatus = 503;
    std::string refuseBody;
    bool stall = false;
    bool ignoreJoins = false;
    int nextSid = 1;

    // Records: read from any thread.
    mutable std::mutex recordMutex;
    std::vector<Frame> frames;
    std::vector<Request> requests;
    std::vector<double> handshakeTimes;
    size_t upgraded = 0;
    size_t open = 0;
    std::map<std::string, size_t> joined;
    std::map<std::string, size_t> leaves;
    std::vector<std::string> sessionEnds;

    int quietCondition = 0;

    size_t frameCount() const {
        std::lock_guard lock(recordMutex);
        return frames.size();
    }

    // Whether every byte the clients sent has been read and handled: no
    // connection holds unread bytes, and no frame came in while looking.
    // Looked at twice: a frame already taken in but not yet handled is
    // handled before the second look.
    bool readEverything();

    void runSync(std::function<void()> work) {
        std::promise<void> done;
        asio::post(io, [&] {
            work();
            done.set_value();
        });
        done.get_future().wait();
    }

    void updateCounts() {
        size_t up = 0;
        std::map<std::string, size_t> j;
        for (auto& [sid, s] : sessions) {
            if (s->upgraded) ++up;
            for (auto& n : s->namespaces) ++j[n];
        }
        std::lock_guard lock(recordMutex);
        upgraded = up;
        open = sessions.size();
        joined = j;
    }

    void recordFrame(const std::string& sid, const std::string& transport, const std::string& text) {
        std::lock_guard lock(recordMutex);
        frames.push_back(Frame{sid, transport, text});
    }

    std::string refusalType() const { return !refuseBody.empty() && refuseBody[0] == '{' ? "application/json" : "text/plain"; }

    void accept();
    void onHttp(const std::shared_ptr<HttpConn>& conn, http::request<http::string_body>& req);
    void onWebSocket(tcp::socket socket, http::request<http::string_body> req);
    void onWsMessage(const std::shared_ptr<WsConn>& conn, const std::string& text);
    void onWsClosed(const std::shared_ptr<WsConn>& conn);
    void onPacket(const std::shared_ptr<Session>& s, const std::string& transport, const std::string& text,
                  const std::shared_ptr<WsConn>& via);
    void send(const std::shared_ptr<Session>& s, const std::string& packet);
    void flushPoll(const std::shared_ptr<Session>& s);
    std::string openPacket(const std::string& sid) const;
    void closeSession(const std::string& sid, const std::string& reason);
    void onPollBroken(const std::shared_ptr<HttpConn>& conn);
};

namespace {

struct HttpConn : std::enable_shared_from_this<HttpConn> {
    HttpConn(tcp::socket s, SocketIOTestServer::Impl* server) : socket(std::move(s)), server(server) {}
    tcp::socket socket;
    SocketIOTestServer::Impl* server;
    beast::flat_buffer buffer;
    http::request<http::string_body> req;
    bool closed = false;
    uint64_t answers = 0;

    void read() {
        req = {};
        auto self = shared_from_this();
        http::async_read(socket, buffer, req, [self](beast::error_code ec, size_t) {
            if (ec) return self->close();
            if (websocket::is_upgrade(self->req)) {
                self->server->httpConns.erase(self);
                self->server->onWebSocket(std::move(self->socket), std::move(self->req));
                return;
            }
            self->server->onHttp(self, self->req);
        });
    }

    void respond(unsigned status, const std::string& body, const std::string& type = "text/plain; charset=UTF-8") {
        if (closed) return;
        ++answers;
        auto res = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(status), 11);
        res->set(http::field::content_type, type);
        res->keep_alive(true);
        res->body() = body;
        res->prepare_payload();
        auto self = shared_from_this();
        http::async_write(socket, *res, [self, res](beast::error_code ec, size_t) {
            if (ec) return self->close();
            self->read();
        });
    }

    // A held poll whose client goes away ends its session as a transport
    // failure, as on the official server.
    void watchWhileHeld() {
        auto self = shared_from_this();
        uint64_t held = answers;
        socket.async_wait(tcp::socket::wait_read, [self, held](beast::error_code ec) {
            if (ec || self->closed || self->answers != held) return;  // answered meanwhile
            beast::error_code ignored;
            if (self->socket.available(ignored) > 0) return;  // a next request, not an end
            self->server->onPollBroken(self);
            self->close();
        });
    }

    void close() {
        if (closed) return;
        closed = true;
        beast::error_code ec;
        socket.shutdown(tcp::socket::shutdown_both, ec);
        socket.close(ec);
        server->httpConns.erase(shared_from_this());
    }
};

struct WsConn : std::enable_shared_from_this<WsConn> {
    WsConn(tcp::socket s, SocketIOTestServer::Impl* server) : ws(std::move(s)), server(server) {}
    websocket::stream<tcp::socket> ws;
    SocketIOTestServer::Impl* server;
    beast::flat_buffer buffer;
    std::deque<std::string> queue;
    bool writing = false;
    bool open = false;
    bool closed = false;
    std::string sid;

    void read() {
        auto self = shared_from_this();
        ws.async_read(buffer, [self](beast::error_code ec, size_t) {
            if (ec) return self->close();
            std::string text = beast::buffers_to_string(self->buffer.data());
            self->buffer.consume(self->buffer.size());
            self->server->onWsMessage(self, text);
            if (!self->closed) self->read();
        });
    }

    void send(const std::string& text) {
        if (closed) return;
        queue.push_back(text);
        writeNext();
    }

    void writeNext() {
        if (!open || writing || queue.empty() || closed) return;
        writing = true;
        ws.text(true);
        auto self = shared_from_this();
        ws.async_write(asio::buffer(queue.front()), [self](beast::error_code ec, size_t) {
            self->writing = false;
            if (ec) return self->close();
            self->queue.pop_front();
            self->writeNext();
        });
    }

    void close() {
        if (closed) return;
        closed = true;
        beast::error_code ec;
        ws.next_layer().shutdown(tcp::socket::shutdown_both, ec);
        ws.next_layer().close(ec);
        server->onWsClosed(shared_from_this());
    }
};

std::pair<std::string, std::map<std::string, std::string>> splitTarget(const std::string& target) {
    size_t q = target.find('?');
    std::map<std::string, std::string> query;
    if (q != std::string::npos) {
        for (auto& [k, v] : parseQuery(target.substr(q + 1))) query[k] = v;
    }
    return {target.substr(0, q), query};
}

}  // namespace

bool SocketIOTestServer::Impl::readEverything() {
    for (int look = 0; look < 2; ++look) {
        size_t before = frameCount();
        bool unread = false;
        runSync([&] {
            beast::error_code ec;
            for (auto& c : httpConns) unread = unread || c->socket.available(ec) > 0;
            for (auto& c : wsConns) unread = unread || c->ws.next_layer().available(ec) > 0;
        });
        if (unread || frameCount() != before) return false;
    }
    return true;
}

void SocketIOTestServer::Impl::accept() {
    acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
        if (ec) return;
        auto conn = std::make_shared<HttpConn>(std::move(socket), this);
        httpConns.insert(conn);
        conn->read();
        accept();
    });
}

std::string SocketIOTestServer::Impl::openPacket(const std::string& sid) const {
    nlohmann::json open = {{"sid", sid},
                           {"upgrades", options.offerWebSocket ? nlohmann::json::array({"websocket"}) : nlohmann::json::array()},
                           {"pingInterval", static_cast<long>(options.pingInterval * 1000)},
                           {"pingTimeout", static_cast<long>(options.pingTimeout * 1000)}};
    return "0" + open.dump();
}

void SocketIOTestServer::Impl::onHttp(const std::shared_ptr<HttpConn>& conn, http::request<http::string_body>& req) {
    auto [path, query] = splitTarget(std::string(req.target()));
    std::string method = req.method() == http::verb::post ? "POST" : req.method() == http::verb::get ? "GET" : "OTHER";
    auto packets = method == "POST" ? decodePayload(req.body()) : std::vector<std::string>{};
    {
        std::lock_guard lock(recordMutex);
        requests.push_back(Request{method, path, query, packets.value_or(std::vector<std::string>{})});
    }
    if (path != "/socket.io/" || query["EIO"] != "3" || query["transport"] != "polling") {
        return conn->respond(400, R"({"code":0,"message":"Transport unknown"})", "application/json");
    }
    auto sidIt = query.find("sid");
    if (sidIt == query.end()) {
        if (method != "GET") return conn->respond(400, R"({"code":2,"message":"Bad handshake method"})", "application/json");
        {
            std::lock_guard lock(recordMutex);
            handshakeTimes.push_back(steadySeconds());
        }
        if (stall) return;  // held: the connection stays open, unanswered
        if (refuseCount > 0) {
            --refuseCount;
            return conn->respond(refuseStatus, refuseBody, refusalType());
        }
        auto s = std::make_shared<Session>();
        s->sid = "sid" + std::to_string(nextSid++);
        sessions[s->sid] = s;
        updateCounts();
        // A revision-4 server joins every client to the main namespace at once.
        return conn->respond(200, encodePayload({openPacket(s->sid), "40"}));
    }
    auto it = sessions.find(sidIt->second);
    if (it == sessions.end()) return conn->respond(400, R"({"code":1,"message":"Session ID unknown"})", "application/json");
    auto s = it->second;
    if (s->upgraded) return conn->respond(400, R"({"code":3,"message":"Bad request"})", "application/json");
    if (method == "POST") {
        if (!packets) return conn->respond(400, "bad payload");
        conn->respond(200, "ok");
        if (std::find(packets->begin(), packets->end(), "1") != packets->end()) {
            // The close goes first: the other packets of the payload never
            // reach the session.
            for (const auto& p : *packets) recordFrame(s->sid, "polling", p);
            return closeSession(s->sid, "client close");
        }
        for (const auto& p : *packets) {
            if (!sessions.count(s->sid)) break;
            onPacket(s, "polling", p, nullptr);
        }
        return;
    }
    if (s->upgrading) return conn->respond(200, encodePayload({"6"}));
    if (s->pendingPoll) s->pendingPoll->respond(200, encodePayload({"6"}));
    s->pendingPoll = conn;
    conn->watchWhileHeld();
    flushPoll(s);
}

void SocketIOTestServer::Impl::flushPoll(const std::shared_ptr<Session>& s) {
    if (!s->pendingPoll || s->outbox.empty()) return;
    std::vector<std::string> packets(s->outbox.begin(), s->outbox.end());
    s->outbox.clear();
    auto conn = std::move(s->pendingPoll);
    s->pendingPoll.reset();
    conn->respond(200, encodePayload(packets));
}

void SocketIOTestServer::Impl::send(const std::shared_ptr<Session>& s, const std::string& packet) {
    if (s->upgraded && s->ws) return s->ws->send(packet);
    s->outbox.push_back(packet);
    flushPoll(s);
}

void SocketIOTestServer::Impl::onWebSocket(tcp::socket socket, http::request<http::string_body> req) {
    auto [path, query] = splitTarget(std::string(req.target()));
    {
        std::lock_guard lock(recordMutex);
        requests.push_back(Request{"WEBSOCKET", path, query, {}});
    }
    bool valid = path == "/socket.io/" && query["EIO"] == "3" && query["transport"] == "websocket";
    auto sidIt = query.find("sid");
    if (valid && sidIt == query.end() && refuseCount > 0) {
        --refuseCount;
        {
            std::lock_guard lock(recordMutex);
            handshakeTimes.push_back(steadySeconds());
        }
        auto stream = std::make_shared<tcp::socket>(std::move(socket));
        auto closeAfterwards = [stream](beast::error_code, size_t) {
            beast::error_code ec;
            stream->shutdown(tcp::socket::shutdown_both, ec);
            stream->close(ec);
        };
        using Line = Options::RefusalStatusLine;
        if (options.refusalStatusLine == Line::afterSwitchingProtocols) {
            // The switch and the refusal are written apart, as two parts of
            // such a server write them.
            websocket::detail::sec_ws_accept_type accept;
            websocket::detail::make_sec_ws_accept(accept, req[http::field::sec_websocket_key]);
            auto head = std::make_shared<std::string>(
                "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                "Sec-WebSocket-Accept: " + std::string(accept.data(), accept.size()) + "\r\n\r\n");
            auto refusal = std::make_shared<std::string>(
                "HTTP/1.1 " + std::to_string(refuseStatus) + " " +
                std::string(http::obsolete_reason(static_cast<http::status>(refuseStatus))) +
                "\r\nConnection: close\r\nContent-type: text/html\r\nContent-Length: " +
                std::to_string(refuseBody.size()) + "\r\n\r\n" + refuseBody);
            asio::async_write(*stream, asio::buffer(*head), [stream, head, refusal, closeAfterwards](beast::error_code ec,
                                                                                                     size_t n) {
                if (ec) return closeAfterwards(ec, n);
                asio::async_write(*stream, asio::buffer(*refusal),
                                  [refusal, closeAfterwards](beast::error_code ec2, size_t n2) { closeAfterwards(ec2, n2); });
            });
            return;
        }
        if (options.refusalStatusLine != Line::standard) {
            // Written by hand: the library writes only the standard form.
            bool bare = options.refusalStatusLine == Line::bareLineFeeds;
            std::string eol = bare ? "\n" : "\r\n";
            std::string reason = bare ? " " + std::string(http::obsolete_reason(static_cast<http::status>(refuseStatus))) : "";
            auto text = std::make_shared<std::string>("HTTP/1.1 " + std::to_string(refuseStatus) + reason + eol +
                                                      "Content-Type: " + refusalType() + eol + "Connection: close" + eol +
                                                      "Content-Length: " + std::to_string(refuseBody.size()) + eol + eol +
                                                      refuseBody);
            asio::async_write(*stream, asio::buffer(*text),
                              [text, closeAfterwards](beast::error_code ec, size_t n) { closeAfterwards(ec, n); });
            return;
        }
        auto res = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(refuseStatus), 11);
        res->set(http::field::content_type, refusalType());
        res->keep_alive(false);
        res->body() = refuseBody;
        res->prepare_payload();
        http::async_write(*stream, *res, [res, closeAfterwards](beast::error_code ec, size_t n) { closeAfterwards(ec, n); });
        return;
    }
    auto conn = std::make_shared<WsConn>(std::move(socket), this);
    wsConns.insert(conn);
    std::shared_ptr<Session> s;
    if (valid && sidIt != query.end()) {
        auto it = sessions.find(sidIt->second);
        if (it == sessions.end()) valid = false;
        else s = it->second;
    }
    if (!valid) {
        conn->closed = true;
        wsConns.erase(conn);
        return;  // the socket closes with the connection object
    }
    auto request = std::make_shared<http::request<http::string_body>>(std::move(req));
    conn->ws.async_accept(*request, [this, conn, request, s](beast::error_code ec) {
        if (ec) return conn->close();
        conn->open = true;
        if (s) {
            conn->sid = s->sid;
            s->ws = conn;
        } else {
            // A client that skips long-polling shakes hands here.
            {
                std::lock_guard lock(recordMutex);
                handshakeTimes.push_back(steadySeconds());
            }
            auto fresh = std::make_shared<Session>();
            fresh->sid = "sid" + std::to_string(nextSid++);
            fresh->upgraded = true;
            fresh->ws = conn;
            conn->sid = fresh->sid;
            sessions[fresh->sid] = fresh;
            conn->send(openPacket(fresh->sid));
            conn->send("40");
            updateCounts();
        }
        conn->writeNext();
        conn->read();
    });
}

void SocketIOTestServer::Impl::onWsMessage(const std::shared_ptr<WsConn>& conn, const std::string& text) {
    auto it = sessions.find(conn->sid);
    if (it == sessions.end()) return conn->close();
    auto s = it->second;
    if (!s->upgraded && text == "2probe") {
        recordFrame(s->sid, "websocket", text);
        conn->send("3probe");
        s->upgrading = true;
        // Release the held poll so the client can pause polling.
        if (s->pendingPoll) {
            auto poll = std::move(s->pendingPoll);
            s->pendingPoll.reset();
            poll->respond(200, encodePayload({"6"}));
        }
        return;
    }
    if (!s->upgraded && text == "5") {
        recordFrame(s->sid, "websocket", text);
        s->upgraded = true;
        s->upgrading = false;
        s->ws = conn;
        while (!s->outbox.empty()) {
            conn->send(s->outbox.front());
            s->outbox.pop_front();
        }
        updateCounts();
        return;
    }
    onPacket(s, "websocket", text, conn);
}

void SocketIOTestServer::Impl::onWsClosed(const std::shared_ptr<WsConn>& conn) {
    wsConns.erase(conn);
    auto it = sessions.find(conn->sid);
    if (it != sessions.end() && it->second->ws == conn) {
        if (it->second->upgraded) {
            closeSession(conn->sid, "transport close");
        } else {
            it->second->ws.reset();
            it->second->upgrading = false;
        }
    }
}

void SocketIOTestServer::Impl::closeSession(const std::string& sid, const std::string& reason) {
    auto it = sessions.find(sid);
    if (it == sessions.end()) return;
    auto s = it->second;
    sessions.erase(it);
    {
        std::lock_guard lock(recordMutex);
        sessionEnds.push_back(reason);
    }
    if (s->pendingPoll) s->pendingPoll->respond(200, encodePayload({"1"}));
    s->pendingPoll.reset();
    if (s->ws) s->ws->close();
    updateCounts();
}

void SocketIOTestServer::Impl::onPollBroken(const std::shared_ptr<HttpConn>& conn) {
    for (auto& [sid, s] : sessions) {
        if (s->pendingPoll != conn) continue;
        s->pendingPoll.reset();
        return closeSession(sid, "transport error");
    }
}

void SocketIOTestServer::Impl::onPacket(const std::shared_ptr<Session>& s, const std::string& transport,
                                        const std::string& text, const std::shared_ptr<WsConn>&) {
    recordFrame(s->sid, transport, text);
    auto packet = decodeEnginePacket(text);
    if (!packet) return;
    switch (packet->type) {
        case EnginePacketType::Ping:
            if (options.answerPings) send(s, "3" + packet->data);
            break;
        case EnginePacketType::Close:
            closeSession(s->sid, "client close");
            break;
        case EnginePacketType::Message: {
            auto sp = decodePacket(packet->data);
            if (!sp) break;
            if (sp->type == PacketType::Connect) {
                if (sp->nsp == "/" || ignoreJoins) break;
                if (acceptNamespaces) {
                    s->namespaces.insert(sp->nsp);
                    send(s, "4" + encodePacket(Packet{PacketType::Connect, sp->nsp, std::nullopt, ""}));
                } else {
                    send(s, "4" + encodePacket(Packet{PacketType::Error, sp->nsp, std::nullopt, nlohmann::json(refuseMessage).dump()}));
                }
                updateCounts();
            } else if (sp->type == PacketType::Disconnect) {
                if (s->namespaces.erase(sp->nsp)) {
                    std::lock_guard lock(recordMutex);
                    ++leaves[sp->nsp];
                }
                updateCounts();
            }
            break;
        }
        default:
            break;
    }
}

SocketIOTestServer::SocketIOTestServer() : SocketIOTestServer(Options{}) {}

SocketIOTestServer::SocketIOTestServer(Options options) : impl_(std::make_unique<Impl>()) {
    impl_->options = options;
    tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
    impl_->acceptor.open(endpoint.protocol());
    impl_->acceptor.set_option(asio::socket_base::reuse_address(true));
    impl_->acceptor.bind(endpoint);
    impl_->acceptor.listen();
    impl_->port = impl_->acceptor.local_endpoint().port();
    impl_->accept();
    Impl* raw = impl_.get();
    impl_->thread = std::thread([raw] { raw->io.run(); });
    // The tests' quiet state includes the socket traffic: the clients have
    // sent everything and this server has read it.
    impl_->quietCondition = testenv::addQuietCondition(
        [raw] { return !SocketIOClient::anySending() && raw->readEverything(); });
}

SocketIOTestServer::~SocketIOTestServer() {
    testenv::removeQuietCondition(impl_->quietCondition);
    Impl* raw = impl_.get();
    impl_->runSync([raw] {
        beast::error_code ec;
        raw->acceptor.close(ec);
        auto https = raw->httpConns;
        for (auto& c : https) c->close();
        auto wss = raw->wsConns;
        for (auto& c : wss) c->close();
        raw->sessions.clear();
    });
    impl_->io.stop();
    impl_->work.reset();
    impl_->thread.join();
}

int SocketIOTestServer::port() const { return impl_->port; }

std::string SocketIOTestServer::address() const { return "http://127.0.0.1:" + std::to_string(impl_->port); }

std::vector<SocketIOTestServer::Frame> SocketIOTestServer::frames() const {
    std::lock_guard lock(impl_->recordMutex);
    return impl_->frames;
}

std::vector<std::string> SocketIOTestServer::frameTexts() const {
    std::vector<std::string> out;
    for (auto& f : frames()) out.push_back(f.text);
    return out;
}

size_t SocketIOTestServer::countFrames(const std::string& text) const {
    size_t n = 0;
    for (auto& f : frames()) n += f.text == text;
    return n;
}

std::vector<SocketIOTestServer::Request> SocketIOTestServer::requests() const {
    std::lock_guard lock(impl_->recordMutex);
    return impl_->requests;
}

std::vector<SocketIOTestServer::Request> SocketIOTestServer::handshakes() const {
    std::vector<Request> out;
    for (auto& r : requests()) {
        if (!r.query.count("sid")) out.push_back(r);
    }
    return out;
}

std::vector<double> SocketIOTestServer::handshakeTimes() const {
    std::lock_guard lock(impl_->recordMutex);
    return impl_->handshakeTimes;
}

size_t SocketIOTestServer::upgradedSessions() const {
    std::lock_guard lock(impl_->recordMutex);
    return impl_->upgraded;
}

size_t SocketIOTestServer::joinedSessions(const std::string& nsp) const {
    std::lock_guard lock(impl_->recordMutex);
    auto it = impl_->joined.find(nsp);
    return it == impl_->joined.end() ? 0 : it->second;
}

bool SocketIOTestServer::waitFor(const std::function<bool()>& condition, double timeoutSeconds) const {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void SocketIOTestServer::dropAllConnections() {
    Impl* raw = impl_.get();
    impl_->runSync([raw] {
        auto https = raw->httpConns;
        for (auto& c : https) c->close();
        auto wss = raw->wsConns;
        for (auto& c : wss) c->close();
        raw->sessions.clear();
        raw->updateCounts();
    });
}

void SocketIOTestServer::setAcceptNamespaces(bool accept, const std::string& message) {
    Impl* raw = impl_.get();
    impl_->runSync([raw, accept, message] {
        raw->acceptNamespaces = accept;
        raw->refuseMessage = message;
    });
}

size_t SocketIOTestServer::namespaceLeaves(const std::string& nsp) const {
    std::lock_guard lock(impl_->recordMutex);
    auto it = impl_->leaves.find(nsp);
    return it == impl_->leaves.end() ? 0 : it->second;
}

std::vector<std::string> SocketIOTestServer::sessionEnds() const {
    std::lock_guard lock(impl_->recordMutex);
    return impl_->sessionEnds;
}

size_t SocketIOTestServer::openSessions() const {
    std::lock_guard lock(impl_->recordMutex);
    return impl_->open;
}

void SocketIOTestServer::refuseHandshakes(int count, unsigned status, const std::string& body) {
    Impl* raw = impl_.get();
    impl_->runSync([raw, count, status, body] {
        raw->refuseCount = count;
        raw->refuseStatus = status;
        raw->refuseBody = body;
    });
}

void SocketIOTestServer::setIgnoreNamespaceJoins(bool ignore) {
    Impl* raw = impl_.get();
    impl_->runSync([raw, ignore] { raw->ignoreJoins = ignore; });
}

void SocketIOTestServer::setStallHandshakes(bool stall) {
    Impl* raw = impl_.get();
    impl_->runSync([raw, stall] { raw->stall = stall; });
}

void SocketIOTestServer::sendEvent(const std::string& nsp, const std::string& event, const std::vector<std::string>& args) {
    sendEventData(nsp, encodeEventData(event, args));
}

void SocketIOTestServer::sendEventData(const std::string& nsp, const std::string& data) {
    Impl* raw = impl_.get();
    std::string packet = "4" + encodePacket(Packet{PacketType::Event, nsp, std::nullopt, data});
    impl_->runSync([raw, nsp, packet] {
        for (auto& [sid, s] : raw->sessions) {
            if (s->namespaces.count(nsp)) raw->send(s, packet);
        }
    });
}

void SocketIOTestServer::disconnectNamespace(const std::string& nsp) {
    Impl* raw = impl_.get();
    std::string packet = "4" + encodePacket(Packet{PacketType::Disconnect, nsp, std::nullopt, ""});
    impl_->runSync([raw, nsp, packet] {
        for (auto& [sid, s] : raw->sessions) {
            if (s->namespaces.erase(nsp)) raw->send(s, packet);
        }
        raw->updateCounts();
    });
}
