// The application object: the platform's application delegate.
//
// At launch it hands the map services their key, configures the
// crash-reporting service and builds the side-menu container that holds
// every screen for the rest of the process: the sign-in screen in the
// centre, the side menu on the left, and the menu locked until a sign-in
// succeeds. Each activation with a network arms one more two-hour session
// probe (earlier ones stay) and reminds the user of the first denied
// permission; moving to the background or foreground starts the location
// updates that feed the live-position relay.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Location.h"
#include "platform/UIKit.h"

class CoreDataHandler;

class AppDelegate : public UIApplicationDelegate,
                    public CLLocationManagerDelegate,
                    public UIGestureRecognizerDelegate,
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

    // ---- Live-position relay (filled in by the relay) -------------------
    // Starts the relay; each map screen calls it when it loads.
    virtual void UserToken() {}
    using CLLocationManagerDelegate::locationManager;
    // The relay's position emit.
    void locationManager(CLLocationManager& manager, const std::vector<CLLocation>& didUpdateLocations) override;

    // ---- Push notifications (filled in by the push layer) ---------------
    virtual void didRegisterForRemoteNotificationsWithDeviceToken(const std::vector<uint8_t>& /*deviceToken*/) {}
    virtual void didReceiveRegistrationToken(const std::string& /*fcmToken*/) {}
    virtual void didReceiveRemoteNotification(const std::map<std::string, std::string>& /*userInfo*/) {}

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
