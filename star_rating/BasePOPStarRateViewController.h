// The base of every screen of the POP star rating (the two lists, the six
// steps and the observer's confirmation). The alerts, the overlay and the
// keyboard dismissal are those of BaseFormViewController; this base adds:
//
//   alerts      showAlertBoxLostSession; showDialogUploadSusses ("Thông
//               Báo", the message, "OK" back to the navigation's root)
//   storage     getTokenUploadImage (the file-storage token into
//               ShareValues) and getFileByKey (a stored photograph's download
//               address: the third "|" part of the service's link)
//   titles      getNumChar ((screen width − 67) / 8 characters a line) and
//               getNumRowOfTitle (lines a title needs, UTF-16 units)
//   read-only   a rating is read-only while ShareData says it is finished
//               or waits for the observer: switches and text views are
//               disabled, photo delete buttons hidden
//   location    the photographs need the location: checkPermitionLocation
//               and IsPermitionLocation treat location as off only when the
//               device's location services are off and this application is
//               denied
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "foundation/controls/BaseFormViewController.h"
#include "foundation/registries/HolderClaims.h"
#include "platform/ui/UIKit.h"

class ChildrenAttributeRateModel;
class LinkImageModel;
class UIButton;
class UISwitch;
class UITextView;

class BasePOPStarRateViewController : public BaseFormViewController, public HolderClaimant {
public:
    static constexpr const char* kLocationOffTitle = "Dịch vụ định vị đã tắt!";
    static constexpr const char* kLocationOffMessage = "Vui lòng bật dịch vụ định vị trong cài đặt!";

    explicit BasePOPStarRateViewController(std::string nibName) : BaseFormViewController(std::move(nibName)) {}

    // Read-only: the rating is finished or waits for the observer.
    static bool isPopRated();

    // ---- Alerts -----------------------------------------------------------------
    // A lost session: the message with "Đăng nhập" (presents the sign-in
    // screen) and "Cancel" (only closes).
    void showAlertBoxLostSession(const std::string& title, const std::string& message);
    virtual void showDialogUploadSusses(const std::string& message);

    // ---- File storage -------------------------------------------------------------
    virtual void getTokenUploadImage();
    // Fills the photo's link_download; completion(whether it did). A link of
    // fewer than three "|" parts resolves nothing.
    void getFileByKey(const std::shared_ptr<LinkImageModel>& photo, std::function<void(bool)> completion);

    // ---- Titles -------------------------------------------------------------------
    static int getNumChar();
    static int getNumRowOfTitle(const std::string& title);
    // The title's length in UTF-16 units.
    static size_t titleLength(const std::string& title);

    // ---- Parsers of the rating document ----------------------------------------------
    static std::shared_ptr<ChildrenAttributeRateModel> parseAttributeRate(const nlohmann::json& object);
    static std::shared_ptr<ChildrenAttributeRateModel> parseAttributeRateNoImage(const nlohmann::json& object);
    static std::shared_ptr<ChildrenAttributeRateModel> parseAttributeRateOther(const nlohmann::json& object);
    static std::shared_ptr<LinkImageModel> parseImage(const nlohmann::json& object);

    // ---- Read-only look ---------------------------------------------------------------
    static void disableSwitchWhenPopRated(const std::shared_ptr<UISwitch>& status);
    static void hiddenButtonDeleteImageWhenPopRated(const std::shared_ptr<UIButton>& button);
    static void disableTextViewWhenPopRated(const std::shared_ptr<UITextView>& textView);

    // ---- Location -----------------------------------------------------------------------
    void checkPermitionLocation();
    static bool IsPermitionLocation();

protected:
    // A screen of the open rating's wizard: the rating state is its own
    // while it lives (nothing opens another rating into it meanwhile).
    void claimOpenRating();
    // Before a send: whether the rating state still holds the rating this
    // screen was opened for; if not, the screen says so and sends nothing.
    bool openRatingReadyToSend() const;

    std::weak_ptr<BasePOPStarRateViewController> weakStarBase() { return sharedAs<BasePOPStarRateViewController>(); }
    // A bar button showing the image, named by it, running the action.
    std::shared_ptr<UIBarButtonItem> starBarButton(const std::string& imageName, const std::string& label,
                                                   std::function<void()> action);
};
