/*
 * Keeps a slider's value inside its range, stores its images per control state and plays a user's
 * drag. A drag takes the same path as code does, through setValue, and then sends the
 * value-changed action.
 */
#include "platform/ui/UISlider.h"

#include <algorithm>

#include "platform/ui/UIControlSupport.h"

using UIKitInternal::describe;
using UIKitInternal::setWhy;

// std::clamp needs its low bound first, so the two ends are put in order here: with min_ 5 and
// max_ still 1, the range is 1 to 5 and 7 becomes 5.
void UISlider::setValue(float v, bool) { value_ = std::clamp(v, std::min(min_, max_), std::max(min_, max_)); }

void UISlider::setThumbImage(std::shared_ptr<UIImage> image, unsigned state) { thumbs_[state] = std::move(image); }

std::shared_ptr<UIImage> UISlider::thumbImageForState(unsigned state) const {
    auto it = thumbs_.find(state);
    // A state without a thumb of its own uses the normal one; the track images have no such
    // fallback.
    if (it == thumbs_.end()) it = thumbs_.find(UIControlStateNormal);
    return it == thumbs_.end() ? nullptr : it->second;
}

void UISlider::setMinimumTrackImage(std::shared_ptr<UIImage> image, unsigned state) {
    minTrack_[state] = std::move(image);
}

std::shared_ptr<UIImage> UISlider::minimumTrackImageForState(unsigned state) const {
    auto it = minTrack_.find(state);
    return it == minTrack_.end() ? nullptr : it->second;
}

void UISlider::setMaximumTrackImage(std::shared_ptr<UIImage> image, unsigned state) {
    maxTrack_[state] = std::move(image);
}

std::shared_ptr<UIImage> UISlider::maximumTrackImageForState(unsigned state) const {
    auto it = maxTrack_.find(state);
    return it == maxTrack_.end() ? nullptr : it->second;
}

bool UISlider::simulateSlide(float value, std::string* why) {
    if (!isTouchable()) {
        setWhy(why, "slider " + describe(*this) + " is disabled or hidden");
        return false;
    }
    setValue(value);
    sendActionsForControlEvents(UIControlEventValueChanged);
    return true;
}
