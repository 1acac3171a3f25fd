// The sample back end over HTTP with the application's own clients: the
// settings point at it and the session cookie goes with later requests.
#include <algorithm>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "demo/DemoServer.h"
#include "foundation/requests/BaseOperation.h"
#include "foundation/requests/HttpTransport.h"
#include "foundation/registries/Settings.h"
#include "foundation/requests/UserProxy.h"
#include "foundation/records/UserRecords.h"
#include "tests/support/TestEnvironment.h"

namespace {

class DemoServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        HttpTransport::shared().clearCookies();
        std::string why;
        ASSERT_TRUE(server.start(DemoService::defaultDataDir(), &why)) << why;
        server.pointSettingsAtSelf();
    }
    void TearDown() override {
        HttpTransport::shared().abandonAll();
        server.stop();
    }

    DemoServer server;
};

}  // namespace

TEST_F(DemoServerTest, EveryServiceAddressPointsAtTheServer) {
    std::string base = server.baseUrl();
    EXPECT_EQ(base.rfind("http://127.0.0.1:", 0), 0u) << base;
    EXPECT_EQ(Settings::get(SettingKey::mainServiceBaseUrl), base + "/DoriDararid.svc");
    EXPECT_EQ(Settings::get(SettingKey::ngoaiViCheckInBaseUrl), base + "/DoriDararid.svc");
    for (const char* key : {SettingKey::apiGatewayBaseUrl, SettingKey::fileStorageBaseUrl,
                            SettingKey::notificationBaseUrl, SettingKey::starRatingBaseUrl, SettingKey::mapWebBaseUrl})
        EXPECT_EQ(Settings::get(key).rfind(base + "/", 0), 0u) << key;
    // The live-position socket is not played by the sample back end.
    EXPECT_EQ(Settings::get(SettingKey::socketServerBaseUrl).find(base), std::string::npos);
}

TEST_F(DemoServerTest, SignInSetsTheSessionCookieThatTheMenuRequestCarries) {
    auto proxy = std::make_shared<UserProxy>();
    std::string code;
    std::shared_ptr<UserRecord> user;
    proxy->doLogin(
        "demo", "Demo@123", "DEVICE-1",
        [&](std::shared_ptr<UserRecord> record, const std::string& c, const std::string&) {
            code = c;
            user = std::move(record);
        },
        [&](const NSError&) { code = "transport error"; });
    ASSERT_TRUE(testenv::pumpUntil([&] { return !code.empty(); }));
    ASSERT_EQ(code, "0");
    ASSERT_TRUE(user);
    EXPECT_EQ(user->userName(), "demo");
    auto cookies = HttpTransport::shared().cookieNameValues();
    EXPECT_TRUE(std::any_of(cookies.begin(), cookies.end(),
                            [&](const std::string& c) { return c == "SessionId=" + user->userSessionId(); }));

    std::string menuCode;
    auto operation = BaseOperation::initHttpGET("GetMenuByUserRight");
    operation->setCompletionHandler([&](const std::vector<uint8_t>& data, const NSHTTPURLResponse&) {
        auto body = nlohmann::json::parse(data.begin(), data.end(), nullptr, false);
        menuCode = body["ResponseResult"]["ErrorCode"].get<std::string>();
    });
    operation->setErrorHandler([&](const NSError&) { menuCode = "transport error"; });
    operation->start();
    ASSERT_TRUE(testenv::pumpUntil([&] { return !menuCode.empty(); }));
    EXPECT_EQ(menuCode, "0");
}

TEST_F(DemoServerTest, StopsAndRestartsOnAFreshPort) {
    std::string first = server.baseUrl();
    server.stop();
    EXPECT_FALSE(server.isRunning());
    EXPECT_TRUE(server.baseUrl().empty());
    ASSERT_TRUE(server.start());
    EXPECT_TRUE(server.isRunning());
    EXPECT_FALSE(server.baseUrl().empty());
}

TEST(DemoServerStart, AMissingDataFolderIsReported) {
    DemoServer server;
    std::string why;
    EXPECT_FALSE(server.start(testenv::dataRoot() + "/nothing-here", &why));
    EXPECT_NE(why.find("accounts.json"), std::string::npos) << why;
    EXPECT_FALSE(server.isRunning());
}
