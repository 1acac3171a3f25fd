/*
 * Holds the process's one gesture rule and asks it for each gesture, except on views inside an
 * alert on top, which pass without it.
 */
#include "platform/ui/InputGate.h"

#include "platform/core/CallContext.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"

namespace {
InputGate::Rule& rule() {
    static InputGate::Rule installed;
    return installed;
}
}  // namespace

void InputGate::set(Rule r) { rule() = std::move(r); }

std::optional<std::string> InputGate::refusal(const std::shared_ptr<UIView>& target) {
    if (!rule()) return std::nullopt;
    auto top = UIApplication::sharedApplication().topMostViewController();
    // A null target never counts as inside the alert, so the rule decides.
    if (target && std::dynamic_pointer_cast<UIAlertController>(top) && top->isViewLoaded() &&
        (target == top->view() || target->isDescendantOfView(top->view())))
        return std::nullopt;
    return rule()();
}

void InputGate::deliver(const std::function<void()>& handler) {
    if (!handler) return;
    CallContext::Scope own{CallContext::Value{}};
    handler();
}
