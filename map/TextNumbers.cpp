/*
 * Converts between numbers and text without failing: unreadable input gives 0 and oversized
 * integers stop at the range's ends.
 */
#include "map/TextNumbers.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

int64_t TextNumbers::integerValue(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        int digit = text[i] - '0';
        // Tested before multiplying, since signed overflow is undefined: at 922337203685477580 a
        // next digit 7 still fits, while 8 returns the limit.
        if (value > (kMax - digit) / 10) return negative ? std::numeric_limits<int64_t>::min() : kMax;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

std::string TextNumbers::decimalText(double value) {
    char text[64];
    // to_chars writes no terminating zero, so the string's end comes from result.ptr.
    auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

double TextNumbers::doubleValue(const std::string& text) {
    double value = std::strtod(text.c_str(), nullptr);
    // strtod can yield infinity or NaN, as for "1e999" or "nan"; both become 0.
    return std::isfinite(value) ? value : 0;
}
