/*
 * Keeps the colours, their locations and the two end points of a gradient for other code to read
 * back; nothing is drawn, and the setters do not compare the number of locations with that of
 * colours.
 */
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/core/UIColor.h"
#include "platform/ui/CALayer.h"

// A layer filled with a linear gradient; points in unit coordinates.
class CAGradientLayer : public CALayer {
public:
    // Hides CALayer::layer(), which would create a plain CALayer.
    static std::shared_ptr<CAGradientLayer> layer() { return std::make_shared<CAGradientLayer>(); }
    const std::vector<UIColor>& colors() const { return colors_; }
    void setColors(std::vector<UIColor> c) { colors_ = std::move(c); }
    const std::vector<double>& locations() const { return locations_; }
    void setLocations(std::vector<double> l) { locations_ = std::move(l); }
    CGPoint startPoint() const { return start_; }
    void setStartPoint(CGPoint p) { start_ = p; }
    CGPoint endPoint() const { return end_; }
    void setEndPoint(CGPoint p) { end_ = p; }

private:
    std::vector<UIColor> colors_;
    std::vector<double> locations_;
    CGPoint start_{0.5, 0};
    CGPoint end_{0.5, 1};
};
