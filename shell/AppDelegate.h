// The application object: the platform's application delegate.
//
// At launch it hands the map services their key, configures the
// crash-reporting service and builds the side-menu container that holds
// every screen for the rest of the process: the sign-in screen in the
// centre, the side menu on the left, and the menu locked until a sign-in
// succeeds. Each activation with a network arms one more two-hour session
// probe (earlier ones stay) and reminds the user of the first denied
// permission; moving to the background or foreground starts the location
// updates that feed the live-position relay. It is also the delegate of the
// user-notification centre and of the messaging service (push
// notifications, AppDelegatePush.cpp) and runs the live-position relay
// (AppDelegateRelay.cpp).
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "foundation/helper/SignInSession.h"
#include "platform/location/Location.h"
#include "platform/notifications/Messaging.h"
#include "platform/ui/UIKit.h"
#include "platform/notifications/UserNotifications.h"
#include "shell/SearchViewDelegate.h"

class CoreDataHandler;
class NotificationModel;
class SocketIOClient;

class AppDelegate : public UIApplicationDelegate,
                    public UIApplicationRemoteNotificationDelegate,
                    public UNUserNotificationCenterDelegate,
                    public MessagingDelegate,
                    public CLLocationManagerDelegate,
                    public UIGestureRecognizerDelegate,
                    public PositionRelayOwner,
                    public std::enable_shared_from_this<AppDelegate> {
public:
    // The delegate of the shared application, when it is an AppDelegate.
    static std::shared_ptr<AppDelegate> shared();

    // How the map services take their API key; installed by the map layer
    // before launch (without one the key is not handed anywhere).
    static void setProvideMapAPIKey(std::function<void(const std::string& key)> provide);

    // ---- Application delegate ---------------------------------------------
    // The launch sequence (`application` with `didFinishLaunchingWithOptions`).
    bool didFinishLaunchingWithOptions(UIApplication& application, const LaunchOptions& options) override;
    void applicationDidBecomeActive(UIApplication& application) override;
    void applicationDidEnterBackground(UIApplication& application) override;
    void applicationWillEnterForeground(UIApplication& application) override;
    void applicationWillResignActive(UIApplication&) override {}
    void applicationWillTerminate(UIApplication&) override {}
    std::shared_ptr<UIWindow> window() const override { return window_; }
    void setWindow(std::shared_ptr<UIWindow> window) { window_ = std::move(window); }

    // Builds the container's content: sign-in screen in the centre, side
    // menu on the left, no right menu, a light shadow, the menu locked.
    void initSideMenuControl();
    // The session probe: asks for the menu only to notice an expired
    // session; the side menu is not refreshed by it.
    void getMenu();
    void startStandardUpdates();
    void startSignificantChangeUpdates();
    std::shared_ptr<CLLocationManager> locationManager() const { return locationManager_; }
    std::string applicationDocumentsDirectory() const;
    // The offline store; it serialises every access on its own queue.
    std::shared_ptr<CoreDataHandler> managedObjectContext() const;
    // Every change of the offline store is committed at once: nothing waits
    // for a save.
    void saveContext() {}

    // ---- Live-position relay (AppDelegateRelay.cpp) ----------------------
    // Reports the device's position to the tracking server while the
    // application runs, only when a device token is stored under the user
    // setting "deviceToken". The user and the device are authenticated at
    // the socket server ("/Authenticate", UserProxy::UserToken); a session
    // id opens a Socket.IO socket on the namespace "/user" with the
    // handshake query "sessionID", which reconnects by itself (1 s growing
    // to 5 s, unlimited attempts, 20 s per attempt, long-polling first, then
    // a WebSocket). Each fresh fix (taken at most 14 s from now, after
    // truncation to whole seconds) is sent as the event "location" with the
    // text "%.10f,%.10f" of latitude and longitude, once the socket has
    // joined its namespace; while it reconnects by itself the socket keeps
    // the positions (a bounded number) for the next connection. Connection
    // failures and losses are logged. A failed authentication empties the user setting "sessionID" and opens nothing; an answer
    // with another code than "0" opens nothing. The session id never
    // reaches a log.
    //
    // Starts the relay; each map screen calls it when it loads. A later
    // successful answer replaces the socket.
    void UserToken() override;
    // Opens the socket of the session: nothing for the empty text; without a
    // session id (an answer that carries none) the socket goes without the
    // query. The previous socket is closed; the location updates start.
    // "Is connected and authorized." is logged when the socket joins its
    // namespace.
    void createSocket(const std::optional<std::string>& sessionID);
    // The current socket; none before the first.
    std::shared_ptr<SocketIOClient> socket() const;
    // YES once the current socket has joined its namespace, and while it
    // reconnects by itself after a loss; NO before, for a socket that has
    // not joined yet, and after the server removed it from the namespace.
    bool socketIsConnected() const { return socketIsConnected_; }
    using CLLocationManagerDelegate::locationManager;
    // The relay's position emit.
    void locationManager(CLLocationManager& manager, const std::vector<CLLocation>& didUpdateLocations) override;

    // ---- Push notifications (AppDelegatePush.cpp) -------------------------
    // Registration: configures the crash-reporting and messaging service
    // when needed, becomes the delegate of the messaging service and of the
    // user-notification centre, asks the user for badge, sound and alert,
    // and registers for remote notifications.
    void registerPushNotification(UIApplication& application);
    // Hands the platform's device token to the messaging service.
    void didRegisterForRemoteNotificationsWithDeviceToken(UIApplication& application,
                                                          const std::vector<uint8_t>& deviceToken) override;
    void didFailToRegisterForRemoteNotificationsWithError(UIApplication& application, const NSError& error) override;
    // Payloads that reach the application itself: logged only.
    void didReceiveRemoteNotification(UIApplication& application, const nlohmann::json& userInfo) override;
    void didReceiveRemoteNotification(UIApplication& application, const nlohmann::json& userInfo,
                                      std::function<void(UIBackgroundFetchResult)> fetchCompletionHandler) override;
    // A new messaging token: stored under "token_firebase" and posted as
    // "FCMToken" with {"token": token}.
    void messaging(Messaging& messaging, const std::string& didReceiveRegistrationToken) override;
    void didRefreshRegistrationToken(Messaging& messaging, const std::string& fcmToken) override;
    // A notification in front: shown with banner, sound and badge, and
    // "Have a new notify" posted (object: this delegate).
    void userNotificationCenter(UNUserNotificationCenter& center, const UNNotification& willPresentNotification,
                                std::function<void(UNNotificationPresentationOptions)> withCompletionHandler) override;
    // A tapped notification: its record goes to the kept notification list
    // (nib "NotificationViewController"), presented full screen in a new
    // navigation controller unless a navigation controller is already on
    // top. Without a registered notification list the tap is logged only.
    // While a submission runs the tap waits and opens once it ended; the
    // system's completion is called at once either way. Taps open one after
    // another in the order tapped, each once the one before has its screen
    // (or alert) up.
    void userNotificationCenter(UNUserNotificationCenter& center,
                                const UNNotificationResponse& didReceiveNotificationResponse,
                                std::function<void()> withCompletionHandler) override;
    // Opens a tapped notification's record as above; `opened` runs once the
    // list's opening of it has ended (or nothing could open it).
    void openTappedNotification(const std::shared_ptr<NotificationModel>& record,
                                std::function<void()> opened = nullptr);
    // The key window's root followed along its presented screens.
    std::shared_ptr<UIViewController> topMostController() const;
    // Presents a new notification list full screen from the top screen.
    void openNotificationView();
    // The notification list kept for taps; none before the first tap.
    std::shared_ptr<UIViewController> notiVCtrl() const { return notiVCtrl_; }

    // ---- Blur overlay and floating button ---------------------------------
    // A full-window extra-light blur (tag 112233).
    void createBlurEffect();
    // Fades the blur out over 0.2 s and removes it.
    void removeBlurEffect();
    // A blue 100-point circle whose top-left corner is at the window's
    // centre, made on first use; the user drags it inside the screen.
    std::shared_ptr<UIView> createButtonFloating();
    void handleSingleTap() {}
    // The drag of the floating button; points are in the button's own
    // coordinates. A move that would put the button on or over an edge of
    // the screen is ignored.
    void floatingButtonTouchesBegan(CGPoint point);
    void floatingButtonTouchesMoved(CGPoint point);
    void floatingButtonTouchesEnded();

private:
    std::shared_ptr<UIWindow> window_;
    std::shared_ptr<CLLocationManager> locationManager_;
    mutable std::mutex socketMutex_;
    std::shared_ptr<SocketIOClient> socket_;
    std::atomic<bool> socketIsConnected_{false};
    std::shared_ptr<UIViewController> notiVCtrl_;
    // Tapped notifications not yet opened, in the order tapped, each with
    // the session it was tapped in, and whether one of them is opening.
    struct TappedNotification {
        std::shared_ptr<NotificationModel> record;
        SignInSession::Token session;
    };
    std::deque<TappedNotification> tappedWaiting_;
    bool openingTapped_ = false;
    void openNextTapped();
    std::shared_ptr<UIView> foatButton_;
    bool isDragg_ = false;
    CGFloat PointX_ = 0;
    CGFloat PointY_ = 0;
};

// The one process-wide GlobalVars object (it holds no state).
class GlobalVars {
public:
    static std::shared_ptr<GlobalVars> getInstance();
};
