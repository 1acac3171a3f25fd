// The star row of a rating: five empty stars ("ic_star_border"), then full
// stars ("ic_star") and a half star ("ic_star_half") over them, each 24 × 24
// points at x = 22 + 22 k and the row's y offset, on a white background.
//
// A rating is a number with an optional fraction after ".": w full stars;
// any non-zero fraction makes the star after them a half star (4.5 and 4.05
// both give four full stars and a half). Nothing limits the count (a rating
// of 7 draws seven full stars) but the width of a screen: stars from index
// kMostStars on would lie beyond any screen, and a rating of billions would
// stall the screen drawing them. A negative rating with a fraction draws the
// empty stars only, as does a text that is no number.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIKit.h"

namespace StarRating {
inline constexpr const char* kEmpty = "ic_star_border";
inline constexpr const char* kFull = "ic_star";
inline constexpr const char* kHalf = "ic_star_half";
// The tag of the star images, by which a redraw finds the earlier ones.
inline constexpr NSInteger kStarTag = 24022;
// Index 64 lies at x 1430, beyond the widest screen.
inline constexpr int64_t kMostStars = 64;

struct Star {
    int64_t index;
    const char* image;
};
// The stars of a rating, in drawing order (the five empty ones first).
std::vector<Star> starsOf(const std::string& rating);
// One star image at the index's place, added on top of what `host` holds.
std::shared_ptr<UIImageView> addStar(const std::shared_ptr<UIView>& host, int64_t index, const std::string& image,
                                     CGFloat y);
// Takes the earlier stars off `host` and draws the rating's.
void draw(const std::shared_ptr<UIView>& host, const std::string& rating, CGFloat y);
}  // namespace StarRating
