// Notifications shown to the user and push messages reaching the simulated
// device: the user-notification centre (authorisation, the delegate that
// decides how a notification shows while the application is in front and
// hears the user's tap, the notifications the system keeps in its list),
// the application's registration for remote notifications, and the
// simulation that tests and the console drive (UserNotificationSimulator):
// a push message arrives, the user taps it, the user answers the
// authorisation prompt.
//
// Every delegate call and completion runs on the main queue, never inside
// the call that caused it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/NSError.h"

class UIApplication;

using UNAuthorizationOptions = unsigned;
inline constexpr UNAuthorizationOptions UNAuthorizationOptionBadge = 1u << 0;
inline constexpr UNAuthorizationOptions UNAuthorizationOptionSound = 1u << 1;
inline constexpr UNAuthorizationOptions UNAuthorizationOptionAlert = 1u << 2;

using UNNotificationPresentationOptions = unsigned;
inline constexpr UNNotificationPresentationOptions UNNotificationPresentationOptionNone = 0;
inline constexpr UNNotificationPresentationOptions UNNotificationPresentationOptionBadge = 1u << 0;
inline constexpr UNNotificationPresentationOptions UNNotificationPresentationOptionSound = 1u << 1;
inline constexpr UNNotificationPresentationOptions UNNotificationPresentationOptionAlert = 1u << 2;

enum UNAuthorizationStatus {
    UNAuthorizationStatusNotDetermined = 0,
    UNAuthorizationStatusDenied = 1,
    UNAuthorizationStatusAuthorized = 2,
};

// What a background fetch for a remote notification brought.
enum UIBackgroundFetchResult { UIBackgroundFetchResultNewData, UIBackgroundFetchResultNoData, UIBackgroundFetchResultFailed };

// The user opened the notification (tapped its banner or its list entry).
inline constexpr const char* UNNotificationDefaultActionIdentifier = "UNNotificationDefaultActionIdentifier";

// What a notification shows, and the payload it carries. For a push message
// title, body, badge and sound come from the payload's "aps" dictionary
// ("alert" as a text or as {"title", "body"}, "badge" a number, "sound" a
// text); userInfo is the whole payload.
class UNNotificationContent {
public:
    UNNotificationContent();
    explicit UNNotificationContent(const nlohmann::json& userInfo);

    const std::string& title() const { return title_; }
    const std::string& body() const { return body_; }
    std::optional<long> badge() const { return badge_; }
    const std::string& sound() const { return sound_; }
    const nlohmann::json& userInfo() const { return *userInfo_; }

private:
    std::string title_;
    std::string body_;
    std::optional<long> badge_;
    std::string sound_;
    std::shared_ptr<const nlohmann::json> userInfo_;
};

class UNNotificationRequest {
public:
    UNNotificationRequest(std::string identifier, UNNotificationContent content)
        : identifier_(std::move(identifier)), content_(std::move(content)) {}
    const std::string& identifier() const { return identifier_; }
    const UNNotificationContent& content() const { return content_; }

private:
    std::string identifier_;
    UNNotificationContent content_;
};

class UNNotification {
public:
    UNNotification(UNNotificationRequest request, double date) : request_(std::move(request)), date_(date) {}
    const UNNotificationRequest& request() const { return request_; }
    // When it arrived: wall-clock seconds since 1970 (Clock::wallTime).
    double date() const { return date_; }

private:
    UNNotificationRequest request_;
    double date_;
};

class UNNotificationResponse {
public:
    UNNotificationResponse(UNNotification notification, std::string actionIdentifier)
        : notification_(std::move(notification)), actionIdentifier_(std::move(actionIdentifier)) {}
    const UNNotification& notification() const { return notification_; }
    const std::string& actionIdentifier() const { return actionIdentifier_; }

private:
    UNNotification notification_;
    std::string actionIdentifier_;
};

class UNUserNotificationCenter;

// What the centre asks of its delegate. Both methods are optional; the
// defaults show nothing while the application is in front and only complete.
class UNUserNotificationCenterDelegate {
public:
    virtual ~UNUserNotificationCenterDelegate() = default;
    // A notification arrives while the application is in front: the
    // completion says how it shows (nothing, banner, sound, badge).
    virtual void userNotificationCenter(UNUserNotificationCenter& center, const UNNotification& willPresentNotification,
                                        std::function<void(UNNotificationPresentationOptions)> withCompletionHandler);
    // The user acted on a notification (opened it).
    virtual void userNotificationCenter(UNUserNotificationCenter& center,
                                        const UNNotificationResponse& didReceiveNotificationResponse,
                                        std::function<void()> withCompletionHandler);
};

class UNUserNotificationCenter {
public:
    static UNUserNotificationCenter& currentNotificationCenter();

    // Held weakly.
    void setDelegate(std::weak_ptr<UNUserNotificationCenterDelegate> delegate);
    std::shared_ptr<UNUserNotificationCenterDelegate> delegate() const;

    // Asks the user once (while the status is not determined); later calls
    // answer with the first answer. The completion runs on the main queue.
    void requestAuthorizationWithOptions(
        UNAuthorizationOptions options,
        std::function<void(bool granted, const std::optional<NSError>& error)> completionHandler);
    UNAuthorizationStatus authorizationStatus() const;
    // The options the user allowed (none unless authorised).
    UNAuthorizationOptions authorizedOptions() const;

    // The notifications the system shows in its list, oldest first; opening
    // one removes it.
    std::vector<UNNotification> deliveredNotifications() const;
    void removeAllDeliveredNotifications();

private:
    UNUserNotificationCenter() = default;
};

// The part of the application delegate about remote notifications; an
// application delegate that derives from it hears the registration's outcome
// and the payloads that reach the application itself.
class UIApplicationRemoteNotificationDelegate {
public:
    virtual ~UIApplicationRemoteNotificationDelegate() = default;
    virtual void didRegisterForRemoteNotificationsWithDeviceToken(UIApplication& application,
                                                                  const std::vector<uint8_t>& deviceToken);
    virtual void didFailToRegisterForRemoteNotificationsWithError(UIApplication& application, const NSError& error);
    virtual void didReceiveRemoteNotification(UIApplication& application, const nlohmann::json& userInfo);
    // The form with a completion; by default passed on to the form above,
    // then completed with "no data".
    virtual void didReceiveRemoteNotification(UIApplication& application, const nlohmann::json& userInfo,
                                              std::function<void(UIBackgroundFetchResult)> fetchCompletionHandler);
};

namespace RemoteNotifications {
// Registers the application for remote notifications (recorded on the
// application); its delegate then hears the device token, or the error the
// simulation was told to give.
void registerForRemoteNotifications(UIApplication& application);
// The device token of the last successful registration.
std::optional<std::vector<uint8_t>> deviceToken();
}  // namespace RemoteNotifications

// What the simulated push service and the user do. reset() returns to a new
// device: no authorisation asked, the user allowing when asked, registration
// succeeding, nothing delivered.
namespace UserNotificationSimulator {
void reset();

// How the user answers the authorisation prompt (true: allow).
void setAuthorizationPromptAnswer(bool allow);
int authorizationPromptCount();
// Registrations for remote notifications fail with this error (none: they
// succeed).
void setRegistrationError(const std::optional<NSError>& error);
// The device token a successful registration hands over (32 bytes).
std::vector<uint8_t> simulatedDeviceToken();

// A push message arrives with this payload (a JSON object). False, with the
// reason, when it cannot: the payload is not an object, nests deeper than
// BoundedJSON::kMaxDepth, or the application has not registered for remote
// notifications. Otherwise, on the main
// queue: a payload whose "aps" has "content-available": 1 reaches the
// application delegate's didReceiveRemoteNotification (with completion);
// in front, the centre's delegate decides how it shows (nothing without a
// delegate); behind, the system shows it as the user allowed. Shown means
// listed among the delivered notifications (banner), a sound, and the
// application's badge set from "aps"."badge". The notification's identifier
// goes to `identifier`.
bool deliverRemoteNotification(const nlohmann::json& payload, std::string* why = nullptr,
                               std::string* identifier = nullptr);
// The user taps a shown notification: it leaves the list, an application in
// the background comes to the front (will-enter-foreground, did-become-
// active), and the centre's delegate hears the response. False, with the
// reason, when no shown notification has that identifier.
bool tapNotification(const std::string& identifier, std::string* why = nullptr);
// The arrival and, when `tapped`, the user's tap on it once it has shown
// (a notification that did not show cannot be tapped: logged). The entry
// point of the console's "push".
bool simulateRemoteNotification(const nlohmann::json& payload, bool tapped, std::string* why = nullptr);

// What each arrival in front was answered with, in order (identifier and
// options), and how many sounds played.
struct Presentation {
    std::string identifier;
    UNNotificationPresentationOptions options = 0;
};
std::vector<Presentation> presentations();
int soundsPlayed();
// Responses whose completion the delegate has called.
int completedResponses();
}  // namespace UserNotificationSimulator
