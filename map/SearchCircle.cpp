/*
 * Turns a centre text and a radius text into a translucent, outlined map circle, giving up before
 * one is made when the centre does not parse.
 */
#include "map/SearchCircle.h"

#include "foundation/helper/VeveHelper.h"
#include "map/TextNumbers.h"

namespace SearchCircle {

std::shared_ptr<GMSCircle> draw(const std::shared_ptr<GMSMapView>& map, const std::string& latlng,
                                const std::string& radius) {
    auto centre = VeveHelper::positionWith(latlng);
    if (!centre) return nullptr;
    auto circle = GMSCircle::circleWithPosition(*centre, static_cast<double>(TextNumbers::integerValue(radius)));
    circle->setFillColor(UIColor::colorWithRed(0.25, 0.5, 1.0, 0.25));
    circle->setStrokeColor(UIColor::colorWithRed(0.25, 0.5, 1.0, 1.0));
    // Attached last, so the circle already has its colours when it appears.
    circle->setMap(map);
    return circle;
}

}  // namespace SearchCircle
