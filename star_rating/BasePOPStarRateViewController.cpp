/*
 * Gives the star-rating screens their common alerts, photo address lookup, title measuring and
 * read-only handling. The state lives outside the screens: ShareData holds the open rating and its
 * completion flags, ShareValues the storage token and its proxy. getTokenUploadImage therefore has
 * to have obtained a token before getFileByKey can use it. Callbacks that need the screen hold it
 * weakly, so a pending reply or alert does not keep a closed screen alive.
 */
#include "star_rating/BasePOPStarRateViewController.h"

#include "foundation/controls/BarButtons.h"
#include "foundation/helper/SignInSession.h"
#include "foundation/helper/VeveHelper.h"
#include "platform/ui/ScreenFactory.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/photos/UploadImageVaultrixProxy.h"
#include "foundation/registries/ShareData.h"
#include "foundation/registries/ShareValues.h"
#include "foundation/utilities/SiUtils.h"
#include "platform/graphics/UIImage.h"
#include "platform/location/Location.h"
#include "platform/ui/ProgressHUD.h"
#include "star_rating/StarPopRateProxy.h"
#include "star_rating/StarPopRecords.h"

// Both flags are read afresh on each call, so a control set up earlier keeps its old look until
// its helper is run again.
bool BasePOPStarRateViewController::isPopRated() {
    auto data = ShareData::instance();
    return data->isStarPopComplete() || data->isStarPopWaitingObserverConfirm();
}

// ==== Alerts ======================================================================

void BasePOPStarRateViewController::showAlertBoxLostSession(const std::string& title, const std::string& message) {
    auto weak = weakStarBase();
    VeveHelper::showAlertVCtrlYesNo(
        sharedAs<UIViewController>(), title, message, "Đăng nhập",
        [weak] { SignInSession::endAndPresentSignIn(weak.lock()); },
        std::string("Cancel"));
}

void BasePOPStarRateViewController::showDialogUploadSusses(const std::string& message) {
    auto weak = weakStarBase();
    VeveHelper::showAlertVCtrlYesNo(sharedAs<UIViewController>(), kAlertTitle, message, "OK", [weak] {
        // The locked pointer also keeps the screen alive through the pop, which may release the
        // navigation's reference, so its view can still be used to hide the overlay.
        auto self = weak.lock();
        if (!self) return;
        if (auto navigation = self->navigationController()) navigation->popToRootViewControllerAnimated(true);
        ProgressHUD::hideAllHUDsForView(self->view(), true);
    });
}

// ==== File storage =================================================================

void BasePOPStarRateViewController::getTokenUploadImage() {
    if (!SiUtils::checkNetworkAvailable()) {
        showAlertBox(kErrorTitle, kNoNetworkMessage);
        return;
    }
    auto weak = weakStarBase();
    UploadImageVaultrixProxy::requestAndKeepToken([weak](const std::string& message) {
        if (auto self = weak.lock()) self->showAlertBox(kAlertTitle, message);
    });
}

// Each path reports through completion, which must not be empty because it is called unchecked;
// the photo must not be null either. A failed connection shows its error only if the screen still
// exists, but completion(false) is called regardless.
void BasePOPStarRateViewController::getFileByKey(const std::shared_ptr<LinkImageModel>& photo,
                                                 std::function<void(bool)> completion) {
    if (!SiUtils::checkNetworkAvailable()) {
        showErrorNotNetWork();
        completion(false);
        return;
    }
    auto weak = weakStarBase();
    // The reply holds the photo itself and not the screen, so the address is filled in even after
    // the screen has closed.
    ShareValues::instance()->uploadImageVaultrixProxy()->getFileByKey(
        ShareValues::instance()->tokenUploadImageVaultrix(), photo->link(),
        [photo, completion](const std::optional<std::string>& link, const std::string& code, const std::string&) {
            if (code != "0" || !link) {
                completion(false);
                return;
            }
            // For "a|b|c|d" the bars are at 1, 3 and 5, so the part starts at 4 and has 5 - 3 - 1
            // = 1 character: "c". For "a|b|c" there is no third bar and the rest of the string is
            // taken. "a|b" has no second bar and fails, leaving the photo unchanged.
            size_t first = link->find('|');
            size_t second = first == std::string::npos ? std::string::npos : link->find('|', first + 1);
            if (second == std::string::npos) {
                completion(false);
                return;
            }
            size_t third = link->find('|', second + 1);
            photo->setLink_download(link->substr(second + 1, third == std::string::npos ? std::string::npos
                                                                                         : third - second - 1));
            completion(true);
        },
        [weak, completion](const NSError& error) {
            if (auto self = weak.lock()) self->showError(error.localizedDescription());
            completion(false);
        });
}

// ==== Titles ========================================================================

int BasePOPStarRateViewController::getNumChar() {
    int width = static_cast<int>(SiUtils::getScreenFrameSize().width);
    // Integer division drops a partial character: a width of 375 gives 308 / 8 = 38. Widths under
    // 75 give zero or less, which getNumRowOfTitle has to catch.
    return (width - 67) / 8;
}

size_t BasePOPStarRateViewController::titleLength(const std::string& title) {
    size_t units = 0;
    for (unsigned char c : title) {
        // Continuation bytes (10xxxxxx) belong to a character already counted at its lead byte. A
        // lead of 0xF0 or more starts a four-byte character, which takes a surrogate pair in
        // UTF-16. So "Đăng" is 6 bytes but 4 units, and an emoji of 4 bytes is 2 units.
        if ((c & 0xC0) == 0x80) continue;
        units += c >= 0xF0 ? 2 : 1;
    }
    return units;
}

int BasePOPStarRateViewController::getNumRowOfTitle(const std::string& title) {
    int perLine = getNumChar();
    // Guards the division and remainder below against a zero or negative line width.
    if (perLine <= 0) return 1;
    auto length = static_cast<int>(titleLength(title));
    // Rounds up: at 38 a line, 76 units need 2 rows and 80 need 3. An empty title gives 0 rows, so
    // a caller that wants a minimum height has to add it.
    return length / perLine + (length % perLine ? 1 : 0);
}

// ==== Parsers ========================================================================

std::shared_ptr<ChildrenAttributeRateModel> BasePOPStarRateViewController::parseAttributeRate(
    const nlohmann::json& object) {
    return StarRateParsers::parseAttributeRate(object);
}

std::shared_ptr<ChildrenAttributeRateModel> BasePOPStarRateViewController::parseAttributeRateNoImage(
    const nlohmann::json& object) {
    return StarRateParsers::parseAttributeRateNoImage(object);
}

std::shared_ptr<ChildrenAttributeRateModel> BasePOPStarRateViewController::parseAttributeRateOther(
    const nlohmann::json& object) {
    return StarRateParsers::parseAttributeRateOther(object);
}

std::shared_ptr<LinkImageModel> BasePOPStarRateViewController::parseImage(const nlohmann::json& object) {
    return StarRateParsers::parseImage(object);
}

// ==== Read-only look ===============================================================

void BasePOPStarRateViewController::disableSwitchWhenPopRated(const std::shared_ptr<UISwitch>& status) {
    if (status) status->setEnabled(!isPopRated());
}

void BasePOPStarRateViewController::hiddenButtonDeleteImageWhenPopRated(const std::shared_ptr<UIButton>& button) {
    // Unlike the switch and text view helpers, this works one way: it never shows a button again,
    // so a reused button must be unhidden by its owner.
    if (button && isPopRated()) button->setHidden(true);
}

void BasePOPStarRateViewController::disableTextViewWhenPopRated(const std::shared_ptr<UITextView>& textView) {
    if (textView) textView->setEditable(!isPopRated());
}

// ==== Location =====================================================================

bool BasePOPStarRateViewController::IsPermitionLocation() {
    return CLLocationManager::locationServicesEnabled() ||
           CLLocationManager::authorizationStatus() != kCLAuthorizationStatusDenied;
}

void BasePOPStarRateViewController::checkPermitionLocation() {
    // Returns without a word when location is usable. Otherwise the alert is only presented, and
    // nothing here checks again after the user returns from the settings.
    if (IsPermitionLocation()) return;
    auto alert = UIAlertController::alertControllerWithTitle(kLocationOffTitle, kLocationOffMessage,
                                                             UIAlertControllerStyleAlert);
    alert->addAction(UIAlertAction::actionWithTitle("OK", UIAlertActionStyleDefault, [](const auto&) {
        UIApplication::sharedApplication().openURL("App-Prefs:root");
    }));
    alert->addAction(UIAlertAction::actionWithTitle("Cancel", UIAlertActionStyleDefault));
    presentViewController(alert, true);
}

// ==== Bar buttons ==================================================================

std::shared_ptr<UIBarButtonItem> BasePOPStarRateViewController::starBarButton(const std::string& imageName,
                                                                              const std::string& label,
                                                                              std::function<void()> action) {
    return BarButtons::withImage(imageName, label, std::move(action));
}

// ==== The open rating ===========================================================================

void BasePOPStarRateViewController::claimOpenRating() {
    // The claim is given a function rather than a fixed code, so the rating held in ShareData can
    // be read anew whenever the claim is checked. With no rating state the code is empty.
    claimHolder(HolderClaims::kStarRating, [] {
        auto state = ShareData::instance()->starPopRateProxy();
        return state ? state->code() : std::string();
    });
}

bool BasePOPStarRateViewController::openRatingReadyToSend() const { return holderReadyToSend(); }
