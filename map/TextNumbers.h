// The integer value of a text as the platform's strings read it: leading
// blanks skipped, an optional sign, then the digits up to the first other
// character; 0 when no digit comes. Values beyond the 64-bit range stop at
// its ends.
#pragma once

#include <cstdint>
#include <string>

namespace TextNumbers {
int64_t integerValue(const std::string& text);
// The decimal value of a text as the platform's strings read it: the
// number at its start (after blanks); 0 when none.
double doubleValue(const std::string& text);
// A number in its default decimal text: the shortest digits that read back
// as the same value ("21.0278", "106", "-0.5").
std::string decimalText(double value);
}  // namespace TextNumbers
