#pragma once

#include <string>

// A layer animation as added with CALayer::addAnimation; kept until removed.
class CAAnimation {
public:
    virtual ~CAAnimation() = default;
    double duration = 0.25;
    float repeatCount = 0;  // the platform's HUGE_VALF repeats for ever
    bool autoreverses = false;
    double beginTime = 0;
    bool removedOnCompletion = true;
    std::string timingFunction;  // "linear", "easeIn", "easeOut", "easeInEaseOut", "default"
    std::string fillMode;
};

// Timing functions of an animation (its timingFunction).
inline constexpr const char* kCAMediaTimingFunctionLinear = "linear";
inline constexpr const char* kCAMediaTimingFunctionEaseIn = "easeIn";
inline constexpr const char* kCAMediaTimingFunctionEaseOut = "easeOut";
inline constexpr const char* kCAMediaTimingFunctionEaseInEaseOut = "easeInEaseOut";
inline constexpr const char* kCAMediaTimingFunctionDefault = "default";
