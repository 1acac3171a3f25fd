// The user-notification centre, the remote notification registration and
// the messaging service of the simulated device.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/ui/Device.h"
#include "platform/core/Dispatch.h"
#include "platform/notifications/Messaging.h"
#include "platform/ui/UIApplication.h"
#include "platform/notifications/UserNotifications.h"
#include "tests/support/TestEnvironment.h"

using nlohmann::json;

namespace {

// Plays all three delegate roles of the application and notes down what reaches it, so a test can
// wait for a list to fill and then compare it. Each completion is called at once, inside the
// callback. Only entering the foreground, registration results and opened notifications go into
// events, which keeps their order relative to each other.
class RecordingApp : public UIApplicationDelegate,
                     public UIApplicationRemoteNotificationDelegate,
                     public UNUserNotificationCenterDelegate {
public:
    void applicationWillEnterForeground(UIApplication&) override { events.push_back("foreground"); }
    void didRegisterForRemoteNotificationsWithDeviceToken(UIApplication&, const std::vector<uint8_t>& token) override {
        deviceToken = token;
        events.push_back("registered");
    }
    void didFailToRegisterForRemoteNotificationsWithError(UIApplication&, const NSError& error) override {
        failure = error;
        events.push_back("failed");
    }
    void didReceiveRemoteNotification(UIApplication&, const json& userInfo,
                                      std::function<void(UIBackgroundFetchResult)> completion) override {
        payloads.push_back(userInfo);
        completion(UIBackgroundFetchResultNewData);
    }
    void userNotificationCenter(UNUserNotificationCenter&, const UNNotification& notification,
                                std::function<void(UNNotificationPresentationOptions)> completion) override {
        presented.push_back(notification.request().identifier());
        completion(answer);
    }
    void userNotificationCenter(UNUserNotificationCenter&, const UNNotificationResponse& response,
                                std::function<void()> completion) override {
        opened.push_back(response.notification().request().content().title());
        events.push_back("opened");
        completion();
    }

    // The reply given when a notification arrives with the application in front. A test may change
    // it before delivering.
    UNNotificationPresentationOptions answer = UNNotificationPresentationOptionAlert;
    std::vector<std::string> events;
    std::vector<uint8_t> deviceToken;
    std::optional<NSError> failure;
    std::vector<json> payloads;
    std::vector<std::string> presented;
    std::vector<std::string> opened;
};

// Keeps the two callbacks apart: received gets the first token and its replacement, refreshed only
// the replacement.
class RecordingMessaging : public MessagingDelegate {
public:
    void messaging(Messaging&, const std::string& token) override { received.push_back(token); }
    void didRefreshRegistrationToken(Messaging&, const std::string& token) override { refreshed.push_back(token); }
    std::vector<std::string> received;
    std::vector<std::string> refreshed;
};

// Nested pairs of a string and a value become JSON objects, so push("A", 1) has an aps object
// holding an alert with title "A", a badge of 1 and the default sound.
json push(const std::string& title, int badge) {
    return json{{"aps", {{"alert", {{"title", title}, {"body", "Nội dung"}}}, {"badge", badge}, {"sound", "default"}}}};
}

class PushServicesTest : public ::testing::Test {
protected:
    // Each test launches with a fresh recorder, so its lists start empty. The notification centre
    // has a delegate of its own, set apart from the application's.
    void SetUp() override {
        app = std::make_shared<RecordingApp>();
        UIApplication::sharedApplication().simulateLaunch(app);
        UNUserNotificationCenter::currentNotificationCenter().setDelegate(app);
    }
    // Authorised (or refused) and registered for remote notifications.
    void registerDevice(bool allow = true) {
        // Set before the request, because the prompt takes its answer from here.
        UserNotificationSimulator::setAuthorizationPromptAnswer(allow);
        bool answered = false;
        UNUserNotificationCenter::currentNotificationCenter().requestAuthorizationWithOptions(
            UNAuthorizationOptionAlert | UNAuthorizationOptionSound | UNAuthorizationOptionBadge,
            [&](bool, const std::optional<NSError>&) { answered = true; });
        RemoteNotifications::registerForRemoteNotifications(UIApplication::sharedApplication());
        // Waits for both results. The authorization callback refers to the local flag above, so it
        // must have run before this function returns. The grant itself is ignored: a refused
        // device still gets its token.
        ASSERT_TRUE(testenv::pumpUntil([&] { return answered && RemoteNotifications::deviceToken().has_value(); }));
    }

    std::shared_ptr<RecordingApp> app;
};

TEST_F(PushServicesTest, RegistrationHandsOverTheDeviceTokenOrTheError) {
    registerDevice();
    EXPECT_EQ(app->deviceToken, UserNotificationSimulator::simulatedDeviceToken());
    EXPECT_EQ(app->deviceToken.size(), 32u);
    EXPECT_EQ(UserNotificationSimulator::authorizationPromptCount(), 1);

    // The second registration fails after the first one succeeded. The refused delivery below
    // shows that the earlier registration no longer counts.
    UserNotificationSimulator::setRegistrationError(NSError::errorWithDomain("RegistrationDomain", 3000));
    RemoteNotifications::registerForRemoteNotifications(UIApplication::sharedApplication());
    ASSERT_TRUE(testenv::pumpUntil([&] { return app->failure.has_value(); }));
    EXPECT_EQ(app->failure->code, 3000);
    std::string why;
    EXPECT_FALSE(UserNotificationSimulator::deliverRemoteNotification(push("A", 1), &why));
    EXPECT_EQ(why, "the application has not registered for remote notifications");
}

TEST_F(PushServicesTest, InFrontTheDelegateDecidesBehindTheSystemShowsItAndATapBringsTheAppForward) {
    registerDevice();
    // With this reply the notification is dropped: the delegate sees its identifier, but it is not
    // listed as delivered and its badge of 2 is not applied.
    app->answer = UNNotificationPresentationOptionNone;
    std::string first;
    ASSERT_TRUE(UserNotificationSimulator::deliverRemoteNotification(push("Trước", 2), nullptr, &first));
    ASSERT_TRUE(testenv::pumpUntil([&] { return !app->presented.empty(); }));
    EXPECT_EQ(app->presented, (std::vector<std::string>{first}));
    EXPECT_TRUE(UNUserNotificationCenter::currentNotificationCenter().deliveredNotifications().empty());
    EXPECT_EQ(UIApplication::sharedApplication().applicationIconBadgeNumber(), 0);

    UIApplication::sharedApplication().simulateDidEnterBackground();
    std::string second;
    ASSERT_TRUE(UserNotificationSimulator::deliverRemoteNotification(push("Sau", 5), nullptr, &second));
    ASSERT_TRUE(testenv::pumpUntil(
        [] { return UNUserNotificationCenter::currentNotificationCenter().deliveredNotifications().size() == 1; }));
    EXPECT_EQ(app->presented.size(), 1u);  // not asked behind
    EXPECT_EQ(UIApplication::sharedApplication().applicationIconBadgeNumber(), 5);
    // Both payloads ask for a sound. Only the one shown in the background played it, so the count
    // is 1 and not 2.
    EXPECT_EQ(UserNotificationSimulator::soundsPlayed(), 1);

    // Removes the "registered" entry from the setup, so that only what the tap causes is compared.
    // The application must come forward before it is told which notification was opened.
    app->events.clear();
    ASSERT_TRUE(UserNotificationSimulator::tapNotification(second));
    ASSERT_TRUE(testenv::pumpUntil([&] { return !app->opened.empty(); }));
    EXPECT_EQ(app->events, (std::vector<std::string>{"foreground", "opened"}));
    EXPECT_EQ(UIApplication::sharedApplication().applicationState(), UIApplicationStateActive);
    EXPECT_EQ(app->opened, (std::vector<std::string>{"Sau"}));
    // Counts the completion that the recorder calls after noting the title.
    EXPECT_EQ(UserNotificationSimulator::completedResponses(), 1);
    EXPECT_TRUE(UNUserNotificationCenter::currentNotificationCenter().deliveredNotifications().empty());
    std::string why;
    // The first tap took the notification off the delivered list, so its identifier can no longer
    // be tapped.
    EXPECT_FALSE(UserNotificationSimulator::tapNotification(second, &why));
}

TEST_F(PushServicesTest, ARefusalShowsNothingAndBackgroundPayloadsReachTheApplication) {
    // Permission to show notifications is refused, yet the device does register, so payloads can
    // still be sent to it.
    registerDevice(false);
    EXPECT_EQ(UNUserNotificationCenter::currentNotificationCenter().authorizationStatus(),
              UNAuthorizationStatusDenied);
    std::string why;
    EXPECT_FALSE(UserNotificationSimulator::simulateRemoteNotification(push("A", 1), true, &why));
    EXPECT_EQ(why, "the user has not allowed notifications to show");

    // Has no alert, badge or sound, so there is nothing to show and the refusal does not stop it.
    // The application gets the whole payload, including "kind" outside aps.
    json silent{{"aps", {{"content-available", 1}}}, {"kind", "sync"}};
    ASSERT_TRUE(UserNotificationSimulator::simulateRemoteNotification(silent, false, &why)) << why;
    ASSERT_TRUE(testenv::pumpUntil([&] { return !app->payloads.empty(); }));
    EXPECT_EQ(app->payloads[0], silent);
    // Gives a wrongly shown notification time to appear; checking for an empty list straight away
    // would prove little.
    ASSERT_TRUE(testenv::settle());
    EXPECT_TRUE(UNUserNotificationCenter::currentNotificationCenter().deliveredNotifications().empty());
    EXPECT_EQ(UserNotificationSimulator::soundsPlayed(), 0);
}

TEST_F(PushServicesTest, APayloadNestedTooDeeplyIsRefusedBeforeAnythingCopiesIt) {
    registerDevice();
    // Builds arrays inside one another: nested(3) is [[[]]].
    auto nested = [](size_t levels) {
        return json::parse(std::string(levels, '[') + std::string(levels, ']'));
    };
    json hostile = push("Sâu", 1);
    // The result is a temporary and is moved into place. Copying a json value recurses once per
    // level, and 100000 levels could exhaust the stack.
    hostile["data"] = nested(100000);
    std::string why;
    EXPECT_FALSE(UserNotificationSimulator::deliverRemoteNotification(hostile, &why));
    EXPECT_EQ(why, "the payload nests deeper than 128 levels");
    EXPECT_FALSE(UserNotificationSimulator::simulateRemoteNotification(hostile, false, &why));

    json deepButFine = push("Vừa", 1);
    // 100 arrays and the object around them stay below the limit of 128.
    deepButFine["data"] = nested(100);
    ASSERT_TRUE(UserNotificationSimulator::deliverRemoteNotification(deepButFine, &why)) << why;
    ASSERT_TRUE(testenv::pumpUntil([&] { return app->presented.size() == 1; }));
    // Lets late arrivals in before counting again, so a refused payload that still got through, or
    // a second showing of this one, would be seen.
    ASSERT_TRUE(testenv::settle());
    EXPECT_EQ(app->presented.size(), 1u);
}

TEST_F(PushServicesTest, MessagingHandsItsTokenToTheDelegate) {
    auto delegate = std::make_shared<RecordingMessaging>();
    auto& messaging = Messaging::messaging();
    std::optional<NSError> error;
    bool answered = false;
    // Asked before configure(), the service still calls back, with an error instead of a token.
    messaging.tokenWithCompletion([&](const std::optional<std::string>&, const std::optional<NSError>& e) {
        error = e;
        answered = true;
    });
    ASSERT_TRUE(testenv::pumpUntil([&] { return answered; }));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, MessagingErrorNotConfigured);

    // Issued before the service is configured and before there is a delegate; the delegate must
    // still be given it once both are in place.
    MessagingSimulator::issueNewToken("first-token");
    messaging.configure();
    messaging.setDelegate(delegate);
    ASSERT_TRUE(testenv::pumpUntil([&] { return !delegate->received.empty(); }));
    EXPECT_EQ(delegate->received, (std::vector<std::string>{"first-token"}));

    MessagingSimulator::issueNewToken("second-token");
    ASSERT_TRUE(testenv::pumpUntil([&] { return delegate->received.size() == 2; }));
    EXPECT_EQ(delegate->received[1], "second-token");
    // The first token is absent here because it replaced nothing.
    EXPECT_EQ(delegate->refreshed, (std::vector<std::string>{"second-token"}));

    std::optional<std::string> token;
    // Reset because the first request left it true, and the wait below would end before the new
    // answer came.
    answered = false;
    messaging.tokenWithCompletion([&](const std::optional<std::string>& t, const std::optional<NSError>&) {
        token = t;
        answered = true;
    });
    ASSERT_TRUE(testenv::pumpUntil([&] { return answered; }));
    EXPECT_EQ(token, "second-token");
}

TEST_F(PushServicesTest, AConfiguredServiceIssuesATokenOfItsOwn) {
    // No token is issued through the simulator here, so the service has to make one, and it must
    // be there as soon as configure() returns. Its value is not known in advance, so only its
    // length and the colon in it are checked.
    Messaging::messaging().configure();
    auto token = Messaging::messaging().currentToken();
    ASSERT_TRUE(token);
    EXPECT_GT(token->size(), 100u);
    EXPECT_NE(token->find(':'), std::string::npos);
}

}  // namespace
