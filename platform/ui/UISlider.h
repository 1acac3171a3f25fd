/*
 * Declares a slider: a float value between two ends, with tints and with images chosen by control
 * state. The setters for the ends and tints only store, setValue limits the value to the range,
 * and simulateSlide adds the touch check and the action on top of it.
 */
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/UIControl.h"

class UIImage;

class UISlider : public UIControl {
public:
    using UIControl::UIControl;
    float value() const { return value_; }
    void setValue(float v, bool animated = false);
    float minimumValue() const { return min_; }
    // Only the end is stored here; the next setValue limits its number to the new range.
    void setMinimumValue(float v) { min_ = v; }
    float maximumValue() const { return max_; }
    void setMaximumValue(float v) { max_ = v; }
    bool isContinuous() const { return continuous_; }
    void setContinuous(bool c) { continuous_ = c; }
    std::optional<UIColor> minimumTrackTintColor() const { return minTint_; }
    void setMinimumTrackTintColor(std::optional<UIColor> c) { minTint_ = c; }
    std::optional<UIColor> maximumTrackTintColor() const { return maxTint_; }
    void setMaximumTrackTintColor(std::optional<UIColor> c) { maxTint_ = c; }
    void setThumbImage(std::shared_ptr<UIImage> image, unsigned state = UIControlStateNormal);
    std::shared_ptr<UIImage> thumbImageForState(unsigned state) const;
    // Looks up by the state the control is in at the moment of the call, so the answer can change
    // without any image being set.
    std::shared_ptr<UIImage> currentThumbImage() const { return thumbImageForState(state()); }
    void setMinimumTrackImage(std::shared_ptr<UIImage> image, unsigned state = UIControlStateNormal);
    std::shared_ptr<UIImage> minimumTrackImageForState(unsigned state) const;
    void setMaximumTrackImage(std::shared_ptr<UIImage> image, unsigned state = UIControlStateNormal);
    std::shared_ptr<UIImage> maximumTrackImageForState(unsigned state) const;
    // A user's drag of the thumb to `value` (limited to the range): the
    // value-changed action runs.
    bool simulateSlide(float value, std::string* why = nullptr);
    std::string className() const override { return "UISlider"; }

private:
    float value_ = 0;
    float min_ = 0;
    // Together with min_ this gives a range of 0 to 1 until the ends are set.
    float max_ = 1;
    bool continuous_ = true;
    // Empty means that no tint was chosen, which differs from any real colour.
    std::optional<UIColor> minTint_;
    std::optional<UIColor> maxTint_;
    std::map<unsigned, std::shared_ptr<UIImage>> thumbs_;
    std::map<unsigned, std::shared_ptr<UIImage>> minTrack_;
    std::map<unsigned, std::shared_ptr<UIImage>> maxTrack_;
};
