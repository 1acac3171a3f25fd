// A Socket.IO client: Socket.IO protocol revision 4 over Engine.IO
// revision 3, one namespace per client.
//
// The connection starts with HTTP long-polling (libcurl) and moves to a
// WebSocket when the server offers one (probe "2probe"/"3probe", then "5").
// The namespace is joined with "40<nsp>," once the engine is open; the query
// dictionary travels with the handshake address (never inside the namespace
// packet). The client sends a ping every ping interval the server announces
// and treats a pong missing for the ping time-out as a lost connection.
//
// A lost connection is reopened on its own: the first attempt waits
// `reconnectWait`, each further attempt twice the previous wait, never more
// than `reconnectWaitMax`; `reconnectAttempts` below zero means no limit.
// Each attempt that has not joined the namespace within `timeout` seconds is
// given up and counts as failed. A server that refuses the namespace is
// reported through onError and retried the same way. A server that removes
// the client from the namespace ("41<nsp>,") ends the connection for good, as
// does disconnect(). Whenever the client gives up an engine connection the
// server still holds (a refused or removed namespace, an attempt that timed
// out after the handshake, disconnect()) it sends the server the engine's
// close; over polling the close goes in a POST of its own after the packets
// before it (the namespace leave), so that the server handles those first.
//
// Emits made while the namespace is not connected (before connect(), while
// connecting or reconnecting) are kept, up to `bufferLimit` of them (the
// oldest go first), and sent in order once the namespace is connected.
// disconnect() drops those kept so far; emits made after it wait for the next
// connect().
//
// Threads: the protocol, its timers (on the real clock, whatever the main
// loop's clock is) and its network work run on the client's own threads.
// Every callback runs on the main queue, never inside the call that caused
// it. The methods may be called from any thread. Destroying the client closes
// its connection at once and drops callbacks not yet delivered.
//
// Only http and https addresses are accepted; their scheme, host and port are
// used, any path is not (the engine's path is `path`). Over https the client
// stays on long-polling (no secure WebSocket leg); forceWebsockets with https
// fails every attempt.
//
// A request the server refuses (another status than 200, or a WebSocket
// request answered without the switch of protocols) is reported with the
// status and the reason the server gives, e.g. "The server refused the
// connection (HTTP 400): Unsupported protocol version.". Nothing the client
// reports (errors, disconnect reasons) contains the connection addresses or
// the query values: they are blanked out of a server's reason.
//
// JSON from the server nested deeper than a hundred arrays or objects is not
// read: such an event is dropped.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct SocketIOClientConfig {
    bool reconnects = true;
    int reconnectAttempts = -1;     // below zero: unlimited
    double reconnectWait = 1.0;     // seconds before the first reconnection attempt
    double reconnectWaitMax = 5.0;  // longest wait between attempts
    double timeout = 20.0;          // seconds an attempt may take to join the namespace
    bool forcePolling = false;      // never upgrade to a WebSocket
    bool forceWebsockets = false;   // skip long-polling, open a WebSocket at once
    std::string path = "/socket.io/";
    size_t bufferLimit = 1000;      // emits kept while not connected
};

enum class SocketIOStatus {
    notConnected,  // connect() never called
    disconnected,  // ended: disconnect(), removed by the server, or attempts used up
    connecting,    // connecting or reconnecting
    connected,     // the namespace is joined
};

class SocketIOClient {
public:
    using Arguments = std::vector<std::string>;

    // `nsp` like "/user" ("/" or empty for the main namespace); `query` is
    // sent with every request of the connection.
    SocketIOClient(std::string address, std::string nsp, std::map<std::string, std::string> query,
                   SocketIOClientConfig config = {});
    ~SocketIOClient();
    SocketIOClient(const SocketIOClient&) = delete;
    SocketIOClient& operator=(const SocketIOClient&) = delete;

    // Starts connecting; nothing when already connecting or connected. After
    // disconnect() it starts anew.
    void connect();
    // Leaves the namespace, closes the connection and stops reconnecting.
    void disconnect();
    // Sends the event with its arguments, each a JSON text, e.g.
    // emit("location", {"10.5,106.6"}) -> 42/user,["location","10.5,106.6"]
    void emit(const std::string& event, const Arguments& args);

    // Events the server sends on the namespace: text arguments as their text,
    // any other value as its JSON text. One handler per event (the last set).
    void on(const std::string& event, std::function<void(const Arguments&)> handler);
    // The namespace joined (again, after a reconnection).
    void onConnect(std::function<void()> handler);
    // The namespace lost: "io client disconnect", "io server disconnect",
    // "transport close", "transport error", "ping timeout", "namespace refused".
    void onDisconnect(std::function<void(const std::string& reason)> handler);
    // A reconnection attempt starts (1 for the first after a loss).
    void onReconnectAttempt(std::function<void(int attempt)> handler);
    // A failed attempt or a refused namespace, with the reason in plain words.
    void onError(std::function<void(const std::string& message)> handler);

    SocketIOStatus status() const;
    // Whether the client still means to connect: an attempt under way or a
    // reconnection scheduled. Answered once every call made before this one
    // has been handled, so "false" means no attempt can start before the
    // next connect().
    bool wantsConnection() const;
    // Connection attempts started so far (the first and every reconnection),
    // counted the same way.
    int attemptsStarted() const;
    // Whether any client of the process still has packets on their way out:
    // emits its protocol thread has not taken yet, packets queued or being
    // written on its WebSocket, or held for or carried by a polling POST not
    // yet answered. Emits kept until a connection is joined are not on their
    // way. (Those waiting for the quiet state ask this.)
    static bool anySending();
    // "polling" or "websocket": the transport of the open connection; while
    // none is open, the one the next attempt starts with.
    std::string transport() const;
    const std::string& nsp() const;

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};
