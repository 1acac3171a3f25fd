// The screen base class of the simulated UI toolkit. The containers and
// screens built on it (navigation, page, share sheet, alert) and the bar
// items have headers of their own.
//
// Screens subclass UIViewController and override viewDidLoad,
// viewWillAppear(bool), viewDidAppear(bool), viewWillDisappear(bool) and
// viewDidDisappear(bool). view() loads the view on first access (loadView,
// then viewDidLoad). Controllers live in std::shared_ptr (create them with
// std::make_shared or ScreenFactory); containers hold their children
// strongly and children their parent weakly; a presenting controller holds
// the presented one.
//
// Do not call view() from a constructor: the view loads once the controller
// is owned by a std::shared_ptr. A child controller (addChildViewController)
// appears when its view joins a shown screen and disappears when it leaves.
//
// Transitions (push, pop, present, dismiss, root changes): the stacks change
// and the will-appear / will-disappear callbacks run at once; the
// did-appear / did-disappear callbacks and the completion run on the next
// turn of the main run loop, as at the end of the platform's transition.
// Tests pump the loop (the driver does it for its own actions).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/core/UIColor.h"
#include "platform/ui/UIView.h"

class SideMenuContainer;
class UIBarButtonItem;
class UIGestureRecognizerDelegate;
class UINavigationController;
class UINavigationItem;
struct NSNotification;
struct UITouch;

enum UIModalPresentationStyle { UIModalPresentationFullScreen, UIModalPresentationPageSheet,
                                UIModalPresentationFormSheet, UIModalPresentationCurrentContext,
                                UIModalPresentationCustom, UIModalPresentationOverFullScreen,
                                UIModalPresentationOverCurrentContext, UIModalPresentationPopover };
enum UIModalTransitionStyle { UIModalTransitionStyleCoverVertical, UIModalTransitionStyleFlipHorizontal,
                              UIModalTransitionStyleCrossDissolve, UIModalTransitionStylePartialCurl };
enum UIStatusBarStyle { UIStatusBarStyleDefault, UIStatusBarStyleLightContent };

// The sides a popover's arrow may point to (permittedArrowDirections).
inline constexpr unsigned UIPopoverArrowDirectionUp = 1u << 0;
inline constexpr unsigned UIPopoverArrowDirectionDown = 1u << 1;
inline constexpr unsigned UIPopoverArrowDirectionLeft = 1u << 2;
inline constexpr unsigned UIPopoverArrowDirectionRight = 1u << 3;

// Where a popover, an action sheet or a share sheet points, and the
// popover's background (nothing: the platform's).
struct UIPopoverPresentationController {
    std::weak_ptr<UIView> sourceView;
    CGRect sourceRect;
    std::weak_ptr<UIBarButtonItem> barButtonItem;
    unsigned permittedArrowDirections = 0;
    std::optional<UIColor> backgroundColor;
};

class UIViewController : public std::enable_shared_from_this<UIViewController> {
public:
    UIViewController() = default;
    // A screen laid out by a nib: the name is kept for the driver.
    explicit UIViewController(const std::string& nibName) : nibName_(nibName) {}
    // Runs what waits for the screen's release (whenReleased).
    virtual ~UIViewController();

    // Runs `action` when the screen is released, inside its destructor: for
    // what must end with the screen without the screen knowing of it (the
    // action must not reach the screen, and should only post further work).
    void whenReleased(std::function<void()> action) { releaseActions_.push_back(std::move(action)); }

    // The view, loaded on first access.
    std::shared_ptr<UIView> view();
    bool isViewLoaded() const { return view_ != nullptr; }
    void setView(const std::shared_ptr<UIView>& view);
    void loadViewIfNeeded() { (void)view(); }
    // Builds the view; the default is an empty view of the main screen's
    // size. Subclasses that build their own call setView().
    virtual void loadView();

    // Life cycle.
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    virtual void didReceiveMemoryWarning() {}
    // Whether the view is on screen (between did-appear and will-disappear).
    bool isVisible() const { return appearance_ == Appearance::Appeared; }
    // Appearing or shown.
    bool isOnScreen() const { return appearance_ == Appearance::Appearing || appearance_ == Appearance::Appeared; }
    bool isBeingPresented() const { return beingPresented_; }
    bool isBeingDismissed() const { return beingDismissed_; }
    bool isMovingToParentViewController() const { return movingToParent_; }
    bool isMovingFromParentViewController() const { return movingFromParent_; }

    // Identity.
    std::string title() const;
    virtual void setTitle(const std::string& title);
    const std::string& nibName() const { return nibName_; }
    void setNibName(const std::string& n) { nibName_ = n; }
    const std::string& storyboardIdentifier() const { return storyboardIdentifier_; }
    void setStoryboardIdentifier(const std::string& i) { storyboardIdentifier_ = i; }
    // The class name shown by the driver (the C++ class name by default).
    virtual std::string screenName() const;
    std::shared_ptr<UINavigationItem> navigationItem();

    // Containment.
    std::shared_ptr<UIViewController> parentViewController() const { return parent_.lock(); }
    const std::vector<std::shared_ptr<UIViewController>>& childViewControllers() const { return children_; }
    void addChildViewController(const std::shared_ptr<UIViewController>& child);
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(const std::shared_ptr<UIViewController>&) {}
    virtual void didMoveToParentViewController(const std::shared_ptr<UIViewController>&) {}
    // The nearest navigation controller among this controller and its parents.
    std::shared_ptr<UINavigationController> navigationController() const;
    // The side-menu container that holds this controller (through its
    // parents), if any.
    std::shared_ptr<SideMenuContainer> menuContainerViewController() const;

    // Modal presentation. A controller presents from the top of its parent
    // chain; presenting while that one already presents something is refused
    // (logged, as the platform warns) and the completion does not run.
    void presentViewController(const std::shared_ptr<UIViewController>& controller, bool animated,
                               std::function<void()> completion = nullptr);
    // Dismisses what this controller (or its parent chain) presents; when it
    // presents nothing, dismisses this controller's own presentation.
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion = nullptr);
    std::shared_ptr<UIViewController> presentedViewController() const;
    std::shared_ptr<UIViewController> presentingViewController() const;
    UIModalPresentationStyle modalPresentationStyle() const { return modalPresentationStyle_; }
    void setModalPresentationStyle(UIModalPresentationStyle s) { modalPresentationStyle_ = s; }
    UIModalTransitionStyle modalTransitionStyle() const { return modalTransitionStyle_; }
    void setModalTransitionStyle(UIModalTransitionStyle s) { modalTransitionStyle_ = s; }
    bool definesPresentationContext() const { return definesPresentationContext_; }
    void setDefinesPresentationContext(bool d) { definesPresentationContext_ = d; }
    CGSize preferredContentSize() const { return preferredContentSize_; }
    void setPreferredContentSize(CGSize s) { preferredContentSize_ = s; }
    // How a UIModalPresentationPopover presentation points (and how a sheet
    // does on a tablet).
    UIPopoverPresentationController& popoverPresentationController() { return popover_; }
    const UIPopoverPresentationController& popoverPresentationController() const { return popover_; }

    // Touches that reach the screen through its view (a tap on the view's
    // background that no control or recogniser took).
    virtual void touchesBegan(const std::vector<UITouch>& /*touches*/) {}
    virtual void touchesEnded(const std::vector<UITouch>& /*touches*/) {}

    // Ends editing of the view (hides the keyboard).
    void dismissKeyboard();
    // Adds to the view a tap recogniser that calls dismissKeyboard without
    // cancelling the touches of the views under it; the delegate filters its
    // touches (UIKitExtensions.cpp, like the keyboard helpers below).
    void addTapDismissKeyboard(const std::shared_ptr<UIGestureRecognizerDelegate>& delegate);
    // Observes the keyboard's did-show (keyboardWasShown) and will-hide
    // (keyboardWillBeHidden) notifications until deregistered; registering
    // again does not observe twice.
    void registerForKeyboardNotifications();
    void deregisterFromKeyboardNotifications();
    // Screens override these; by default they do nothing.
    virtual void keyboardWasShown(const NSNotification& notification);
    virtual void keyboardWillBeHidden(const NSNotification& notification);
    // Width and height of the keyboard's begin frame in the notification.
    static CGSize keyboardSize(const NSNotification& notification);
    bool hidesBottomBarWhenPushed() const { return hidesBottomBar_; }
    void setHidesBottomBarWhenPushed(bool h) { hidesBottomBar_ = h; }
    bool automaticallyAdjustsScrollViewInsets() const { return adjustsInsets_; }
    void setAutomaticallyAdjustsScrollViewInsets(bool a) { adjustsInsets_ = a; }
    bool prefersStatusBarHidden() const { return statusBarHidden_; }
    void setPrefersStatusBarHidden(bool h) { statusBarHidden_ = h; }
    UIStatusBarStyle preferredStatusBarStyle() const { return statusBarStyle_; }
    void setPreferredStatusBarStyle(UIStatusBarStyle s) { statusBarStyle_ = s; }
    void setNeedsStatusBarAppearanceUpdate() {}

    // Popups shown over this controller by the popup presenter (see
    // platform/PopupPresenter.h): animation kinds 0 fade, 1 slide in from
    // the bottom, 3 slide out through the top, 4 slide out through the bottom.
    void presentPopupViewController(const std::shared_ptr<UIViewController>& popup, int animationType,
                                    std::function<void()> dismissed = nullptr);
    // Closes the popup shown last over this controller.
    void dismissPopupViewControllerWithanimationType(int animationType);
    // Closes one named popup shown over this controller.
    void dismissPopupViewController(const std::shared_ptr<UIViewController>& popup, int animationType);

    // Appearance bookkeeping used by containers: runs this controller's
    // callbacks and forwards them to the children that show.
    void beginAppearanceTransition(bool isAppearing, bool animated);
    void endAppearanceTransition();
    // The children whose appearance follows this controller's (all children
    // by default; containers name the shown one).
    virtual std::vector<std::shared_ptr<UIViewController>> childViewControllersForAppearance() const {
        return children_;
    }

    template <class T>
    std::shared_ptr<T> sharedAs() {
        return std::dynamic_pointer_cast<T>(shared_from_this());
    }
    // What an answer arriving later holds: the screen may be gone by then.
    template <class T>
    std::weak_ptr<T> weakAs() {
        return sharedAs<T>();
    }

protected:
    // Transitions run by containers (sets parent links without callbacks).
    void attachChild(const std::shared_ptr<UIViewController>& child);
    void detachChild(const std::shared_ptr<UIViewController>& child);

private:
    friend class UINavigationController;
    friend class UIApplication;
    friend class UIWindow;
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
    std::shared_ptr<UIViewController> modalHost();
    void finishPresentation(const std::shared_ptr<UIViewController>& presented, bool animated,
                            std::function<void()> completion, bool coversPresenter);
    std::shared_ptr<UIView> view_;
    std::string title_;
    std::string nibName_;
    std::string storyboardIdentifier_;
    std::shared_ptr<UINavigationItem> navigationItem_;
    std::weak_ptr<UIViewController> parent_;
    std::vector<std::shared_ptr<UIViewController>> children_;
    std::shared_ptr<UIViewController> presented_;
    std::weak_ptr<UIViewController> presenting_;
    UIModalPresentationStyle modalPresentationStyle_ = UIModalPresentationFullScreen;
    UIModalTransitionStyle modalTransitionStyle_ = UIModalTransitionStyleCoverVertical;
    bool definesPresentationContext_ = false;
    CGSize preferredContentSize_;
    UIPopoverPresentationController popover_;
    bool hidesBottomBar_ = false;
    bool adjustsInsets_ = true;
    bool statusBarHidden_ = false;
    UIStatusBarStyle statusBarStyle_ = UIStatusBarStyleDefault;
    Appearance appearance_ = Appearance::Disappeared;
    bool pendingAnimated_ = false;
    bool beingPresented_ = false;
    bool beingDismissed_ = false;
    bool movingToParent_ = false;
    bool movingFromParent_ = false;
    std::vector<std::function<void()>> releaseActions_;
};

