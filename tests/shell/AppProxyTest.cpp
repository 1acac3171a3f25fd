// The app service client: the menu tree, the version check and the one
// callback of every request.
#include <nlohmann/json.hpp>

#include "shell/AppProxy.h"
#include "tests/shell/ShellTestSupport.h"

namespace {

// Completions and errors are counted separately, so a test can tell a request that ended twice, or
// in both callbacks, from one that ended once.
struct MenuOutcome {
    int completions = 0;
    int errors = 0;
    std::vector<std::shared_ptr<MenuRecord>> list;
    std::string code;
    std::string message;
    NSError error;
};

struct VersionOutcome {
    int completions = 0;
    int errors = 0;
    std::vector<std::string> result;
    std::string code;
    NSError error;
};

class AppProxyTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Alerts need a screen to show on.
        UIApplication::sharedApplication().showRootViewController(std::make_shared<FakeFeatureScreen>("Root"));
        UIDriver::settle();
    }

    // The callbacks hold the outcome by shared pointer, so one that arrives after the wait has
    // given up still writes to live memory. The helper returns whatever was gathered, and the
    // counters are left for the test to judge.
    std::shared_ptr<MenuOutcome> getMenu() {
        auto outcome = std::make_shared<MenuOutcome>();
        ShareData::instance()->appProxy()->getMenu(
            [outcome](const std::vector<std::shared_ptr<MenuRecord>>& list, const std::string& code,
                      const std::string& message) {
                ++outcome->completions;
                outcome->list = list;
                outcome->code = code;
                outcome->message = message;
            },
            [outcome](const NSError& error) {
                ++outcome->errors;
                outcome->error = error;
            });
        testenv::pumpUntil([outcome] { return outcome->completions + outcome->errors > 0; });
        // The wait above ends with the first callback. Settling afterwards gives a wrongly
        // repeated one time to arrive and raise its count.
        testenv::settle();
        return outcome;
    }

    std::shared_ptr<VersionOutcome> getVersion() {
        auto outcome = std::make_shared<VersionOutcome>();
        // Works like getMenu, except that the message is ignored because no version test reads it.
        ShareData::instance()->appProxy()->getVesion(
            [outcome](const std::vector<std::string>& result, const std::string& code, const std::string&) {
                ++outcome->completions;
                outcome->result = result;
                outcome->code = code;
            },
            [outcome](const NSError& error) {
                ++outcome->errors;
                outcome->error = error;
            });
        testenv::pumpUntil([outcome] { return outcome->completions + outcome->errors > 0; });
        testenv::settle();
        return outcome;
    }
};

// The IDs arrive both as numbers and as text, and both read back as text: 42 becomes "42" and "52"
// stays "52". An icon of null becomes an empty string. An empty SubMenu and a missing one both
// give an entry without children.
TEST_F(AppProxyTest, MenuTreeKeepsTheOrderReceivedAndTheIdsAsText) {
    answerMenu("0", R"([
      {"ParentID": 32, "Icon": "ic_a", "ParentMenuName": "A", "SubMenu": [
        {"SubID": 42, "Icon": "ic_x", "SubMenuName": "X"},
        {"SubID": "52", "Icon": "ic_y", "SubMenuName": "Y"},
        {"SubID": 62, "Icon": null, "SubMenuName": "Z"}]},
      {"ParentID": "90", "Icon": "ic_b", "ParentMenuName": "B", "SubMenu": []},
      {"ParentID": 91, "Icon": "ic_c", "ParentMenuName": "C"}
    ])");
    auto outcome = getMenu();
    ASSERT_EQ(outcome->completions, 1);
    EXPECT_EQ(outcome->errors, 0);
    EXPECT_EQ(outcome->code, "0");
    ASSERT_EQ(outcome->list.size(), 3u);
    const auto& first = outcome->list[0];
    EXPECT_EQ(first->m_Id(), "32");
    EXPECT_EQ(first->m_Menuname(), "A");
    EXPECT_EQ(first->m_Icon(), "ic_a");
    ASSERT_EQ(first->m_SubMenu().size(), 3u);
    EXPECT_EQ(first->m_SubMenu()[0]->m_Id(), "42");
    EXPECT_EQ(first->m_SubMenu()[1]->m_Id(), "52");
    EXPECT_EQ(first->m_SubMenu()[2]->m_Menuname(), "Z");
    EXPECT_EQ(first->m_SubMenu()[2]->m_Icon(), "");
    EXPECT_TRUE(first->m_SubMenu()[0]->m_SubMenu().empty());
    EXPECT_TRUE(outcome->list[1]->m_SubMenu().empty());
    EXPECT_TRUE(outcome->list[2]->m_SubMenu().empty());

    auto request = backend.lastRequest();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, op("GetMenuByUserRight"));
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_TRUE(request.body.empty());
}

TEST_F(AppProxyTest, VersionCheckSendsIdentifierVersionAndPlatform) {
    // Set before the request, so that the "3.4.1" found in the path can only have been read from
    // the bundle.
    NSBundle::mainBundle().setInfoValue("CFBundleShortVersionString", "3.4.1");
    answerVersion("0");
    auto outcome = getVersion();
    ASSERT_EQ(outcome->completions, 1);
    EXPECT_EQ(outcome->code, "0");
    // The link comes first and the version second, whatever their order in the JSON. Callers
    // depend on these positions.
    EXPECT_EQ(outcome->result, (std::vector<std::string>{"https://apps.operator.invalid/field", "9.9"}));
    auto request = backend.lastRequest();
    EXPECT_EQ(request.segments(), (std::vector<std::string>{"DoriDararid.svc", "GetVersion",
                                                            UIDevice::currentDevice().identifierForVendor(),
                                                            "3.4.1", "2"}));
}

// A code other than "0" still ends in the completion and not in the error callback. The caller has
// to look at the code before it reads the list.
TEST_F(AppProxyTest, VersionAnswersOfOtherCodesBringNoList) {
    answerVersion("1");
    auto outcome = getVersion();
    ASSERT_EQ(outcome->completions, 1);
    EXPECT_EQ(outcome->code, "1");
    EXPECT_TRUE(outcome->result.empty());
}

// The missing link leaves an empty string at index 0, so the version stays at index 1 and is not
// mistaken for the link.
TEST_F(AppProxyTest, VersionWithoutLinkStillHasTwoElements) {
    backend.onGetPrefix(op("GetVersion"), FakeResponse::json(FakeBackend::envelope("0", "", R"({"Version":"2"})")));
    auto outcome = getVersion();
    ASSERT_EQ(outcome->completions, 1);
    EXPECT_EQ(outcome->result, (std::vector<std::string>{"", "2"}));
}

TEST_F(AppProxyTest, EveryAnswerEndsInOneCallback) {
    struct Case {
        const char* name;
        FakeResponse answer;
        int completions;
        int errors;
        std::string errorDomain;
    };
    // An envelope with a code other than "0" is still an answer and completes with an empty list.
    // A body without the envelope, or one that is not JSON, ends in the error callback, although
    // its HTTP status is a success.
    std::vector<Case> cases = {
        {"other code", FakeResponse::json(FakeBackend::envelope("7", "Không có quyền")), 1, 0, ""},
        {"no envelope", FakeResponse::json(R"({"Result": []})"), 0, 1, NoAnswerErrorDomain},
        {"not JSON", FakeResponse::text("<html>busy</html>"), 0, 1, NoAnswerErrorDomain},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend.on("GET", op("GetMenuByUserRight"), c.answer);
        auto outcome = getMenu();
        EXPECT_EQ(outcome->completions, c.completions);
        EXPECT_EQ(outcome->errors, c.errors);
        // The domain is compared only where an error is expected, since the first case has none to
        // give.
        if (c.errors) {
            EXPECT_EQ(outcome->error.domain, c.errorDomain);
        }
        if (c.completions) {
            EXPECT_TRUE(outcome->list.empty());
        }
        // None of these answers may raise an alert by itself. Telling the person is left to the
        // caller, unlike the HTTP error in the next test.
        EXPECT_FALSE(driver.topAlert().has_value());
    }
}

// The request is made directly and not through getMenu(), because that helper waits for a
// callback, and here the callback comes only after the alert's button has been pressed.
TEST_F(AppProxyTest, HttpErrorShowsTheSharedAlertThenTheErrorCallback) {
    backend.on("GET", op("GetMenuByUserRight"), FakeResponse::withStatus(500));
    auto outcome = std::make_shared<MenuOutcome>();
    ShareData::instance()->appProxy()->getMenu(
        [outcome](const std::vector<std::shared_ptr<MenuRecord>>&, const std::string&, const std::string&) {
            ++outcome->completions;
        },
        [outcome](const NSError& error) {
            ++outcome->errors;
            outcome->error = error;
        });
    ASSERT_TRUE(waitUntil([this] { return driver.topAlert().has_value(); }));
    EXPECT_EQ(driver.topAlert()->title, "Thông Báo");
    // While the alert is open neither callback has run. Pressing the button is what delivers the
    // error, so the counter is 0 before the press and 1 after it.
    EXPECT_EQ(outcome->errors, 0);
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    EXPECT_EQ(outcome->errors, 1);
    EXPECT_EQ(outcome->completions, 0);
    EXPECT_EQ(outcome->error.domain, HTTPErrorDomain);
    EXPECT_EQ(outcome->error.code, 500);
}

TEST_F(AppProxyTest, WithoutConnectionBothEndInTheErrorCallbackAndShowNothing) {
    // Points the service at a local port on which nothing listens, so the connection itself fails
    // and no HTTP status exists. That is why the domain below is NSURLErrorDomain and not
    // HTTPErrorDomain.
    Settings::set(SettingKey::mainServiceBaseUrl,
                  "http://127.0.0.1:" + std::to_string(FakeBackend::unusedPort()) + "/DoriDararid.svc");
    auto menu = getMenu();
    EXPECT_EQ(menu->errors, 1);
    EXPECT_EQ(menu->completions, 0);
    auto version = getVersion();
    EXPECT_EQ(version->errors, 1);
    EXPECT_EQ(version->error.domain, NSURLErrorDomain);
    EXPECT_FALSE(driver.topAlert().has_value());
}

}  // namespace
