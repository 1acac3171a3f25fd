// The live-position relay: authentication at the socket server, the socket
// on "/user" with the session, the position emits and the reconnection.
#include <cmath>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "foundation/requests/BaseOperation.h"
#include "foundation/registries/Settings.h"
#include "foundation/helper/VeveHelper.h"
#include "platform/ui/Device.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Foundation.h"
#include "platform/location/Location.h"
#include "platform/socketio/SocketIO.h"
#include "shell/AppDelegate.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/SocketIOTestServer.h"
#include "tests/support/TestEnvironment.h"

using nlohmann::json;

namespace {

// In the Socket.IO wire format 4 is a message, 2 an event, then come the namespace and a JSON
// array with the event's name and its argument. The position is one string, latitude then
// longitude, and not two numbers.
constexpr const char* kLocationFrame = R"(42/user,["location","10.8236112085,106.6266059875"])";

// The delegate is built directly, without a launch. One setting, socketServerBaseUrl, gives the
// address both for the authentication request and for the socket, but here two servers play those
// parts: backend answers HTTP and server speaks Socket.IO. Tests therefore switch the setting at
// the right moment. They enter either through UserToken(), which authenticates first, or through
// createSocket(), which goes straight to the socket.
class LiveRelayTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::set(SettingKey::socketServerBaseUrl, backend.baseUrl());
        Settings::set(SettingKey::socketTrackingKey, "body-tracking-key-of-forty-two-characters!");
        Settings::set(SettingKey::socketTrackingHeader, "321");
        delegate = std::make_shared<AppDelegate>();
        UIApplication::sharedApplication().setDelegate(delegate);
    }
    void TearDown() override {
        // The application is detached from the delegate before the fixture gives up its own
        // reference. This also happens before the two servers, which are members, are destroyed.
        UIApplication::sharedApplication().setDelegate(nullptr);
        delegate.reset();
    }

    // The default name carries spaces on purpose: the authentication test expects "nv.an" in the
    // request, so the trimming is covered too. The device token is stored as well, because
    // UserToken() sends nothing without it.
    void storeRelayUser(const std::string& userName = "  nv.an ") {
        ASSERT_TRUE(VeveHelper::saveUserDefaultInfo(userName, "secret"));
        NSUserDefaults::standardUserDefaults().setString("deviceToken", "device-token-1");
    }
    void answerAuthenticate(FakeResponse response) { backend.on("POST", "/Authenticate", std::move(response)); }
    // A socket on the test server for the session.
    void openSocket(const std::optional<std::string>& sessionID = "s-1") {
        // createSocket() needs the socket server's address, while SetUp() left the setting on the
        // HTTP backend, so the switch comes first.
        Settings::set(SettingKey::socketServerBaseUrl, server.address());
        delegate->createSocket(sessionID);
        // Both ends are awaited. The server may count the session as joined before the delegate
        // has handled the confirmation, and a test that went on too early would see a relay that
        // is not yet connected.
        ASSERT_TRUE(server.waitFor([&] { return server.joinedSessions("/user") == 1; }));
        ASSERT_TRUE(testenv::pumpUntil([&] { return delegate->socketIsConnected(); }));
    }
    // The device is at the position of the frame above; the relay's
    // location manager receives the fix.
    void moveDevice() {
        // These coordinates must stay equal to those in kLocationFrame, since frames are counted
        // by their exact text.
        LocationSimulator::setLocation(10.8236112085, 106.6266059875);
        ASSERT_TRUE(testenv::pumpUntil([&] {
            auto manager = delegate->locationManager();
            return manager && manager->location().has_value();
        }));
    }
    // True once at least this many frames have arrived. A test that needs an exact number settles
    // afterwards and compares countFrames() itself.
    bool waitForFrames(size_t count) {
        return server.waitFor([&] { return server.countFrames(kLocationFrame) >= count; });
    }

    FakeBackend backend;
    SocketIOTestServer server;
    std::shared_ptr<AppDelegate> delegate;
};

TEST_F(LiveRelayTest, WithoutADeviceTokenNothingIsSent) {
    // The user is saved directly and not through storeRelayUser(), which would also store the
    // device token whose absence is tested here.
    ASSERT_TRUE(VeveHelper::saveUserDefaultInfo("nv.an", "secret"));
    delegate->UserToken();
    ASSERT_TRUE(testenv::settle());
    EXPECT_EQ(backend.requestCount(), 0u);
    EXPECT_FALSE(delegate->socket());
    EXPECT_FALSE(delegate->socketIsConnected());
}

TEST_F(LiveRelayTest, AuthenticationThenASocketWithTheSessionThatIsNeverLogged) {
    storeRelayUser();
    // Held back long enough to point the socket at the test server: one
    // address serves both in the field.
    answerAuthenticate(
        FakeResponse::json(R"({"Result": {"sessionID": "s-7f3a9c"}, "ErrorCode": 0, "Message": ""})").withDelay(0.5));
    std::vector<std::string> requestLog;
    // Both captures are in place before UserToken() runs, so that the lines of the request itself
    // are searched for the session as well.
    BaseOperation::setLogHook([&](const std::string& line) { requestLog.push_back(line); });
    testing::internal::CaptureStderr();

    delegate->UserToken();
    ASSERT_TRUE(backend.waitForRequests(1));
    // The request has arrived and its answer is held back for half a second. Within that gap the
    // address moves to the socket server, so the socket created from the answer connects there and
    // not to the backend.
    Settings::set(SettingKey::socketServerBaseUrl, server.address());
    ASSERT_TRUE(testenv::pumpUntil([&] { return delegate->socket() != nullptr; }));
    ASSERT_TRUE(server.waitFor([&] { return server.joinedSessions("/user") == 1; }));
    // Long-polling first, then the WebSocket.
    ASSERT_TRUE(server.waitFor([&] { return server.upgradedSessions() == 1; }));
    ASSERT_TRUE(testenv::pumpUntil([&] { return delegate->socketIsConnected(); }));

    std::string logged = testing::internal::GetCapturedStderr();
    // The hook refers to the local requestLog and must be gone before the test returns.
    BaseOperation::setLogHook(nullptr);
    auto request = backend.lastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/Authenticate");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.header("TrackingKey"), "321");
    // The parsed bodies are compared, so the order of the keys does not matter, but their spelling
    // does: "Tocken" and "Flatform" are the names sent on the wire. The tracking key in the body
    // and the one in the header come from two different settings.
    EXPECT_EQ(json::parse(request.body), (json{{"Username", "nv.an"},
                                               {"TrackingKey", "body-tracking-key-of-forty-two-characters!"},
                                               {"DeviceIMEI", UIDevice::currentDevice().identifierForVendor()},
                                               {"Tocken", "device-token-1"},
                                               {"Flatform", "2"}}));

    auto handshakes = server.handshakes();
    ASSERT_FALSE(handshakes.empty());
    EXPECT_EQ(handshakes[0].method, "GET");
    EXPECT_EQ(handshakes[0].query.at("sessionID"), "s-7f3a9c");
    EXPECT_EQ(handshakes[0].query.at("transport"), "polling");
    EXPECT_EQ(handshakes[0].query.at("EIO"), "3");
    EXPECT_TRUE(delegate->socketIsConnected());
    EXPECT_EQ(delegate->socket()->nsp(), "/user");
    // The location updates start with the socket.
    ASSERT_TRUE(delegate->locationManager());
    EXPECT_TRUE(delegate->locationManager()->isUpdatingLocation());

    EXPECT_NE(logged.find("Is connected and authorized."), std::string::npos);
    EXPECT_EQ(logged.find("s-7f3a9c"), std::string::npos);
    for (const auto& line : requestLog) EXPECT_EQ(line.find("s-7f3a9c"), std::string::npos) << line;
    // The session goes into the socket's query and is not kept in the user defaults.
    EXPECT_FALSE(NSUserDefaults::standardUserDefaults().hasKey("sessionID"));
}

// Two groups of outcomes are told apart. A request that fails, by status 500 or for want of a
// connection, replaces the stored sessionID. An answer that arrives but cannot be used leaves
// "earlier" in place. No socket is opened in either group.
TEST_F(LiveRelayTest, AnswersThatOpenNoSocket) {
    struct Case {
        std::string name;
        FakeResponse response;
        bool refusedConnection;
        // "sessionID" afterwards; it holds "earlier" before.
        std::optional<std::string> session;
    };
    const std::vector<Case> cases = {
        {"status 500", FakeResponse::json(R"({"Result": {"sessionID": "x"}})", 500), false, ""},
        {"transport failure", FakeResponse::withStatus(200), true, ""},
        {"other code", FakeResponse::json(R"({"Result": {"sessionID": "x"}, "ErrorCode": 5, "Message": "Sai"})"), false,
         "earlier"},
        {"no Result", FakeResponse::json(R"({"ErrorCode": 0, "Message": ""})"), false, "earlier"},
        {"empty session", FakeResponse::json(R"({"Result": {"sessionID": ""}, "ErrorCode": "0"})"), false, "earlier"},
    };
    storeRelayUser();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written again for every row, because a failing row overwrites it and the next one would
        // start from the wrong value.
        NSUserDefaults::standardUserDefaults().setString("sessionID", "earlier");
        Settings::set(SettingKey::socketServerBaseUrl,
                      c.refusedConnection ? "http://127.0.0.1:" + std::to_string(FakeBackend::unusedPort())
                                          : backend.baseUrl());
        answerAuthenticate(c.response);
        // The backend keeps counting across the rows, so each row waits for one request more than
        // there were before it.
        size_t before = backend.requestCount();
        delegate->UserToken();
        // With the refused connection the address is an unused port. Nothing ever reaches the
        // backend, and waiting for a request there would fail the row.
        if (!c.refusedConnection) {
            ASSERT_TRUE(backend.waitForRequests(before + 1));
        }
        ASSERT_TRUE(testenv::settle());
        EXPECT_EQ(NSUserDefaults::standardUserDefaults().stringForKey("sessionID"), c.session);
        EXPECT_FALSE(delegate->socket());
        EXPECT_FALSE(delegate->socketIsConnected());
    }
    EXPECT_EQ(server.handshakes().size(), 0u);
}

TEST_F(LiveRelayTest, AResultWithoutSessionOpensTheSocketWithoutTheQuery) {
    openSocket(std::nullopt);
    auto handshakes = server.handshakes();
    ASSERT_FALSE(handshakes.empty());
    // Without a session the parameter is left out altogether, not sent with a blank value.
    EXPECT_EQ(handshakes[0].query.count("sessionID"), 0u);
    EXPECT_TRUE(delegate->socketIsConnected());
}

TEST_F(LiveRelayTest, AFixIsSentWhileItIsAtMostFourteenSecondsOld) {
    openSocket();
    moveDevice();
    // The fix just taken goes out with ten decimals.
    ASSERT_TRUE(waitForFrames(1));

    auto manager = delegate->locationManager();
    // A copy of the fix keeps its original timestamp, so it grows older as the clock moves.
    // Passing it to the delegate's callback again stands for a late delivery of the same fix.
    CLLocation fix = *manager->location();
    // 14.9 s old: 14 after truncation, sent.
    Clock::advance(14.9);
    delegate->locationManager(*manager, std::vector<CLLocation>{fix});
    ASSERT_TRUE(waitForFrames(2));
    // 15.0 s old, and 15 s ahead: not sent.
    Clock::advance(0.1);
    delegate->locationManager(*manager, std::vector<CLLocation>{fix});
    // Only the timestamp differs from the first fix. With the same coordinates every accepted fix
    // yields the same frame, so the number of frames is the number of fixes sent. The limit works
    // in both directions: 15.0 seconds ahead is refused just like 15.0 seconds old, while 14.5 is
    // cut to 14 and passes.
    CLLocation ahead(fix.coordinate(), 0, 5, -1, Clock::wallTime() + 15.0);
    delegate->locationManager(*manager, std::vector<CLLocation>{ahead});
    // 14.5 s ahead: sent. Settling waits until the relay has sent all it
    // will and the server has read it: nothing went for the two before.
    CLLocation soon(fix.coordinate(), 0, 5, -1, Clock::wallTime() + 14.5);
    delegate->locationManager(*manager, std::vector<CLLocation>{soon});
    ASSERT_TRUE(waitForFrames(3));
    // waitForFrames(3) would also accept a fourth frame. Settling lets any late one arrive before
    // the exact comparison.
    ASSERT_TRUE(testenv::settle());
    EXPECT_EQ(server.countFrames(kLocationFrame), 3u);
    // Only "location" events travel on the namespace.
    for (const auto& text : server.frameTexts()) {
        // The prefix 42 marks events. Other traffic, such as the connect packet 40 and the
        // heartbeats, is left out of the comparison.
        if (text.rfind("42", 0) == 0) {
            EXPECT_EQ(text, kLocationFrame);
        }
    }
}

TEST_F(LiveRelayTest, NoFixIsSentBeforeASocketExists) {
    // The test supplies its own manager for the callback, since the delegate starts location
    // updates only along with a socket.
    auto manager = std::make_shared<CLLocationManager>();
    delegate->locationManager(*manager, std::vector<CLLocation>{CLLocation(10.8, 106.6)});
    ASSERT_TRUE(testenv::settle());
    EXPECT_EQ(server.frames().size(), 0u);
    EXPECT_FALSE(delegate->socketIsConnected());
}

TEST_F(LiveRelayTest, TheSocketReconnectsAfterTheServerDropsIt) {
    openSocket();
    server.dropAllConnections();
    // The first attempt waits a second.
    ASSERT_TRUE(server.waitFor([&] { return server.handshakes().size() >= 2; }, 8.0));
    // The drop has ended the earlier session, so a count of one here is the session of the new
    // connection.
    ASSERT_TRUE(server.waitFor([&] { return server.joinedSessions("/user") == 1; }, 8.0));
    auto times = server.handshakeTimes();
    ASSERT_GE(times.size(), 2u);
    // The limit of 0.9 leaves a tenth of a second for inexact timing around the one-second delay.
    EXPECT_GE(times[1] - times[0], 0.9);
    // The reconnection repeats the original query, so the server can again tell whose positions it
    // receives.
    EXPECT_EQ(server.handshakes()[1].query.at("sessionID"), "s-1");
    moveDevice();
    EXPECT_TRUE(waitForFrames(1));
}

// socketIsConnected() does not simply mirror the socket's status. It turns true when the namespace
// is joined, stays true through a lost connection that the socket repairs by itself, and turns
// false when the server ends the namespace.
TEST_F(LiveRelayTest, TheRelayCountsAsConnectedOnlyOnceTheNamespaceIsJoined) {
    Settings::set(SettingKey::socketServerBaseUrl, server.address());
    testing::internal::CaptureStderr();
    delegate->createSocket("s-7f3a9c");
    // The socket exists, its connection does not yet.
    EXPECT_FALSE(delegate->socketIsConnected());
    ASSERT_TRUE(testenv::pumpUntil([&] { return delegate->socketIsConnected(); }));

    // A loss: the socket reconnects by itself and keeps the positions
    // emitted meanwhile for the next connection.
    server.dropAllConnections();
    // The client must have noticed the loss before the device moves. Otherwise the position might
    // be emitted on the old connection, and the buffering would go untested.
    ASSERT_TRUE(testenv::pumpUntil([&] { return delegate->socket()->status() == SocketIOStatus::connecting; }));
    EXPECT_TRUE(delegate->socketIsConnected());
    moveDevice();
    ASSERT_TRUE(server.waitFor([&] { return server.joinedSessions("/user") == 1; }, 8.0));
    EXPECT_TRUE(waitForFrames(1));

    // Removed by the server: the end of this socket.
    ASSERT_TRUE(testenv::pumpUntil([&] { return delegate->socket()->status() == SocketIOStatus::connected; }));
    server.disconnectNamespace("/user");
    // Unlike the dropped connection above, this ending is final: no reconnection follows to keep
    // the relay counted as connected.
    ASSERT_TRUE(testenv::pumpUntil([&] { return !delegate->socketIsConnected(); }));

    std::string logged = testing::internal::GetCapturedStderr();
    size_t first = logged.find("Is connected and authorized.");
    ASSERT_NE(first, std::string::npos);
    // Searching from one character past the first match finds a second occurrence, which proves
    // that the join was logged for both connections.
    EXPECT_NE(logged.find("Is connected and authorized.", first + 1), std::string::npos);  // again after the loss
    EXPECT_NE(logged.find("Live position socket disconnected: "), std::string::npos);
    EXPECT_NE(logged.find("Live position socket disconnected: io server disconnect"), std::string::npos);
    EXPECT_EQ(logged.find("s-7f3a9c"), std::string::npos);
}

TEST_F(LiveRelayTest, AnIncompatibleServerLeavesTheRelayUnconnectedAndIsLogged) {
    server.refuseHandshakes(1000, 400, R"({"code":5,"message":"Unsupported protocol version"})");
    Settings::set(SettingKey::socketServerBaseUrl, server.address());
    testing::internal::CaptureStderr();
    delegate->createSocket("s-7f3a9c");
    // A second handshake shows that a refusal does not stop the attempts. The relay must remain
    // unconnected after repeated refusals too.
    ASSERT_TRUE(server.waitFor([&] { return server.handshakes().size() >= 2; }, 8.0));
    ASSERT_TRUE(testenv::settle());
    EXPECT_FALSE(delegate->socketIsConnected());
    std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_EQ(logged.find("Is connected and authorized."), std::string::npos);
    // The logged line joins the HTTP status with the message field of the refusal's JSON body, so
    // the cause can be read from the log.
    EXPECT_NE(logged.find("Live position socket: The server refused the connection (HTTP 400): Unsupported protocol version."),
              std::string::npos)
        << logged;
    EXPECT_EQ(logged.find("s-7f3a9c"), std::string::npos);
}

TEST_F(LiveRelayTest, ALaterSessionReplacesTheSocket) {
    openSocket("s-1");
    // Holding the first socket keeps it alive after the delegate has replaced it, so its status
    // can still be read and its address cannot be reused by the second.
    auto first = delegate->socket();
    delegate->createSocket("s-2");
    auto second = delegate->socket();
    ASSERT_NE(first, second);
    // Checked without waiting: createSocket() has closed the old socket by the time it returns.
    EXPECT_EQ(first->status(), SocketIOStatus::disconnected);
    // Two handshakes but one joined session means that the new socket came in and the old one left
    // the namespace.
    ASSERT_TRUE(server.waitFor([&] { return server.handshakes().size() == 2 && server.joinedSessions("/user") == 1; }));
    EXPECT_EQ(server.handshakes()[1].query.at("sessionID"), "s-2");
    ASSERT_TRUE(testenv::pumpUntil([&] { return delegate->socketIsConnected(); }));
    moveDevice();
    ASSERT_TRUE(waitForFrames(1));
    // If the first socket were still sending, its copy of the position would arrive during this
    // wait and raise the count to two.
    ASSERT_TRUE(testenv::settle());
    // Sent once, through the later socket only.
    EXPECT_EQ(server.countFrames(kLocationFrame), 1u);
}

}  // namespace
