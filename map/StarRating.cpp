/*
 * Turns a rating text into a list of star images and lays them over one another in a host view.
 * starsOf works out index and image without touching a view, addStar places one image, and draw
 * clears the tagged row before it adds the new one.
 */
#include "map/StarRating.h"

#include "foundation/utilities/SiUtils.h"
#include "map/TextNumbers.h"
#include "platform/graphics/UIImage.h"

namespace {
constexpr CGFloat kStarSize = 24;
// The step is 2 points less than the star's width, so neighbours overlap slightly.
constexpr CGFloat kStarStep = 22;
constexpr int64_t kEmptyStars = 5;
}  // namespace

std::vector<StarRating::Star> StarRating::starsOf(const std::string& rating) {
    std::vector<Star> stars;
    for (int64_t i = 0; i < kEmptyStars; ++i) stars.push_back({i, kEmpty});
    int64_t whole = 0;
    int64_t fraction = 0;
    size_t dot = rating.find('.');
    if (dot == std::string::npos) {
        whole = TextNumbers::integerValue(rating);
    } else {
        whole = TextNumbers::integerValue(rating.substr(0, dot));
        size_t end = rating.find('.', dot + 1);
        fraction = TextNumbers::integerValue(rating.substr(dot + 1, end == std::string::npos ? end : end - dot - 1));
    }
    if (whole > kMostStars) {
        whole = kMostStars;
        fraction = 0;
    }
    // "4.5" gives whole 4 and fraction 5: full stars at 0 to 3 and a half at 4, ten entries with
    // the empty ones.
    if (fraction != 0) {
        if (whole < 0) return stars;
        for (int64_t i = 0; i <= whole; ++i) stars.push_back({i, i == whole ? kHalf : kFull});
    } else {
        for (int64_t i = 0; i < whole; ++i) stars.push_back({i, kFull});
    }
    return stars;
}

std::shared_ptr<UIImageView> StarRating::addStar(const std::shared_ptr<UIView>& host, int64_t index,
                                                 const std::string& image, CGFloat y) {
    auto star = std::make_shared<UIImageView>(
        CGRectMake(kStarStep + kStarStep * static_cast<CGFloat>(index), y, kStarSize, kStarSize));
    star->setBackgroundColor(UIColor::whiteColor());
    star->setImage(SiUtils::imageWithImageHeight(UIImage::imageNamed(image), kStarSize));
    star->setTag(kStarTag);
    star->setAccessibilityLabel(image);
    if (host) host->addSubview(star);
    return star;
}

void StarRating::draw(const std::shared_ptr<UIView>& host, const std::string& rating, CGFloat y) {
    if (!host) return;
    auto earlier = host->subviews();
    // `earlier` is a copy, so taking views off the host doesn't disturb the loop; the tag spares
    // the host's other subviews.
    for (auto& view : earlier)
        if (view->tag() == kStarTag) view->removeFromSuperview();
    for (const auto& star : starsOf(rating)) addStar(host, star.index, star.image, y);
}
