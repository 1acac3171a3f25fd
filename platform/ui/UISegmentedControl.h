/*
 * Declares a control made of a row of segments with one current selection. The segments live in a
 * single vector and are addressed by position, while the selection is kept beside it as a separate
 * signed index. Code that sets the selection only stores it; a tap goes through
 * simulateSelectSegment, which is where the value-changed action belongs.
 */
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/UIControl.h"

class UIImage;

// Positions start at 0, so -1 can never be one of them; this is why the selection is a signed
// NSInteger while positions are NSUInteger.
inline constexpr NSInteger UISegmentedControlNoSegment = -1;

class UISegmentedControl : public UIControl {
public:
    using UIControl::UIControl;
    explicit UISegmentedControl(std::vector<std::string> titles);
    NSUInteger numberOfSegments() const { return segments_.size(); }
    NSInteger selectedSegmentIndex() const { return selected_; }
    // Stores the index as given and sends no action, so code can set the selection without running
    // its own handlers.
    void setSelectedSegmentIndex(NSInteger i) { selected_ = i; }
    void insertSegmentWithTitle(const std::string& title, NSUInteger atIndex, bool animated = false);
    void insertSegmentWithImage(std::shared_ptr<UIImage> image, NSUInteger atIndex, bool animated = false);
    void removeSegmentAtIndex(NSUInteger index, bool animated = false);
    void removeAllSegments();
    void setTitle(const std::string& title, NSUInteger forSegmentAtIndex);
    std::string titleForSegmentAtIndex(NSUInteger index) const;
    void setImage(std::shared_ptr<UIImage> image, NSUInteger forSegmentAtIndex);
    std::shared_ptr<UIImage> imageForSegmentAtIndex(NSUInteger index) const;
    void setEnabledForSegment(bool enabled, NSUInteger index);
    bool isEnabledForSegmentAtIndex(NSUInteger index) const;
    void setWidth(CGFloat width, NSUInteger forSegmentAtIndex);
    // Title text attributes per state (font and colour).
    void setTitleTextAttributes(std::optional<UIFont> font, std::optional<UIColor> color,
                                unsigned state = UIControlStateNormal);
    std::pair<std::optional<UIFont>, std::optional<UIColor>> titleTextAttributesForState(unsigned state) const;
    // A user's tap on a segment: selects it and, when the selection
    // changes, runs the value-changed action.
    bool simulateSelectSegment(NSUInteger index, std::string* why = nullptr);
    std::string className() const override { return "UISegmentedControl"; }

private:
    struct Segment {
        std::string title;
        std::shared_ptr<UIImage> image;
        bool enabled = true;
        CGFloat width = 0;
    };
    std::vector<Segment> segments_;
    NSInteger selected_ = UISegmentedControlNoSegment;
    // Keyed by control state. Font and colour are optional separately, so a state can give one and
    // leave the other open.
    std::map<unsigned, std::pair<std::optional<UIFont>, std::optional<UIColor>>> textAttributes_;
};
