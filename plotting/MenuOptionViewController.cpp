/*
 * Builds the panel's controls in code and steps a radius between two bounds with two buttons.
 * loadView makes and places the controls, then viewDidLoad styles them and starts the radius at
 * its minimum. Each step changes value_, passes it to showValue, which writes the label and the
 * user setting together, and then switches the buttons so that the radius stays within its bounds.
 * The count and area labels are only created here; no method of this class fills them later.
 */
#include "plotting/MenuOptionViewController.h"

#include "foundation/helper/VeveHelper.h"
#include "platform/core/Foundation.h"
#include "platform/graphics/UIImage.h"

namespace {

// The light blue of the step buttons and of the radius label's border.
UIColor stepColour() { return UIColor::colorWithRed(0.8, 235.0 / 255.0, 1.0, 1.0); }

// An empty outlet marks a fixed caption, which gets no outlet name and is not kept in a member.
std::shared_ptr<UILabel> makeLabel(const std::string& outlet, const std::string& text, CGRect frame) {
    auto label = std::make_shared<UILabel>(frame);
    if (!outlet.empty()) label->setOutletName(outlet);
    label->setText(text);
    return label;
}

}  // namespace

MenuOptionViewController::MenuOptionViewController() : UIViewController("MenuOptionViewController") {}

// The action is a pointer to a member function, so one helper serves the decrease, increase and
// close buttons. It takes a shared handle to the controller, so it is called from loadView and not
// from the constructor.
std::shared_ptr<UIButton> MenuOptionViewController::makeButton(
    const std::string& outlet, const std::string& label, CGRect frame,
    void (MenuOptionViewController::*action)(const std::shared_ptr<UIButton>&)) {
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(frame);
    button->setOutletName(outlet);
    button->setAccessibilityLabel(label);
    // The controller owns the buttons and each button owns its target, so a strong capture here
    // would form a cycle and keep both alive.
    std::weak_ptr<MenuOptionViewController> weak = sharedAs<MenuOptionViewController>();
    std::weak_ptr<UIButton> weakButton = button;
    button->addTarget(
        [weak, weakButton, action] {
            if (auto self = weak.lock()) ((*self).*action)(weakButton.lock());
        },
        UIControlEventTouchUpInside);
    return button;
}

// The layout is fixed except for the right edge, which follows the screen width with a margin of
// 15. On a screen 375 wide the close button spans 330 to 360, and the value labels start at 170
// and are 190 wide, so they end at 360 too.
void MenuOptionViewController::loadView() {
    CGFloat width = UIScreen::mainScreen().bounds().size.width;
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, width, kHeight));
    root->setBackgroundColor(UIColor::whiteColor());

    root->addSubview(makeLabel("", "Bán kính", CGRectMake(15, 15, 90, 30)));
    menstruationReductionButton_ = makeButton("menstruationReductionButton", "Giảm bán kính",
                                              CGRectMake(110, 15, 30, 30),
                                              &MenuOptionViewController::removeMenstruationButton);
    menstruationValueTable_ = makeLabel("menstruationValueTable", "", CGRectMake(150, 15, 70, 30));
    menstruationValueTable_->setTextAlignment(NSTextAlignmentCenter);
    menstruationIncreaseButton_ = makeButton("menstruationIncreaseButton", "Tăng bán kính",
                                             CGRectMake(230, 15, 30, 30),
                                             &MenuOptionViewController::addmenstruationButton);
    closeButton_ = makeButton("closeButton", "Đóng", CGRectMake(width - 45, 15, 30, 30),
                              &MenuOptionViewController::closebutton);
    closeButton_->setTitle("X");

    root->addSubview(makeLabel("", "TD hiện hữu", CGRectMake(15, 60, 150, 25)));
    TDhienhuu_valueTable_ = makeLabel("TDhienhuu_valueTable", "0", CGRectMake(170, 60, width - 185, 25));
    root->addSubview(makeLabel("", "Port còn trống", CGRectMake(15, 90, 150, 25)));
    TDcontrong_valueTable_ = makeLabel("TDcontrong_valueTable", "0", CGRectMake(170, 90, width - 185, 25));
    root->addSubview(makeLabel("", "Khu vực", CGRectMake(15, 120, 150, 25)));
    TDkhuvuc_valueTable_ = makeLabel("TDkhuvuc_valueTable", "", CGRectMake(170, 120, width - 185, 25));

    // The captions were added as they were made; these seven controls are kept in members, because
    // later code needs them.
    for (const std::shared_ptr<UIView>& view :
         std::vector<std::shared_ptr<UIView>>{menstruationReductionButton_, menstruationValueTable_,
                                              menstruationIncreaseButton_, closeButton_, TDhienhuu_valueTable_,
                                              TDcontrong_valueTable_, TDkhuvuc_valueTable_})
        root->addSubview(view);
    setView(root);
}

// Relies on loadView having created every control. It also overwrites the stored radius with the
// minimum, so loading the panel's view resets the setting even before a button is tapped.
void MenuOptionViewController::viewDidLoad() {
    for (const auto& button : {menstruationIncreaseButton_, menstruationReductionButton_}) {
        button->setBackgroundColor(stepColour());
        // Half of the 30 point button side, which makes the button round.
        button->layer()->setCornerRadius(15);
    }
    menstruationIncreaseButton_->setImage(UIImage::imageNamed("ic_add_gray"));
    menstruationReductionButton_->setImage(UIImage::imageNamed("ic_giam"));
    menstruationValueTable_->layer()->setCornerRadius(4);
    menstruationValueTable_->layer()->setBorderWidth(1);
    menstruationValueTable_->layer()->setBorderColor(stepColour());
    closeButton_->layer()->setCornerRadius(closeButton_->frame().size.width / 2);

    // Replaces a value given through setValue before the view was loaded.
    value_ = kMinimum;
    showValue();
    // The radius starts at its lower bound, so only the increase button is usable at first.
    menstruationReductionButton_->setEnabled(false);
    VeveHelper::shadowWithView(view(), UIColor::blackColor(), false, 5);
}

// The one place that publishes the radius: 70 shows as "70m" and is stored as the integer 70. Call
// it after each change of value_, or the label and the setting keep the old radius.
void MenuOptionViewController::showValue() {
    menstruationValueTable_->setText(std::to_string(value_) + "m");
    NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setInteger(kRadiusKey, value_);
    defaults.synchronize();
}

// From 50 the steps give 70 and then 90, where the increase button is switched off. The value is
// not clamped here: the disabled button is what keeps it from passing the maximum. After a step up
// the radius is above the minimum, so decreasing is allowed again.
void MenuOptionViewController::addmenstruationButton(const std::shared_ptr<UIButton>&) {
    value_ += kStep;
    showValue();
    menstruationReductionButton_->setEnabled(true);
    if (value_ >= kMaximum) menstruationIncreaseButton_->setEnabled(false);
}

// The mirror of the increase: 90 gives 70 and then 50, where the decrease button is switched off.
void MenuOptionViewController::removeMenstruationButton(const std::shared_ptr<UIButton>&) {
    value_ -= kStep;
    showValue();
    menstruationIncreaseButton_->setEnabled(true);
    if (value_ <= kMinimum) menstruationReductionButton_->setEnabled(false);
}

// The target frame starts 55 points beyond the right screen edge and keeps the panel's height. Its
// top is the status bar height plus 44, so a bar of 20 gives 64. The view is moved, not removed
// from its parent, so showing it again only needs a new frame.
void MenuOptionViewController::closebutton(const std::shared_ptr<UIButton>&) {
    CGFloat width = UIScreen::mainScreen().bounds().size.width;
    CGFloat top = UIApplication::sharedApplication().statusBarFrame().size.height + 44;
    // The animation blocks hold the view weakly, so a panel released during the slide is simply
    // skipped.
    std::weak_ptr<UIView> weakView = view();
    UIView::animateWithDuration(
        0.7,
        [weakView, width, top] {
            if (auto panel = weakView.lock()) panel->setFrame(CGRectMake(width + 55, top, width, panel->frame().size.height));
        },
        [weakView](bool) {
            if (auto panel = weakView.lock()) panel->layoutIfNeeded();
        });
}
