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

namespace UIKitInternal {
void scheduleTransitionEnd(std::vector<std::shared_ptr<UIViewController>> controllers,
                           std::function<void()> completion) {
    dispatchMainAsync([controllers = std::move(controllers), completion = std::move(completion)] {
        for (auto& c : controllers)
            if (c) c->endAppearanceTransition();
        if (completion) completion();
    });
}

void logWarning(const std::string& text) { std::cerr << "UIKit warning: " << text << "\n"; }
void logProblem(const std::string& text) { std::cerr << "UIKit: " << text << "\n"; }
}  // namespace UIKitInternal

namespace {
bool refuseWhy(std::string* why, const std::string& text) {
    if (why) *why = text;
    return false;
}
}  // namespace

// ---------------------------------------------------------------------------
// UIViewController

std::shared_ptr<UIView> UIViewController::view() {
    if (!view_) {
        loadView();
        if (!view_) {
            auto v = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
            v->setBackgroundColor(UIColor::whiteColor());
            setView(v);
        }
        viewDidLoad();
    }
    return view_;
}

void UIViewController::setView(const std::shared_ptr<UIView>& view) {
    if (view_ && view_ != view) view_->setViewController(nullptr);
    view_ = view;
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

std::string UIViewController::screenName() const { return UIKitDemangledName(typeid(*this)); }

std::shared_ptr<UINavigationItem> UIViewController::navigationItem() {
    if (!navigationItem_) navigationItem_ = std::make_shared<UINavigationItem>();
    return navigationItem_;
}

void UIViewController::attachChild(const std::shared_ptr<UIViewController>& child) {
    if (!child) return;
    if (std::find(children_.begin(), children_.end(), child) == children_.end()) children_.push_back(child);
    child->parent_ = weak_from_this();
}

void UIViewController::detachChild(const std::shared_ptr<UIViewController>& child) {
    if (!child) return;
    // What the child showed as popups goes with it.
    PopupPresenter::closePopupsOf(child);
    children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
    if (child->parent_.lock().get() == this) child->parent_.reset();
}

void UIViewController::addChildViewController(const std::shared_ptr<UIViewController>& child) {
    if (!child || child.get() == this) return;
    auto self = shared_from_this();
    if (child->parentViewController() == self) return;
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
    auto self = shared_from_this();
    // A shown child being removed reports moving from its parent through the
    // disappearance that follows (its view may leave after it).
    if (isOnScreen()) movingFromParent_ = true;
    parent->detachChild(self);
    didMoveToParentViewController(nullptr);
}

std::shared_ptr<UINavigationController> UIViewController::navigationController() const {
    for (auto p = parentViewController(); p; p = p->parentViewController())
        if (auto nav = std::dynamic_pointer_cast<UINavigationController>(p)) return nav;
    return nullptr;
}

std::shared_ptr<UIViewController> UIViewController::modalHost() {
    auto top = shared_from_this();
    while (auto p = top->parentViewController()) top = p;
    if (top->presenting_.lock()) return top;
    auto window = UIApplication::sharedApplication().keyWindow();
    if (window && window->rootViewController() == top) return top;
    // A controller shown outside the controller hierarchy (a popup's) whose
    // view is in a window presents from the top of that window's chain.
    if (top->view_) {
        if (auto w = top->view_->window()) {
            if (auto root = w->rootViewController(); root && root != top) {
                auto c = root;
                while (c->presented_) c = c->presented_;
                return c;
            }
        }
    }
    return top;
}

std::shared_ptr<UIViewController> UIViewController::presentedViewController() const {
    auto self = std::const_pointer_cast<UIViewController>(shared_from_this());
    return self->modalHost()->presented_;
}

std::shared_ptr<UIViewController> UIViewController::presentingViewController() const {
    auto self = std::const_pointer_cast<UIViewController>(shared_from_this());
    return self->modalHost()->presenting_.lock();
}

namespace {
bool coversPresenter(const std::shared_ptr<UIViewController>& presented) {
    if (isAlert(presented)) return false;
    auto style = presented->modalPresentationStyle();
    return style == UIModalPresentationFullScreen || style == UIModalPresentationCurrentContext;
}
}  // namespace

void UIViewController::presentViewController(const std::shared_ptr<UIViewController>& controller, bool animated,
                                             std::function<void()> completion) {
    if (!controller) return;
    auto host = modalHost();
    if (host->presented_) {
        UIKitInternal::logWarning("attempt to present " + controller->screenName() + " on " + host->screenName() +
                                  " which is already presenting " + host->presented_->screenName());
        return;
    }
    if (controller->presenting_.lock() || controller->parentViewController() || controller == host) {
        UIKitInternal::logWarning("attempt to present " + controller->screenName() +
                                  " which is already shown elsewhere");
        return;
    }
    host->presented_ = controller;
    controller->presenting_ = host;
    controller->beingPresented_ = true;
    bool covers = coversPresenter(controller);
    bool hostShown = host->appearance_ == Appearance::Appearing || host->appearance_ == Appearance::Appeared;

    // The presented view goes on top of the window the presenter is in.
    auto view = controller->view();
    std::shared_ptr<UIWindow> window = host->view_ ? host->view_->window() : nullptr;
    if (window) {
        view->setFrame(window->bounds());
        window->addSubview(view);
    }
    std::vector<std::shared_ptr<UIViewController>> ending{controller};
    controller->beginAppearanceTransition(true, animated);
    view->layoutIfNeeded();
    if (covers && hostShown) {
        host->beginAppearanceTransition(false, animated);
        ending.push_back(host);
    }
    std::weak_ptr<UIViewController> weak = controller;
    UIKitInternal::scheduleTransitionEnd(ending, [weak, completion = std::move(completion)] {
        if (auto c = weak.lock()) c->beingPresented_ = false;
        if (completion) completion();
    });
}

void UIViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion) {
    auto host = modalHost();
    std::shared_ptr<UIViewController> presenter, target;
    if (host->presented_) {
        presenter = host;
        target = host->presented_;
    } else if (auto p = host->presenting_.lock()) {
        presenter = p;
        target = host;
    } else {
        return;
    }
    // The target and everything presented over it, top first.
    std::vector<std::shared_ptr<UIViewController>> chain;
    for (auto c = target; c; c = c->presented_) chain.insert(chain.begin(), c);
    bool covers = coversPresenter(target);
    presenter->presented_.reset();
    std::vector<std::shared_ptr<UIViewController>> ending;
    for (auto& c : chain) {
        PopupPresenter::closePopupsOf(c);
        c->beingDismissed_ = true;
        c->beginAppearanceTransition(false, animated);
        ending.push_back(c);
    }
    for (auto& c : chain) {
        c->presented_.reset();
        c->presenting_.reset();
        if (c->view_) c->view_->removeFromSuperview();
    }
    bool presenterOnScreen = presenter->view_ && presenter->view_->window();
    if (covers && presenterOnScreen) {
        presenter->beginAppearanceTransition(true, animated);
        ending.push_back(presenter);
    }
    UIKitInternal::scheduleTransitionEnd(ending, [chain, completion = std::move(completion)] {
        for (auto& c : chain) c->beingDismissed_ = false;
        if (completion) completion();
    });
}

void UIViewController::dismissKeyboard() {
    if (view_) view_->endEditing(true);
}

void UIViewController::beginAppearanceTransition(bool isAppearing, bool animated) {
    if (isAppearing) {
        if (appearance_ == Appearance::Appearing || appearance_ == Appearance::Appeared) return;
        (void)view();
        appearance_ = Appearance::Appearing;
        pendingAnimated_ = animated;
        viewWillAppear(animated);
    } else {
        if (appearance_ == Appearance::Disappearing || appearance_ == Appearance::Disappeared) return;
        appearance_ = Appearance::Disappearing;
        pendingAnimated_ = animated;
        viewWillDisappear(animated);
    }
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
        movingFromParent_ = false;
    } else {
        return;
    }
    for (auto& child : childViewControllersForAppearance())
        if (child) child->endAppearanceTransition();
}

// ---------------------------------------------------------------------------
// Bar button items and navigation items

std::shared_ptr<UIBarButtonItem> UIBarButtonItem::itemWithTitle(const std::string& title, UIBarButtonItemStyle style,
                                                                Action action) {
    auto item = std::make_shared<UIBarButtonItem>();
    item->title_ = title;
    item->style_ = style;
    item->action_ = std::move(action);
    return item;
}

std::shared_ptr<UIBarButtonItem> UIBarButtonItem::itemWithImage(std::shared_ptr<UIImage> image,
                                                                UIBarButtonItemStyle style, Action action) {
    auto item = std::make_shared<UIBarButtonItem>();
    item->image_ = std::move(image);
    item->style_ = style;
    item->action_ = std::move(action);
    return item;
}

std::shared_ptr<UIBarButtonItem> UIBarButtonItem::itemWithSystemItem(UIBarButtonSystemItem systemItem, Action action) {
    static const char* titles[] = {"Done",  "Cancel", "Edit",    "Save",     "Add",    "",        "",
                                   "Compose", "Reply", "Action", "Organize", "Bookmarks", "Search", "Refresh",
                                   "Stop",  "Camera", "Trash"};
    auto item = std::make_shared<UIBarButtonItem>();
    item->systemItem_ = systemItem;
    item->title_ = titles[systemItem];
    item->action_ = std::move(action);
    return item;
}

std::shared_ptr<UIBarButtonItem> UIBarButtonItem::itemWithCustomView(std::shared_ptr<UIView> view) {
    auto item = std::make_shared<UIBarButtonItem>();
    item->customView_ = std::move(view);
    return item;
}

namespace {
std::shared_ptr<UIControl> firstControl(const std::shared_ptr<UIView>& view) {
    if (!view) return nullptr;
    if (auto c = std::dynamic_pointer_cast<UIControl>(view)) return c;
    for (auto& sub : view->subviews())
        if (auto c = firstControl(sub)) return c;
    return nullptr;
}
}  // namespace

bool UIBarButtonItem::simulateTap(std::string* why) {
    if (!enabled_) return refuseWhy(why, "bar button '" + (title_.empty() ? accessibilityLabel_ : title_) + "' is disabled");
    if (customView_) {
        if (auto control = firstControl(customView_)) {
            if (!control->isEnabled()) return refuseWhy(why, "the bar button's control is disabled");
            control->sendActionsForControlEvents(UIControlEventTouchDown | UIControlEventTouchUpInside);
            return true;
        }
        for (auto& r : customView_->gestureRecognizers())
            if (r->simulate()) return true;
    }
    if (!action_) return refuseWhy(why, "bar button '" + title_ + "' has no action");
    auto action = action_;
    action();
    return true;
}

std::shared_ptr<UIBarButtonItem> UINavigationItem::leftBarButtonItem() const {
    return left_.empty() ? nullptr : left_.front();
}
void UINavigationItem::setLeftBarButtonItem(std::shared_ptr<UIBarButtonItem> item, bool) {
    left_.clear();
    if (item) left_.push_back(std::move(item));
}
void UINavigationItem::setLeftBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>> items, bool) {
    left_ = std::move(items);
}
std::shared_ptr<UIBarButtonItem> UINavigationItem::rightBarButtonItem() const {
    return right_.empty() ? nullptr : right_.front();
}
void UINavigationItem::setRightBarButtonItem(std::shared_ptr<UIBarButtonItem> item, bool) {
    right_.clear();
    if (item) right_.push_back(std::move(item));
}
void UINavigationItem::setRightBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>> items, bool) {
    right_ = std::move(items);
}

// ---------------------------------------------------------------------------
// UINavigationController

std::shared_ptr<UINavigationController> UINavigationController::create(const std::shared_ptr<UIViewController>& root) {
    auto nav = std::make_shared<UINavigationController>();
    if (root) {
        if (root->parentViewController()) root->removeFromParentViewController();
        nav->stack_.push_back(root);
        nav->attachChild(root);
    }
    return nav;
}

void UINavigationController::loadView() {
    UIKitInternal::ManualAppearance manual;
    auto v = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
    setView(v);
    if (auto top = topViewController()) {
        auto tv = top->view();
        tv->setFrame(v->bounds());
        v->addSubview(tv);
    }
}

std::shared_ptr<UINavigationBar> UINavigationController::navigationBar() {
    if (!bar_) {
        bar_ = std::make_shared<UINavigationBar>(CGRectMake(0, 20, UIScreen::mainScreen().bounds().size.width, 44));
    }
    return bar_;
}

std::shared_ptr<UIViewController> UINavigationController::topViewController() const {
    return stack_.empty() ? nullptr : stack_.back();
}

std::shared_ptr<UIViewController> UINavigationController::visibleViewController() const {
    auto top = topViewController();
    if (!top) return nullptr;
    if (auto p = top->presentedViewController()) {
        while (p->presentedViewController() && p->presentedViewController() != p) p = p->presentedViewController();
        return p;
    }
    return top;
}

std::vector<std::shared_ptr<UIViewController>> UINavigationController::childViewControllersForAppearance() const {
    if (auto top = topViewController()) return {top};
    return {};
}

void UINavigationController::showTop(const std::shared_ptr<UIViewController>& oldTop, bool animated, bool popping) {
    auto newTop = topViewController();
    if (newTop == oldTop) return;
    UIKitInternal::ManualAppearance manual;
    if (isViewLoaded()) {
        if (oldTop && oldTop->isViewLoaded()) oldTop->view()->removeFromSuperview();
        if (newTop) {
            auto v = newTop->view();
            v->setFrame(view()->bounds());
            view()->addSubview(v);
        }
    }
    bool shown = isOnScreen();
    std::vector<std::shared_ptr<UIViewController>> ending;
    if (shown) {
        if (oldTop) {
            if (popping) oldTop->movingFromParent_ = true;
            oldTop->beginAppearanceTransition(false, animated);
            ending.push_back(oldTop);
        }
        if (newTop) {
            if (!popping) newTop->movingToParent_ = true;
            newTop->beginAppearanceTransition(true, animated);
            ending.push_back(newTop);
        }
        UIKitInternal::scheduleTransitionEnd(ending);
    }
}

void UINavigationController::setViewControllers(std::vector<std::shared_ptr<UIViewController>> controllers,
                                                bool animated) {
    auto oldTop = topViewController();
    auto oldStack = stack_;
    for (auto& c : controllers)
        if (c && c->parentViewController() && c->parentViewController().get() != this) c->removeFromParentViewController();
    stack_.clear();
    for (auto& c : controllers)
        if (c && std::find(stack_.begin(), stack_.end(), c) == stack_.end()) stack_.push_back(c);
    for (auto& c : stack_) attachChild(c);
    bool popping = oldTop && std::find(stack_.begin(), stack_.end(), oldTop) == stack_.end();
    showTop(oldTop, animated, popping);
    for (auto& c : oldStack)
        if (std::find(stack_.begin(), stack_.end(), c) == stack_.end()) detachChild(c);
}

void UINavigationController::pushViewController(const std::shared_ptr<UIViewController>& controller, bool animated) {
    if (!controller) return;
    if (std::find(stack_.begin(), stack_.end(), controller) != stack_.end()) {
        UIKitInternal::logWarning("pushing " + controller->screenName() + " which is already in the stack");
        return;
    }
    if (controller->parentViewController()) controller->removeFromParentViewController();
    auto oldTop = topViewController();
    stack_.push_back(controller);
    attachChild(controller);
    showTop(oldTop, animated, false);
}

std::shared_ptr<UIViewController> UINavigationController::popViewControllerAnimated(bool animated) {
    if (stack_.size() <= 1) return nullptr;
    auto popped = stack_.back();
    stack_.pop_back();
    showTop(popped, animated, true);
    detachChild(popped);
    return popped;
}

std::vector<std::shared_ptr<UIViewController>> UINavigationController::popToRootViewControllerAnimated(bool animated) {
    if (stack_.empty()) return {};
    return popToViewController(stack_.front(), animated);
}

std::vector<std::shared_ptr<UIViewController>> UINavigationController::popToViewController(
    const std::shared_ptr<UIViewController>& controller, bool animated) {
    auto it = std::find(stack_.begin(), stack_.end(), controller);
    if (it == stack_.end() || it + 1 == stack_.end()) return {};
    std::vector<std::shared_ptr<UIViewController>> popped(it + 1, stack_.end());
    auto oldTop = stack_.back();
    stack_.erase(it + 1, stack_.end());
    showTop(oldTop, animated, true);
    for (auto& c : popped) detachChild(c);
    return popped;
}

bool UINavigationController::simulateBackButton(std::string* why) {
    if (stack_.size() <= 1) return refuseWhy(why, "the navigation stack has no screen to go back to");
    auto top = topViewController();
    if (top->navigationItem()->hidesBackButton()) return refuseWhy(why, "the screen hides the back button");
    if (auto back = top->navigationItem()->leftBarButtonItem();
        back && !top->navigationItem()->leftItemsSupplementBackButton())
        return refuseWhy(why, "the screen replaces the back button with its own left item");
    popViewControllerAnimated(true);
    return true;
}

// ---------------------------------------------------------------------------
// UIPageViewController

std::shared_ptr<UIScrollView> UIPageViewController::scrollView() {
    (void)view();
    return scrollView_;
}

void UIPageViewController::loadView() {
    UIKitInternal::ManualAppearance manual;
    auto v = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
    setView(v);
    scrollView_ = std::make_shared<UIScrollView>(v->bounds());
    scrollView_->setPagingEnabled(true);
    scrollView_->setScrollEnabled(style_ == UIPageViewControllerTransitionStyleScroll);
    v->addSubview(scrollView_);
    for (auto& p : pages_) {
        p->view()->setFrame(scrollView_->bounds());
        scrollView_->addSubview(p->view());
    }
}

void UIPageViewController::show(const std::vector<std::shared_ptr<UIViewController>>& pages) {
    UIKitInternal::ManualAppearance manual;
    auto old = pages_;
    bool shown = isOnScreen();
    std::vector<std::shared_ptr<UIViewController>> ending;
    for (auto& p : old) {
        if (std::find(pages.begin(), pages.end(), p) != pages.end()) continue;
        if (shown) {
            p->beginAppearanceTransition(false, true);
            ending.push_back(p);
        }
        if (p->isViewLoaded()) p->view()->removeFromSuperview();
        detachChild(p);
    }
    pages_ = pages;
    for (auto& p : pages_) {
        if (std::find(old.begin(), old.end(), p) != old.end()) continue;
        attachChild(p);
        if (isViewLoaded()) {
            p->view()->setFrame(scrollView_->bounds());
            scrollView_->addSubview(p->view());
        }
        if (shown) {
            p->beginAppearanceTransition(true, true);
            ending.push_back(p);
        }
    }
    if (!ending.empty()) UIKitInternal::scheduleTransitionEnd(ending);
}

void UIPageViewController::setViewControllers(std::vector<std::shared_ptr<UIViewController>> pages,
                                              UIPageViewControllerNavigationDirection, bool,
                                              std::function<void(bool)> completion) {
    show(pages);
    if (completion) dispatchMainAsync([completion = std::move(completion)] { completion(true); });
}

bool UIPageViewController::simulateSwipe(bool forward, std::string* why) {
    if (!scrollView()->isScrollEnabled()) return refuseWhy(why, "swiping between pages is off");
    auto ds = dataSource();
    if (!ds || pages_.empty()) return refuseWhy(why, "the page view has no data source or page");
    auto self = std::static_pointer_cast<UIPageViewController>(shared_from_this());
    auto next = forward ? ds->viewControllerAfterViewController(self, pages_.front())
                        : ds->viewControllerBeforeViewController(self, pages_.front());
    if (!next) return refuseWhy(why, std::string("there is no page ") + (forward ? "after" : "before") + " this one");
    auto previous = pages_;
    if (auto d = delegate()) d->willTransitionToViewControllers(self, {next});
    show({next});
    if (auto d = delegate()) d->didFinishAnimating(self, true, previous, true);
    return true;
}

// ---------------------------------------------------------------------------
// UIActivityViewController

void UIActivityViewController::simulateFinish(const std::string& activityType, bool completed) {
    auto completion = completion_;
    dismissViewControllerAnimated(true, [completion, activityType, completed] {
        if (completion) completion(activityType, completed);
    });
}

namespace {
struct ShareActivity {
    const char* type;
    const char* title;
};
constexpr ShareActivity kShareActivities[] = {{UIActivityTypeMessage, "Message"},
                                              {UIActivityTypeMail, "Mail"},
                                              {UIActivityTypeCopyToPasteboard, "Copy"},
                                              {UIActivityTypePostToWeibo, "Weibo"}};
}  // namespace

void UIActivityViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    auto root = view();
    CGFloat width = root->bounds().size.width;
    CGFloat y = root->bounds().size.height / 2;
    auto line = [&](const std::shared_ptr<UIView>& v) {
        v->setFrame(CGRectMake(8, y, width - 16, 44));
        root->addSubview(v);
        y += 44;
    };
    int n = 0;
    for (const auto& text : texts_) {
        auto label = std::make_shared<UILabel>(CGRectZero);
        label->setOutletName("shareItem" + std::to_string(++n));
        label->setText("text: \"" + text + "\"");
        line(label);
    }
    for (const auto& image : images_) {
        auto label = std::make_shared<UILabel>(CGRectZero);
        label->setOutletName("shareItem" + std::to_string(++n));
        CGSize size = image ? image->size() : CGSizeZero;
        label->setText("image: \"" + (image ? image->name() : std::string()) + "\" " +
                       std::to_string(static_cast<long>(size.width)) + "×" +
                       std::to_string(static_cast<long>(size.height)));
        line(label);
    }
    std::weak_ptr<UIActivityViewController> weak =
        std::static_pointer_cast<UIActivityViewController>(shared_from_this());
    auto button = [&](const std::string& title, const std::string& type, bool completed) {
        auto b = UIButton::buttonWithType(UIButtonTypeSystem);
        b->setTitle(title);
        b->addTarget(
            [weak, type, completed] {
                if (auto self = weak.lock()) self->simulateFinish(type, completed);
            },
            UIControlEventTouchUpInside);
        line(b);
    };
    for (const auto& activity : kShareActivities) {
        const auto& excluded = excludedActivityTypes;
        if (std::find(excluded.begin(), excluded.end(), activity.type) == excluded.end())
            button(activity.title, activity.type, true);
    }
    button(kCancelTitle, "", false);
}

std::vector<std::string> UIActivityViewController::choiceTitles() const {
    std::vector<std::string> titles;
    for (const auto& activity : kShareActivities)
        if (std::find(excludedActivityTypes.begin(), excludedActivityTypes.end(), activity.type) ==
            excludedActivityTypes.end())
            titles.push_back(activity.title);
    titles.push_back(kCancelTitle);
    return titles;
}

bool UIActivityViewController::simulateChoose(const std::string& title, std::string* why) {
    if (title == kCancelTitle) {
        simulateFinish("", false);
        return true;
    }
    for (const auto& activity : kShareActivities) {
        if (title != activity.title) continue;
        if (std::find(excludedActivityTypes.begin(), excludedActivityTypes.end(), activity.type) !=
            excludedActivityTypes.end())
            break;
        simulateFinish(activity.type, true);
        return true;
    }
    std::string offered;
    for (const auto& t : choiceTitles()) offered += (offered.empty() ? "" : ", ") + t;
    return refuseWhy(why, "the share sheet offers no \"" + title + "\" (it offers " + offered + ")");
}

// ---------------------------------------------------------------------------
// Alerts

std::shared_ptr<UIAlertAction> UIAlertAction::actionWithTitle(const std::string& title, UIAlertActionStyle style,
                                                              Handler handler) {
    auto a = std::make_shared<UIAlertAction>();
    a->title_ = title;
    a->style_ = style;
    a->handler_ = std::move(handler);
    return a;
}

std::shared_ptr<UIAlertController> UIAlertController::alertControllerWithTitle(
    const std::optional<std::string>& title, const std::optional<std::string>& message, UIAlertControllerStyle style) {
    auto a = std::make_shared<UIAlertController>();
    a->title_ = title;
    a->message_ = message;
    a->style_ = style;
    a->setModalPresentationStyle(UIModalPresentationOverFullScreen);
    return a;
}

void UIAlertController::loadView() {
    UIKitInternal::ManualAppearance manual;
    auto v = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
    setView(v);
    for (auto& f : textFields_) v->addSubview(f);
    if (content_) v->addSubview(content_->view());
}

void UIAlertController::addTextFieldWithConfigurationHandler(
    const std::function<void(const std::shared_ptr<UITextField>&)>& configuration) {
    if (style_ != UIAlertControllerStyleAlert) {
        UIKitInternal::logWarning("text fields can only be added to an alert of the alert style");
        return;
    }
    auto field = std::make_shared<UITextField>(CGRectMake(0, 0, 240, 30));
    field->setOutletName("alertTextField" + std::to_string(textFields_.size()));
    textFields_.push_back(field);
    if (isViewLoaded()) view()->addSubview(field);
    if (configuration) configuration(field);
}

void UIAlertController::setContentViewController(std::shared_ptr<UIViewController> c) {
    UIKitInternal::ManualAppearance manual;
    if (content_) {
        if (content_->isViewLoaded()) content_->view()->removeFromSuperview();
        detachChild(content_);
    }
    content_ = std::move(c);
    if (content_) {
        attachChild(content_);
        if (isViewLoaded()) view()->addSubview(content_->view());
    }
}

std::string UIAlertController::shownTitle() const {
    if (attributedTitle_) return attributedTitle_->string();
    return title_.value_or("");
}

std::string UIAlertController::shownMessage() const {
    if (attributedMessage_) return attributedMessage_->string();
    return message_.value_or("");
}

bool UIAlertController::simulatePressButton(const std::string& title, std::string* why) {
    std::shared_ptr<UIAlertAction> action;
    for (auto& a : actions_)
        if (a->title() == title) {
            action = a;
            break;
        }
    if (!action) {
        std::string list;
        for (auto& a : actions_) list += (list.empty() ? "" : ", ") + ("\"" + a->title() + "\"");
        return refuseWhy(why, "the alert has no button \"" + title + "\" (buttons: " + list + ")");
    }
    if (!action->isEnabled()) return refuseWhy(why, "the alert's button \"" + title + "\" is disabled");
    if (!presentingViewController()) return refuseWhy(why, "the alert is not on screen");
    auto handler = action->handler();
    dismissViewControllerAnimated(true, [action, handler] {
        if (handler) handler(action);
    });
    return true;
}

bool isAlert(const std::shared_ptr<UIViewController>& controller) {
    return std::dynamic_pointer_cast<UIAlertController>(controller) != nullptr;
}
