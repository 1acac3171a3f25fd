// A marker's picture by image name, scaled to a height in points; the name
// stays on the marker even where the picture is not bundled.
#pragma once

#include <memory>
#include <string>

#include "foundation/utilities/SiUtils.h"
#include "platform/graphics/UIImage.h"
#include "platform/maps/GMSOverlay.h"

namespace MarkerIcon {
inline void set(const std::shared_ptr<GMSMarker>& marker, const std::string& name, double height) {
    marker->setIcon(SiUtils::imageWithImageHeight(UIImage::imageNamed(name), height));
    marker->setIconName(name);
}
}  // namespace MarkerIcon
