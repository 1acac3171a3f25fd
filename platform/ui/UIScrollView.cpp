/*
 * Moves and zooms the content and reports each change to the delegate that scrollEventsDelegate
 * names. The new offset is stored and contentOffsetChanged runs before the delegate hears of it,
 * so callbacks see the final position. These methods use shared_from_this, so the view must
 * already be owned by a shared_ptr.
 */
#include "platform/ui/UIScrollView.h"

#include <algorithm>

#include "platform/core/Dispatch.h"
#include "platform/ui/UIRefreshControl.h"

void UIScrollView::setContentOffset(CGPoint offset, bool animated) {
    contentOffset_ = offset;
    contentOffsetChanged();
    auto self = std::static_pointer_cast<UIScrollView>(shared_from_this());
    if (auto d = scrollEventsDelegate()) d->scrollViewDidScroll(self);
    if (animated) {
        // Held weakly so that the queued call does not keep the view alive; if it is gone by then,
        // nothing is reported.
        std::weak_ptr<UIScrollView> weak = self;
        dispatchMainAsync([weak] {
            auto s = weak.lock();
            if (!s) return;
            if (auto d = s->scrollEventsDelegate()) d->scrollViewDidEndScrollingAnimation(s);
        });
    }
}

void UIScrollView::setZoomScale(CGFloat z, bool) {
    // The limits are put in order first because std::clamp needs low <= high. With both at their
    // initial 1, every request gives 1.
    zoomScale_ = std::clamp(z, std::min(minZoom_, maxZoom_), std::max(minZoom_, maxZoom_));
    auto self = std::static_pointer_cast<UIScrollView>(shared_from_this());
    if (auto d = scrollEventsDelegate()) d->scrollViewDidZoom(self);
}

// Moves as little as needed on each axis: with height 100 and offset 0, a rect from 150 to 180
// gives offset 80. A rect already in view causes no delegate call.
void UIScrollView::scrollRectToVisible(const CGRect& rect, bool animated) {
    CGPoint offset = contentOffset_;
    CGFloat h = frame().size.height, w = frame().size.width;
    if (rect.minY() < offset.y) offset.y = rect.minY();
    else if (rect.maxY() > offset.y + h) offset.y = rect.maxY() - h;
    if (rect.minX() < offset.x) offset.x = rect.minX();
    else if (rect.maxX() > offset.x + w) offset.x = rect.maxX() - w;
    if (offset != contentOffset_) setContentOffset(offset, animated);
}

void UIScrollView::setRefreshControl(std::shared_ptr<UIRefreshControl> r) {
    if (refreshControl_) refreshControl_->removeFromSuperview();
    refreshControl_ = std::move(r);
    if (refreshControl_) addSubview(refreshControl_);
}

void UIScrollView::simulateDrag(CGPoint offset) {
    auto self = std::static_pointer_cast<UIScrollView>(shared_from_this());
    if (keyboardDismissMode_ != UIScrollViewKeyboardDismissModeNone) endEditing(true);
    // The delegate is looked up again for each event, since a callback may replace or release it.
    if (auto d = scrollEventsDelegate()) d->scrollViewWillBeginDragging(self);
    contentOffset_ = offset;
    contentOffsetChanged();
    if (auto d = scrollEventsDelegate()) d->scrollViewDidScroll(self);
    if (auto d = scrollEventsDelegate()) d->scrollViewDidEndDragging(self, true);
    if (auto d = scrollEventsDelegate()) d->scrollViewDidEndDecelerating(self);
}
