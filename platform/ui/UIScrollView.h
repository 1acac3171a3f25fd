#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIView.h"

enum UIScrollViewKeyboardDismissMode { UIScrollViewKeyboardDismissModeNone, UIScrollViewKeyboardDismissModeOnDrag,
                                       UIScrollViewKeyboardDismissModeInteractive };
enum UIScrollViewIndicatorStyle { UIScrollViewIndicatorStyleDefault, UIScrollViewIndicatorStyleBlack,
                                  UIScrollViewIndicatorStyleWhite };

class UIScrollView;

// The scroll-view delegate; table and collection view delegates derive
// from it (virtually, so one screen may be the delegate of both).
class UIScrollViewDelegate {
public:
    virtual ~UIScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(const std::shared_ptr<UIScrollView>&) {}
    virtual void scrollViewWillBeginDragging(const std::shared_ptr<UIScrollView>&) {}
    virtual void scrollViewDidEndDragging(const std::shared_ptr<UIScrollView>&, bool /*willDecelerate*/) {}
    virtual void scrollViewDidEndDecelerating(const std::shared_ptr<UIScrollView>&) {}
    virtual void scrollViewDidEndScrollingAnimation(const std::shared_ptr<UIScrollView>&) {}
    virtual std::shared_ptr<UIView> viewForZoomingInScrollView(const std::shared_ptr<UIScrollView>&) {
        return nullptr;
    }
    virtual void scrollViewDidZoom(const std::shared_ptr<UIScrollView>&) {}
};

class UIRefreshControl;

class UIScrollView : public UIView {
public:
    using UIView::UIView;
    CGSize contentSize() const { return contentSize_; }
    void setContentSize(CGSize s) { contentSize_ = s; }
    CGPoint contentOffset() const { return contentOffset_; }
    // Moves the content; the delegate's scrollViewDidScroll runs (and, when
    // animated, scrollViewDidEndScrollingAnimation on the next turn).
    void setContentOffset(CGPoint offset, bool animated = false);
    UIEdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(UIEdgeInsets i) { contentInset_ = i; }
    UIEdgeInsets scrollIndicatorInsets() const { return indicatorInsets_; }
    void setScrollIndicatorInsets(UIEdgeInsets i) { indicatorInsets_ = i; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool e) { scrollEnabled_ = e; }
    bool isPagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool e) { pagingEnabled_ = e; }
    bool bounces() const { return bounces_; }
    void setBounces(bool b) { bounces_ = b; }
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool b) { alwaysBounceVertical_ = b; }
    bool showsVerticalScrollIndicator() const { return showsVertical_; }
    void setShowsVerticalScrollIndicator(bool s) { showsVertical_ = s; }
    bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
    void setShowsHorizontalScrollIndicator(bool s) { showsHorizontal_ = s; }
    UIScrollViewKeyboardDismissMode keyboardDismissMode() const { return keyboardDismissMode_; }
    void setKeyboardDismissMode(UIScrollViewKeyboardDismissMode m) { keyboardDismissMode_ = m; }
    UIScrollViewIndicatorStyle indicatorStyle() const { return indicatorStyle_; }
    void setIndicatorStyle(UIScrollViewIndicatorStyle s) { indicatorStyle_ = s; }
    CGFloat zoomScale() const { return zoomScale_; }
    void setZoomScale(CGFloat z, bool animated = false);
    CGFloat minimumZoomScale() const { return minZoom_; }
    void setMinimumZoomScale(CGFloat z) { minZoom_ = z; }
    CGFloat maximumZoomScale() const { return maxZoom_; }
    void setMaximumZoomScale(CGFloat z) { maxZoom_ = z; }
    bool isDragging() const { return false; }
    bool isDecelerating() const { return false; }
    void scrollRectToVisible(const CGRect& rect, bool animated);
    std::shared_ptr<UIRefreshControl> refreshControl() const { return refreshControl_; }
    void setRefreshControl(std::shared_ptr<UIRefreshControl> r);

    std::shared_ptr<UIScrollViewDelegate> scrollDelegate() const { return scrollDelegate_.lock(); }
    void setScrollDelegate(const std::shared_ptr<UIScrollViewDelegate>& d) { scrollDelegate_ = d; }
    // A user drag that ends at `offset` (will-begin-dragging, did-scroll,
    // did-end-dragging, did-end-decelerating); a keyboard dismiss mode other
    // than none ends editing first.
    void simulateDrag(CGPoint offset);
    // Content offset zero, not animated; and the end of the content,
    // animated (UIKitExtensions.cpp).
    void scrollToTop();
    void scrollToBottom();
    std::string className() const override { return "UIScrollView"; }

protected:
    // The delegate to tell about scrolling (tables and collections answer
    // their own delegate).
    virtual std::shared_ptr<UIScrollViewDelegate> scrollEventsDelegate() const { return scrollDelegate(); }
    // The content moved (before the delegate hears of it): tables and
    // collections put away the cells that left the bounds.
    virtual void contentOffsetChanged() {}
    CGPoint contentOrigin() const override { return contentOffset_; }

private:
    CGSize contentSize_;
    CGPoint contentOffset_;
    UIEdgeInsets contentInset_;
    UIEdgeInsets indicatorInsets_;
    bool scrollEnabled_ = true;
    bool pagingEnabled_ = false;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool showsVertical_ = true;
    bool showsHorizontal_ = true;
    UIScrollViewKeyboardDismissMode keyboardDismissMode_ = UIScrollViewKeyboardDismissModeNone;
    UIScrollViewIndicatorStyle indicatorStyle_ = UIScrollViewIndicatorStyleDefault;
    CGFloat zoomScale_ = 1;
    CGFloat minZoom_ = 1;
    CGFloat maxZoom_ = 1;
    std::shared_ptr<UIRefreshControl> refreshControl_;
    std::weak_ptr<UIScrollViewDelegate> scrollDelegate_;
};
