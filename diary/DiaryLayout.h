// Small builders of the diary screens' layouts.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIKit.h"

namespace DiaryLayout {

// A label with the text in the view; named when `outlet` is not empty.
inline std::shared_ptr<UILabel> label(const std::shared_ptr<UIView>& in, const std::string& outlet,
                                      const std::string& text, CGRect frame) {
    auto made = std::make_shared<UILabel>(frame);
    if (!outlet.empty()) made->setOutletName(outlet);
    made->setText(text);
    in->addSubview(made);
    return made;
}

// A text view with a gray border 1 point wide, a corner radius of 5 and
// clipping.
inline void bordered(const std::shared_ptr<UITextView>& textView) {
    textView->layer()->setBorderColor(UIColor::grayColor());
    textView->layer()->setBorderWidth(1);
    textView->layer()->setCornerRadius(5);
    textView->setClipsToBounds(true);
}

}  // namespace DiaryLayout
