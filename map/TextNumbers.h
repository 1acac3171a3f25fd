// The integer value of a text as the platform's strings read it: leading
// blanks skipped, an optional sign, then the digits up to the first other
// character; 0 when no digit comes. Values beyond the 64-bit range stop at
// its ends.
#pragma once

#include <cstdint>
#include <string>

namespace TextNumbers {
int64_t integerValue(const std::string& text);
}  // namespace TextNumbers
