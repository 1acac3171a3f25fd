// Navigation controllers of the simulated UI toolkit: the stack of screens,
// pushing and popping, and the back button.
#include "platform/ui/UINavigationController.h"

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
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIBarButtonItem.h"

using UIKitInternal::refuseWhy;

// Starts with a stack of one, or an empty one when root is null. The stack is filled directly,
// without showTop: the new controller has no view yet, and loadView adds the root's view later.
std::shared_ptr<UINavigationController> UINavigationController::create(const std::shared_ptr<UIViewController>& root) {
    auto nav = std::make_shared<UINavigationController>();
    if (root) {
        // A controller has one parent at a time, so it leaves its old container before joining
        // this one.
        if (root->parentViewController()) root->removeFromParentViewController();
        nav->stack_.push_back(root);
        nav->attachChild(root);
    }
    return nav;
}

void UINavigationController::loadView() {
    // Without this guard, addSubview below would run the top controller's appearance callbacks.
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
    // Built on first use and then kept, so settings made on the bar last.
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
    // Follows the chain of presented controllers to its end; the comparison with itself stops the
    // walk at a controller that reports itself as presented.
    if (auto p = top->presentedViewController()) {
        while (p->presentedViewController() && p->presentedViewController() != p) p = p->presentedViewController();
        return p;
    }
    return top;
}

// Only the top counts as showing; controllers beneath it are left out.
std::vector<std::shared_ptr<UIViewController>> UINavigationController::childViewControllersForAppearance() const {
    if (auto top = topViewController()) return {top};
    return {};
}

// Swaps views and starts the transitions once stack_ has already changed, so callers pass in the
// top from before the change. Removed controllers must still be attached at this point; callers
// detach them afterwards.
void UINavigationController::showTop(const std::shared_ptr<UIViewController>& oldTop, bool animated, bool popping) {
    auto newTop = topViewController();
    // Reached when the stack changes below an unchanged top: no view moves and no callback runs.
    if (newTop == oldTop) return;
    UIKitInternal::ManualAppearance manual;
    if (isViewLoaded()) {
        // The isViewLoaded test avoids loading a view only to remove it.
        if (oldTop && oldTop->isViewLoaded()) oldTop->view()->removeFromSuperview();
        if (newTop) {
            auto v = newTop->view();
            v->setFrame(view()->bounds());
            view()->addSubview(v);
        }
    }
    // Off screen the views are still swapped, but no transition begins.
    bool shown = isOnScreen();
    std::vector<std::shared_ptr<UIViewController>> ending;
    if (shown) {
        if (oldTop) {
            // Set before the transition begins, so that the appearance callbacks can already read
            // the flag.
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

// Replaces the whole stack. Nulls are skipped and a repeated controller keeps its first place: [A,
// B, A] becomes [A, B].
void UINavigationController::setViewControllers(std::vector<std::shared_ptr<UIViewController>> controllers,
                                                bool animated) {
    auto oldTop = topViewController();
    auto oldStack = stack_;
    // Controllers that already belong to this one are spared, so those that stay do not leave and
    // rejoin.
    for (auto& c : controllers)
        if (c && c->parentViewController() && c->parentViewController().get() != this) c->removeFromParentViewController();
    stack_.clear();
    for (auto& c : controllers)
        if (c && std::find(stack_.begin(), stack_.end(), c) == stack_.end()) stack_.push_back(c);
    for (auto& c : stack_) attachChild(c);
    // The change counts as a pop when the old top is gone: [A, B] to [A, C] pops B, while [A, B]
    // to [A, B, C] is a push.
    bool popping = oldTop && std::find(stack_.begin(), stack_.end(), oldTop) == stack_.end();
    showTop(oldTop, animated, popping);
    // Detached last, so that the old top is still a child while showTop starts its disappearance.
    for (auto& c : oldStack)
        if (std::find(stack_.begin(), stack_.end(), c) == stack_.end()) detachChild(c);
}

void UINavigationController::pushViewController(const std::shared_ptr<UIViewController>& controller, bool animated) {
    if (!controller) return;
    // Must come before the removal below, which would otherwise take a controller already in this
    // stack away from its parent.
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
    // This copy keeps the controller alive after it leaves the stack, for the transition and the
    // return value.
    auto popped = stack_.back();
    stack_.pop_back();
    showTop(popped, animated, true);
    detachChild(popped);
    return popped;
}

std::vector<std::shared_ptr<UIViewController>> UINavigationController::popToRootViewControllerAnimated(bool animated) {
    if (stack_.empty()) return {};
    // The argument refers to an element of stack_ itself. It stays valid because
    // popToViewController erases only what lies behind it.
    return popToViewController(stack_.front(), animated);
}

// Returns the removed controllers, lowest first, or nothing when the target is absent or already
// on top. With [A, B, C, D], going to B returns [C, D]; only D has a disappearing transition, as C
// was covered.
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
    // Not null here: the stack holds at least two controllers, and nulls are kept out when it is
    // filled.
    auto top = topViewController();
    if (top->navigationItem()->hidesBackButton()) return refuseWhy(why, "the screen hides the back button");
    // A left item takes the back button's place unless the navigation item lets both stand
    // together.
    if (auto back = top->navigationItem()->leftBarButtonItem();
        back && !top->navigationItem()->leftItemsSupplementBackButton())
        return refuseWhy(why, "the screen replaces the back button with its own left item");
    popViewControllerAnimated(true);
    return true;
}
