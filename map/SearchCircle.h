// The circle of a radius search on the map search screen.
#pragma once

#include <memory>
#include <string>

#include "platform/maps/GMSMapView.h"

namespace SearchCircle {

// The circle around the centre text "(lat, lng)" with the radius text's
// integer value in metres, light blue, on the map; nothing when the centre
// is not two numbers.
std::shared_ptr<GMSCircle> draw(const std::shared_ptr<GMSMapView>& map, const std::string& latlng,
                                const std::string& radius);

}  // namespace SearchCircle
