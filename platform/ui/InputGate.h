// The input gate: one rule asked on the input path before a person's gesture
// reaches a view (a tap, a row, a field's keys, a swipe, a marker, the back
// button, a popup's background, the side menu's opening). A reason refuses
// the gesture; nothing refuses the buttons of an alert on top, nor what
// the device does by itself (the clock, the network, a tapped banner).
//
// The application installs it to keep everything but a send's outcome out
// of reach while the send is under way. One for the process; nullptr
// removes it; the device's reset clears it.
//
// The handler a gesture reaches runs through deliver: a control's actions,
// a bar button's action, an alert's button, a row or item chosen, a
// recogniser's targets, a tap or a finger on a screen. That is where the
// console's and the tests' gestures reach the application's code.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

class UIView;

namespace InputGate {

using Rule = std::function<std::optional<std::string>()>;
void set(Rule rule);
// Why a gesture on `target` is refused, or nothing: a view inside the alert
// on top is never refused.
std::optional<std::string> refusal(const std::shared_ptr<UIView>& target);
// Runs a gesture's handler in a call context of its own, with no value
// (CallContext::Scope): it sees nothing of what the code around it works
// for, and what it gives itself (CallContext::set, as the start of a send
// does) ends when it returns, not at some later item of the run loop.
void deliver(const std::function<void()>& handler);

}  // namespace InputGate
