/*
 * Plays out the steps of a page load without fetching anything. Both load calls store their text
 * or address and pass to startLoad, which reports start and finish to the delegate in two
 * successive main-queue blocks. Each load takes a new generation number, and a block holding an
 * older number does nothing, so a load that is replaced midway goes quiet.
 */
#include "platform/ui/UIWebView.h"

#include <algorithm>

#include "platform/core/Dispatch.h"

UIWebView::UIWebView() : UIWebView(CGRectZero) {}

UIWebView::UIWebView(const CGRect& frame) : UIView(frame) {
    scrollView_ = std::make_shared<UIScrollView>(bounds());
    addSubview(scrollView_);
}

void UIWebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
    html_ = html;
    url_ = baseURL;
    startLoad();
}

void UIWebView::loadRequest(const std::string& url) {
    auto self = std::static_pointer_cast<UIWebView>(shared_from_this());
    // The delegate is asked before any field changes, so a refusal leaves the present page and a
    // load under way as they were.
    if (auto d = delegate())
        if (!d->shouldStartLoadWithRequest(self, url)) return;
    url_ = url;
    html_.clear();
    startLoad();
}

void UIWebView::startLoad() {
    loading_ = true;
    uint64_t generation = ++loadGeneration_;
    // The queued blocks hold the view weakly, so a pending load does not keep it alive.
    std::weak_ptr<UIWebView> weak = std::static_pointer_cast<UIWebView>(shared_from_this());
    dispatchMainAsync([weak, generation] {
        auto self = weak.lock();
        if (!self || self->loadGeneration_ != generation) return;
        if (auto d = self->delegate()) d->webViewDidStartLoad(self);
        dispatchMainAsync([weak, generation] {
            auto self = weak.lock();
            if (!self || self->loadGeneration_ != generation) return;
            self->loading_ = false;
            self->scrollView_->setContentSize(CGSizeMake(self->frame().size.width, self->contentHeight()));
            if (auto d = self->delegate()) d->webViewDidFinishLoad(self);
        });
    });
}

CGFloat UIWebView::contentHeight() const {
    size_t chars = 0;
    bool inTag = false;
    for (auto& ch : UTF16::characters(html_)) {
        if (ch == "<") inTag = true;
        else if (ch == ">") inTag = false;
        else if (!inTag) ++chars;
    }
    // Adding 59 rounds up to whole lines: 60 characters give 119 / 60 = 1 line (20 points), 61
    // give 120 / 60 = 2 lines (40 points).
    return 20.0 * static_cast<double>(std::max<size_t>(1, (chars + 59) / 60));
}

CGSize UIWebView::sizeThatFits(CGSize size) const { return CGSizeMake(size.width, contentHeight()); }
