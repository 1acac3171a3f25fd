// Page view controllers of the simulated UI toolkit: the pages shown and a
// user's swipe.
#include "platform/ui/UIPageViewController.h"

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
#include "platform/ui/UIScrollView.h"

using UIKitInternal::refuseWhy;

// Asks for the view first because loadView creates scrollView_; without that, a call before the
// view is loaded would return null.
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
    // The page-curl style gets a scroll view too, but switched off, so simulateSwipe refuses
    // unless scrolling is turned on later.
    scrollView_->setScrollEnabled(style_ == UIPageViewControllerTransitionStyleScroll);
    v->addSubview(scrollView_);
    // These pages were set before the view was loaded; show attached them and left placing their
    // views to this loop.
    for (auto& p : pages_) {
        p->view()->setFrame(scrollView_->bounds());
        scrollView_->addSubview(p->view());
    }
}

// Works by difference: pages in both lists keep their place and get no callbacks. From [A, B] to
// [B, C], A leaves, B is untouched and C arrives.
void UIPageViewController::show(const std::vector<std::shared_ptr<UIViewController>>& pages) {
    UIKitInternal::ManualAppearance manual;
    // A copy, because pages_ is replaced midway and the second loop still has to tell new pages
    // from kept ones.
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
        // loadView makes the scroll view along with the view, so this one test covers both.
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

// The direction and the animated flag have no effect. The completion is queued, so it does not run
// inside this call.
void UIPageViewController::setViewControllers(std::vector<std::shared_ptr<UIViewController>> pages,
                                              UIPageViewControllerNavigationDirection, bool,
                                              std::function<void(bool)> completion) {
    show(pages);
    if (completion) dispatchMainAsync([completion = std::move(completion)] { completion(true); });
}

bool UIPageViewController::simulateSwipe(bool forward, std::string* why) {
    // Goes through scrollView() so that the view gets loaded if it was not yet.
    if (!scrollView()->isScrollEnabled()) return refuseWhy(why, "swiping between pages is off");
    auto ds = dataSource();
    if (!ds || pages_.empty()) return refuseWhy(why, "the page view has no data source or page");
    auto self = std::static_pointer_cast<UIPageViewController>(shared_from_this());
    // The first page shown is the starting point in both directions.
    auto next = forward ? ds->viewControllerAfterViewController(self, pages_.front())
                        : ds->viewControllerBeforeViewController(self, pages_.front());
    if (!next) return refuseWhy(why, std::string("there is no page ") + (forward ? "after" : "before") + " this one");
    // Saved before show replaces pages_, for the delegate's final call.
    auto previous = pages_;
    if (auto d = delegate()) d->willTransitionToViewControllers(self, {next});
    show({next});
    // The delegate is held weakly and may have gone during the transition, so it is fetched again.
    if (auto d = delegate()) d->didFinishAnimating(self, true, previous, true);
    return true;
}
