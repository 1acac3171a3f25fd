// The application object, its delegate and the window.
//
// UIApplication::sharedApplication() is the one application; the delegate
// callbacks are run by simulate…() calls (the console and tests), each also
// posting the platform's notification of the same event. The key window
// holds the root controller; topMostViewController() is the last controller
// presented over the root, which callers use for the rule "no alert over an
// alert" together with isAlert().
#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIViewController.h"

class UIApplication;

class UIWindow : public UIView {
public:
    UIWindow();
    explicit UIWindow(const CGRect& frame);
    std::shared_ptr<UIViewController> rootViewController() const { return root_; }
    // Replaces the root: the old root's view leaves, the new root's view
    // fills the window and, when the window is visible, appears.
    void setRootViewController(const std::shared_ptr<UIViewController>& root);
    // Makes this the application's key window and shows it (its root appears).
    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    bool isVisible() const { return visible_; }
    CGFloat windowLevel() const { return level_; }
    void setWindowLevel(CGFloat l) { level_ = l; }
    std::string className() const override { return "UIWindow"; }

private:
    std::shared_ptr<UIViewController> root_;
    bool visible_ = false;
    CGFloat level_ = 0;
};

using LaunchOptions = std::map<std::string, std::string>;

// The application delegate; every callback is optional.
class UIApplicationDelegate {
public:
    virtual ~UIApplicationDelegate() = default;
    virtual bool didFinishLaunchingWithOptions(UIApplication&, const LaunchOptions&) { return true; }
    virtual void applicationDidBecomeActive(UIApplication&) {}
    virtual void applicationWillResignActive(UIApplication&) {}
    virtual void applicationDidEnterBackground(UIApplication&) {}
    virtual void applicationWillEnterForeground(UIApplication&) {}
    virtual void applicationWillTerminate(UIApplication&) {}
    virtual bool openURL(UIApplication&, const std::string& /*url*/, const LaunchOptions&) { return false; }
    // The application's window, when the delegate keeps one.
    virtual std::shared_ptr<UIWindow> window() const { return nullptr; }
};

enum UIApplicationState { UIApplicationStateActive, UIApplicationStateInactive, UIApplicationStateBackground };
enum UIInterfaceOrientation { UIInterfaceOrientationUnknown, UIInterfaceOrientationPortrait,
                              UIInterfaceOrientationPortraitUpsideDown, UIInterfaceOrientationLandscapeLeft,
                              UIInterfaceOrientationLandscapeRight };
inline bool UIInterfaceOrientationIsLandscape(UIInterfaceOrientation o) {
    return o == UIInterfaceOrientationLandscapeLeft || o == UIInterfaceOrientationLandscapeRight;
}

// The address of this application's page in the system settings.
inline constexpr const char* UIApplicationOpenSettingsURLString = "app-settings:";

inline constexpr const char* UIApplicationDidFinishLaunchingNotification =
    "UIApplicationDidFinishLaunchingNotification";
inline constexpr const char* UIApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
inline constexpr const char* UIApplicationWillResignActiveNotification =
    "UIApplicationWillResignActiveNotification";
inline constexpr const char* UIApplicationDidEnterBackgroundNotification =
    "UIApplicationDidEnterBackgroundNotification";
inline constexpr const char* UIApplicationWillEnterForegroundNotification =
    "UIApplicationWillEnterForegroundNotification";
inline constexpr const char* UIApplicationWillTerminateNotification = "UIApplicationWillTerminateNotification";

class UIApplication {
public:
    static UIApplication& sharedApplication();

    std::shared_ptr<UIApplicationDelegate> delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<UIApplicationDelegate> d) { delegate_ = std::move(d); }

    // Windows. keyWindow() is the window made key last (or the delegate's).
    std::shared_ptr<UIWindow> keyWindow() const;
    std::vector<std::shared_ptr<UIWindow>> windows() const;
    // The key window's root controller followed up its presented chain.
    std::shared_ptr<UIViewController> topMostViewController() const;
    // The controller the user sees: the top-most presented one, else inside
    // the root the side menu's centre and the navigation top.
    std::shared_ptr<UIViewController> visibleViewController() const;

    // Makes `root` the root of the key window (made first when there is
    // none) and shows it: the quickest way for a test or the console to put
    // a screen on the device. Its appearance ends on the next turn of the
    // main run loop.
    std::shared_ptr<UIWindow> showRootViewController(const std::shared_ptr<UIViewController>& root);

    // Launch: sets the delegate, makes a key window whose root is the
    // initial screen of "MainStoryboard" when one is registered, and runs
    // didFinishLaunchingWithOptions; then the application becomes active
    // (applicationDidBecomeActive). Returns the delegate's answer.
    bool simulateLaunch(std::shared_ptr<UIApplicationDelegate> delegate, const LaunchOptions& options = {});
    void simulateBecomeActive();
    void simulateWillResignActive();
    void simulateDidEnterBackground();
    void simulateWillEnterForeground();
    void simulateWillTerminate();
    // Background then foreground and active again, with every callback.
    void simulateBackgroundAndReturn();
    UIApplicationState applicationState() const { return state_; }

    bool isNetworkActivityIndicatorVisible() const { return networkIndicator_; }
    void setNetworkActivityIndicatorVisible(bool v) { networkIndicator_ = v; }
    NSInteger applicationIconBadgeNumber() const { return badge_; }
    void setApplicationIconBadgeNumber(NSInteger n) { badge_ = n; }
    bool isIdleTimerDisabled() const { return idleTimerDisabled_; }
    void setIdleTimerDisabled(bool d) { idleTimerDisabled_ = d; }

    // Opening addresses: recorded (nothing opens); the completion gets true.
    bool canOpenURL(const std::string& url) const;
    void openURL(const std::string& url, const LaunchOptions& options = {},
                 std::function<void(bool)> completion = nullptr);
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }

    // Status bar.
    UIInterfaceOrientation statusBarOrientation() const;
    void setStatusBarOrientation(UIInterfaceOrientation o);
    // 20 points, 44 on the screens with a notch (812 and 896 points tall);
    // in landscape the frame runs along the long side.
    CGRect statusBarFrame() const;
    bool isStatusBarHidden() const { return statusBarHidden_; }
    void setStatusBarHidden(bool h) { statusBarHidden_ = h; }

    // Remote notifications: registration is recorded.
    void registerForRemoteNotifications() { registeredForRemote_ = true; }
    bool isRegisteredForRemoteNotifications() const { return registeredForRemote_; }

    // Back to the launch state (see PlatformTestSupport::reset).
    void reset();

private:
    friend class UIWindow;
    UIApplication() = default;
    std::shared_ptr<UIApplicationDelegate> delegate_;
    // The application keeps its windows alive, as the platform does.
    std::shared_ptr<UIWindow> keyWindow_;
    std::vector<std::shared_ptr<UIWindow>> windows_;
    std::shared_ptr<UIWindow> ownedWindow_;
    UIApplicationState state_ = UIApplicationStateInactive;
    bool networkIndicator_ = false;
    NSInteger badge_ = 0;
    bool idleTimerDisabled_ = false;
    std::vector<std::string> openedURLs_;
    bool statusBarHidden_ = false;
    bool registeredForRemote_ = false;
};
