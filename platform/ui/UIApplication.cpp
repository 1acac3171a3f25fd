/*
 * Drives the simulated application: its windows, its life-cycle events and the search for the
 * controller in front. The application object and its windows share state, since a window made key
 * writes itself into the application's key window and window list, and most look-ups start from
 * that key window. A root controller starts appearing either when it is set on a visible window or
 * when its window is first shown, and the end of that appearance is scheduled for later.
 * Life-cycle calls set the new state, if the event has one, then tell the delegate, then post the
 * notification.
 */
#include "platform/ui/UIApplication.h"

#include <algorithm>

#include "platform/ui/Device.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Foundation.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/SideMenuContainer.h"
#include "platform/ui/UIKitInternal.h"
#include "platform/ui/UINavigationController.h"

namespace {
// Kept outside the application object, so reset() has to put it back explicitly.
UIInterfaceOrientation gOrientation = UIInterfaceOrientationPortrait;
}

// ---------------------------------------------------------------------------
// UIWindow

UIWindow::UIWindow() : UIView(UIScreen::mainScreen().bounds()) {}
UIWindow::UIWindow(const CGRect& frame) : UIView(frame) {}

// Setting the same root again does nothing, so it neither reappears nor loses its popups. On a
// window not yet visible the new root is only stored; its view is first asked for in
// makeKeyAndVisible(). A null root leaves the window empty.
void UIWindow::setRootViewController(const std::shared_ptr<UIViewController>& root) {
    if (root == root_) return;
    // Collects the controllers whose transition has begun, so that the old root's disappearance
    // and the new root's appearance are ended together by one scheduled call.
    std::vector<std::shared_ptr<UIViewController>> ending;
    if (auto old = root_) {
        PopupPresenter::closePopupsOf(old);
        if (visible_ && old->isOnScreen()) {
            old->beginAppearanceTransition(false, false);
            ending.push_back(old);
        }
        // Checked first because view() is a request for the view, and a root that never showed has
        // nothing to remove.
        if (old->isViewLoaded()) old->view()->removeFromSuperview();
    }
    root_ = root;
    if (root_ && visible_) {
        auto v = root_->view();
        v->setFrame(bounds());
        // Index 0 puts the root's view beneath whatever else was added to the window.
        insertSubview(v, 0);
        root_->beginAppearanceTransition(true, false);
        ending.push_back(root_);
    }
    if (!ending.empty()) UIKitInternal::scheduleTransitionEnd(ending);
}

// The window must already be owned by a shared_ptr, because the application stores a share of it;
// a window on the stack or still in its constructor cannot be made key.
void UIWindow::makeKeyWindow() {
    auto& app = UIApplication::sharedApplication();
    auto self = std::static_pointer_cast<UIWindow>(shared_from_this());
    app.keyWindow_ = self;
    // A window made key twice is listed once, so windows() keeps the order in which windows first
    // became key.
    bool known = std::any_of(app.windows_.begin(), app.windows_.end(), [&](auto& w) { return w == self; });
    if (!known) app.windows_.push_back(self);
}

void UIWindow::makeKeyAndVisible() {
    makeKeyWindow();
    // A window already visible only becomes key again; without this return its root would begin a
    // second appearance.
    if (visible_) return;
    visible_ = true;
    if (root_) {
        auto v = root_->view();
        v->setFrame(bounds());
        insertSubview(v, 0);
        root_->beginAppearanceTransition(true, false);
        UIKitInternal::scheduleTransitionEnd({root_});
    }
}

bool UIWindow::isKeyWindow() const { return UIApplication::sharedApplication().keyWindow().get() == this; }

// ---------------------------------------------------------------------------
// UIApplication

UIApplication& UIApplication::sharedApplication() {
    static UIApplication app;
    return app;
}

// A window made key wins over the delegate's own, which is asked for only while none has been made
// key.
std::shared_ptr<UIWindow> UIApplication::keyWindow() const {
    if (keyWindow_) return keyWindow_;
    if (delegate_) return delegate_->window();
    return nullptr;
}

std::vector<std::shared_ptr<UIWindow>> UIApplication::windows() const {
    return windows_;
}

std::shared_ptr<UIViewController> UIApplication::topMostViewController() const {
    auto window = keyWindow();
    if (!window) return nullptr;
    auto c = window->rootViewController();
    if (!c) return nullptr;
    while (auto p = c->presentedViewController()) {
        // Stops the walk if a controller reports itself as the one it presents, which would
        // otherwise loop forever.
        if (p == c) break;
        c = p;
    }
    return c;
}

// Goes inward from the top-most controller. With a side menu whose centre is a navigation
// controller showing screen S, the passes give menu, navigation controller, then S, which is
// returned. A container with nothing inside is itself the answer.
std::shared_ptr<UIViewController> UIApplication::visibleViewController() const {
    auto c = topMostViewController();
    // The limit of 64 steps ends the search even if containers refer to each other in a circle.
    for (int guard = 0; c && guard < 64; ++guard) {
        if (auto menu = std::dynamic_pointer_cast<SideMenuContainer>(c)) {
            if (!menu->centerViewController()) return menu;
            c = menu->centerViewController();
        } else if (auto nav = std::dynamic_pointer_cast<UINavigationController>(c)) {
            if (!nav->topViewController()) return nav;
            c = nav->topViewController();
        } else {
            return c;
        }
    }
    return c;
}

std::shared_ptr<UIWindow> UIApplication::showRootViewController(const std::shared_ptr<UIViewController>& root) {
    auto window = keyWindow();
    if (!window) {
        window = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
        ownedWindow_ = window;
    }
    // Just one of these two calls starts the appearance: setRootViewController() when the window
    // is already visible, makeKeyAndVisible() when it is not.
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    return window;
}

// The delegate is stored first so that keyWindow() can already offer the delegate's window; the
// storyboard's initial screen is used only when there is no window at all.
bool UIApplication::simulateLaunch(std::shared_ptr<UIApplicationDelegate> delegate, const LaunchOptions& options) {
    delegate_ = std::move(delegate);
    auto window = keyWindow();
    if (!window) {
        window = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
        ownedWindow_ = window;
        if (auto root = ScreenFactory::instantiateInitialViewController("MainStoryboard"))
            window->setRootViewController(root);
        // Key but not yet visible, so the delegate can find the window, and change its root,
        // before anything appears.
        window->makeKeyWindow();
    }
    state_ = UIApplicationStateInactive;
    bool answer = delegate_ ? delegate_->didFinishLaunchingWithOptions(*this, options) : true;
    NSNotificationCenter::defaultCenter().postNotificationName(UIApplicationDidFinishLaunchingNotification);
    // Asked for again because the delegate may have made another window key while launching. If it
    // has already shown the window, this does not show it twice.
    if (auto w = keyWindow()) w->makeKeyAndVisible();
    simulateBecomeActive();
    return answer;
}

void UIApplication::simulateBecomeActive() {
    // Set before the callbacks, so a delegate or observer that reads applicationState() sees the
    // new state.
    state_ = UIApplicationStateActive;
    if (delegate_) delegate_->applicationDidBecomeActive(*this);
    NSNotificationCenter::defaultCenter().postNotificationName(UIApplicationDidBecomeActiveNotification);
}

void UIApplication::simulateWillResignActive() {
    state_ = UIApplicationStateInactive;
    if (delegate_) delegate_->applicationWillResignActive(*this);
    NSNotificationCenter::defaultCenter().postNotificationName(UIApplicationWillResignActiveNotification);
}

void UIApplication::simulateDidEnterBackground() {
    state_ = UIApplicationStateBackground;
    if (delegate_) delegate_->applicationDidEnterBackground(*this);
    NSNotificationCenter::defaultCenter().postNotificationName(UIApplicationDidEnterBackgroundNotification);
}

void UIApplication::simulateWillEnterForeground() {
    // Still inactive here; only simulateBecomeActive() makes the application active.
    state_ = UIApplicationStateInactive;
    if (delegate_) delegate_->applicationWillEnterForeground(*this);
    NSNotificationCenter::defaultCenter().postNotificationName(UIApplicationWillEnterForegroundNotification);
}

void UIApplication::simulateWillTerminate() {
    if (delegate_) delegate_->applicationWillTerminate(*this);
    NSNotificationCenter::defaultCenter().postNotificationName(UIApplicationWillTerminateNotification);
}

// The state goes inactive, background, inactive, active, in the order the platform reports a trip
// to the background.
void UIApplication::simulateBackgroundAndReturn() {
    simulateWillResignActive();
    simulateDidEnterBackground();
    simulateWillEnterForeground();
    simulateBecomeActive();
}

bool UIApplication::canOpenURL(const std::string& url) const { return !url.empty(); }

void UIApplication::openURL(const std::string& url, const LaunchOptions&, std::function<void(bool)> completion) {
    openedURLs_.push_back(url);
    // Run through the main queue, so the completion is not called from inside openURL().
    if (completion) dispatchMainAsync([completion = std::move(completion)] { completion(true); });
}

UIInterfaceOrientation UIApplication::statusBarOrientation() const { return gOrientation; }
void UIApplication::setStatusBarOrientation(UIInterfaceOrientation o) { gOrientation = o; }

CGRect UIApplication::statusBarFrame() const {
    if (statusBarHidden_) return CGRectZero;
    CGSize portrait = UIScreen::mainScreen().portraitSize();
    // Judged by the portrait height, so turning the device does not change the answer. A height of
    // 812 gives a bar of 44 in portrait and 0 in landscape; a height of 667 gives 20 in both.
    bool notch = portrait.height >= 812;
    CGFloat width = UIScreen::mainScreen().bounds().size.width;
    bool landscape = UIInterfaceOrientationIsLandscape(gOrientation);
    return CGRectMake(0, 0, width, landscape && notch ? 0 : (notch ? 44 : 20));
}

// Clears the fields directly: no delegate callback runs, no notification is posted and no root is
// told that it disappears.
void UIApplication::reset() {
    delegate_.reset();
    keyWindow_.reset();
    windows_.clear();
    ownedWindow_.reset();
    state_ = UIApplicationStateInactive;
    networkIndicator_ = false;
    badge_ = 0;
    idleTimerDisabled_ = false;
    openedURLs_.clear();
    statusBarHidden_ = false;
    registeredForRemote_ = false;
    gOrientation = UIInterfaceOrientationPortrait;
}
