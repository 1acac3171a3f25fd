// Start-up and the application's lifecycle: the container at launch, the
// two-hour session probe, the permission reminders and the foreground
// notification.
#include "platform/core/Dispatch.h"
#include "platform/core/Foundation.h"
#include "platform/location/Location.h"
#include "platform/media/MediaAccess.h"
#include "shell/CrashReporter.h"
#include "shell/LeftMenuViewController.h"
#include "shell/LoginViewController.h"
#include "tests/shell/ShellTestSupport.h"

namespace {

constexpr const char* kNetworkAlert = "Có lỗi xảy ra.\nVui lòng kiểm tra kết nối mạng và thử lại!";

// The fixture adds nothing of its own: the driver, the fake backend, the delegate and helpers such
// as launch() and answerVersion() come from ShellTest. A test registers the backend's answers and
// the reachability first, then calls launch(), which already counts as one activation, and then
// moves Clock forward by hand, so two hours pass without waiting.
class LaunchTest : public ShellTest {};

TEST_F(LaunchTest, LaunchShowsSignInInTheCentreWithTheMenuLocked) {
    answerVersion("1");
    launch();
    auto menu = container();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(loginScreen());
    EXPECT_TRUE(leftMenu());
    EXPECT_EQ(menu->menuState(), SideMenuStateClosed);
    EXPECT_FALSE(menu->menuEnabled());
    EXPECT_EQ(menu->rightMenuWidth(), 0);
    EXPECT_FLOAT_EQ(menu->shadowOpacity(), 0.1f);
    EXPECT_DOUBLE_EQ(menu->shadowRadius(), 2.0);
    EXPECT_EQ(menu->shadowColor(), UIColor::blackColor());
    EXPECT_TRUE(CrashReporter::sharedInstance().isConfigured());

    // The swipe has to fail while the menu is disabled. The state is read again afterwards,
    // because a swipe that reports failure could still have left the menu partly open.
    auto swipe = driver.openLeftMenu();
    EXPECT_FALSE(swipe);
    EXPECT_EQ(menu->menuState(), SideMenuStateClosed);
    // Nothing else starts at launch: no location updates.
    EXPECT_FALSE(delegate->locationManager());
}

// Each activation arms its own probe and cancels none of the earlier ones. Activations at 0, 600
// and 1200 seconds make the probes due at 7200, 7800 and 8400.
TEST_F(LaunchTest, ThreeActivationsWithANetworkLeaveThreeProbes) {
    answerVersion("1");
    answerMenu("0", "[]");
    launch();  // the first activation
    auto& application = UIApplication::sharedApplication();
    Clock::advance(600);
    application.simulateBecomeActive();
    Clock::advance(600);
    application.simulateBecomeActive();
    // No probe before its two hours.
    Clock::advance(7200 - 1200 - 1);
    // The clock now stands at 600 + 600 + 5999 = 7199, one second before the earliest probe.
    // Settling gives a request sent too early the time to arrive and be counted.
    ASSERT_TRUE(testenv::settle());
    EXPECT_EQ(backend.requestsTo("GET", op("GetMenuByUserRight")).size(), 0u);
    // 7199 + 1201 = 8400, the exact moment at which the last of the three probes falls due.
    Clock::advance(1201);
    ASSERT_TRUE(waitForRequestsTo("GET", op("GetMenuByUserRight"), 3));
    // The wait above ends as soon as three requests are there. Only after settling does the exact
    // count also rule out a fourth.
    ASSERT_TRUE(testenv::settle());
    EXPECT_EQ(backend.requestsTo("GET", op("GetMenuByUserRight")).size(), 3u);
    // A probe of a valid session changes nothing on screen.
    EXPECT_FALSE(driver.topAlert().has_value());
    EXPECT_TRUE(leftMenu()->entriesMenuList().empty());
}

TEST_F(LaunchTest, ActivationWithoutANetworkShowsTheAlertAndArmsNothing) {
    Reachability::setStatus(NotReachable);
    launch();
    auto alert = driver.topAlert();
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->title, "Thông Báo");
    EXPECT_EQ(alert->message, kNetworkAlert);
    // The first alert has to be closed here, or the check after the next activation would find the
    // old alert and prove nothing.
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    UIApplication::sharedApplication().simulateBecomeActive();
    ASSERT_TRUE(driver.topAlert().has_value());
    EXPECT_EQ(driver.topAlert()->message, kNetworkAlert);
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    Reachability::setStatus(ReachableViaWiFi);
    answerMenu("0", "[]");
    // 7300 seconds is past the two hours of both activations. With the network back, a timer armed
    // by either of them would now reach the backend, and the count covers requests of every kind.
    Clock::advance(7300);
    ASSERT_TRUE(testenv::settle());
    EXPECT_EQ(backend.requestCount(), 0u);
}

TEST_F(LaunchTest, ProbeOfAnExpiredSessionShowsOnePrompt) {
    answerVersion("1");
    backend.on("GET", op("GetMenuByUserRight"),
               FakeResponse::json(FakeBackend::envelope("3", "Phiên làm việc đã hết hạn")));
    launch();
    Clock::advance(7200);
    ASSERT_TRUE(waitForRequestsTo("GET", op("GetMenuByUserRight"), 1));
    // The request reaching the backend does not mean that its answer has been handled, so the
    // prompt needs a wait of its own.
    ASSERT_TRUE(waitUntil([this] { return driver.topAlert().has_value(); }));
    auto prompt = driver.topAlert();
    EXPECT_EQ(prompt->title, "Thông Báo");
    EXPECT_EQ(prompt->message, "Phiên làm việc đã hết hạn");
    EXPECT_EQ(prompt->buttons, (std::vector<std::string>{"Huỷ", "Thử Lại"}));
    ASSERT_TRUE(driver.pressAlertButton("Huỷ"));
    // No second prompt follows the first.
    EXPECT_FALSE(driver.topAlert().has_value());
}

TEST_F(LaunchTest, ProbeNeverStacksAPromptOverAnAlert) {
    answerVersion("1");
    backend.on("GET", op("GetMenuByUserRight"), FakeResponse::json(FakeBackend::envelope("3", "Hết phiên")));
    launch();
    // An alert already on screen keeps the shared prompt away; once it is
    // closed nothing else is stacked either.
    VeveHelper::showAlertVCtrlYesNo(nullptr, "Khác", "Một thông báo", "OK");
    // The alert must be on screen before the clock moves, since the probe's prompt gives way only
    // to an alert that is already showing.
    UIDriver::settle();
    Clock::advance(7200);
    ASSERT_TRUE(waitForRequestsTo("GET", op("GetMenuByUserRight"), 1));
    ASSERT_TRUE(driver.topAlert().has_value());
    EXPECT_EQ(driver.topAlert()->message, "Một thông báo");
}

// Location is looked at before camera, and camera before library; the first one denied gives the
// only reminder. The first row denies all three and expects just the location title. The last row
// shows that restricted and undetermined permissions bring no reminder.
TEST_F(LaunchTest, OnlyTheFirstDeniedPermissionIsRecalled) {
    struct Case {
        const char* name;
        CLAuthorizationStatus location;
        AVAuthorizationStatus camera;
        PHAuthorizationStatus library;
        std::optional<std::string> title;
    };
    std::vector<Case> cases = {
        {"location and camera denied", kCLAuthorizationStatusDenied, AVAuthorizationStatusDenied,
         PHAuthorizationStatusDenied, "Dịch vụ định vị đã tắt!"},
        {"camera denied", kCLAuthorizationStatusAuthorizedWhenInUse, AVAuthorizationStatusDenied,
         PHAuthorizationStatusDenied, "Dịch vụ Camera đã tắt !"},
        {"library denied", kCLAuthorizationStatusAuthorizedAlways, AVAuthorizationStatusAuthorized,
         PHAuthorizationStatusDenied, "Dịch vụ Library đã tắt !"},
        {"restricted", kCLAuthorizationStatusRestricted, AVAuthorizationStatusRestricted,
         PHAuthorizationStatusNotDetermined, std::nullopt},
    };
    answerVersion("1");
    launch();
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        LocationSimulator::setAuthorizationStatus(c.location);
        MediaAccessSimulator::setCameraAuthorizationStatus(c.camera);
        MediaAccessSimulator::setPhotoLibraryAuthorizationStatus(c.library);
        UIApplication::sharedApplication().simulateBecomeActive();
        UIDriver::settle();
        auto alert = driver.topAlert();
        ASSERT_EQ(alert.has_value(), c.title.has_value());
        if (!alert) continue;
        EXPECT_EQ(alert->title, *c.title);
        EXPECT_EQ(alert->buttons, (std::vector<std::string>{"Đi tới cài đặt"}));
        // Pressing the button also clears the screen for the next row. The last row expects no
        // alert and would fail on one left over from the row before.
        ASSERT_TRUE(driver.pressAlertButton("Đi tới cài đặt"));
    }
}

TEST_F(LaunchTest, ForegroundPostsTheNotifyAndStartsLocationUpdates) {
    answerVersion("1");
    launch();
    int posted = 0;
    NSNotificationCenter::defaultCenter().addObserverForName(SideMenuNewNotifyNotification,
                                                             [&posted](const NSNotification&) { ++posted; });
    // The observer is added after launch, so it counts only what this call posts. The count is
    // read without settling, which requires the notification to be delivered before the call
    // returns.
    UIApplication::sharedApplication().simulateWillEnterForeground();
    EXPECT_EQ(posted, 1);
    auto manager = delegate->locationManager();
    ASSERT_TRUE(manager);
    EXPECT_TRUE(manager->isUpdatingLocation());
    EXPECT_EQ(manager->desiredAccuracy(), kCLLocationAccuracyKilometer);
    EXPECT_EQ(manager->distanceFilter(), 0);
}

TEST_F(LaunchTest, BlurOverlayComesAndFades) {
    answerVersion("1");
    launch();
    delegate->createBlurEffect();
    auto window = delegate->window();
    auto blur = window->viewWithTag(112233);
    ASSERT_TRUE(std::dynamic_pointer_cast<UIVisualEffectView>(blur));
    EXPECT_EQ(blur->frame(), window->bounds());
    delegate->removeBlurEffect();
    // The alpha reaches its final value at once, while the view stays in the window until the fade
    // ends. The lookup by tag finds nothing only after the 0.2 seconds.
    EXPECT_EQ(blur->alpha(), 0);
    Clock::advance(0.2);
    EXPECT_FALSE(window->viewWithTag(112233));
}

TEST_F(LaunchTest, FloatingButtonMovesOnlyStrictlyInsideTheScreen) {
    answerVersion("1");
    launch();
    auto button = delegate->createButtonFloating();
    // A second call returns the existing button instead of adding another.
    EXPECT_EQ(button, delegate->createButtonFloating());
    // The origin, not the button's middle, sits at half the screen: 187.5 is half of the width
    // 375.
    EXPECT_EQ(button->frame(), CGRectMake(187.5, 333.5, 100, 100));
    delegate->floatingButtonTouchesBegan(CGPointMake(50, 50));
    delegate->floatingButtonTouchesMoved(CGPointMake(10, 20));  // by (-40, -30)
    EXPECT_EQ(button->frame().origin, CGPointMake(147.5, 303.5));
    // x would reach the screen's width less the button's: refused.
    delegate->floatingButtonTouchesMoved(CGPointMake(50 + 275 - 147.5, 50));
    // The refused touch was at x = 177.5, which is 127.5 from the start at 50, and 147.5 + 127.5 =
    // 275 = 375 - 100. Reaching the limit is enough to refuse the move, and the button stays where
    // it was instead of being clamped to the edge.
    EXPECT_EQ(button->frame().origin, CGPointMake(147.5, 303.5));
    delegate->floatingButtonTouchesEnded();
    // Measured from the old start this would be a move by (-50, -50) to (97.5, 253.5), well inside
    // the screen. The button stays only because the touch has ended.
    delegate->floatingButtonTouchesMoved(CGPointMake(0, 0));
    EXPECT_EQ(button->frame().origin, CGPointMake(147.5, 303.5));
}

}  // namespace
