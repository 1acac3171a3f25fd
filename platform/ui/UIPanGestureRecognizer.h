/*
 * Keeps the translation and velocity of a drag for handlers to read, and lets a drag be simulated.
 * Each is one stored value, so the view passed to the getters is ignored and no coordinates are
 * converted.
 */
#pragma once

#include <memory>
#include <string>

#include "platform/core/Geometry.h"
#include "platform/ui/UIGestureRecognizer.h"

class UIPanGestureRecognizer : public UIGestureRecognizer {
public:
    using UIGestureRecognizer::UIGestureRecognizer;
    CGPoint translationInView(const std::shared_ptr<UIView>&) const { return translation_; }
    void setTranslation(CGPoint t, const std::shared_ptr<UIView>& = nullptr) { translation_ = t; }
    CGPoint velocityInView(const std::shared_ptr<UIView>&) const { return velocity_; }
    std::string kind() const override { return "pan"; }
    // A drag from `location` by `translation` (Began at zero, Changed at the
    // full translation, Ended).
    bool simulateDrag(CGPoint location, CGPoint translation, CGPoint velocity = CGPointZero);
    // A plain simulate is a drag that goes nowhere, with zero translation and velocity.
    bool simulate(CGPoint location = CGPointZero) override { return simulateDrag(location, CGPointZero); }

private:
    CGPoint translation_;
    CGPoint velocity_;
};
