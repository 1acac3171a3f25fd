#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/core/UIColor.h"
#include "platform/ui/CALayer.h"

// A layer drawing a path, kept as the rectangle and corner radius it outlines.
class CAShapeLayer : public CALayer {
public:
    static std::shared_ptr<CAShapeLayer> layer() { return std::make_shared<CAShapeLayer>(); }
    std::optional<CGRect> path;
    CGFloat pathCornerRadius = 0;
    std::optional<UIColor> fillColor;
    std::optional<UIColor> strokeColor;
    CGFloat lineWidth = 1;
    std::vector<double> lineDashPattern;
};
