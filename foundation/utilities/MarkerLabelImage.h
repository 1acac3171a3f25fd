// The labelled marker icon of the map screens with its own label border and
// pointer (SiUtils::imageWithView draws it with a 3-point border and the
// pole pointer "ic_downPole" 50 points high).
#pragma once

#include <memory>
#include <string>

#include "platform/core/UIColor.h"
#include "platform/core/Geometry.h"

class UIImage;

namespace MarkerLabelImage {

struct Style {
    CGFloat borderWidth = 3;
    // The pointer image under the label; none for an empty name.
    std::string arrowImage = "ic_downPole";
    double arrowHeight = 50;
};

// At scale 2 on a clear canvas (title width + 20) × (3 × title height): the
// title centred in a label filling the top half (background colour, corner
// radius 6, border in the state colour), the pointer as a template in the
// state colour in a 15 × 45 frame, and over the pointer's foot the image in
// 15 × 15.
std::shared_ptr<UIImage> image(const std::string& markerTitle, const std::shared_ptr<UIImage>& image,
                               const UIColor& backgroundColor, const UIColor& stateColor, const Style& style);

}  // namespace MarkerLabelImage
