// Paths of the map stand-in and the geometry computed on them: ordered lists
// of coordinates, the encoded-polyline text form, lengths and whether a
// point lies inside a closed path.
//
// Distances are the location module's great-circle distances (haversine on
// a sphere of the Earth's mean radius).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/location/Location.h"

// The coordinate a path answers for an index it does not hold.
inline constexpr CLLocationCoordinate2D kCLLocationCoordinate2DInvalid{-180, -180};

// An immutable list of coordinates.
class GMSPath {
public:
    GMSPath() = default;
    explicit GMSPath(std::vector<CLLocationCoordinate2D> coordinates) : coordinates_(std::move(coordinates)) {}
    virtual ~GMSPath() = default;

    static std::shared_ptr<GMSPath> path() { return std::make_shared<GMSPath>(); }
    // The path of an encoded polyline (five-bit groups of zig-zag deltas in
    // units of 1e-5 degrees, each group plus 63 as a character). Nothing for
    // a broken text: a character outside "?" .. "~", a value cut short, a
    // latitude without its longitude, or a position off the globe. The empty
    // text is the empty path.
    static std::shared_ptr<GMSPath> pathFromEncodedPath(const std::string& encodedPath);

    NSUInteger count() const { return coordinates_.size(); }
    // kCLLocationCoordinate2DInvalid past the end.
    CLLocationCoordinate2D coordinateAtIndex(NSUInteger index) const;
    const std::vector<CLLocationCoordinate2D>& coordinates() const { return coordinates_; }
    // The encoded-polyline text of the path (positions rounded to 1e-5).
    std::string encodedPath() const;

protected:
    std::vector<CLLocationCoordinate2D> coordinates_;
};

class GMSMutablePath : public GMSPath {
public:
    using GMSPath::GMSPath;
    static std::shared_ptr<GMSMutablePath> path() { return std::make_shared<GMSMutablePath>(); }
    static std::shared_ptr<GMSMutablePath> pathWithPath(const GMSPath& path) {
        return std::make_shared<GMSMutablePath>(path.coordinates());
    }

    void addCoordinate(CLLocationCoordinate2D coordinate) { coordinates_.push_back(coordinate); }
    void addLatitude(CLLocationDegrees latitude, CLLocationDegrees longitude) {
        coordinates_.push_back({latitude, longitude});
    }
    // Out-of-range indexes change nothing.
    void insertCoordinate(CLLocationCoordinate2D coordinate, NSUInteger atIndex);
    void replaceCoordinateAtIndex(NSUInteger index, CLLocationCoordinate2D coordinate);
    void removeCoordinateAtIndex(NSUInteger index);
    void removeLastCoordinate();
    void removeAllCoordinates() { coordinates_.clear(); }
};

// Metres between two positions along the great circle.
CLLocationDistance GMSGeometryDistance(CLLocationCoordinate2D from, CLLocationCoordinate2D to);
// Metres along the path, segment by segment.
CLLocationDistance GMSGeometryLength(const GMSPath& path);
// Whether the point lies inside the path closed from its last coordinate
// back to its first. With `geodesic` the edges are great-circle arcs;
// otherwise they are straight on the Mercator map (rhumb lines). A path of
// fewer than three coordinates contains nothing.
bool GMSGeometryContainsLocation(CLLocationCoordinate2D point, const GMSPath& path, bool geodesic);
