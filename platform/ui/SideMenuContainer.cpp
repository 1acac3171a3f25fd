/*
 * Holds a centre controller with optional left and right menu controllers, and records which menu
 * is open. The setters can swap a child at any time, but its view is laid in only once the
 * container's own view exists; until then that is left to loadView. Menu changes go through
 * setMenuState, which updates the state, posts the will event at once and leaves the did event and
 * the completion to the main queue. It moves no view itself.
 */
#include "platform/ui/SideMenuContainer.h"

#include "platform/ui/Device.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Foundation.h"
#include "platform/ui/UIKitInternal.h"

// The search starts with this controller itself, so a container returns itself; from there it
// climbs the parents to the nearest container.
std::shared_ptr<SideMenuContainer> UIViewController::menuContainerViewController() const {
    auto c = std::const_pointer_cast<UIViewController>(shared_from_this());
    for (; c; c = c->parentViewController())
        if (auto menu = std::dynamic_pointer_cast<SideMenuContainer>(c)) return menu;
    return nullptr;
}

std::shared_ptr<SideMenuContainer> SideMenuContainer::containerWithCenterViewController(
    const std::shared_ptr<UIViewController>& center, const std::shared_ptr<UIViewController>& left,
    const std::shared_ptr<UIViewController>& right) {
    auto container = std::make_shared<SideMenuContainer>();
    container->setLeftMenuViewController(left);
    container->setRightMenuViewController(right);
    container->setCenterViewController(center);
    return container;
}

void SideMenuContainer::loadView() {
    UIKitInternal::ManualAppearance manual;
    auto v = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
    // Has to come before the installs, since installChild returns early while no view is loaded.
    setView(v);
    // Each menu goes in at index 0, so the right one ends up under the left; the centre is added
    // last, giving right, left, centre from back to front.
    for (auto& c : {left_, right_})
        if (c) installChild(c, true);
    if (center_) installChild(center_, false);
}

void SideMenuContainer::viewDidLoad() {}

void SideMenuContainer::installChild(const std::shared_ptr<UIViewController>& child, bool atBack) {
    UIKitInternal::ManualAppearance manual;
    if (!isViewLoaded() || !child) return;
    auto v = child->view();
    CGRect frame = view()->bounds();
    if (child == left_) frame.size.width = leftWidth_;
    if (child == right_) {
        // The origin needs the full width, so it is worked out before the width is overwritten:
        // with bounds 320 wide and a right width of 270, x is 50.
        frame.origin.x = frame.size.width - rightWidth_;
        frame.size.width = rightWidth_;
    }
    v->setFrame(frame);
    if (atBack) view()->insertSubview(v, 0);
    else view()->addSubview(v);
}

std::vector<std::shared_ptr<UIViewController>> SideMenuContainer::childViewControllersForAppearance() const {
    if (center_) return {center_};
    return {};
}

void SideMenuContainer::setCenterViewController(const std::shared_ptr<UIViewController>& center) {
    UIKitInternal::ManualAppearance manual;
    auto old = center_;
    if (old == center) return;
    // When the container is on screen, the outgoing centre begins disappearing before its view is
    // removed and the incoming one begins appearing once installed; one scheduled call then ends
    // both. Off screen, the views are swapped with no transitions.
    bool shown = isOnScreen();
    std::vector<std::shared_ptr<UIViewController>> ending;
    if (old) {
        if (shown) {
            old->beginAppearanceTransition(false, false);
            ending.push_back(old);
        }
        if (old->isViewLoaded()) old->view()->removeFromSuperview();
        detachChild(old);
    }
    center_ = center;
    if (center_) {
        if (center_->parentViewController()) center_->removeFromParentViewController();
        attachChild(center_);
        installChild(center_, false);
        if (shown) {
            center_->beginAppearanceTransition(true, false);
            ending.push_back(center_);
        }
    }
    if (!ending.empty()) UIKitInternal::scheduleTransitionEnd(ending);
}

void SideMenuContainer::setLeftMenuViewController(const std::shared_ptr<UIViewController>& left) {
    UIKitInternal::ManualAppearance manual;
    if (left_ == left) return;
    if (left_) {
        if (left_->isViewLoaded()) left_->view()->removeFromSuperview();
        detachChild(left_);
    }
    // Assigned before installChild, which picks the menu's width by comparing the child with
    // left_.
    left_ = left;
    if (left_) {
        if (left_->parentViewController()) left_->removeFromParentViewController();
        attachChild(left_);
        installChild(left_, true);
    }
}

void SideMenuContainer::setRightMenuViewController(const std::shared_ptr<UIViewController>& right) {
    UIKitInternal::ManualAppearance manual;
    if (right_ == right) return;
    if (right_) {
        if (right_->isViewLoaded()) right_->view()->removeFromSuperview();
        detachChild(right_);
    }
    right_ = right;
    if (right_) {
        if (right_->parentViewController()) right_->removeFromParentViewController();
        attachChild(right_);
        installChild(right_, true);
    }
}

void SideMenuContainer::postEvent(SideMenuStateEvent event) {
    // The event and state travel as decimal strings of their enum values. The state is read at
    // posting time, so a did event reports whatever state holds by then.
    NSNotificationCenter::defaultCenter().postNotificationName(
        SideMenuStateNotificationEvent, std::any(std::static_pointer_cast<SideMenuContainer>(shared_from_this())),
        {{SideMenuStateEventTypeKey, std::to_string(static_cast<int>(event))},
         {SideMenuStateKey, std::to_string(static_cast<int>(state_))}});
}

void SideMenuContainer::setMenuState(SideMenuState state, std::function<void()> completion) {
    // Asking for a menu that isn't there turns into asking for the present state, so nothing is
    // posted but the completion still runs, through the queue.
    if (state == SideMenuStateLeftMenuOpen && !left_) state = state_;
    if (state == SideMenuStateRightMenuOpen && !right_) state = state_;
    if (state == state_) {
        if (completion) dispatchMainAsync(std::move(completion));
        return;
    }
    bool opening = state != SideMenuStateClosed;
    // Set first so that the will event already carries the new state.
    state_ = state;
    postEvent(opening ? SideMenuStateEventMenuWillOpen : SideMenuStateEventMenuWillClose);
    if (state == SideMenuStateLeftMenuOpen)
        NSNotificationCenter::defaultCenter().postNotificationName(
            SideMenuNewNotifyNotification, std::any(std::static_pointer_cast<SideMenuContainer>(shared_from_this())));
    std::weak_ptr<SideMenuContainer> weak = std::static_pointer_cast<SideMenuContainer>(shared_from_this());
    // The completion runs even if the container has died; only the did event needs it alive.
    dispatchMainAsync([weak, opening, completion = std::move(completion)] {
        if (auto self = weak.lock()) self->postEvent(opening ? SideMenuStateEventMenuDidOpen : SideMenuStateEventMenuDidClose);
        if (completion) completion();
    });
}

void SideMenuContainer::toggleLeftSideMenuCompletion(std::function<void()> completion) {
    setMenuState(state_ == SideMenuStateLeftMenuOpen ? SideMenuStateClosed : SideMenuStateLeftMenuOpen,
                 std::move(completion));
}

void SideMenuContainer::toggleRightSideMenuCompletion(std::function<void()> completion) {
    setMenuState(state_ == SideMenuStateRightMenuOpen ? SideMenuStateClosed : SideMenuStateRightMenuOpen,
                 std::move(completion));
}

bool SideMenuContainer::simulateUserOpenLeftMenu(std::string* why) {
    // This flag holds back only the simulated user opening; setMenuState does not look at it.
    if (!menuEnabled_) {
        if (why) *why = "the side menu is disabled";
        return false;
    }
    if (!left_) {
        if (why) *why = "the container has no left menu";
        return false;
    }
    // A left menu that is already open counts as success and posts nothing.
    if (state_ != SideMenuStateLeftMenuOpen) setMenuState(SideMenuStateLeftMenuOpen);
    return true;
}

bool SideMenuContainer::simulateUserCloseMenu(std::string* why) {
    if (state_ == SideMenuStateClosed) {
        if (why) *why = "no side menu is open";
        return false;
    }
    setMenuState(SideMenuStateClosed);
    return true;
}
