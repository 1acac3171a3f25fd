/*
 * Holds what a controller offers to a navigation bar: title, title view, prompt, button items and
 * back button settings. The inline setters only store their value.
 * UINavigationController::simulateBackButton reads the left item and the two back button flags of
 * the top controller's item to decide whether the user could go back.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

// Declared only by name, since the item holds both types through shared pointers.
class UIBarButtonItem;
class UIView;

class UINavigationItem {
public:
    // The title; empty falls back to the controller's title.
    const std::string& title() const { return title_; }
    void setTitle(const std::string& t) { title_ = t; }
    std::shared_ptr<UIView> titleView() const { return titleView_; }
    void setTitleView(std::shared_ptr<UIView> v) { titleView_ = std::move(v); }
    const std::string& prompt() const { return prompt_; }
    void setPrompt(const std::string& p) { prompt_ = p; }
    std::shared_ptr<UIBarButtonItem> leftBarButtonItem() const;
    void setLeftBarButtonItem(std::shared_ptr<UIBarButtonItem> item, bool animated = false);
    // Gives a reference to the stored list; copy it before changing the items if the old list is
    // still needed.
    const std::vector<std::shared_ptr<UIBarButtonItem>>& leftBarButtonItems() const { return left_; }
    void setLeftBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>> items, bool animated = false);
    std::shared_ptr<UIBarButtonItem> rightBarButtonItem() const;
    void setRightBarButtonItem(std::shared_ptr<UIBarButtonItem> item, bool animated = false);
    const std::vector<std::shared_ptr<UIBarButtonItem>>& rightBarButtonItems() const { return right_; }
    void setRightBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>> items, bool animated = false);
    std::shared_ptr<UIBarButtonItem> backBarButtonItem() const { return back_; }
    // Has no influence on whether simulateBackButton pops.
    void setBackBarButtonItem(std::shared_ptr<UIBarButtonItem> item) { back_ = std::move(item); }
    bool hidesBackButton() const { return hidesBackButton_; }
    // The animated flag is accepted to match the platform's call and has no effect.
    void setHidesBackButton(bool h, bool animated = false) {
        (void)animated;
        hidesBackButton_ = h;
    }
    bool leftItemsSupplementBackButton() const { return supplementBack_; }
    void setLeftItemsSupplementBackButton(bool s) { supplementBack_ = s; }

private:
    std::string title_;
    std::shared_ptr<UIView> titleView_;
    std::string prompt_;
    std::vector<std::shared_ptr<UIBarButtonItem>> left_;
    std::vector<std::shared_ptr<UIBarButtonItem>> right_;
    std::shared_ptr<UIBarButtonItem> back_;
    bool hidesBackButton_ = false;
    // While false, a left item makes simulateBackButton refuse.
    bool supplementBack_ = false;
};
