// Push notifications: registration after sign-in, the messaging token, a
// notification in front, and a tapped notification routed to the kept
// notification list.
#include <nlohmann/json.hpp>

#include "foundation/records/NotificationRecords.h"
#include "foundation/records/UserRecords.h"
#include "platform/core/Foundation.h"
#include "platform/notifications/Messaging.h"
#include "platform/notifications/UserNotifications.h"
#include "shell/LoginViewController.h"
#include "shell/NotificationListScreen.h"
#include "shell/PushRegistration.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/PushPayloads.h"

using nlohmann::json;

namespace {

// Compared for equality with what the delegate answers, so a missing option fails the test and so
// does an additional one.
constexpr UNNotificationPresentationOptions kBannerSoundBadge = UNNotificationPresentationOptionAlert |
                                                                UNNotificationPresentationOptionSound |
                                                                UNNotificationPresentationOptionBadge;

// The notification centre's list as the screen factory makes it: records
// each dispatch and whether the list was on screen when it came.
class FakeNotificationList : public UIViewController, public NotificationListScreen {
public:
    // One call as it arrived. The state of the screen is captured at that moment, because by the
    // time a test looks, a presentation may have finished that was still running during the call.
    struct Dispatch {
        // Weak: the screen is the list itself, which holds its dispatches.
        std::weak_ptr<UIViewController> screen;
        std::shared_ptr<NotificationModel> record;
        // True only if the list sat in a navigation controller that another screen had presented
        // when the dispatch came.
        bool presented = false;
    };
    // Stands in for opening the notification's detail: it only notes the call. The callback is
    // left unnamed and is never run, so nothing that depends on it happens in these tests.
    void updateStatusAndShowDetailNoti(const std::shared_ptr<UIViewController>& screen,
                                       const std::shared_ptr<NotificationModel>& datanotify,
                                       std::function<void(const std::shared_ptr<NotificationModel>&)>) override {
        // Null while the list is in no navigation controller; the dispatch is then recorded as not
        // presented.
        auto navigation = navigationController();
        dispatches.push_back({screen, datanotify, navigation && navigation->presentingViewController() != nullptr});
    }
    // The same name under which the fixture registers the list with the screen factory.
    std::string screenName() const override { return "NotificationViewController"; }

    // In order of arrival, so the second tap's record is at index 1.
    std::vector<Dispatch> dispatches;
};

using testenv::checklistPush;

// Replaces the two ends of the push path: the request that registers a token with the service, and
// the notification list that a tap leads to. What lies between, the application delegate and the
// push registration, runs as it is, fed by the messaging and notification simulators. Both
// replacements must be installed before the sign-in or the tap that uses them.
class PushNotificationsTest : public ShellTest {
protected:
    // The installed request captures this fixture, so it is removed before the fixture goes away;
    // a later call would otherwise reach a destroyed object.
    void TearDown() override {
        PushRegistration::setTokenRequest(nullptr);
        ShellTest::TearDown();
    }

    // Signs in with a token request that records each call and answers
    // with `answerCode`.
    void signInWithTokenService(const std::string& answerCode = "0") {
        // Installed before the launch, because the sign-in is what triggers the request.
        PushRegistration::setTokenRequest([this, answerCode](PushRegistration::Completion completion,
                                                             PushRegistration::ErrorHandler) {
            // Notes the token stored at the time of the call, or an empty string if there is none.
            // A request sent before the token was stored would thus show up as an empty entry.
            sentTokens.push_back(NSUserDefaults::standardUserDefaults().stringForKey("token_firebase").value_or(""));
            // The returned token is derived from the one sent, so token-A comes back as
            // service-token-A and a test can tell which of the two was archived.
            if (completion) completion("service-" + sentTokens.back(), answerCode, "");
        });
        launchSignedIn("tech01");
    }

    void registerNotificationList() {
        // The factory holds its own share of this vector, so it stays valid for as long as the
        // registration does, independently of the fixture.
        auto made = std::make_shared<std::vector<std::shared_ptr<FakeNotificationList>>>();
        lists = made;
        ScreenFactory::registerNib("NotificationViewController", [made] {
            auto list = std::make_shared<FakeNotificationList>();
            // Each list made is kept, so the size of the vector tells how often the factory was
            // asked for one.
            made->push_back(list);
            return list;
        });
    }

    // One entry per registration request, so its size also counts the requests.
    std::vector<std::string> sentTokens;
    // Null until registerNotificationList has run; tests that read it call that first.
    std::shared_ptr<std::vector<std::shared_ptr<FakeNotificationList>>> lists;
};

TEST_F(PushNotificationsTest, SignInRegistersThePushAndTheFirstTokenWithTheService) {
    // Issued before the sign-in, so this is the token the first registration has to pick up.
    MessagingSimulator::issueNewToken("token-A");
    std::vector<NSNotification> posted;
    NSNotificationCenter::defaultCenter().addObserverForName(
        "FCMToken", [&](const NSNotification& n) { posted.push_back(n); });
    signInWithTokenService();
    // The request is the last link of the chain checked here, so waiting for it covers the
    // permission prompt, the device token and the messaging token before it.
    ASSERT_TRUE(waitUntil([&] { return !sentTokens.empty(); }));

    auto& centre = UNUserNotificationCenter::currentNotificationCenter();
    // The cast gives both sides the same pointer type; the comparison is then about whether the
    // delegate is the very same object.
    EXPECT_EQ(centre.delegate(), std::static_pointer_cast<UNUserNotificationCenterDelegate>(delegate));
    EXPECT_EQ(UserNotificationSimulator::authorizationPromptCount(), 1);
    EXPECT_EQ(centre.authorizedOptions(),
              UNAuthorizationOptionAlert | UNAuthorizationOptionSound | UNAuthorizationOptionBadge);
    EXPECT_TRUE(UIApplication::sharedApplication().isRegisteredForRemoteNotifications());
    // The messaging library must be handed the device token the system issued, not one of its own.
    EXPECT_EQ(Messaging::messaging().APNSToken(), UserNotificationSimulator::simulatedDeviceToken());
    EXPECT_EQ(NSUserDefaults::standardUserDefaults().stringForKey("token_firebase"), "token-A");
    EXPECT_EQ(sentTokens, (std::vector<std::string>{"token-A"}));
    // The service's answer becomes the login record: the user and its token,
    // never a password.
    auto record = VeveHelper::loadCustomObjectWithKey<UserDefaultInfoModel>("userDefauld");
    // Stops the test here if nothing was archived, as the lines below read through the pointer.
    ASSERT_TRUE(record);
    EXPECT_EQ(record->username(), "tech01");
    EXPECT_EQ(record->token(), "service-token-A");
    EXPECT_EQ(record->password(), "");

    // Each token is posted with its value; a new one replaces the stored one.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].userInfo, (std::map<std::string, std::string>{{"token", "token-A"}}));
    // The token travels in the user info; observers get no sender object with it.
    EXPECT_FALSE(posted[0].object.has_value());
    MessagingSimulator::issueNewToken("token-B");
    ASSERT_TRUE(waitUntil([&] { return posted.size() == 2; }));
    EXPECT_EQ(NSUserDefaults::standardUserDefaults().stringForKey("token_firebase"), "token-B");
    EXPECT_EQ(posted[1].userInfo, (std::map<std::string, std::string>{{"token", "token-B"}}));
    // The registration with the service follows a sign-in, not every token.
    EXPECT_EQ(sentTokens.size(), 1u);
}

// With a token already stored, the registration need not wait for the messaging service. The
// archived record is written only for answer code 0: code 4 and a failed connection both leave it
// absent, and the failed one shows no alert.
TEST_F(PushNotificationsTest, AStoredTokenIsRegisteredAtOnceAndRefusalsChangeNothing) {
    struct Case {
        std::string code;
        bool archived;
    };
    for (const Case& c : {Case{"0", true}, Case{"4", false}}) {
        SCOPED_TRACE(c.code);
        // Clears the record of the round before, so that finding one afterwards can only be the
        // work of this round.
        NSUserDefaults::standardUserDefaults().removeObjectForKey("userDefauld");
        NSUserDefaults::standardUserDefaults().setString("token_firebase", "stored-token");
        sentTokens.clear();
        PushRegistration::setTokenRequest(
            [this, c](PushRegistration::Completion completion, PushRegistration::ErrorHandler) {
                // The reply is given inside the call, which is why the checks after didSignIn need
                // no waiting.
                sentTokens.push_back(NSUserDefaults::standardUserDefaults().stringForKey("token_firebase").value_or(""));
                completion("returned", c.code, "");
            });
        storeCredentials("tech01", "secret");
        auto login = std::make_shared<LoginViewController>();
        // Called on a bare sign-in screen without launching the application, so no other step can
        // cause the request.
        PushRegistration::didSignIn(login);
        // At once, before the messaging service hands a token over.
        EXPECT_EQ(sentTokens, (std::vector<std::string>{"stored-token"}));
        EXPECT_EQ(VeveHelper::loadCustomObjectWithKey<UserDefaultInfoModel>("userDefauld") != nullptr, c.archived);
    }
    // A failed request changes nothing either.
    PushRegistration::setTokenRequest([](PushRegistration::Completion, PushRegistration::ErrorHandler error) {
        // Only the error handler is called, as with a connection that timed out; the completion
        // stays unused.
        error(NSError::errorWithDomain(NSURLErrorDomain, NSURLErrorTimedOut));
    });
    NSUserDefaults::standardUserDefaults().removeObjectForKey("userDefauld");
    std::make_shared<LoginViewController>()->updateToken();
    EXPECT_FALSE(VeveHelper::loadCustomObjectWithKey<UserDefaultInfoModel>("userDefauld"));
    EXPECT_FALSE(driver.topAlert().has_value());
}

TEST_F(PushNotificationsTest, ANotificationInFrontShowsAsABannerAndAnnouncesItself) {
    signInWithTokenService();
    // The simulator refuses a notification until the application has registered, so the device
    // token has to be there first.
    ASSERT_TRUE(waitUntil([] { return RemoteNotifications::deviceToken().has_value(); }));
    std::vector<NSNotification> notices;
    NSNotificationCenter::defaultCenter().addObserverForName(
        "Have a new notify", [&](const NSNotification& n) { notices.push_back(n); });

    std::string why;
    // The false marks a plain arrival, as opposed to a tap by the user. The reason for a refusal
    // is printed if the simulator does not accept the notification.
    ASSERT_TRUE(UserNotificationSimulator::simulateRemoteNotification(checklistPush("n1"), false, &why)) << why;
    ASSERT_TRUE(waitUntil([&] { return !notices.empty(); }));
    auto presentations = UserNotificationSimulator::presentations();
    ASSERT_EQ(presentations.size(), 1u);
    EXPECT_EQ(presentations[0].options, kBannerSoundBadge);
    ASSERT_EQ(UNUserNotificationCenter::currentNotificationCenter().deliveredNotifications().size(), 1u);
    EXPECT_EQ(UserNotificationSimulator::soundsPlayed(), 1);
    EXPECT_EQ(UIApplication::sharedApplication().applicationIconBadgeNumber(), 3);
    ASSERT_EQ(notices.size(), 1u);
    // The object is held as std::any, so the cast must name the exact type stored, a shared
    // pointer to the delegate; another type would throw.
    EXPECT_EQ(std::any_cast<std::shared_ptr<AppDelegate>>(notices[0].object), delegate);
    // Nothing opens for an arrival.
    EXPECT_FALSE(container()->presentedViewController());
}

// With no navigation controller on top, the list is wrapped in one and presented first, and the
// record is handed over only when that is complete. The delegate keeps the list, so later taps
// reach the same object.
TEST_F(PushNotificationsTest, ATapOverAnotherScreenPresentsTheKeptListThenDispatches) {
    registerNotificationList();
    signInWithTokenService();
    ASSERT_TRUE(waitUntil([] { return RemoteNotifications::deviceToken().has_value(); }));
    ASSERT_TRUE(UserNotificationSimulator::simulateRemoteNotification(checklistPush("n1"), true));
    // The empty check comes first, as front may not be called on a vector without elements. The
    // list exists before its first dispatch, so both conditions are needed.
    ASSERT_TRUE(waitUntil([&] { return !lists->empty() && !lists->front()->dispatches.empty(); }));

    auto list = lists->front();
    EXPECT_EQ(delegate->notiVCtrl(), list);
    auto presented = std::dynamic_pointer_cast<UINavigationController>(container()->presentedViewController());
    ASSERT_TRUE(presented);
    EXPECT_EQ(presented->viewControllers().front(), list);
    EXPECT_EQ(presented->modalPresentationStyle(), UIModalPresentationFullScreen);
    const auto& dispatch = list->dispatches.front();
    EXPECT_TRUE(dispatch.presented);  // after the presentation finished
    EXPECT_EQ(dispatch.screen.lock(), list);
    ASSERT_TRUE(dispatch.record);
    EXPECT_EQ(dispatch.record->notification_id(), "n1");
    EXPECT_EQ(dispatch.record->type(), "bt-pop");
    // The nested record must exist before its checklist identifier is read.
    ASSERT_TRUE(dispatch.record->raringRecord());
    EXPECT_EQ(dispatch.record->raringRecord()->checkListId(), "981");
    // The system expects one completion per tap; a second one, or none, would be an error.
    EXPECT_EQ(UserNotificationSimulator::completedResponses(), 1);

    // A second tap finds the list's navigation on top: the same list
    // dispatches at once, nothing more is presented.
    ASSERT_TRUE(UserNotificationSimulator::simulateRemoteNotification(checklistPush("n2"), true));
    ASSERT_TRUE(waitUntil([&] { return list->dispatches.size() == 2; }));
    // Still a single list, so the factory was not asked again for the second tap.
    EXPECT_EQ(lists->size(), 1u);
    EXPECT_EQ(list->dispatches[1].record->notification_id(), "n2");
    // The same navigation controller as after the first tap, with nothing stacked on it.
    EXPECT_EQ(container()->presentedViewController(), presented);
    EXPECT_FALSE(presented->presentedViewController());
    EXPECT_EQ(UserNotificationSimulator::completedResponses(), 2);
}

// The navigation controller on top here does not contain the notification list, yet it is enough
// to skip the presentation. The list is made and receives the record without being put on screen
// itself.
TEST_F(PushNotificationsTest, ATapUnderANavigationControllerOnTopDispatchesAtOnce) {
    registerNotificationList();
    signInWithTokenService();
    ASSERT_TRUE(waitUntil([] { return RemoteNotifications::deviceToken().has_value(); }));
    // For example the notification centre opened from the side menu.
    auto onTop = UINavigationController::create(std::make_shared<FakeFeatureScreen>("NotificationFromMenu"));
    // Presented without animation, and settled, so that it already counts as the topmost screen
    // when the tap arrives.
    container()->presentViewController(onTop, false);
    UIDriver::settle();

    ASSERT_TRUE(UserNotificationSimulator::simulateRemoteNotification(checklistPush("n7"), true));
    ASSERT_TRUE(waitUntil([&] { return !lists->empty() && !lists->front()->dispatches.empty(); }));
    auto list = lists->front();
    EXPECT_EQ(list->dispatches.front().record->notification_id(), "n7");
    // False because this list was never placed in a navigation controller, which the next check
    // confirms.
    EXPECT_FALSE(list->dispatches.front().presented);
    EXPECT_FALSE(list->navigationController());
    EXPECT_EQ(UIApplication::sharedApplication().topMostViewController(), onTop);
    EXPECT_FALSE(onTop->presentedViewController());
    EXPECT_EQ(UserNotificationSimulator::completedResponses(), 1);
}

// No list is registered with the screen factory here, so the tap has no destination. It must still
// be completed towards the system, and must leave the screens as they were without an alert.
TEST_F(PushNotificationsTest, ATapWithoutANotificationListOpensNothing) {
    signInWithTokenService();
    ASSERT_TRUE(waitUntil([] { return RemoteNotifications::deviceToken().has_value(); }));
    auto centre = centreRoot();
    ASSERT_TRUE(UserNotificationSimulator::simulateRemoteNotification(checklistPush("n1"), true));
    // There is no dispatch to wait for in this case, so the completed response marks the end of
    // the handling.
    ASSERT_TRUE(waitUntil([] { return UserNotificationSimulator::completedResponses() == 1; }));
    EXPECT_FALSE(delegate->notiVCtrl());
    EXPECT_FALSE(container()->presentedViewController());
    EXPECT_EQ(centreRoot(), centre);
    EXPECT_FALSE(driver.topAlert().has_value());
}

// The launch stops at the sign-in screen. As the registration for remote notifications follows a
// sign-in, the simulator turns the notification away and gives that as its reason.
TEST_F(PushNotificationsTest, NothingArrivesBeforeTheRegistration) {
    answerVersion("1");
    launch();
    std::string why;
    EXPECT_FALSE(UserNotificationSimulator::simulateRemoteNotification(checklistPush("n1"), false, &why));
    EXPECT_EQ(why, "the application has not registered for remote notifications");
    EXPECT_FALSE(UserNotificationSimulator::simulateRemoteNotification(json::array(), false, &why));
}

}  // namespace
