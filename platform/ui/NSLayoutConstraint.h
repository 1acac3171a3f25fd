// Layout constraints: only their values are kept (no layout engine).
#pragma once

#include <string>

#include "platform/core/Geometry.h"

// Stores a constraint's numbers, active flag and names as plain values: setters overwrite them
// unchecked, and no view moves as a result. A new constraint is active, with constant 0,
// multiplier 1 and priority 1000, which UIKit treats as required. The constructor taking a
// constant is explicit, so a bare number does not silently become a constraint.
class NSLayoutConstraint {
public:
    NSLayoutConstraint() = default;
    explicit NSLayoutConstraint(CGFloat constant) : constant_(constant) {}
    CGFloat constant() const { return constant_; }
    void setConstant(CGFloat c) { constant_ = c; }
    CGFloat multiplier() const { return multiplier_; }
    void setMultiplier(CGFloat m) { multiplier_ = m; }
    float priority() const { return priority_; }
    void setPriority(float p) { priority_ = p; }
    bool isActive() const { return active_; }
    void setActive(bool a) { active_ = a; }
    std::string identifier() const { return identifier_; }
    void setIdentifier(const std::string& i) { identifier_ = i; }
    // The screen outlet's name, for tests and the driver.
    std::string outletName() const { return outletName_; }
    void setOutletName(const std::string& n) { outletName_ = n; }

private:
    CGFloat constant_ = 0;
    CGFloat multiplier_ = 1;
    float priority_ = 1000;
    bool active_ = true;
    std::string identifier_;
    std::string outletName_;
};
