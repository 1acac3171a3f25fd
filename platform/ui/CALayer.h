// Layers of the simulated UI toolkit: every view has one. Nothing is drawn:
// a layer keeps the values a screen gives it, and its animations under their
// keys, for tests to read.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/core/UIColor.h"

class CAAnimation;

class CALayer : public std::enable_shared_from_this<CALayer> {
public:
    CALayer() = default;
    virtual ~CALayer() = default;
    static std::shared_ptr<CALayer> layer() { return std::make_shared<CALayer>(); }

    CGRect frame() const { return frame_; }
    void setFrame(const CGRect& frame) { frame_ = frame; }
    CGRect bounds() const { return CGRectMake(0, 0, frame_.size.width, frame_.size.height); }
    void setBounds(const CGRect& bounds) { frame_.size = bounds.size; }

    CGFloat cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(CGFloat v) { cornerRadius_ = v; }
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool v) { masksToBounds_ = v; }
    CGFloat borderWidth() const { return borderWidth_; }
    void setBorderWidth(CGFloat v) { borderWidth_ = v; }
    std::optional<UIColor> borderColor() const { return borderColor_; }
    void setBorderColor(std::optional<UIColor> v) { borderColor_ = v; }
    std::optional<UIColor> backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::optional<UIColor> v) { backgroundColor_ = v; }
    std::optional<UIColor> shadowColor() const { return shadowColor_; }
    void setShadowColor(std::optional<UIColor> v) { shadowColor_ = v; }
    CGSize shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(CGSize v) { shadowOffset_ = v; }
    CGFloat shadowRadius() const { return shadowRadius_; }
    void setShadowRadius(CGFloat v) { shadowRadius_ = v; }
    float shadowOpacity() const { return shadowOpacity_; }
    void setShadowOpacity(float v) { shadowOpacity_ = v; }
    // The shadow's outline, kept as the rectangle (and corner radius) it was
    // built from; nothing when unset.
    std::optional<CGRect> shadowPath() const { return shadowPath_; }
    void setShadowPath(std::optional<CGRect> v) { shadowPath_ = v; }
    float opacity() const { return opacity_; }
    void setOpacity(float v) { opacity_ = v; }
    // Whether the layer is drawn once into a bitmap of that scale and reused.
    bool shouldRasterize() const { return shouldRasterize_; }
    void setShouldRasterize(bool v) { shouldRasterize_ = v; }
    CGFloat rasterizationScale() const { return rasterizationScale_; }
    void setRasterizationScale(CGFloat v) { rasterizationScale_ = v; }
    bool isHidden() const { return hidden_; }
    void setHidden(bool v) { hidden_ = v; }
    CGAffineTransform affineTransform() const { return transform_; }
    void setAffineTransform(const CGAffineTransform& t) { transform_ = t; }
    std::string name() const { return name_; }
    void setName(const std::string& n) { name_ = n; }
    // The layer's mask (a layer whose shape clips this one).
    std::shared_ptr<CALayer> mask() const { return mask_; }
    void setMask(std::shared_ptr<CALayer> m) { mask_ = std::move(m); }

    const std::vector<std::shared_ptr<CALayer>>& sublayers() const { return sublayers_; }
    std::shared_ptr<CALayer> superlayer() const { return superlayer_.lock(); }
    void addSublayer(const std::shared_ptr<CALayer>& layer);
    void insertSublayer(const std::shared_ptr<CALayer>& layer, size_t atIndex);
    void removeFromSuperlayer();

    // Animations by key; adding under a key already used replaces it.
    void addAnimation(const std::shared_ptr<CAAnimation>& animation, const std::string& key);
    std::shared_ptr<CAAnimation> animationForKey(const std::string& key) const;
    void removeAnimationForKey(const std::string& key);
    void removeAllAnimations();
    std::vector<std::string> animationKeys() const;

private:
    CGRect frame_;
    CGFloat cornerRadius_ = 0;
    bool masksToBounds_ = false;
    CGFloat borderWidth_ = 0;
    std::optional<UIColor> borderColor_;
    std::optional<UIColor> backgroundColor_;
    std::optional<UIColor> shadowColor_;
    CGSize shadowOffset_{0, -3};
    CGFloat shadowRadius_ = 3;
    float shadowOpacity_ = 0;
    std::optional<CGRect> shadowPath_;
    float opacity_ = 1;
    bool shouldRasterize_ = false;
    CGFloat rasterizationScale_ = 1;
    bool hidden_ = false;
    CGAffineTransform transform_;
    std::string name_;
    std::shared_ptr<CALayer> mask_;
    std::vector<std::shared_ptr<CALayer>> sublayers_;
    std::weak_ptr<CALayer> superlayer_;
    std::vector<std::pair<std::string, std::shared_ptr<CAAnimation>>> animations_;
};
