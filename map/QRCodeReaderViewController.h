// The QR reader (nib "QRCodeReaderViewController"): a full-screen camera
// picture with a moving scan line that reads one QR code. A web address is
// opened in the browser once the user confirms it; any other text goes to
// the map screen that opened the reader (flag "rightMenuButton") or, from
// anywhere else, to the detail screen "QRCodeInfomationDetailViewController".
//
// Camera metadata arrives on the reader's own serial queue ("myQueue"); the
// reader takes one code and hands it to the main thread.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "platform/media/CaptureSession.h"
#include "platform/ui/UIKit.h"

class QRCodeReaderViewControllerDelegate {
public:
    virtual ~QRCodeReaderViewControllerDelegate() = default;
    // The scanned text, on the main thread, after the reader has closed.
    virtual void CloseQRCodeReaderVC(const std::string& text) = 0;
};

class QRCodeReaderViewController : public UIViewController, public AVCaptureMetadataOutputObjectsDelegate {
public:
    // The flag of a reader opened by a map screen's scan button.
    static constexpr const char* kRightMenuButton = "rightMenuButton";

    QRCodeReaderViewController();

    bool isReading() const { return isReading_.load(); }
    std::shared_ptr<QRCodeReaderViewControllerDelegate> delegate() const { return delegate_.lock(); }
    // Held weakly: the screen that opens the reader owns it.
    void setDelegate(const std::shared_ptr<QRCodeReaderViewControllerDelegate>& d) { delegate_ = d; }
    const std::string& flagBtnScan() const { return flagBtnScan_; }
    void setFlagBtnScan(const std::string& flag) { flagBtnScan_ = flag; }
    std::shared_ptr<UIView> viewPreview() const { return viewPreview_; }
    std::shared_ptr<UIButton> btnFlash() const { return btnFlash_; }
    std::shared_ptr<UIButton> backBtn() const { return backBtn_; }
    std::shared_ptr<AVCaptureSession> captureSession() const { return captureSession_; }
    std::shared_ptr<AVCaptureVideoPreviewLayer> videoPreviewLayer() const { return videoPreviewLayer_; }
    std::shared_ptr<CAGradientLayer> qrScanLine() const { return qrScanLine_; }

    void loadView() override;
    void viewDidLoad() override;

    // True when the camera session runs; false when the camera cannot be
    // opened (the reason goes to the log).
    bool startReading();
    // Stops the session, drops it and takes the preview off the screen.
    void stopReading();
    // On "myQueue".
    void captureOutput(const std::shared_ptr<AVCaptureOutput>& output,
                       const std::vector<std::shared_ptr<AVMetadataObject>>& didOutputMetadataObjects,
                       const std::shared_ptr<AVCaptureConnection>& fromConnection) override;
    // Main thread: the text goes to the delegate or the detail screen.
    void openInfoDetailVC(const std::string& text);
    void createQrScanLine();
    void btnFlash_touchUpInside();
    void backBtn_touchUpInside();
    void showAlertBox(const std::string& title, const std::string& Message, long Tag);

    std::string screenName() const override { return "QRCodeReaderViewController"; }

private:
    std::weak_ptr<QRCodeReaderViewController> weakSelf();
    // Main thread: the user confirms the web address before it opens;
    // "Huỷ" lets the reader take codes again.
    void confirmWebAddress(const std::string& address);

    std::atomic<bool> isReading_{false};
    std::weak_ptr<QRCodeReaderViewControllerDelegate> delegate_;
    std::shared_ptr<UIView> viewPreview_;
    std::shared_ptr<UIButton> btnFlash_;
    std::shared_ptr<UIButton> backBtn_;
    std::string flagBtnScan_;
    std::shared_ptr<AVCaptureSession> captureSession_;
    std::shared_ptr<AVCaptureVideoPreviewLayer> videoPreviewLayer_;
    std::shared_ptr<CAGradientLayer> qrScanLine_;
    std::shared_ptr<DispatchQueue> metadataQueue_;
};

// The text of a scanned code (nib "QRCodeInfomationDetailViewController").
class QRCodeInfomationDetailViewController : public UIViewController {
public:
    QRCodeInfomationDetailViewController();
    std::shared_ptr<UILabel> textResult() const { return textResult_; }
    const std::string& stringResult() const { return stringResult_; }
    void setStringResult(const std::string& text) { stringResult_ = text; }

    void loadView() override;
    void viewDidLoad() override;
    void btnBack_touchUpInside();

    std::string screenName() const override { return "QRCodeInfomationDetailViewController"; }

private:
    std::shared_ptr<UILabel> textResult_;
    std::shared_ptr<UIButton> btnBack_;
    std::string stringResult_;
};
