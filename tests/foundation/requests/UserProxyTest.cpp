// The sign-in client against the scripted back end: what goes out, what the
// log keeps, how answers come back.
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "foundation/requests/HttpTransport.h"
#include "foundation/registries/ShareData.h"
#include "foundation/requests/UserProxy.h"
#include "foundation/records/UserRecords.h"
#include "tests/foundation/RequestLayerTestSupport.h"

namespace {

// Drives UserProxy through sign-in, device registration, password change and socket
// authentication, comparing the requests the scripted back end received, the text in the log and
// the values handed to the callbacks. A test scripts its routes first, starts a call, turns the
// main loop until a callback has run, then settles the network before counting, so that a repeated
// callback or request would be seen. The last test differs: it passes finished answers straight to
// endUserToken and needs no network. A refusal by the server arrives through the completion
// callback with its code, whereas transport and HTTP failures go to the error callback.
struct LoginCalls {
    int completions = 0;
    int errors = 0;
    std::shared_ptr<UserRecord> record;
    std::string code;
    std::string message;
    NSError error;
    int total() const { return completions + errors; }
};

// Returns before the answer is in, so the caller must turn the main loop until total() is above 0.
// Both callbacks share the returned record, which keeps it valid however late they run.
std::shared_ptr<LoginCalls> login(UserProxy& proxy, const std::string& user, const std::string& password) {
    auto calls = std::make_shared<LoginCalls>();
    proxy.doLogin(
        user, password, "DEVICE-1",
        [calls](std::shared_ptr<UserRecord> record, const std::string& code, const std::string& message) {
            calls->completions++;
            calls->record = std::move(record);
            calls->code = code;
            calls->message = message;
        },
        [calls](const NSError& error) {
            calls->errors++;
            calls->error = error;
        });
    return calls;
}

// Mixes null, a boolean, a number and strings on purpose, because the record hands all of them out
// as text.
const char* kUserResult = R"({"Token": "tok-1", "Username": "nv.an", "DeviceIMEI": "DEVICE-1", "SIMIMEI": null,
                               "IsActive": true, "sessionId": 42, "isInsideAccount": "1"})";

}  // namespace

class UserProxyTest : public RequestLayerTest {};

TEST_F(UserProxyTest, LoginSendsTheCredentialsWithoutCookieAndNeverLogsThePassword) {
    // An earlier session's cookie must not ride on a new sign-in.
    backend.on("GET", op("GetVersion"),
               FakeResponse::json(FakeBackend::envelope("0", "", "\"1.0\"")).withHeader("Set-Cookie", "old=1; path=/"));
    backend.on("POST", op("Login"),
               FakeResponse::json(FakeBackend::envelope("0", "Đăng nhập thành công", kUserResult))
                   .withHeader("Set-Cookie", "ASP.NET_SessionId=s3ss10n; path=/"));
    // This request is there to receive the old=1 cookie. Without it the check for a missing Cookie
    // header would pass even if sign-in did send stored cookies.
    auto warmUp = BaseOperation::initHttpGET("GetVersion");
    bool warmedUp = false;
    warmUp->setCompletionHandler([&](const std::vector<uint8_t>&, const NSHTTPURLResponse&) { warmedUp = true; });
    warmUp->start();
    ASSERT_TRUE(testenv::pumpUntil([&] { return warmedUp; }));

    auto proxy = std::make_shared<UserProxy>();
    // The password has non-ASCII letters and a #, so the body check also shows that such
    // characters arrive unchanged.
    auto calls = login(*proxy, "nv.an", "Mật-khẩu#1");
    ASSERT_TRUE(testenv::pumpUntil([&] { return calls->total() > 0; }));
    settleNetwork();

    auto sent = backend.requestsTo("POST", op("Login"));
    ASSERT_EQ(sent.size(), 1u);
    // Comparing parsed JSON ignores key order and spacing, but an extra or missing field still
    // fails.
    EXPECT_EQ(nlohmann::json::parse(sent[0].body),
              (nlohmann::json{{"Username", "nv.an"}, {"Password", "Mật-khẩu#1"}, {"DeviceIMEI", "DEVICE-1"}}));
    EXPECT_EQ(sent[0].header("Content-Type"), "application/json");
    EXPECT_FALSE(sent[0].hasHeader("Cookie"));

    // Asserted first because the lines below read the record, which stays null if the error
    // callback ran instead.
    ASSERT_EQ(calls->completions, 1);
    EXPECT_EQ(calls->total(), 1);
    EXPECT_EQ(calls->code, "0");
    EXPECT_EQ(calls->message, "Đăng nhập thành công");
    ASSERT_TRUE(calls->record);
    EXPECT_EQ(calls->record->userToken(), "tok-1");
    EXPECT_EQ(calls->record->userName(), "nv.an");
    // A JSON null becomes an empty string, true becomes "1" and the number 42 becomes "42".
    EXPECT_EQ(calls->record->userSIMIMEI(), "");
    EXPECT_EQ(calls->record->userIsActive(), "1");
    EXPECT_EQ(calls->record->userSessionId(), "42");
    EXPECT_EQ(calls->record->userisInsideAccount(), "1");

    // Proves that the request was logged at all; otherwise the two absence checks below could pass
    // on an empty log.
    EXPECT_TRUE(log->contains("API POST->" + backend.baseUrl() + "/DoriDararid.svc/Login"));
    EXPECT_FALSE(log->contains("Mật-khẩu#1"));
    // The field name must be missing too, which would catch a logged body even if the password in
    // it were written in escaped form.
    EXPECT_FALSE(log->contains("Password"));
}

TEST_F(UserProxyTest, CookieSetByLoginGoesWithTheNextRequest) {
    backend.on("POST", op("Login"),
               FakeResponse::json(FakeBackend::envelope("0", "", kUserResult))
                   .withHeader("Set-Cookie", "ASP.NET_SessionId=s3ss10n; path=/; HttpOnly"));
    backend.on("POST", op("RegisterIMEI"), FakeResponse::json(FakeBackend::envelope("0", "Đã đăng ký")));
    auto proxy = ShareData::instance()->userProxy();
    auto calls = login(*proxy, "nv.an", "pw");
    // The next request may start only after the sign-in answer is in, since that answer brings the
    // cookie.
    ASSERT_TRUE(testenv::pumpUntil([&] { return calls->total() > 0; }));

    int done = 0;
    std::string code, message;
    proxy->registerIMEI(
        "nv.an", "DEVICE-1",
        [&](const std::string& c, const std::string& m) {
            ++done;
            code = c;
            message = m;
        },
        [&](const NSError&) { ++done; });
    ASSERT_TRUE(testenv::pumpUntil([&] { return done > 0; }));
    settleNetwork();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(code, "0");
    EXPECT_EQ(message, "Đã đăng ký");
    auto sent = backend.requestsTo("POST", op("RegisterIMEI"));
    ASSERT_EQ(sent.size(), 1u);
    // Only the name and value go back to the server; path and HttpOnly are instructions to the
    // client and are not sent.
    EXPECT_EQ(sent[0].header("Cookie"), "ASP.NET_SessionId=s3ss10n");
    EXPECT_EQ(nlohmann::json::parse(sent[0].body), (nlohmann::json{{"Username", "nv.an"}, {"DeviceIMEI", "DEVICE-1"}}));
}

TEST_F(UserProxyTest, LoginRefusedGivesNoRecordAndTransportFailureGoesToTheErrorCallback) {
    backend.on("POST", op("Login"), FakeResponse::json(FakeBackend::envelope("1", "Sai mật khẩu")));
    UserProxy proxy;
    auto refused = login(proxy, "nv.an", "bad");
    ASSERT_TRUE(testenv::pumpUntil([&] { return refused->total() > 0; }));
    settleNetwork();
    // A refusal is still an answer: code "1" and its message come through the completion callback,
    // with a null record.
    EXPECT_EQ(refused->completions, 1);
    EXPECT_EQ(refused->errors, 0);
    EXPECT_FALSE(refused->record);
    EXPECT_EQ(refused->code, "1");
    EXPECT_EQ(refused->message, "Sai mật khẩu");

    // Points the service at a port without a server, so the connection fails. The proxy from the
    // first half is reused and has to pick up the new address.
    Settings::set(SettingKey::mainServiceBaseUrl,
                  "http://127.0.0.1:" + std::to_string(FakeBackend::unusedPort()) + "/DoriDararid.svc");
    auto failed = login(proxy, "nv.an", "pw");
    ASSERT_TRUE(testenv::pumpUntil([&] { return failed->total() > 0; }));
    settleNetwork();
    EXPECT_EQ(failed->errors, 1);
    // Together with errors being 1, a total of 1 means that the completion callback did not run as
    // well.
    EXPECT_EQ(failed->total(), 1);
    EXPECT_EQ(failed->error.domain, NSURLErrorDomain);
}

TEST_F(UserProxyTest, ChangePasswordSendsBothPasswordsAndLogsNeither) {
    // The answers are used in order: the first change succeeds with code 0, the second is refused
    // with code 2.
    backend.on("POST", op("ChangePassword"), std::vector<FakeResponse>{
                                                 FakeResponse::json(FakeBackend::envelope("0", "Đổi mật khẩu thành công")),
                                                 FakeResponse::json(FakeBackend::envelope("2", "Mật khẩu cũ không đúng")),
                                             });
    UserProxy proxy;
    struct Result {
        int calls = 0;
        // Starting from "unset" lets the test tell an empty result that was passed in from a
        // callback that did not run. The error callback leaves it alone, so a failure shows up
        // there too.
        std::string result = "unset", code, message;
    };
    auto change = [&](const std::string& oldPassword, const std::string& newPassword) {
        auto r = std::make_shared<Result>();
        proxy.changePassword(
            oldPassword, newPassword,
            [r](const std::string& result, const std::string& code, const std::string& message) {
                r->calls++;
                r->result = result;
                r->code = code;
                r->message = message;
            },
            [r](const NSError&) { r->calls++; });
        // EXPECT is needed here: ASSERT returns without a value, which does not compile in a
        // lambda that returns the result.
        EXPECT_TRUE(testenv::pumpUntil([&] { return r->calls > 0; }));
        settleNetwork();
        return r;
    };
    auto ok = change("cu-123", "moi-456");
    EXPECT_EQ(ok->calls, 1);
    EXPECT_EQ(ok->result, "");
    EXPECT_EQ(ok->code, "0");
    EXPECT_EQ(ok->message, "Đổi mật khẩu thành công");
    auto refused = change("sai", "moi-789");
    EXPECT_EQ(refused->calls, 1);
    // These envelopes are built without a result, so the callback gets an empty string for success
    // and refusal alike; the code is what tells them apart.
    EXPECT_EQ(refused->result, "");
    EXPECT_EQ(refused->code, "2");

    auto sent = backend.requestsTo("POST", op("ChangePassword"));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(sent[0].body),
              (nlohmann::json{{"oldPassword", "cu-123"}, {"newPassword", "moi-456"}}));
    // Covers the old and new password of both calls, so neither an accepted nor a refused change
    // may leave one in the log.
    for (const char* secret : {"cu-123", "moi-456", "sai", "moi-789"}) EXPECT_FALSE(log->contains(secret)) << secret;
}

// ---------------------------------------------------------------------------
// The socket server's authentication

class UserTokenTest : public RequestLayerTest {
protected:
    // Gives the two tracking settings different values, so that a mix-up between header and body
    // shows. The base SetUp runs first, then these values are added.
    void SetUp() override {
        RequestLayerTest::SetUp();
        Settings::set(SettingKey::socketTrackingKey, "body-tracking-key");
        Settings::set(SettingKey::socketTrackingHeader, "321");
    }
};

TEST_F(UserTokenTest, AuthenticateRequestCarriesTheTrackingValuesAndTheDevice) {
    // ErrorCode is a number here and must reach the callback as the text "0". The message is
    // filled in to show that it is dropped on success.
    backend.on("POST", "/Authenticate",
               FakeResponse::json(R"({"Result": {"sessionID": "abc"}, "ErrorCode": 0, "Message": "ignored"})"));
    UserProxy proxy;
    int calls = 0;
    nlohmann::json result;
    // Both start as "unset" so that the empty message checked below must have come from the
    // callback.
    std::string code = "unset", message = "unset";
    proxy.UserToken(
        "push-token", "nv.an",
        [&](const nlohmann::json& r, const std::string& c, const std::string& m) {
            ++calls;
            result = r;
            code = c;
            message = m;
        },
        [&](const NSError&) { ++calls; });
    ASSERT_TRUE(testenv::pumpUntil([&] { return calls > 0; }));
    settleNetwork();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(result, (nlohmann::json{{"sessionID", "abc"}}));
    EXPECT_EQ(code, "0");
    EXPECT_EQ(message, "");

    auto sent = backend.requestsTo("POST", "/Authenticate");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].header("Content-Type"), "application/json");
    // The name TrackingKey is used twice with different values: the header carries 321 from
    // socketTrackingHeader, the body field carries body-tracking-key from socketTrackingKey.
    EXPECT_EQ(sent[0].header("TrackingKey"), "321");
    // The comparison is exact, so the field names Tocken and Flatform have to stay spelled this
    // way in the request.
    EXPECT_EQ(nlohmann::json::parse(sent[0].body), (nlohmann::json{{"Username", "nv.an"},
                                                                   {"TrackingKey", "body-tracking-key"},
                                                                   {"DeviceIMEI", UIDevice::currentDevice().identifierForVendor()},
                                                                   {"Tocken", "push-token"},
                                                                   {"Flatform", "2"}}));
    EXPECT_FALSE(log->contains("push-token"));
}

TEST_F(UserTokenTest, EndUserTokenReadsEveryAnswerIntoOneCallback) {
    // completes selects what is compared: code and message when true, errorDomain and errorCode
    // when false. The other pair is left blank in each row.
    struct Case {
        std::string name;
        long status;
        std::string body;
        bool completes;
        std::string code;
        std::string message;
        std::string errorDomain;
        long errorCode;
    };
    // ErrorCode may be text or a number and comes out as text. The message is blanked for code 0
    // and kept for code 4. A null Result is accepted while a missing one is an error, and status
    // 403 is an error even though its body has a Result.
    std::vector<Case> cases = {
        {"code 0", 200, R"({"Result": {"sessionID": "s"}, "ErrorCode": "0", "Message": "m"})", true, "0", "", "", 0},
        {"other code", 200, R"({"Result": null, "ErrorCode": 4, "Message": "Sai khoá"})", true, "4", "Sai khoá", "", 0},
        {"status 403", 403, R"({"Result": {}})", false, "", "", HTTPErrorDomain, 403},
        {"no Result", 200, R"({"ErrorCode": "0"})", false, "", "", NoAnswerErrorDomain, NoAnswerErrorCode},
        {"not JSON", 200, "Bad Gateway", false, "", "", NoAnswerErrorDomain, NoAnswerErrorCode},
    };
    UserProxy proxy;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int completions = 0, errors = 0;
        std::string code, message;
        NSError error;
        std::vector<uint8_t> data(c.body.begin(), c.body.end());
        // The answer is handed in directly and the callbacks are counted on return, without
        // turning the main loop, so endUserToken has to call back before it returns.
        proxy.endUserToken(
            data, NSHTTPURLResponse("http://socket/Authenticate", c.status, {}),
            [&](const nlohmann::json&, const std::string& co, const std::string& m) {
                ++completions;
                code = co;
                message = m;
            },
            [&](const NSError& e) {
                ++errors;
                error = e;
            });
        // The sum catches both an answer that is lost and one reported through both callbacks; the
        // branches below then check that it took the right one.
        EXPECT_EQ(completions + errors, 1);
        if (c.completes) {
            EXPECT_EQ(completions, 1);
            EXPECT_EQ(code, c.code);
            EXPECT_EQ(message, c.message);
        } else {
            EXPECT_EQ(error.domain, c.errorDomain);
            EXPECT_EQ(error.code, c.errorCode);
        }
    }
    // Checked once after all the cases: neither a refusal nor an unreadable answer may leave an
    // alert on screen, as errors are reported through the callback.
    EXPECT_FALSE(driver.topAlert().has_value());
}
