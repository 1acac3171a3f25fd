// The user's accessibility settings that screens read. "Reduce
// transparency": screens draw plain backgrounds instead of blurs; off on a
// new device.
#pragma once

namespace AccessibilitySimulator {
inline bool& reduceTransparencyFlag() {
    static bool on = false;
    return on;
}
inline void setReduceTransparency(bool on) { reduceTransparencyFlag() = on; }
}  // namespace AccessibilitySimulator

inline bool UIAccessibilityIsReduceTransparencyEnabled() { return AccessibilitySimulator::reduceTransparencyFlag(); }
