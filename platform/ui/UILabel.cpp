/*
 * Keeps a label's plain and attributed text in step and estimates its size from character counts,
 * without using the size offered.
 */
#include "platform/ui/UILabel.h"

#include <algorithm>
#include <cmath>

void UILabel::setText(const std::string& t) {
    text_ = t;
    attributed_.reset();
}

void UILabel::setAttributedText(std::optional<NSAttributedString> t) {
    attributed_ = std::move(t);
    text_ = attributed_ ? attributed_->string() : std::string();
}

CGSize UILabel::sizeThatFits(CGSize) const {
    size_t longest = 0, lines = 1, current = 0;
    for (auto& ch : UTF16::characters(text_)) {
        if (ch == "\n") {
            ++lines;
            current = 0;
        } else {
            longest = std::max(longest, ++current);
        }
    }
    // Zero or less means no limit. Only the height is capped. At 17 points, "Hello" gives
    // ceil(42.5) = 43 by ceil(20.4) = 21.
    if (lines_ > 0) lines = std::min(lines, static_cast<size_t>(lines_));
    return CGSizeMake(std::ceil(static_cast<double>(longest) * font_.pointSize() * 0.5),
                      std::ceil(static_cast<double>(lines) * font_.pointSize() * 1.2));
}
