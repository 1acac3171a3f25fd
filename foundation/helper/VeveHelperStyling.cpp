// VeveHelper: shadows, the shake animation, search-bar and text-input
// borders, table headers, navigation titles and the line counts of titles.
#include <cmath>
#include <numbers>

#include "foundation/utilities/SiUtils.h"
#include "foundation/helper/VeveHelper.h"
#include "platform/core/Dispatch.h"
#include "platform/ui/CABasicAnimation.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISearchBar.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextView.h"

namespace {

UIColor borderBlue() { return UIColor(0.8, 235.0 / 255.0, 1.0, 1.0); }

// The platform's separator grey, for tables without a colour of their own.
UIColor defaultSeparatorColor() { return UIColor(200.0 / 255.0, 199.0 / 255.0, 204.0 / 255.0, 1.0); }

void formatBorder(const std::shared_ptr<CALayer>& layer) {
    layer->setBorderWidth(1);
    layer->setBorderColor(borderBlue());
    layer->setCornerRadius(6);
}

// The bar's own search field, else the first text field among the subviews
// of its subviews.
std::shared_ptr<UITextField> searchFieldOf(const std::shared_ptr<UISearchBar>& bar) {
    // Looks exactly two levels down, so a text field that is a direct subview of the bar, or
    // nested deeper, is not found and the result is null.
    for (auto& sub : bar->subviews())
        for (auto& inner : sub->subviews())
            if (auto field = std::dynamic_pointer_cast<UITextField>(inner)) return field;
    return nullptr;
}

void placeholderInColor(const std::shared_ptr<UITextField>& field, const std::string& placeholder,
                        const UIColor& color) {
    field->setAttributedPlaceholder(NSAttributedString(placeholder, std::nullopt, color));
}

}  // namespace

// The corner radius is applied to the layer itself, while the optional shadow path is the plain
// bounds rectangle.
void VeveHelper::shadowWithView(const std::shared_ptr<UIView>& view, const UIColor& withColor, bool shadowPath,
                                CGFloat cornerRadius) {
    if (!view) return;
    auto layer = view->layer();
    // With masking on, the layer would clip everything outside its bounds, and the shadow with it.
    layer->setMasksToBounds(false);
    layer->setCornerRadius(cornerRadius);
    layer->setShadowColor(withColor);
    layer->setShadowOffset(CGSizeZero);
    layer->setShadowRadius(1.5);
    layer->setShadowOpacity(0.9f);
    // The path is taken from the bounds at this moment, so a view that is resized later needs
    // another call to get a matching shadow.
    if (shadowPath) layer->setShadowPath(view->bounds());
}

void VeveHelper::animateTransform(const std::shared_ptr<UIView>& view, double degrees, float repeatCount) {
    if (!view) return;
    // The rotation key path expects radians. For 90 degrees the view swings from about 1.571 to
    // -1.571 and, because of the autoreverse, back again, each direction taking 0.5 seconds.
    const double radians = degrees * std::numbers::pi / 180.0;
    auto animation = CABasicAnimation::animationWithKeyPath("transform.rotation");
    animation->duration = 0.5;
    animation->autoreverses = true;
    animation->repeatCount = repeatCount;
    animation->fromValue = radians;
    animation->toValue = -radians;
    // The fixed key means that a second call replaces a shake still running on the layer instead
    // of adding another to it.
    view->layer()->addAnimation(animation, "animateTransform.rotation");
}

void VeveHelper::changeTextColorSearchBar(const std::shared_ptr<UISearchBar>& searchBar,
                                          const std::string& placeholder) {
    if (!searchBar) return;
    // From iOS 13 the bar offers its text field directly; before that the field has to be searched
    // for among the subviews.
    if (isCheckVerSionIOS13()) {
        searchBar->setTintColor(UIColor::blackColor());
        searchBar->searchTextField()->setPlaceholder(placeholder);
        return;
    }
    // The block runs later on the main thread and holds the bar weakly, so it does not keep a
    // closed screen's bar alive and simply ends if the bar is gone.
    std::weak_ptr<UISearchBar> weak = searchBar;
    dispatchMainAsync([weak, placeholder] {
        auto bar = weak.lock();
        if (!bar) return;
        auto field = searchFieldOf(bar);
        if (!field) return;
        field->setBackgroundColor(UIColor(169.0 / 255.0, 169.0 / 255.0, 169.0 / 255.0, 0.2));
        field->setTextColor(UIColor::blackColor());
        placeholderInColor(field, placeholder, UIColor::darkGrayColor());
    });
}

void VeveHelper::formatBorderTextField(const std::shared_ptr<UITextField>& textField) {
    if (textField) formatBorder(textField->layer());
}

void VeveHelper::formatBorderTextView(const std::shared_ptr<UITextView>& textView) {
    if (!textView) return;
    formatBorder(textView->layer());
    textView->setBackgroundColor(UIColor::whiteColor());
}

std::shared_ptr<UIView> VeveHelper::initHeaderViewWithTitle(const std::string& title,
                                                            const std::shared_ptr<UITableView>& table,
                                                            CGFloat contentHeight, const UIColor& textColor) {
    // Without a table the header is still built, with width 0 and the default separator colour.
    CGFloat width = table ? table->bounds().size.width : 0;
    // One point is left free below the header, and heights under 1 end at 0 instead of going
    // negative. A contentHeight of 44 gives a header of 43.
    CGFloat height = std::max<CGFloat>(0, contentHeight - 1);
    auto header = std::make_shared<UIView>(CGRectMake(0, 0, width, height));
    header->setBackgroundColor(UIColor::whiteColor());

    // The half-point line sits on the header's lower edge and starts 15 points in: for a header
    // 320 wide and 43 high it lies at y 42.5 and is 305 wide.
    auto line = std::make_shared<UIView>(CGRectMake(15, std::max<CGFloat>(0, height - 0.5), std::max<CGFloat>(0, width - 15), 0.5));
    std::optional<UIColor> separator = table ? table->separatorColor() : std::nullopt;
    line->setBackgroundColor(separator.value_or(defaultSeparatorColor()));
    header->addSubview(line);

    auto label = std::make_shared<UILabel>(header->bounds());
    label->setText(title);
    label->setTextColor(textColor);
    label->setTextAlignment(NSTextAlignmentCenter);
    label->setFont(UIFont::fontWithName("Regular", 17));
    header->addSubview(label);
    return header;
}

// The width comes from the unwrapped text, so a long title can make the label wider than the
// navigation bar. The frame is three times the measured height, which leaves room for the two
// lines allowed.
std::shared_ptr<UILabel> VeveHelper::lableTitleNavi(const std::string& text) {
    auto label = std::make_shared<UILabel>();
    label->setBackgroundColor(UIColor::clearColor());
    label->setNumberOfLines(2);
    label->setTextAlignment(NSTextAlignmentCenter);
    label->setFont(UIFont::boldSystemFontOfSize(16));
    label->setText(text);
    // The text's size on one line, in the label's font.
    auto probe = std::make_shared<UILabel>();
    // The probe must use the same font as the label, or the measured size would not fit the title.
    probe->setFont(label->font());
    probe->setText(text);
    probe->setNumberOfLines(0);
    CGSize size = probe->sizeThatFits(CGSizeZero);
    label->setFrame(CGRectMake(0, 0, size.width, size.height * 3));
    return label;
}

// Estimates the characters per line at 10 points each. The width is cut to a whole number before
// the integer division, so a screen 375 points wide gives 37.
int VeveHelper::getNumChar() {
    return static_cast<int>(SiUtils::getScreenFrameSize().width) / 10;
}

// Divides the length in UTF-16 units by getNumChar and rounds up. At 37 per line, 80 units give 2
// full lines and a remainder of 6, so 3; 74 give exactly 2. Word wrapping and line breaks in the
// text are not considered.
int VeveHelper::getNumRowOfTitle(const std::string& text) {
    const auto length = static_cast<long>(UTF16::length(text));
    const int perLine = getNumChar();
    if (length == 0) return 0;
    // Guards the division below against a screen narrower than 10 points, where getNumChar gives
    // 0.
    if (perLine <= 0) return 1;
    return static_cast<int>(length / perLine + (length % perLine != 0 ? 1 : 0));
}
