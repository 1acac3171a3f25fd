// A camera-like picture for the photo tests and the benchmark: gradients, a
// disc, fine texture and sensor noise, so that it compresses and decodes as
// a photograph does and scaling artefacts would show. Header only: the
// benchmark program uses it without the test framework.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/graphics/UIImage.h"

namespace testpictures {

// The scene as a JPEG of width × height (4:2:0, as libjpeg and phones write
// it) carrying the capture date "2024:05:17 08:30:12" and the orientation.
inline std::vector<uint8_t> sceneJpeg(int width, int height, int orientation = 1, double quality = 0.9) {
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        double v = double(y) / height;
        for (int x = 0; x < width; ++x) {
            double u = double(x) / width;
            double r = 90 + 120 * v, g = 140 + 60 * std::sin(u * 6.283), b = 200 - 150 * v;
            double dx = u - 0.6, dy = v - 0.45;
            if (dx * dx + dy * dy < 0.04) {
                r = 230;
                g = 200 - 100 * v;
                b = 40;
            }
            if (v > 0.7 && ((x / 7) + (y / 5)) % 2 == 0) {
                r *= 0.6;
                g *= 0.6;
                b *= 0.6;
            }
            uint32_t h = uint32_t(y) * 73856093U ^ uint32_t(x) * 19349663U;
            h ^= h >> 15;
            h *= 0x846ca68bU;
            h ^= h >> 16;
            int noise = int(h % 41) - 20;
            auto channel = [noise](double c) { return uint8_t(std::clamp(c + noise, 0.0, 255.0)); };
            size_t i = (size_t(y) * width + x) * 4;
            rgba[i] = channel(r);
            rgba[i + 1] = channel(g);
            rgba[i + 2] = channel(b);
            rgba[i + 3] = 255;
        }
    }
    auto jpeg = UIImageJPEGRepresentation(UIImage::imageWithRGBA(width, height, rgba), quality);
    return ImageMetadataIO::jpegWithExif(jpeg, "2024:05:17 08:30:12", orientation);
}

}  // namespace testpictures
