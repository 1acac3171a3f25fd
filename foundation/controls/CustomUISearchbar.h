// The application's search bar: the platform's bar with its own text-field
// look (text, placeholder and field background colours), a search icon on
// the left of the field, a caption for the cancel button and a text the bar
// keeps for its users.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/UISearchBar.h"
#include "platform/ui/UITextField.h"

class CustomUISearchbar : public UISearchBar {
public:
    CustomUISearchbar() = default;
    explicit CustomUISearchbar(const CGRect& frame) : UISearchBar(frame) {}

    // The placeholder of the bar's text field: from system version 13 with a
    // black tint; earlier the field also gets a grey background at alpha 0.2,
    // black text and the placeholder in dark grey.
    void changeTextColorSearchBarplaceholder(const std::string& placeholder);
    // A 20 × 20 image of that name as the field's left view, always shown,
    // text aligned left. A missing image leaves the field as it is.
    void addIconSearchForSearchbarWtihimageView(const std::string& imageName);
    // From system version 13 the bar's own search field; earlier the first
    // text field among the subviews of the bar's subviews; none when there
    // is none.
    std::shared_ptr<UITextField> getTextField() const;
    // A text kept for the bar's users; the bar itself never changes it.
    const std::string& searchText() const { return searchText_; }
    void setSearchText(const std::string& text) { searchText_ = text; }
    // The caption of the cancel button ("" until set: the platform's own).
    void changeTextCancel(const std::string& text) { cancelTitle_ = text; }
    const std::string& cancelButtonTitle() const { return cancelTitle_; }
    // Empties the search field without a text-change callback.
    void clearText() { setText(""); }

    // The field's look, as a layout sets it.
    UIColor textColor() const;
    void setTextColor(const UIColor& color);
    std::optional<UIColor> placeholderColor() const { return placeholderColor_; }
    void setPlaceholderColor(const UIColor& color);
    std::optional<UIColor> fieldBackgroundColor() const;
    void setFieldBackgroundColor(const UIColor& color);

    std::string className() const override { return "CustomUISearchbar"; }

private:
    std::string searchText_;
    std::string cancelTitle_;
    std::optional<UIColor> placeholderColor_;
};
