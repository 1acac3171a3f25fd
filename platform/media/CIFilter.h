// The platform's image filters, as far as the application uses them: the
// QR-code generator "CIQRCodeGenerator" (inputs "inputMessage", the bytes to
// encode, and "inputCorrectionLevel", "L", "M", "Q" or "H"), made with
// libqrencode in 8-bit mode. Its output image has one pixel per module,
// black on white, without a quiet zone, at scale 1.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class UIImage;

class CIFilter {
public:
    static constexpr const char* kQRCodeGenerator = "CIQRCodeGenerator";
    static constexpr const char* kInputMessage = "inputMessage";
    static constexpr const char* kInputCorrectionLevel = "inputCorrectionLevel";

    // Nothing for a filter the platform does not have.
    static std::shared_ptr<CIFilter> filterWithName(const std::string& name);

    void setValue(const std::vector<uint8_t>& bytes, const std::string& key);
    void setValue(const std::string& text, const std::string& key);
    // Nothing without a message, with an unknown correction level, or when
    // the bytes do not fit in a QR code.
    std::shared_ptr<UIImage> outputImage() const;

private:
    std::vector<uint8_t> message_;
    bool hasMessage_ = false;
    std::string correctionLevel_ = "M";
};

// Latin-1 bytes of a UTF-8 text, without loss; nothing when a character lies
// outside ISO 8859-1 (or the text is not UTF-8).
bool latin1Bytes(const std::string& utf8, std::vector<uint8_t>& out);
