// A minimal drop-down drawer: a column of titled buttons that drops down
// from the top of the view it is added to and rolls up again. Tapping a
// button tells the delegate the button's index and closes the drawer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIButton.h"

class DropDownDrawerMenuDelegate {
public:
    virtual ~DropDownDrawerMenuDelegate() = default;
    virtual void didTapButtonAtIndex(NSInteger index) = 0;
};

class DropDownDrawerMenu : public UIView {
public:
    static constexpr CGFloat kRowHeight = 44;
    static constexpr double kAnimationDuration = 0.25;

    // Closed (hidden) until open().
    DropDownDrawerMenu(const CGRect& frame, const std::vector<std::string>& titles);

    std::shared_ptr<DropDownDrawerMenuDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<DropDownDrawerMenuDelegate>& d) { delegate_ = d; }
    const std::vector<std::shared_ptr<UIButton>>& buttons() const { return buttons_; }

    bool isOpen() const { return open_; }
    void open();
    void close();
    void toggle() { open_ ? close() : open(); }

    std::string className() const override { return "DropDownDrawerMenu"; }

private:
    std::vector<std::shared_ptr<UIButton>> buttons_;
    std::weak_ptr<DropDownDrawerMenuDelegate> delegate_;
    bool open_ = false;
    bool wired_ = false;
};
