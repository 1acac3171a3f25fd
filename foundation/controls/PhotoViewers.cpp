/*
 * Shows one photo full screen on black, in a fixed viewer or in two zoomable ones, fed by a ready
 * image or by a URL. In each, loadView builds the views and viewDidLoad then fills them, so the
 * outlets exist only once the view has loaded. None of the viewers closes itself: a close tap only
 * runs the dismiss handler, and whoever presents the viewer must set one that takes it down.
 */
#include "foundation/controls/PhotoViewers.h"

#include "foundation/photos/ImageDownloader.h"
#include "platform/ui/Device.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITapGestureRecognizer.h"

namespace {

// Placed from the right edge: on a 320-point-wide view x is 270, and the 40-point button ends at
// 310, leaving a 10-point margin.
std::shared_ptr<UIButton> makeCloseButton(const CGRect& bounds) {
    auto button = std::make_shared<UIButton>(CGRectMake(bounds.size.width - 50, 30, 40, 40));
    button->setOutletName("btnClose");
    button->setAccessibilityLabel("Close");
    button->setTitle("X");
    button->setTitleColor(UIColor::whiteColor());
    return button;
}

}  // namespace

// ---------------------------------------------------------------------------
// ShowImageViewController

ShowImageViewController::ShowImageViewController(const std::string& nibName, std::shared_ptr<UIImage> image)
    : UIViewController(nibName), image_(std::move(image)) {}

// The bundle argument is accepted but ignored.
std::shared_ptr<ShowImageViewController> ShowImageViewController::initWithNibName(const std::string& nibName,
                                                                                  NSBundle*,
                                                                                  std::shared_ptr<UIImage> Image) {
    return std::make_shared<ShowImageViewController>(nibName, std::move(Image));
}

// Creates the image view and close button that viewDidLoad uses without checking, and adds the
// button last so it lies above the photo.
void ShowImageViewController::loadView() {
    auto v = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
    v->setBackgroundColor(UIColor::blackColor());
    imageView_ = std::make_shared<UIImageView>(v->bounds());
    imageView_->setOutletName("imageView");
    imageView_->setContentMode(UIViewContentModeScaleAspectFit);
    v->addSubview(imageView_);
    btnClose_ = makeCloseButton(v->bounds());
    v->addSubview(btnClose_);
    setView(v);
}

void ShowImageViewController::viewDidLoad() {
    imageView_->setImage(image_);
    btnClose_->formatBorderButton();
    // The view and button keep the closure and the viewer keeps them, so the capture is weak to
    // avoid a cycle.
    std::weak_ptr<UIViewController> weak = weak_from_this();
    auto callHandler = [weak] {
        if (auto self = std::dynamic_pointer_cast<ShowImageViewController>(weak.lock())) self->callDismissHandler();
    };
    // A tap anywhere on the view closes this viewer, as the button does; the zoomable viewers
    // react to their button alone.
    view()->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>(callHandler));
    btnClose_->addTarget(callHandler, UIControlEventTouchUpInside);
}

void ShowImageViewController::callDismissHandler() {
    // A copy: the handler may replace itself or release this viewer.
    auto handler = dismissHandler_;
    // With no handler set, a tap does nothing.
    if (handler) handler();
}

// ---------------------------------------------------------------------------
// The zoomable viewers

void ZoomablePhotoViewController::loadView() {
    // Shared by both zoomable viewers. The photo goes inside the scroll view, while the close
    // button is added to the outer view, so it neither zooms nor scrolls with the photo.
    auto v = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
    v->setBackgroundColor(UIColor::blackColor());
    scrollView_ = std::make_shared<UIScrollView>(v->bounds());
    scrollView_->setOutletName("scrollView");
    scrollView_->setMinimumZoomScale(1);
    // Zoom runs from 1, where the photo is fitted to the screen, up to ten times that size.
    scrollView_->setMaximumZoomScale(10);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    v->addSubview(scrollView_);
    imageView_ = std::make_shared<UIImageView>(scrollView_->bounds());
    imageView_->setOutletName("imageView");
    imageView_->setContentMode(UIViewContentModeScaleAspectFit);
    scrollView_->addSubview(imageView_);
    btnClose_ = makeCloseButton(v->bounds());
    v->addSubview(btnClose_);
    setView(v);

    // shared_from_this needs the viewer to be owned by a shared_ptr already, which is why this
    // cannot move to the constructor.
    scrollView_->setScrollDelegate(std::dynamic_pointer_cast<UIScrollViewDelegate>(shared_from_this()));
    std::weak_ptr<UIViewController> weak = weak_from_this();
    btnClose_->addTarget(
        [weak] {
            // Reaches the closeTapped of the viewer in use, where each one runs its own dismiss
            // handler.
            if (auto self = std::dynamic_pointer_cast<ZoomablePhotoViewController>(weak.lock())) self->closeTapped();
        },
        UIControlEventTouchUpInside);
}

ShowBigPhotoViewController::ShowBigPhotoViewController(const std::string& nibName, std::shared_ptr<UIImage> image)
    : ZoomablePhotoViewController(nibName), image_(std::move(image)) {}

std::shared_ptr<ShowBigPhotoViewController> ShowBigPhotoViewController::initWithNibName(
    const std::string& nibName, NSBundle*, std::shared_ptr<UIImage> Image) {
    return std::make_shared<ShowBigPhotoViewController>(nibName, std::move(Image));
}

void ShowBigPhotoViewController::viewDidLoad() { imageView()->setImage(image_); }

void ShowBigPhotoViewController::closeTapped() {
    // Copied first, so the handler can replace the stored one or release the viewer while it runs.
    auto handler = dismissHandler_;
    if (handler) handler();
}

ShowBigImageViewController::ShowBigImageViewController(const std::string& nibName, std::string url)
    : ZoomablePhotoViewController(nibName), url_(std::move(url)) {}

std::shared_ptr<ShowBigImageViewController> ShowBigImageViewController::initWithNibName(const std::string& nibName,
                                                                                        NSBundle*,
                                                                                        const std::string& url) {
    return std::make_shared<ShowBigImageViewController>(nibName, url);
}

// Adds the spinner and a hidden message label, then starts the download. Everything the completion
// touches is created before the request, so an immediate answer also finds it ready.
void ShowBigImageViewController::viewDidLoad() {
    auto v = view();
    indicator_ = std::make_shared<UIActivityIndicatorView>(UIActivityIndicatorViewStyleWhiteLarge);
    indicator_->setOutletName("activityIndicator");
    indicator_->setCenter(v->center());
    v->addSubview(indicator_);

    // Centred vertically with 20-point side margins: on a 320 by 480 view it is 280 wide and runs
    // from y 200 to 280.
    lblMessage_ = std::make_shared<UILabel>(CGRectMake(20, v->bounds().size.height / 2 - 40,
                                                       v->bounds().size.width - 40, 80));
    lblMessage_->setOutletName("lblMessage");
    lblMessage_->setTextColor(UIColor::whiteColor());
    lblMessage_->setTextAlignment(NSTextAlignmentCenter);
    lblMessage_->setNumberOfLines(0);
    lblMessage_->setHidden(true);
    v->addSubview(lblMessage_);

    // Set before the request, because the completion clears it; the other order could leave it
    // true after an immediate answer.
    loading_ = true;
    indicator_->setHidden(false);
    indicator_->startAnimating();
    std::weak_ptr<UIViewController> weak = weak_from_this();
    ImageDownloader::setImageWithURL(
        imageView(), url_, nullptr,
        [weak](const std::shared_ptr<UIImage>& image, const std::optional<NSError>&, ImageCacheType,
               const std::string&) {
            auto self = std::dynamic_pointer_cast<ShowBigImageViewController>(weak.lock());
            // The viewer may be gone before the download ends; the result is then dropped.
            if (!self) return;
            self->loading_ = false;
            self->indicator_->stopAnimating();
            self->indicator_->setHidden(true);
            // On success only the spinner needs clearing here, since the downloader was given the
            // image view itself.
            if (image) return;
            // If the "error" asset is missing the picture is left alone, but the message still
            // appears.
            if (auto placeholder = UIImage::imageNamed("error")) self->imageView()->setImage(placeholder);
            self->lblMessage_->setText(kLoadFailedMessage);
            self->lblMessage_->setHidden(false);
        });
}

void ShowBigImageViewController::closeTapped() {
    // The same copy-then-call as in the other viewers; closing does not cancel a running download
    // here.
    auto handler = dismissHandler_;
    if (handler) handler();
}
