// Web views: the page is kept as its HTML text (or address); nothing is
// rendered. Loading tells the delegate it started, then that it finished,
// on the next turns of the main run loop.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/UIScrollView.h"

class UIWebView;

class UIWebViewDelegate {
public:
    virtual ~UIWebViewDelegate() = default;
    virtual bool shouldStartLoadWithRequest(const std::shared_ptr<UIWebView>&, const std::string& /*url*/) {
        return true;
    }
    virtual void webViewDidStartLoad(const std::shared_ptr<UIWebView>&) {}
    virtual void webViewDidFinishLoad(const std::shared_ptr<UIWebView>&) {}
    virtual void didFailLoadWithError(const std::shared_ptr<UIWebView>&, const std::string& /*description*/) {}
};

class UIWebView : public UIView {
public:
    UIWebView();
    explicit UIWebView(const CGRect& frame);
    void loadHTMLString(const std::string& html, const std::string& baseURL = "");
    void loadRequest(const std::string& url);
    const std::string& htmlString() const { return html_; }
    const std::string& requestURL() const { return url_; }
    bool isLoading() const { return loading_; }
    std::shared_ptr<UIScrollView> scrollView() const { return scrollView_; }
    bool scalesPageToFit() const { return scalesPageToFit_; }
    void setScalesPageToFit(bool s) { scalesPageToFit_ = s; }
    std::shared_ptr<UIWebViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UIWebViewDelegate>& d) { delegate_ = d; }
    // The page's height once loaded: one 20-point line per 60 characters of
    // text outside tags, at least one line (there is no layout engine).
    CGFloat contentHeight() const;
    CGSize sizeThatFits(CGSize size) const override;
    std::string className() const override { return "UIWebView"; }

private:
    void startLoad();
    std::string html_;
    std::string url_;
    bool loading_ = false;
    bool scalesPageToFit_ = false;
    std::shared_ptr<UIScrollView> scrollView_;
    std::weak_ptr<UIWebViewDelegate> delegate_;
    uint64_t loadGeneration_ = 0;
};
