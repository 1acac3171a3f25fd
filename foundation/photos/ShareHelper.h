// Small shared helpers of the upload pipeline.
#pragma once

#include <string>

class ShareHelper {
public:
    // The SHA-1 digest of the text's UTF-8 bytes as 40 lowercase hexadecimal
    // digits; the chunked uploads send it as their "Session-ID".
    static std::string getSHA1(const std::string& text);
};
