// Angle conversions shared by the map's projection and its paths.
#pragma once

#include <numbers>

namespace MapMath {
constexpr double kPi = std::numbers::pi;

constexpr double radians(double degrees) { return degrees * kPi / 180.0; }
constexpr double degrees(double radians) { return radians * 180.0 / kPi; }
}  // namespace MapMath
