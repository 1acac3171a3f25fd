// The full-screen photo viewers, shown as popups over the photo grids:
// - ShowImageViewController: one picture; a tap anywhere on it calls its
//   dismiss handler (it closes nothing by itself).
// - ShowBigPhotoViewController: a picture held in memory, zoomable from 1×
//   to 10×; its close button calls its dismiss handler.
// - ShowBigImageViewController: a photo held on a server, loaded through
//   the image downloader and its caches, zoomable like the one above; while
//   it loads a spinner turns; a failed load shows the placeholder "error"
//   (when the application has one) and the message kLoadFailedMessage.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIViewController.h"

class NSBundle;
class UIImage;

class ShowImageViewController : public UIViewController {
public:
    ShowImageViewController(const std::string& nibName, std::shared_ptr<UIImage> image);
    // (initWithNibName:bundle:Image:) The bundle is the application's (none:
    // the main bundle).
    static std::shared_ptr<ShowImageViewController> initWithNibName(const std::string& nibName, NSBundle* bundle,
                                                                    std::shared_ptr<UIImage> Image);

    // Kept as a copy; a tap on the viewer (or its close button) calls it.
    const std::function<void()>& dismissHandler() const { return dismissHandler_; }
    void setDismissHandler(std::function<void()> handler) { dismissHandler_ = std::move(handler); }
    std::shared_ptr<UIImage> image() const { return image_; }

    std::shared_ptr<UIImageView> imageView() const { return imageView_; }
    std::shared_ptr<UIButton> btnClose() const { return btnClose_; }

    void loadView() override;
    void viewDidLoad() override;

private:
    void callDismissHandler();
    std::shared_ptr<UIImage> image_;
    std::function<void()> dismissHandler_;
    std::shared_ptr<UIImageView> imageView_;
    std::shared_ptr<UIButton> btnClose_;
};

// The zoomable layout the two big viewers share: a scroll view zooming the
// image view between 1× and 10×, and a close button over it.
class ZoomablePhotoViewController : public UIViewController, public UIScrollViewDelegate {
public:
    using UIViewController::UIViewController;
    std::shared_ptr<UIScrollView> scrollView() const { return scrollView_; }
    std::shared_ptr<UIImageView> imageView() const { return imageView_; }
    std::shared_ptr<UIButton> btnClose() const { return btnClose_; }

    void loadView() override;
    std::shared_ptr<UIView> viewForZoomingInScrollView(const std::shared_ptr<UIScrollView>&) override {
        return imageView_;
    }

protected:
    // The close button's action.
    virtual void closeTapped() = 0;

private:
    std::shared_ptr<UIScrollView> scrollView_;
    std::shared_ptr<UIImageView> imageView_;
    std::shared_ptr<UIButton> btnClose_;
};

class ShowBigPhotoViewController : public ZoomablePhotoViewController {
public:
    ShowBigPhotoViewController(const std::string& nibName, std::shared_ptr<UIImage> image);
    static std::shared_ptr<ShowBigPhotoViewController> initWithNibName(const std::string& nibName, NSBundle* bundle,
                                                                       std::shared_ptr<UIImage> Image);
    void setDismissHandlers(std::function<void()> handler) { dismissHandler_ = std::move(handler); }
    const std::function<void()>& dismissHandlers() const { return dismissHandler_; }
    std::shared_ptr<UIImage> image() const { return image_; }

    void viewDidLoad() override;

protected:
    void closeTapped() override;

private:
    std::shared_ptr<UIImage> image_;
    std::function<void()> dismissHandler_;
};

class ShowBigImageViewController : public ZoomablePhotoViewController {
public:
    // Shown when the photo cannot be loaded.
    static constexpr const char* kLoadFailedMessage = "Không tải được ảnh.\nVui lòng thử lại sau!";

    ShowBigImageViewController(const std::string& nibName, std::string url);
    static std::shared_ptr<ShowBigImageViewController> initWithNibName(const std::string& nibName, NSBundle* bundle,
                                                                       const std::string& url);
    void setDismissHandler(std::function<void()> handler) { dismissHandler_ = std::move(handler); }
    const std::function<void()>& dismissHandler() const { return dismissHandler_; }
    const std::string& url() const { return url_; }

    std::shared_ptr<UIActivityIndicatorView> activityIndicator() const { return indicator_; }
    // The empty state's message (hidden unless the load failed).
    std::shared_ptr<UILabel> lblMessage() const { return lblMessage_; }
    bool isLoading() const { return loading_; }

    void viewDidLoad() override;

protected:
    void closeTapped() override;

private:
    std::string url_;
    std::function<void()> dismissHandler_;
    std::shared_ptr<UIActivityIndicatorView> indicator_;
    std::shared_ptr<UILabel> lblMessage_;
    bool loading_ = false;
};
