/*
 * Keeps an ordered list of segments, the index of the selected one and text attributes per control
 * state. Setters and getters check the index, so one past the end changes nothing or gives an
 * empty answer. Removing segments may clear the selection but sends no action; only
 * simulateSelectSegment, the user's tap, sends value-changed.
 */
#include "platform/ui/UISegmentedControl.h"

#include <algorithm>

#include "platform/ui/UIControlSupport.h"

using UIKitInternal::describe;
using UIKitInternal::setWhy;

UISegmentedControl::UISegmentedControl(std::vector<std::string> titles) {
    // A segment made from a title starts enabled, with no image and width 0.
    for (auto& t : titles) segments_.push_back(Segment{t, nullptr, true, 0});
}

void UISegmentedControl::insertSegmentWithTitle(const std::string& title, NSUInteger atIndex, bool) {
    // An index past the end appends: with three segments, 9 becomes 3. The limit also keeps the
    // iterator below within the vector.
    atIndex = std::min<NSUInteger>(atIndex, segments_.size());
    segments_.insert(segments_.begin() + static_cast<long>(atIndex), Segment{title, nullptr, true, 0});
}

void UISegmentedControl::insertSegmentWithImage(std::shared_ptr<UIImage> image, NSUInteger atIndex, bool) {
    atIndex = std::min<NSUInteger>(atIndex, segments_.size());
    segments_.insert(segments_.begin() + static_cast<long>(atIndex), Segment{"", std::move(image), true, 0});
}

void UISegmentedControl::removeSegmentAtIndex(NSUInteger index, bool) {
    if (index >= segments_.size()) return;
    segments_.erase(segments_.begin() + static_cast<long>(index));
    // Drops a selection that now lies past the end: with three segments and index 2 selected,
    // removing the last leaves two, and 2 >= 2 clears it.
    if (selected_ >= static_cast<NSInteger>(segments_.size())) selected_ = UISegmentedControlNoSegment;
}

void UISegmentedControl::removeAllSegments() {
    segments_.clear();
    selected_ = UISegmentedControlNoSegment;
}

void UISegmentedControl::setTitle(const std::string& title, NSUInteger index) {
    if (index < segments_.size()) segments_[index].title = title;
}

std::string UISegmentedControl::titleForSegmentAtIndex(NSUInteger index) const {
    return index < segments_.size() ? segments_[index].title : std::string();
}

void UISegmentedControl::setImage(std::shared_ptr<UIImage> image, NSUInteger index) {
    if (index < segments_.size()) segments_[index].image = std::move(image);
}

std::shared_ptr<UIImage> UISegmentedControl::imageForSegmentAtIndex(NSUInteger index) const {
    return index < segments_.size() ? segments_[index].image : nullptr;
}

void UISegmentedControl::setEnabledForSegment(bool enabled, NSUInteger index) {
    if (index < segments_.size()) segments_[index].enabled = enabled;
}

// False for a segment that does not exist as well as for a disabled one.
bool UISegmentedControl::isEnabledForSegmentAtIndex(NSUInteger index) const {
    return index < segments_.size() && segments_[index].enabled;
}

void UISegmentedControl::setWidth(CGFloat width, NSUInteger index) {
    if (index < segments_.size()) segments_[index].width = width;
}

void UISegmentedControl::setTitleTextAttributes(std::optional<UIFont> font, std::optional<UIColor> color,
                                                unsigned state) {
    // Replaces both values for this state, so an empty font or colour clears the one set earlier.
    textAttributes_[state] = {font, color};
}

std::pair<std::optional<UIFont>, std::optional<UIColor>> UISegmentedControl::titleTextAttributesForState(
    unsigned state) const {
    auto it = textAttributes_.find(state);
    // Only an exact match of the state counts; there is no fallback to another state's attributes,
    // and both parts come back empty.
    if (it == textAttributes_.end()) return {};
    return it->second;
}

// Makes the choice a user would make by tapping. It fails, with the reason in why, when the
// control cannot be touched or the segment is absent or disabled.
bool UISegmentedControl::simulateSelectSegment(NSUInteger index, std::string* why) {
    if (!isTouchable()) {
        setWhy(why, "segmented control " + describe(*this) + " is disabled or hidden");
        return false;
    }
    if (index >= segments_.size() || !segments_[index].enabled) {
        setWhy(why, "segment " + std::to_string(index) + " of " + describe(*this) + " does not exist or is disabled");
        return false;
    }
    // Tapping the selected segment succeeds but sends no action, since the value did not change.
    if (selected_ == static_cast<NSInteger>(index)) return true;
    // Stored before the action is sent, so handlers read the new selection.
    selected_ = static_cast<NSInteger>(index);
    sendActionsForControlEvents(UIControlEventValueChanged);
    return true;
}
