#pragma once

#include <optional>
#include <string>

#include "platform/ui/UIControl.h"

// Pull-to-refresh: the value-changed action runs when the user pulls.
class UIRefreshControl : public UIControl {
public:
    using UIControl::UIControl;
    bool isRefreshing() const { return refreshing_; }
    void beginRefreshing() { refreshing_ = true; }
    void endRefreshing() { refreshing_ = false; }
    std::optional<NSAttributedString> attributedTitle() const { return title_; }
    void setAttributedTitle(std::optional<NSAttributedString> t) { title_ = std::move(t); }
    // The user's pull: starts refreshing and runs the value-changed action.
    void simulatePull();
    std::string className() const override { return "UIRefreshControl"; }

private:
    bool refreshing_ = false;
    std::optional<NSAttributedString> title_;
};
