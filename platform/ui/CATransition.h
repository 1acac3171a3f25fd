/*
 * Holds the kind and direction of a layer transition as plain strings on top of the base
 * animation, with constants for the names. A new object fades and has an empty subtype until a
 * caller assigns one; nothing here checks that a string matches a constant.
 */
#pragma once

#include <memory>
#include <string>

#include "platform/ui/CAAnimation.h"

// A whole-layer transition ("fade", "moveIn", "push", "reveal" and the
// subtypes "fromRight", "fromLeft", "fromTop", "fromBottom").
class CATransition : public CAAnimation {
public:
    static std::shared_ptr<CATransition> animation() { return std::make_shared<CATransition>(); }
    std::string type = "fade";
    std::string subtype;
};

inline constexpr const char* kCATransitionFade = "fade";
inline constexpr const char* kCATransitionMoveIn = "moveIn";
inline constexpr const char* kCATransitionPush = "push";
inline constexpr const char* kCATransitionReveal = "reveal";
inline constexpr const char* kCATransitionFromRight = "fromRight";
inline constexpr const char* kCATransitionFromLeft = "fromLeft";
inline constexpr const char* kCATransitionFromTop = "fromTop";
inline constexpr const char* kCATransitionFromBottom = "fromBottom";
