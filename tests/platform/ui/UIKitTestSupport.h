// Small screens and delegates shared by the UI toolkit tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/driver/Driver.h"
#include "platform/ui/UIKit.h"

using EventLog = std::shared_ptr<std::vector<std::string>>;

inline EventLog makeLog() { return std::make_shared<std::vector<std::string>>(); }

// A screen that writes its life-cycle callbacks into a log.
class RecordingScreen : public UIViewController {
public:
    RecordingScreen(std::string name, EventLog log) : name_(std::move(name)), log_(std::move(log)) {}
    void viewDidLoad() override { log_->push_back(name_ + ".didLoad"); }
    void viewWillAppear(bool) override { log_->push_back(name_ + ".willAppear"); }
    void viewDidAppear(bool) override { log_->push_back(name_ + ".didAppear"); }
    void viewWillDisappear(bool) override { log_->push_back(name_ + ".willDisappear"); }
    void viewDidDisappear(bool) override { log_->push_back(name_ + ".didDisappear"); }
    std::string screenName() const override { return name_; }

private:
    std::string name_;
    EventLog log_;
};

// Puts a root screen in a fresh key window and lets the transition end.
inline std::shared_ptr<UIWindow> showInWindow(const std::shared_ptr<UIViewController>& root) {
    auto window = UIApplication::sharedApplication().showRootViewController(root);
    UIDriver::settle();
    return window;
}
