/*
 * Tracks the overlays on show in one process-wide list of weak pointers and takes each through
 * show and hide. The static helpers find overlays among a view's direct subviews, while
 * visibleHUDs reads the list. Each show or hide, delayed or not, raises a generation number, and a
 * delayed hide acts only if that number is still its own. An overlay must be owned by a
 * shared_ptr, since showing and hiding take shared_from_this.
 */
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ProgressHUDWatch.h"

#include <algorithm>

#include "platform/core/Dispatch.h"
#include "platform/ui/UIKitInternal.h"

namespace {
// Every overlay shown and not yet hidden, oldest first. Never destroyed: an
// overlay taken down while the process ends (its screen released with the
// application object) still asks it.
std::vector<std::weak_ptr<ProgressHUD>>& shownHUDs() {
    static auto* list = new std::vector<std::weak_ptr<ProgressHUD>>();
    return *list;
}

std::function<void(const ProgressHUD&)>& hideObserver() {
    static auto* observer = new std::function<void(const ProgressHUD&)>();
    return *observer;
}

void forget(const ProgressHUD* hud) {
    auto& list = shownHUDs();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [hud](auto& w) {
                                  auto s = w.lock();
                                  // Entries whose overlay has died are swept out in the same pass.
                                  return !s || s.get() == hud;
                              }),
               list.end());
}
}  // namespace

namespace UIKitInternal {
void resetHUDs() { shownHUDs().clear(); }
}  // namespace UIKitInternal

ProgressHUD::ProgressHUD() { setAccessibilityLabel("Progress overlay"); }

ProgressHUD::ProgressHUD(const std::shared_ptr<UIView>& view) : ProgressHUD() {
    if (view) setFrame(view->bounds());
}

std::shared_ptr<ProgressHUD> ProgressHUD::showHUDAddedTo(const std::shared_ptr<UIView>& view, bool animated) {
    if (!view) return nullptr;
    auto hud = std::make_shared<ProgressHUD>(view);
    hud->setRemoveFromSuperViewOnHide(true);
    view->addSubview(hud);
    hud->show(animated);
    return hud;
}

std::vector<std::shared_ptr<ProgressHUD>> ProgressHUD::allHUDsForView(const std::shared_ptr<UIView>& view) {
    std::vector<std::shared_ptr<ProgressHUD>> out;
    if (!view) return out;
    for (auto& sub : view->subviews())
        if (auto hud = std::dynamic_pointer_cast<ProgressHUD>(sub); hud && hud->isShown()) out.push_back(hud);
    return out;
}

std::shared_ptr<ProgressHUD> ProgressHUD::HUDForView(const std::shared_ptr<UIView>& view) {
    auto all = allHUDsForView(view);
    return all.empty() ? nullptr : all.back();
}

bool ProgressHUD::hideHUDForView(const std::shared_ptr<UIView>& view, bool animated) {
    auto hud = HUDForView(view);
    if (!hud) return false;
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(animated);
    return true;
}

NSUInteger ProgressHUD::hideAllHUDsForView(const std::shared_ptr<UIView>& view, bool animated) {
    auto all = allHUDsForView(view);
    // Walks the copy made above, because each hide takes its overlay out of the view's own
    // subviews.
    for (auto& hud : all) {
        hud->setRemoveFromSuperViewOnHide(true);
        hud->hide(animated);
    }
    return all.size();
}

void ProgressHUDWatch::setHideObserver(std::function<void(const ProgressHUD&)> observer) {
    hideObserver() = std::move(observer);
}

std::vector<std::shared_ptr<ProgressHUD>> ProgressHUD::visibleHUDs() {
    std::vector<std::shared_ptr<ProgressHUD>> out;
    for (auto& w : shownHUDs())
        if (auto h = w.lock(); h && h->isShown() && h->superview()) out.push_back(h);
    return out;
}

void ProgressHUD::show(bool) {
    ++hideGeneration_;  // a pending delayed hide no longer applies
    if (shown_) return;
    shown_ = true;
    setHidden(false);
    setAlpha(1);
    forget(this);
    shownHUDs().push_back(std::static_pointer_cast<ProgressHUD>(shared_from_this()));
}

void ProgressHUD::hide(bool) {
    ++hideGeneration_;
    if (!shown_) return;
    // The observer runs while the overlay still counts as shown and has its texts. It is called
    // through a copy, so it may replace itself during the call.
    if (auto observer = hideObserver()) observer(*this);
    shown_ = false;
    forget(this);
    // Leaving the superview can drop the last owner, and the members read below would then be
    // gone.
    auto keep = shared_from_this();
    setAlpha(0);
    if (removeOnHide_) removeFromSuperview();
    if (completion_) {
        // The queued call owns a copy, so it does not depend on the overlay still being there.
        auto done = completion_;
        dispatchMainAsync([done] { done(); });
    }
}

void ProgressHUD::hide(bool animated, double afterDelay) {
    uint64_t generation = ++hideGeneration_;
    std::weak_ptr<ProgressHUD> weak = std::static_pointer_cast<ProgressHUD>(shared_from_this());
    // With a fresh overlay, show gives generation 1 and this call 2; a second show gives 3, so the
    // timer finds 3 instead of 2 and does nothing. The weak pointer lets the overlay die before
    // the delay ends.
    dispatchAfter(afterDelay, [weak, animated, generation] {
        auto hud = weak.lock();
        if (hud && hud->hideGeneration_ == generation) hud->hide(animated);
    });
}
