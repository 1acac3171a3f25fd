// Helpers shared by the controls' own source files; not for screens.
#pragma once

#include <string>

#include "platform/core/Geometry.h"
#include "platform/ui/UIView.h"

namespace UIKitInternal {
// Puts the reason a simulated user action failed where the caller asked.
void setWhy(std::string* why, const std::string& text);

// How a message names a view: its outlet name or accessibility label, quoted,
// else its class.
std::string describe(const UIView& v);

// The last step before simulated keys reach a text input: it takes the focus
// unless it has it; false, with the reason, when its delegate refuses.
bool takeFocusForInput(UIView& input, const std::string& kind, std::string* why);

// The simulated keyboard's edits, shared by the text inputs. `current` is
// the input's text as it stands between keys. Each edit goes through the
// input's own change path (apply), which asks the delegate, changes the text
// and tells the listeners; typing stops as soon as the input loses the focus.
// A key costs the same however long the text: the range is read from the
// text's kept length, and an edit at the end touches only the end.
template <class Apply>
void typeCharacters(const UIView& input, const UTF16::Text& current, const std::string& text, Apply apply) {
    for (auto& ch : UTF16::characters(text)) {
        if (!input.isFirstResponder()) break;  // the screen took the focus away
        apply(NSRange{current.length(), 0}, ch);
    }
}

template <class Apply>
void deleteBackward(const UIView& input, const UTF16::Text& current, int count, Apply apply) {
    for (int i = 0; i < count && !current.empty() && input.isFirstResponder(); ++i)
        apply(current.lastCharacter(), "");
}
}  // namespace UIKitInternal
