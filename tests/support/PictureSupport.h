// Pictures for the photo tests: a camera-like scene as a JPEG, the same
// picture decoded the way a fully decoded one is drawn, and how far two
// images lie apart.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/UIImage.h"

namespace testpictures {

// A scene with gradients, a disc, fine texture and noise (so that scaling
// artefacts would show), as a JPEG of width × height at quality 0.9 carrying
// the capture date "2024:05:17 08:30:12" and the orientation.
std::vector<uint8_t> sceneJpeg(int width, int height, int orientation = 1);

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
