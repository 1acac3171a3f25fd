#include "map/QRCodeReaderViewController.h"

#include <cmath>

#include "foundation/helper/VeveHelper.h"
#include "foundation/utilities/AppLog.h"
#include "foundation/utilities/NSString.h"
#include "platform/graphics/UIImage.h"

namespace {
constexpr const char* kQueueLabel = "myQueue";
constexpr const char* kTorchOnTitle = "Tắt Flash";
constexpr const char* kTorchOffTitle = "Bật Flash";
constexpr const char* kDetailNib = "QRCodeInfomationDetailViewController";
constexpr CGFloat kTopBarHeight = 64;
constexpr CGFloat kBottomBarHeight = 80;
}  // namespace

QRCodeReaderViewController::QRCodeReaderViewController() : UIViewController("QRCodeReaderViewController") {
    setModalPresentationStyle(UIModalPresentationFullScreen);
}

std::weak_ptr<QRCodeReaderViewController> QRCodeReaderViewController::weakSelf() {
    return sharedAs<QRCodeReaderViewController>();
}

void QRCodeReaderViewController::loadView() {
    CGRect bounds = UIScreen::mainScreen().bounds();
    auto root = std::make_shared<UIView>(bounds);
    root->setBackgroundColor(UIColor::blackColor());
    viewPreview_ = std::make_shared<UIView>(
        CGRectMake(0, kTopBarHeight, bounds.size.width, bounds.size.height - kTopBarHeight - kBottomBarHeight));
    viewPreview_->setOutletName("viewPreview");
    viewPreview_->setBackgroundColor(UIColor::darkGrayColor());
    backBtn_ = UIButton::buttonWithType(UIButtonTypeCustom);
    backBtn_->setFrame(CGRectMake(8, 20, 44, 44));
    backBtn_->setImage(UIImage::imageNamed("ic_prev"));
    backBtn_->setOutletName("backBtn");
    backBtn_->setAccessibilityLabel("Quay lại");
    btnFlash_ = UIButton::buttonWithType(UIButtonTypeCustom);
    btnFlash_->setFrame(CGRectMake((bounds.size.width - 120) / 2, bounds.size.height - kBottomBarHeight + 20, 120, 40));
    btnFlash_->setTitle(kTorchOffTitle);
    btnFlash_->setOutletName("btnFlash");
    root->addSubview(viewPreview_);
    root->addSubview(backBtn_);
    root->addSubview(btnFlash_);
    auto weak = weakSelf();
    backBtn_->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->backBtn_touchUpInside();
        },
        UIControlEventTouchUpInside);
    btnFlash_->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->btnFlash_touchUpInside();
        },
        UIControlEventTouchUpInside);
    setView(root);
}

void QRCodeReaderViewController::viewDidLoad() {
    isReading_ = false;
    captureSession_.reset();
    startReading();
    isReading_ = true;
    view()->layoutIfNeeded();
}

bool QRCodeReaderViewController::startReading() {
    std::optional<NSError> error;
    auto input = AVCaptureDeviceInput::deviceInputWithDevice(AVCaptureDevice::defaultDeviceWithMediaType(AVMediaTypeVideo),
                                                             &error);
    if (!input) {
        AppLog::log(error ? error->localizedDescription() : std::string("no camera"));
        return false;
    }
    captureSession_ = std::make_shared<AVCaptureSession>();
    captureSession_->addInput(input);
    auto output = std::make_shared<AVCaptureMetadataOutput>();
    captureSession_->addOutput(output);
    metadataQueue_ = DispatchQueue::serial(kQueueLabel);
    output->setMetadataObjectsDelegate(sharedAs<QRCodeReaderViewController>(), metadataQueue_);
    output->setMetadataObjectTypes({AVMetadataObjectTypeQRCode});

    videoPreviewLayer_ = AVCaptureVideoPreviewLayer::layerWithSession(captureSession_);
    videoPreviewLayer_->setVideoGravity(AVLayerVideoGravityResizeAspectFill);
    videoPreviewLayer_->setFrame(viewPreview_->layer()->bounds());
    viewPreview_->layer()->insertSublayer(videoPreviewLayer_, 0);
    createQrScanLine();
    captureSession_->startRunning();
    return true;
}

void QRCodeReaderViewController::stopReading() {
    if (captureSession_) captureSession_->stopRunning();
    captureSession_.reset();
    if (videoPreviewLayer_) videoPreviewLayer_->removeFromSuperlayer();
}

void QRCodeReaderViewController::createQrScanLine() {
    qrScanLine_ = CAGradientLayer::layer();
    qrScanLine_->setColors({UIColor::colorWithRed(0, 1, 0, 0), UIColor::colorWithRed(0, 1, 0, 1)});
    qrScanLine_->setOpacity(0.4f);
    CGFloat width = videoPreviewLayer_ ? videoPreviewLayer_->frame().size.width : viewPreview_->bounds().size.width;
    qrScanLine_->setFrame(CGRectMake(0, 0, width, 15));
    viewPreview_->layer()->insertSublayer(qrScanLine_, 1);
    auto animation = CABasicAnimation::animationWithKeyPath("position.y");
    animation->fromValue = qrScanLine_->frame().midY();
    animation->toValue = width;
    animation->duration = 2.0;
    animation->repeatCount = HUGE_VALF;
    animation->removedOnCompletion = false;
    qrScanLine_->addAnimation(animation, "position.y");
}

void QRCodeReaderViewController::captureOutput(const std::shared_ptr<AVCaptureOutput>&,
                                               const std::vector<std::shared_ptr<AVMetadataObject>>& objects,
                                               const std::shared_ptr<AVCaptureConnection>&) {
    if (!isReading_ || objects.empty()) return;
    auto code = std::dynamic_pointer_cast<AVMetadataMachineReadableCodeObject>(objects.front());
    if (!code || code->type() != AVMetadataObjectTypeQRCode) return;
    // One code only, however many frames show it.
    bool reading = true;
    if (!isReading_.compare_exchange_strong(reading, false)) return;
    std::string text = code->stringValue();
    auto weak = weakSelf();
    if (NSString::isValidURL(text)) {
        dispatchMainAsync([weak, text] {
            if (auto self = weak.lock()) self->confirmWebAddress(text);
        });
        return;
    }
    // From this background queue: the main thread is asked, without
    // waiting, to stop reading, and then to hand the text on.
    dispatchMainAsync([weak] {
        if (auto self = weak.lock()) self->stopReading();
    });
    dispatchMainAsync([weak, text] {
        if (auto self = weak.lock()) self->openInfoDetailVC(text);
    });
}

void QRCodeReaderViewController::confirmWebAddress(const std::string& address) {
    auto weak = weakSelf();
    VeveHelper::showAlertVCtrlYesNo(
        shared_from_this(), "Thông Báo", address, "OK",
        [address] { UIApplication::sharedApplication().openURL(address); }, std::string("Huỷ"),
        [weak] {
            if (auto self = weak.lock()) self->isReading_ = true;
        });
}

void QRCodeReaderViewController::openInfoDetailVC(const std::string& text) {
    if (flagBtnScan_ == kRightMenuButton) {
        std::weak_ptr<QRCodeReaderViewControllerDelegate> delegate = delegate_;
        auto deliver = [delegate, text] {
            if (auto d = delegate.lock()) d->CloseQRCodeReaderVC(text);
        };
        if (presentingViewController()) dismissViewControllerAnimated(true, deliver);
        else deliver();
        return;
    }
    auto detail = ScreenFactory::loadNibAs<QRCodeInfomationDetailViewController>(kDetailNib);
    if (!detail) return;
    detail->setStringResult(text);
    presentViewController(detail, true);
}

void QRCodeReaderViewController::btnFlash_touchUpInside() {
    auto device = AVCaptureDevice::defaultDeviceWithMediaType(AVMediaTypeVideo);
    if (!device || !device->hasTorch() || !device->isTorchModeSupported(AVCaptureTorchModeOn)) return;
    if (!device->lockForConfiguration()) return;
    if (device->torchMode() == AVCaptureTorchModeOn) {
        btnFlash_->setTitle(kTorchOffTitle);
        device->setTorchMode(AVCaptureTorchModeOff);
    } else {
        btnFlash_->setTitle(kTorchOnTitle);
        device->setTorchMode(AVCaptureTorchModeOn);
    }
    device->unlockForConfiguration();
}

void QRCodeReaderViewController::backBtn_touchUpInside() { dismissViewControllerAnimated(true); }

void QRCodeReaderViewController::showAlertBox(const std::string& title, const std::string& Message, long) {
    VeveHelper::showAlertVCtrlYesNo(shared_from_this(), title, Message, "OK");
}

// ---------------------------------------------------------------------------

QRCodeInfomationDetailViewController::QRCodeInfomationDetailViewController()
    : UIViewController("QRCodeInfomationDetailViewController") {
    setModalPresentationStyle(UIModalPresentationFullScreen);
}

void QRCodeInfomationDetailViewController::loadView() {
    CGRect bounds = UIScreen::mainScreen().bounds();
    auto root = std::make_shared<UIView>(bounds);
    root->setBackgroundColor(UIColor::whiteColor());
    btnBack_ = UIButton::buttonWithType(UIButtonTypeCustom);
    btnBack_->setFrame(CGRectMake(8, 20, 44, 44));
    btnBack_->setImage(UIImage::imageNamed("ic_prev"));
    btnBack_->setOutletName("btnBack");
    btnBack_->setAccessibilityLabel("Quay lại");
    textResult_ = std::make_shared<UILabel>(CGRectMake(20, 80, bounds.size.width - 40, bounds.size.height - 120));
    textResult_->setOutletName("textResult");
    textResult_->setNumberOfLines(0);
    root->addSubview(btnBack_);
    root->addSubview(textResult_);
    std::weak_ptr<QRCodeInfomationDetailViewController> weak = sharedAs<QRCodeInfomationDetailViewController>();
    btnBack_->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->btnBack_touchUpInside();
        },
        UIControlEventTouchUpInside);
    setView(root);
}

void QRCodeInfomationDetailViewController::viewDidLoad() { textResult_->setText(stringResult_); }

void QRCodeInfomationDetailViewController::btnBack_touchUpInside() { dismissViewControllerAnimated(true); }
