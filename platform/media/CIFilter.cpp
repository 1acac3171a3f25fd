/*
 * Collects a message and a correction level through setValue() and turns them into a QR picture
 * when outputImage() is called. Inputs are stored unchecked, so a bad level or an oversized
 * message shows up as a null image there. The free function at the end is independent of the
 * filter: it turns UTF-8 text into the one-byte characters a caller can pass as the message.
 */
#include "platform/media/CIFilter.h"

#include <qrencode.h>

#include "platform/graphics/UIImage.h"

std::shared_ptr<CIFilter> CIFilter::filterWithName(const std::string& name) {
    if (name != kQRCodeGenerator) return nullptr;
    return std::make_shared<CIFilter>();
}

void CIFilter::setValue(const std::vector<uint8_t>& bytes, const std::string& key) {
    if (key == kInputMessage) {
        message_ = bytes;
        hasMessage_ = true;
    }
}

void CIFilter::setValue(const std::string& text, const std::string& key) {
    if (key == kInputCorrectionLevel) correctionLevel_ = text;
    // Goes through the byte overload so that hasMessage_ is set in one place.
    if (key == kInputMessage) setValue(std::vector<uint8_t>(text.begin(), text.end()), key);
}

std::shared_ptr<UIImage> CIFilter::outputImage() const {
    if (!hasMessage_) return nullptr;
    QRecLevel level;
    if (correctionLevel_ == "L")
        level = QR_ECLEVEL_L;
    else if (correctionLevel_ == "M")
        level = QR_ECLEVEL_M;
    else if (correctionLevel_ == "Q")
        level = QR_ECLEVEL_Q;
    else if (correctionLevel_ == "H")
        level = QR_ECLEVEL_H;
    else
        return nullptr;
    // Always 8-bit mode: the bytes are taken as they are.
    QRcode* code = QRcode_encodeData(static_cast<int>(message_.size()), message_.data(), 0, level);
    if (!code) return nullptr;
    int width = code->width;
    // Filling with 255 makes each pixel opaque white; dark modules then clear the three colour
    // bytes and leave alpha alone.
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(width) * 4, 255);
    for (int y = 0; y < width; ++y)
        for (int x = 0; x < width; ++x) {
            // libqrencode keeps the colour in the lowest bit; the higher bits tell what the module
            // is for.
            if (!(code->data[y * width + x] & 1)) continue;
            uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
            p[0] = p[1] = p[2] = 0;
        }
    QRcode_free(code);
    return UIImage::imageWithRGBA(width, width, rgba);
}

bool latin1Bytes(const std::string& utf8, std::vector<uint8_t>& out) {
    out.clear();
    for (size_t i = 0; i < utf8.size();) {
        auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        // Only two-byte sequences C2 80 to C3 BF are Latin-1.
        if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size()) {
            auto next = static_cast<unsigned char>(utf8[i + 1]);
            if ((next & 0xC0) != 0x80) return false;
            // For example C3 A9: 03 shifted left by six is C0, and joined with 29 it gives E9.
            out.push_back(static_cast<uint8_t>(((c & 0x1F) << 6) | (next & 0x3F)));
            i += 2;
            continue;
        }
        // On failure `out` keeps the characters converted so far.
        return false;
    }
    return true;
}
