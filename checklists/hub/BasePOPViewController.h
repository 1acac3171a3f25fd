// The base of the checklist hub and of every step screen of the POP-type
// wizards: the back button with the first step's question (and the release
// of a check-in not started), a location manager and the position as text,
// alerts with "OK", the loading overlay, the process-wide photo queue, the
// file-storage token and download links, and the small input rules the
// steps share (decimal fields, a quantity tied to its switch, a note that
// is more than blanks).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/location/Location.h"
#include "platform/ui/UIKit.h"

class ImageResult;
struct NSError;
class ProgressHUD;
class UISwitch;
class UITextField;
class UploadImageQueuePop;

class BasePOPViewController : public UIViewController, public CLLocationManagerDelegate {
public:
    static constexpr const char* kAlertTitle = "Thông Báo";
    static constexpr const char* kNoNetworkTitle = "Có lỗi xảy ra";
    static constexpr const char* kNoNetworkMessage = "Vui lòng kiểm tra kết nối mạng và thử lại!";
    static constexpr const char* kLeaveFirstStepMessage = "Chưa lưu dữ liệu. Vẫn tiếp tục ?";

    explicit BasePOPViewController(const std::string& nibName);
    ~BasePOPViewController() override;

    // ---- Properties ---------------------------------------------------------
    std::shared_ptr<CLLocationManager> locationManager() const { return locationManager_; }
    std::shared_ptr<ProgressHUD> hud() const { return hud_; }
    bool canPressed() const { return canPressed_; }
    void setCanPressed(bool v) { canPressed_ = v; }
    const std::string& imgName() const { return imgName_; }
    void setImgName(const std::string& v) { imgName_ = v; }
    const std::string& step() const { return step_; }
    void setStep(const std::string& v) { step_ = v; }
    int32_t countError() const { return countError_; }
    void setCountError(int32_t v) { countError_ = v; }
    const std::string& forceUpdate() const { return forceUpdate_; }
    void setForceUpdate(const std::string& v) { forceUpdate_ = v; }

    // ---- Life cycle -------------------------------------------------------------
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The last position of the screen's location manager as "(%f, %f)";
    // zeros before the first fix.
    std::string deviceLocation() const;

    // ---- Navigation -------------------------------------------------------------
    virtual void setupMenuBarButtonItems();
    virtual std::shared_ptr<UIBarButtonItem> leftMenuBarButtonItem();
    // Pops the screen; on a wizard's first step only after "Đồng ý", which
    // also releases a check-in not yet started (UpdateStatusCheckList with
    // the holder's globalCheckListId) and empties the readings lists.
    virtual void backButtonPressed();

    // ---- Alerts and overlay ---------------------------------------------------
    void showAlertBox(const std::string& title, const std::string& message);
    // Shows the overlay; while it is up, turns a photographs' bar back into
    // the plain overlay. A hide still queued (stopLoading) is cancelled.
    void showLoading();
    // Queued on the main queue: the overlay comes down after the work already
    // queued there, unless showLoading came first.
    void stopLoading();

    // ---- Shared services ----------------------------------------------------------
    // The process-wide photo queue.
    static std::shared_ptr<UploadImageQueuePop> createUploadQueue();
    // Fetches a file-storage token into ShareValues (alerts on failure).
    void getTokenUploadImage();
    // Resolves the download link of a stored photo (third "|" part of the
    // service's link) into its imgLinkDownload; the completion gets whether
    // it did.
    void getFileByKey(const std::shared_ptr<ImageResult>& photo, std::function<void(bool)> completion);

    // ---- Input rules --------------------------------------------------------------
    // Switch on: the quantity field is editable and keeps its text; off: not
    // editable, text and placeholder "0". The value is not used.
    static void setTxTSLValue(const std::shared_ptr<UISwitch>& status, const std::shared_ptr<UITextField>& quantity,
                              const std::string& value);
    // True when the text holds a character other than the blank.
    static bool checkSpaceInText(const std::shared_ptr<UITextField>& field);
    static bool checkSpaceInText(const std::string& text);
    // "," becomes "."; a text of two or more characters that begins with "."
    // gets a leading "0".
    static void formatTextInputToDecimal(const std::shared_ptr<UITextField>& field);
    static std::string formatTextInputToDecimal(const std::string& text);

protected:
    // Whether the navigation title is that of a wizard's first step, whose
    // back button asks before leaving.
    virtual bool isFirstStepTitle(const std::string& title) const;
    // On leaving a first step after "Đồng ý": releases the check-in of a
    // checklist not started (without waiting for the answer).
    virtual void releaseCheckIn(const std::string& title);
    // The alert of a release that failed in transport or HTTP, on the
    // screen or, when it is gone, on the top screen.
    static void showReleaseFailure(const std::shared_ptr<UIViewController>& screen, const NSError& error);

    std::weak_ptr<BasePOPViewController> weakBase() { return sharedAs<BasePOPViewController>(); }
    // A bar button with the image, named by it, running the action.
    std::shared_ptr<UIBarButtonItem> barButton(const std::string& imageName, std::function<void()> action);

private:
    void leaveFirstStep(const std::string& title);

    std::shared_ptr<CLLocationManager> locationManager_;
    std::shared_ptr<ProgressHUD> hud_;
    // Counts showLoading calls: a queued hide older than the last one is void.
    uint64_t loadingTurn_ = 0;
    bool canPressed_ = false;
    std::string imgName_;
    std::string step_;
    int32_t countError_ = 0;
    std::string forceUpdate_ = "0";
};
