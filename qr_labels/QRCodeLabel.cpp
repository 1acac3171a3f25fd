// The label: one PDF page of 75 × 35 points with the code's QR image on the
// left, the code above and the cable's start and end names below.
#include <cmath>
#include <fstream>
#include <iterator>

#include "foundation/utilities/AppLog.h"
#include "foundation/utilities/Crypto.h"
#include "platform/core/Foundation.h"
#include "platform/graphics/UIImage.h"
#include "platform/media/CIFilter.h"
#include "platform/media/PDFContext.h"
#include "qr_labels/QRCodeViewController.h"

namespace {

// Byte offsets of each UTF-16 unit boundary would be overkill: the label
// counts characters as UTF-16 units, so a character beyond the basic plane
// counts twice.
size_t labelUtf16Length(const std::string& text) {
    size_t units = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        // Bytes of the form 10xxxxxx continue a character whose first byte was already counted.
        if ((c & 0xC0) == 0x80) continue;
        // A first byte from 0xF0 starts a four-byte character, which takes two UTF-16 units;
        // shorter ones take one. "Đ" is two bytes but counts as 1.
        units += c >= 0xF0 ? 2 : 1;
    }
    return units;
}

// The first `units` UTF-16 units of the text (a character is never split).
std::string labelUtf16Prefix(const std::string& text, size_t units) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) == 0x80) continue;
        size_t width = c >= 0xF0 ? 2 : 1;
        // Cuts before the character that would pass the limit, so the result may be one unit
        // short: with a limit of 3, "ab" followed by a four-byte character gives 2 + 2 > 3 and
        // returns "ab".
        if (count + width > units) return text.substr(0, i);
        count += width;
    }
    return text;
}

// Replaces the character at the position with a line break. The position must lie inside the text,
// which the callers ensure by passing the result of a successful find.
std::string splitLabelAt(const std::string& text, size_t position) {
    return text.substr(0, position) + "\n" + text.substr(position + 1);
}

}  // namespace

// Returns null when the text cannot be turned into Latin-1 bytes or the filter is not available,
// so callers must test the image.
std::shared_ptr<UIImage> QRCodeViewController::generateFromCodeToQRCodeImage(const std::string& text) {
    std::vector<uint8_t> bytes;
    if (!latin1Bytes(text, bytes)) return nullptr;
    auto filter = CIFilter::filterWithName(CIFilter::kQRCodeGenerator);
    if (!filter) return nullptr;
    filter->setValue(bytes, CIFilter::kInputMessage);
    filter->setValue(std::string("M"), CIFilter::kInputCorrectionLevel);
    return filter->outputImage();
}

// Breaks the code at its first dot or underscore, whichever comes earlier: "A_1.2" becomes "A", a
// line break and "1.2". The fallback is used just for an empty text.
std::string QRCodeViewController::formatValueString(const std::string& text, const std::string& fallback) {
    auto dot = text.find('.');
    auto underscore = text.find('_');
    if (dot == std::string::npos && underscore == std::string::npos) return text.empty() ? fallback : text;
    // find gives npos, the largest size_t, for a missing mark, so the minimum picks the one that
    // is present.
    return splitLabelAt(text, std::min(dot, underscore));
}

// Breaks at the first underscore and leaves dots alone, so "T.1_T.2" becomes "T.1" above "T.2".
std::string QRCodeViewController::formatValueStarPointEndPointString(const std::string& text, const std::string&) {
    auto underscore = text.find('_');
    if (underscore == std::string::npos) return text;
    return splitLabelAt(text, underscore);
}

QRCodeViewController::LabelLayout QRCodeViewController::labelLayout(const std::string& code,
                                                                    const std::string& startName,
                                                                    const std::string& endName) {
    LabelLayout layout;
    size_t fullLength = labelUtf16Length(code);
    std::string cut = fullLength > kLabelCodeLength ? labelUtf16Prefix(code, kLabelCodeLength) : code;
    layout.code.text = formatValueString(cut, "");
    // The height grows by 10 for every 12 units begun and uses the length before the cut: 25 units
    // give ceil(25 / 12) = 3 and a height of 30.
    layout.code.rect = CGRectMake(30, 2, 45, 10 * std::ceil(static_cast<double>(fullLength) / 12.0));
    layout.code.font = "HelveticaNeue-Bold";
    layout.code.size = 6;
    layout.code.centred = true;
    layout.names.text = formatValueStarPointEndPointString(startName + "_" + endName, "");
    // The length is taken after the split, with the line break counted as one unit. Names below
    // the limit are centred in a width of 45; longer ones are left-aligned and get 50.
    bool shortNames = labelUtf16Length(layout.names.text) < kLongNames;
    layout.names.rect = CGRectMake(30, 21, shortNames ? 45 : 50, 150);
    layout.names.font = "Arial";
    layout.names.size = 5;
    layout.names.centred = shortNames;
    layout.qrRect = CGRectMake(0, 3, 30, 30);
    return layout;
}

// Draws the label into a file in the documents directory and returns that file's bytes. An empty
// vector means that the context could not be opened or closed. The file name is fixed, so
// successive labels use the same path.
std::vector<uint8_t> QRCodeViewController::createPDFData(const std::string& code,
                                                         const std::shared_ptr<UIImage>& qrImage,
                                                         const std::string& startName, const std::string& endName) {
    LabelLayout layout = labelLayout(code, startName, endName);
    std::string path = DevicePaths::documentsDirectory() + "/" + kLabelFileName;
    {
        // The inner block ends the life of the context before the file is opened for reading.
        PDFContext pdf(path);
        if (!pdf.isOpen()) return {};
        pdf.beginPage(CGSizeMake(kLabelWidth, kLabelHeight));
        for (const auto* element : {&layout.code, &layout.names})
            pdf.drawText(element->text, element->rect, element->font, element->size,
                         element->centred ? NSTextAlignmentCenter : NSTextAlignmentLeft);
        pdf.drawImage(qrImage, layout.qrRect);
        // The file is complete only after a successful close, so it must not be read before this
        // point.
        if (!pdf.close()) return {};
    }
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep the compiler from taking this line as a function declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    AppLog::log("base64PPDF:" + Crypto::base64Encode(Crypto::Bytes(bytes.begin(), bytes.end())));
    return bytes;
}
