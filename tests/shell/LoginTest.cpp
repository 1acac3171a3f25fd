// The sign-in screen: version check, automatic sign-in, the device
// registration cycle, refusals, the switch to the main navigation and the
// layout values of the form.
#include <nlohmann/json.hpp>

#include "foundation/helper/SignInSession.h"
#include "foundation/records/UserRecords.h"
#include "platform/simulator/Simulator.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Foundation.h"
#include "platform/ui/ProgressHUD.h"
#include "shell/CrashReporter.h"
#include "shell/InfoViewController.h"
#include "shell/LeftMenuViewController.h"
#include "shell/LoginViewController.h"
#include "tests/shell/ShellTestSupport.h"

namespace {

// Each test runs in the same order: script the backend's answers, launch, drive the form through
// the UI driver, then compare the screen, the stored data and the requests the backend recorded.
// Answers are scripted before the step that asks for them, because the launch itself already sends
// the version check. A check that something did not happen mostly follows a settle, which gives a
// late request the chance to show up.
class LoginTest : public ShellTest {
protected:
    // Read from the simulated device at each call, so expectations hold whatever identifier the
    // simulator gives out.
    std::string deviceId() const { return UIDevice::currentDevice().identifierForVendor(); }
    // A body that is not JSON makes the parse throw, which fails the test instead of comparing
    // garbage. A missing key reads as null and so fails an equality check with a string.
    static nlohmann::json bodyOf(const RecordedRequest& request) { return nlohmann::json::parse(request.body); }
    // Replaces what the fields hold, blanks included, so it works on prefilled fields too. The
    // assertions return from this helper only: a failed step is reported, but the calling test
    // goes on to its next line.
    void typeCredentials(const std::string& userName, const std::string& password) {
        ASSERT_TRUE(driver.replaceText("txt_userName", userName));
        ASSERT_TRUE(driver.replaceText("txt_password", password));
    }
    // Wraps an error code in the service's envelope. A refusal needs just its code and message, as
    // the result defaults to null; a successful sign-in passes the user data from loginResult as
    // the third argument.
    static FakeResponse code(const std::string& errorCode, const std::string& message = "",
                             const std::string& result = "null") {
        return FakeResponse::json(FakeBackend::envelope(errorCode, message, result));
    }
};

TEST_F(LoginTest, FreshInstallationSendsNoSignInAndFocusesTheUserName) {
    answerVersion("1");
    launch();
    ASSERT_TRUE(waitForRequestsTo("GET", op("GetVersion"), 1));
    // Polled, because the focus may move after the version request has been recorded.
    ASSERT_TRUE(waitUntil([this] { return loginScreen()->txt_userName()->isFirstResponder(); }));
    EXPECT_TRUE(UIView::isKeyboardVisible());
    EXPECT_TRUE(backend.requestsTo("POST", op("Login")).empty());
    EXPECT_TRUE(ProgressHUD::visibleHUDs().empty());
    EXPECT_EQ(loginScreen()->lblVersion()->text(), "1.0");
}

// A stored name alone is not enough for the automatic sign-in: the name is filled in, and the
// blank password keeps the form waiting for the user.
TEST_F(LoginTest, StoredNameWithBlankPasswordIsFilledInWithoutSigningIn) {
    storeCredentials("tech01", "");
    answerVersion("1");
    launch();
    ASSERT_TRUE(waitForRequestsTo("GET", op("GetVersion"), 1));
    // Lets outstanding work finish first. Without it the check for no sign-in request could pass
    // merely because it ran too early.
    ASSERT_TRUE(testenv::settle());
    EXPECT_EQ(loginScreen()->txt_userName()->text(), "tech01");
    EXPECT_EQ(loginScreen()->txt_password()->text(), "");
    EXPECT_TRUE(backend.requestsTo("POST", op("Login")).empty());
}

// Follows one successful sign-in into each place that keeps its result: the request, the
// container's centre and side menu, the shared current user, the crash reporter and the stored
// credentials. A change to the success path has to keep all of these in step.
TEST_F(LoginTest, StoredCredentialsSignInAndOpenTheMainNavigation) {
    launchSignedIn("tech01");
    auto logins = backend.requestsTo("POST", op("Login"));
    ASSERT_EQ(logins.size(), 1u);
    auto body = bodyOf(logins[0]);
    EXPECT_EQ(body["Username"], "tech01");
    EXPECT_EQ(body["Password"], "secret");
    // The field called DeviceIMEI carries the vendor identifier of the device; the registration
    // request and the stored record use the same value.
    EXPECT_EQ(body["DeviceIMEI"], deviceId());

    auto menu = container();
    EXPECT_TRUE(menu->menuEnabled());
    // The centre holds a navigation controller, and the information screen is its root, hence the
    // two separate casts.
    EXPECT_TRUE(std::dynamic_pointer_cast<UINavigationController>(menu->centerViewController()));
    EXPECT_TRUE(std::dynamic_pointer_cast<InfoViewController>(centreRoot()));
    EXPECT_EQ(menu->leftMenuViewController(), leftMenu());
    EXPECT_EQ(leftMenu()->userLbl()->text(), "tech01");
    EXPECT_EQ(ShareData::instance()->currentUser()->userName(), "tech01");
    EXPECT_EQ(CrashReporter::sharedInstance().userID(), "tech01");
    EXPECT_FALSE(UIApplication::sharedApplication().isNetworkActivityIndicatorVisible());
    auto stored = VeveHelper::getUserDefaultInfo();
    EXPECT_EQ(stored->username(), "tech01");
    EXPECT_EQ(stored->password(), "secret");
    EXPECT_EQ(stored->deviceIMEI(), deviceId());
    // The menu opens now.
    EXPECT_TRUE(driver.openLeftMenu());
    EXPECT_EQ(driver.tableRowTexts("leftMenuTbl").front(), "Tìm kiếm đối tượng");
}

// The name typed as "  tech01  " goes out in two forms: both sign-in requests and the stored
// record carry "tech01", while the registration body keeps the blanks. The password is sent with
// its inner blank.
TEST_F(LoginTest, BlanksAroundTheNameAreTrimmedForLoginButKeptForRegistration) {
    answerVersion("1");
    // The answers are used in order. The first sign-in gets 303, which leads to a registration;
    // its code 0 leads to a second sign-in without another tap, and that one succeeds.
    answerLogin({code("303", "Thiết bị chưa đăng ký"), code("0", "", loginResult("tech01"))});
    backend.on("POST", op("RegisterIMEI"), code("0"));
    answerMenu("0", "[]");
    launch();
    typeCredentials("  tech01  ", "pw 1");
    ASSERT_TRUE(driver.tap("btn_login"));
    ASSERT_TRUE(waitForRequestsTo("POST", op("Login"), 2));
    // The sign-in screen is gone once the main navigation has replaced it, so a null screen marks
    // the end of the whole cycle.
    ASSERT_TRUE(waitUntil([this] { return !loginScreen(); }));
    auto logins = backend.requestsTo("POST", op("Login"));
    ASSERT_EQ(logins.size(), 2u);
    EXPECT_EQ(bodyOf(logins[0])["Username"], "tech01");
    EXPECT_EQ(bodyOf(logins[0])["Password"], "pw 1");
    EXPECT_EQ(bodyOf(logins[1])["Username"], "tech01");
    auto registrations = backend.requestsTo("POST", op("RegisterIMEI"));
    ASSERT_EQ(registrations.size(), 1u);
    // Compares the whole object, so an additional key in the registration body would fail as well.
    EXPECT_EQ(bodyOf(registrations[0]), (nlohmann::json{{"Username", "  tech01  "}, {"DeviceIMEI", deviceId()}}));
    EXPECT_TRUE(container()->menuEnabled());
    EXPECT_EQ(VeveHelper::getUserDefaultInfo()->username(), "tech01");
}

// Guards against an endless cycle: a 303 leads to a registration only once per attempt, and a
// second 303 in the same attempt is shown to the user as a refusal.
TEST_F(LoginTest, A303AfterASuccessfulRegistrationShowsTheServersMessage) {
    answerVersion("1");
    // One scripted answer serves all the sign-ins of this test, so the request repeated after the
    // registration receives 303 again.
    answerLogin({code("303", "Thiết bị chưa được kích hoạt")});
    backend.on("POST", op("RegisterIMEI"), code("0"));
    launch();
    typeCredentials("tech01", "pw");
    ASSERT_TRUE(driver.tap("btn_login"));
    ASSERT_TRUE(waitForRequestsTo("POST", op("Login"), 2));
    ASSERT_TRUE(waitUntil([this] { return driver.topAlert().has_value(); }));
    EXPECT_EQ(driver.topAlert()->title, "Thông Báo");
    EXPECT_EQ(driver.topAlert()->message, "Thiết bị chưa được kích hoạt");
    // The counts are taken after settling, so a further registration or sign-in started behind the
    // alert would be noticed.
    ASSERT_TRUE(testenv::settle());
    EXPECT_EQ(backend.requestsTo("POST", op("RegisterIMEI")).size(), 1u);
    EXPECT_EQ(backend.requestsTo("POST", op("Login")).size(), 2u);
    // A new tap allows one new registration.
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    ASSERT_TRUE(driver.tap("btn_login"));
    // Each tap produces sign-in, registration, sign-in. After two taps that makes 4 sign-ins and 2
    // registrations.
    ASSERT_TRUE(waitForRequestsTo("POST", op("Login"), 4));
    EXPECT_EQ(backend.requestsTo("POST", op("RegisterIMEI")).size(), 2u);
}

// When the registration itself is refused, the cycle ends there: the alert shows the
// registration's message, not the "x" of the sign-in, and no second sign-in is sent.
TEST_F(LoginTest, FailedRegistrationShowsTheMessageWithTheDeviceIdentifier) {
    answerVersion("1");
    answerLogin({code("303", "x")});
    backend.on("POST", op("RegisterIMEI"), code("5", "Tài khoản đã gắn thiết bị khác"));
    launch();
    typeCredentials("tech01", "pw");
    ASSERT_TRUE(driver.tap("btn_login"));
    ASSERT_TRUE(waitForRequestsTo("POST", op("RegisterIMEI"), 1));
    ASSERT_TRUE(waitUntil([this] { return driver.topAlert().has_value(); }));
    // The identifier is appended in parentheses, so the user can pass it on from the alert.
    EXPECT_EQ(driver.topAlert()->message, "Tài khoản đã gắn thiết bị khác (" + deviceId() + ")");
    EXPECT_EQ(backend.requestsTo("POST", op("Login")).size(), 1u);
}

// Code 304 does not start a registration. The alert joins the server's message, " IMEI:" and the
// identifier, and closing it puts the bare identifier on the pasteboard.
TEST_F(LoginTest, RefusedDeviceShowsItsIdentifierReadyToCopy) {
    answerVersion("1");
    answerLogin({code("304", "Thiết bị bị từ chối")});
    launch();
    typeCredentials("tech01", "pw");
    ASSERT_TRUE(driver.tap("btn_login"));
    ASSERT_TRUE(waitUntil([this] { return driver.topAlert().has_value(); }));
    auto alert = driver.topAlert();
    EXPECT_EQ(alert->title, "Thông Báo");
    EXPECT_EQ(alert->message, "Thiết bị bị từ chối IMEI:" + deviceId());
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"OK"}));
    // Typing had brought the keyboard up; it has to be down by the time the alert shows.
    EXPECT_FALSE(UIView::isKeyboardVisible());
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    // The copy hangs on the OK button, so the pasteboard is read only after the press.
    EXPECT_EQ(UIPasteboard::generalPasteboard().string(), deviceId());
    auto hud = ProgressHUD::HUDForView(loginScreen()->view());
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->labelText(), "Copy mã kích hoạt thành công");
    // Moves the simulated clock past the life of the confirmation, so the test need not really
    // wait for it to disappear.
    Clock::advance(1.5);
    EXPECT_TRUE(ProgressHUD::visibleHUDs().empty());
    // The refused user is still on the sign-in screen, where the side menu must stay locked.
    EXPECT_FALSE(container()->menuEnabled());
}

// A code without a treatment of its own ends the attempt with the server's text unchanged. Nothing
// may be stored, or the next launch would sign in with refused credentials.
TEST_F(LoginTest, OtherRefusalsShowTheServersMessage) {
    answerVersion("1");
    answerLogin({code("1", "Sai tên đăng nhập hoặc mật khẩu")});
    launch();
    typeCredentials("tech01", "wrong");
    ASSERT_TRUE(driver.tap("btn_login"));
    ASSERT_TRUE(waitUntil([this] { return driver.topAlert().has_value(); }));
    EXPECT_EQ(driver.topAlert()->message, "Sai tên đăng nhập hoặc mật khẩu");
    EXPECT_FALSE(VeveHelper::getUserDefaultInfo());
    EXPECT_FALSE(UIApplication::sharedApplication().isNetworkActivityIndicatorVisible());
}

// Version answer "0" stops the start at the update alert, whereas "1" lets it go on. Complete
// credentials are stored on purpose: they would sign in automatically if the version check did not
// hold that back.
TEST_F(LoginTest, NewVersionShowsTheUpdateAlertAndNothingElse) {
    storeCredentials("tech01", "secret");
    answerVersion("0");
    launch();
    ASSERT_TRUE(waitUntil([this] { return driver.topAlert().has_value(); }));
    auto alert = driver.topAlert();
    EXPECT_EQ(alert->title, "Đã có phiên bản mới");
    EXPECT_EQ(alert->message, "Xin vui lòng cập nhật ngay");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"OK"}));
    // Both fields stay empty, which shows that the stored credentials are not even filled in
    // before the version is accepted.
    EXPECT_EQ(loginScreen()->txt_userName()->text(), "");
    EXPECT_EQ(loginScreen()->txt_password()->text(), "");
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    EXPECT_EQ(UIApplication::sharedApplication().openedURLs(),
              (std::vector<std::string>{"https://apps.operator.invalid/field"}));
    // Closing the alert must not resume the automatic sign-in, so the requests are counted only
    // after this settle.
    ASSERT_TRUE(testenv::settle());
    EXPECT_TRUE(backend.requestsTo("POST", op("Login")).empty());
}

// The name is checked before the password, and each failed check moves the focus to the field
// concerned. Three blanks count as an empty name; with "tech01" in place, the empty password is
// the next to stop the sign-in.
TEST_F(LoginTest, FieldChecksComeBeforeAnyRequest) {
    answerVersion("1");
    launch();
    ASSERT_TRUE(driver.replaceText("txt_userName", "   "));
    ASSERT_TRUE(driver.tap("btn_login"));
    EXPECT_TRUE(loginScreen()->txt_userName()->isFirstResponder());
    ASSERT_TRUE(driver.replaceText("txt_userName", "tech01"));
    ASSERT_TRUE(driver.tap("btn_login"));
    EXPECT_TRUE(loginScreen()->txt_password()->isFirstResponder());
    ASSERT_TRUE(testenv::settle());
    EXPECT_TRUE(backend.requestsTo("POST", op("Login")).empty());
}

TEST_F(LoginTest, ReturnKeysMoveOnThenSignIn) {
    answerVersion("1");
    // A refusal will do, as the test looks only at whether the return key sends the request.
    answerLogin({code("1", "Sai")});
    launch();
    ASSERT_TRUE(driver.typeText("txt_userName", "tech01"));
    ASSERT_TRUE(driver.pressReturn("txt_userName"));
    EXPECT_TRUE(loginScreen()->txt_password()->isFirstResponder());
    ASSERT_TRUE(driver.typeText("txt_password", "pw"));
    ASSERT_TRUE(driver.pressReturn("txt_password"));
    EXPECT_TRUE(waitForRequestsTo("POST", op("Login"), 1));
}

TEST_F(LoginTest, OneAttemptAtATimeWhateverIsPressedUnderTheOverlay) {
    answerVersion("1");
    // The delay keeps the first attempt running while the test presses the other controls.
    answerLogin({code("1", "Sai mật khẩu").withDelay(0.3)});
    launch();
    typeCredentials("tech01", "pw");
    // Brings up the keyboard, whose return key is the second way to start a sign-in.
    ASSERT_TRUE(driver.tap("txt_password"));
    ASSERT_TRUE(driver.tap("btn_login"));
    ASSERT_FALSE(ProgressHUD::visibleHUDs().empty());
    // The overlay takes the second tap; the keyboard above it still has a
    // return key, which sends nothing while the attempt runs.
    auto second = driver.tap("btn_login");
    // The tap result converts to false when the touch did not reach its target, and its message
    // says what was in the way.
    EXPECT_FALSE(second);
    EXPECT_NE(second.message.find("progress overlay"), std::string::npos) << second.message;
    // The press itself succeeds. That it started nothing shows in the request count, which is
    // still 1 after the alert.
    EXPECT_TRUE(driver.pressReturn("txt_password"));
    ASSERT_TRUE(waitUntil([this] { return driver.topAlert().has_value(); }));
    EXPECT_EQ(backend.requestsTo("POST", op("Login")).size(), 1u);
    // The attempt is over: the next press signs in again.
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    ASSERT_TRUE(driver.tap("btn_login"));
    EXPECT_TRUE(waitForRequestsTo("POST", op("Login"), 2));
}

// The sign-in spans three requests, and the overlay must cover the gap between them. Otherwise a
// tap during the registration could start a second attempt alongside the first.
TEST_F(LoginTest, TheOverlayStaysUpWhileTheDeviceIsRegistered) {
    answerVersion("1");
    answerLogin({code("303", "Thiết bị chưa đăng ký"), code("0", "", loginResult("tech01"))});
    backend.on("POST", op("RegisterIMEI"), code("0"));
    // Has to be in place before the tap, so that the registration's answer is stopped however
    // quickly the request arrives.
    auto held = backend.hold(op("RegisterIMEI"));
    answerMenu("0", "[]");
    launch();
    typeCredentials("tech01", "pw");
    ASSERT_TRUE(driver.tap("btn_login"));
    // Arrived, its answer still held back by the server.
    ASSERT_TRUE(held.waitForArrival(1));
    EXPECT_FALSE(ProgressHUD::visibleHUDs().empty()) << "the sign-in is still on its way";
    EXPECT_FALSE(driver.tap("btn_login"));
    held.release();
    ASSERT_TRUE(waitUntil([this] { return !loginScreen(); }));
    // The sign-in before the registration and the one after it, with none from the tap made under
    // the overlay.
    EXPECT_EQ(backend.requestsTo("POST", op("Login")).size(), 2u);
    EXPECT_EQ(backend.requestsTo("POST", op("RegisterIMEI")).size(), 1u);
    EXPECT_TRUE(ProgressHUD::visibleHUDs().empty());
}

TEST_F(LoginTest, ConnectionFailuresNameTheirCause) {
    struct Case {
        const char* name;
        FakeResponse answer;
        // An empty string stands for an alert whose text is not compared; its title and its button
        // still are.
        std::vector<std::string> alerts;  // in the order they show
    };
    // A 503 shows two alerts one after the other, the second with the same text as a reply without
    // an envelope. A dropped connection gives a single alert asking the user to check the internet
    // connection.
    std::vector<Case> cases = {
        {"HTTP error", FakeResponse::withStatus(503), {"", "Không thấy phản hồi từ server.(Service's busy)"}},
        {"no envelope", FakeResponse::json("{}"), {"Không thấy phản hồi từ server.(Service's busy)"}},
        {"dropped", FakeResponse::dropped(),
         {"Kết nối service không thành công. Bạn kiểm tra lại internet nhé."}},
    };
    answerVersion("1");
    launch();
    typeCredentials("tech01", "pw");
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Scripted afresh in each round, while the screen and the typed credentials carry over, so
        // each failure must leave the form ready for another try.
        answerLogin({c.answer});
        ASSERT_TRUE(driver.tap("btn_login"));
        for (size_t i = 0; i < c.alerts.size(); ++i) {
            ASSERT_TRUE(waitUntil([this] { return driver.topAlert().has_value(); }));
            auto alert = driver.topAlert();
            EXPECT_EQ(alert->title, "Thông Báo");
            if (!c.alerts[i].empty()) {
                EXPECT_EQ(alert->message, c.alerts[i]);
            }
            // Closing one alert lets the next one in the list show. The check after the loop then
            // proves that no more came than the case names.
            ASSERT_TRUE(driver.pressAlertButton(alert->buttons.front()));
        }
        EXPECT_FALSE(driver.topAlert().has_value());
        EXPECT_TRUE(ProgressHUD::visibleHUDs().empty());
    }
}

// The network state is examined while the screen loads, so it is set before the launch and the
// alert is there without waiting. Not even the version check goes out, and the stored name is not
// filled in.
TEST_F(LoginTest, NoNetworkWhenLoadingShowsTheAlertAndChecksNothing) {
    storeCredentials("tech01", "secret");
    Reachability::setStatus(NotReachable);
    launch();
    ASSERT_TRUE(driver.topAlert().has_value());
    EXPECT_EQ(driver.topAlert()->message, "Có lỗi xảy ra.\nVui lòng kiểm tra kết nối mạng và thử lại!");
    ASSERT_TRUE(testenv::settle());
    EXPECT_EQ(backend.requestCount(), 0u);
    EXPECT_EQ(loginScreen()->txt_userName()->text(), "");
}

// The sign-in screen presented after an expired session: the same person
// signing in again returns to the screen below, the side menu keeping its
// entries; another person begins as on a first sign-in: a new main
// navigation in the centre, the side menu loaded for the new account and
// naming it.
TEST_F(LoginTest, SignInScreenPresentedAfterAnExpiredSessionReturnsBelowOnlyForTheSamePerson) {
    // The first sign-in is always tech01, so the account typed later decides the outcome: tech01
    // returns to the screen below, tech02 starts anew.
    struct Case {
        const char* account;
        bool another;
    };
    for (const auto& c : {Case{"tech01", false}, Case{"tech02", true}}) {
        SCOPED_TRACE(c.account);
        // Both rounds run inside one test, where the fixture's set-up happens only once. The
        // platform, the shared data and the session are therefore reset by hand, and the recorded
        // requests cleared so that the counts below start from zero.
        PlatformTestSupport::reset();
        ShareData::resetForTesting();
        SignInSession::resetForTesting();
        backend.clearRequests();
        launchSignedIn("tech01");
        // Kept to tell a surviving centre from a replaced one: the comparison below is between the
        // objects themselves, not between their types.
        auto centre = container()->centerViewController();
        auto entries = leftMenu()->entriesMenuList().size();
        // The session prompt's "Huỷ" presents a new sign-in screen.
        VeveHelper::checkSessionReLogin("Hết phiên");
        UIDriver::settle();
        ASSERT_TRUE(driver.pressAlertButton("Huỷ"));
        auto presented = std::dynamic_pointer_cast<LoginViewController>(container()->presentedViewController());
        ASSERT_TRUE(presented);
        // The first version request belongs to the launch, the second to the presented screen.
        ASSERT_TRUE(waitForRequestsTo("GET", op("GetVersion"), 2));
        // The version check's overlay takes the touches until its answer.
        ASSERT_TRUE(waitUntil([] { return ProgressHUD::visibleHUDs().empty(); }));
        answerLogin({code("0", "", loginResult(c.account))});
        // Exactly one parent entry, so that a list size of 1 further down shows this menu has
        // arrived. For the same person this answer must remain unused.
        answerMenu("0", R"([{"ParentID": 60, "Icon": "ic_work", "ParentMenuName": "Công việc", "SubMenu": [
                             {"SubID": 62, "Icon": "ic_info", "SubMenuName": "Thông tin ứng dụng"}]}])");
        ASSERT_TRUE(driver.replaceText("txt_userName", c.account));
        // Differs from the "secret" of the first sign-in, so the stored password shows that the
        // record was rewritten, for the same person too.
        ASSERT_TRUE(driver.replaceText("txt_password", "pw2"));
        ASSERT_TRUE(driver.tap("btn_login"));
        // The presented screen closes in both cases; only what lies below it differs.
        ASSERT_TRUE(waitUntil([this] { return !container()->presentedViewController(); }));
        EXPECT_EQ(ShareData::instance()->currentUser()->userName(), c.account);
        EXPECT_EQ(VeveHelper::getUserDefaultInfo()->password(), "pw2");
        if (!c.another) {
            EXPECT_EQ(container()->centerViewController(), centre);
            EXPECT_EQ(leftMenu()->entriesMenuList().size(), entries);
            EXPECT_EQ(requestCountTo("GET", op("GetMenuByUserRight")), 1u) << "the menu is not loaded again";
            continue;
        }
        EXPECT_NE(container()->centerViewController(), centre) << "the screens of the person before are gone";
        EXPECT_TRUE(std::dynamic_pointer_cast<InfoViewController>(centreRoot())) << "the centre is the home";
        ASSERT_TRUE(waitUntil([this] { return leftMenu()->entriesMenuList().size() == 1u; }))
            << "the side menu loads the new account's entries";
        // One menu request from the first sign-in and one for the new account.
        EXPECT_EQ(requestCountTo("GET", op("GetMenuByUserRight")), 2u);
        EXPECT_EQ(leftMenu()->userLbl()->text(), "tech02") << "the side menu names the new account";
        EXPECT_TRUE(container()->menuEnabled());
    }
}

// The form's distances, scaled from the 375 × 667 design.
TEST_F(LoginTest, FormDistancesFollowTheScreen) {
    // Top and bottom are the expected constants of the form's two layout constraints, in points.
    struct Case {
        CGSize screen;
        bool keyboardUp;
        double top;
        double bottom;
    };
    std::vector<Case> cases = {
        {{375, 812}, false, 130, 50},
        {{414, 896}, false, 143.52, 50},
        {{320, 568}, true, 8.52, -59.61},
        {{414, 896}, true, 99.36, -22.08},
        {{375, 667}, true, 50, -20},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.width) + " x " + std::to_string(c.screen.height));
        PlatformTestSupport::reset();
        // Comes before the launch, so that the form is laid out for this size from the start.
        ASSERT_TRUE(UIScreen::mainScreen().setPortraitSize(c.screen));
        answerVersion("1");
        storeCredentials("tech01", "");  // nothing signs in, nothing takes the focus
        launch();
        auto screen = loginScreen();
        ASSERT_TRUE(waitForRequestsTo("GET", op("GetVersion"), 1));
        if (c.keyboardUp) {
            ASSERT_TRUE(driver.tap("txt_password"));
        }
        // The tolerance is tight enough to tell the two ratios apart: on the 320 × 568 screen the
        // width ratio would give 8.53 instead of 8.52.
        EXPECT_NEAR(screen->contrac_top_login()->constant(), c.top, 0.005);
        EXPECT_NEAR(screen->contract_bottom_login()->constant(), c.bottom, 0.005);
        // Without this, the wait for one version request in the next round would be met by the
        // request of this one.
        backend.clearRequests();
    }
}

// Uses the small screen, where the keyboard moves the form furthest. Once it leaves, the distances
// go from 8.52 and -59.61 back to about 93.67 and 42.58, which are the design's 110 and 50 times
// 568 / 667.
TEST_F(LoginTest, KeyboardLeavingPutsTheFormBack) {
    ASSERT_TRUE(UIScreen::mainScreen().setPortraitSize({320, 568}));
    answerVersion("1");
    storeCredentials("tech01", "");
    launch();
    auto screen = loginScreen();
    ASSERT_TRUE(driver.tap("txt_password"));
    ASSERT_TRUE(driver.endEditing());
    EXPECT_NEAR(screen->contrac_top_login()->constant(), 110 * 568.0 / 667, 0.005);
    EXPECT_NEAR(screen->contract_bottom_login()->constant(), 50 * 568.0 / 667, 0.005);
}

TEST_F(LoginTest, TheEditedFieldsFrameIsMarked) {
    answerVersion("1");
    storeCredentials("tech01", "");
    launch();
    auto screen = loginScreen();
    ASSERT_TRUE(driver.tap("txt_password"));
    // The frames change colour after a short delay.
    EXPECT_EQ(screen->vUpassword()->layer()->borderColor(), UIColor::lightGrayColor());
    // Steps the simulated clock beyond the delay. The check just before it shows that the colour
    // does not change at once.
    Clock::advance(0.4);
    EXPECT_EQ(screen->vUpassword()->layer()->borderColor(), UIColor::colorWithRed(0, 152.0 / 255, 1, 1));
    EXPECT_EQ(screen->vUserName()->layer()->borderColor(), UIColor::lightGrayColor());
    ASSERT_TRUE(driver.tap("txt_userName"));
    // One step covers both changes: the frame being entered turns blue and the one being left
    // returns to grey, so at most one frame is marked after the delay.
    Clock::advance(0.4);
    EXPECT_EQ(screen->vUserName()->layer()->borderColor(), UIColor::colorWithRed(0, 152.0 / 255, 1, 1));
    EXPECT_EQ(screen->vUpassword()->layer()->borderColor(), UIColor::lightGrayColor());
}

// The identifier can be copied before any sign-in, as a user whose device is not yet registered
// would need.
TEST_F(LoginTest, CopyButtonCopiesTheDeviceIdentifier) {
    answerVersion("1");
    storeCredentials("tech01", "");
    launch();
    ASSERT_TRUE(driver.tap("btnCopyIMEI"));
    EXPECT_EQ(UIPasteboard::generalPasteboard().string(), deviceId());
}

}  // namespace
