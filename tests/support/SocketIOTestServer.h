// A small Socket.IO server (Engine.IO revision 3, Socket.IO revision 4) on
// 127.0.0.1 and a free port, for the client's tests. Long-polling and the
// WebSocket upgrade share the port, as on a real server. It records every
// packet it receives and every request's query, answers pings, joins or
// refuses namespaces, sends events, and can drop every connection at once to
// stand for a network failure. Like the official server, it handles a close
// packet of a polling payload before the other packets of that payload (they
// are lost with the session), and answers a refused WebSocket request with an
// HTTP status, a plain-text reason and the end of the connection.
//
// The server runs on its own thread; every method may be called from the
// test's thread and takes effect before it returns. While it exists,
// testenv::settle() also waits until the socket clients have sent everything
// and the server has read it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class SocketIOTestServer {
public:
    struct Options {
        double pingInterval = 25.0;  // seconds, announced in the handshake
        double pingTimeout = 5.0;    // seconds, announced in the handshake
        bool offerWebSocket = true;  // "upgrades": ["websocket"] or []
        bool answerPings = true;
        // How the status line of a refused WebSocket request is written.
        enum class RefusalStatusLine {
            standard,       // "HTTP/1.1 400 Bad Request", lines ended by CR LF
            withoutReason,  // "HTTP/1.1 400", no reason phrase
            bareLineFeeds,  // every line ended by a bare LF
            // "HTTP/1.1 101 Switching Protocols" with a valid accept key,
            // then the standard refusal on the same connection (a socket.io
            // 4 server that does not speak Engine.IO revision 3)
            afterSwitchingProtocols,
        };
        RefusalStatusLine refusalStatusLine = RefusalStatusLine::standard;
    };

    SocketIOTestServer();
    explicit SocketIOTestServer(Options options);
    ~SocketIOTestServer();

    int port() const;
    // "http://127.0.0.1:<port>"
    std::string address() const;

    struct Frame {
        std::string sid;
        std::string transport;  // "polling" or "websocket"
        std::string text;       // one Engine.IO packet, e.g. 42/user,["location","1,2"]
    };
    // Every packet received, in arrival order.
    std::vector<Frame> frames() const;
    std::vector<std::string> frameTexts() const;
    size_t countFrames(const std::string& text) const;

    struct Request {
        std::string method;     // "GET", "POST" or "WEBSOCKET"
        std::string path;
        std::map<std::string, std::string> query;
        std::vector<std::string> packets;  // the packets of a POST's payload
    };
    // Every request, in arrival order; a handshake is one without "sid".
    std::vector<Request> requests() const;
    std::vector<Request> handshakes() const;
    // Real seconds (steady clock) at which each handshake arrived.
    std::vector<double> handshakeTimes() const;
    // Sessions whose transport is now the WebSocket.
    size_t upgradedSessions() const;
    // Sessions that have joined the namespace.
    size_t joinedSessions(const std::string& nsp) const;
    // Namespace leaves ("41<nsp>,") handled while their session was open.
    size_t namespaceLeaves(const std::string& nsp) const;
    // Engine sessions the server holds open.
    size_t openSessions() const;
    // How each ended session ended, in order: "client close" (the client's
    // close packet), "transport error" (its held poll broke off),
    // "transport close" (its WebSocket closed). Sessions dropped by
    // dropAllConnections() are not listed.
    std::vector<std::string> sessionEnds() const;

    // Waits (real time, without pumping the main loop) until the condition holds.
    bool waitFor(const std::function<bool()>& condition, double timeoutSeconds = 5.0) const;

    // Closes every connection without a word and forgets every session.
    void dropAllConnections();
    // Namespace joins after this are accepted ("40<nsp>,") or refused with
    // "44<nsp>,\"<message>\"".
    void setAcceptNamespaces(bool accept, const std::string& message = "Not authorized");
    // The next `count` handshakes (polling or WebSocket) are answered with
    // the status and body.
    void refuseHandshakes(int count, unsigned status = 503, const std::string& body = "Service Unavailable");
    // Handshakes are held unanswered while on.
    void setStallHandshakes(bool stall);
    // Namespace joins are left unanswered while on.
    void setIgnoreNamespaceJoins(bool ignore);
    // Sends "42<nsp>,[event, args…]" to every session joined to the namespace.
    void sendEvent(const std::string& nsp, const std::string& event, const std::vector<std::string>& args);
    // Sends "42<nsp>,<data>" with the data as written to every session joined
    // to the namespace.
    void sendEventData(const std::string& nsp, const std::string& data);
    // Removes every session from the namespace with "41<nsp>,".
    void disconnectNamespace(const std::string& nsp);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};
