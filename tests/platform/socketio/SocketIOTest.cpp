/*
 * Tests the Socket.IO wire formats as plain functions, then the client against a local test
 * server. The format tests run tables of cases through the encoders and decoders, including
 * malformed and deeply nested input. The client tests share helpers that build a client with short
 * waits, record its callbacks in a Watch and pump the main loop until a condition holds. What the
 * client reports is checked through the Watch, and what it really sent through the server's
 * records of requests and frames. Callbacks arrive by way of the main loop, so a test has to pump
 * it, while waiting on the server alone is enough for frames.
 */
#include <algorithm>
#include <filesystem>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include "platform/core/Dispatch.h"
#include "platform/socketio/SocketIO.h"
#include "platform/socketio/SocketIOProtocol.h"
#include "tests/support/SocketIOTestServer.h"
#include "tests/support/TestEnvironment.h"

using namespace SocketIOProtocol;

// ---- wire formats ----

TEST(SocketIOProtocol, PayloadLengthsCountUtf16Units) {
    // Each case is checked in both directions: the packets must encode to the payload, and the
    // payload must decode to the same packets.
    struct Case {
        std::vector<std::string> packets;
        std::string payload;
    };
    // A length counts neither bytes nor visible characters. "42/user," is 8 units and the array
    // after it 23, giving 31, although the "à" makes the text 32 bytes long in UTF-8. An empty
    // packet still gets its "0:", while no packets at all give an empty payload.
    const std::vector<Case> cases = {
        {{"2"}, "1:2"},
        {{"40/user,", "2"}, "8:40/user,1:2"},
        {{"42/user,[\"location\",\"xin chào\"]"}, "31:42/user,[\"location\",\"xin chào\"]"},
        {{"4\xF0\x9F\x98\x80"}, "3:4\xF0\x9F\x98\x80"},  // one character outside the basic plane: two units
        {{""}, "0:"},
        {{}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encodePayload(c.packets), c.payload);
        auto decoded = decodePayload(c.payload);
        ASSERT_TRUE(decoded) << c.payload;
        EXPECT_EQ(*decoded, c.packets) << c.payload;
    }
}

TEST(SocketIOProtocol, BrokenPayloadsAreRefused) {
    // In turn: a length beyond the text, a length that is no number, no length, no colon, a length
    // that would cut a surrogate pair in half, leftover text after a complete packet, and a length
    // too large for 32 bits.
    for (const std::string bad : {"5:2", "x:2", ":2", "1", "2:4\xF0\x9F\x98\x80", "1:2z", "99999999999:2"}) {
        EXPECT_FALSE(decodePayload(bad)) << bad;
    }
}

TEST(SocketIOProtocol, SocketPacketsEncodeAndDecode) {
    struct Case {
        Packet packet;
        std::string text;
    };
    // The namespace "/" is left out of the text, and an id stands directly after the type digit:
    // type 2 with id 12 and ["a"] becomes 212["a"].
    const std::vector<Case> cases = {
        {{PacketType::Connect, "/user", std::nullopt, ""}, "0/user,"},
        {{PacketType::Connect, "/", std::nullopt, ""}, "0"},
        {{PacketType::Disconnect, "/user", std::nullopt, ""}, "1/user,"},
        {{PacketType::Event, "/user", std::nullopt, R"(["location","10.5,106.6"])"}, R"(2/user,["location","10.5,106.6"])"},
        {{PacketType::Event, "/", 12, R"(["a"])"}, R"(212["a"])"},
        {{PacketType::Error, "/user", std::nullopt, R"("Not authorized")"}, R"(4/user,"Not authorized")"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encodePacket(c.packet), c.text);
        // The decoder returns an optional, and an empty one never equals a packet, so a failed
        // decode fails here without a separate check.
        EXPECT_EQ(decodePacket(c.text), c.packet) << c.text;
    }
    // A query written after the namespace is not part of it.
    auto withQuery = decodePacket("0/user?sessionID=1,");
    ASSERT_TRUE(withQuery);
    EXPECT_EQ(withQuery->nsp, "/user");
    // 9 is no packet type, and an engine packet needs at least its type digit.
    EXPECT_FALSE(decodePacket("9/user,"));
    EXPECT_FALSE(decodeEnginePacket(""));
}

TEST(SocketIOProtocol, EventDataAndHandshake) {
    EXPECT_EQ(encodeEventData("location", {"10.8236112085,106.6266059875"}), R"(["location","10.8236112085,106.6266059875"])");
    // Arguments are plain text on the caller's side; quotes inside them are escaped when the JSON
    // is built.
    EXPECT_EQ(encodeEventData("note", {"a\"b"}), R"(["note","a\"b"])");
    std::string event;
    std::vector<std::string> args;
    // Text arguments come back without their quotes, while objects and numbers come back as their
    // JSON text, so 2 arrives as "2".
    ASSERT_TRUE(decodeEventData(R"(["news","hi",{"n":1},2])", event, args));
    EXPECT_EQ(event, "news");
    EXPECT_EQ(args, (std::vector<std::string>{"hi", R"({"n":1})", "2"}));
    // The first element has to be text, since it is the event's name.
    EXPECT_FALSE(decodeEventData(R"([1,2])", event, args));
    // The data of an error packet may be a bare JSON text or an object with a "message"; both give
    // the plain words.
    EXPECT_EQ(errorMessage(R"("Not authorized")"), "Not authorized");
    EXPECT_EQ(errorMessage(R"({"message":"Bad session"})"), "Bad session");

    auto hs = parseHandshake(R"({"sid":"abc","upgrades":["websocket"],"pingInterval":25000,"pingTimeout":60000})");
    ASSERT_TRUE(hs);
    EXPECT_EQ(hs->sid, "abc");
    EXPECT_EQ(hs->upgrades, (std::vector<std::string>{"websocket"}));
    // The server states its intervals in milliseconds and the handshake holds seconds: 25000
    // becomes 25.0.
    EXPECT_DOUBLE_EQ(hs->pingInterval, 25.0);
    EXPECT_DOUBLE_EQ(hs->pingTimeout, 60.0);
    // Without a "sid" there is no session to go on with, so the handshake is refused even though
    // the rest is valid JSON.
    EXPECT_FALSE(parseHandshake(R"({"upgrades":[]})"));
}

namespace {
// Wraps `inner` in `depth` arrays: nested(2, "1") gives "[[1]]".
std::string nested(size_t depth, const std::string& inner = "") {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}
}  // namespace

TEST(SocketIOProtocol, JsonNestedBeyondTheLimitIsNotRead) {
    struct Case {
        std::string data;
        bool read;
    };
    // The outer event array counts as a level, so kMaxJsonNesting - 1 inner arrays reach the limit
    // exactly and one more exceeds it. The last case also has an escaped quote inside its text: a
    // scan that took it for the end of the text would misread the brackets around it.
    const std::vector<Case> cases = {
        {R"(["news",)" + nested(kMaxJsonNesting - 1) + "]", true},   // the event's array and 99 more
        {R"(["news",)" + nested(kMaxJsonNesting) + "]", false},
        {R"(["news",)" + nested(10000) + "]", false},
        // Brackets inside a text are no nesting.
        {R"(["news",")" + std::string(10000, '[') + R"(\"]"])", true},
    };
    for (const auto& c : cases) {
        std::string event;
        std::vector<std::string> args;
        // Only the first 40 characters go into a failure message, since some cases are 20000
        // brackets long.
        EXPECT_EQ(decodeEventData(c.data, event, args), c.read) << c.data.substr(0, 40);
    }
    // The limit holds for the handshake as well, even when the excess sits in a field beside a
    // valid "sid".
    EXPECT_FALSE(parseHandshake(R"({"sid":"abc","upgrades":)" + nested(10000) + "}"));
}

TEST(SocketIOProtocol, RefusalReasons) {
    struct Case {
        std::string body;
        std::string reason;
    };
    // A reason is passed on when it is a JSON text, the "message" of an object, or a short single
    // line of plain text. Pages, several plain lines and plain text of 201 characters give
    // nothing, while a JSON message is tidied instead: its line break becomes a space, its escape
    // character is dropped and 300 characters are cut to 200. A byte that is not valid UTF-8 turns
    // into "?".
    const std::vector<Case> cases = {
        {R"({"code":5,"message":"Unsupported protocol version"})", "Unsupported protocol version"},
        {"Unsupported protocol version", "Unsupported protocol version"},
        {"  Session ID unknown\r\n", "Session ID unknown"},
        {R"("Not authorized")", "Not authorized"},
        {R"({"message":"line\u001b[31m one\nline two"})", "line [31m one line two"},
        {R"({"code":1})", ""},
        {"<html><body>502 Bad Gateway</body></html>", ""},
        {"first line\nsecond line", ""},
        {std::string(201, 'x'), ""},
        {R"({"message":")" + std::string(300, 'y') + R"("})", std::string(200, 'y')},
        {"", ""},
        {"bad \xFF byte", "bad ? byte"},
    };
    for (const auto& c : cases) EXPECT_EQ(refusalReason(c.body), c.reason) << c.body;
}

TEST(SocketIOProtocol, QueryValuesArePercentEncoded) {
    // A space becomes %20 and not "+", and the "&" and "=" of a value are encoded so that they
    // can't be taken for separators.
    EXPECT_EQ(buildQuery({{"sessionID", "a b&c=d"}}), "sessionID=a%20b%26c%3Dd");
    // Letters, digits and "-", "_", ".", "~" are unreserved in URLs and stay as they are.
    EXPECT_EQ(buildQuery({{"sessionID", "Ab-9_.~"}}), "sessionID=Ab-9_.~");
    // The pairs keep the order of the text, so the first one is the session with its value
    // decoded.
    auto parsed = parseQuery("sessionID=a%20b%26c%3Dd&EIO=3");
    ASSERT_EQ(parsed.size(), 2u);
    EXPECT_EQ(parsed[0].second, "a b&c=d");
    auto address = parseServerAddress("http://10.0.0.5:7001");
    ASSERT_TRUE(address);
    EXPECT_EQ(address->host, "10.0.0.5");
    EXPECT_EQ(address->port, "7001");
    // Without a port in the address, the scheme decides: https gives 443.
    EXPECT_EQ(parseServerAddress("https://example.org")->port, "443");
    EXPECT_FALSE(parseServerAddress("ftp://example.org"));
    // An address with a user name and password in it is refused, even though the scheme is http.
    EXPECT_FALSE(parseServerAddress("http://user:pw@example.org"));
}

// ---- the client against the local server ----

namespace {

// A distinctive text, so that a search of reports and captured output can't match it by chance.
// One refusal case further down repeats it literally in a server's reply; change both together.
const std::string kSession = "S3cr3t-Session-42";

// Reconnect waits start at 0.05 s and are capped at 0.2 s, which keeps the retry tests short. The
// wait test computes its expected gaps from these same two numbers, and an attempt that takes
// longer than 2 s is given up.
SocketIOClientConfig fastConfig() {
    SocketIOClientConfig config;
    config.reconnectWait = 0.05;
    config.reconnectWaitMax = 0.2;
    config.timeout = 2.0;
    return config;
}

// What the client reported, gathered on the main thread.
struct Watch {
    int connects = 0;
    std::vector<std::string> disconnects;
    std::vector<std::string> errors;
    std::vector<int> attempts;
    // Set by the first callback that runs on another thread and not cleared again, so one check at
    // the end of a test covers the callbacks before it.
    bool offMainThread = false;

    // Call this before connect(), or early events are missed. The handlers keep this object's
    // address, so a Watch has to stay in place for as long as they can run.
    void attach(SocketIOClient& client) {
        auto check = [this] {
            if (!RunLoop::main().isMainThread()) offMainThread = true;
        };
        client.onConnect([this, check] {
            check();
            ++connects;
        });
        client.onDisconnect([this, check](const std::string& reason) {
            check();
            disconnects.push_back(reason);
        });
        client.onError([this, check](const std::string& message) {
            check();
            errors.push_back(message);
        });
        client.onReconnectAttempt([this, check](int attempt) {
            check();
            attempts.push_back(attempt);
        });
    }
};

// Builds a client for the namespace "/user" with the session as its query. It is not connected
// yet, so a test can still attach handlers or emit. The default configuration begins with polling
// and may move up to a WebSocket.
std::unique_ptr<SocketIOClient> makeClient(const SocketIOTestServer& server, SocketIOClientConfig config = fastConfig()) {
    return std::make_unique<SocketIOClient>(server.address(), "/user", std::map<std::string, std::string>{{"sessionID", kSession}},
                                            config);
}

// Keeps the client from upgrading, so frames go by HTTP requests alone and their order isn't mixed
// with the upgrade's own frames.
SocketIOClientConfig pollingOnly() {
    auto config = fastConfig();
    config.forcePolling = true;
    return config;
}

// Meant as a condition for waitFor, where the frame may arrive at any moment.
bool hasFrame(const SocketIOTestServer& server, const std::string& text) {
    return server.countFrames(text) > 0;
}

// A client whose namespace is joined, reporting into `watch`.
std::unique_ptr<SocketIOClient> joinedClient(const SocketIOTestServer& server, Watch& watch,
                                             SocketIOClientConfig config = pollingOnly()) {
    auto client = makeClient(server, config);
    watch.attach(*client);
    client->connect();
    // An ASSERT can't be used in a function that returns a value, so a failed join is only
    // recorded here and the client is returned all the same. Callers that depend on the join check
    // the status again.
    EXPECT_TRUE(testenv::pumpUntil([&] { return watch.connects == 1; }));
    return client;
}

}  // namespace

TEST(SocketIOClient, PollingHandshakeCarriesTheQueryAndJoinsTheNamespace) {
    SocketIOTestServer server;
    auto client = makeClient(server, pollingOnly());
    Watch watch;
    watch.attach(*client);
    // Creating the client opens nothing; connect() has to be called for that.
    EXPECT_EQ(client->status(), SocketIOStatus::notConnected);
    client->connect();
    ASSERT_TRUE(testenv::pumpUntil([&] { return watch.connects == 1; }));
    EXPECT_EQ(client->status(), SocketIOStatus::connected);
    EXPECT_EQ(client->transport(), "polling");
    EXPECT_FALSE(watch.offMainThread);

    auto handshakes = server.handshakes();
    ASSERT_EQ(handshakes.size(), 1u);
    EXPECT_EQ(handshakes[0].method, "GET");
    EXPECT_EQ(handshakes[0].path, "/socket.io/");
    EXPECT_EQ(handshakes[0].query["EIO"], "3");
    EXPECT_EQ(handshakes[0].query["transport"], "polling");
    EXPECT_EQ(handshakes[0].query["sessionID"], kSession);
    // Every later exchange names the session and still carries the query.
    for (const auto& request : server.requests()) EXPECT_EQ(request.query.at("sessionID"), kSession);
    // "40" is an engine message (4) that holds a socket connect packet (0), so joining the
    // namespace is the first frame the client sends.
    EXPECT_EQ(server.frameTexts().front(), "40/user,");
    EXPECT_EQ(server.joinedSessions("/user"), 1u);
}

TEST(SocketIOClient, EmittedEventsArriveWithTheirExactFramesInOrder) {
    SocketIOTestServer server;
    auto client = makeClient(server, pollingOnly());
    // Made before the namespace is joined: kept and sent once it is.
    client->emit("location", {"10.8236112085,106.6266059875"});
    client->connect();
    // connect() has returned but the namespace is not joined yet, so these two emits are kept as
    // well and must line up behind the earlier one.
    client->emit("location", {"10.8236112086,106.6266059876"});
    client->emit("note", {"Đã đến trạm", "xin chào"});
    ASSERT_TRUE(server.waitFor([&] { return hasFrame(server, R"(42/user,["note","Đã đến trạm","xin chào"])"); }));

    std::vector<std::string> texts = server.frameTexts();
    // Comparing the whole list also rules out repeated frames and any event sent ahead of the
    // join.
    EXPECT_EQ(texts, (std::vector<std::string>{"40/user,", R"(42/user,["location","10.8236112085,106.6266059875"])",
                                               R"(42/user,["location","10.8236112086,106.6266059876"])",
                                               R"(42/user,["note","Đã đến trạm","xin chào"])"}));
}

TEST(SocketIOClient, EmitsKeptWhileNotConnectedAreBoundedOldestFirstOut) {
    SocketIOTestServer server;
    auto config = pollingOnly();
    // Room for two: the third emit pushes out "1,1", and "2,2" and "3,3" remain.
    config.bufferLimit = 2;
    auto client = makeClient(server, config);
    for (const char* fix : {"1,1", "2,2", "3,3"}) client->emit("location", {fix});
    client->connect();
    // Kept events go out in order, so once "3,3" has arrived, "1,1" would have been there if it
    // had been sent.
    ASSERT_TRUE(server.waitFor([&] { return hasFrame(server, R"(42/user,["location","3,3"])"); }));
    EXPECT_EQ(server.countFrames(R"(42/user,["location","1,1"])"), 0u);
    EXPECT_EQ(server.countFrames(R"(42/user,["location","2,2"])"), 1u);
}

TEST(SocketIOClient, UpgradesToWebSocketAndSendsLaterFramesOverIt) {
    SocketIOTestServer server;
    auto client = makeClient(server);
    Watch watch;
    watch.attach(*client);
    std::vector<std::string> news;
    client->on("news", [&](const SocketIOClient::Arguments& args) { news = args; });
    client->connect();
    // The server sees the upgrade first and the client's own state is checked after it. Both are
    // awaited, so that the emit below can't still travel by polling.
    ASSERT_TRUE(server.waitFor([&] { return server.upgradedSessions() == 1; }));
    ASSERT_TRUE(testenv::pumpUntil([&] { return watch.connects == 1 && client->transport() == "websocket"; }));

    auto websocketRequests = 0;
    for (const auto& r : server.requests()) {
        if (r.method != "WEBSOCKET") continue;
        ++websocketRequests;
        EXPECT_EQ(r.query.at("transport"), "websocket");
        EXPECT_EQ(r.query.at("EIO"), "3");
        EXPECT_EQ(r.query.at("sessionID"), kSession);
        // The "sid" shows that the WebSocket takes over the session opened by polling and doesn't
        // start a second one.
        EXPECT_TRUE(r.query.count("sid"));
    }
    EXPECT_EQ(websocketRequests, 1);

    client->emit("location", {"10.8236112085,106.6266059875"});
    const std::string frame = R"(42/user,["location","10.8236112085,106.6266059875"])";
    ASSERT_TRUE(server.waitFor([&] { return hasFrame(server, frame); }));
    auto frames = server.frames();
    // The upgrade is a fixed exchange: the client tests the new transport with the ping "2probe"
    // and then sends "5" to switch. The event must come after both, or it could be lost between
    // the transports.
    auto probe = std::find_if(frames.begin(), frames.end(), [](auto& f) { return f.text == "2probe"; });
    auto upgrade = std::find_if(frames.begin(), frames.end(), [](auto& f) { return f.text == "5"; });
    // This search can't miss, as the wait above has already seen the frame.
    auto event = std::find_if(frames.begin(), frames.end(), [&](auto& f) { return f.text == frame; });
    ASSERT_NE(probe, frames.end());
    ASSERT_NE(upgrade, frames.end());
    EXPECT_EQ(probe->transport, "websocket");
    EXPECT_EQ(upgrade->transport, "websocket");
    EXPECT_LT(probe - frames.begin(), upgrade - frames.begin());
    EXPECT_LT(upgrade - frames.begin(), event - frames.begin());
    EXPECT_EQ(event->transport, "websocket");

    // Events from the server reach the handler, over the WebSocket now.
    server.sendEvent("/user", "news", {"xin chào", "2"});
    ASSERT_TRUE(testenv::pumpUntil([&] { return !news.empty(); }));
    EXPECT_EQ(news, (std::vector<std::string>{"xin chào", "2"}));
    EXPECT_FALSE(watch.offMainThread);
}

TEST(SocketIOClient, ServerEventsReachTheirHandlersOnTheMainThread) {
    SocketIOTestServer server;
    auto client = makeClient(server, pollingOnly());
    std::vector<std::string> received;
    bool onMain = false;
    client->on("news", [&](const SocketIOClient::Arguments& args) {
        onMain = RunLoop::main().isMainThread();
        received = args;
    });
    client->connect();
    ASSERT_TRUE(testenv::pumpUntil([&] { return client->status() == SocketIOStatus::connected; }));
    // No handler is set for "other". It goes first, so the client has to pass over it and still
    // deliver "news".
    server.sendEvent("/user", "other", {"ignored"});
    server.sendEvent("/user", "news", {"hello"});
    ASSERT_TRUE(testenv::pumpUntil([&] { return !received.empty(); }));
    EXPECT_EQ(received, (std::vector<std::string>{"hello"}));
    EXPECT_TRUE(onMain);
}

TEST(SocketIOClient, ReconnectsAfterTheServerDropsTheConnection) {
    // Each round has its own server and client, so counts such as the two handshakes start from
    // zero for both transports.
    for (bool websocket : {false, true}) {
        SCOPED_TRACE(websocket ? "websocket" : "polling");
        SocketIOTestServer server;
        auto client = makeClient(server, websocket ? fastConfig() : pollingOnly());
        Watch watch;
        watch.attach(*client);
        client->connect();
        ASSERT_TRUE(testenv::pumpUntil([&] { return watch.connects == 1; }));
        // Without this wait the drop could hit the session while it is still polling, and the
        // round would not test a lost WebSocket.
        if (websocket) {
            ASSERT_TRUE(server.waitFor([&] { return server.upgradedSessions() == 1; }));
        }

        server.dropAllConnections();
        ASSERT_TRUE(testenv::pumpUntil([&] { return watch.connects == 2; }));
        // One loss gives one report, and the first attempt after it is number 1. The original
        // connect() is not counted as an attempt here.
        EXPECT_EQ(watch.disconnects.size(), 1u);
        EXPECT_EQ(watch.attempts, (std::vector<int>{1}));
        EXPECT_EQ(server.handshakes().size(), 2u);
        // The new session has joined again by itself, and the broken one no longer counts.
        EXPECT_EQ(server.joinedSessions("/user"), 1u);
        EXPECT_EQ(client->status(), SocketIOStatus::connected);

        client->emit("location", {"1.5,2.5"});
        ASSERT_TRUE(server.waitFor([&] { return hasFrame(server, R"(42/user,["location","1.5,2.5"])"); }));
    }
}

TEST(SocketIOClient, ReconnectionWaitsGrowUpToTheLimit) {
    SocketIOTestServer server;
    auto client = makeClient(server, pollingOnly());  // waits 0.05, 0.1, 0.2, 0.2 …
    Watch watch;
    watch.attach(*client);
    client->connect();
    ASSERT_TRUE(testenv::pumpUntil([&] { return watch.connects == 1; }));

    // Ten refusals: waits doubling without the limit would add up to 51 s
    // before the next connection (0.05 × (2^10 − 1)); held at 0.2 s they add
    // up to 1.75 s, well within the wait below.
    constexpr int kRefusals = 10;
    // Set before the drop, so that the very first reconnect already meets a refusal.
    server.refuseHandshakes(kRefusals);
    server.dropAllConnections();
    ASSERT_TRUE(testenv::pumpUntil([&] { return watch.connects == 2; }, 20.0)) << "the waits do not stop growing";
    std::vector<int> attempts;
    // Ten refused attempts and the eleventh, which succeeds, numbered 1 to 11 without starting
    // over.
    for (int i = 1; i <= kRefusals + 1; ++i) attempts.push_back(i);
    EXPECT_EQ(watch.attempts, attempts);
    EXPECT_EQ(watch.errors.size(), size_t(kRefusals));  // the refused handshakes
    for (const auto& e : watch.errors) EXPECT_EQ(e, "The server refused the connection (HTTP 503): Service Unavailable.");

    auto times = server.handshakeTimes();
    // The first connection, ten refusals and the success make 12 handshakes.
    ASSERT_EQ(times.size(), size_t(kRefusals + 2));
    // Waits before the 3rd, 4th, … handshake: doubling up to the limit.
    for (size_t i = 1; i + 1 < times.size(); ++i) {
        // The loop starts at 1 because the gap before the second handshake includes the time spent
        // connected. For i = 1 the wait is 0.05 × 2 = 0.1 s, for i = 2 it is 0.2 s, and from i = 3
        // on the limit holds it there. Only a lower bound is checked, since a busy machine can
        // lengthen a gap but not shorten it.
        double expected = std::min(0.05 * double(1u << i), 0.2);
        EXPECT_GE(times[i + 1] - times[i], expected - 0.01) << i;
    }
}

TEST(SocketIOClient, ClientPingsAreAnsweredAndKeepTheConnection) {
    SocketIOTestServer::Options options;
    options.pingInterval = 0.05;
    // Generous, so a busy machine that answers a ping late does not end the
    // connection; the pings still come every 0.05 s.
    options.pingTimeout = 2.0;
    SocketIOTestServer server(options);
    auto client = makeClient(server, pollingOnly());
    Watch watch;
    watch.attach(*client);
    client->connect();
    // A lone "2" is the client's ping. Five of them show that the pings go on and don't stop after
    // the first answer.
    ASSERT_TRUE(server.waitFor([&] { return server.countFrames("2") >= 5; }));
    // What the client sent has been read and what came back handled.
    ASSERT_TRUE(testenv::settle());
    EXPECT_EQ(client->status(), SocketIOStatus::connected);
    EXPECT_TRUE(watch.disconnects.empty());
    // A single handshake proves that the connection lasted throughout and was not quietly replaced
    // by a new one.
    EXPECT_EQ(server.handshakes().size(), 1u);
}

TEST(SocketIOClient, UnansweredPingsCountAsALostConnection) {
    SocketIOTestServer::Options options;
    options.pingInterval = 0.05;
    options.pingTimeout = 0.1;
    // The server stays silent on pings, so a connection is lost soon after each join. The client
    // then reconnects and loses the next one too, which is why the checks below use the first
    // report and "at least two".
    options.answerPings = false;
    SocketIOTestServer server(options);
    auto client = makeClient(server, pollingOnly());
    Watch watch;
    watch.attach(*client);
    client->connect();
    ASSERT_TRUE(testenv::pumpUntil([&] { return watch.connects >= 2; }));
    EXPECT_EQ(watch.disconnects.front(), "ping timeout");
    EXPECT_GE(server.handshakes().size(), 2u);
}

TEST(SocketIOClient, DisconnectLeavesTheNamespaceAndStopsReconnecting) {
    SocketIOTestServer server;
    Watch watch;
    auto client = joinedClient(server, watch);
    ASSERT_EQ(client->status(), SocketIOStatus::connected);

    client->disconnect();
    // The status changes within the call itself, before the server has heard of it; the report to
    // onDisconnect comes later through the main loop.
    EXPECT_EQ(client->status(), SocketIOStatus::disconnected);
    // Two separate farewells: "41/user," leaves the namespace and "1" closes the engine session
    // beneath it.
    ASSERT_TRUE(server.waitFor([&] { return hasFrame(server, "41/user,") && hasFrame(server, "1"); }));
    ASSERT_TRUE(testenv::pumpUntil([&] { return !watch.disconnects.empty(); }));
    EXPECT_EQ(watch.disconnects, (std::vector<std::string>{"io client disconnect"}));

    server.dropAllConnections();
    client->emit("location", {"1,1"});
    // The client has taken the loss and the emit: it schedules nothing.
    EXPECT_FALSE(client->wantsConnection());
    // This counter includes the first connect(), unlike the numbers given to onReconnectAttempt,
    // so 1 means that nothing was tried again.
    EXPECT_EQ(client->attemptsStarted(), 1);
    testenv::drain();
    EXPECT_EQ(server.handshakes().size(), 1u);
    EXPECT_TRUE(watch.attempts.empty());
    EXPECT_EQ(client->status(), SocketIOStatus::disconnected);

    // connect() starts anew; the emit made while disconnected goes out then.
    client->connect();
    ASSERT_TRUE(testenv::pumpUntil([&] { return watch.connects == 2; }));
    ASSERT_TRUE(server.waitFor([&] { return hasFrame(server, R"(42/user,["location","1,1"])"); }));
}

TEST(SocketIOClient, DisconnectDuringBackOffStopsTheAttempts) {
    SocketIOTestServer server;
    // Far more refusals than the test can use up, so the client is still failing when it is told
    // to stop.
    server.refuseHandshakes(1000);
    auto client = makeClient(server, pollingOnly());
    Watch watch;
    watch.attach(*client);
    client->connect();
    // By the second report the client is in the middle of its retries, not in its first
    // connection.
    ASSERT_TRUE(testenv::pumpUntil([&] { return watch.attempts.size() >= 2; }));
    client->disconnect();
    // No attempt is scheduled: none can start before the next connect().
    EXPECT_FALSE(client->wantsConnection());
    // Read after disconnect(), so an attempt that began just before it is included and only later
    // ones would change the number.
    int started = client->attemptsStarted();
    EXPECT_GE(started, 2);
    testenv::drain();
    EXPECT_EQ(client->attemptsStarted(), started);
    EXPECT_EQ(client->status(), SocketIOStatus::disconnected);
    EXPECT_TRUE(watch.disconnects.empty());  // never joined, so nothing was lost
}

TEST(SocketIOClient, RefusedNamespaceIsReportedAndRetried) {
    SocketIOTestServer server;
    server.setAcceptNamespaces(false, "Not authorized");
    auto client = makeClient(server, pollingOnly());
    Watch watch;
    watch.attach(*client);
    client->connect();
    ASSERT_TRUE(testenv::pumpUntil([&] { return !watch.errors.empty(); }));
    EXPECT_EQ(watch.errors.front(), "The server refused the namespace: Not authorized");
    // The client may be waiting or already trying again at this point, so the one thing to rely on
    // is that it isn't connected.
    EXPECT_NE(client->status(), SocketIOStatus::connected);

    server.setAcceptNamespaces(true);
    ASSERT_TRUE(testenv::pumpUntil([&] { return watch.connects == 1; }));
    // The retry opens a whole new session and doesn't just ask for the namespace again on the old
    // one.
    EXPECT_GE(server.handshakes().size(), 2u);
}

TEST(SocketIOClient, AnAttemptThatOverrunsTheTimeOutIsRetried) {
    SocketIOTestServer server;
    server.setStallHandshakes(true);
    auto config = pollingOnly();
    // Short enough that the stalled handshake runs out quickly; the same limit then applies to the
    // attempt that has to succeed.
    config.timeout = 0.15;
    auto client = makeClient(server, config);
    Watch watch;
    watch.attach(*client);
    client->connect();
    ASSERT_TRUE(testenv::pumpUntil([&] { return !watch.attempts.empty(); }));
    EXPECT_EQ(watch.errors.front(), "The connection timed out.");
    // Lifted only after a reconnect attempt has been reported, so the time-out has certainly been
    // taken as a failure worth retrying.
    server.setStallHandshakes(false);
    ASSERT_TRUE(testenv::pumpUntil([&] { return watch.connects == 1; }));
}

TEST(SocketIOClient, ServerRemovalFromTheNamespaceEndsTheConnection) {
    SocketIOTestServer server;
    Watch watch;
    auto client = joinedClient(server, watch);
    ASSERT_EQ(client->status(), SocketIOStatus::connected);
    server.disconnectNamespace("/user");
    ASSERT_TRUE(testenv::pumpUntil([&] { return !watch.disconnects.empty(); }));
    EXPECT_EQ(watch.disconnects.front(), "io server disconnect");
    EXPECT_EQ(client->status(), SocketIOStatus::disconnected);
    // Being removed by the server is final, in contrast to a dropped connection: no new attempt is
    // planned and the counter stays at the first one.
    EXPECT_FALSE(client->wantsConnection());
    EXPECT_EQ(client->attemptsStarted(), 1);
    EXPECT_EQ(server.handshakes().size(), 1u);
}

TEST(SocketIOClient, WebSocketOnlyShakesHandsOverTheWebSocket) {
    SocketIOTestServer server;
    auto config = fastConfig();
    config.forceWebsockets = true;
    auto client = makeClient(server, config);
    client->connect();
    client->emit("location", {"3,4"});
    ASSERT_TRUE(server.waitFor([&] { return hasFrame(server, R"(42/user,["location","3,4"])"); }));
    auto requests = server.requests();
    // One request in total: the handshake, the join and the event share the WebSocket, with no
    // polling before it.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "WEBSOCKET");
    EXPECT_EQ(requests[0].query["sessionID"], kSession);
    // There is no earlier session to take over, so no "sid" is sent, unlike in an upgrade.
    EXPECT_FALSE(requests[0].query.count("sid"));
    for (const auto& f : server.frames()) EXPECT_EQ(f.transport, "websocket");
    EXPECT_EQ(client->transport(), "websocket");
}

TEST(SocketIOClient, ReportsNeverCarryTheSessionQuery) {
    // Capturing starts before any client exists. The blocks below end their clients and servers
    // before the output is read, so anything written while they shut down is searched as well.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    std::vector<std::string> reports;
    {
        SocketIOTestServer server;
        auto client = makeClient(server, pollingOnly());
        Watch watch;
        watch.attach(*client);
        client->connect();
        ASSERT_TRUE(testenv::pumpUntil([&] { return watch.connects == 1; }));
        // One refusal and one drop produce both kinds of report, an error and a disconnect reason,
        // before the client is connected again.
        server.refuseHandshakes(1);
        server.dropAllConnections();
        ASSERT_TRUE(testenv::pumpUntil([&] { return watch.connects == 2; }));
        // Copied out because the Watch ends with this block.
        reports = watch.errors;
        reports.insert(reports.end(), watch.disconnects.begin(), watch.disconnects.end());
    }
    {
        // Nobody listening at the address any more.
        std::string address;
        {
            // Started only to obtain a real address; it ends with the inner block, which leaves a
            // port with nobody behind it.
            SocketIOTestServer gone;
            address = gone.address();
        }
        SocketIOClient client(address, "/user", {{"sessionID", kSession}}, pollingOnly());
        std::vector<std::string> errors;
        client.onError([&](const std::string& e) { errors.push_back(e); });
        client.connect();
        ASSERT_TRUE(testenv::pumpUntil([&] { return !errors.empty(); }));
        // Only the beginning is compared, as the rest is the cause of the failure and may differ
        // between systems.
        EXPECT_EQ(errors.front().rfind("The server cannot be reached: ", 0), 0u) << errors.front();
        reports.insert(reports.end(), errors.begin(), errors.end());
    }
    std::string out = testing::internal::GetCapturedStderr() + testing::internal::GetCapturedStdout();
    // Without any reports the loop below would pass without having checked anything.
    EXPECT_FALSE(reports.empty());
    for (const auto& r : reports) EXPECT_EQ(r.find(kSession), std::string::npos) << r;
    EXPECT_EQ(out.find(kSession), std::string::npos);
}

TEST(SocketIOClient, AddressesOtherThanHttpAreRefused) {
    SocketIOClient client("ftp://example.org", "/user", {}, fastConfig());
    std::string error;
    // A bad address doesn't make the constructor fail; it is reported through onError once
    // connect() is called, like other failures.
    client.onError([&](const std::string& e) { error = e; });
    client.connect();
    ASSERT_TRUE(testenv::pumpUntil([&] { return !error.empty(); }));
    EXPECT_EQ(error, "The server address is not a valid http or https address.");
    // The client ends disconnected even though this configuration retries refused handshakes,
    // since another try could not make the address valid.
    EXPECT_EQ(client.status(), SocketIOStatus::disconnected);
}

// ---- faults seen against the official server ----

namespace {

// The process's own TCP connections to the local port: the client's side of
// its connections to the test server.
std::vector<int> connectionsTo(int port) {
    std::vector<int> fds;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        // The entries of /proc/self/fd are named after the descriptor numbers.
        int fd = std::atoi(entry.path().filename().c_str());
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        // Plain files, pipes and listening sockets have no peer, so the call fails for them and
        // they are passed over. The family is checked before the port is read as an IPv4 one.
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0 || peer.sin_family != AF_INET) continue;
        // The test server lives in the same process. Its accepted sockets have the client's port
        // as their peer, so matching the server's port picks out the client's ends alone. The port
        // is in network byte order and has to be converted.
        if (ntohs(peer.sin_port) == port) fds.push_back(fd);
    }
    return fds;
}

// Works on its own copy, so the caller's configuration keeps its reconnects. With them off, a
// failed attempt is final and a test can expect exactly one error.
SocketIOClientConfig once(SocketIOClientConfig config) {
    config.reconnects = false;
    return config;
}

}  // namespace

TEST(SocketIOClient, ConnectionsSendSmallFramesWithoutWaiting) {
    SocketIOTestServer server;
    auto client = makeClient(server);
    client->connect();
    // After the upgrade, the connection that carries the WebSocket is among those looked at.
    ASSERT_TRUE(server.waitFor([&] { return server.upgradedSessions() == 1; }));
    auto fds = connectionsTo(server.port());
    size_t checked = 0;
    for (int fd : fds) {
        // Starts at 0, so the option has to be reported as switched on by the system for the check
        // to pass.
        int noDelay = 0;
        socklen_t length = sizeof noDelay;
        if (getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, &length) != 0) continue;  // closed meanwhile
        ++checked;
        EXPECT_EQ(noDelay, 1) << "descriptor " << fd;
    }
    // Descriptors can close between the listing and the query; at least one must have been
    // examined, or the loop proves nothing.
    EXPECT_GT(checked, 0u);
}

TEST(SocketIOClient, ARefusedConnectionReportsTheServersReason) {
    using Line = SocketIOTestServer::Options::RefusalStatusLine;
    struct Case {
        std::string name;
        bool websocket;
        unsigned status;
        std::string body;
        std::string error;
        // Has a default, so rows with an ordinary status line can leave it out.
        Line statusLine = Line::standard;
    };
    // The message always names the HTTP status and adds the reason only if the body offers a
    // usable one, so the 502 page gives just the number. A session repeated by the server is
    // replaced with "…" before it is reported. The last three rows vary how the refusal of a
    // WebSocket is written, and the reason must still be found.
    const std::vector<Case> cases = {
        {"polling, JSON", false, 400, R"({"code":5,"message":"Unsupported protocol version"})",
         "The server refused the connection (HTTP 400): Unsupported protocol version."},
        {"polling, a page", false, 502, "<html><body>Bad Gateway</body></html>", "The server refused the connection (HTTP 502)."},
        {"polling, the session in the reason", false, 400, R"({"code":1,"message":"Session S3cr3t-Session-42 unknown"})",
         "The server refused the connection (HTTP 400): Session … unknown."},
        {"websocket, plain text", true, 400, "Unsupported protocol version",
         "The server refused the connection (HTTP 400): Unsupported protocol version."},
        {"websocket, JSON", true, 403, R"({"code":4,"message":"Forbidden"})", "The server refused the connection (HTTP 403): Forbidden."},
        {"websocket, a status line without its reason", true, 400, "Unsupported protocol version",
         "The server refused the connection (HTTP 400): Unsupported protocol version.", Line::withoutReason},
        {"websocket, bare line feeds", true, 400, R"({"code":5,"message":"Unsupported protocol version"})",
         "The server refused the connection (HTTP 400): Unsupported protocol version.", Line::bareLineFeeds},
        {"websocket, refused after switching protocols", true, 400, "Unsupported protocol version",
         "The server refused the connection (HTTP 400): Unsupported protocol version.", Line::afterSwitchingProtocols},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SocketIOTestServer::Options options;
        options.refusalStatusLine = c.statusLine;
        SocketIOTestServer server(options);
        server.refuseHandshakes(1, c.status, c.body);
        auto config = fastConfig();
        // Exactly one of the two flags is set, so the refusal meets the transport named in the
        // case and no other.
        config.forceWebsockets = c.websocket;
        config.forcePolling = !c.websocket;
        auto client = makeClient(server, once(config));
        Watch watch;
        watch.attach(*client);
        client->connect();
        ASSERT_TRUE(testenv::pumpUntil([&] { return !watch.errors.empty(); }));
        // The whole list is compared, so a second report about the same refusal would fail.
        EXPECT_EQ(watch.errors, (std::vector<std::string>{c.error}));
        EXPECT_EQ(client->status(), SocketIOStatus::disconnected);
    }
}

TEST(SocketIOClient, OverPollingTheLeaveReachesTheServerBeforeTheClose) {
    SocketIOTestServer server;
    Watch watch;
    auto client = joinedClient(server, watch);
    ASSERT_EQ(client->status(), SocketIOStatus::connected);
    // Still on its way when the client leaves: it goes first.
    client->emit("location", {"5,6"});
    client->disconnect();
    // Waits for the session to end at the server, after which its list of frames is complete.
    ASSERT_TRUE(server.waitFor([&] { return server.openSessions() == 0; }));
    EXPECT_EQ(server.namespaceLeaves("/user"), 1u);
    // Ended by the close, not by the poll breaking off before it.
    EXPECT_EQ(server.sessionEnds(), (std::vector<std::string>{"client close"}));

    auto frames = server.frameTexts();
    // Gives the position of a frame, or the length of the list if it is missing. A missing event
    // or leave therefore fails the comparison in which it stands on the left.
    auto at = [&](const std::string& text) { return std::find(frames.begin(), frames.end(), text) - frames.begin(); };
    EXPECT_LT(at(R"(42/user,["location","5,6"])"), at("41/user,"));
    EXPECT_LT(at("41/user,"), at("1"));
    // The close travels alone, after the POST with the leave.
    std::vector<std::vector<std::string>> posts;
    for (const auto& r : server.requests()) {
        if (r.method == "POST") posts.push_back(r.packets);
    }
    ASSERT_GE(posts.size(), 2u);
    // The last POST holds nothing but the close. The one before it may also carry the event, so
    // only its final packet is compared with the leave.
    EXPECT_EQ(posts.back(), (std::vector<std::string>{"1"}));
    EXPECT_EQ(posts[posts.size() - 2].back(), "41/user,");
}

TEST(SocketIOClient, AConnectionTheClientGivesUpIsClosedAtTheServer) {
    // Three ways for a connection to end that the client has to tidy up after: the namespace is
    // refused, the join is never answered, or the server removes the client later.
    enum class Way { refused, timedOut, removed };
    for (Way way : {Way::refused, Way::timedOut, Way::removed}) {
        SCOPED_TRACE(static_cast<int>(way));
        SocketIOTestServer server;
        auto config = once(pollingOnly());
        // Decides how long the unanswered join is waited for.
        config.timeout = 0.3;
        if (way == Way::refused) server.setAcceptNamespaces(false, "Not authorized");
        if (way == Way::timedOut) server.setIgnoreNamespaceJoins(true);
        auto client = makeClient(server, config);
        Watch watch;
        watch.attach(*client);
        client->connect();
        // Only in this case does the join succeed, so the removal has to wait for it.
        if (way == Way::removed) {
            ASSERT_TRUE(testenv::pumpUntil([&] { return watch.connects == 1; }));
            server.disconnectNamespace("/user");
        }
        ASSERT_TRUE(testenv::pumpUntil([&] { return client->status() == SocketIOStatus::disconnected; }));
        EXPECT_TRUE(server.waitFor([&] { return server.openSessions() == 0; }, 2.0));
        // "client close" means that the client said goodbye in each case; just dropping the
        // connection would leave the server to find out by itself.
        EXPECT_EQ(server.sessionEnds(), (std::vector<std::string>{"client close"}));
    }
}

TEST(SocketIOClient, AfterALossTheTransportIsTheNextAttemptsAtOnce) {
    SocketIOTestServer server;
    auto config = fastConfig();
    // A wait of a full second leaves time to look at the client between the loss and the next
    // attempt; with the usual 0.05 s it might already be connected again.
    config.reconnectWait = 1.0;
    config.reconnectWaitMax = 1.0;
    auto client = makeClient(server, config);
    std::vector<std::string> transportsAtLoss;
    // Read inside the handler, so the transport must have been set back before the loss is
    // reported and not only afterwards.
    client->onDisconnect([&](const std::string&) { transportsAtLoss.push_back(client->transport()); });
    client->connect();
    ASSERT_TRUE(server.waitFor([&] { return server.upgradedSessions() == 1; }));
    // The client itself must have reached "websocket", or "polling" after the loss would show no
    // change.
    ASSERT_TRUE(testenv::pumpUntil([&] { return client->transport() == "websocket"; }));

    server.dropAllConnections();
    ASSERT_TRUE(testenv::pumpUntil([&] { return !transportsAtLoss.empty(); }));
    EXPECT_EQ(transportsAtLoss, (std::vector<std::string>{"polling"}));
    EXPECT_EQ(client->transport(), "polling");
    EXPECT_EQ(server.handshakes().size(), 1u);  // the next attempt is still a second away
}

TEST(SocketIOClient, AnEventNestedTooDeepIsDroppedAndTheConnectionGoesOn) {
    SocketIOTestServer server;
    Watch watch;
    auto client = joinedClient(server, watch);
    std::vector<std::vector<std::string>> news;
    client->on("news", [&](const SocketIOClient::Arguments& args) { news.push_back(args); });
    // The data is handed over as raw text, because the nesting has to reach the client as it
    // stands; sendEvent takes plain text arguments.
    server.sendEventData("/user", R"(["news",)" + nested(10000) + "]");
    // Sent second, so its arrival shows that the client is done with the nested event and still
    // reads what follows.
    server.sendEvent("/user", "news", {"after"});
    ASSERT_TRUE(testenv::pumpUntil([&] { return !news.empty(); }));
    // Every call of the handler adds an entry, so exactly one entry means that the nested event
    // never reached it, not even with empty arguments.
    EXPECT_EQ(news, (std::vector<std::vector<std::string>>{{"after"}}));
    EXPECT_EQ(client->status(), SocketIOStatus::connected);
    EXPECT_TRUE(watch.disconnects.empty());
}
