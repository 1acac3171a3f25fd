// The image renderer on cairo. User space is in points (cairo scaled by the
// renderer's scale). cairo has no blurred shadows, so a drawing with a shadow
// is made on a layer first; the layer's alpha, blurred and coloured, is laid
// down at the shadow's offset, then the layer itself.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <cairo.h>

#include "platform/graphics/ImageInternal.h"
#include "platform/graphics/UIImage.h"

namespace {

// Points to whole pixels, rounded up so that a partly covered pixel still counts: 33.3 points at
// scale 2 give 66.6 and so 67. The small subtraction absorbs floating-point noise, as 0.07 * 100
// comes out a hair above 7 and would otherwise give 8. Zero, negative and non-finite products give
// 0, which the constructor takes as no bitmap.
int pixelExtent(double points, double scale) {
    double v = points * scale;
    if (!std::isfinite(v) || v <= 0) return 0;
    return static_cast<int>(std::ceil(v - 1e-9));
}

// The variant for asking a pixel store for a size: the answer stays within 1 to kMaxSide, and a
// product that overflows to infinity asks for kMaxSide rather than 0.
int pixelExtentAtLeastOne(double points, double scale) {
    double v = points * scale;
    if (!std::isfinite(v)) return imageinternal::kMaxSide;
    return std::clamp(pixelExtent(points, scale), 1, imageinternal::kMaxSide);
}

void setColor(cairo_t* cr, const UIColor& c) { cairo_set_source_rgba(cr, c.red(), c.green(), c.blue(), c.alpha()); }

void roundedRectPath(cairo_t* cr, const CGRect& r, double radius) {
    // A radius above half the shorter side would make the corner arcs overlap. A 100 × 40
    // rectangle with radius 30 gets 20, which makes its short ends half circles.
    radius = std::clamp(radius, 0.0, std::min(r.size.width, r.size.height) / 2);
    if (radius <= 0) {
        cairo_rectangle(cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
        return;
    }
    const double pi = 3.14159265358979323846;
    // Without a new sub-path the first arc would be joined by a line to whatever point the context
    // was at. The straight sides need no calls of their own: cairo_arc draws a line from the
    // current point to the start of its arc. With y pointing down, the corners run clockwise from
    // the top right.
    cairo_new_sub_path(cr);
    cairo_arc(cr, r.origin.x + r.size.width - radius, r.origin.y + radius, radius, -pi / 2, 0);
    cairo_arc(cr, r.origin.x + r.size.width - radius, r.origin.y + r.size.height - radius, radius, 0, pi / 2);
    cairo_arc(cr, r.origin.x + radius, r.origin.y + r.size.height - radius, radius, pi / 2, pi);
    cairo_arc(cr, r.origin.x + radius, r.origin.y + radius, radius, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

void ellipsePath(cairo_t* cr, const CGRect& r) {
    // An empty rectangle adds no path, so the fill or stroke that follows has nothing to draw. A
    // zero scale below would also put the cairo context into an error state that stops all later
    // drawing.
    if (r.size.width <= 0 || r.size.height <= 0) return;
    // The ellipse is a unit circle drawn under a stretched matrix. cairo keeps the path when the
    // matrix is restored, so a later stroke uses an evenly wide pen instead of a stretched one.
    cairo_save(cr);
    cairo_translate(cr, r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
    cairo_scale(cr, r.size.width / 2, r.size.height / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * 3.14159265358979323846);
    cairo_restore(cr);
}

// The platform's system font is the machine's default sans-serif face here.
// Names like "Arial-BoldMT" carry the weight after the dash.
void selectFont(cairo_t* cr, const UIFont& font) {
    std::string family = font.fontName();
    bool bold = false;
    // A dash in first place does not count as a separator, since cutting there would leave no
    // family name.
    if (auto dash = family.find('-'); dash != std::string::npos && dash > 0) {
        std::string style = family.substr(dash + 1);
        // tolower is undefined for negative values, hence the unsigned char parameter for bytes
        // outside ASCII.
        std::transform(style.begin(), style.end(), style.begin(), [](unsigned char c) { return std::tolower(c); });
        // Any style containing "bold" selects the bold face, so "BoldMT" and "SemiBold" give the
        // same weight. Other style words are dropped with the suffix, and the slant stays normal.
        bold = style.find("bold") != std::string::npos;
        family = family.substr(0, dash);
    }
    if (family.empty() || family == "System" || family[0] == '.') family = "sans-serif";
    cairo_select_font_face(cr, family.c_str(), CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    double size = font.pointSize();
    cairo_set_font_size(cr, size > 0 && std::isfinite(size) ? size : 17);
}

// Uses the advance, not the inked width, so spaces at the ends count and the result is the
// distance the pen moves.
double textWidth(cairo_t* cr, const std::string& text) {
    if (text.empty()) return 0;
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    return e.x_advance;
}

// Returns at least one line, and keeps empty ones: "a\r\n\nb" gives "a", "" and "b", and "a\n"
// gives "a" and "", so a closing newline adds to the measured height.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

// Lines of the text as drawn: broken at "\n" and, with a width, between words.
// A word wider than the width stands alone on its line.
std::vector<std::string> layoutLines(cairo_t* cr, const std::string& text, double maxWidth) {
    std::vector<std::string> out;
    for (const auto& line : splitLines(text)) {
        // A width of zero or less turns wrapping off; drawTextAtPoint relies on this.
        if (maxWidth <= 0 || textWidth(cr, line) <= maxWidth) {
            out.push_back(line);
            continue;
        }
        std::string current;
        size_t pos = 0;
        // The bound includes line.size() so that a line ending in a space takes one more turn with
        // an empty last word. Runs of spaces between words also pass through as empty words, which
        // puts the spaces back when the words are joined.
        while (pos <= line.size()) {
            size_t space = line.find(' ', pos);
            std::string word = line.substr(pos, space == std::string::npos ? std::string::npos : space - pos);
            std::string candidate = current.empty() ? word : current + " " + word;
            // Greedy filling: words join the line until the next one would overflow it. The test
            // for an empty line lets a word wider than maxWidth through, as there is nothing to
            // put out before it.
            if (!current.empty() && textWidth(cr, candidate) > maxWidth) {
                out.push_back(current);
                current = word;
            } else {
                current = candidate;
            }
            if (space == std::string::npos) break;
            pos = space + 1;
        }
        out.push_back(current);
    }
    return out;
}

// Three box blurs approximate a Gaussian of sigma = radius / 2, the spread
// the platform gives a shadow's blur radius.
void blurAlpha(std::vector<uint8_t>& a, int w, int h, int stride, int radius) {
    // The radius is in pixels, and 0 leaves the edge sharp. Each pass slides a running sum along a
    // row or column, so its cost per pixel does not grow with the radius.
    if (radius <= 0) return;
    std::vector<uint8_t> tmp(a.size());
    // One pass reads `a` and writes `tmp`, then swaps them, so the newest result is in `a` after
    // each pass. Writing in place would spoil values that the running sum still has to subtract.
    auto pass = [&](bool horizontal) {
        int outer = horizontal ? h : w, inner = horizontal ? w : h;
        for (int o = 0; o < outer; ++o) {
            auto at = [&](int i) -> size_t {
                return horizontal ? size_t(o) * stride + size_t(i) : size_t(i) * stride + size_t(o);
            };
            int sum = 0;
            // The sum starts with the window centred on the first pixel, with the edge pixels
            // repeated beyond both ends. For radius 1 and the row 0, 0, 90 the sums are 0, 90 and
            // 180, which gives 0, 30 and 60.
            for (int i = -radius; i <= radius; ++i) sum += a[at(std::clamp(i, 0, inner - 1))];
            int window = 2 * radius + 1;
            for (int i = 0; i < inner; ++i) {
                tmp[at(i)] = static_cast<uint8_t>((sum + window / 2) / window);
                // Both indexes are clamped in the same way as the starting sum; otherwise the sum
                // would drift away from the window near the edges.
                int add = std::min(i + radius + 1, inner - 1), drop = std::max(i - radius, 0);
                sum += a[at(add)] - a[at(drop)];
            }
        }
        a.swap(tmp);
    };
    for (int i = 0; i < 3; ++i) {
        pass(true);
        pass(false);
    }
}

}  // namespace

struct ImageRenderer::Impl {
    cairo_surface_t* surface = nullptr;
    // Null when the constructor could not make a surface. Drawing, clipping and state calls then
    // do nothing.
    cairo_t* cr = nullptr;
    int width = 0;
    int height = 0;
    double scale = 1;
    // The shadow for the drawings that follow. cairo's own state knows nothing of it, so saveState
    // and restoreState have to carry it alongside.
    std::optional<ImageShadow> shadow;
    // One entry for each cairo_save made by saveState, so this stack and cairo's stay equally
    // deep.
    std::vector<std::optional<ImageShadow>> saved;

    ~Impl() {
        if (cr) cairo_destroy(cr);
        if (surface) cairo_surface_destroy(surface);
    }

    // The way to the canvas for all drawing methods. `draw` gets either the canvas or a layer with
    // the same scale, so it works in points without knowing which. It must set up all it needs,
    // such as colour and font, because a layer starts with cairo's defaults.
    void perform(const std::function<void(cairo_t*)>& draw, const std::optional<ImageShadow>& withShadow) {
        if (!cr) return;
        if (!withShadow || withShadow->color.alpha() <= 0) {
            // Keeps the clip and source that `draw` sets from reaching the next drawing.
            cairo_save(cr);
            draw(cr);
            cairo_restore(cr);
            return;
        }
        // The layer starts transparent and is as large as the canvas, so their pixels match one to
        // one. It carries no clip: the shadow is formed from the whole shape, and the canvas's
        // clip cuts both when they are laid down.
        cairo_surface_t* layer = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cairo_t* lc = cairo_create(layer);
        cairo_scale(lc, scale, scale);
        draw(lc);
        cairo_destroy(lc);
        // cairo must finish pending drawing before the pixels are read directly.
        cairo_surface_flush(layer);

        // cairo wants A8 rows padded to its own alignment, so a row may be longer than the width;
        // a width of 5 takes 8 bytes.
        int stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, width);
        std::vector<uint8_t> alpha(size_t(stride) * height, 0);
        const unsigned char* data = cairo_image_surface_get_data(layer);
        int layerStride = cairo_image_surface_get_stride(layer);
        for (int y = 0; y < height; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * layerStride);
            for (int x = 0; x < width; ++x) alpha[size_t(y) * stride + x] = static_cast<uint8_t>(row[x] >> 24);
        }
        // Turns the blur radius from points into the box radius in pixels: 4 points at scale 2
        // give 4 and thus a window of 9 pixels. Results below one half round to 0, a sharp shadow.
        blurAlpha(alpha, width, height, stride, static_cast<int>(std::lround(withShadow->blurRadius * scale / 2)));
        // The mask borrows the memory of `alpha`, so the vector must keep its size and outlive the
        // surface.
        cairo_surface_t* mask =
            cairo_image_surface_create_for_data(alpha.data(), CAIRO_FORMAT_A8, width, height, stride);

        cairo_save(cr);
        // Mask and layer are already in pixels, so the scale to points must be off or they would
        // be enlarged a second time. That is why the offset is scaled by hand: 2 points at scale 2
        // move the shadow by 4 pixels. The clip stays in force.
        cairo_identity_matrix(cr);
        setColor(cr, withShadow->color);
        cairo_mask_surface(cr, mask, withShadow->offset.width * scale, withShadow->offset.height * scale);
        // Painted after the mask so that the drawing covers its own shadow.
        cairo_set_source_surface(cr, layer, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(mask);
        cairo_surface_destroy(layer);
    }
};

ImageRenderer::ImageRenderer(CGSize size, bool opaque, double scale) : impl_(std::make_unique<Impl>()) {
    // An unusable scale becomes 1, so later divisions and conversions have a positive finite
    // number.
    scale_ = scale > 0 && std::isfinite(scale) ? scale : 1.0;
    size_ = size;
    int w = pixelExtent(size.width, scale_), h = pixelExtent(size.height, scale_);
    // An empty or oversized canvas leaves the surface and context null, which isValid reports.
    if (w <= 0 || h <= 0 || w > imageinternal::kMaxSide || h > imageinternal::kMaxSide) return;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return;
    }
    impl_->surface = surface;
    impl_->cr = cairo_create(surface);
    impl_->width = w;
    impl_->height = h;
    impl_->scale = scale_;
    // An opaque canvas starts out black, any other transparent. The flag changes nothing else: the
    // surface has an alpha channel either way.
    if (opaque) {
        cairo_set_source_rgb(impl_->cr, 0, 0, 0);
        cairo_paint(impl_->cr);
    }
    cairo_scale(impl_->cr, scale_, scale_);
}

// Defined here because unique_ptr needs the complete Impl to destroy it.
ImageRenderer::~ImageRenderer() = default;

bool ImageRenderer::isValid() const { return impl_->cr != nullptr; }

// Stays in force for later drawings until replaced or restored; an empty value turns it off.
void ImageRenderer::setShadow(const std::optional<ImageShadow>& shadow) { impl_->shadow = shadow; }

void ImageRenderer::saveState() {
    if (!impl_->cr) return;
    cairo_save(impl_->cr);
    impl_->saved.push_back(impl_->shadow);
}

void ImageRenderer::restoreState() {
    // A restore without a matching save is ignored. Passed on to cairo, it would put the context
    // into an error state and stop all later drawing.
    if (!impl_->cr || impl_->saved.empty()) return;
    cairo_restore(impl_->cr);
    impl_->shadow = impl_->saved.back();
    impl_->saved.pop_back();
}

// Clips add up: each call narrows the area left by the ones before. To widen it again, call
// saveState first and restoreState afterwards.
void ImageRenderer::clipToRect(const CGRect& rect) {
    if (!impl_->cr) return;
    cairo_rectangle(impl_->cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairo_clip(impl_->cr);
}

void ImageRenderer::clipToRoundedRect(const CGRect& rect, double cornerRadius) {
    if (!impl_->cr) return;
    roundedRectPath(impl_->cr, rect, cornerRadius);
    cairo_clip(impl_->cr);
}

namespace {

// A cairo pattern that maps the image onto `rect` (points), from the
// smallest of its bitmaps at hand that still covers the rectangle's pixels.
// The caller keeps `pixels` alive while the pattern is used.
cairo_pattern_t* imagePattern(imageinternal::PixelStore& store, const CGRect& rect, double scale,
                              std::shared_ptr<const imageinternal::Bitmap>& pixels, cairo_surface_t** surfaceOut) {
    pixels = store.covering(pixelExtentAtLeastOne(rect.size.width, scale),
                            pixelExtentAtLeastOne(rect.size.height, scale));
    int w = pixels->width, h = pixels->height;
    // cairo only reads a source surface; the image stays unchanged.
    auto* data = reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(pixels->pixels.data()));
    // The surface borrows the bitmap's memory. Bitmap rows are packed without gaps, so the stride
    // is exactly four bytes per pixel.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, w, h, w * 4);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
    cairo_matrix_t m;
    // A pattern matrix leads from user space to image pixels, the reverse of placing the image.
    // With 200 pixels across a 50 point rectangle the factor is 4, so a point 10 to the right of
    // the origin reads pixel column 40. The translation, though added second, applies first.
    cairo_matrix_init_scale(&m, w / rect.size.width, h / rect.size.height);
    cairo_matrix_translate(&m, -rect.origin.x, -rect.origin.y);
    cairo_pattern_set_matrix(pattern, &m);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    // Repeats the edge pixels outward, so that filtering at the border does not mix in
    // transparency and leave a faint rim.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    *surfaceOut = surface;
    return pattern;
}

// Keeps out empty and non-finite rectangles, since imagePattern divides by the width and height.
bool drawable(const UIImage& image, const CGRect& rect) {
    return image.pixelWidth() > 0 && image.pixelHeight() > 0 && rect.size.width > 0 && rect.size.height > 0 &&
           std::isfinite(rect.size.width) && std::isfinite(rect.size.height);
}

}  // namespace

void ImageRenderer::drawImage(const UIImage& image, const CGRect& rect, double alpha) {
    if (!drawable(image, rect)) return;
    impl_->perform(
        [&](cairo_t* cr) {
            cairo_surface_t* surface = nullptr;
            std::shared_ptr<const imageinternal::Bitmap> pixels;
            cairo_pattern_t* pattern = imagePattern(*image.pixels_, rect, impl_->scale, pixels, &surface);
            // The pattern's edge pixels extend without end and a paint fills the whole clip, so
            // this clip is what confines the image to its rectangle.
            cairo_rectangle(cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
            cairo_clip(cr);
            cairo_set_source(cr, pattern);
            cairo_paint_with_alpha(cr, std::clamp(alpha, 0.0, 1.0));
            cairo_pattern_destroy(pattern);
            cairo_surface_destroy(surface);
        },
        impl_->shadow);
}

// Uses just the alpha of the image, as a stencil through which `color` is laid down; the image's
// own colours have no effect.
void ImageRenderer::drawImageAsTemplate(const UIImage& image, const CGRect& rect, const UIColor& color) {
    if (!drawable(image, rect)) return;
    impl_->perform(
        [&](cairo_t* cr) {
            cairo_surface_t* surface = nullptr;
            std::shared_ptr<const imageinternal::Bitmap> pixels;
            cairo_pattern_t* pattern = imagePattern(*image.pixels_, rect, impl_->scale, pixels, &surface);
            cairo_rectangle(cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
            cairo_clip(cr);
            setColor(cr, color);
            cairo_mask(cr, pattern);
            cairo_pattern_destroy(pattern);
            cairo_surface_destroy(surface);
        },
        impl_->shadow);
}

void ImageRenderer::fillRect(const CGRect& rect, const UIColor& color) {
    impl_->perform(
        [&](cairo_t* cr) {
            cairo_rectangle(cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
            setColor(cr, color);
            cairo_fill(cr);
        },
        impl_->shadow);
}

// The line is centred on the edge, so half of its width lies outside `rect`: a width of 2 reaches
// 1 point beyond it.
void ImageRenderer::strokeRect(const CGRect& rect, const UIColor& color, double lineWidth) {
    impl_->perform(
        [&](cairo_t* cr) {
            cairo_rectangle(cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
            setColor(cr, color);
            cairo_set_line_width(cr, lineWidth);
            cairo_stroke(cr);
        },
        impl_->shadow);
}

void ImageRenderer::fillEllipse(const CGRect& rect, const UIColor& color) {
    impl_->perform(
        [&](cairo_t* cr) {
            ellipsePath(cr, rect);
            setColor(cr, color);
            cairo_fill(cr);
        },
        impl_->shadow);
}

void ImageRenderer::strokeEllipse(const CGRect& rect, const UIColor& color, double lineWidth) {
    impl_->perform(
        [&](cairo_t* cr) {
            ellipsePath(cr, rect);
            setColor(cr, color);
            cairo_set_line_width(cr, lineWidth);
            cairo_stroke(cr);
        },
        impl_->shadow);
}

void ImageRenderer::fillRoundedRect(const CGRect& rect, double cornerRadius, const UIColor& color) {
    impl_->perform(
        [&](cairo_t* cr) {
            roundedRectPath(cr, rect, cornerRadius);
            setColor(cr, color);
            cairo_fill(cr);
        },
        impl_->shadow);
}

void ImageRenderer::strokeRoundedRect(const CGRect& rect, double cornerRadius, const UIColor& color,
                                      double lineWidth) {
    impl_->perform(
        [&](cairo_t* cr) {
            roundedRectPath(cr, rect, cornerRadius);
            setColor(cr, color);
            cairo_set_line_width(cr, lineWidth);
            cairo_stroke(cr);
        },
        impl_->shadow);
}

// With cairo's default butt caps the line stops exactly at both points.
void ImageRenderer::drawLine(CGPoint from, CGPoint to, const UIColor& color, double lineWidth) {
    impl_->perform(
        [&](cairo_t* cr) {
            cairo_move_to(cr, from.x, from.y);
            cairo_line_to(cr, to.x, to.y);
            setColor(cr, color);
            cairo_set_line_width(cr, lineWidth);
            cairo_stroke(cr);
        },
        impl_->shadow);
}

void ImageRenderer::drawText(const std::string& text, const CGRect& rect, const TextStyle& style) {
    if (!impl_->cr || text.empty()) return;
    // A shadow in the style replaces the renderer's own for this text; without one the renderer's
    // applies.
    impl_->perform(
        [&](cairo_t* cr) {
            // Must come before the measuring below, and inside the callback, because a shadow
            // layer is a new context without the font.
            selectFont(cr, style.font);
            cairo_font_extents_t fe;
            cairo_font_extents(cr, &fe);
            auto lines = layoutLines(cr, text, rect.size.width);
            setColor(cr, style.color);
            for (size_t i = 0; i < lines.size(); ++i) {
                double top = rect.origin.y + double(i) * fe.height;
                // Lines that start below the rectangle are left out, but one that starts inside is
                // drawn whole. With a height of 30 and lines of 20, the second starts at 20 and
                // reaches 40.
                if (rect.size.height > 0 && top >= rect.origin.y + rect.size.height) break;
                double x = rect.origin.x;
                // Justified text is laid out like left-aligned text. Without a width there is no
                // room to align in, so x stays at the origin.
                if (rect.size.width > 0 && style.alignment != NSTextAlignmentLeft && style.alignment != NSTextAlignmentNatural &&
                    style.alignment != NSTextAlignmentJustified) {
                    // A 60 point line in 100 points leaves 40: centring moves it by 20, right
                    // alignment by 40. For a word wider than the rectangle this is negative, and
                    // the text starts left of it.
                    double free = rect.size.width - textWidth(cr, lines[i]);
                    x += style.alignment == NSTextAlignmentCenter ? free / 2 : free;
                }
                // cairo places text by its baseline, so the ascent is added to get there from the
                // top of the line.
                cairo_move_to(cr, x, top + fe.ascent);
                cairo_show_text(cr, lines[i].c_str());
            }
        },
        style.shadow ? style.shadow : impl_->shadow);
}

// `point` is the top left corner of the first line, not its baseline. The empty size turns off
// wrapping, alignment and the height limit.
void ImageRenderer::drawTextAtPoint(const std::string& text, CGPoint point, const TextStyle& style) {
    drawText(text, CGRectMake(point.x, point.y, 0, 0), style);
}

namespace {
// Lends `f` a throwaway context for measuring text without a canvas. It has no scale, so results
// are in points. The context is gone when this returns, so `f` must return a plain value that does
// not refer to it.
template <class F>
auto withScratchContext(F f) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(surface);
    auto result = f(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return result;
}
}  // namespace

// Breaks lines with the same font choice and layout as drawText. The width is that of the longest
// line and may exceed maxWidth when a single word does; the height counts full lines, so three
// lines of 20 give 60.
CGSize ImageRenderer::measureText(const std::string& text, const UIFont& font, double maxWidth) {
    if (text.empty()) return {0, 0};
    return withScratchContext([&](cairo_t* cr) {
        selectFont(cr, font);
        cairo_font_extents_t fe;
        cairo_font_extents(cr, &fe);
        auto lines = layoutLines(cr, text, maxWidth);
        double width = 0;
        for (const auto& line : lines) width = std::max(width, textWidth(cr, line));
        return CGSizeMake(width, fe.height * double(lines.size()));
    });
}

// The same font height by which drawText steps from line to line.
double ImageRenderer::lineHeight(const UIFont& font) {
    return withScratchContext([&](cairo_t* cr) {
        selectFont(cr, font);
        cairo_font_extents_t fe;
        cairo_font_extents(cr, &fe);
        return fe.height;
    });
}

// Copies the canvas as it is now, so later drawing does not change the returned image. Null when
// there is no canvas.
std::shared_ptr<UIImage> ImageRenderer::image() const {
    if (!impl_->surface) return nullptr;
    cairo_surface_flush(impl_->surface);
    const unsigned char* data = cairo_image_surface_get_data(impl_->surface);
    int stride = cairo_image_surface_get_stride(impl_->surface);
    imageinternal::Bitmap bitmap{impl_->width, impl_->height,
                                 imageinternal::Pixels(size_t(impl_->width) * impl_->height)};
    // Rows are copied one at a time because cairo's stride may differ from the packed rows of a
    // Bitmap. The words need no conversion, both sides being premultiplied ARGB. The new pixels
    // start unset, so the loop has to write each one.
    for (int y = 0; y < impl_->height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
        std::copy(row, row + impl_->width, bitmap.pixels.begin() + size_t(y) * impl_->width);
    }
    return std::make_shared<UIImage>(impl_->width, impl_->height, scale_,
                                     std::make_shared<imageinternal::PixelStore>(std::move(bitmap)));
}
