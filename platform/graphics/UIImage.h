// Images of the simulated device: RGBA bitmaps with a scale (points versus
// pixels), decoded from JPEG and PNG, encoded back to both, and drawn with an
// image renderer on cairo (images, shapes, text with a shadow).
//
// An image is immutable once made and may be shared between threads. Every
// operation that cannot produce an image (bad data, a zero size) gives nothing
// (a null pointer or empty bytes), never a crash.
//
// A JPEG is decoded when its pixels are first needed, and only as large as
// they are used: drawn smaller, it is decoded at the smallest of libjpeg's
// reduced scales (1/2, 1/4, 1/8) that still covers the drawing, so a camera
// picture stamped at 512 × 512 never exists at full size in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/core/UIColor.h"

// One pixel as stored in a bitmap, not premultiplied.
struct ImagePixel {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 0;
};

// A drop shadow: offset in points (positive height goes down), blur radius in
// points and colour.
struct ImageShadow {
    CGSize offset;
    CGFloat blurRadius = 0;
    UIColor color = UIColor::colorWithWhite(0, 1.0 / 3.0);
};

// How text is drawn. Fonts are resolved by the machine's font configuration:
// the platform's system font (names starting with ".", "System" or "") is the
// default sans-serif face, other families get the nearest match, and a name
// with "Bold" after its dash ("Arial-BoldMT") is drawn bold.
struct TextStyle {
    UIFont font;
    UIColor color = UIColor::blackColor();
    NSTextAlignment alignment = NSTextAlignmentLeft;
    std::optional<ImageShadow> shadow;
};

namespace imageinternal {
class PixelStore;
}

enum class UIImageRenderingMode { Automatic, AlwaysOriginal, AlwaysTemplate };

class UIImage {
public:
    // A named image of the application's assets: an image registered under the
    // name, else a file in an assets folder ("name", "name.png", "name@2x.png",
    // "name@3x.png", "name.jpg", "name.jpeg"; "@2x"/"@3x" files get that
    // scale). Decoded once and kept. A missing name gives nothing.
    static std::shared_ptr<UIImage> imageNamed(const std::string& name);
    // Decodes JPEG or PNG bytes; anything else, truncated or damaged data gives
    // nothing. JPEG orientation metadata is applied to the pixels. A JPEG is
    // checked from its header and its structure now and decoded on first use
    // (see the top of this file); a picture damaged inside its compressed data
    // decodes as far as it can and stays clear below.
    static std::shared_ptr<UIImage> imageWithData(const std::vector<uint8_t>& data, double scale = 1.0);
    static std::shared_ptr<UIImage> imageWithData(std::vector<uint8_t>&& data, double scale = 1.0);
    // The same for a picture held long and drawn rarely (a photograph waiting
    // in a checklist): a JPEG stays its compressed bytes, and each drawing
    // decodes what it needs, which goes again with the drawing. Reading its
    // pixels (argb, pixelAt, rgbaBytes) decodes them for good, as for any
    // image. Other data as imageWithData.
    static std::shared_ptr<UIImage> imageKeptCompressed(std::vector<uint8_t> data, double scale = 1.0);
    // Reads and decodes a file; a "@2x"/"@3x" file name gives that scale.
    static std::shared_ptr<UIImage> imageWithContentsOfFile(const std::string& path);
    // A bitmap from straight (not premultiplied) RGBA bytes, row by row;
    // nothing when the sizes do not match.
    static std::shared_ptr<UIImage> imageWithRGBA(int pixelWidth, int pixelHeight, const std::vector<uint8_t>& rgba,
                                                  double scale = 1.0);

    // An image of `pixelWidth` × `pixelHeight` pixels whose pixels are drawn
    // only when first needed: `draw(width, height)` gives the picture in that
    // many pixels, the image's own or fewer when it is only drawn smaller (the
    // image stays clear where `draw` gives nothing). Nothing for an empty size.
    using Drawing = std::function<std::shared_ptr<UIImage>(int pixelWidth, int pixelHeight)>;
    static std::shared_ptr<UIImage> imageDrawnOnUse(int pixelWidth, int pixelHeight, double scale, Drawing draw);

    // Folders searched by imageNamed, in order. At start-up: the folder named by
    // $FIELDAPP_ASSETS, "assets" beside the executable, and the source tree's
    // "assets" folder, those that exist.
    static void setAssetDirectories(const std::vector<std::string>& directories);
    static std::vector<std::string> assetDirectories();
    // Makes imageNamed(name) return `image` (tests, the console). A null image
    // removes the registration.
    static void registerNamedImage(const std::string& name, std::shared_ptr<UIImage> image);
    // Forgets registrations and decoded named images (between tests).
    static void resetNamedImages();
    // The application's artwork is not shipped with this build. When set, a
    // name that no assets folder holds gives a small plain picture that
    // answers to that name instead of nothing, so screens take the path they
    // take with their artwork and the screen text can say which picture shows.
    // Off by default (and after resetNamedImages).
    static void setStandInsForMissingAssets(bool on);

    // Size in points: pixels divided by the scale.
    CGSize size() const;
    double scale() const { return scale_; }
    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    // The name or file the image came from (kept by the image scaled to
    // another size); "" for decoded data and drawings.
    const std::string& name() const { return name_; }
    UIImageRenderingMode renderingMode() const { return renderingMode_; }
    // The same pixels drawn with another rendering mode (a template image is
    // drawn by image views in their tint colour).
    std::shared_ptr<UIImage> imageWithRenderingMode(UIImageRenderingMode mode) const;

    // The bytes of decoded pixels the image keeps from one use to the next:
    // its full bitmap once its pixels were read (argb, pixelAt, rgbaBytes, a
    // JPEG or PNG encoding), or the last drawing's bitmap where it keeps
    // one; 0 for a picture kept compressed that nothing holds decoded.
    size_t pixelBytesKept() const;

    ImagePixel pixelAt(int x, int y) const;
    // Straight RGBA bytes of every pixel, row by row.
    std::vector<uint8_t> rgbaBytes() const;
    // Premultiplied native-endian ARGB words, as cairo keeps them.
    std::span<const uint32_t> argb() const;

    // The image redrawn at `size` (points) in a bitmap of the given scale.
    std::shared_ptr<UIImage> scaledToSize(CGSize size, double scale = 1.0) const;
    // Redrawn proportionally so that its height is `height` points.
    std::shared_ptr<UIImage> scaledToHeight(double height, double scale = 1.0) const;
    // Scaled to fill `size` with the aspect ratio kept (the larger of the two
    // factors) and the overflow cut off evenly on both sides.
    std::shared_ptr<UIImage> scaledAndCroppedToSize(CGSize size, double scale = 1.0) const;
    // Every pixel keeps its alpha and takes the colour (the image as a
    // template tinted with the colour); same size and scale.
    std::shared_ptr<UIImage> tintedWithColor(const UIColor& color) const;
    // A copy with text drawn over it in `rect` (points of this image).
    std::shared_ptr<UIImage> imageByDrawingText(const std::string& text, const CGRect& rect,
                                                const TextStyle& style) const;

    // Internal constructor; use the factories above.
    UIImage(int width, int height, double scale, std::shared_ptr<imageinternal::PixelStore> pixels);

private:
    friend class ImageRenderer;
    int width_ = 0;
    int height_ = 0;
    double scale_ = 1.0;
    std::shared_ptr<imageinternal::PixelStore> pixels_;
    std::string name_;
    UIImageRenderingMode renderingMode_ = UIImageRenderingMode::Automatic;

};

// JPEG bytes at a quality from 0 (smallest) to 1 (best). Transparent pixels
// come out as over black. Empty for a null image.
std::vector<uint8_t> UIImageJPEGRepresentation(const std::shared_ptr<UIImage>& image, double quality);
// PNG bytes with alpha; empty for a null image.
std::vector<uint8_t> UIImagePNGRepresentation(const std::shared_ptr<UIImage>& image);

// Metadata a camera writes into its JPEG files.
struct ImageMetadata {
    // The size as stored, before the orientation is applied.
    int pixelWidth = 0;
    int pixelHeight = 0;
    // EXIF orientation, 1 (upright) to 8.
    int orientation = 1;
    // EXIF "DateTimeOriginal", "yyyy:MM:dd HH:mm:ss".
    std::optional<std::string> dateTimeOriginal;
};

// The markers that bound a JPEG's bytes: every check of them reads these.
namespace JpegMarkers {
// The start-of-image marker (FF D8) at the front.
bool startsAtImageStart(const std::vector<uint8_t>& bytes);
// That marker and the next one's FF: what the decoders take for a JPEG.
bool looksLikeJpeg(const std::vector<uint8_t>& bytes);
// The end-of-image marker (FF D9) at the back.
bool endsAtImageEnd(const std::vector<uint8_t>& bytes);
}  // namespace JpegMarkers

namespace ImageMetadataIO {
// Reads what a JPEG or PNG file says about itself, from its header and
// metadata without decoding the picture; nothing for bad data (as
// UIImage::imageWithData refuses it).
std::optional<ImageMetadata> read(const std::vector<uint8_t>& data);
// The JPEG with an EXIF block holding the capture date and orientation, as a
// camera writes it (used to simulate camera shots). Empty for data that is
// not a JPEG.
std::vector<uint8_t> jpegWithExif(const std::vector<uint8_t>& jpeg, const std::optional<std::string>& dateTimeOriginal,
                                  int orientation = 1);
}  // namespace ImageMetadataIO

// A bitmap to draw on, in points, with the origin at the top left and y going
// down. Every shape and text may cast the current shadow.
class ImageRenderer {
public:
    // A zero or negative size gives a renderer that draws nothing and whose
    // image() is null. An opaque renderer starts black, a clear one transparent.
    ImageRenderer(CGSize size, bool opaque = false, double scale = 1.0);
    ~ImageRenderer();
    ImageRenderer(const ImageRenderer&) = delete;
    ImageRenderer& operator=(const ImageRenderer&) = delete;

    bool isValid() const;
    CGSize size() const { return size_; }
    double scale() const { return scale_; }

    // The shadow cast by everything drawn afterwards; nothing turns it off.
    void setShadow(const std::optional<ImageShadow>& shadow);
    // Saves and restores the shadow and the clip.
    void saveState();
    void restoreState();
    void clipToRect(const CGRect& rect);
    void clipToRoundedRect(const CGRect& rect, double cornerRadius);

    void drawImage(const UIImage& image, const CGRect& rect, double alpha = 1.0);
    // Draws the image's alpha filled with a colour (a template image).
    void drawImageAsTemplate(const UIImage& image, const CGRect& rect, const UIColor& color);
    void fillRect(const CGRect& rect, const UIColor& color);
    void strokeRect(const CGRect& rect, const UIColor& color, double lineWidth);
    void fillEllipse(const CGRect& rect, const UIColor& color);
    void strokeEllipse(const CGRect& rect, const UIColor& color, double lineWidth);
    void fillRoundedRect(const CGRect& rect, double cornerRadius, const UIColor& color);
    void strokeRoundedRect(const CGRect& rect, double cornerRadius, const UIColor& color, double lineWidth);
    void drawLine(CGPoint from, CGPoint to, const UIColor& color, double lineWidth);

    // Draws text in a rectangle: lines break at "\n" and, when the rectangle
    // has a width, between words that would pass its right edge. Lines whose
    // top lies below the rectangle are not drawn. The style's shadow, when
    // set, replaces the current shadow for this text.
    void drawText(const std::string& text, const CGRect& rect, const TextStyle& style);
    // Draws text from a point, lines broken only at "\n".
    void drawTextAtPoint(const std::string& text, CGPoint point, const TextStyle& style);

    // The size text takes in a font: the widest line and the height of all
    // lines; with maxWidth > 0 lines wrap as drawText wraps them.
    static CGSize measureText(const std::string& text, const UIFont& font, double maxWidth = 0);
    // Height of one line of the font.
    static double lineHeight(const UIFont& font);

    // What has been drawn so far, as an image of the renderer's size and scale.
    std::shared_ptr<UIImage> image() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    CGSize size_;
    double scale_ = 1.0;
};
