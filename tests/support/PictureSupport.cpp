#include "tests/support/PictureSupport.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "platform/graphics/ImageInternal.h"

namespace testpictures {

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
