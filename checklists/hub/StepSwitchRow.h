// One row of a step form: a caption and its switch, the switch named by its
// outlet and on (every step shows its switches on until the record is
// shown). Returns the switch; the next row goes 40 points lower.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIKit.h"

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
