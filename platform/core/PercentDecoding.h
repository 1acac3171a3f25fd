#pragma once

#include <string>

// Undoes %XX escapes in a URL path segment or query part. A '%' not followed
// by two hex digits stays as it is. With plusIsBlank, '+' reads as a blank,
// as in form-encoded query strings.
std::string percentDecode(const std::string& text, bool plusIsBlank = false);
