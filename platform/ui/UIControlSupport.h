// Pieces shared by the controls' own source files; not for screens.
#pragma once

#include <string>

#include "platform/core/Geometry.h"

class UIView;

namespace UIKitInternal {
// Puts the reason a simulated user action failed where the caller asked.
void setWhy(std::string* why, const std::string& text);

// How a message names a view: its outlet name or accessibility label, quoted,
// else its class.
std::string describe(const UIView& v);

// The last step before simulated keys reach a text input: it takes the focus
// unless it has it; false, with the reason, when its delegate refuses.
bool takeFocusForInput(UIView& input, const std::string& kind, std::string* why);

// The simulated keyboard's edits, shared by the text inputs. Each edit goes
// through the input's own change path (apply), which asks the delegate,
// changes the text and tells the listeners; typing stops as soon as the input
// loses the focus.
template <class Input, class Apply>
void typeCharacters(const Input& input, const std::string& text, Apply apply) {
    for (auto& ch : UTF16::characters(text)) {
        if (!input.isFirstResponder()) break;  // the screen took the focus away
        apply(NSRange{UTF16::length(input.text()), 0}, ch);
    }
}

template <class Input, class Apply>
void deleteBackward(const Input& input, int count, Apply apply) {
    for (int i = 0; i < count && !input.text().empty() && input.isFirstResponder(); ++i) {
        auto chars = UTF16::characters(input.text());
        NSUInteger last = UTF16::length(chars.back());
        apply(NSRange{UTF16::length(input.text()) - last, last}, "");
    }
}
}  // namespace UIKitInternal
