// Image views take no touches unless told to (as on the platform): a tap on
// them goes to the view behind.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/UIView.h"

// Keeps the picture, highlight and animation settings of an image view as plain state, with each
// constructor switching user interaction off. The setters only store what they are given.
class UIImage;

class UIImageView : public UIView {
public:
    // UIGestureRecognizer::mayBegin refuses a view whose interaction is off, so a recogniser added
    // to an image view fires only after setUserInteractionEnabled(true).
    UIImageView() { setUserInteractionEnabled(false); }
    explicit UIImageView(const CGRect& frame) : UIView(frame) { setUserInteractionEnabled(false); }
    explicit UIImageView(std::shared_ptr<UIImage> image) : image_(std::move(image)) {
        setUserInteractionEnabled(false);
    }
    // Returns the normal image even while highlighted_ is set; a caller wanting the highlighted
    // one must ask for it.
    std::shared_ptr<UIImage> image() const { return image_; }
    void setImage(std::shared_ptr<UIImage> i) { image_ = std::move(i); }
    std::shared_ptr<UIImage> highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(std::shared_ptr<UIImage> i) { highlightedImage_ = std::move(i); }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool h) { highlighted_ = h; }
    const std::vector<std::shared_ptr<UIImage>>& animationImages() const { return animationImages_; }
    void setAnimationImages(std::vector<std::shared_ptr<UIImage>> a) { animationImages_ = std::move(a); }
    // Only flips the flag: no timer starts, and image() does not step through animationImages_.
    void startAnimating() { animating_ = true; }
    void stopAnimating() { animating_ = false; }
    bool isAnimating() const { return animating_; }
    std::string className() const override { return "UIImageView"; }

private:
    std::shared_ptr<UIImage> image_;
    std::shared_ptr<UIImage> highlightedImage_;
    std::vector<std::shared_ptr<UIImage>> animationImages_;
    bool highlighted_ = false;
    bool animating_ = false;
};
