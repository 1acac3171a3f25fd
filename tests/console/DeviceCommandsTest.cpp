// The console's device commands: the clock, the application's lifecycle,
// the network, push notifications, and what the device did beside the
// screen (addresses opened, text copied, notifications shown).
#include <nlohmann/json.hpp>

#include "foundation/requests/BaseOperation.h"
#include "platform/core/Foundation.h"
#include "platform/notifications/UserNotifications.h"
#include "platform/location/Location.h"
#include "platform/ui/Device.h"
#include "platform/ui/UIAccessibility.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/support/FakeBackend.h"

namespace {

// The application's delegate: every lifecycle callback and every opened
// notification, in order.
class RecordingApp : public UIApplicationDelegate, public UNUserNotificationCenterDelegate {
public:
    void applicationDidBecomeActive(UIApplication&) override { events.push_back("didBecomeActive"); }
    void applicationWillResignActive(UIApplication&) override { events.push_back("willResignActive"); }
    void applicationDidEnterBackground(UIApplication&) override { events.push_back("didEnterBackground"); }
    void applicationWillEnterForeground(UIApplication&) override { events.push_back("willEnterForeground"); }
    // Called for a push that arrives while the application is in front. Calling the completion
    // within the callback settles the presentation before it returns.
    void userNotificationCenter(UNUserNotificationCenter&, const UNNotification&,
                                std::function<void(UNNotificationPresentationOptions)> completion) override {
        // Alert is the option that lets the banner appear in front; with an empty set the system
        // would present nothing, and the first push test step would find no "notification 1" line.
        completion(UNNotificationPresentationOptionAlert | UNNotificationPresentationOptionSound);
    }
    // Called when a shown notification is opened. Only the title is kept, so tests that tell
    // notifications apart need different titles.
    void userNotificationCenter(UNUserNotificationCenter&, const UNNotificationResponse& response,
                                std::function<void()> completion) override {
        opened.push_back(response.notification().request().content().title());
        completion();
    }
    std::vector<std::string> events;
    std::vector<std::string> opened;
};

// Gives each test a fresh RecordingApp as the application's delegate. The tests drive the console
// with run() and then read from app what the application was told.
class DeviceCommandsTest : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        app = std::make_shared<RecordingApp>();
        UIApplication::sharedApplication().setDelegate(app);
    }
    // Returns the events so far and leaves the list empty, so consecutive calls each see only what
    // happened in between.
    std::vector<std::string> takeEvents() { return std::exchange(app->events, {}); }

    std::shared_ptr<RecordingApp> app;
};

// Builds {"aps": {"alert": {"title": ..., "body": ...}}}. The brace depth matters: nlohmann::json
// makes an object only of a list whose elements are all pairs starting with a string, and an array
// of anything else.
nlohmann::json payload(const std::string& title, const std::string& body) {
    return {{"aps", {{"alert", {{"title", title}, {"body", body}}}}}};
}

}  // namespace

// The timers are scheduled out of due order, the 7200 s one before the 60 s one, so the expected
// list can only come from running them by due time. The one due at exactly 7200 s counts as inside
// a span of 2h.
TEST_F(DeviceCommandsTest, ClockRunsTheTimersDueInTheSpanInTimeOrder) {
    std::vector<std::string> fired;
    NSTimer::scheduledTimerWithTimeInterval(7200, false, [&](auto&) { fired.push_back("probe"); });
    dispatchAfter(60, [&] { fired.push_back("minute"); });
    dispatchAfter(7300, [&] { fired.push_back("later"); });
    double start = Clock::now();
    run("clock 2h");
    EXPECT_EQ(fired, (std::vector<std::string>{"minute", "probe"}));
    EXPECT_NEAR(Clock::now() - start, 7200, 1e-6);

    struct Case {
        const char* line;
        // Seconds the clock must move: a bare number is taken as seconds, and a fraction is
        // allowed, as in 1.5d = 1.5 * 86400 = 129600.
        double seconds;
    } cases[] = {{"clock 90", 90}, {"clock 45s", 45}, {"clock 10m", 600}, {"clock 1.5d", 129600}};
    for (const auto& c : cases) {
        double before = Clock::now();
        run(c.line);
        EXPECT_NEAR(Clock::now() - before, c.seconds, 1e-6) << c.line;
    }
    // Due at 7300 s, so not run by the first 2h. "clock 90" reaches 7290 and still leaves it
    // waiting; "clock 45s" reaches 7335 and runs it.
    EXPECT_EQ(fired.back(), "later");
}

TEST_F(DeviceCommandsTest, LifecycleCommandsRunTheDelegatesCallbacks) {
    // The steps form one sequence: each starts in the state the previous one left, so their order
    // cannot be changed freely. A refused command must leave the event list empty as well as print
    // its reason.
    struct Step {
        const char* line;
        Console::Outcome outcome;
        std::vector<std::string> events;
        const char* says;
    } steps[] = {
        {"activate", Console::Outcome::done, {"didBecomeActive"}, "== Screen: FormScreen"},
        {"activate", Console::Outcome::done, {"willResignActive", "didBecomeActive"}, "== Screen: FormScreen"},
        {"background", Console::Outcome::done, {"willResignActive", "didEnterBackground"},
         "(the application is in the background)"},
        {"background", Console::Outcome::failed, {}, "! background: the application is already in the background"},
        {"activate", Console::Outcome::failed, {}, "! activate: the application is in the background"},
        {"tap btnSend", Console::Outcome::failed, {}, "! tap: the application is in the background"},
        {"type txt_userName x", Console::Outcome::failed, {}, "! type: the application is in the background"},
        {"foreground", Console::Outcome::done, {"willEnterForeground", "didBecomeActive"}, "== Screen: FormScreen"},
        {"foreground", Console::Outcome::failed, {}, "! foreground: the application is not in the background"},
    };
    for (const auto& step : steps) {
        std::string printed = run(step.line, step.outcome);
        // Draining here also clears the list for the next step; otherwise the second "activate"
        // would still carry the first one's didBecomeActive.
        EXPECT_EQ(takeEvents(), step.events) << step.line;
        EXPECT_TRUE(contains(printed, step.says)) << step.line << "\n" << printed;
    }
    // The tap refused in the background never reached the button.
    EXPECT_EQ(screen->sends, 0);
    EXPECT_EQ(UIApplication::sharedApplication().applicationState(), UIApplicationStateActive);
}

TEST_F(DeviceCommandsTest, TheNetworkGoesAwayAndComesBackWithTheReachabilityNotifications) {
    int changes = 0;
    // The block holds a reference to the local counter, so the observer has to be removed before
    // the test returns; passing this as the owner is what lets removeObserverOwner find it.
    NSNotificationCenter::defaultCenter().addObserverForName(
        kReachabilityChangedNotification, [&](const NSNotification&) { ++changes; }, this);
    FakeBackend backend;
    backend.on("GET", "/ping", FakeResponse::json("{}"));
    // Stays empty until the error handler runs. An empty optional equals no code, so the
    // comparison below also fails if the handler was never called.
    std::optional<long> failure;
    // The screen owns the button and the button keeps its action; a shared_ptr captured in that
    // action would form a cycle and keep the screen alive.
    std::weak_ptr<FormScreen> weak = screen;
    screen->send->addTarget(
        [&, weak, url = backend.baseUrl() + "/ping"] {
            auto operation = BaseOperation::initHttpGET(url);
            operation->setCompletionHandler([weak](const std::vector<uint8_t>&, const NSHTTPURLResponse& r) {
                if (auto s = weak.lock()) s->status->setText("trả lời " + std::to_string(r.statusCode()));
            });
            operation->setErrorHandler([&](const NSError& error) { failure = error.code; });
            operation->start();
        },
        UIControlEventTouchUpInside);

    EXPECT_TRUE(contains(run("network off"), "(the network is off)"));
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(Reachability::reachabilityForInternetConnection()->isReachable());
    // The tap only starts the request; "wait" gives its handler time to run before the result is
    // checked.
    run("tap btnSend");
    run("wait");
    EXPECT_EQ(failure, NSURLErrorNotConnectedToInternet);
    EXPECT_TRUE(backend.requests().empty()) << "nothing leaves a device without a network";

    EXPECT_FALSE(contains(run("network on"), "(the network is off)"));
    EXPECT_EQ(changes, 2);
    // The same button and action as before, so only the network's state differs. The 200 reaches
    // the transcript through the status label that the completion handler sets.
    run("tap btnSend");
    EXPECT_TRUE(contains(run("wait"), "\"trả lời 200\""));
    NSNotificationCenter::defaultCenter().removeObserverOwner(this);
}

TEST_F(DeviceCommandsTest, OpenedAddressesAndCopiedTextAreListedAfterTheCommand) {
    screen->send->addTarget(
        [] {
            UIApplication::sharedApplication().openURL("tel:0912345678");
            UIApplication::sharedApplication().openURL("https://apps.example.invalid/fieldapp");
            UIPasteboard::generalPasteboard().setString("IMEI-42");
        },
        UIControlEventTouchUpInside);
    std::string printed = run("tap btnSend");
    // One string for all three lines pins their order and that nothing is printed between them:
    // addresses in the order they were opened, then the copied text.
    EXPECT_TRUE(contains(printed, "opened: tel:0912345678\n"
                                  "opened: https://apps.example.invalid/fieldapp\n"
                                  "copied: \"IMEI-42\"\n"))
        << printed;
    // Once: the next command lists only what is new.
    std::string again = run("show");
    EXPECT_FALSE(contains(again, "opened:")) << again;
    EXPECT_FALSE(contains(again, "copied:")) << again;
    // The same text copied again is a new copy.
    printed = run("tap btnSend");
    EXPECT_TRUE(contains(printed, "copied: \"IMEI-42\"\n")) << printed;
}

TEST_F(DeviceCommandsTest, APushIsShownAsTheDeviceShowsItAndATapOpensIt) {
    UNUserNotificationCenter::currentNotificationCenter().setDelegate(app);
    bool answered = false;
    UNUserNotificationCenter::currentNotificationCenter().requestAuthorizationWithOptions(
        UNAuthorizationOptionAlert | UNAuthorizationOptionSound, [&](bool, const std::optional<NSError>&) {
            answered = true;
        });
    RemoteNotifications::registerForRemoteNotifications(UIApplication::sharedApplication());
    // Authorization and the device token both arrive through the run loop. The test stops here if
    // either is missing, since the pushes below build on them.
    ASSERT_TRUE(testenv::pumpUntil([&] { return answered && RemoteNotifications::deviceToken().has_value(); }));
    // Connects the console's push command to the notification simulator; the returned bool and the
    // text in why carry the outcome back to the console.
    console.setPushHandler([](const nlohmann::json& payload, std::string* why) {
        return UserNotificationSimulator::deliverRemoteNotification(payload, why);
    });
    run("activate");

    // In front: the application's delegate lets it show as a banner.
    std::string shown = run("push " + payload("Việc mới", "Trạm HN-01").dump());
    EXPECT_TRUE(contains(shown, "notification 1: \"Việc mới\" \"Trạm HN-01\" (push tap 1 opens it)\n")) << shown;
    EXPECT_FALSE(contains(run("show"), "notification 1")) << "listed once";
    run("push tap 1");
    EXPECT_EQ(app->opened, std::vector<std::string>{"Việc mới"});
    // A notification opens once: number 1 was used up by the tap before, while 7 was never given
    // out and gets its own message.
    EXPECT_TRUE(contains(run("push tap 1", Console::Outcome::failed), "! push tap: "));
    EXPECT_TRUE(contains(run("push tap 7", Console::Outcome::failed), "! push tap: no notification 7 was shown"));

    // Behind: the system shows it; the tap brings the application forward.
    run("background");
    // Drops the events of "activate" and "background", so the check after the tap sees only what
    // the tap caused.
    takeEvents();
    shown = run("push " + payload("Nhắc việc", "Hạn hôm nay").dump());
    EXPECT_TRUE(contains(shown, "notification 2: \"Nhắc việc\" \"Hạn hôm nay\" (push tap 2 opens it)\n")) << shown;
    EXPECT_TRUE(contains(shown, "(the application is in the background)")) << shown;
    // The number may be left out; notification 2 is the only one still unopened here.
    std::string opened = run("push tap");
    EXPECT_EQ(app->opened, (std::vector<std::string>{"Việc mới", "Nhắc việc"}));
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"willEnterForeground", "didBecomeActive"}));
    EXPECT_FALSE(contains(opened, "(the application is in the background)")) << opened;
}

TEST_F(DeviceCommandsTest, PlacemarkSetsTheGeocodersAnswerAndTransparencyTheAccessibilitySetting) {
    run(R"(placemark {"SubLocality": "Phường Trung Hòa", "State": "Thành phố Hà Nội"})");
    std::vector<CLPlacemark> answered;
    CLGeocoder().reverseGeocodeLocation(CLLocation(21.0, 105.8),
                                        [&](const std::vector<CLPlacemark>& placemarks, const std::optional<NSError>&) {
                                            answered = placemarks;
                                        });
    // The answer comes asynchronously, so the loop runs until it is there, or for 2 seconds at
    // most. The ASSERT on the size then guards the access to answered[0].
    RunLoop::main().runUntil([&] { return !answered.empty(); }, 2);
    ASSERT_EQ(answered.size(), 1u);
    EXPECT_EQ(answered[0].addressValue("SubLocality"), "Phường Trung Hòa");
    // Plain text is not JSON, so the command refuses it.
    EXPECT_TRUE(contains(run("placemark Hà Nội", Console::Outcome::failed), "! placemark: "));

    run("transparency reduce");
    EXPECT_TRUE(UIAccessibilityIsReduceTransparencyEnabled());
    run("transparency normal");
    EXPECT_FALSE(UIAccessibilityIsReduceTransparencyEnabled());
    // The setting's words are "reduce" and "normal"; "off" is refused, not read as "normal".
    EXPECT_TRUE(contains(run("transparency off", Console::Outcome::failed), "! transparency: "));
}
