#include "platform/maps/GMSPath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "platform/maps/MapMath.h"

namespace {

constexpr double kE5 = 1e5;
using MapMath::kPi;
using MapMath::radians;

// One zig-zag encoded value read from `at`; nothing when the text ends in the
// middle of it or holds a character outside the alphabet.
std::optional<int64_t> readValue(const std::string& text, size_t& at) {
    int64_t result = 0;
    int shift = 0;
    while (true) {
        if (at >= text.size() || shift > 60) return std::nullopt;
        int c = static_cast<unsigned char>(text[at++]);
        if (c < 63 || c > 126) return std::nullopt;
        int chunk = c - 63;
        result |= static_cast<int64_t>(chunk & 0x1f) << shift;
        shift += 5;
        if (chunk < 0x20) break;
    }
    return (result & 1) ? ~(result >> 1) : (result >> 1);
}

void writeValue(int64_t value, std::string& out) {
    uint64_t v = value < 0 ? ~(static_cast<uint64_t>(value) << 1) : (static_cast<uint64_t>(value) << 1);
    while (v >= 0x20) {
        out.push_back(static_cast<char>((0x20 | (v & 0x1f)) + 63));
        v >>= 5;
    }
    out.push_back(static_cast<char>(v + 63));
}

// Longitude difference in (-180, 180].
double wrapped(double degrees) {
    double d = std::fmod(degrees, 360.0);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

double mercatorY(double latitude) {
    double phi = radians(std::clamp(latitude, -89.999999, 89.999999));
    return std::log(std::tan(kPi / 4 + phi / 2));
}

double latitudeFromMercatorY(double y) { return (2 * std::atan(std::exp(y)) - kPi / 2) * 180.0 / kPi; }

// Latitude of the edge a–b where it crosses the longitude `lng` (which lies
// between the two ends, measured as offsets da, db from the point's
// meridian).
double edgeLatitudeAt(const CLLocationCoordinate2D& a, const CLLocationCoordinate2D& b, double da, double db,
                      bool geodesic) {
    if (db == da) return std::max(a.latitude, b.latitude);
    double t = (0 - da) / (db - da);
    if (!geodesic) return latitudeFromMercatorY(mercatorY(a.latitude) + t * (mercatorY(b.latitude) - mercatorY(a.latitude)));
    // On the great circle through a and b: tan φ = (tan φa · sin(λb − λ) +
    // tan φb · sin(λ − λa)) / sin(λb − λa), with λ the point's meridian (0).
    double sinSpan = std::sin(radians(db - da));
    if (std::fabs(sinSpan) < 1e-12) return std::max(a.latitude, b.latitude);
    double tanPhi = (std::tan(radians(a.latitude)) * std::sin(radians(db)) +
                     std::tan(radians(b.latitude)) * std::sin(radians(-da))) /
                    sinSpan;
    return std::atan(tanPhi) * 180.0 / kPi;
}

}  // namespace

CLLocationCoordinate2D GMSPath::coordinateAtIndex(NSUInteger index) const {
    if (index >= coordinates_.size()) return kCLLocationCoordinate2DInvalid;
    return coordinates_[index];
}

std::shared_ptr<GMSPath> GMSPath::pathFromEncodedPath(const std::string& encodedPath) {
    std::vector<CLLocationCoordinate2D> coordinates;
    int64_t lat = 0, lng = 0;
    size_t at = 0;
    while (at < encodedPath.size()) {
        auto dLat = readValue(encodedPath, at);
        if (!dLat) return nullptr;
        auto dLng = readValue(encodedPath, at);
        if (!dLng) return nullptr;
        lat += *dLat;
        lng += *dLng;
        CLLocationCoordinate2D c{lat / kE5, lng / kE5};
        if (!CLLocationCoordinate2DIsValid(c)) return nullptr;
        coordinates.push_back(c);
    }
    return std::make_shared<GMSPath>(std::move(coordinates));
}

std::string GMSPath::encodedPath() const {
    std::string out;
    int64_t lastLat = 0, lastLng = 0;
    for (const auto& c : coordinates_) {
        int64_t lat = std::llround(c.latitude * kE5);
        int64_t lng = std::llround(c.longitude * kE5);
        writeValue(lat - lastLat, out);
        writeValue(lng - lastLng, out);
        lastLat = lat;
        lastLng = lng;
    }
    return out;
}

void GMSMutablePath::insertCoordinate(CLLocationCoordinate2D coordinate, NSUInteger atIndex) {
    if (atIndex > coordinates_.size()) return;
    coordinates_.insert(coordinates_.begin() + static_cast<std::ptrdiff_t>(atIndex), coordinate);
}

void GMSMutablePath::replaceCoordinateAtIndex(NSUInteger index, CLLocationCoordinate2D coordinate) {
    if (index < coordinates_.size()) coordinates_[index] = coordinate;
}

void GMSMutablePath::removeCoordinateAtIndex(NSUInteger index) {
    if (index < coordinates_.size()) coordinates_.erase(coordinates_.begin() + static_cast<std::ptrdiff_t>(index));
}

void GMSMutablePath::removeLastCoordinate() {
    if (!coordinates_.empty()) coordinates_.pop_back();
}

CLLocationDistance GMSGeometryDistance(CLLocationCoordinate2D from, CLLocationCoordinate2D to) {
    return CLGreatCircleDistance(from, to);
}

CLLocationDistance GMSGeometryLength(const GMSPath& path) {
    CLLocationDistance total = 0;
    const auto& c = path.coordinates();
    for (size_t i = 1; i < c.size(); ++i) total += GMSGeometryDistance(c[i - 1], c[i]);
    return total;
}

bool GMSGeometryContainsLocation(CLLocationCoordinate2D point, const GMSPath& path, bool geodesic) {
    const auto& c = path.coordinates();
    if (c.size() < 3 || !CLLocationCoordinate2DIsValid(point)) return false;
    // A ray from the point towards the north pole along its meridian: the
    // point is inside when it crosses the boundary an odd number of times.
    // Each edge is measured in longitude offsets from that meridian, so an
    // edge crossing the antimeridian needs no special case.
    bool inside = false;
    for (size_t i = 0; i < c.size(); ++i) {
        const auto& a = c[i];
        const auto& b = c[(i + 1) % c.size()];
        double da = wrapped(a.longitude - point.longitude);
        double db = wrapped(b.longitude - point.longitude);
        // Half-open on the meridian, so a vertex on it counts once.
        bool spans = (da <= 0 && db > 0) || (db <= 0 && da > 0);
        if (!spans || std::fabs(db - da) >= 180) continue;
        if (edgeLatitudeAt(a, b, da, db, geodesic) > point.latitude) inside = !inside;
    }
    return inside;
}
