#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIViewController.h"

class UINavigationBar;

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
