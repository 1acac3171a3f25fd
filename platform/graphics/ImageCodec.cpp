// JPEG (libjpeg-turbo) and PNG (libpng) reading and writing, and the EXIF
// fields a camera writes. Every decoder treats its input as hostile: errors of
// the libraries come back through an error manager instead of ending the
// process, truncated files are refused, and sizes are capped.
#include <algorithm>
#include <bit>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

#include "platform/graphics/ImageInternal.h"
#include "platform/graphics/UIImage.h"

// Turns JPEG and PNG bytes into upright, premultiplied pixels and back, and reads or writes the
// EXIF orientation and capture date. A JPEG is probed first, then its bytes are wrapped in a
// JpegSource that decodes only when pixels are wanted, in full or at a reduced size; a PNG is
// decoded at once. Errors in libjpeg jump back to the function that owns the codec struct, while
// libpng's simplified calls report theirs by return value. A counter behind a mutex records JPEG
// decodes. ImageMetadataIO uses the same probes and the EXIF parser without decoding pixels.
bool JpegMarkers::startsAtImageStart(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8;
}

// After the start marker another marker must open, so the third byte has to be 0xFF as well.
bool JpegMarkers::looksLikeJpeg(const std::vector<uint8_t>& bytes) {
    return startsAtImageStart(bytes) && bytes.size() >= 3 && bytes[2] == 0xFF;
}

// Looks at the last two bytes only: a whole picture with extra bytes behind it gives false here,
// though probeJpeg accepts it.
bool JpegMarkers::endsAtImageEnd(const std::vector<uint8_t>& bytes) {
    size_t n = bytes.size();
    return n >= 2 && bytes[n - 2] == 0xFF && bytes[n - 1] == 0xD9;
}

namespace imageinternal {

bool looksLikePng(const std::vector<uint8_t>& data) {
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return data.size() >= 8 && std::memcmp(data.data(), sig, 8) == 0;
}

namespace {
// The sides come from 32-bit header fields, so their product fits in 64 bits whatever the header
// claims. Callers ask this before they size a pixel buffer.
bool sizeAccepted(uint64_t width, uint64_t height) {
    return width > 0 && height > 0 && width <= uint64_t(kMaxSide) && height <= uint64_t(kMaxSide) &&
           width * height <= uint64_t(kMaxPixels);
}
}  // namespace

// ---------------------------------------------------------------------------
// JPEG

namespace {

struct JpegError {
    // Must stay the first member: libjpeg hands the callbacks a pointer to base, and they cast it
    // to JpegError to reach jump.
    jpeg_error_mgr base;
    jmp_buf jump;
};

// libjpeg requires that this handler does not return. The jump runs no destructors, so frames
// between setjmp and the error must hold no C++ objects that need one.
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
    // Other warnings about damaged data are counted and decoding goes on; trace messages, with a
    // level of 0 or more, are dropped.
    if (level < 0) cinfo->err->num_warnings++;
}

// Replaces libjpeg's default, which prints messages to stderr.
void jpegSilent(j_common_ptr) {}

// libjpeg-turbo writes and reads our words directly: premultiplied ARGB in
// native byte order is B, G, R, A in memory on a little-endian machine. An
// opaque picture's channels need no premultiplying.
constexpr bool kLittleEndian = std::endian::native == std::endian::little;
// On decoding, libjpeg-turbo sets the alpha byte of these formats to 0xFF, so the words come out
// opaque without another pass.
constexpr J_COLOR_SPACE kWordColorSpace = kLittleEndian ? JCS_EXT_BGRA : JCS_EXT_ARGB;
constexpr J_COLOR_SPACE kWordColorSpaceNoAlpha = kLittleEndian ? JCS_EXT_BGRX : JCS_EXT_XRGB;

struct DecodeCounter {
    // Guards count, whose three fields are written and copied together, so a reader cannot get the
    // width of one decode with the height of another.
    std::mutex mutex;
    JpegDecodeCount count;
};

DecodeCounter& decodeCounter() {
    static DecodeCounter counter;
    return counter;
}

// The size is the decoded one, after reduction and before turning: a 4000 by 3000 file read at 1/4
// is recorded as 1000 by 750.
void countDecode(int width, int height) {
    auto& c = decodeCounter();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.count.decodes++;
    c.count.lastWidth = width;
    c.count.lastHeight = height;
}

// The caller must have called setjmp on err.jump already, since creating the decompressor can
// itself raise an error. jpeg_mem_src keeps the pointer without copying, so the bytes must outlive
// cinfo.
void setUpDecompress(jpeg_decompress_struct& cinfo, JpegError& err, const uint8_t* bytes, size_t length) {
    cinfo.err = jpeg_std_error(&err.base);
    // jpeg_std_error fills in the default handlers, so ours have to be set after it.
    err.base.error_exit = jpegErrorExit;
    err.base.emit_message = jpegEmitMessage;
    err.base.output_message = jpegSilent;
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes, static_cast<unsigned long>(length));
}

// Only plain values live in this frame, so a long jump out of libjpeg leaves
// nothing half-built: the header lands in `out`.
bool probeJpegInto(const uint8_t* bytes, size_t length, StoredSize* out, size_t* scanStart) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    // setjmp returns 0 at first and nonzero when an error jumps back here; the library's memory is
    // then released.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    setUpDecompress(cinfo, err, bytes, length);
    bool ok = jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK && sizeAccepted(cinfo.image_width, cinfo.image_height);
    if (ok) {
        out->width = static_cast<int>(cinfo.image_width);
        out->height = static_cast<int>(cinfo.image_height);
        // The header ends where the first scan's compressed data begins.
        *scanStart = length - cinfo.src->bytes_in_buffer;
    }
    jpeg_destroy_decompress(&cinfo);
    return ok;
}

// Decoding into a bitmap the caller owns; rows not reached (a fatal error
// inside the compressed data) stay for the caller to clear.
struct JpegDecoding {
    // Lives in the caller's frame, so the pixels and the row count keep their values when an error
    // jumps out of decodeJpegInto.
    Bitmap bitmap;
    int rowsDone = 0;
    // Set once the bitmap has its size; before that there are no rows worth keeping.
    bool headerRead = false;
};

// The largest reduction of libjpeg's fast ones (1/8, 1/4, 1/2) whose output
// still covers the size; 1 when none does.
int reductionCovering(int width, int height, int coverWidth, int coverHeight) {
    // Goes from the smallest output up. To cover 600 by 600 from 4000 by 3000, 1/8 gives 500 by
    // 375 and fails, and 1/4 gives 1000 by 750 and is taken.
    for (int denominator : {8, 4, 2}) {
        // Rounded up as libjpeg does: a width of 4001 at 1/8 becomes 501.
        int w = (width + denominator - 1) / denominator, h = (height + denominator - 1) / denominator;
        if (w >= coverWidth && h >= coverHeight) return denominator;
    }
    return 1;
}

// A false result has two meanings, told apart by headerRead: without it the file was refused, with
// it the first rowsDone rows are usable.
bool decodeJpegInto(const uint8_t* bytes, size_t length, int denominator, JpegDecoding* out) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    setUpDecompress(cinfo, err, bytes, length);
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK || !sizeAccepted(cinfo.image_width, cinfo.image_height)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // libjpeg does not convert these two to RGB; it can only bring YCCK to CMYK, so the last step
    // is done by hand below.
    bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : kWordColorSpace;
    cinfo.scale_num = 1;
    cinfo.scale_denom = static_cast<unsigned int>(denominator);
    jpeg_start_decompress(&cinfo);
    Bitmap& bitmap = out->bitmap;
    // After jpeg_start_decompress the output sizes already include the reduction.
    bitmap.width = static_cast<int>(cinfo.output_width);
    bitmap.height = static_cast<int>(cinfo.output_height);
    bitmap.pixels.resize(static_cast<size_t>(bitmap.width) * bitmap.height);
    out->headerRead = true;
    // Counted before any row is read, so a decode that fails in the compressed data counts too.
    countDecode(bitmap.width, bitmap.height);
    if (!cmyk) {
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW rows[4];
            int count = 0;
            for (; count < 4 && cinfo.output_scanline + JDIMENSION(count) < cinfo.output_height; ++count)
                rows[count] = reinterpret_cast<JSAMPROW>(bitmap.pixels.data() +
                                                         size_t(cinfo.output_scanline + count) * bitmap.width);
            // libjpeg may fill fewer rows than it was offered, so its return value is added and
            // not count.
            out->rowsDone += static_cast<int>(jpeg_read_scanlines(&cinfo, rows, static_cast<JDIMENSION>(count)));
        }
    } else {
        // The row comes from libjpeg's own pool, which destroying cinfo frees even after a jump;
        // the destructor of a vector here would be skipped.
        JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                    cinfo.output_width * 4, 1);
        bool adobeInverted = cinfo.saw_Adobe_marker;
        while (cinfo.output_scanline < cinfo.output_height) {
            // Taken before the read, which advances output_scanline.
            size_t y = cinfo.output_scanline;
            jpeg_read_scanlines(&cinfo, row, 1);
            uint32_t* dst = bitmap.pixels.data() + y * bitmap.width;
            const JSAMPLE* src = row[0];
            for (int x = 0; x < bitmap.width; ++x) {
                // Adobe writes CMYK inverted; either way this is the usual
                // naive conversion.
                int c = src[x * 4], m = src[x * 4 + 1], yy = src[x * 4 + 2], k = src[x * 4 + 3];
                // From here on 255 means no ink in all four channels.
                if (!adobeInverted) {
                    c = 255 - c;
                    m = 255 - m;
                    yy = 255 - yy;
                    k = 255 - k;
                }
                // Black scales each colour: c = 200 with k = 128 gives red 200 * 128 / 255 = 100,
                // and k = 0 gives black. With alpha 255, premultiplying changes nothing.
                dst[x] = packPremultiplied(static_cast<uint8_t>(c * k / 255), static_cast<uint8_t>(m * k / 255),
                                           static_cast<uint8_t>(yy * k / 255), 255);
            }
            out->rowsDone++;
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// Decodes at 1/denominator and turns the pixels upright. A fatal error inside
// the compressed data keeps the rows decoded so far and clears the rest.
std::optional<Bitmap> decodeUpright(const std::vector<uint8_t>& data, int denominator, int orientation) {
    JpegDecoding decoding;
    bool complete = decodeJpegInto(data.data(), data.size(), denominator, &decoding);
    if (!decoding.headerRead) return std::nullopt;
    if (!complete) {
        auto& pixels = decoding.bitmap.pixels;
        // At width 100 with 30 rows done, clearing starts at pixel 3000. Rows past that point may
        // be half written, so they are made transparent.
        std::fill(pixels.begin() + std::min(pixels.size(), size_t(decoding.rowsDone) * decoding.bitmap.width),
                  pixels.end(), 0u);
    }
    return applyOrientation(std::move(decoding.bitmap), orientation);
}

// The pixels of a JPEG image, decoded when first needed.
class JpegSource : public PixelSource {
public:
    // The stored size is the one in the file, before the orientation is applied.
    JpegSource(std::shared_ptr<const std::vector<uint8_t>> data, StoredSize stored, int orientation)
        : data_(std::move(data)), stored_(stored), orientation_(orientation) {}

    std::optional<Bitmap> full() const override { return decodeUpright(*data_, 1, orientation_); }

    std::optional<Bitmap> covering(int width, int height) const override {
        // The request is for the upright picture, but the reduction applies to the stored one.
        // With orientation 6, a request for 750 by 1000 is compared as 1000 by 750.
        if (orientation_ >= 5) std::swap(width, height);
        int denominator = reductionCovering(stored_.width, stored_.height, width, height);
        // Without a reduction that covers the request, decoding here would only repeat full().
        if (denominator == 1) return std::nullopt;
        return decodeUpright(*data_, denominator, orientation_);
    }

private:
    std::shared_ptr<const std::vector<uint8_t>> data_;
    StoredSize stored_;
    int orientation_;
};

struct EncodedJpeg {
    // Starts null so that jpeg_mem_dest allocates the buffer with malloc; encodeJpeg copies the
    // bytes out and releases it with free, not delete.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
};

bool encodeJpegInto(const UIImage* image, int quality, EncodedJpeg* out) {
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
    // Premultiplied channels without their alpha: the image over black.
    cinfo.input_components = 4;
    cinfo.in_color_space = kWordColorSpaceNoAlpha;
    // Needs in_color_space to be set already, and must come before jpeg_set_quality, whose tables
    // it would overwrite.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    auto pixels = image->argb();
    int width = image->pixelWidth();
    // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg only reads the rows it is handed.
        JSAMPROW row = reinterpret_cast<JSAMPROW>(
            const_cast<uint32_t*>(pixels.data() + static_cast<size_t>(cinfo.next_scanline) * width));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

}  // namespace

std::optional<StoredSize> probeJpeg(const std::vector<uint8_t>& data) {
    if (!JpegMarkers::looksLikeJpeg(data)) return std::nullopt;
    StoredSize header;
    // Keeps the search below out of the header, where an embedded EXIF thumbnail can carry an end
    // marker of its own.
    size_t scanStart = 0;
    if (!probeJpegInto(data.data(), data.size(), &header, &scanStart)) return std::nullopt;
    // Compressed data never holds the end marker (a 0xFF there is followed by
    // 0x00 or a restart marker), so the picture is whole when one follows the
    // first scan; bytes after it are ignored as a decoder ignores them.
    for (size_t i = data.size(); i >= scanStart + 2; --i)
        if (data[i - 2] == 0xFF && data[i - 1] == 0xD9) return header;
    // No end marker after the first scan means that the file was cut short.
    return std::nullopt;
}

// Decodes no pixels: the image gets its upright size from the header, and the JpegSource does the
// work later. Null data or a failed probe gives null.
std::shared_ptr<UIImage> decodeJpeg(std::shared_ptr<const std::vector<uint8_t>> data, double scale,
                                    bool keepsDrawings) {
    if (!data) return nullptr;
    auto header = probeJpeg(*data);
    if (!header) return nullptr;
    int orientation = 1;
    if (auto exif = readJpegExif(*data)) orientation = exif->orientation;
    // Orientations 5 to 8 swap the sides: 4000 by 3000 stored with orientation 6 becomes an image
    // of 3000 by 4000.
    bool turned = orientation >= 5;
    int width = turned ? header->height : header->width, height = turned ? header->width : header->height;
    // Moves data away, so the header and the EXIF block must have been read before this.
    auto source = std::make_unique<JpegSource>(std::move(data), *header, orientation);
    return std::make_shared<UIImage>(width, height, scale,
                                     std::make_shared<PixelStore>(width, height, std::move(source), keepsDrawings));
}

std::vector<uint8_t> encodeJpeg(const UIImage& image, double quality) {
    if (image.pixelWidth() <= 0 || image.pixelHeight() <= 0) return {};
    // std::clamp would let NaN through to lround, so a value that is not finite becomes full
    // quality first.
    if (!std::isfinite(quality)) quality = 1.0;
    // 0.85 gives 85 and 2.5 is held at 100; 0.004 rounds to 0 and is raised to 1 by the next line.
    int q = static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100));
    q = std::max(q, 1);
    EncodedJpeg encoded;
    bool ok = encodeJpegInto(&image, q, &encoded);
    std::vector<uint8_t> result;
    if (ok && encoded.buffer) result.assign(encoded.buffer, encoded.buffer + encoded.size);
    std::free(encoded.buffer);
    return result;
}

JpegDecodeCount jpegDecodeCount() {
    auto& c = decodeCounter();
    std::lock_guard<std::mutex> lock(c.mutex);
    return c.count;
}

// ---------------------------------------------------------------------------
// PNG (libpng's simplified interface reports errors through its return value)

std::optional<StoredSize> probePng(const std::vector<uint8_t>& data) {
    if (!looksLikePng(data)) return std::nullopt;
    // Every chunk must lie within the data, up to the closing IEND.
    size_t pos = 8;
    bool ended = false;
    // Each chunk adds 12 bytes to its data: length, type and checksum, four each. The header chunk
    // at 8 holds 13 bytes, so the next one starts at 33.
    while (!ended && pos + 12 <= data.size()) {
        size_t length = (size_t(data[pos]) << 24) | (size_t(data[pos + 1]) << 16) | (size_t(data[pos + 2]) << 8) |
                        size_t(data[pos + 3]);
        // Written as a subtraction, which the loop condition keeps from going below zero; adding
        // the length to pos could wrap where size_t has 32 bits.
        if (length > data.size() - pos - 12) return std::nullopt;
        ended = std::memcmp(data.data() + pos + 4, "IEND", 4) == 0;
        pos += 12 + length;
    }
    if (!ended) return std::nullopt;
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    bool ok = png_image_begin_read_from_memory(&png, data.data(), data.size()) && sizeAccepted(png.width, png.height);
    StoredSize header{static_cast<int>(png.width), static_cast<int>(png.height)};
    png_image_free(&png);
    if (!ok) return std::nullopt;
    return header;
}

std::shared_ptr<UIImage> decodePng(const std::vector<uint8_t>& data, double scale) {
    if (!looksLikePng(data)) return nullptr;
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data.data(), data.size())) {
        png_image_free(&png);
        return nullptr;
    }
    // Must come before the buffer below, whose size follows from the header's claim.
    if (!sizeAccepted(png.width, png.height)) {
        png_image_free(&png);
        return nullptr;
    }
    png.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&png);
        return nullptr;
    }
    Bitmap bitmap;
    bitmap.width = static_cast<int>(png.width);
    bitmap.height = static_cast<int>(png.height);
    png_image_free(&png);
    bitmap.pixels.resize(static_cast<size_t>(bitmap.width) * bitmap.height);
    // libpng delivers straight alpha while the bitmap holds premultiplied words: white with alpha
    // 128 becomes 128 in each colour.
    for (size_t i = 0; i < bitmap.pixels.size(); ++i)
        bitmap.pixels[i] = packPremultiplied(rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2], rgba[i * 4 + 3]);
    // Copied out first, because the same expression that needs the sides moves the bitmap away.
    int width = bitmap.width, height = bitmap.height;
    return std::make_shared<UIImage>(width, height, scale, std::make_shared<PixelStore>(std::move(bitmap)));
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
    // A null buffer makes this call report only the size needed; the second call writes the bytes.
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, rgba.data(), 0, nullptr)) {
        png_image_free(&png);
        return {};
    }
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, rgba.data(), 0, nullptr)) {
        png_image_free(&png);
        return {};
    }
    // The second call leaves in size the number of bytes it wrote.
    out.resize(size);
    png_image_free(&png);
    return out;
}

// ---------------------------------------------------------------------------
// EXIF

namespace {

// Reads numbers in the file's byte order. Offsets count from the start of the TIFF block, and a
// read past its end returns false and leaves the value untouched.
struct TiffReader {
    const uint8_t* base;
    size_t length;
    bool little;

    bool u16(size_t offset, uint16_t& value) const {
        if (offset + 2 > length) return false;
        // The bytes 01 12 read as 0x0112 in a big-endian file and as 0x1201 in a little-endian
        // one.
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
            // A two-byte count comes first, then entries of 12 bytes: for a directory at 8, entry
            // 1 starts at 22.
            size_t entry = ifd + 2 + size_t(i) * 12;
            uint16_t tag, type;
            uint32_t n;
            // A directory cut short ends with false, but the entries before the cut have been
            // visited by then.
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
        // A SHORT lies in the entry's value field itself. Values outside 1 to 8 are ignored, so
        // the field keeps its default.
        if (tag == kTagOrientation && type == 3 && r.u16(value, v16) && v16 >= 1 && v16 <= 8) fields.orientation = v16;
        if (tag == kTagExifPointer && type == 4 && r.u32(value, v32)) exifIfd = v32;
    });
    if (!ok) return std::nullopt;
    if (exifIfd != 0) {
        // The result is not checked: a damaged EXIF directory costs the date at most, not the
        // orientation already read.
        r.eachEntry(exifIfd, [&](uint16_t tag, uint16_t type, uint32_t count, size_t value) {
            if (tag != kTagDateTimeOriginal || type != 2 || count == 0 || count > 64) return;
            size_t where = value;
            // Up to four bytes lie in the entry; longer text is reached through an offset. A date
            // of 19 characters plus its closing zero counts 20 and takes this path.
            if (count > 4) {
                uint32_t offset;
                if (!r.u32(value, offset)) return;
                where = offset;
            }
            if (where + count > length) return;
            std::string text(reinterpret_cast<const char*>(tiff + where), count);
            // The count includes the closing zero, so the text is cut at the first one; without
            // any zero it is kept whole.
            text = text.substr(0, text.find('\0'));
            if (!text.empty()) fields.dateTimeOriginal = text;
        });
    }
    return fields;
}

}  // namespace

std::optional<ExifFields> readJpegExif(const std::vector<uint8_t>& data) {
    if (!JpegMarkers::looksLikeJpeg(data)) return std::nullopt;
    size_t pos = 2;
    while (pos + 4 <= data.size()) {
        if (data[pos] != 0xFF) return std::nullopt;
        uint8_t marker = data[pos + 1];
        // A marker may be preceded by extra 0xFF fill bytes, which are stepped over one at a time.
        if (marker == 0xFF) {
            ++pos;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // end, or image data: no EXIF before it
        // The length counts its own two bytes but not the marker's, hence the 2 added when moving
        // on: a length of 16 puts the next marker 18 bytes further.
        size_t segment = (size_t(data[pos + 2]) << 8) | data[pos + 3];
        if (segment < 2 || pos + 2 + segment > data.size()) return std::nullopt;
        const uint8_t* body = data.data() + pos + 4;
        size_t bodyLength = segment - 2;
        // The first EXIF block decides: if it cannot be parsed, later ones are not tried.
        if (marker == 0xE1 && bodyLength >= 6 && std::memcmp(body, "Exif\0\0", 6) == 0)
            return parseTiff(body + 6, bodyLength - 6);
        pos += 2 + segment;
    }
    return std::nullopt;
}

Bitmap applyOrientation(Bitmap bitmap, int orientation) {
    if (orientation <= 1 || orientation > 8) return bitmap;
    int w = bitmap.width, h = bitmap.height;
    bool swap = orientation >= 5;
    Bitmap out;
    out.width = swap ? h : w;
    out.height = swap ? w : h;
    out.pixels.resize(bitmap.pixels.size());
    const auto& src = bitmap.pixels;
    int ow = out.width;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Each stored pixel is sent to its upright place. With orientation 6 on a picture 4
            // wide and 3 high, (0, 0) goes to (2, 0), the top right corner of a result 3 wide and
            // 4 high.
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
            // The target row length is ow, which differs from w when the sides are swapped.
            out.pixels[size_t(dy) * ow + dx] = src[size_t(y) * w + x];
        }
    }
    return out;
}

}  // namespace imageinternal

// ---------------------------------------------------------------------------

namespace ImageMetadataIO {

std::optional<ImageMetadata> read(const std::vector<uint8_t>& data) {
    using namespace imageinternal;
    ImageMetadata meta;
    if (JpegMarkers::looksLikeJpeg(data)) {
        auto header = probeJpeg(data);
        if (!header) return std::nullopt;
        // These are the stored sides, not swapped for the orientation, unlike the size that
        // decodeJpeg gives its image.
        meta.pixelWidth = header->width;
        meta.pixelHeight = header->height;
        if (auto exif = readJpegExif(data)) {
            meta.orientation = exif->orientation;
            meta.dateTimeOriginal = exif->dateTimeOriginal;
        }
        return meta;
    }
    if (looksLikePng(data)) {
        auto header = probePng(data);
        if (!header) return std::nullopt;
        meta.pixelWidth = header->width;
        meta.pixelHeight = header->height;
        return meta;
    }
    return std::nullopt;
}

// Returns a copy with one new EXIF block and the compressed data untouched, or nothing when the
// input does not start as a JPEG.
std::vector<uint8_t> jpegWithExif(const std::vector<uint8_t>& jpeg, const std::optional<std::string>& dateTimeOriginal,
                                  int orientation) {
    if (!JpegMarkers::looksLikeJpeg(jpeg)) return {};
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
    // With the closing zero this makes at most 63 bytes, within the 64 that parseTiff accepts.
    if (date.size() > 62) date.resize(62);
    uint32_t dateCount = static_cast<uint32_t>(date.size() + 1);
    const uint32_t ifd0 = 8;
    // Directory at 8, a count, two entries and a closing offset: 8 + 2 + 24 + 4 = 38. The date
    // then lies at 38 + 2 + 12 + 4 = 56. Both sums must follow any change to what is written
    // below.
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
    // Fills up the four-byte value field, of which a SHORT takes the first two.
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
        // TIFF keeps values of up to four bytes in the entry itself, padded here with zeros;
        // parseTiff makes the same distinction.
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
    // Counts itself, the six-byte EXIF tag and the TIFF block: a 19-character date gives 2 + 6 +
    // 76 = 84. The capped date keeps the sum well within two bytes.
    size_t length = 2 + 6 + tiff.size();
    segment.push_back(uint8_t(length >> 8));
    segment.push_back(uint8_t(length));
    segment.insert(segment.end(), {'E', 'x', 'i', 'f', 0, 0});
    segment.insert(segment.end(), tiff.begin(), tiff.end());

    // After the start marker and a JFIF header, if any; an EXIF block already
    // there is replaced.
    std::vector<uint8_t> out;
    out.reserve(jpeg.size() + segment.size());
    out.insert(out.end(), jpeg.begin(), jpeg.begin() + 2);
    size_t pos = 2;
    bool inserted = false;
    while (pos + 4 <= jpeg.size() && jpeg[pos] == 0xFF) {
        uint8_t marker = jpeg[pos + 1];
        if (marker == 0xDA || marker == 0xD9) break;
        size_t len = (size_t(jpeg[pos + 2]) << 8) | jpeg[pos + 3];
        if (len < 2 || pos + 2 + len > jpeg.size()) break;
        bool isExif = marker == 0xE1 && len >= 8 && std::memcmp(jpeg.data() + pos + 4, "Exif\0\0", 6) == 0;
        // The block goes in before the first segment that is not APP0, so a JFIF header keeps its
        // place right after the start marker.
        if (marker != 0xE0 && !inserted) {
            out.insert(out.end(), segment.begin(), segment.end());
            inserted = true;
        }
        if (!isExif) out.insert(out.end(), jpeg.begin() + pos, jpeg.begin() + pos + 2 + len);
        pos += 2 + len;
    }
    // Reached when the loop met nothing but APP0 segments, or none at all, before it stopped.
    if (!inserted) out.insert(out.end(), segment.begin(), segment.end());
    // From the segment where the loop stopped, normally the start of the scan, everything is
    // copied as it stands.
    out.insert(out.end(), jpeg.begin() + pos, jpeg.end());
    return out;
}

}  // namespace ImageMetadataIO
