#pragma once

// Base of what can take the keyboard focus. Only views do here.
class UIResponder {
public:
    virtual ~UIResponder() = default;
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool becomeFirstResponder() { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    virtual bool resignFirstResponder() { return true; }
    virtual bool isFirstResponder() const { return false; }
};
