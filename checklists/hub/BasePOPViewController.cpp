/*
 * Holds the behaviour the step screens inherit, built around two pieces of state. canPressed_
 * admits one back press at a time: backButtonPressed() clears it, then either pops the screen or
 * asks first, and an agreed question runs leaveFirstStep(), which releases the check-in and pops.
 * loadingTurn_ ties each queued hide of the overlay to the showLoading() call before it. Answers
 * that arrive later reach the screen through a weak pointer and skip it once it is gone.
 */
#include "checklists/hub/BasePOPViewController.h"

#include <cstdio>

#include "foundation/controls/BarButtons.h"
#include "checklists/hub/PopHolders.h"
#include "checklists/hub/UploadImageQueuePop.h"
#include "foundation/helper/VeveHelper.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/photos/UploadImageVaultrixProxy.h"
#include "foundation/registries/ShareData.h"
#include "foundation/registries/ShareValues.h"
#include "foundation/utilities/AppLog.h"
#include "foundation/utilities/SiUtils.h"
#include "objects/ObjectProxy.h"
#include "platform/core/Dispatch.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/ProgressHUD.h"

BasePOPViewController::BasePOPViewController(const std::string& nibName) : UIViewController(nibName) {}

BasePOPViewController::~BasePOPViewController() {
    // The manager is made in viewDidLoad(), so a screen whose view was never loaded has none to
    // stop.
    if (locationManager_) locationManager_->stopUpdatingLocation();
}

void BasePOPViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    forceUpdate_ = "0";
    locationManager_ = std::make_shared<CLLocationManager>();
    // The delegate pointer comes from the screen's shared owner, which does not exist yet during
    // construction; that is why this is set up here and not in the constructor.
    locationManager_->setDelegate(std::static_pointer_cast<CLLocationManagerDelegate>(weakBase().lock()));
    locationManager_->setDistanceFilter(kCLDistanceFilterNone);
    locationManager_->setDesiredAccuracy(kCLLocationAccuracyHundredMeters);
    // No two bar buttons can be pressed at once.
    if (auto navigation = navigationController()) {
        auto bar = navigation->navigationBar();
        bar->setExclusiveTouch(true);
        for (const auto& subview : bar->subviews()) subview->setExclusiveTouch(true);
    }
    // The platform reports nothing before the user has granted access.
    locationManager_->requestWhenInUseAuthorization();
    locationManager_->startUpdatingLocation();
}

void BasePOPViewController::viewWillAppear(bool animated) {
    UIViewController::viewWillAppear(animated);
    // Arms the back button at each appearance. The flag starts false, so a press before the first
    // appearance does nothing, and a screen shown again after a later one was popped reacts once
    // more.
    canPressed_ = true;
}

std::string BasePOPViewController::deviceLocation() const {
    return VeveHelper::stampLocation(locationManager_);
}

// ==== Navigation ==============================================================

std::shared_ptr<UIBarButtonItem> BasePOPViewController::barButton(const std::string& imageName,
                                                                  std::function<void()> action) {
    return BarButtons::withImage(imageName, "", std::move(action));
}

void BasePOPViewController::setupMenuBarButtonItems() {
    navigationItem()->setLeftBarButtonItem(leftMenuBarButtonItem());
}

std::shared_ptr<UIBarButtonItem> BasePOPViewController::leftMenuBarButtonItem() {
    // The screen's navigation item holds this button, so a strong capture would make a cycle and
    // keep the screen alive.
    auto weak = weakBase();
    auto item = barButton("ic_prev", [weak] {
        if (auto self = weak.lock()) self->backButtonPressed();
    });
    item->setAccessibilityLabel("Quay lại");
    return item;
}

// The shown title is the only key to the wizard step: a screen whose title differs from its kind's
// first step title, even by one character, is left without the question.
bool BasePOPViewController::isFirstStepTitle(const std::string& shown) const {
    bool firstStep = false;
    for (const ChecklistKind* kind : {&ChecklistKinds::popRoom(), &ChecklistKinds::outdoor(),
                                      &ChecklistKinds::building(), &ChecklistKinds::tudaunhay()})
        firstStep = firstStep || kind->stepTitle(1) == shown;
    return firstStep;
}

void BasePOPViewController::backButtonPressed() {
    if (!canPressed_) return;
    // Blocks a second press while the pop or the question is under way. On a later step it stays
    // false, as the screen is leaving; on a first step either answer sets it again.
    canPressed_ = false;
    // Taken before the question is shown, so the release concerns the wizard that was on screen at
    // the press even if the title changes meanwhile.
    std::string shown = title();
    if (!isFirstStepTitle(shown)) {
        if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
        return;
    }
    auto weak = weakBase();
    VeveHelper::showAlertVCtrlYesNo(
        sharedAs<UIViewController>(), kAlertTitle, kLeaveFirstStepMessage, "Đồng ý",
        [weak, shown] {
            if (auto self = weak.lock()) self->leaveFirstStep(shown);
        },
        std::string("Huỷ"),
        [weak] {
            if (auto self = weak.lock()) self->canPressed_ = true;
        });
}

void BasePOPViewController::showReleaseFailure(const std::shared_ptr<UIViewController>& screen, const NSError& error) {
    // The screen may be gone by now: the alert then goes on the top screen.
    VeveHelper::showAlertVCtrlYesNo(screen, kAlertTitle, error.localizedDescription(), "OK");
}

void BasePOPViewController::releaseCheckIn(const std::string& title) {
    for (const ChecklistKind* kind : {&ChecklistKinds::popRoom(), &ChecklistKinds::outdoor(),
                                      &ChecklistKinds::building(), &ChecklistKinds::tudaunhay()}) {
        // The loop goes on after a match, so if several kinds had the same first step title, each
        // of their holders would be looked at.
        if (kind->stepTitle(1) != title) continue;
        auto holder = PopHolders::holderOfType(kind->typePop);
        if (holder && holder->isActive() == "0") {
            auto weak = weakBase();
            // Both outcomes only inform: success is logged, and failure shows an alert, by which
            // time the screen has usually been popped.
            ShareData::instance()->objectProxy()->UpdateStatusCheckList(
                holder->globalCheckListId(),
                [](const std::optional<std::string>&, const std::string&, const std::string& message) {
                    AppLog::log("UpdateStatusCheckList:" + message);
                },
                [weak](const NSError& error) { showReleaseFailure(weak.lock(), error); });
        }
    }
    // Runs whatever the title was and whether or not a check-in was released.
    // ChecklistCodec::readFields() appends to these lists without emptying them, so readings left
    // here would stand before those read next. Steps are counted from 1.
    for (const auto& typePop : {"1", "2", "3"}) {
        auto holder = PopHolders::holderOfType(typePop);
        for (size_t step = 1; step <= holder->stepCount(); ++step) holder->record(static_cast<int>(step))->accu().clear();
    }
}

void BasePOPViewController::leaveFirstStep(const std::string& title) {
    // Set before the pop, so the back button still works if there is no navigation controller and
    // the screen stays.
    canPressed_ = true;
    releaseCheckIn(title);
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// ==== Alerts and overlay ======================================================

void BasePOPViewController::showAlertBox(const std::string& title, const std::string& message) {
    VeveHelper::showAlertVCtrlYesNo(sharedAs<UIViewController>(), title, message, "OK");
}

void BasePOPViewController::showLoading() {
    // A hide still queued belongs to the work before: the overlay stays up,
    // so a document sent after its photographs goes with no gap.
    ++loadingTurn_;
    // An overlay already up is reused, so calls do not stack and one stopLoading() is enough to
    // take it down.
    if (!hud_) {
        hud_ = ProgressHUD::showHUDAddedTo(view(), true);
        return;
    }
    // The photographs' bar is done; what follows is one answer to wait for.
    if (hud_->mode() == ProgressHUDModeDeterminateHorizontalBar) {
        hud_->setMode(ProgressHUDModeIndeterminate);
        hud_->setLabelText("");
    }
}

void BasePOPViewController::stopLoading() {
    auto weak = weakBase();
    // The turn is copied when the hide is queued, not when it runs. If showLoading() made it 1,
    // this block carries 1; a further showLoading() before the block runs makes it 2, the numbers
    // differ and the overlay stays.
    DispatchQueue::main()->async([weak, turn = loadingTurn_] {
        auto self = weak.lock();
        if (!self || self->loadingTurn_ != turn) return;
        // Only the overlay it put up: a send's overlay on the same view
        // (the submission's) stays until the send ends.
        if (self->hud_) {
            self->hud_->hide(true);
            self->hud_->removeFromSuperview();
        }
        // Without the reset the next showLoading() would take the removed overlay for one still up
        // and show nothing.
        self->hud_.reset();
    });
}

// ==== Shared services =========================================================

std::shared_ptr<UploadImageQueuePop> BasePOPViewController::createUploadQueue() { return UploadImageQueuePop::shared(); }

void BasePOPViewController::getTokenUploadImage() {
    if (!SiUtils::checkNetworkAvailable()) {
        showAlertBox(kNoNetworkTitle, kNoNetworkMessage);
        return;
    }
    auto weak = weakBase();
    UploadImageVaultrixProxy::requestAndKeepToken([weak](const std::string& message) {
        if (auto self = weak.lock()) self->showAlertBox(kAlertTitle, message);
    });
}

void BasePOPViewController::getFileByKey(const std::shared_ptr<ImageResult>& photo,
                                         std::function<void(bool)> completion) {
    // The completion is called here too, before the method returns, so a caller waiting for it is
    // never left hanging by a missing network. It must not be empty.
    if (!SiUtils::checkNetworkAvailable()) {
        showAlertBox(kNoNetworkTitle, kNoNetworkMessage);
        completion(false);
        return;
    }
    auto weak = weakBase();
    // Sends the token currently kept in ShareValues and does not fetch one itself, so
    // getTokenUploadImage() has to have done its work before.
    ShareValues::instance()->uploadImageVaultrixProxy()->getFileByKey(
        ShareValues::instance()->tokenUploadImageVaultrix(), photo->imgLink(),
        [photo, completion](const std::optional<std::string>& link, const std::string& code, const std::string&) {
            // A refusal by the service gives false with no alert, while a transport error below
            // also shows its text. The photo and the completion are held strongly, so both are
            // served even after the screen is gone.
            if (code != "0" || !link) {
                completion(false);
                return;
            }
            // Split by hand with empty parts kept, so the third part stays third: "a|b|c" yields
            // "c", and "a|b" has too few parts and gives false.
            std::vector<std::string> parts;
            size_t start = 0;
            while (true) {
                size_t bar = link->find('|', start);
                parts.push_back(link->substr(start, bar == std::string::npos ? std::string::npos : bar - start));
                if (bar == std::string::npos) break;
                start = bar + 1;
            }
            if (parts.size() < 3) {
                completion(false);
                return;
            }
            photo->setImgLinkDownload(parts[2]);
            completion(true);
        },
        [weak, completion](const NSError& error) {
            if (auto self = weak.lock()) self->showAlertBox(kNoNetworkTitle, error.localizedDescription());
            completion(false);
        });
}

// ==== Input rules =============================================================

void BasePOPViewController::setTxTSLValue(const std::shared_ptr<UISwitch>& status,
                                          const std::shared_ptr<UITextField>& quantity, const std::string&) {
    if (!status || !quantity) return;
    if (status->isOn()) {
        quantity->setEnabled(true);
        return;
    }
    quantity->setEnabled(false);
    // The earlier quantity is overwritten, so switching on again makes the field editable with "0"
    // in it, not with the old number.
    quantity->setText("0");
    quantity->setPlaceholder("0");
}

bool BasePOPViewController::checkSpaceInText(const std::string& text) {
    // Only the space character counts as blank: "   " and an empty text give false, while a tab or
    // a line break counts as content.
    return text.find_first_not_of(' ') != std::string::npos;
}

bool BasePOPViewController::checkSpaceInText(const std::shared_ptr<UITextField>& field) {
    return field && checkSpaceInText(field->text());
}

std::string BasePOPViewController::formatTextInputToDecimal(const std::string& text) {
    std::string out = text;
    // Commas go first so that the test for a leading point sees them too: ",5" becomes ".5" and
    // then "0.5". A lone "," becomes "." and gets no zero. Each comma is replaced, so "1,2,3"
    // becomes "1.2.3".
    for (auto& c : out)
        if (c == ',') c = '.';
    if (out.size() >= 2 && out.front() == '.') out = "0" + out;
    return out;
}

void BasePOPViewController::formatTextInputToDecimal(const std::shared_ptr<UITextField>& field) {
    if (!field) return;
    auto formatted = formatTextInputToDecimal(field->text());
    // Written back only when something changed, which leaves the field alone for text already in
    // form; a second pass over formatted text changes nothing.
    if (formatted != field->text()) field->setText(formatted);
}
