#include "tests/support/PictureSupport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "platform/graphics/ImageInternal.h"

namespace testpictures {

std::vector<uint8_t> sceneJpeg(int width, int height, int orientation) {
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
    auto jpeg = UIImageJPEGRepresentation(UIImage::imageWithRGBA(width, height, rgba), 0.9);
    return ImageMetadataIO::jpegWithExif(jpeg, "2024:05:17 08:30:12", orientation);
}

std::shared_ptr<UIImage> fullyDecoded(const UIImage& image) {
    return UIImage::imageWithRGBA(image.pixelWidth(), image.pixelHeight(), image.rgbaBytes(), image.scale());
}

Difference difference(const UIImage& a, const UIImage& b) {
    Difference d;
    if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight()) {
        d.mean = d.percentile99 = d.max = 255;
        return d;
    }
    std::array<uint64_t, 256> histogram{};
    uint64_t sum = 0, count = 0;
    auto pa = a.rgbaBytes(), pb = b.rgbaBytes();
    for (size_t i = 0; i < pa.size(); ++i) {
        if (i % 4 == 3) continue;
        int delta = std::abs(int(pa[i]) - int(pb[i]));
        histogram[size_t(delta)]++;
        sum += uint64_t(delta);
        count++;
    }
    d.mean = count ? double(sum) / double(count) : 0;
    uint64_t seen = 0;
    bool percentileFound = false;
    for (int v = 0; v < 256; ++v) {
        if (histogram[size_t(v)] == 0) continue;
        d.max = v;
        seen += histogram[size_t(v)];
        if (!percentileFound && seen * 100 >= count * 99) {
            d.percentile99 = v;
            percentileFound = true;
        }
    }
    return d;
}

std::string Difference::describe() const {
    return "mean " + std::to_string(mean) + ", 99th percentile " + std::to_string(percentile99) + ", max " +
           std::to_string(max);
}

uint64_t jpegDecodes() { return imageinternal::jpegDecodeCount().decodes; }
int lastJpegDecodeWidth() { return imageinternal::jpegDecodeCount().lastWidth; }

}  // namespace testpictures
