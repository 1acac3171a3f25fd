// JPEG (libjpeg-turbo) and PNG (libpng) reading and writing, and the EXIF
// fields a camera writes. Every decoder treats its input as hostile: errors of
// the libraries come back through an error manager instead of ending the
// process, truncated files are refused, and sizes are capped.
#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

#include "platform/graphics/ImageInternal.h"

namespace imageinternal {

bool looksLikeJpeg(const std::vector<uint8_t>& data) {
    return data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

bool looksLikePng(const std::vector<uint8_t>& data) {
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return data.size() >= 8 && std::memcmp(data.data(), sig, 8) == 0;
}

// ---------------------------------------------------------------------------
// JPEG

namespace {

struct JpegError {
    jpeg_error_mgr base;
    jmp_buf jump;
};

void jpegErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    std::longjmp(err->jump, 1);
}

// A file cut short makes libjpeg pad it with grey and warn; we refuse it.
void jpegEmitMessage(j_common_ptr cinfo, int level) {
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) {
        auto* err = reinterpret_cast<JpegError*>(cinfo->err);
        std::longjmp(err->jump, 1);
    }
    if (level < 0) cinfo->err->num_warnings++;
}

void jpegSilent(j_common_ptr) {}

struct DecodedJpeg {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

// Only plain values live in this frame, so a long jump out of libjpeg leaves
// nothing half-built; the pixels belong to the caller.
bool decodeJpegInto(const uint8_t* bytes, size_t length, DecodedJpeg* out) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.base);
    err.base.error_exit = jpegErrorExit;
    err.base.emit_message = jpegEmitMessage;
    err.base.output_message = jpegSilent;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes, static_cast<unsigned long>(length));
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    if (cinfo.image_width == 0 || cinfo.image_height == 0 || cinfo.image_width > kMaxSide ||
        cinfo.image_height > kMaxSide ||
        static_cast<int64_t>(cinfo.image_width) * cinfo.image_height > kMaxPixels) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_start_decompress(&cinfo);
    out->width = static_cast<int>(cinfo.output_width);
    out->height = static_cast<int>(cinfo.output_height);
    out->pixels.assign(static_cast<size_t>(out->width) * out->height, 0);
    int components = cinfo.output_components;
    JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                cinfo.output_width * components, 1);
    bool adobeInverted = cinfo.saw_Adobe_marker;
    while (cinfo.output_scanline < cinfo.output_height) {
        size_t y = cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, row, 1);
        uint32_t* dst = out->pixels.data() + y * out->width;
        const JSAMPLE* src = row[0];
        for (int x = 0; x < out->width; ++x) {
            uint8_t r, g, b;
            if (components == 4) {
                // Adobe writes CMYK inverted; either way this is the usual
                // naive conversion.
                int c = src[x * 4], m = src[x * 4 + 1], yy = src[x * 4 + 2], k = src[x * 4 + 3];
                if (!adobeInverted) {
                    c = 255 - c;
                    m = 255 - m;
                    yy = 255 - yy;
                    k = 255 - k;
                }
                r = static_cast<uint8_t>(c * k / 255);
                g = static_cast<uint8_t>(m * k / 255);
                b = static_cast<uint8_t>(yy * k / 255);
            } else if (components == 3) {
                r = src[x * 3];
                g = src[x * 3 + 1];
                b = src[x * 3 + 2];
            } else {
                r = g = b = src[x];
            }
            dst[x] = packPremultiplied(r, g, b, 255);
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

struct EncodedJpeg {
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
};

bool encodeJpegInto(const UIImage* image, int quality, std::vector<uint8_t>* rowBuffer, EncodedJpeg* out) {
    jpeg_compress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.base);
    err.base.error_exit = jpegErrorExit;
    err.base.output_message = jpegSilent;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &out->buffer, &out->size);
    cinfo.image_width = static_cast<JDIMENSION>(image->pixelWidth());
    cinfo.image_height = static_cast<JDIMENSION>(image->pixelHeight());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    const auto& pixels = image->argb();
    int width = image->pixelWidth();
    while (cinfo.next_scanline < cinfo.image_height) {
        const uint32_t* src = pixels.data() + static_cast<size_t>(cinfo.next_scanline) * width;
        uint8_t* dst = rowBuffer->data();
        // Premultiplied channels without their alpha: the image over black.
        for (int x = 0; x < width; ++x) {
            dst[x * 3] = static_cast<uint8_t>(src[x] >> 16);
            dst[x * 3 + 1] = static_cast<uint8_t>(src[x] >> 8);
            dst[x * 3 + 2] = static_cast<uint8_t>(src[x]);
        }
        JSAMPROW rowPointer = dst;
        jpeg_write_scanlines(&cinfo, &rowPointer, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

}  // namespace

std::shared_ptr<UIImage> decodeJpeg(const std::vector<uint8_t>& data, double scale) {
    if (!looksLikeJpeg(data)) return nullptr;
    DecodedJpeg decoded;
    if (!decodeJpegInto(data.data(), data.size(), &decoded)) return nullptr;
    auto image = std::make_shared<UIImage>(decoded.width, decoded.height, scale, std::move(decoded.pixels));
    if (auto exif = readJpegExif(data)) image = applyOrientation(image, exif->orientation);
    return image;
}

std::vector<uint8_t> encodeJpeg(const UIImage& image, double quality) {
    if (image.pixelWidth() <= 0 || image.pixelHeight() <= 0) return {};
    if (!std::isfinite(quality)) quality = 1.0;
    int q = static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100));
    q = std::max(q, 1);
    std::vector<uint8_t> row(static_cast<size_t>(image.pixelWidth()) * 3);
    EncodedJpeg encoded;
    bool ok = encodeJpegInto(&image, q, &row, &encoded);
    std::vector<uint8_t> result;
    if (ok && encoded.buffer) result.assign(encoded.buffer, encoded.buffer + encoded.size);
    std::free(encoded.buffer);
    return result;
}

// ---------------------------------------------------------------------------
// PNG (libpng's simplified interface reports errors through its return value)

std::shared_ptr<UIImage> decodePng(const std::vector<uint8_t>& data, double scale) {
    if (!looksLikePng(data)) return nullptr;
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data.data(), data.size())) {
        png_image_free(&png);
        return nullptr;
    }
    if (png.width == 0 || png.height == 0 || png.width > static_cast<png_uint_32>(kMaxSide) ||
        png.height > static_cast<png_uint_32>(kMaxSide) || static_cast<int64_t>(png.width) * png.height > kMaxPixels) {
        png_image_free(&png);
        return nullptr;
    }
    png.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&png);
        return nullptr;
    }
    int width = static_cast<int>(png.width), height = static_cast<int>(png.height);
    png_image_free(&png);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = packPremultiplied(rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2], rgba[i * 4 + 3]);
    return std::make_shared<UIImage>(width, height, scale, std::move(pixels));
}

std::vector<uint8_t> encodePng(const UIImage& image) {
    if (image.pixelWidth() <= 0 || image.pixelHeight() <= 0) return {};
    std::vector<uint8_t> rgba = image.rgbaBytes();
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.pixelWidth());
    png.height = static_cast<png_uint_32>(image.pixelHeight());
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, rgba.data(), 0, nullptr)) {
        png_image_free(&png);
        return {};
    }
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, rgba.data(), 0, nullptr)) {
        png_image_free(&png);
        return {};
    }
    out.resize(size);
    png_image_free(&png);
    return out;
}

// ---------------------------------------------------------------------------
// EXIF

namespace {

struct TiffReader {
    const uint8_t* base;
    size_t length;
    bool little;

    bool u16(size_t offset, uint16_t& value) const {
        if (offset + 2 > length) return false;
        value = little ? static_cast<uint16_t>(base[offset] | (base[offset + 1] << 8))
                       : static_cast<uint16_t>((base[offset] << 8) | base[offset + 1]);
        return true;
    }
    bool u32(size_t offset, uint32_t& value) const {
        if (offset + 4 > length) return false;
        const uint8_t* p = base + offset;
        value = little ? (uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24)
                       : (uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]));
        return true;
    }

    // Calls `visit(tag, type, count, valueOffset)` for each entry of the IFD.
    template <class Visit>
    bool eachEntry(uint32_t ifd, Visit visit) const {
        uint16_t count;
        if (!u16(ifd, count)) return false;
        for (uint16_t i = 0; i < count; ++i) {
            size_t entry = ifd + 2 + size_t(i) * 12;
            uint16_t tag, type;
            uint32_t n;
            if (!u16(entry, tag) || !u16(entry + 2, type) || !u32(entry + 4, n)) return false;
            visit(tag, type, n, entry + 8);
        }
        return true;
    }
};

constexpr uint16_t kTagOrientation = 0x0112;
constexpr uint16_t kTagExifPointer = 0x8769;
constexpr uint16_t kTagDateTimeOriginal = 0x9003;

std::optional<ExifFields> parseTiff(const uint8_t* tiff, size_t length) {
    if (length < 8) return std::nullopt;
    TiffReader r{tiff, length, false};
    if (tiff[0] == 'I' && tiff[1] == 'I')
        r.little = true;
    else if (!(tiff[0] == 'M' && tiff[1] == 'M'))
        return std::nullopt;
    uint16_t magic;
    uint32_t ifd0;
    if (!r.u16(2, magic) || magic != 42 || !r.u32(4, ifd0)) return std::nullopt;
    ExifFields fields;
    uint32_t exifIfd = 0;
    bool ok = r.eachEntry(ifd0, [&](uint16_t tag, uint16_t type, uint32_t, size_t value) {
        uint16_t v16;
        uint32_t v32;
        if (tag == kTagOrientation && type == 3 && r.u16(value, v16) && v16 >= 1 && v16 <= 8) fields.orientation = v16;
        if (tag == kTagExifPointer && type == 4 && r.u32(value, v32)) exifIfd = v32;
    });
    if (!ok) return std::nullopt;
    if (exifIfd != 0) {
        r.eachEntry(exifIfd, [&](uint16_t tag, uint16_t type, uint32_t count, size_t value) {
            if (tag != kTagDateTimeOriginal || type != 2 || count == 0 || count > 64) return;
            size_t where = value;
            if (count > 4) {
                uint32_t offset;
                if (!r.u32(value, offset)) return;
                where = offset;
            }
            if (where + count > length) return;
            std::string text(reinterpret_cast<const char*>(tiff + where), count);
            text = text.substr(0, text.find('\0'));
            if (!text.empty()) fields.dateTimeOriginal = text;
        });
    }
    return fields;
}

}  // namespace

std::optional<ExifFields> readJpegExif(const std::vector<uint8_t>& data) {
    if (!looksLikeJpeg(data)) return std::nullopt;
    size_t pos = 2;
    while (pos + 4 <= data.size()) {
        if (data[pos] != 0xFF) return std::nullopt;
        uint8_t marker = data[pos + 1];
        if (marker == 0xFF) {
            ++pos;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // end, or image data: no EXIF before it
        size_t segment = (size_t(data[pos + 2]) << 8) | data[pos + 3];
        if (segment < 2 || pos + 2 + segment > data.size()) return std::nullopt;
        const uint8_t* body = data.data() + pos + 4;
        size_t bodyLength = segment - 2;
        if (marker == 0xE1 && bodyLength >= 6 && std::memcmp(body, "Exif\0\0", 6) == 0)
            return parseTiff(body + 6, bodyLength - 6);
        pos += 2 + segment;
    }
    return std::nullopt;
}

std::shared_ptr<UIImage> applyOrientation(const std::shared_ptr<UIImage>& image, int orientation) {
    if (!image || orientation <= 1 || orientation > 8) return image;
    int w = image->pixelWidth(), h = image->pixelHeight();
    bool swap = orientation >= 5;
    int ow = swap ? h : w, oh = swap ? w : h;
    const auto& src = image->argb();
    std::vector<uint32_t> out(src.size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int dx = x, dy = y;
            switch (orientation) {
                case 2: dx = w - 1 - x; dy = y; break;           // mirrored
                case 3: dx = w - 1 - x; dy = h - 1 - y; break;   // turned half round
                case 4: dx = x; dy = h - 1 - y; break;           // flipped
                case 5: dx = y; dy = x; break;                   // transposed
                case 6: dx = h - 1 - y; dy = x; break;           // turned clockwise
                case 7: dx = h - 1 - y; dy = w - 1 - x; break;   // transversed
                case 8: dx = y; dy = w - 1 - x; break;           // turned anticlockwise
                default: break;
            }
            out[size_t(dy) * ow + dx] = src[size_t(y) * w + x];
        }
    }
    return std::make_shared<UIImage>(ow, oh, image->scale(), std::move(out));
}

}  // namespace imageinternal

// ---------------------------------------------------------------------------

namespace ImageMetadataIO {

std::optional<ImageMetadata> read(const std::vector<uint8_t>& data) {
    using namespace imageinternal;
    ImageMetadata meta;
    if (looksLikeJpeg(data)) {
        auto image = decodeJpeg(data, 1.0);
        if (!image) return std::nullopt;
        meta.pixelWidth = image->pixelWidth();
        meta.pixelHeight = image->pixelHeight();
        if (auto exif = readJpegExif(data)) {
            meta.orientation = exif->orientation;
            meta.dateTimeOriginal = exif->dateTimeOriginal;
        }
        return meta;
    }
    if (looksLikePng(data)) {
        auto image = decodePng(data, 1.0);
        if (!image) return std::nullopt;
        meta.pixelWidth = image->pixelWidth();
        meta.pixelHeight = image->pixelHeight();
        return meta;
    }
    return std::nullopt;
}

std::vector<uint8_t> jpegWithExif(const std::vector<uint8_t>& jpeg, const std::optional<std::string>& dateTimeOriginal,
                                  int orientation) {
    if (!imageinternal::looksLikeJpeg(jpeg)) return {};
    // A little-endian TIFF block: IFD0 (orientation, pointer to the EXIF IFD),
    // the EXIF IFD (capture date) and the date text.
    std::vector<uint8_t> tiff;
    auto put16 = [&](uint16_t v) {
        tiff.push_back(uint8_t(v));
        tiff.push_back(uint8_t(v >> 8));
    };
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) tiff.push_back(uint8_t(v >> (8 * i)));
    };
    std::string date = dateTimeOriginal.value_or("");
    if (date.size() > 62) date.resize(62);
    uint32_t dateCount = static_cast<uint32_t>(date.size() + 1);
    const uint32_t ifd0 = 8;
    const uint32_t exifIfd = ifd0 + 2 + 2 * 12 + 4;
    const uint32_t dateOffset = exifIfd + 2 + 12 + 4;
    tiff.insert(tiff.end(), {'I', 'I'});
    put16(42);
    put32(ifd0);
    put16(2);
    put16(0x0112);  // orientation, SHORT
    put16(3);
    put32(1);
    put16(static_cast<uint16_t>(std::clamp(orientation, 1, 8)));
    put16(0);
    put16(0x8769);  // EXIF IFD pointer, LONG
    put16(4);
    put32(1);
    put32(exifIfd);
    put32(0);  // no next IFD
    put16(dateTimeOriginal ? 1 : 0);
    if (dateTimeOriginal) {
        put16(0x9003);  // DateTimeOriginal, ASCII
        put16(2);
        put32(dateCount);
        if (dateCount <= 4) {
            std::vector<uint8_t> inline4(4, 0);
            std::memcpy(inline4.data(), date.c_str(), dateCount);
            tiff.insert(tiff.end(), inline4.begin(), inline4.end());
        } else {
            put32(dateOffset);
        }
    }
    put32(0);
    if (dateTimeOriginal && dateCount > 4) {
        tiff.insert(tiff.end(), date.begin(), date.end());
        tiff.push_back(0);
    }

    std::vector<uint8_t> segment = {0xFF, 0xE1};
    size_t length = 2 + 6 + tiff.size();
    segment.push_back(uint8_t(length >> 8));
    segment.push_back(uint8_t(length));
    segment.insert(segment.end(), {'E', 'x', 'i', 'f', 0, 0});
    segment.insert(segment.end(), tiff.begin(), tiff.end());

    // After the start marker and a JFIF header, if any; an EXIF block already
    // there is replaced.
    std::vector<uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
    size_t pos = 2;
    bool inserted = false;
    while (pos + 4 <= jpeg.size() && jpeg[pos] == 0xFF) {
        uint8_t marker = jpeg[pos + 1];
        if (marker == 0xDA || marker == 0xD9) break;
        size_t len = (size_t(jpeg[pos + 2]) << 8) | jpeg[pos + 3];
        if (len < 2 || pos + 2 + len > jpeg.size()) break;
        bool isExif = marker == 0xE1 && len >= 8 && std::memcmp(jpeg.data() + pos + 4, "Exif\0\0", 6) == 0;
        if (marker != 0xE0 && !inserted) {
            out.insert(out.end(), segment.begin(), segment.end());
            inserted = true;
        }
        if (!isExif) out.insert(out.end(), jpeg.begin() + pos, jpeg.begin() + pos + 2 + len);
        pos += 2 + len;
    }
    if (!inserted) out.insert(out.end(), segment.begin(), segment.end());
    out.insert(out.end(), jpeg.begin() + pos, jpeg.end());
    return out;
}

}  // namespace ImageMetadataIO
