#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/CAAnimation.h"

// An animation of one key path between two values (numbers, or points/sizes
// given as their text form).
class CABasicAnimation : public CAAnimation {
public:
    static std::shared_ptr<CABasicAnimation> animationWithKeyPath(const std::string& keyPath);
    std::string keyPath;
    std::optional<double> fromValue;
    std::optional<double> toValue;
    std::optional<double> byValue;
};
