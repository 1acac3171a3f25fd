// The driver's text of a map view (used by Driver.cpp's screen rendering).
#pragma once

#include <ostream>
#include <string>

class GMSMapView;

namespace DriverMaps {
// The map's lines, each starting with `indent`.
void render(const GMSMapView& map, const std::string& name, const std::string& indent, std::ostream& out);
}  // namespace DriverMaps
