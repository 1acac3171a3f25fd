// Screens presenting screens modally: the presenting host, presenting and
// dismissing, and the appearance callbacks they run.
#include "platform/ui/UIViewController.h"

#include <algorithm>
#include <iostream>

#include "platform/ui/Device.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/core/Dispatch.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UIKitInternal.h"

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
    // A host presents one controller at a time.
    auto alreadyPresenting = [&] {
        if (!host->presented_) return false;
        UIKitInternal::logWarning("attempt to present " + controller->screenName() + " on " + host->screenName() +
                                  " which is already presenting " + host->presented_->screenName());
        return true;
    };
    if (alreadyPresenting()) return;
    if (controller->presenting_.lock() || controller->parentViewController() || controller == host) {
        UIKitInternal::logWarning("attempt to present " + controller->screenName() +
                                  " which is already shown elsewhere");
        return;
    }
    // What is presented takes the keyboard: the editing in the presenting
    // window ends first, so a field that keeps its text only when its
    // editing ends has kept it before the alert or screen acts on it.
    if (auto editingWindow = host->view_ ? host->view_->window() : nullptr)
        editingWindow->endEditing(true);
    else if (host->view_)
        host->view_->endEditing(true);
    if (alreadyPresenting()) return;  // the ending showed something of its own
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
