/*
 * Writes PDF pages through cairo and breaks text into lines by measured width. A context opens its
 * file on construction; each beginPage finishes the page before it, and drawing goes to the
 * current page until close ends the document. Page and drawing calls do nothing when the file
 * could not be opened or the context is closed. drawText and wrapLines share one wrapping routine,
 * which measures with the font selected on the cairo context, so the font must be chosen before
 * wrapping.
 */
#include "platform/media/PDFContext.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cstring>

#include "platform/graphics/UIImage.h"

namespace {

// The family and weight cairo draws for a platform font name.
void selectPdfFont(cairo_t* cr, const std::string& fontName, double pointSize) {
    // "Bold" is matched anywhere in the name, with its case. Helvetica-Bold gives bold Helvetica,
    // HelveticaNeue-Light gives Helvetica at normal weight, and Courier-Bold loses its suffix and
    // gives bold Courier.
    bool bold = fontName.find("Bold") != std::string::npos;
    std::string family = fontName.rfind("Helvetica", 0) == 0 ? "Helvetica" : fontName;
    auto dash = family.find('-');
    if (dash != std::string::npos) family = family.substr(0, dash);
    cairo_select_font_face(cr, family.c_str(), CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, pointSize);
}

// Measures the advance, not the inked width, so spaces count towards a line.
double pdfTextWidth(cairo_t* cr, const std::string& text) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    return extents.x_advance;
}

// Byte length of the UTF-8 character starting at i.
size_t pdfCharLength(const std::string& s, size_t i) {
    // Plain char may be signed, which would break the comparison and shifts below for bytes from
    // 0x80 up.
    auto c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    // A character cut off by the end of the text is shortened to the bytes that remain. The index
    // must lie inside the text.
    return std::min(n, s.size() - i);
}

// Adds words to a line while they fit the width. With characters 10 wide and a width of 30, "ab
// cdefg" gives "ab", "cde" and "fg".
std::vector<std::string> wrapWith(cairo_t* cr, const std::string& text, double width) {
    std::vector<std::string> lines;
    size_t start = 0;
    // The <= makes an empty text give one empty line, and a text ending in a newline give a last
    // empty one.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string paragraph = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string line;
        size_t i = 0;
        while (i < paragraph.size()) {
            size_t space = paragraph.find(' ', i);
            std::string word = paragraph.substr(i, space == std::string::npos ? std::string::npos : space - i);
            std::string candidate = line.empty() ? word : line + " " + word;
            if (pdfTextWidth(cr, candidate) <= width || (line.empty() && word.empty())) {
                line = candidate;
            } else {
                if (!line.empty()) lines.push_back(line);
                line.clear();
                // A word wider than the line is broken where it must be.
                std::string piece;
                for (size_t k = 0; k < word.size();) {
                    size_t n = pdfCharLength(word, k);
                    std::string next = piece + word.substr(k, n);
                    // The first character is accepted even when it is wider than the line;
                    // otherwise an empty piece would be pushed before it.
                    if (!piece.empty() && pdfTextWidth(cr, next) > width) {
                        lines.push_back(piece);
                        piece = word.substr(k, n);
                    } else {
                        piece = next;
                    }
                    k += n;
                }
                // The rest of the word stays open, so the next word can still join it.
                line = piece;
            }
            if (space == std::string::npos) break;
            i = space + 1;
        }
        lines.push_back(line);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

}  // namespace

struct PDFContext::Impl {
    // Surface and context are either both set or both null once the constructor or close has
    // returned; isOpen tests one and close the other.
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    bool pageOpen = false;
};

PDFContext::PDFContext(const std::string& path) : impl_(std::make_unique<Impl>()) {
    // The default document bounds; each page sets its own size.
    impl_->surface = cairo_pdf_surface_create(path.c_str(), 612, 792);
    // On failure cairo returns a surface in an error state, not null, so the status has to be
    // checked, and that surface is still destroyed.
    if (cairo_surface_status(impl_->surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(impl_->surface);
        impl_->surface = nullptr;
        return;
    }
    impl_->cr = cairo_create(impl_->surface);
}

PDFContext::~PDFContext() { close(); }

bool PDFContext::isOpen() const { return impl_->cr != nullptr; }

void PDFContext::beginPage(CGSize size) {
    if (!isOpen()) return;
    // The finished page must be emitted before the size changes, because cairo applies the new
    // size to the current page.
    if (impl_->pageOpen) cairo_show_page(impl_->cr);
    cairo_pdf_surface_set_size(impl_->surface, size.width, size.height);
    cairo_reset_clip(impl_->cr);
    cairo_rectangle(impl_->cr, 0, 0, size.width, size.height);
    cairo_clip(impl_->cr);
    impl_->pageOpen = true;
}

void PDFContext::drawText(const std::string& text, CGRect rect, const std::string& fontName, double pointSize,
                          NSTextAlignment alignment) {
    if (!isOpen()) return;
    cairo_t* cr = impl_->cr;
    cairo_save(cr);
    selectPdfFont(cr, fontName, pointSize);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_font_extents_t font;
    cairo_font_extents(cr, &font);
    double lineHeight = font.height;
    double y = rect.origin.y;
    // With a rectangle 30 high and lines of 12, the lines starting at 0, 12 and 24 are drawn and
    // the one at 36 is not. The 0.01 absorbs rounding in the summed positions.
    for (const auto& line : wrapWith(cr, text, rect.size.width)) {
        // A line that starts inside the rectangle is drawn whole, even when
        // it reaches below the bottom; one starting at or below it is not.
        if (y >= rect.origin.y + rect.size.height - 0.01) break;
        double w = pdfTextWidth(cr, line);
        double x = rect.origin.x;
        if (alignment == NSTextAlignmentCenter) x += (rect.size.width - w) / 2;
        if (alignment == NSTextAlignmentRight) x += rect.size.width - w;
        // cairo places text by its baseline, so the ascent is added to the line's top.
        cairo_move_to(cr, x, y + font.ascent);
        cairo_show_text(cr, line.c_str());
        y += lineHeight;
    }
    cairo_restore(cr);
}

void PDFContext::drawImage(const std::shared_ptr<UIImage>& image, CGRect rect) {
    if (!isOpen() || !image || image->pixelWidth() <= 0 || image->pixelHeight() <= 0) return;
    auto argb = image->argb();
    int w = image->pixelWidth(), h = image->pixelHeight();
    int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, w);
    std::vector<unsigned char> pixels(static_cast<size_t>(stride) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        std::memcpy(&pixels[static_cast<size_t>(y) * static_cast<size_t>(stride)],
                    &argb[static_cast<size_t>(y) * static_cast<size_t>(w)], static_cast<size_t>(w) * 4);
    cairo_surface_t* source =
        cairo_image_surface_create_for_data(pixels.data(), CAIRO_FORMAT_ARGB32, w, h, stride);
    cairo_t* cr = impl_->cr;
    cairo_save(cr);
    cairo_translate(cr, rect.origin.x, rect.origin.y);
    // One image pixel becomes one unit of the scaled space: 25 pixels across 100 points scale by
    // 4. Width and height scale separately, so the rectangle's proportions win.
    cairo_scale(cr, rect.size.width / w, rect.size.height / h);
    cairo_set_source_surface(cr, source, 0, 0);
    // Modules stay sharp when a small code is drawn large.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
    // The source surface borrows the pixels vector, so it is finished before that memory goes away
    // on return.
    cairo_surface_finish(source);
    cairo_surface_destroy(source);
}

bool PDFContext::close() {
    if (!impl_->surface) return false;
    if (impl_->pageOpen) cairo_show_page(impl_->cr);
    impl_->pageOpen = false;
    cairo_destroy(impl_->cr);
    impl_->cr = nullptr;
    cairo_surface_finish(impl_->surface);
    // Finishing writes the last output, so the status is read after it, and before the destroy
    // releases the surface. A second close returns false, which the destructor ignores.
    bool ok = cairo_surface_status(impl_->surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(impl_->surface);
    impl_->surface = nullptr;
    return ok;
}

std::vector<std::string> PDFContext::wrapLines(const std::string& text, double width, const std::string& fontName,
                                               double pointSize) {
    // A one-pixel image surface is enough to measure text, so no file is opened.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(surface);
    selectPdfFont(cr, fontName, pointSize);
    auto lines = wrapWith(cr, text, width);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return lines;
}
