// View controllers of the simulated UI toolkit: loading the view, the
// title, child controllers (containment) and the appearance callbacks.
// Presentation, navigation, pages, the share sheet, alerts and bar items
// have files of their own.
#include "platform/ui/UIViewController.h"

#include <algorithm>
#include <iostream>

#include "platform/ui/Device.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/core/Dispatch.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UIKitInternal.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"

namespace UIKitInternal {
void scheduleTransitionEnd(std::vector<std::shared_ptr<UIViewController>> controllers,
                           std::function<void()> completion) {
    // The block owns the controllers, so they stay alive until their transition ends even if a
    // container has dropped them. The completion comes last and sees them in their final state.
    dispatchMainAsync([controllers = std::move(controllers), completion = std::move(completion)] {
        for (auto& c : controllers)
            if (c) c->endAppearanceTransition();
        if (completion) completion();
    });
}

void logWarning(const std::string& text) { std::cerr << "UIKit warning: " << text << "\n"; }
void logProblem(const std::string& text) { std::cerr << "UIKit: " << text << "\n"; }

// The constant false lets a caller refuse and give the reason in one return statement; why may be
// null.
bool refuseWhy(std::string* why, const std::string& text) {
    if (why) *why = text;
    return false;
}
}  // namespace UIKitInternal

// ---------------------------------------------------------------------------
// UIViewController

UIViewController::~UIViewController() {
    // The subclass part is already destroyed here and weak pointers to the screen no longer lock.
    // Moving the list out keeps the loop apart from the member.
    auto actions = std::move(releaseActions_);
    for (auto& action : actions)
        if (action) action();
}

std::shared_ptr<UIView> UIViewController::view() {
    if (!view_) {
        loadView();
        // An override of loadView may return without calling setView; the plain white view keeps
        // viewDidLoad and the callers from meeting a null one.
        if (!view_) {
            auto v = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
            v->setBackgroundColor(UIColor::whiteColor());
            setView(v);
        }
        // Runs once view_ is set, so a viewDidLoad that calls view() gets the loaded view instead
        // of starting another load.
        viewDidLoad();
    }
    return view_;
}

void UIViewController::setView(const std::shared_ptr<UIView>& view) {
    // The old view loses its link to this controller only when it is really replaced; setting the
    // same view again just renews the link.
    if (view_ && view_ != view) view_->setViewController(nullptr);
    view_ = view;
    // lock() gives null, where shared_from_this() would throw, if no shared_ptr owns the
    // controller yet.
    if (view_) view_->setViewController(weak_from_this().lock());
}

void UIViewController::loadView() {
    auto v = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
    v->setBackgroundColor(UIColor::whiteColor());
    setView(v);
}

std::string UIViewController::title() const { return title_; }

void UIViewController::setTitle(const std::string& title) {
    title_ = title;
    navigationItem()->setTitle(title);
}

// typeid on the object gives its dynamic type, so a subclass reports its own name without
// overriding this.
std::string UIViewController::screenName() const { return UIKitDemangledName(typeid(*this)); }

std::shared_ptr<UINavigationItem> UIViewController::navigationItem() {
    if (!navigationItem_) navigationItem_ = std::make_shared<UINavigationItem>();
    return navigationItem_;
}

void UIViewController::attachChild(const std::shared_ptr<UIViewController>& child) {
    if (!child) return;
    if (std::find(children_.begin(), children_.end(), child) == children_.end()) children_.push_back(child);
    // The link is weak because the parent already owns the child; two strong links would keep both
    // alive forever.
    child->parent_ = weak_from_this();
}

void UIViewController::detachChild(const std::shared_ptr<UIViewController>& child) {
    if (!child) return;
    // What the child showed as popups goes with it.
    PopupPresenter::closePopupsOf(child);
    children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
    // A child that has since been attached to another parent keeps that newer link.
    if (child->parent_.lock().get() == this) child->parent_.reset();
}

void UIViewController::addChildViewController(const std::shared_ptr<UIViewController>& child) {
    if (!child || child.get() == this) return;
    auto self = shared_from_this();
    if (child->parentViewController() == self) return;
    // The old parent lets go first, so the child hears of leaving (a null parent) before it hears
    // of the new one.
    if (child->parentViewController()) child->removeFromParentViewController();
    child->willMoveToParentViewController(self);
    // As on the platform, a child being added reports moving to its parent
    // through its first appearance there (one already shown has had it).
    child->movingFromParent_ = false;
    if (!child->isOnScreen()) child->movingToParent_ = true;
    attachChild(child);
}

void UIViewController::removeFromParentViewController() {
    auto parent = parentViewController();
    if (!parent) return;
    // The parent's list may hold the last reference; this one keeps the controller alive through
    // detachChild and the callback after it.
    auto self = shared_from_this();
    // A shown child being removed reports moving from its parent through the
    // disappearance that follows (its view may leave after it).
    if (isOnScreen()) movingFromParent_ = true;
    parent->detachChild(self);
    didMoveToParentViewController(nullptr);
}

std::shared_ptr<UINavigationController> UIViewController::navigationController() const {
    // The search starts at the parent, so a navigation controller finds the one around it, or
    // null, and not itself.
    for (auto p = parentViewController(); p; p = p->parentViewController())
        if (auto nav = std::dynamic_pointer_cast<UINavigationController>(p)) return nav;
    return nullptr;
}

void UIViewController::dismissKeyboard() {
    // Reads view_ rather than view(), so hiding the keyboard doesn't load a view.
    if (view_) view_->endEditing(true);
}

void UIViewController::beginAppearanceTransition(bool isAppearing, bool animated) {
    if (isAppearing) {
        // A repeated begin stops here, before the children, so viewWillAppear runs once per
        // appearance.
        if (appearance_ == Appearance::Appearing || appearance_ == Appearance::Appeared) return;
        (void)view();
        // Set after the view has loaded, so viewDidLoad comes before viewWillAppear and still sees
        // isOnScreen() as false.
        appearance_ = Appearance::Appearing;
        pendingAnimated_ = animated;
        viewWillAppear(animated);
    } else {
        // A controller that never appeared gets no disappearance callbacks. One still in Appearing
        // passes, and its next end then runs viewDidDisappear with no viewDidAppear before it.
        if (appearance_ == Appearance::Disappearing || appearance_ == Appearance::Disappeared) return;
        appearance_ = Appearance::Disappearing;
        pendingAnimated_ = animated;
        viewWillDisappear(animated);
    }
    // The list is returned by value, so a callback that adds or removes children doesn't disturb
    // the loop. Each child checks its own state and skips a step it has already taken.
    for (auto& child : childViewControllersForAppearance())
        if (child) child->beginAppearanceTransition(isAppearing, animated);
    if (isAppearing && view_) view_->layoutIfNeeded();
}

void UIViewController::endAppearanceTransition() {
    if (appearance_ == Appearance::Appearing) {
        appearance_ = Appearance::Appeared;
        // As on the platform, the did-appear and did-disappear callbacks
        // still see whether the screen is being pushed or popped.
        viewDidAppear(pendingAnimated_);
        movingToParent_ = movingFromParent_ = false;
    } else if (appearance_ == Appearance::Disappearing) {
        appearance_ = Appearance::Disappeared;
        viewDidDisappear(pendingAnimated_);
        // movingToParent_ is left alone: a child added to a new parent while still disappearing
        // keeps it for its next appearance.
        movingFromParent_ = false;
    } else {
        // Nothing is under way, so an extra end does nothing: after one begin and two scheduled
        // ends, the second finds Appeared and returns without reaching the children.
        return;
    }
    for (auto& child : childViewControllersForAppearance())
        if (child) child->endAppearanceTransition();
}
