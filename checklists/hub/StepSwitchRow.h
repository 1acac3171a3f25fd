// The pieces of a step form: the screen's root view holding the form's
// scroll view, and one row of a caption and its switch.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIKit.h"

// A white root view of the screen's size with the scroll view "scrollView"
// over all of it; the scroll view is handed back through `scrollView`.
inline std::shared_ptr<UIView> makeStepFormRoot(std::shared_ptr<UIScrollView>& scrollView) {
    CGRect bounds = UIScreen::mainScreen().bounds();
    auto root = std::make_shared<UIView>(bounds);
    root->setBackgroundColor(UIColor::whiteColor());
    scrollView = std::make_shared<UIScrollView>(bounds);
    scrollView->setOutletName("scrollView");
    root->addSubview(scrollView);
    return root;
}

// A row: the caption and its switch, named by its outlet and on (every step
// shows its switches on until the record is shown). Returns the switch; the
// next row goes 40 points lower.
inline std::shared_ptr<UISwitch> addStepSwitchRow(const std::shared_ptr<UIView>& container, const std::string& outlet,
                                                  const std::string& caption, CGFloat y, CGFloat width) {
    auto label = std::make_shared<UILabel>(CGRectMake(15, y, width - 90, 31));
    label->setText(caption);
    auto control = std::make_shared<UISwitch>(CGRectMake(width - 66, y, 51, 31));
    control->setOutletName(outlet);
    control->setAccessibilityLabel(caption);
    control->setOn(true);
    container->addSubview(label);
    container->addSubview(control);
    return control;
}
