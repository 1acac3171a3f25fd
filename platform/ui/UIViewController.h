// View controllers of the simulated UI toolkit: the screen base class, the
// navigation controller with its bar items, and the alert controller.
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

#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITextField.h"

class UIImage;
class UINavigationController;
class UINavigationItem;
class UIBarButtonItem;
class SideMenuContainer;
struct NSNotification;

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
    virtual ~UIViewController() = default;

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
};

// ---------------------------------------------------------------------------
// Bar button items and navigation items

enum UIBarButtonItemStyle { UIBarButtonItemStylePlain, UIBarButtonItemStyleBordered, UIBarButtonItemStyleDone };
enum UIBarButtonSystemItem { UIBarButtonSystemItemDone, UIBarButtonSystemItemCancel, UIBarButtonSystemItemEdit,
                             UIBarButtonSystemItemSave, UIBarButtonSystemItemAdd,
                             UIBarButtonSystemItemFlexibleSpace, UIBarButtonSystemItemFixedSpace,
                             UIBarButtonSystemItemCompose, UIBarButtonSystemItemReply,
                             UIBarButtonSystemItemAction, UIBarButtonSystemItemOrganize,
                             UIBarButtonSystemItemBookmarks, UIBarButtonSystemItemSearch,
                             UIBarButtonSystemItemRefresh, UIBarButtonSystemItemStop,
                             UIBarButtonSystemItemCamera, UIBarButtonSystemItemTrash };

class UIBarButtonItem : public std::enable_shared_from_this<UIBarButtonItem> {
public:
    using Action = std::function<void()>;
    UIBarButtonItem() = default;
    static std::shared_ptr<UIBarButtonItem> itemWithTitle(const std::string& title, UIBarButtonItemStyle style,
                                                          Action action);
    static std::shared_ptr<UIBarButtonItem> itemWithImage(std::shared_ptr<UIImage> image,
                                                          UIBarButtonItemStyle style, Action action);
    static std::shared_ptr<UIBarButtonItem> itemWithSystemItem(UIBarButtonSystemItem item, Action action);
    static std::shared_ptr<UIBarButtonItem> itemWithCustomView(std::shared_ptr<UIView> view);

    const std::string& title() const { return title_; }
    void setTitle(const std::string& t) { title_ = t; }
    std::shared_ptr<UIImage> image() const { return image_; }
    void setImage(std::shared_ptr<UIImage> i) { image_ = std::move(i); }
    UIBarButtonItemStyle style() const { return style_; }
    void setStyle(UIBarButtonItemStyle s) { style_ = s; }
    std::optional<UIBarButtonSystemItem> systemItem() const { return systemItem_; }
    std::shared_ptr<UIView> customView() const { return customView_; }
    void setCustomView(std::shared_ptr<UIView> v) { customView_ = std::move(v); }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
    std::optional<UIColor> tintColor() const { return tintColor_; }
    void setTintColor(std::optional<UIColor> c) { tintColor_ = c; }
    NSInteger tag() const { return tag_; }
    void setTag(NSInteger t) { tag_ = t; }
    CGFloat width() const { return width_; }
    void setWidth(CGFloat w) { width_ = w; }
    const std::string& accessibilityLabel() const { return accessibilityLabel_; }
    void setAccessibilityLabel(const std::string& l) { accessibilityLabel_ = l; }
    const std::string& outletName() const { return outletName_; }
    void setOutletName(const std::string& n) { outletName_ = n; }
    void setAction(Action a) { action_ = std::move(a); }
    const Action& action() const { return action_; }
    // A user's tap: runs the action when enabled (a custom view's button is
    // tapped instead). Returns false when nothing could run.
    bool simulateTap(std::string* why = nullptr);

private:
    std::string title_;
    std::shared_ptr<UIImage> image_;
    UIBarButtonItemStyle style_ = UIBarButtonItemStylePlain;
    std::optional<UIBarButtonSystemItem> systemItem_;
    std::shared_ptr<UIView> customView_;
    bool enabled_ = true;
    std::optional<UIColor> tintColor_;
    NSInteger tag_ = 0;
    CGFloat width_ = 0;
    std::string accessibilityLabel_;
    std::string outletName_;
    Action action_;
};

class UINavigationItem {
public:
    // The title; empty falls back to the controller's title.
    const std::string& title() const { return title_; }
    void setTitle(const std::string& t) { title_ = t; }
    std::shared_ptr<UIView> titleView() const { return titleView_; }
    void setTitleView(std::shared_ptr<UIView> v) { titleView_ = std::move(v); }
    const std::string& prompt() const { return prompt_; }
    void setPrompt(const std::string& p) { prompt_ = p; }
    std::shared_ptr<UIBarButtonItem> leftBarButtonItem() const;
    void setLeftBarButtonItem(std::shared_ptr<UIBarButtonItem> item, bool animated = false);
    const std::vector<std::shared_ptr<UIBarButtonItem>>& leftBarButtonItems() const { return left_; }
    void setLeftBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>> items, bool animated = false);
    std::shared_ptr<UIBarButtonItem> rightBarButtonItem() const;
    void setRightBarButtonItem(std::shared_ptr<UIBarButtonItem> item, bool animated = false);
    const std::vector<std::shared_ptr<UIBarButtonItem>>& rightBarButtonItems() const { return right_; }
    void setRightBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>> items, bool animated = false);
    std::shared_ptr<UIBarButtonItem> backBarButtonItem() const { return back_; }
    void setBackBarButtonItem(std::shared_ptr<UIBarButtonItem> item) { back_ = std::move(item); }
    bool hidesBackButton() const { return hidesBackButton_; }
    void setHidesBackButton(bool h, bool animated = false) {
        (void)animated;
        hidesBackButton_ = h;
    }
    bool leftItemsSupplementBackButton() const { return supplementBack_; }
    void setLeftItemsSupplementBackButton(bool s) { supplementBack_ = s; }

private:
    std::string title_;
    std::shared_ptr<UIView> titleView_;
    std::string prompt_;
    std::vector<std::shared_ptr<UIBarButtonItem>> left_;
    std::vector<std::shared_ptr<UIBarButtonItem>> right_;
    std::shared_ptr<UIBarButtonItem> back_;
    bool hidesBackButton_ = false;
    bool supplementBack_ = false;
};

// The bar's look (values only).
class UINavigationBar : public UIView {
public:
    using UIView::UIView;
    std::optional<UIColor> barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::optional<UIColor> c) { barTintColor_ = c; }
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool t) { translucent_ = t; }
    std::optional<UIFont> titleFont() const { return titleFont_; }
    std::optional<UIColor> titleColor() const { return titleColor_; }
    // The title text attributes (font and colour).
    void setTitleTextAttributes(std::optional<UIFont> font, std::optional<UIColor> color) {
        titleFont_ = font;
        titleColor_ = color;
    }
    std::shared_ptr<UIImage> backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(std::shared_ptr<UIImage> i) { backgroundImage_ = std::move(i); }
    std::shared_ptr<UIImage> shadowImage() const { return shadowImage_; }
    void setShadowImage(std::shared_ptr<UIImage> i) { shadowImage_ = std::move(i); }
    std::string className() const override { return "UINavigationBar"; }

private:
    std::optional<UIColor> barTintColor_;
    bool translucent_ = true;
    std::optional<UIFont> titleFont_;
    std::optional<UIColor> titleColor_;
    std::shared_ptr<UIImage> backgroundImage_;
    std::shared_ptr<UIImage> shadowImage_;
};

class UINavigationController : public UIViewController {
public:
    UINavigationController() = default;
    // Use create() to start with a root controller.
    static std::shared_ptr<UINavigationController> create(const std::shared_ptr<UIViewController>& root);
    static std::shared_ptr<UINavigationController> initWithRootViewController(
        const std::shared_ptr<UIViewController>& root) {
        return create(root);
    }

    const std::vector<std::shared_ptr<UIViewController>>& viewControllers() const { return stack_; }
    void setViewControllers(std::vector<std::shared_ptr<UIViewController>> controllers, bool animated = false);
    std::shared_ptr<UIViewController> topViewController() const;
    // The controller presented over the top one, else the top one.
    std::shared_ptr<UIViewController> visibleViewController() const;
    void pushViewController(const std::shared_ptr<UIViewController>& controller, bool animated);
    // The popped controller; nothing at the root.
    std::shared_ptr<UIViewController> popViewControllerAnimated(bool animated);
    std::vector<std::shared_ptr<UIViewController>> popToRootViewControllerAnimated(bool animated);
    std::vector<std::shared_ptr<UIViewController>> popToViewController(
        const std::shared_ptr<UIViewController>& controller, bool animated);

    std::shared_ptr<UINavigationBar> navigationBar();
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false) {
        (void)animated;
        barHidden_ = hidden;
    }
    bool isToolbarHidden() const { return toolbarHidden_; }
    void setToolbarHidden(bool hidden, bool animated = false) {
        (void)animated;
        toolbarHidden_ = hidden;
    }

    // The platform's back button (shown when the stack has more than one
    // controller and the top's navigation item does not hide it): pops.
    bool simulateBackButton(std::string* why = nullptr);

    void loadView() override;
    std::vector<std::shared_ptr<UIViewController>> childViewControllersForAppearance() const override;
    std::string screenName() const override { return "UINavigationController"; }

private:
    void showTop(const std::shared_ptr<UIViewController>& oldTop, bool animated, bool popping);
    std::vector<std::shared_ptr<UIViewController>> stack_;
    std::shared_ptr<UINavigationBar> bar_;
    bool barHidden_ = false;
    bool toolbarHidden_ = true;
};

// ---------------------------------------------------------------------------
// Page view controller

enum UIPageViewControllerTransitionStyle { UIPageViewControllerTransitionStylePageCurl,
                                           UIPageViewControllerTransitionStyleScroll };
enum UIPageViewControllerNavigationOrientation { UIPageViewControllerNavigationOrientationHorizontal,
                                                 UIPageViewControllerNavigationOrientationVertical };
enum UIPageViewControllerNavigationDirection { UIPageViewControllerNavigationDirectionForward,
                                               UIPageViewControllerNavigationDirectionReverse };

class UIPageViewController;

class UIPageViewControllerDataSource {
public:
    virtual ~UIPageViewControllerDataSource() = default;
    virtual std::shared_ptr<UIViewController> viewControllerBeforeViewController(
        const std::shared_ptr<UIPageViewController>&, const std::shared_ptr<UIViewController>&) = 0;
    virtual std::shared_ptr<UIViewController> viewControllerAfterViewController(
        const std::shared_ptr<UIPageViewController>&, const std::shared_ptr<UIViewController>&) = 0;
};

class UIPageViewControllerDelegate {
public:
    virtual ~UIPageViewControllerDelegate() = default;
    virtual void willTransitionToViewControllers(const std::shared_ptr<UIPageViewController>&,
                                                 const std::vector<std::shared_ptr<UIViewController>>&) {}
    virtual void didFinishAnimating(const std::shared_ptr<UIPageViewController>&, bool /*finished*/,
                                    const std::vector<std::shared_ptr<UIViewController>>& /*previous*/,
                                    bool /*completed*/) {}
};

// Shows one page at a time. Its view holds a scroll view (scroll style),
// whose scrollEnabled decides whether the user can swipe between pages.
class UIPageViewController : public UIViewController {
public:
    explicit UIPageViewController(
        UIPageViewControllerTransitionStyle style = UIPageViewControllerTransitionStyleScroll,
        UIPageViewControllerNavigationOrientation orientation = UIPageViewControllerNavigationOrientationHorizontal)
        : style_(style), orientation_(orientation) {}
    UIPageViewControllerTransitionStyle transitionStyle() const { return style_; }
    UIPageViewControllerNavigationOrientation navigationOrientation() const { return orientation_; }
    std::shared_ptr<UIPageViewControllerDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::shared_ptr<UIPageViewControllerDataSource>& d) { dataSource_ = d; }
    std::shared_ptr<UIPageViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UIPageViewControllerDelegate>& d) { delegate_ = d; }
    const std::vector<std::shared_ptr<UIViewController>>& viewControllers() const { return pages_; }
    // Shows the page; the completion runs on the next turn with true.
    void setViewControllers(std::vector<std::shared_ptr<UIViewController>> pages,
                            UIPageViewControllerNavigationDirection direction, bool animated,
                            std::function<void(bool)> completion = nullptr);
    // The scroll view the user swipes (scroll style).
    std::shared_ptr<UIScrollView> scrollView();
    // A user's swipe to the next (forward) or previous page: asks the data
    // source, shows its page and tells the delegate. False when swiping is
    // off or there is no page there.
    bool simulateSwipe(bool forward, std::string* why = nullptr);
    // Switch the user's swiping between pages off and back on (the pager's
    // own scroll view).
    void forbidPageScroll();
    void recoverPageScroll();

    void loadView() override;
    std::vector<std::shared_ptr<UIViewController>> childViewControllersForAppearance() const override {
        return pages_;
    }

private:
    void show(const std::vector<std::shared_ptr<UIViewController>>& pages);
    UIPageViewControllerTransitionStyle style_;
    UIPageViewControllerNavigationOrientation orientation_;
    std::weak_ptr<UIPageViewControllerDataSource> dataSource_;
    std::weak_ptr<UIPageViewControllerDelegate> delegate_;
    std::vector<std::shared_ptr<UIViewController>> pages_;
    std::shared_ptr<UIScrollView> scrollView_;
};


// ---------------------------------------------------------------------------
// The system share sheet: presented with the items to share; nothing is
// shared here. Its view shows the items (a label each: `text: "…"` or
// `image: "name" W×H`), a button for each activity it offers (Message, Mail,
// Copy, Weibo, less the excluded ones) and "Cancel". Choosing an activity
// closes the sheet and reports it completed; "Cancel" reports no activity,
// not completed. A test may also finish it with simulateFinish.

// Activities of the share sheet that an application may exclude.
inline constexpr const char* UIActivityTypePostToWeibo = "UIActivityTypePostToWeibo";
inline constexpr const char* UIActivityTypeCopyToPasteboard = "UIActivityTypeCopyToPasteboard";
inline constexpr const char* UIActivityTypeMail = "UIActivityTypeMail";
inline constexpr const char* UIActivityTypeMessage = "UIActivityTypeMessage";

class UIActivityViewController : public UIViewController {
public:
    using Completion = std::function<void(const std::string& activityType, bool completed)>;
    UIActivityViewController(std::vector<std::string> texts, std::vector<std::shared_ptr<UIImage>> images)
        : texts_(std::move(texts)), images_(std::move(images)) {
        setModalPresentationStyle(UIModalPresentationOverFullScreen);
    }
    const std::vector<std::string>& textItems() const { return texts_; }
    const std::vector<std::shared_ptr<UIImage>>& imageItems() const { return images_; }
    std::vector<std::string> excludedActivityTypes;
    void setCompletionWithItemsHandler(Completion c) { completion_ = std::move(c); }
    // The user picks an activity (or cancels): the sheet closes, then the
    // completion runs.
    void simulateFinish(const std::string& activityType, bool completed);
    // The titles of the sheet's buttons, "Cancel" last; a user's choice of
    // one of them (false, with the reason, when the sheet has none such).
    std::vector<std::string> choiceTitles() const;
    bool simulateChoose(const std::string& title, std::string* why = nullptr);
    static constexpr const char* kCancelTitle = "Cancel";
    std::string screenName() const override { return "UIActivityViewController"; }
    void viewDidLoad() override;

private:
    std::vector<std::string> texts_;
    std::vector<std::shared_ptr<UIImage>> images_;
    Completion completion_;
};

// ---------------------------------------------------------------------------
// Alerts

enum UIAlertControllerStyle { UIAlertControllerStyleActionSheet, UIAlertControllerStyleAlert };
enum UIAlertActionStyle { UIAlertActionStyleDefault, UIAlertActionStyleCancel, UIAlertActionStyleDestructive };

class UIAlertAction : public std::enable_shared_from_this<UIAlertAction> {
public:
    using Handler = std::function<void(const std::shared_ptr<UIAlertAction>&)>;
    static std::shared_ptr<UIAlertAction> actionWithTitle(const std::string& title, UIAlertActionStyle style,
                                                          Handler handler = nullptr);
    const std::string& title() const { return title_; }
    UIAlertActionStyle style() const { return style_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
    const Handler& handler() const { return handler_; }
    // The button's title colour (the platform's "titleTextColor" value).
    std::optional<UIColor> titleTextColor() const { return titleTextColor_; }
    void setTitleTextColor(std::optional<UIColor> c) { titleTextColor_ = c; }
    void setTintColorForButton(const UIColor& color) { setTitleTextColor(color); }
    // An image shown beside the title (the platform's "image" value).
    std::shared_ptr<UIImage> image() const { return image_; }
    void setImage(std::shared_ptr<UIImage> i) { image_ = std::move(i); }

private:
    std::string title_;
    UIAlertActionStyle style_ = UIAlertActionStyleDefault;
    Handler handler_;
    bool enabled_ = true;
    std::optional<UIColor> titleTextColor_;
    std::shared_ptr<UIImage> image_;
};

class UIAlertController : public UIViewController {
public:
    static std::shared_ptr<UIAlertController> alertControllerWithTitle(const std::optional<std::string>& title,
                                                                      const std::optional<std::string>& message,
                                                                      UIAlertControllerStyle style);
    const std::optional<std::string>& alertTitle() const { return title_; }
    void setAlertTitle(std::optional<std::string> t) { title_ = std::move(t); }
    const std::optional<std::string>& message() const { return message_; }
    void setMessage(std::optional<std::string> m) { message_ = std::move(m); }
    UIAlertControllerStyle preferredStyle() const { return style_; }
    const std::vector<std::shared_ptr<UIAlertAction>>& actions() const { return actions_; }
    void addAction(const std::shared_ptr<UIAlertAction>& action) { actions_.push_back(action); }
    std::shared_ptr<UIAlertAction> preferredAction() const { return preferredAction_; }
    void setPreferredAction(std::shared_ptr<UIAlertAction> a) { preferredAction_ = std::move(a); }
    // Alerts only: adds a text field, configured by the handler.
    void addTextFieldWithConfigurationHandler(
        const std::function<void(const std::shared_ptr<UITextField>&)>& configuration = nullptr);
    const std::vector<std::shared_ptr<UITextField>>& textFields() const { return textFields_; }
    // The platform's "attributedTitle" / "attributedMessage" values.
    const std::optional<NSAttributedString>& attributedTitle() const { return attributedTitle_; }
    void setAttributedTitle(std::optional<NSAttributedString> t) { attributedTitle_ = std::move(t); }
    const std::optional<NSAttributedString>& attributedMessage() const { return attributedMessage_; }
    void setAttributedMessage(std::optional<NSAttributedString> m) { attributedMessage_ = std::move(m); }
    // A controller shown inside the alert (the platform's
    // "contentViewController" value: pickers in action sheets).
    std::shared_ptr<UIViewController> contentViewController() const { return content_; }
    void setContentViewController(std::shared_ptr<UIViewController> c);
    void setViewControler(std::shared_ptr<UIViewController> screen) { setContentViewController(std::move(screen)); }
    // The title shown: the attributed title's text, else the title.
    std::string shownTitle() const;
    std::string shownMessage() const;

    // A user's press of the button with this title: the alert is dismissed,
    // then the action's handler runs on the main queue. False when no
    // enabled button has the title or the alert is not on screen.
    bool simulatePressButton(const std::string& title, std::string* why = nullptr);

    void loadView() override;
    std::string screenName() const override { return "UIAlertController"; }

private:
    std::optional<std::string> title_;
    std::optional<std::string> message_;
    UIAlertControllerStyle style_ = UIAlertControllerStyleAlert;
    std::vector<std::shared_ptr<UIAlertAction>> actions_;
    std::shared_ptr<UIAlertAction> preferredAction_;
    std::vector<std::shared_ptr<UITextField>> textFields_;
    std::optional<NSAttributedString> attributedTitle_;
    std::optional<NSAttributedString> attributedMessage_;
    std::shared_ptr<UIViewController> content_;
};

// Whether a controller is an alert (the rule "no alert over an alert" of the
// callers reads topMostViewController() with it).
bool isAlert(const std::shared_ptr<UIViewController>& controller);
