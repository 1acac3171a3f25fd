// Internals shared by the image files of the platform: pixel packing and the
// codecs. Not for use outside platform/Image*.cpp and platform/UIImage.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/UIImage.h"

namespace imageinternal {

// Largest bitmap a decoder accepts, so that a hostile header cannot make the
// process allocate gigabytes: 16384 pixels a side and 64 megapixels.
constexpr int kMaxSide = 16384;
constexpr int64_t kMaxPixels = 64LL * 1024 * 1024;

inline uint32_t packPremultiplied(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    auto pm = [a](uint8_t c) { return static_cast<uint32_t>((c * a + 127) / 255); };
    return (static_cast<uint32_t>(a) << 24) | (pm(r) << 16) | (pm(g) << 8) | pm(b);
}

inline ImagePixel unpack(uint32_t word) {
    ImagePixel p;
    p.alpha = static_cast<uint8_t>(word >> 24);
    uint32_t r = (word >> 16) & 0xff, g = (word >> 8) & 0xff, b = word & 0xff;
    if (p.alpha == 0) return p;
    auto un = [a = p.alpha](uint32_t c) {
        uint32_t v = (c * 255 + a / 2) / a;
        return static_cast<uint8_t>(v > 255 ? 255 : v);
    };
    p.red = un(r);
    p.green = un(g);
    p.blue = un(b);
    return p;
}

struct ExifFields {
    int orientation = 1;
    std::optional<std::string> dateTimeOriginal;
};

bool looksLikeJpeg(const std::vector<uint8_t>& data);
bool looksLikePng(const std::vector<uint8_t>& data);

// Decoders: nothing for bad, truncated or oversized data.
std::shared_ptr<UIImage> decodeJpeg(const std::vector<uint8_t>& data, double scale);
std::shared_ptr<UIImage> decodePng(const std::vector<uint8_t>& data, double scale);
std::vector<uint8_t> encodeJpeg(const UIImage& image, double quality);
std::vector<uint8_t> encodePng(const UIImage& image);

// The EXIF block of a JPEG, when there is one.
std::optional<ExifFields> readJpegExif(const std::vector<uint8_t>& data);
// Pixels turned as the EXIF orientation (1 to 8) says; other values change nothing.
std::shared_ptr<UIImage> applyOrientation(const std::shared_ptr<UIImage>& image, int orientation);

}  // namespace imageinternal
