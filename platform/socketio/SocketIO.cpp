#include "platform/socketio/SocketIO.h"

#include <algorithm>
#include <cctype>
#include <atomic>
#include <cmath>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include <boost/asio/bind_executor.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include "platform/core/Dispatch.h"
#include "platform/core/ProcessEnd.h"
#include "platform/socketio/SocketIOHttp.h"
#include "platform/socketio/SocketIOProtocol.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using namespace SocketIOProtocol;

namespace {

std::chrono::steady_clock::duration seconds(double s) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(std::max(0.0, s)));
}

// Blanks every occurrence of `secret` in `text`, as written and as sent in
// an address.
void blankOut(std::string& text, const std::string& secret) {
    static const std::string blank = "…";
    for (const std::string& form : {secret, percentEncode(secret)}) {
        if (form.empty()) continue;
        for (size_t at = text.find(form); at != std::string::npos; at = text.find(form, at + blank.size())) {
            text.replace(at, form.size(), blank);
        }
    }
}

// The TCP stream under a WebSocket. Until the handshake is over it keeps
// what it reads (up to a limit): a server that refuses the upgrade with an
// answer the handshake's strict HTTP reader rejects (a status line without
// its reason phrase, lines ended by bare line feeds) is still understood,
// as the polling leg's HTTP client understands it. The leg has it keep what
// follows a switch of protocols too, until the first frame.
class RecordingStream {
public:
    using executor_type = beast::tcp_stream::executor_type;
    using next_layer_type = beast::tcp_stream;

    explicit RecordingStream(asio::io_context& io) : next_(io) {}

    executor_type get_executor() noexcept { return next_.get_executor(); }
    beast::tcp_stream& next_layer() noexcept { return next_; }
    const beast::tcp_stream& next_layer() const noexcept { return next_; }

    template <class MutableBuffers, class Handler>
    void async_read_some(const MutableBuffers& buffers, Handler&& handler) {
        if (!recording_) return next_.async_read_some(buffers, std::forward<Handler>(handler));
        next_.async_read_some(buffers, asio::bind_executor(next_.get_executor(),
                                                           [this, buffers, h = std::forward<Handler>(handler)](
                                                               beast::error_code ec, std::size_t n) mutable {
                                                               keep(buffers, n);
                                                               std::move(h)(ec, n);
                                                           }));
    }

    template <class ConstBuffers, class Handler>
    void async_write_some(const ConstBuffers& buffers, Handler&& handler) {
        next_.async_write_some(buffers, std::forward<Handler>(handler));
    }

    // What was read so far; recording ends.
    std::string takeRecorded() {
        recording_ = false;
        return std::move(recorded_);
    }
    // Keeps what is read from now on (up to the limit), until takeRecorded().
    void recordAgain() {
        recorded_.clear();
        recording_ = true;
    }

private:
    static constexpr std::size_t kLimit = 64 * 1024;

    template <class MutableBuffers>
    void keep(const MutableBuffers& buffers, std::size_t n) {
        for (auto it = asio::buffer_sequence_begin(buffers); it != asio::buffer_sequence_end(buffers) && n > 0; ++it) {
            asio::mutable_buffer b = *it;
            std::size_t got = std::min(n, b.size());
            std::size_t room = kLimit - std::min(kLimit, recorded_.size());
            recorded_.append(static_cast<const char*>(b.data()), std::min(got, room));
            n -= got;
        }
    }

    beast::tcp_stream next_;
    bool recording_ = true;
    std::string recorded_;
};

template <class Handler>
void async_teardown(beast::role_type role, RecordingStream& stream, Handler&& handler) {
    using beast::websocket::async_teardown;
    async_teardown(role, stream.next_layer(), std::forward<Handler>(handler));
}

// An HTTP answer that is not a switch of protocols, read leniently: its
// status and body. Nothing when the text is no such answer.
std::optional<std::pair<unsigned, std::string>> lenientHttpAnswer(const std::string& text) {
    if (text.rfind("HTTP/", 0) != 0) return std::nullopt;
    std::size_t space = text.find(' ');
    std::size_t lineEnd = text.find('\n');
    if (space == std::string::npos || lineEnd == std::string::npos || space > lineEnd) return std::nullopt;
    std::size_t digits = space + 1;
    unsigned status = 0;
    int count = 0;
    while (digits < lineEnd && count < 3 && std::isdigit(static_cast<unsigned char>(text[digits]))) {
        status = status * 10 + static_cast<unsigned>(text[digits] - '0');
        ++digits;
        ++count;
    }
    if (count != 3 || status < 200 || status > 599) return std::nullopt;
    std::size_t crlf = text.find("\r\n\r\n");
    std::size_t lf = text.find("\n\n");
    std::string body;
    if (crlf != std::string::npos && (lf == std::string::npos || crlf < lf)) body = text.substr(crlf + 4);
    else if (lf != std::string::npos) body = text.substr(lf + 2);
    return std::make_pair(status, body);
}

// What follows the head of an HTTP answer in `text` (the bytes read with
// it), or "" when the head is not complete.
std::string afterHttpHead(const std::string& text) {
    std::size_t crlf = text.find("\r\n\r\n");
    if (crlf != std::string::npos) return text.substr(crlf + 4);
    std::size_t lf = text.find("\n\n");
    return lf == std::string::npos ? std::string() : text.substr(lf + 2);
}

// One WebSocket connection on the client's protocol thread: text frames in,
// text frames out, in order, each sent at once (no coalescing delay). After
// abort() or a failure nothing more is reported.
class WebSocketLeg : public std::enable_shared_from_this<WebSocketLeg> {
public:
    // A server that answers the WebSocket request with something else than
    // the switch of protocols: its status and body.
    struct Refusal {
        unsigned status = 0;
        std::string body;
    };
    struct Handlers {
        std::function<void()> onOpen;
        std::function<void(const std::string&)> onMessage;
        std::function<void(const std::string& reason, const std::optional<Refusal>& refusal)> onClose;
    };

    WebSocketLeg(asio::io_context& io, Handlers handlers) : resolver_(io), ws_(io), handlers_(std::move(handlers)) {}

    void start(const std::string& host, const std::string& port, const std::string& hostHeader, const std::string& target,
               double timeout) {
        auto self = shared_from_this();
        timeout_ = timeout;
        resolver_.async_resolve(host, port, [self, hostHeader, target](beast::error_code ec, tcp::resolver::results_type results) {
            if (ec) return self->fail("transport error");
            beast::get_lowest_layer(self->ws_).expires_after(seconds(self->timeout_));
            beast::get_lowest_layer(self->ws_).async_connect(
                results, [self, hostHeader, target](beast::error_code ec2, const tcp::endpoint&) {
                    if (ec2) return self->fail("transport error");
                    beast::get_lowest_layer(self->ws_).expires_never();
                    // Frames are small and often come in bursts: waiting to
                    // coalesce them would hold each one back for an
                    // acknowledgement.
                    beast::error_code ignored;
                    beast::get_lowest_layer(self->ws_).socket().set_option(tcp::no_delay(true), ignored);
                    websocket::stream_base::timeout opts = websocket::stream_base::timeout::suggested(beast::role_type::client);
                    opts.handshake_timeout = seconds(self->timeout_);
                    self->ws_.set_option(opts);
                    self->ws_.async_handshake(self->response_, hostHeader, target, [self](beast::error_code ec3) {
                        std::string answer = self->ws_.next_layer().takeRecorded();
                        if (ec3 == websocket::error::upgrade_declined) {
                            return self->fail("transport error",
                                              Refusal{self->response_.result_int(), std::move(self->response_.body())});
                        }
                        if (ec3) {
                            if (auto refusal = lenientHttpAnswer(answer))
                                return self->fail("transport error", Refusal{refusal->first, std::move(refusal->second)});
                            return self->fail("transport error");
                        }
                        // A server may switch protocols and then refuse on
                        // the same connection with a plain HTTP answer (a
                        // socket.io 4 server that does not speak this
                        // client's protocol revision). Until the first frame,
                        // what arrives is kept so that answer can be read.
                        self->afterSwitch_ = afterHttpHead(answer);
                        self->ws_.next_layer().recordAgain();
                        self->open_ = true;
                        if (self->handlers_.onOpen) self->handlers_.onOpen();
                        if (self->dead_) return;
                        self->read();
                        self->writeNext();
                    });
                });
        });
    }

    // Packets queued or being written.
    bool sending() const { return !dead_ && (writing_ || !queue_.empty()); }

    void send(const std::string& text) {
        if (dead_ || closing_) return;
        queue_.push_back(text);
        writeNext();
    }

    // Sends what is queued, then closes with a close frame; reports nothing more.
    void closeAfterWrites() {
        handlers_ = {};
        closing_ = true;
        if (!open_) return abort();
        if (!writing_ && queue_.empty()) closeNow();
    }

    void abort() {
        dead_ = true;
        handlers_ = {};
        resolver_.cancel();
        beast::get_lowest_layer(ws_).close();
    }

private:
    void read() {
        auto self = shared_from_this();
        ws_.async_read(buffer_, [self](beast::error_code ec, size_t) {
            if (ec) return self->fail(ec == websocket::error::closed ? "transport close" : "transport error");
            if (!self->framed_) {
                // A real frame: the server speaks WebSocket after all.
                self->framed_ = true;
                self->afterSwitch_.clear();
                self->ws_.next_layer().takeRecorded();
            }
            std::string text = beast::buffers_to_string(self->buffer_.data());
            self->buffer_.consume(self->buffer_.size());
            // Binary frames carry attachments this client does not use.
            if (self->ws_.got_text() && self->handlers_.onMessage) self->handlers_.onMessage(text);
            if (!self->dead_) self->read();
        });
    }

    void writeNext() {
        if (!open_ || writing_ || queue_.empty() || dead_) return;
        writing_ = true;
        ws_.text(true);
        auto self = shared_from_this();
        ws_.async_write(asio::buffer(queue_.front()), [self](beast::error_code ec, size_t) {
            self->writing_ = false;
            if (ec) return self->fail("transport error");
            self->queue_.pop_front();
            if (!self->queue_.empty()) {
                self->writeNext();
            } else if (self->closing_) {
                self->closeNow();
            }
        });
    }

    void closeNow() {
        auto self = shared_from_this();
        ws_.async_close(websocket::close_code::normal, [self](beast::error_code) { self->abort(); });
    }

    void fail(const std::string& reason, std::optional<Refusal> refusal = std::nullopt) {
        if (dead_) return;
        if (!refusal && open_ && !framed_) refusal = refusalAfterSwitch();
        auto onClose = handlers_.onClose;
        abort();
        if (onClose) onClose(reason, refusal);
    }

    // An HTTP answer sent after the switch of protocols in place of frames.
    std::optional<Refusal> refusalAfterSwitch() {
        std::string text = std::move(afterSwitch_) + ws_.next_layer().takeRecorded();
        afterSwitch_.clear();
        if (auto answer = lenientHttpAnswer(text)) return Refusal{answer->first, std::move(answer->second)};
        return std::nullopt;
    }

    tcp::resolver resolver_;
    websocket::stream<RecordingStream> ws_;
    websocket::response_type response_;
    beast::flat_buffer buffer_;
    std::deque<std::string> queue_;
    Handlers handlers_;
    double timeout_ = 20;
    bool open_ = false;
    bool writing_ = false;
    bool closing_ = false;
    bool dead_ = false;
    // Whether a frame has been read since the switch of protocols.
    bool framed_ = false;
    // Bytes read with the switch's head, after it; kept until the first frame.
    std::string afterSwitch_;
};

// Handlers live here so deliveries already queued on the main queue can
// outlive the client and find it gone.
struct Hub {
    std::mutex mutex;
    bool closed = false;
    std::map<std::string, std::function<void(const SocketIOClient::Arguments&)>> events;
    std::function<void()> connect;
    std::function<void(const std::string&)> disconnect;
    std::function<void(int)> reconnectAttempt;
    std::function<void(const std::string&)> error;

    bool isClosed() {
        std::lock_guard lock(mutex);
        return closed;
    }
};

enum class Phase { Idle, Opening, Open };
enum class Leg { Polling, WebSocket };

// The POSTs that end a polling connection, sent one after the other.
struct Farewell {
    std::deque<std::pair<std::string, std::string>> posts;  // address, payload
    // The poll left open meanwhile (0: none): aborting it earlier would end
    // the connection at the server as a transport failure.
    uint64_t heldPoll = 0;
};

}  // namespace

struct SocketIOClient::Impl {
    // Fixed at construction.
    std::string nsp;
    std::vector<std::pair<std::string, std::string>> query;
    SocketIOClientConfig config;
    std::optional<ServerAddress> server;
    std::shared_ptr<Hub> hub = std::make_shared<Hub>();

    // Readable from any thread.
    std::atomic<SocketIOStatus> status{SocketIOStatus::notConnected};
    mutable std::mutex transportMutex;
    std::string transportName = "polling";

    // The protocol thread. Members below `io` are used on that thread only
    // and are destroyed before it.
    asio::io_context io;
    asio::executor_work_guard<asio::io_context::executor_type> work = asio::make_work_guard(io);
    std::thread thread;
    SocketIOInternal::HttpRunner http;

    uint64_t gen = 0;  // bumped whenever the current connection is dropped; stale completions compare it
    Phase phase = Phase::Idle;
    bool active = false;
    bool nsConnected = false;
    int attempts = 0;
    int attemptsStarted = 0;
    Handshake handshake;
    Leg leg = Leg::Polling;
    uint64_t pollId = 0;
    uint64_t postId = 0;
    bool pollInFlight = false;
    bool postInFlight = false;
    bool pausing = false;
    mutable uint64_t requestCounter = 0;  // makes every polling address unique
    std::vector<std::string> outbox;     // engine packets waiting for the polling leg
    std::deque<std::string> buffered;    // socket packets emitted before the namespace is joined
    std::shared_ptr<WebSocketLeg> ws;    // the WebSocket transport, or the probe while upgrading
    // Goodbyes of dropped polling connections that wait for the POST still
    // in flight on them (the server takes one POST at a time), by `gen` of
    // that connection.
    std::map<uint64_t, std::shared_ptr<Farewell>> farewellsAfterPost;
    asio::steady_timer connectTimer{io};
    asio::steady_timer pingTimer{io};
    asio::steady_timer pongTimer{io};
    asio::steady_timer reconnectTimer{io};

    ~Impl() {
        forget(this);
        stop();
    }

    // Closes the connection and waits for the threads; nothing more is
    // delivered. Called by the destructor, and before it when the process
    // ends.
    void stop() {
        {
            std::lock_guard lock(hub->mutex);
            hub->closed = true;
        }
        if (!thread.joinable()) return;
        asio::post(io, [this] {
            dropConnection();
            io.stop();
        });
        work.reset();
        thread.join();
        http.stop();
    }

    // Every client alive: when the process ends, each one's connection is
    // dropped and its threads stop.
    static std::mutex& liveMutex() {
        static auto* m = new std::mutex();
        return *m;
    }
    static std::set<Impl*>& live() {
        static auto* s = [] {
            atProcessEnd(ProcessEndStage::stopThreads, [] {
                std::lock_guard lock(liveMutex());
                for (Impl* impl : live()) impl->stop();
            });
            return new std::set<Impl*>();
        }();
        return *s;
    }
    static void remember(Impl* impl) {
        std::lock_guard lock(liveMutex());
        live().insert(impl);
    }
    static void forget(Impl* impl) {
        std::lock_guard lock(liveMutex());
        live().erase(impl);
    }

    // Packets on their way out on the current connection.
    bool sending() const { return postInFlight || !outbox.empty() || (ws && ws->sending()); }

    // ---- main-queue deliveries ----

    void deliver(std::function<void(Hub&)> call) {
        auto h = hub;
        dispatchMainAsync([h, call = std::move(call)] {
            if (!h->isClosed()) call(*h);
        });
    }
    void deliverConnect() {
        deliver([](Hub& h) {
            std::function<void()> f;
            {
                std::lock_guard lock(h.mutex);
                f = h.connect;
            }
            if (f) f();
        });
    }
    void deliverDisconnect(const std::string& reason) {
        deliver([reason](Hub& h) {
            std::function<void(const std::string&)> f;
            {
                std::lock_guard lock(h.mutex);
                f = h.disconnect;
            }
            if (f) f(reason);
        });
    }
    void deliverError(const std::string& message) {
        deliver([message](Hub& h) {
            std::function<void(const std::string&)> f;
            {
                std::lock_guard lock(h.mutex);
                f = h.error;
            }
            if (f) f(message);
        });
    }
    void deliverReconnectAttempt(int attempt) {
        deliver([attempt](Hub& h) {
            std::function<void(int)> f;
            {
                std::lock_guard lock(h.mutex);
                f = h.reconnectAttempt;
            }
            if (f) f(attempt);
        });
    }
    void deliverEvent(const std::string& event, const Arguments& args) {
        deliver([event, args](Hub& h) {
            std::function<void(const Arguments&)> f;
            {
                std::lock_guard lock(h.mutex);
                auto it = h.events.find(event);
                if (it != h.events.end()) f = it->second;
            }
            if (f) f(args);
        });
    }

    void setTransport(const std::string& name) {
        std::lock_guard lock(transportMutex);
        transportName = name;
    }

    // ---- addresses ----

    std::string hostForURL() const { return server->host.find(':') != std::string::npos ? "[" + server->host + "]" : server->host; }
    std::string engineTarget(const std::string& transport) const {
        std::string target = config.path + "?EIO=3&transport=" + transport;
        if (transport == "polling") target += "&b64=1&t=" + std::to_string(requestCounter++);
        if (!handshake.sid.empty()) target += "&sid=" + percentEncode(handshake.sid);
        std::string q = buildQuery(query);
        if (!q.empty()) target += "&" + q;
        return target;
    }
    std::string pollingURL() const {
        return std::string(server->secure ? "https://" : "http://") + hostForURL() + ":" + server->port + engineTarget("polling");
    }

    // ---- lifecycle ----

    void connect() {
        if (active) return;
        if (!server) {
            status = SocketIOStatus::disconnected;
            deliverError("The server address is not a valid http or https address.");
            return;
        }
        active = true;
        attempts = 0;
        startAttempt();
    }

    void startAttempt() {
        ++attemptsStarted;
        dropConnection();
        status = SocketIOStatus::connecting;
        phase = Phase::Opening;
        uint64_t g = gen;
        connectTimer.expires_after(seconds(config.timeout));
        connectTimer.async_wait([this, g](beast::error_code ec) {
            if (!ec && g == gen) lost("transport error", "The connection timed out.", phase == Phase::Open);
        });
        if (config.forceWebsockets) {
            if (server->secure) return lost("transport error", "A secure WebSocket is not supported.");
            leg = Leg::WebSocket;
            setTransport("websocket");
            openWebSocket(false);
            return;
        }
        leg = Leg::Polling;
        setTransport("polling");
        pollInFlight = true;
        // The attempt's own timer bounds the handshake: one time-out, one report.
        pollId = http.send("GET", pollingURL(), "", config.timeout, 0, [this, g](SocketIOInternal::HttpResult r) {
            asio::post(io, [this, g, r = std::move(r)] {
                if (g != gen) return;
                pollInFlight = false;
                onHandshakeAnswer(r);
            });
        });
    }

    void onHandshakeAnswer(const SocketIOInternal::HttpResult& r) {
        if (!r.error.empty()) return lost("transport error", "The server cannot be reached: " + r.error + ".");
        if (r.status != 200) return lost("transport error", refused(r.status, r.body));
        auto packets = decodePayload(r.body);
        std::optional<EnginePacket> first;
        if (packets && !packets->empty()) first = decodeEnginePacket(packets->front());
        std::optional<Handshake> hs;
        if (first && first->type == EnginePacketType::Open) hs = parseHandshake(first->data);
        if (!hs) return lost("transport error", "The server's answer is not a Socket.IO handshake.");
        uint64_t g = gen;
        onOpen(*hs);
        for (size_t i = 1; i < packets->size() && g == gen; ++i) onEnginePacket((*packets)[i]);
        if (g == gen) startPoll();
    }

    void onOpen(const Handshake& hs) {
        handshake = hs;
        phase = Phase::Open;
        if (nsp != "/") sendEngine("4" + encodePacket(Packet{PacketType::Connect, nsp, std::nullopt, ""}));
        schedulePing();
        if (leg == Leg::Polling && !config.forcePolling && !server->secure &&
            std::find(hs.upgrades.begin(), hs.upgrades.end(), "websocket") != hs.upgrades.end()) {
            openWebSocket(true);
        }
    }

    // The error of a request the server answered with another status than
    // 200, with the reason the server gives. Query values and the host are
    // blanked out of that reason.
    std::string refused(long status, const std::string& body) const {
        std::string text = "The server refused the connection (HTTP " + std::to_string(status) + ")";
        std::string reason = refusalReason(body);
        for (const auto& [key, value] : query) blankOut(reason, value);
        if (server) blankOut(reason, server->host);
        if (reason.empty()) return text + ".";
        char last = reason.back();
        return text + ": " + reason + (last == '.' || last == '!' || last == '?' ? "" : ".");
    }

    // A connection attempt or an open connection failed. `tellServer`: the
    // server still holds the engine open and is told that it ends, rather
    // than left waiting for its ping time-out.
    void lost(const std::string& reason, const std::string& message, bool tellServer = false) {
        if (!active) return;
        bool wasConnected = nsConnected;
        if (tellServer) sayFarewell({});
        dropConnection();
        // The status is settled before the report: a handler reads it.
        scheduleReconnect();
        if (wasConnected) {
            deliverDisconnect(reason);
        } else {
            deliverError(message);
        }
    }

    void scheduleReconnect() {
        if (!config.reconnects || (config.reconnectAttempts >= 0 && attempts >= config.reconnectAttempts)) {
            active = false;
            status = SocketIOStatus::disconnected;
            return;
        }
        ++attempts;
        double wait = config.reconnectWait * std::pow(2.0, std::min(attempts - 1, 30));
        wait = std::min(wait, std::max(config.reconnectWaitMax, config.reconnectWait));
        status = SocketIOStatus::connecting;
        uint64_t g = gen;
        int attempt = attempts;
        reconnectTimer.expires_after(seconds(wait));
        reconnectTimer.async_wait([this, g, attempt](beast::error_code ec) {
            if (ec || g != gen || !active) return;
            deliverReconnectAttempt(attempt);
            startAttempt();
        });
    }

    // Forgets the current connection: exchanges aborted, sockets closed,
    // timers stopped; later completions of it are ignored.
    void dropConnection() {
        ++gen;
        if (pollInFlight) http.abort(pollId);
        if (postInFlight) http.abort(postId);
        pollInFlight = postInFlight = pausing = false;
        if (ws) ws->abort();
        ws.reset();
        outbox.clear();
        connectTimer.cancel();
        pingTimer.cancel();
        pongTimer.cancel();
        reconnectTimer.cancel();
        phase = Phase::Idle;
        nsConnected = false;
        handshake = Handshake{};
        leg = Leg::Polling;
        // The next attempt's transport: the lost one is no longer in use.
        setTransport(config.forceWebsockets ? "websocket" : "polling");
    }

    // Tells the server that the open connection ends: `packets` (a namespace
    // leave), the engine packets the polling leg still holds, then the
    // engine's close. Over polling the close goes in a POST of its own once
    // the one before is answered, since a server handles a close ahead of
    // the other packets of its payload. Nothing waits for it and nothing is
    // reported. The poll in flight stays open until the close is answered.
    // Called just before dropConnection().
    void sayFarewell(const std::vector<std::string>& packets) {
        if (phase != Phase::Open) return;
        if (leg == Leg::WebSocket) {
            if (!ws) return;
            auto leaving = std::move(ws);
            ws.reset();
            for (const auto& p : packets) leaving->send(p);
            leaving->send("1");
            leaving->closeAfterWrites();
            return;
        }
        auto farewell = std::make_shared<Farewell>();
        std::vector<std::string> first;
        first.swap(outbox);
        first.insert(first.end(), packets.begin(), packets.end());
        if (!first.empty()) farewell->posts.emplace_back(pollingURL(), encodePayload(first));
        farewell->posts.emplace_back(pollingURL(), encodePayload({"1"}));
        if (pollInFlight) {
            farewell->heldPoll = pollId;
            pollInFlight = false;
        }
        if (postInFlight) {
            // Left to finish: the server takes one POST at a time.
            postInFlight = false;
            farewellsAfterPost[gen] = farewell;
        } else {
            sendFarewell(farewell);
        }
    }

    void sendFarewell(const std::shared_ptr<Farewell>& farewell) {
        if (farewell->posts.empty()) {
            if (farewell->heldPoll) http.abort(farewell->heldPoll);
            return;
        }
        auto [url, body] = std::move(farewell->posts.front());
        farewell->posts.pop_front();
        http.send("POST", url, body, config.timeout, config.timeout, [this, farewell](SocketIOInternal::HttpResult r) {
            bool answered = r.error.empty() && r.status == 200;
            asio::post(io, [this, farewell, answered] {
                if (!answered) farewell->posts.clear();
                sendFarewell(farewell);
            });
        });
    }

    // The POST in flight on connection `g`, dropped since, was answered.
    void afterDroppedPost(uint64_t g) {
        auto it = farewellsAfterPost.find(g);
        if (it == farewellsAfterPost.end()) return;
        auto farewell = std::move(it->second);
        farewellsAfterPost.erase(it);
        sendFarewell(farewell);
    }

    void disconnect() {
        bool wasConnected = nsConnected;
        buffered.clear();
        if (!active) {
            if (status != SocketIOStatus::notConnected) status = SocketIOStatus::disconnected;
            return;
        }
        std::vector<std::string> leave;
        if (nsConnected && nsp != "/") leave.push_back("4" + encodePacket(Packet{PacketType::Disconnect, nsp, std::nullopt, ""}));
        sayFarewell(leave);
        active = false;
        dropConnection();
        status = SocketIOStatus::disconnected;
        if (wasConnected) deliverDisconnect("io client disconnect");
    }

    void emit(const std::string& packet) {
        if (nsConnected) return sendEngine("4" + packet);
        buffered.push_back(packet);
        while (buffered.size() > config.bufferLimit) buffered.pop_front();
    }

    // ---- sending ----

    void sendEngine(const std::string& packet) {
        if (leg == Leg::WebSocket && !pausing) {
            if (ws) ws->send(packet);
            return;
        }
        outbox.push_back(packet);
        flushPolling();
    }

    void flushPolling() {
        if (leg != Leg::Polling || pausing || postInFlight || outbox.empty() || phase != Phase::Open) return;
        std::string body = encodePayload(outbox);
        outbox.clear();
        postInFlight = true;
        uint64_t g = gen;
        postId = http.send("POST", pollingURL(), body, config.timeout, config.timeout, [this, g](SocketIOInternal::HttpResult r) {
            asio::post(io, [this, g, r = std::move(r)] {
                if (g != gen) return afterDroppedPost(g);
                postInFlight = false;
                if (!r.error.empty() || r.status != 200) return lostExchange(r);
                finishPause();
                flushPolling();
            });
        });
    }

    // A polling exchange of the open connection failed.
    void lostExchange(const SocketIOInternal::HttpResult& r) {
        lost("transport error", r.error.empty() ? refused(r.status, r.body) : "The server stopped answering.");
    }

    // ---- receiving ----

    void startPoll() {
        if (leg != Leg::Polling || pausing || pollInFlight || phase != Phase::Open) return;
        pollInFlight = true;
        uint64_t g = gen;
        pollId = http.send("GET", pollingURL(), "", config.timeout, 0, [this, g](SocketIOInternal::HttpResult r) {
            asio::post(io, [this, g, r = std::move(r)] {
                if (g != gen) return;
                pollInFlight = false;
                if (!r.error.empty() || r.status != 200) return lostExchange(r);
                auto packets = decodePayload(r.body);
                if (!packets) return lost("transport error", "The server sent a damaged answer.");
                for (const auto& p : *packets) {
                    onEnginePacket(p);
                    if (g != gen) return;
                }
                finishPause();
                startPoll();
            });
        });
    }

    void onEnginePacket(const std::string& text) {
        auto packet = decodeEnginePacket(text);
        if (!packet) return;
        switch (packet->type) {
            case EnginePacketType::Open:
                if (phase == Phase::Opening && leg == Leg::WebSocket) {
                    auto hs = parseHandshake(packet->data);
                    if (!hs) return lost("transport error", "The server's answer is not a Socket.IO handshake.");
                    onOpen(*hs);
                }
                break;
            case EnginePacketType::Close:
                lost("transport close", "The server closed the connection.");
                break;
            case EnginePacketType::Ping:
                sendEngine("3" + packet->data);
                break;
            case EnginePacketType::Pong:
                pongTimer.cancel();
                schedulePing();
                break;
            case EnginePacketType::Message:
                onSocketPacket(packet->data);
                break;
            case EnginePacketType::Upgrade:
            case EnginePacketType::Noop:
                break;
        }
    }

    void onSocketPacket(const std::string& text) {
        auto packet = decodePacket(text);
        std::string ours = nsp.empty() ? "/" : nsp;
        if (!packet || packet->nsp != ours) return;
        switch (packet->type) {
            case PacketType::Connect:
                if (nsConnected) break;
                nsConnected = true;
                attempts = 0;
                connectTimer.cancel();
                status = SocketIOStatus::connected;
                deliverConnect();
                while (!buffered.empty() && nsConnected) {
                    std::string p = std::move(buffered.front());
                    buffered.pop_front();
                    sendEngine("4" + p);
                }
                break;
            case PacketType::Disconnect: {
                bool wasConnected = nsConnected;
                active = false;
                sayFarewell({});
                dropConnection();
                status = SocketIOStatus::disconnected;
                if (wasConnected) deliverDisconnect("io server disconnect");
                break;
            }
            case PacketType::Event: {
                std::string event;
                Arguments args;
                if (decodeEventData(packet->data, event, args)) deliverEvent(event, args);
                break;
            }
            case PacketType::Error:
                lost("namespace refused", "The server refused the namespace: " + errorMessage(packet->data), true);
                break;
            default:
                break;
        }
    }

    // ---- heartbeat ----

    void schedulePing() {
        uint64_t g = gen;
        pingTimer.expires_after(seconds(handshake.pingInterval));
        pingTimer.async_wait([this, g](beast::error_code ec) {
            if (ec || g != gen) return;
            sendEngine("2");
            pongTimer.expires_after(seconds(handshake.pingTimeout));
            pongTimer.async_wait([this, g](beast::error_code ec2) {
                if (!ec2 && g == gen) lost("ping timeout", "The server stopped answering pings.");
            });
        });
    }

    // ---- WebSocket leg ----

    // As the probe of an upgrade (`probe`) or as the only transport.
    void openWebSocket(bool probe) {
        uint64_t g = gen;
        WebSocketLeg::Handlers h;
        h.onOpen = [this, g, probe] {
            if (g != gen) return;
            if (probe && ws) ws->send("2probe");
        };
        h.onMessage = [this, g, probe](const std::string& text) {
            if (g != gen) return;
            if (probe && leg == Leg::Polling) {
                if (text == "3probe" && !pausing) {
                    // Let the polling exchanges in flight finish, then switch.
                    pausing = true;
                    finishPause();
                } else if (text != "3probe") {
                    abandonProbe();
                }
                return;
            }
            onEnginePacket(text);
        };
        h.onClose = [this, g](const std::string& reason, const std::optional<WebSocketLeg::Refusal>& refusal) {
            if (g != gen) return;
            if (leg == Leg::Polling) return abandonProbe();
            lost(reason, refusal ? refused(refusal->status, refusal->body) : "The server cannot be reached.");
        };
        ws = std::make_shared<WebSocketLeg>(io, std::move(h));
        std::string target = engineTarget("websocket");
        ws->start(server->host, server->port, hostForURL() + ":" + server->port, target, config.timeout);
    }

    // The upgrade failed: polling goes on as before.
    void abandonProbe() {
        if (ws) ws->abort();
        ws.reset();
        pausing = false;
        startPoll();
        flushPolling();
    }

    void finishPause() {
        if (!pausing || pollInFlight || postInFlight || leg != Leg::Polling || !ws) return;
        leg = Leg::WebSocket;
        setTransport("websocket");
        ws->send("5");
        pausing = false;
        std::vector<std::string> waiting;
        waiting.swap(outbox);
        for (const auto& p : waiting) ws->send(p);
    }
};

SocketIOClient::SocketIOClient(std::string address, std::string nsp, std::map<std::string, std::string> query,
                               SocketIOClientConfig config)
    : impl_(std::make_shared<Impl>()) {
    impl_->nsp = nsp.empty() ? "/" : nsp;
    if (impl_->nsp[0] != '/') impl_->nsp = "/" + impl_->nsp;
    for (auto& [k, v] : query) impl_->query.emplace_back(k, v);
    if (config.path.empty() || config.path[0] != '/') config.path = "/" + config.path;
    impl_->config = std::move(config);
    auto server = parseServerAddress(address);
    // The WebSocket schemes are not addresses of this client.
    if (server && (address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0 ||
                   address.rfind("HTTP://", 0) == 0 || address.rfind("HTTPS://", 0) == 0)) {
        impl_->server = server;
    }
    Impl* raw = impl_.get();
    impl_->thread = std::thread([raw] { raw->io.run(); });
    Impl::remember(raw);
}

SocketIOClient::~SocketIOClient() = default;


void SocketIOClient::connect() {
    Impl* raw = impl_.get();
    // Seen at once by the caller; the protocol thread settles the final state.
    auto expected = impl_->status.load();
    if (expected == SocketIOStatus::notConnected || expected == SocketIOStatus::disconnected) {
        impl_->status.compare_exchange_strong(expected, SocketIOStatus::connecting);
    }
    asio::post(impl_->io, [raw] { raw->connect(); });
}

void SocketIOClient::disconnect() {
    Impl* raw = impl_.get();
    if (impl_->status.load() != SocketIOStatus::notConnected) impl_->status = SocketIOStatus::disconnected;
    asio::post(impl_->io, [raw] { raw->disconnect(); });
}

void SocketIOClient::emit(const std::string& event, const Arguments& args) {
    Impl* raw = impl_.get();
    std::string packet = encodePacket(Packet{PacketType::Event, impl_->nsp, std::nullopt, encodeEventData(event, args)});
    asio::post(impl_->io, [raw, packet] { raw->emit(packet); });
}

void SocketIOClient::on(const std::string& event, std::function<void(const Arguments&)> handler) {
    std::lock_guard lock(impl_->hub->mutex);
    impl_->hub->events[event] = std::move(handler);
}

void SocketIOClient::onConnect(std::function<void()> handler) {
    std::lock_guard lock(impl_->hub->mutex);
    impl_->hub->connect = std::move(handler);
}

void SocketIOClient::onDisconnect(std::function<void(const std::string&)> handler) {
    std::lock_guard lock(impl_->hub->mutex);
    impl_->hub->disconnect = std::move(handler);
}

void SocketIOClient::onReconnectAttempt(std::function<void(int)> handler) {
    std::lock_guard lock(impl_->hub->mutex);
    impl_->hub->reconnectAttempt = std::move(handler);
}

void SocketIOClient::onError(std::function<void(const std::string&)> handler) {
    std::lock_guard lock(impl_->hub->mutex);
    impl_->hub->error = std::move(handler);
}

SocketIOStatus SocketIOClient::status() const { return impl_->status.load(); }

namespace {
// Runs `read` on the protocol thread after the calls posted before it, and
// returns its answer.
template <class T>
T askProtocolThread(asio::io_context& io, std::function<T()> read) {
    std::promise<T> answer;
    auto future = answer.get_future();
    asio::post(io, [&answer, &read] { answer.set_value(read()); });
    return future.get();
}
}  // namespace

bool SocketIOClient::wantsConnection() const {
    Impl* raw = impl_.get();
    return askProtocolThread<bool>(raw->io, [raw] { return raw->active; });
}

int SocketIOClient::attemptsStarted() const {
    Impl* raw = impl_.get();
    return askProtocolThread<int>(raw->io, [raw] { return raw->attemptsStarted; });
}

bool SocketIOClient::anySending() {
    // Held while asking: no client can go (and stop its thread) meanwhile.
    std::lock_guard lock(Impl::liveMutex());
    for (Impl* raw : Impl::live())
        if (askProtocolThread<bool>(raw->io, [raw] { return raw->sending(); })) return true;
    return false;
}

std::string SocketIOClient::transport() const {
    std::lock_guard lock(impl_->transportMutex);
    return impl_->transportName;
}

const std::string& SocketIOClient::nsp() const { return impl_->nsp; }
