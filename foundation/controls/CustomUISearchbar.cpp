/*
 * Restyles the text field inside the platform's search bar. The placeholder and icon methods find
 * the field through getTextField, which hides the difference between system versions, and do
 * nothing when it finds none. The colour accessors go straight to searchTextField.
 */
#include "foundation/controls/CustomUISearchbar.h"

#include "foundation/helper/VeveHelper.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"

void CustomUISearchbar::changeTextColorSearchBarplaceholder(const std::string& placeholder) {
    auto field = getTextField();
    if (!field) return;
    if (VeveHelper::isCheckVerSionIOS13()) {
        setTintColor(UIColor::blackColor());
        field->setPlaceholder(placeholder);
        return;
    }
    // Each channel is 169/255, about 0.663, a mid grey that the low alpha makes faint.
    field->setBackgroundColor(UIColor(169.0 / 255.0, 169.0 / 255.0, 169.0 / 255.0, 0.2));
    field->setTextColor(UIColor::blackColor());
    field->setAttributedPlaceholder(NSAttributedString(placeholder, std::nullopt, UIColor::darkGrayColor()));
}

void CustomUISearchbar::addIconSearchForSearchbarWtihimageView(const std::string& imageName) {
    auto field = getTextField();
    auto image = UIImage::imageNamed(imageName);
    // Both are checked before any change, so the field never ends up with half of the new look.
    if (!field || !image) return;
    auto icon = std::make_shared<UIImageView>(image);
    icon->setFrame(CGRectMake(0, 0, 20, 20));
    field->setLeftView(icon);
    // A text field's left view is hidden by default, so the icon needs this mode to appear.
    field->setLeftViewMode(UITextFieldViewModeAlways);
    field->setTextAlignment(NSTextAlignmentLeft);
}

std::shared_ptr<UITextField> CustomUISearchbar::getTextField() const {
    if (VeveHelper::isCheckVerSionIOS13()) return searchTextField();
    // Looks exactly two levels down, from bar to container to field; a field nested deeper is not
    // found.
    for (auto& sub : subviews())
        for (auto& inner : sub->subviews())
            if (auto field = std::dynamic_pointer_cast<UITextField>(inner)) return field;
    return nullptr;
}

UIColor CustomUISearchbar::textColor() const { return searchTextField()->textColor(); }

void CustomUISearchbar::setTextColor(const UIColor& color) { searchTextField()->setTextColor(color); }

void CustomUISearchbar::setPlaceholderColor(const UIColor& color) {
    // Kept apart because the getter answers from this member, not from the field.
    placeholderColor_ = color;
    auto field = searchTextField();
    field->setAttributedPlaceholder(NSAttributedString(field->placeholder(), std::nullopt, color));
}

std::optional<UIColor> CustomUISearchbar::fieldBackgroundColor() const { return searchTextField()->backgroundColor(); }

void CustomUISearchbar::setFieldBackgroundColor(const UIColor& color) { searchTextField()->setBackgroundColor(color); }
