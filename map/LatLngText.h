// The position texts of the map's services: "(lat,lng)" or "lat,lng" in
// decimal degrees (a route segment's points, a device's or pillar's place,
// a TD point's recorded position). The parentheses go, the text splits at
// the first ","; both parts must read wholly as numbers (blanks around them
// allowed), else the text gives no position.
#pragma once

#include <optional>
#include <string>

#include "platform/location/Location.h"

namespace LatLngText {
// The text without "(" and ")".
std::string withoutParentheses(const std::string& text);
std::optional<CLLocationCoordinate2D> coordinate(const std::string& text);
}  // namespace LatLngText
