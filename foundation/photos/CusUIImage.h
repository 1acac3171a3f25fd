// Drawing on photographs: redrawing at a size and the white caption that
// stamps a photograph with its text, position and time.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Geometry.h"

class UIImage;

class CusUIImage {
public:
    // The image redrawn at the given size (points, scale 1); nothing for no
    // image or an empty size.
    static std::shared_ptr<UIImage> imageWithImage(const std::shared_ptr<UIImage>& image, CGSize size);
    // The image with the text drawn over it in the bold system font of 16
    // points, white, with a dark grey shadow offset by (1, 1.5), in the
    // rectangle that starts at the point moved up by 5 points and has the
    // image's size, rounded to whole points. Lines break at "\n". Nothing for
    // no image.
    static std::shared_ptr<UIImage> drawFront(const std::shared_ptr<UIImage>& image, const std::string& text,
                                              CGPoint point);
};
