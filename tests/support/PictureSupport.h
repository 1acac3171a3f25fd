// Pictures for the photo tests: a camera-like scene as a JPEG
// (ScenePicture.h), the same picture decoded the way a fully decoded one is
// drawn, and how far two images lie apart.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/UIImage.h"
#include "tests/support/ScenePicture.h"

namespace testpictures {

// The picture's full pixels as a plain bitmap: drawing it scales from every
// decoded pixel, as drawing a picture always did before pictures were
// decoded at the size they are used.
std::shared_ptr<UIImage> fullyDecoded(const UIImage& image);

// Absolute differences of the colour channels of two images of one size.
struct Difference {
    double mean = 0;
    int percentile99 = 0;
    int max = 0;
    std::string describe() const;
};
Difference difference(const UIImage& a, const UIImage& b);

// JPEG decodes so far, and the pixel width of the last one.
uint64_t jpegDecodes();
int lastJpegDecodeWidth();

}  // namespace testpictures
