/*
 * Helpers for simulated input that give a view the focus and explain, in readable terms, why that
 * failed.
 */
#include "platform/ui/UIControlSupport.h"

#include "platform/ui/UIView.h"

namespace UIKitInternal {
void setWhy(std::string* why, const std::string& text) {
    if (why) *why = text;
}

std::string describe(const UIView& v) {
    // Quotes mark a name or label; a bare class name means that the view has neither.
    if (!v.outletName().empty()) return "'" + v.outletName() + "'";
    if (!v.accessibilityLabel().empty()) return "'" + v.accessibilityLabel() + "'";
    return v.className();
}

bool takeFocusForInput(UIView& input, const std::string& kind, std::string* why) {
    if (input.isFirstResponder()) return true;
    if (!input.becomeFirstResponder()) {
        setWhy(why, kind + " " + describe(input) + " did not begin editing (its delegate refused)");
        return false;
    }
    return true;
}
}  // namespace UIKitInternal
