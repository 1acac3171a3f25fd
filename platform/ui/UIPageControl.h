/*
 * Stores the page count, current page and dot colours of a page indicator. Each value stands
 * alone: setting the count does not adjust the current page, and neither is checked against the
 * other.
 */
#pragma once

#include <optional>
#include <string>

#include "platform/ui/UIControl.h"

class UIPageControl : public UIControl {
public:
    using UIControl::UIControl;
    NSInteger numberOfPages() const { return pages_; }
    void setNumberOfPages(NSInteger n) { pages_ = n; }
    NSInteger currentPage() const { return current_; }
    /* Sends no control event, as on the platform when code changes the page. */
    void setCurrentPage(NSInteger p) { current_ = p; }
    std::optional<UIColor> pageIndicatorTintColor() const { return tint_; }
    void setPageIndicatorTintColor(std::optional<UIColor> c) { tint_ = c; }
    std::optional<UIColor> currentPageIndicatorTintColor() const { return currentTint_; }
    void setCurrentPageIndicatorTintColor(std::optional<UIColor> c) { currentTint_ = c; }
    bool hidesForSinglePage() const { return hidesForSinglePage_; }
    void setHidesForSinglePage(bool h) { hidesForSinglePage_ = h; }
    std::string className() const override { return "UIPageControl"; }

private:
    NSInteger pages_ = 0;
    /* Counted from zero, as on the platform. */
    NSInteger current_ = 0;
    std::optional<UIColor> tint_;
    std::optional<UIColor> currentTint_;
    bool hidesForSinglePage_ = false;
};
