// Internals shared by the image files of the platform: pixel packing, the
// pixel store and the codecs. Not for use outside platform/graphics (tests
// read the decode count).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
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

// An allocator that leaves new words unset: every maker of pixels writes
// each word, so zeroing a 48 MB bitmap first would only cost time.
template <class T>
struct UninitializedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitializedAllocator<U>;
    };
    UninitializedAllocator() = default;
    template <class U>
    UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

using Pixels = std::vector<uint32_t, UninitializedAllocator<uint32_t>>;

// Premultiplied ARGB words of a picture, row by row.
struct Bitmap {
    int width = 0;
    int height = 0;
    Pixels pixels;
};

// Where the pixels of a picture made on first use come from.
class PixelSource {
public:
    virtual ~PixelSource() = default;
    // The whole picture at its own size; nothing when it cannot be made.
    virtual std::optional<Bitmap> full() const = 0;
    // The whole picture in fewer pixels that still cover width × height, when
    // the source can make such a one more cheaply than the full one.
    virtual std::optional<Bitmap> covering(int width, int height) const = 0;
};

// The pixels of one image, shared by its copies. Either ready when made, or
// made from a source on first use: the full pixels when someone reads them,
// a smaller bitmap when the image is only drawn smaller, kept for the next
// drawing. A store that keeps its source compressed keeps what a drawing
// made only as long as the drawing holds it, so that a picture held long and
// drawn rarely (a photograph waiting in a checklist) costs its compressed
// bytes and not its pixels. Safe to use from several threads.
class PixelStore {
public:
    explicit PixelStore(Bitmap ready);
    PixelStore(int width, int height, std::unique_ptr<PixelSource> source, bool keepsDrawings = true);

    // Every pixel. A source that fails leaves the picture clear.
    const Bitmap& full();
    // The smallest bitmap at hand or cheaply made that covers width × height
    // pixels (the full one when nothing smaller is).
    std::shared_ptr<const Bitmap> covering(int width, int height);
    // The bytes of the bitmaps kept between uses.
    size_t keptBytes();

private:
    std::mutex mutex_;
    int width_ = 0;
    int height_ = 0;
    std::unique_ptr<PixelSource> source_;      // dropped once the full pixels exist
    std::shared_ptr<const Bitmap> full_;
    bool keepsDrawings_ = true;
    std::shared_ptr<const Bitmap> kept_;       // the last bitmap made for a drawing, when kept
    std::weak_ptr<const Bitmap> drawn_;        // the same, while some drawing holds it
};

struct ExifFields {
    int orientation = 1;
    std::optional<std::string> dateTimeOriginal;
};

bool looksLikePng(const std::vector<uint8_t>& data);

// A picture's size as its header states it (for a JPEG, before the EXIF
// orientation is applied).
struct StoredSize {
    int width = 0;
    int height = 0;
};

// Reads a JPEG's header and checks, without decoding, that the file is whole:
// nothing for bad or oversized headers and for data cut short before the end
// of its image.
std::optional<StoredSize> probeJpeg(const std::vector<uint8_t>& data);

// Reads a PNG's header once its chunks are checked to lie within the data up
// to the closing one (the picture itself is not decoded).
std::optional<StoredSize> probePng(const std::vector<uint8_t>& data);

// Decoders: nothing for bad, truncated or oversized data. A JPEG is read
// from its header now and decoded when its pixels are first needed.
// `keepsDrawings` false: the pixels a drawing needs are decoded for it and
// not kept (see PixelStore).
std::shared_ptr<UIImage> decodeJpeg(std::shared_ptr<const std::vector<uint8_t>> data, double scale,
                                    bool keepsDrawings = true);
std::shared_ptr<UIImage> decodePng(const std::vector<uint8_t>& data, double scale);
std::vector<uint8_t> encodeJpeg(const UIImage& image, double quality);
std::vector<uint8_t> encodePng(const UIImage& image);

// The EXIF block of a JPEG, when there is one.
std::optional<ExifFields> readJpegExif(const std::vector<uint8_t>& data);
// Pixels turned as the EXIF orientation (1 to 8) says; other values change nothing.
Bitmap applyOrientation(Bitmap bitmap, int orientation);

// JPEG decodes so far and the pixel size of the last one.
struct JpegDecodeCount {
    uint64_t decodes = 0;
    int lastWidth = 0;
    int lastHeight = 0;
};
JpegDecodeCount jpegDecodeCount();

}  // namespace imageinternal
