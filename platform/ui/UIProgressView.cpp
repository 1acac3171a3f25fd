/*
 * Stores progress clamped to 0 through 1, so 1.5 becomes 1; the animation flag is ignored.
 */
#include "platform/ui/UIProgressView.h"

#include <algorithm>

void UIProgressView::setProgress(float p, bool) { progress_ = std::clamp(p, 0.0f, 1.0f); }
