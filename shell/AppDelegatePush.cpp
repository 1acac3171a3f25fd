// AppDelegate: push notifications (registration, the messaging token, a
// notification in front, a tapped notification).

#include <nlohmann/json.hpp>

#include "foundation/controls/Submission.h"
#include "foundation/helper/SignInSession.h"
#include "foundation/records/NotificationRecords.h"
#include "foundation/registries/HolderClaims.h"
#include "foundation/utilities/AppLog.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Foundation.h"
#include "platform/ui/ScreenFactory.h"
#include "shell/AppDelegate.h"
#include "shell/CrashReporter.h"
#include "shell/NotificationListScreen.h"
#include "shell/PushRegistration.h"

namespace {

constexpr const char* kMessageIdKey = "gcm.message_id";
constexpr const char* kNotificationListNib = "NotificationViewController";

void pushLog(const std::string& line) { AppLog::log(line); }

// Tokens address this device: their values stay out of the log.
std::string tokenForLog(size_t length) { return "*** (" + std::to_string(length) + " characters)"; }

// "Message ID: …" when the payload carries the messaging service's id, then
// the payload itself.
void logPayload(const nlohmann::json& userInfo) {
    if (userInfo.is_object()) {
        auto id = userInfo.find(kMessageIdKey);
        if (id != userInfo.end()) pushLog("Message ID: " + (id->is_string() ? id->get<std::string>() : id->dump()));
    }
    pushLog(userInfo.dump());
}

}  // namespace

void AppDelegate::registerPushNotification(UIApplication& application) {
    if (!CrashReporter::sharedInstance().isConfigured()) CrashReporter::sharedInstance().configure();
    if (!Messaging::messaging().isConfigured()) Messaging::messaging().configure();
    auto self = shared_from_this();
    Messaging::messaging().setDelegate(std::static_pointer_cast<MessagingDelegate>(self));
    auto& centre = UNUserNotificationCenter::currentNotificationCenter();
    centre.setDelegate(std::static_pointer_cast<UNUserNotificationCenterDelegate>(self));
    // The answer is not used: a refusal only keeps the notifications from
    // showing.
    centre.requestAuthorizationWithOptions(
        UNAuthorizationOptionAlert | UNAuthorizationOptionSound | UNAuthorizationOptionBadge,
        [](bool, const std::optional<NSError>&) {});
    RemoteNotifications::registerForRemoteNotifications(application);
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(UIApplication&,
                                                                   const std::vector<uint8_t>& deviceToken) {
    pushLog("APNs token retrieved: " + tokenForLog(deviceToken.size() * 2));
    Messaging::messaging().setAPNSToken(deviceToken);
}

void AppDelegate::didFailToRegisterForRemoteNotificationsWithError(UIApplication&, const NSError& error) {
    pushLog("Unable to register for remote notifications: " + error.localizedDescription());
}

void AppDelegate::didReceiveRemoteNotification(UIApplication&, const nlohmann::json& userInfo) { logPayload(userInfo); }

void AppDelegate::didReceiveRemoteNotification(UIApplication&, const nlohmann::json& userInfo,
                                               std::function<void(UIBackgroundFetchResult)> fetchCompletionHandler) {
    logPayload(userInfo);
    if (fetchCompletionHandler) fetchCompletionHandler(UIBackgroundFetchResultNewData);
}

void AppDelegate::messaging(Messaging& messaging, const std::string& didReceiveRegistrationToken) {
    auto& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setString(PushRegistration::kTokenKey, didReceiveRegistrationToken);
    defaults.synchronize();
    NSNotificationCenter::defaultCenter().postNotificationName(PushRegistration::kTokenNotification, {},
                                                               {{"token", didReceiveRegistrationToken}});
    messaging.tokenWithCompletion([](const std::optional<std::string>& token, const std::optional<NSError>& error) {
        if (error) pushLog("Error getting FCM registration token: " + error->localizedDescription());
        else if (token) pushLog("FCM registration token: " + tokenForLog(token->size()));
    });
}

void AppDelegate::didRefreshRegistrationToken(Messaging&, const std::string& fcmToken) {
    pushLog("FCM registration token: " + tokenForLog(fcmToken.size()));
}

void AppDelegate::userNotificationCenter(UNUserNotificationCenter&, const UNNotification& willPresentNotification,
                                         std::function<void(UNNotificationPresentationOptions)> withCompletionHandler) {
    logPayload(willPresentNotification.request().content().userInfo());
    // Shown as it would be with the application behind.
    if (withCompletionHandler) {
        withCompletionHandler(UNNotificationPresentationOptionBadge | UNNotificationPresentationOptionSound |
                              UNNotificationPresentationOptionAlert);
    }
    NSNotificationCenter::defaultCenter().postNotificationName(SideMenuNewNotifyNotification,
                                                               std::any(shared_from_this()));
}

void AppDelegate::userNotificationCenter(UNUserNotificationCenter&,
                                         const UNNotificationResponse& didReceiveNotificationResponse,
                                         std::function<void()> withCompletionHandler) {
    auto record =
        NotificationModel::parseModelNotifiDataBody(didReceiveNotificationResponse.notification().request().content().userInfo());
    // A send under way is not left behind: the notification opens once its
    // outcome was answered, after those tapped before it.
    std::weak_ptr<AppDelegate> weak = shared_from_this();
    if (Submission::isRunning()) pushLog("A submission is under way: the tapped notification opens after it");
    Submission::whenIdle([weak, record, session = SignInSession::now()] {
        auto self = weak.lock();
        if (!self) return;
        self->tappedWaiting_.push_back({record, session});
        if (!self->openingTapped_) self->openNextTapped();
    });
    if (withCompletionHandler) withCompletionHandler();
}

// The list opens one notification at a time and ignores a dispatch while an
// opening is under way: run back to back, every tap but one would be lost
// (neither opened nor marked seen). Each waits for the one before to have
// its screen up, on a later turn of the main queue. Open work is not
// overwritten either: a notification whose screens would refill the holder
// that work reads and sends waits, with those tapped after it, until that
// work is left. A notification tapped in a session that has ended since
// (signed out while it waited) opens nothing and stays unread: its screens
// would load for no one, over the sign-in screen.
void AppDelegate::openNextTapped() {
    while (!tappedWaiting_.empty() && !SignInSession::isCurrent(tappedWaiting_.front().session)) {
        pushLog("The session the notification was tapped in has ended: it is not opened");
        tappedWaiting_.pop_front();
    }
    if (tappedWaiting_.empty()) {
        openingTapped_ = false;
        return;
    }
    openingTapped_ = true;
    auto record = tappedWaiting_.front().record;
    std::weak_ptr<AppDelegate> weak = shared_from_this();
    if (!notiVCtrl_) notiVCtrl_ = ScreenFactory::loadNib(kNotificationListNib);
    std::vector<std::string> holders;
    if (auto list = std::dynamic_pointer_cast<NotificationListScreen>(notiVCtrl_); list && record)
        holders = list->holdersTakenBy(*record);
    if (HolderClaims::anyClaimed(holders)) {
        pushLog("Open work uses what the tapped notification opens: it opens once that work is left");
        HolderClaims::whenFree(holders, [weak] {
            // Left work may end in a send: the notification waits for it too.
            Submission::whenIdle([weak] {
                if (auto self = weak.lock()) self->openNextTapped();
            });
        });
        return;
    }
    tappedWaiting_.pop_front();
    openTappedNotification(record, [weak] {
        dispatchMainAsync([weak] {
            // A send started from the screen just opened holds the rest too.
            Submission::whenIdle([weak] {
                if (auto self = weak.lock()) self->openNextTapped();
            });
        });
    });
}

void AppDelegate::openTappedNotification(const std::shared_ptr<NotificationModel>& record,
                                         std::function<void()> opened) {
    auto top = topMostController();
    if (!notiVCtrl_) notiVCtrl_ = ScreenFactory::loadNib(kNotificationListNib);
    auto list = std::dynamic_pointer_cast<NotificationListScreen>(notiVCtrl_);
    if (!list) {
        // The notification centre is not part of this build.
        notiVCtrl_.reset();
        pushLog("The notification list is not available: the tapped notification is not opened");
        if (opened) opened();
    } else if (!top) {
        pushLog("No screen is shown: the tapped notification is not opened");
        if (opened) opened();
    } else if (std::dynamic_pointer_cast<UINavigationController>(top)) {
        list->updateStatusAndShowDetailNoti(notiVCtrl_, record, [](const std::shared_ptr<NotificationModel>&) {});
        list->afterOpening(std::move(opened));
    } else {
        auto navigation = UINavigationController::create(notiVCtrl_);
        navigation->setModalPresentationStyle(UIModalPresentationFullScreen);
        auto screen = notiVCtrl_;
        top->presentViewController(navigation, true, [list, screen, record, opened] {
            list->updateStatusAndShowDetailNoti(screen, record, [](const std::shared_ptr<NotificationModel>&) {});
            list->afterOpening(opened);
        });
        // Nothing could present it: the taps after it are not held for ever.
        if (!navigation->presentingViewController()) {
            pushLog("The notification list could not be shown: the tapped notification is not opened");
            if (opened) opened();
        }
    }
}

std::shared_ptr<UIViewController> AppDelegate::topMostController() const {
    return UIApplication::sharedApplication().topMostViewController();
}

void AppDelegate::openNotificationView() {
    auto list = ScreenFactory::loadNib(kNotificationListNib);
    auto top = topMostController();
    if (!list || !top) {
        pushLog("The notification list is not available");
        return;
    }
    auto navigation = UINavigationController::create(list);
    navigation->setModalPresentationStyle(UIModalPresentationFullScreen);
    top->presentViewController(navigation, true);
}
