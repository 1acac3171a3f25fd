/*
 * Simulates the device side of user and remote notifications: permission prompt, registration,
 * arrival, display and tap. All of it shares one mutex-guarded hub, and answers are posted to the
 * main queue. An arrival needs a prior successful registration; it then either shows directly,
 * when the application is not active, or goes to the centre's delegate, whose answer decides what
 * shows. Whatever is to show is cut down to what the user allowed, and only what showed as an
 * alert can be tapped. Application code is called with the mutex released, since it may call back
 * in here.
 */
#include "platform/notifications/UserNotifications.h"

#include <algorithm>
#include <iostream>
#include <mutex>

#include <nlohmann/json.hpp>

#include "platform/core/BoundedJSON.h"
#include "platform/core/Dispatch.h"
#include "platform/ui/UIApplication.h"

using nlohmann::json;

// ---------------------------------------------------------------------------
// Content

UNNotificationContent::UNNotificationContent() : userInfo_(std::make_shared<const json>(json::object())) {}

// The whole payload is kept as userInfo, even when it is not an object. Display fields are read
// from "aps" one by one, and a field that is missing or of the wrong type keeps its default
// without spoiling the others. For example {"aps":{"alert":"Hi","badge":3}} gives the body "Hi"
// and the badge 3, and leaves title and sound alone.
UNNotificationContent::UNNotificationContent(const json& userInfo) : userInfo_(std::make_shared<const json>(userInfo)) {
    if (!userInfo.is_object()) return;
    auto aps = userInfo.find("aps");
    if (aps == userInfo.end() || !aps->is_object()) return;
    if (auto alert = aps->find("alert"); alert != aps->end()) {
        // A plain string is the body; an object may carry title and body separately.
        if (alert->is_string()) {
            body_ = alert->get<std::string>();
        } else if (alert->is_object()) {
            if (auto t = alert->find("title"); t != alert->end() && t->is_string()) title_ = t->get<std::string>();
            if (auto b = alert->find("body"); b != alert->end() && b->is_string()) body_ = b->get<std::string>();
        }
    }
    if (auto badge = aps->find("badge"); badge != aps->end() && badge->is_number()) {
        // A fractional badge is truncated: 2.7 becomes 2.
        badge_ = badge->is_number_float() ? static_cast<long>(badge->get<double>()) : badge->get<long>();
    }
    if (auto sound = aps->find("sound"); sound != aps->end() && sound->is_string()) sound_ = sound->get<std::string>();
}

// ---------------------------------------------------------------------------
// Default delegate answers

void UNUserNotificationCenterDelegate::userNotificationCenter(
    UNUserNotificationCenter&, const UNNotification&,
    std::function<void(UNNotificationPresentationOptions)> withCompletionHandler) {
    // A delegate that does not override this shows nothing while the application is active, but
    // its answer is still recorded as a presentation.
    if (withCompletionHandler) withCompletionHandler(UNNotificationPresentationOptionNone);
}

void UNUserNotificationCenterDelegate::userNotificationCenter(UNUserNotificationCenter&,
                                                              const UNNotificationResponse&,
                                                              std::function<void()> withCompletionHandler) {
    // Calling the handler lets the tap count as a completed response even when the delegate
    // ignores it.
    if (withCompletionHandler) withCompletionHandler();
}

void UIApplicationRemoteNotificationDelegate::didRegisterForRemoteNotificationsWithDeviceToken(
    UIApplication&, const std::vector<uint8_t>&) {}
void UIApplicationRemoteNotificationDelegate::didFailToRegisterForRemoteNotificationsWithError(UIApplication&,
                                                                                                const NSError&) {}
void UIApplicationRemoteNotificationDelegate::didReceiveRemoteNotification(UIApplication&, const json&) {}
void UIApplicationRemoteNotificationDelegate::didReceiveRemoteNotification(
    UIApplication& application, const json& userInfo,
    std::function<void(UIBackgroundFetchResult)> fetchCompletionHandler) {
    // Arrivals call this longer form. Forwarding to the shorter one lets a delegate that overrides
    // only that form still receive the payload.
    didReceiveRemoteNotification(application, userInfo);
    if (fetchCompletionHandler) fetchCompletionHandler(UIBackgroundFetchResultNoData);
}

// ---------------------------------------------------------------------------
// The device's notification state

namespace {

struct PushHub {
    std::mutex mutex;
    std::weak_ptr<UNUserNotificationCenterDelegate> delegate;
    UNAuthorizationStatus status = UNAuthorizationStatusNotDetermined;
    // What the user granted, not what was last asked for; 0 until a prompt is allowed.
    UNAuthorizationOptions allowed = 0;
    // The answer the simulated user will give to a prompt.
    bool promptAllows = true;
    // True from the request that raised the prompt until its answer runs, so that requests in
    // between do not prompt again.
    bool promptPending = false;
    int promptCount = 0;
    std::optional<NSError> registrationError;
    // Present only after a successful registration; deliverRemoteNotification() refuses payloads
    // without it.
    std::optional<std::vector<uint8_t>> deviceToken;
    // Notifications that showed as an alert and have been neither tapped nor removed.
    std::vector<UNNotification> delivered;
    std::vector<UserNotificationSimulator::Presentation> presentations;
    int sounds = 0;
    int completedResponses = 0;
    uint64_t nextIdentifier = 1;
    // Work posted before a reset belongs to the old device and is dropped.
    MainQueueEra era;

    static PushHub& shared() {
        static PushHub hub;
        return hub;
    }

    void post(std::function<void()> work) { era.post(std::move(work)); }

    // For handlers handed to application code, which may be kept and called after a reset.
    // Dropping posted work does not cover those, so they compare the era they were made in.
    bool current(uint64_t gen) const { return era.isCurrent(gen); }

    // Main thread: the notification shows as the options say, within what
    // the user allowed.
    void show(const UNNotification& notification, UNNotificationPresentationOptions options) {
        UNNotificationPresentationOptions effective;
        {
            std::lock_guard<std::mutex> lock(mutex);
            // The mask relies on presentation and authorization options using the same bits.
            // Asking for alert and sound when alert and badge are allowed leaves alert alone.
            effective = options & allowed;
            // A notification reduced to sound or badge is not listed here and so cannot be tapped.
            if (effective & UNNotificationPresentationOptionAlert) delivered.push_back(notification);
            if (effective & UNNotificationPresentationOptionSound) ++sounds;
        }
        auto badge = notification.request().content().badge();
        // A payload without a badge leaves the icon's number as it is, while a badge of 0 is
        // passed on like any other number.
        if ((effective & UNNotificationPresentationOptionBadge) && badge) {
            UIApplication::sharedApplication().setApplicationIconBadgeNumber(*badge);
        }
    }

    bool isShown(const std::string& identifier) {
        std::lock_guard<std::mutex> lock(mutex);
        return std::any_of(delivered.begin(), delivered.end(),
                           [&](const UNNotification& n) { return n.request().identifier() == identifier; });
    }
};

// Null when the application has no delegate or its delegate does not implement the remote
// notification interface; callers must check.
std::shared_ptr<UIApplicationRemoteNotificationDelegate> applicationRemoteDelegate() {
    return std::dynamic_pointer_cast<UIApplicationRemoteNotificationDelegate>(
        UIApplication::sharedApplication().delegate());
}

bool contentAvailable(const json& payload) {
    auto aps = payload.find("aps");
    if (aps == payload.end() || !aps->is_object()) return false;
    auto flag = aps->find("content-available");
    // Only a number equal to 1 counts, so 1 and 1.0 do, while true and "1" do not.
    return flag != aps->end() && flag->is_number() && flag->get<double>() == 1;
}

}  // namespace

// ---------------------------------------------------------------------------
// The centre

UNUserNotificationCenter& UNUserNotificationCenter::currentNotificationCenter() {
    static UNUserNotificationCenter center;
    return center;
}

void UNUserNotificationCenter::setDelegate(std::weak_ptr<UNUserNotificationCenterDelegate> delegate) {
    auto& hub = PushHub::shared();
    std::lock_guard<std::mutex> lock(hub.mutex);
    hub.delegate = std::move(delegate);
}

std::shared_ptr<UNUserNotificationCenterDelegate> UNUserNotificationCenter::delegate() const {
    auto& hub = PushHub::shared();
    std::lock_guard<std::mutex> lock(hub.mutex);
    return hub.delegate.lock();
}

void UNUserNotificationCenter::requestAuthorizationWithOptions(
    UNAuthorizationOptions options,
    std::function<void(bool granted, const std::optional<NSError>& error)> completionHandler) {
    auto& hub = PushHub::shared();
    bool prompts = false;
    {
        std::lock_guard<std::mutex> lock(hub.mutex);
        // Decided at the time of the call, so two requests made before the queue runs raise one
        // prompt. Once the user has answered, later requests neither prompt nor widen the allowed
        // options: after alert alone was granted, asking for alert and sound leaves alert alone.
        if (hub.status == UNAuthorizationStatusNotDetermined && !hub.promptPending) {
            prompts = true;
            hub.promptPending = true;
            ++hub.promptCount;
        }
    }
    // The user answers after the call returns; later requests hear the answer.
    hub.post([&hub, prompts, options, completionHandler] {
        bool granted;
        {
            std::lock_guard<std::mutex> lock(hub.mutex);
            if (prompts) {
                hub.promptPending = false;
                // The answer is read here, at the prompt's turn on the queue, so it can still be
                // changed after the request was made.
                hub.status = hub.promptAllows ? UNAuthorizationStatusAuthorized : UNAuthorizationStatusDenied;
                hub.allowed = hub.promptAllows ? options : 0;
            }
            granted = hub.status == UNAuthorizationStatusAuthorized;
        }
        // A refusal is reported as false with no error.
        if (completionHandler) completionHandler(granted, std::nullopt);
    });
}

UNAuthorizationStatus UNUserNotificationCenter::authorizationStatus() const {
    auto& hub = PushHub::shared();
    std::lock_guard<std::mutex> lock(hub.mutex);
    return hub.status;
}

UNAuthorizationOptions UNUserNotificationCenter::authorizedOptions() const {
    auto& hub = PushHub::shared();
    std::lock_guard<std::mutex> lock(hub.mutex);
    return hub.allowed;
}

std::vector<UNNotification> UNUserNotificationCenter::deliveredNotifications() const {
    auto& hub = PushHub::shared();
    std::lock_guard<std::mutex> lock(hub.mutex);
    return hub.delivered;
}

void UNUserNotificationCenter::removeAllDeliveredNotifications() {
    auto& hub = PushHub::shared();
    std::lock_guard<std::mutex> lock(hub.mutex);
    // Clears the list only; the icon's badge number and the recorded presentations stay.
    hub.delivered.clear();
}

// ---------------------------------------------------------------------------
// Registration

void RemoteNotifications::registerForRemoteNotifications(UIApplication& application) {
    // The application is marked as registered at once, while the token or error follows on the
    // main queue. The queued work holds the application by reference, so the application must
    // outlive it.
    application.registerForRemoteNotifications();
    auto& hub = PushHub::shared();
    hub.post([&hub, &application] {
        std::optional<NSError> error;
        std::vector<uint8_t> token = UserNotificationSimulator::simulatedDeviceToken();
        {
            std::lock_guard<std::mutex> lock(hub.mutex);
            error = hub.registrationError;
            // A failed registration also discards an earlier token, so deliveries are refused
            // until a later one succeeds.
            if (error) hub.deviceToken.reset();
            else hub.deviceToken = token;
        }
        // Looked up after the state is stored, so registration takes effect even when there is no
        // delegate to tell.
        auto delegate = applicationRemoteDelegate();
        if (!delegate) return;
        if (error) delegate->didFailToRegisterForRemoteNotificationsWithError(application, *error);
        else delegate->didRegisterForRemoteNotificationsWithDeviceToken(application, token);
    });
}

std::optional<std::vector<uint8_t>> RemoteNotifications::deviceToken() {
    auto& hub = PushHub::shared();
    std::lock_guard<std::mutex> lock(hub.mutex);
    return hub.deviceToken;
}

// ---------------------------------------------------------------------------
// Simulation

namespace UserNotificationSimulator {

void reset() {
    auto& hub = PushHub::shared();
    std::lock_guard<std::mutex> lock(hub.mutex);
    // Ends the era along with the state, so that neither queued work nor a handler still held by a
    // delegate touches the new device. The registration flag and badge number kept by
    // UIApplication are not changed here; with the device token gone, deliveries are refused until
    // the application registers again.
    hub.era.newEra();
    hub.delegate.reset();
    hub.status = UNAuthorizationStatusNotDetermined;
    hub.allowed = 0;
    hub.promptAllows = true;
    hub.promptPending = false;
    hub.promptCount = 0;
    hub.registrationError.reset();
    hub.deviceToken.reset();
    hub.delivered.clear();
    hub.presentations.clear();
    hub.sounds = 0;
    hub.completedResponses = 0;
    hub.nextIdentifier = 1;
}

void setAuthorizationPromptAnswer(bool allow) {
    auto& hub = PushHub::shared();
    std::lock_guard<std::mutex> lock(hub.mutex);
    // Takes effect for the next prompt to be answered, including one already pending. A decision
    // already made does not change.
    hub.promptAllows = allow;
}

int authorizationPromptCount() {
    auto& hub = PushHub::shared();
    std::lock_guard<std::mutex> lock(hub.mutex);
    // Counts prompts raised, not requests made.
    return hub.promptCount;
}

void setRegistrationError(const std::optional<NSError>& error) {
    auto& hub = PushHub::shared();
    std::lock_guard<std::mutex> lock(hub.mutex);
    // Read when a registration's answer runs, and kept for every later one until cleared or reset.
    hub.registrationError = error;
}

std::vector<uint8_t> simulatedDeviceToken() {
    std::vector<uint8_t> token(32);
    // The same 32 bytes come out on every call, so a token can be compared with an expected one.
    // The first is 0xA5 and the second 0xA5 ^ 7 = 0xA2; the largest product, 31 * 7 = 217, still
    // fits in a byte.
    for (size_t i = 0; i < token.size(); ++i) token[i] = static_cast<uint8_t>(0xA5 ^ (i * 7));
    return token;
}

// True means the payload was accepted and queued, not that anything showed. On refusal the reason
// goes to why, if given, and identifier is left untouched.
bool deliverRemoteNotification(const json& payload, std::string* why, std::string* identifier) {
    auto fail = [why](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    if (!payload.is_object()) return fail("the payload is not a JSON object");
    // Checked before anything copies it: copying recurses once per level.
    if (!BoundedJSON::nestsWithin(payload))
        return fail("the payload nests deeper than " + std::to_string(BoundedJSON::kMaxDepth) + " levels");
    auto& hub = PushHub::shared();
    std::string id;
    {
        std::lock_guard<std::mutex> lock(hub.mutex);
        // Both are needed: the flag is set as soon as registration is asked for, the token only
        // once it has succeeded. A payload sent between the two is refused.
        if (!hub.deviceToken || !UIApplication::sharedApplication().isRegisteredForRemoteNotifications())
            return fail("the application has not registered for remote notifications");
        id = "push-" + std::to_string(hub.nextIdentifier++);
    }
    if (identifier) *identifier = id;
    UNNotification notification(UNNotificationRequest(id, UNNotificationContent(payload)), Clock::wallTime());
    hub.post([&hub, notification, payload] {
        auto& application = UIApplication::sharedApplication();
        // The application's delegate gets the payload in whatever state the application is, and
        // before anything is shown. Its fetch result is ignored.
        if (contentAvailable(payload)) {
            if (auto app = applicationRemoteDelegate())
                app->didReceiveRemoteNotification(application, payload, [](UIBackgroundFetchResult) {});
        }
        // An application that is not active is not asked: all three options are requested and
        // show() limits them to what is allowed. No presentation is recorded on this path.
        if (application.applicationState() != UIApplicationStateActive) {
            hub.show(notification, UNNotificationPresentationOptionAlert | UNNotificationPresentationOptionSound |
                                       UNNotificationPresentationOptionBadge);
            return;
        }
        auto delegate = UNUserNotificationCenter::currentNotificationCenter().delegate();
        // With the application active and no delegate to ask, nothing shows and the notification
        // cannot be tapped later.
        if (!delegate) return;
        uint64_t gen = hub.era.current();
        // Shared because a std::function can be copied: every copy of the handler sees the same
        // flag, so only the first answer counts.
        auto answered = std::make_shared<bool>(false);
        delegate->userNotificationCenter(
            UNUserNotificationCenter::currentNotificationCenter(), notification,
            [&hub, gen, answered, notification](UNNotificationPresentationOptions options) {
                if (*answered || !hub.current(gen)) return;
                *answered = true;
                {
                    // The inner scope frees the mutex before show(), which locks it again; the
                    // mutex is not recursive.
                    std::lock_guard<std::mutex> lock(hub.mutex);
                    // Records the options as the delegate answered them, before the user's
                    // permission narrows them.
                    hub.presentations.push_back({notification.request().identifier(), options});
                }
                hub.show(notification, options);
            });
    });
    return true;
}

// The notification leaves the delivered list at once and the response follows on the main queue. A
// second tap on the same identifier therefore fails, even before the delegate has heard of the
// first.
bool tapNotification(const std::string& identifier, std::string* why) {
    auto& hub = PushHub::shared();
    std::optional<UNNotification> tapped;
    {
        std::lock_guard<std::mutex> lock(hub.mutex);
        auto it = std::find_if(hub.delivered.begin(), hub.delivered.end(),
                               [&](const UNNotification& n) { return n.request().identifier() == identifier; });
        if (it != hub.delivered.end()) {
            // Copied out before the erase, which invalidates the iterator.
            tapped = *it;
            hub.delivered.erase(it);
        }
    }
    if (!tapped) {
        if (why) *why = "no notification " + identifier + " is shown";
        return false;
    }
    hub.post([&hub, notification = *tapped] {
        auto& application = UIApplication::sharedApplication();
        // The application is brought to the front before the delegate hears of the tap, and also
        // when there is no delegate.
        if (application.applicationState() != UIApplicationStateActive) {
            application.simulateWillEnterForeground();
            application.simulateBecomeActive();
        }
        auto delegate = UNUserNotificationCenter::currentNotificationCenter().delegate();
        if (!delegate) return;
        uint64_t gen = hub.era.current();
        auto answered = std::make_shared<bool>(false);
        delegate->userNotificationCenter(UNUserNotificationCenter::currentNotificationCenter(),
                                         UNNotificationResponse(notification, UNNotificationDefaultActionIdentifier),
                                         [&hub, gen, answered] {
                                             // A repeated call, or one made after a reset, must
                                             // not raise the count.
                                             if (*answered || !hub.current(gen)) return;
                                             *answered = true;
                                             std::lock_guard<std::mutex> lock(hub.mutex);
                                             ++hub.completedResponses;
                                         });
    });
    return true;
}

bool simulateRemoteNotification(const json& payload, bool tapped, std::string* why) {
    auto& hub = PushHub::shared();
    if (tapped) {
        std::lock_guard<std::mutex> lock(hub.mutex);
        // Checked before delivery, so a refused tap leaves no arrival behind. While permission is
        // undecided nothing is allowed, so this refuses then too.
        if (!(hub.allowed & UNAuthorizationOptionAlert)) {
            if (why) *why = "the user has not allowed notifications to show";
            return false;
        }
    }
    std::string identifier;
    if (!deliverRemoteNotification(payload, why, &identifier)) return false;
    if (tapped) {
        // After the arrival has been handled (same queue, later turn).
        hub.post([&hub, identifier] {
            // Permission alone does not ensure display: an active application's delegate may leave
            // out the alert, or not have answered yet. The caller has already been told true by
            // now, so this can only be logged.
            if (!hub.isShown(identifier)) {
                std::cerr << "Notification " << identifier << " did not show; nothing to tap\n";
                return;
            }
            tapNotification(identifier);
        });
    }
    return true;
}

std::vector<Presentation> presentations() {
    auto& hub = PushHub::shared();
    std::lock_guard<std::mutex> lock(hub.mutex);
    return hub.presentations;
}

int soundsPlayed() {
    auto& hub = PushHub::shared();
    std::lock_guard<std::mutex> lock(hub.mutex);
    return hub.sounds;
}

int completedResponses() {
    auto& hub = PushHub::shared();
    std::lock_guard<std::mutex> lock(hub.mutex);
    // Counts taps whose handler the delegate has called, so it stays behind the number of taps
    // while a delegate holds on to one.
    return hub.completedResponses;
}

}  // namespace UserNotificationSimulator
