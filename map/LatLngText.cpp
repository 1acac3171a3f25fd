/*
 * Reads a position text by cutting it at its first comma and having strtod parse both halves,
 * latitude first.
 */
#include "map/LatLngText.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {
// Whole means that the entire text is used, not that the value is an integer: " 10.5 " gives 10.5,
// "10.5x" nothing.
std::optional<double> wholeNumber(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t");
    size_t end = text.find_last_not_of(" \t");
    if (begin == std::string::npos) return std::nullopt;
    std::string part = text.substr(begin, end - begin + 1);
    char* stop = nullptr;
    // strtod sets errno on overflow but does not clear it.
    errno = 0;
    double value = std::strtod(part.c_str(), &stop);
    if (stop != part.c_str() + part.size() || errno == ERANGE || !std::isfinite(value)) return std::nullopt;
    return value;
}
}  // namespace

std::string LatLngText::withoutParentheses(const std::string& text) {
    std::string clean;
    clean.reserve(text.size());
    for (char c : text)
        if (c != '(' && c != ')') clean.push_back(c);
    return clean;
}

std::optional<CLLocationCoordinate2D> LatLngText::coordinate(const std::string& text) {
    std::string clean = withoutParentheses(text);
    size_t comma = clean.find(',');
    if (comma == std::string::npos) return std::nullopt;
    auto latitude = wholeNumber(clean.substr(0, comma));
    // A second comma lands in this half and makes it fail.
    auto longitude = wholeNumber(clean.substr(comma + 1));
    if (!latitude || !longitude) return std::nullopt;
    return CLLocationCoordinate2D{*latitude, *longitude};
}
