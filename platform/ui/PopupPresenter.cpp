/*
 * Shows controllers as popups over a dimmed background and keeps the shown ones in one list,
 * oldest first. present() adds the background and the popup's view to the presenter's outermost
 * view and appends an entry; dismiss() removes the entry at once and the views after the animation
 * time. Background taps, dismissTop() and closePopupsOf() all find their popup in that list and
 * end in dismiss(). The controller methods at the end pass their calls on to it.
 */
#include "platform/ui/PopupPresenter.h"

#include <algorithm>

#include "platform/core/Dispatch.h"
#include "platform/core/Foundation.h"
#include "platform/ui/UIKitInternal.h"
#include "platform/ui/UITapGestureRecognizer.h"

namespace {
std::vector<PopupPresenter::Popup>& popups() {
    static std::vector<PopupPresenter::Popup> list;
    return list;
}

// Climbs to the outermost parent, so a popup opened by an embedded controller covers the whole
// containing screen. The presenter must not be null.
std::shared_ptr<UIView> hostViewOf(const std::shared_ptr<UIViewController>& presenter) {
    auto top = presenter;
    while (auto p = top->parentViewController()) top = p;
    return top->view();
}

int indexOf(const std::shared_ptr<UIViewController>& popup) {
    auto& list = popups();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].controller == popup) return static_cast<int>(i);
    return -1;
}
}  // namespace

void PopupPresenter::present(const std::shared_ptr<UIViewController>& presenter,
                             const std::shared_ptr<UIViewController>& popup, int animationType,
                             std::function<void()> dismissed) {
    if (!presenter || !popup) return;
    // Entries are found by their controller, so each controller may stand in the list only once.
    // The refused call's dismissed handler is dropped without being run.
    if (indexOf(popup) >= 0) {
        UIKitInternal::logWarning("popup " + popup->screenName() + " is already shown");
        return;
    }
    auto host = hostViewOf(presenter);
    Popup entry;
    entry.controller = popup;
    entry.presenter = presenter;
    entry.host = host;
    entry.animationType = animationType;
    entry.dismissed = std::move(dismissed);
    // Read once on opening: changing the default later does not affect a popup already shown.
    entry.backgroundTapCloses = !NSUserDefaults::standardUserDefaults().boolForKey(PopupCloseTapDisabledKey);

    auto background = std::make_shared<UIView>(host->bounds());
    background->setBackgroundColor(UIColor::colorWithWhite(0, 0.5));
    background->setAccessibilityLabel("Popup background");
    background->setOutletName("popupBackground");
    std::weak_ptr<UIViewController> weak = popup;
    background->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>([weak] {
        // The popup is looked up again on each tap. While it is closing, its background is still
        // in the host but its entry is gone, so another tap does nothing.
        auto p = weak.lock();
        int i = p ? indexOf(p) : -1;
        if (i >= 0 && popups()[static_cast<size_t>(i)].backgroundTapCloses) dismiss(p, PopupViewAnimationFade);
    }));
    entry.background = background;
    // Added before the popup's view, so that the dimming lies beneath it.
    host->addSubview(background);

    auto view = popup->view();
    CGRect frame = view->frame();
    CGRect bounds = host->bounds();
    // A view with no width or no height fills the host. Others keep their size and are centred:
    // 300 x 200 in 375 x 667 starts at (37.5, 233.5). A view larger than the host gets a negative
    // origin and sticks out equally on both sides.
    if (frame.size.width <= 0 || frame.size.height <= 0) frame.size = bounds.size;
    frame.origin = CGPointMake((bounds.size.width - frame.size.width) / 2, (bounds.size.height - frame.size.height) / 2);
    view->setFrame(frame);
    host->addSubview(view);
    popups().push_back(entry);

    popup->beginAppearanceTransition(true, true);
    dispatchAfter(kAnimationDuration, [weak] {
        if (auto p = weak.lock()) p->endAppearanceTransition();
    });
}

// The animation type is ignored, so every popup closes the same way. False means that the popup
// was null or not in the list.
bool PopupPresenter::dismiss(const std::shared_ptr<UIViewController>& popup, int) {
    int i = popup ? indexOf(popup) : -1;
    if (i < 0) return false;
    auto& list = popups();
    // This copy is what the delayed block captures: it keeps the controller, background and
    // handler alive after the entry has left the list.
    Popup entry = list[static_cast<size_t>(i)];
    list.erase(list.begin() + i);
    popup->beginAppearanceTransition(false, true);
    // The popup leaves at once for whoever looks; its view goes when the
    // slide or fade has ended.
    dispatchAfter(kAnimationDuration, [entry] {
        // Checked first because in UIKit asking for view() would load a view merely to remove it.
        if (entry.controller->isViewLoaded()) entry.controller->view()->removeFromSuperview();
        entry.background->removeFromSuperview();
        entry.controller->endAppearanceTransition();
        // Runs last, when both views are out of the host and the popup's disappearance has ended.
        if (entry.dismissed) entry.dismissed();
    });
    return true;
}

// Tries the newest popup this controller opened, then the controller itself as a popup, then the
// newest popup on the same host. If popup P opened popup Q, the first call from P closes Q and the
// next closes P.
bool PopupPresenter::dismissTop(const std::shared_ptr<UIViewController>& presenter, int animationType) {
    if (!presenter) return false;
    auto& list = popups();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (it->presenter.lock() == presenter) return dismiss(it->controller, animationType);
    // A popup asking to close itself.
    if (indexOf(presenter) >= 0) return dismiss(presenter, animationType);
    // Reached when a relative opened the popup: controllers under one outermost parent share its
    // view as host.
    auto host = hostViewOf(presenter);
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (it->host == host) return dismiss(it->controller, animationType);
    return false;
}

std::vector<std::shared_ptr<UIViewController>> PopupPresenter::shownPopups() {
    std::vector<std::shared_ptr<UIViewController>> out;
    for (auto& p : popups()) out.push_back(p.controller);
    return out;
}

std::shared_ptr<UIViewController> PopupPresenter::topPopup() {
    return popups().empty() ? nullptr : popups().back().controller;
}

bool PopupPresenter::isShown(const std::shared_ptr<UIViewController>& popup) { return indexOf(popup) >= 0; }

// Null when the popup is not shown, and also when its presenter no longer exists, as the entry
// holds it weakly.
std::shared_ptr<UIViewController> PopupPresenter::presenterOf(const std::shared_ptr<UIViewController>& popup) {
    int i = indexOf(popup);
    return i < 0 ? nullptr : popups()[static_cast<size_t>(i)].presenter.lock();
}

std::shared_ptr<UIView> PopupPresenter::backgroundOf(const std::shared_ptr<UIViewController>& popup) {
    int i = indexOf(popup);
    return i < 0 ? nullptr : popups()[static_cast<size_t>(i)].background;
}

// Applies the same test as the real tap, to the newest popup only. The reason is written only on
// refusal, and why may be null.
bool PopupPresenter::simulateBackgroundTap(std::string* why) {
    if (popups().empty()) {
        if (why) *why = "no popup is shown";
        return false;
    }
    auto& top = popups().back();
    if (!top.backgroundTapCloses) {
        if (why) *why = "the popup ignores taps on its background (user default \"CTD\" was on when it opened)";
        return false;
    }
    return dismiss(top.controller, PopupViewAnimationFade);
}

void PopupPresenter::closePopupsOf(const std::shared_ptr<UIViewController>& leaving) {
    if (!leaving || popups().empty()) return;
    std::vector<std::shared_ptr<UIViewController>> gone{leaving};
    // Walks up the parents, so a presenter embedded at any depth in a closing controller counts as
    // closing too. A presenter that no longer exists gives null and does not match.
    auto inGone = [&gone](std::shared_ptr<UIViewController> c) {
        for (; c; c = c->parentViewController())
            if (std::find(gone.begin(), gone.end(), c) != gone.end()) return true;
        return false;
    };
    // Oldest first: a popup shown over a closing one closes too.
    auto shown = popups();
    // Runs over a copy, because dismiss() erases from the live list. When A leaves and the list is
    // P1 (by A), P2 (by P1), P3 (by an unrelated B), P1 closes and joins gone, which closes P2,
    // and P3 stays.
    for (auto& entry : shown) {
        if (!inGone(entry.presenter.lock())) continue;
        gone.push_back(entry.controller);
        dismiss(entry.controller, PopupViewAnimationFade);
    }
}

// Only forgets the entries: it removes no views and runs no dismissed handlers.
void PopupPresenter::reset() { popups().clear(); }

// ---------------------------------------------------------------------------
// The presenter's operations on controllers.

void UIViewController::presentPopupViewController(const std::shared_ptr<UIViewController>& popup, int animationType,
                                                  std::function<void()> dismissed) {
    // shared_from_this() needs a controller already owned by a shared_ptr and throws otherwise, so
    // this cannot be called from a constructor.
    PopupPresenter::present(shared_from_this(), popup, animationType, std::move(dismissed));
}

void UIViewController::dismissPopupViewControllerWithanimationType(int animationType) {
    PopupPresenter::dismissTop(shared_from_this(), animationType);
}

void UIViewController::dismissPopupViewController(const std::shared_ptr<UIViewController>& popup, int animationType) {
    PopupPresenter::dismiss(popup, animationType);
}
