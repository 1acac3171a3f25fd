/*
 * Gives outside-plant checklist screens their common machinery: image upload queues, navigation
 * buttons, the distance check, progress displays and small view helpers. The mode and category
 * kept in the user defaults, together with the holders in ShareData, decide which queue is opened
 * and which server call is made on leaving. A back tap either pops the screen or asks first, and
 * agreeing to that question runs agreeButtonAlert, which resets the server status before popping.
 * Delayed and asynchronous work holds the controller weakly, so a screen that has gone is not kept
 * alive by it. viewDidLoad has to run before the upload queue member is used.
 */
#include "outside_plant/td_checklist/BaseNgoaiViViewController.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "foundation/helper/VeveHelper.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/AppLog.h"
#include "foundation/utilities/SiUtils.h"
#include "objects/ObjectProxy.h"
#include "outside_plant/td_checklist/NgoaiViProxy.h"
#include "outside_plant/td_checklist/NgoaiViRecords.h"
#include "outside_plant/td_checklist/UploadImageQueueNgoaiVi.h"
#include "platform/core/Dispatch.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/ProgressHUD.h"

namespace {

// The process-wide slots of the newest image-session queue of each mode.
struct NgoaiViImageQueueBTNV {
    std::shared_ptr<UploadImageQueueBase> queue;
};
// A separate type although its content equals the struct above: ShareData::shared is asked by
// type, so merging the two would make both modes share one slot.
struct NgoaiViImageQueueKSNV {
    std::shared_ptr<UploadImageQueueBase> queue;
};

// The back rule's delay.
constexpr double kBackDelaySeconds = 0.3;

}  // namespace

// Read from the defaults on each call, so a changed mode takes effect at once. An unset mode comes
// back as "" and therefore fails every comparison with a named mode.
std::string NgoaiViSettings::mode() {
    return NSUserDefaults::standardUserDefaults().stringForKey(kModeKey).value_or("");
}

// An unwritten category and one stored as "" look the same here. agreeButtonAlert has to tell them
// apart and so reads the key itself.
std::string NgoaiViSettings::category() {
    return NSUserDefaults::standardUserDefaults().stringForKey(kCategoryKey).value_or("");
}

BaseNgoaiViViewController::BaseNgoaiViViewController(const std::string& nibName) : BasePOPViewController(nibName) {}

BaseNgoaiViViewController::~BaseNgoaiViViewController() {
    // The timer repeats until it is invalidated, so a run still in progress is ended together with
    // the screen.
    if (progressTimer_) progressTimer_->invalidate();
}

// ==== Set-up and position =====================================================

void BaseNgoaiViViewController::viewDidLoad() {
    BasePOPViewController::viewDidLoad();
    imgCount_ = 0;
    // The test is for maintenance alone: every other mode, an unset one included, gets the KSNV
    // queue.
    uploadImageQueue_ = NgoaiViSettings::mode() == NgoaiViSettings::kMaintenance ? createUploadQueueIMGBTNV()
                                                                                : createUploadQueueIMGKSNV();
}

// Gives "latitude, longitude" with six decimals, for example "10.500000, 106.250000". Without a
// location manager or a fix both numbers stay 0 and the text is "0.000000, 0.000000", so a caller
// can't tell a missing fix by an empty string.
std::string BaseNgoaiViViewController::deviceLocation() const {
    double latitude = 0, longitude = 0;
    if (auto manager = locationManager(); manager && manager->location()) {
        latitude = manager->location()->coordinate().latitude;
        longitude = manager->location()->coordinate().longitude;
    }
    char text[96];
    std::snprintf(text, sizeof text, "%f, %f", latitude, longitude);
    return text;
}

std::shared_ptr<UploadImageQueueBase> BaseNgoaiViViewController::createUploadQueueIMGBTNV() {
    auto slot = ShareData::instance()->shared<NgoaiViImageQueueBTNV>();
    // Each call puts a new queue in the slot and drops the slot's reference to the previous one. A
    // screen that stored the earlier queue keeps its own reference. The session name differs from
    // the KSNV one, which keeps the two background sessions apart.
    slot->queue = UploadImageQueueBase::initWithSessionName("IMGBTNV.backgroundsession");
    return slot->queue;
}

std::shared_ptr<UploadImageQueueBase> BaseNgoaiViViewController::createUploadQueueIMGKSNV() {
    auto slot = ShareData::instance()->shared<NgoaiViImageQueueKSNV>();
    slot->queue = UploadImageQueueBase::initWithSessionName("IMGKSNV.backgroundsession");
    return slot->queue;
}

// Unlike the two image-session methods above, this hands out the queue class's shared object and
// stores nothing in ShareData.
std::shared_ptr<UploadImageQueueBTNV> BaseNgoaiViViewController::createUploadQueueBTNV() {
    return UploadImageQueueBTNV::shared();
}

std::shared_ptr<UploadImageQueueKSNV> BaseNgoaiViViewController::createUploadQueueKSNV() {
    return UploadImageQueueKSNV::shared();
}

// ==== Navigation bar ==========================================================

void BaseNgoaiViViewController::setBarButtonsEnabled(bool enabled) {
    auto item = navigationItem();
    for (const auto& button : item->leftBarButtonItems()) button->setEnabled(enabled);
    for (const auto& button : item->rightBarButtonItems()) button->setEnabled(enabled);
}

void BaseNgoaiViViewController::popSelf() {
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// Agreeing leads to agreeButtonAlert. Cancel has no handler, so the checklist stays open and no
// status is changed.
void BaseNgoaiViViewController::askLeaveChecklist() {
    auto weak = weakNgoaiVi();
    VeveHelper::showAlertVCtrlYesNo(
        sharedAs<UIViewController>(), kAlertTitle, kLeaveFirstStepMessage, kAgree,
        [weak] {
            if (auto self = weak.lock()) self->agreeButtonAlert();
        },
        std::string(kCancel), nullptr);
}

void BaseNgoaiViViewController::backButtonPressed() {
    if (!canPressed()) return;
    // The buttons are disabled for the length of the delay so that a second tap can't schedule a
    // second pop, which would take away the screen underneath too.
    setBarButtonsEnabled(false);
    auto weak = weakNgoaiVi();
    DispatchQueue::main()->asyncAfter(kBackDelaySeconds, [weak] {
        auto self = weak.lock();
        if (!self) return;
        // The title is compared when the delay ends, not at the tap. These three titles are the
        // sole trigger for the question on this path: a screen whose title is reworded without its
        // constant would pop directly and skip the status reset in agreeButtonAlert.
        std::string shown = self->title();
        if (shown == kLeaveTitleKhaoSat || shown == kLeaveTitleBaoTri || shown == kLeaveTitleBaoTriCap)
            self->askLeaveChecklist();
        else
            self->popSelf();
        // Runs as soon as the question has been requested, without waiting for its answer; a user
        // who cancels therefore finds the bar usable.
        self->setBarButtonsEnabled(true);
    });
}

// The label does double duty: it is the accessibility label and also the switch
// leftButtonPressedBase reads, where "1" means ask before leaving and other values mean pop at
// once.
std::shared_ptr<UIBarButtonItem> BaseNgoaiViViewController::leftMenuBarButtonItemBase(const std::string& label) {
    auto weak = weakNgoaiVi();
    auto item = barButton("ic_prev", [weak, label] {
        if (auto self = weak.lock()) self->leftButtonPressedBase(label);
    });
    item->setAccessibilityLabel(label);
    return item;
}

void BaseNgoaiViViewController::leftButtonPressedBase(const std::string& label) {
    if (!canPressed()) return;
    auto weak = weakNgoaiVi();
    VeveHelper::dispatchMain([weak, label] {
        auto self = weak.lock();
        if (!self) return;
        if (label == "1")
            self->askLeaveChecklist();
        else
            self->popSelf();
    });
}

std::shared_ptr<UIBarButtonItem> BaseNgoaiViViewController::rightMenuBarButtonItemBase() {
    auto weak = weakNgoaiVi();
    return barButton("ic_next", [weak] {
        if (auto self = weak.lock()) self->rightButtonPressedBase();
    });
}

// The target is fixed when the button is made: "cap" and "hambe" return to the second screen of
// the stack, other types to the root.
std::shared_ptr<UIBarButtonItem> BaseNgoaiViViewController::closeBarButtonWithtype(const std::string& type) {
    auto weak = weakNgoaiVi();
    bool toTaskMap = type == "cap" || type == "hambe";
    return barButton("ic_close_black", [weak, toTaskMap] {
        auto self = weak.lock();
        if (!self) return;
        if (toTaskMap)
            self->rightSideMenuButtonPressed();
        else
            self->closeBarButtonPressed();
    });
}

void BaseNgoaiViViewController::closeBarButtonPressed() {
    if (auto navigation = navigationController()) navigation->popToRootViewControllerAnimated(true);
}

void BaseNgoaiViViewController::rightSideMenuButtonPressed() {
    auto navigation = navigationController();
    // The task map is found by position, as the second controller of the stack. With fewer than
    // two controllers nothing happens; putting another screen at that position would change where
    // this button leads.
    if (!navigation || navigation->viewControllers().size() < 2) return;
    auto taskMap = navigation->viewControllers()[1];
    navigation->popToViewController(taskMap, true);
    taskMap->navigationItem()->setHidesBackButton(true);
}

// Leaving a checklist whose check-in this visit made ("isActive" "0") sets
// its server-side status back before the screen goes: the checklist of a TD
// point, closure or cabinet, or the point of a cable or manhole task not yet
// done. The screen goes at once; the answers are only logged.
void BaseNgoaiViViewController::agreeButtonAlert() {
    auto holder = ShareData::instance()->ngoaiViProxy();
    const std::string& isActive = holder->isActive();
    // With "1" there is no check-in of this visit to take back, so the screen goes without a
    // server call. A value other than "0" or "1" leaves the screen where it is.
    if (isActive == "1") {
        popSelf();
        return;
    }
    if (isActive != "0") return;
    std::string mode = NgoaiViSettings::mode();
    // An ad-hoc survey closes its whole navigation stack instead of popping one screen, and no
    // status is sent.
    if (mode == NgoaiViSettings::kAdHocSurvey) {
        if (auto navigation = navigationController()) navigation->dismissViewControllerAnimated(false);
        return;
    }
    if (mode != NgoaiViSettings::kMaintenance && mode != NgoaiViSettings::kInspection) return;

    // Only the task list's filter writes the category: on a device where it
    // was never used, the category of the task being left decides.
    auto written = NSUserDefaults::standardUserDefaults().stringForKey(NgoaiViSettings::kCategoryKey);
    // A category stored as "" counts as written and wins over the holder's type. It matches
    // neither group below, so the screen then pops without a request.
    std::string type = written ? *written : holder->type();
    auto proxy = ShareData::instance()->objectProxy();
    auto weak = weakNgoaiVi();
    if (type == "tapdiem" || type == "manchon" || type == "tucap") {
        bool maintenance = mode == NgoaiViSettings::kMaintenance;
        std::string prefix = maintenance ? "UpdateStatusCheckListBTNV:" : "UpdateStatusCheckListKSNV:";
        auto logged = [prefix](const std::optional<std::string>&, const std::string&, const std::string& message) {
            AppLog::log(prefix + message);
        };
        // The request can outlast the screen, which is popped right after it is sent. An error
        // arriving once the controller is released raises no alert.
        auto failed = [weak](const NSError& error) {
            if (auto self = weak.lock()) self->showAlertBox(kAlertTitle, error.localizedDescription());
        };
        if (maintenance)
            proxy->UpdateStatusCheckListNgoaiVi(holder->globalCheckListId(), logged, failed);
        else
            proxy->UpdateStatusCheckListKSNV(holder->globalCheckListId(), logged, failed);
    } else if (type == "cap" || type == "hambe") {
        auto checklist = ShareData::instance()->peripheralMaintenanceReponse();
        // A point with a status other than "0" keeps it: no request goes out and the screen just
        // pops. A failed request is dropped silently here, unlike in the checklist branch.
        if (checklist->pointStatus() == "0") {
            proxy->UpdateStatusCheckInListNgoaiVi(
                checklist->pointObjectID(), mode,
                [mode](const std::optional<std::string>&, const std::string&, const std::string& message) {
                    AppLog::log("UpdateStatusCheckInListNgoaiV:" + mode + "_" + message);
                },
                [](const NSError&) {});
        }
    }
    popSelf();
}

// ==== Titles and type names ===================================================

std::string BaseNgoaiViViewController::getFullTypeName(const std::string& type) {
    // Each row pairs a short type with its name in maintenance and in the other modes: "cap" gives
    // "PeripheralCable" in maintenance and "PeripheralControlCable" otherwise. A type not in the
    // table, such as "tapdiem", gives "", so callers must cope with an empty name.
    struct Names {
        const char* type;
        const char* maintenance;
        const char* other;
    };
    static const Names names[] = {
        {"tucap", "PeripheralCableCabinet", "PeripheralControlCableCabinet"},
        {"manchon", "PeripheralManchon", "PeripheralControlManchon"},
        {"cap", "PeripheralCable", "PeripheralControlCable"},
        {"hambe", "PeripheralTunnel", "PeripheralControlTunnel"},
    };
    bool maintenance = NgoaiViSettings::mode() == NgoaiViSettings::kMaintenance;
    for (const auto& n : names)
        if (type == n.type) return maintenance ? n.maintenance : n.other;
    return "";
}

// ==== Distance rule ===========================================================

std::optional<CLLocation> BaseNgoaiViViewController::itemLocationWith(const std::string& text) {
    // Text that yields no position becomes nullopt, which checkCurentFrom treats as out of range.
    auto position = VeveHelper::positionWith(text);
    if (!position) return std::nullopt;
    return CLLocation(position->latitude, position->longitude);
}

bool BaseNgoaiViViewController::checkCurentFrom(const std::optional<CLLocation>& location) const {
    // Without a fix there is no position to measure from: the rule refuses.
    auto manager = locationManager();
    if (!location || !manager || !manager->location()) return false;
    return VeveHelper::checkDistanceLocationFrom(*location, *manager->location(), kMaxDistance);
}

void BaseNgoaiViViewController::checkDistanceOrAsk(const std::optional<CLLocation>& location,
                                                   std::function<void(bool)> completion, bool readOnlyOffer) {
    // Within range the completion runs at once, before this call returns. Out of range it runs
    // later, after the user has answered, so callers must not rely on either timing.
    if (checkCurentFrom(location)) {
        if (completion) completion(true);
        return;
    }
    auto weak = weakNgoaiVi();
    VeveHelper::dispatchMain([weak, completion, readOnlyOffer] {
        auto self = weak.lock();
        if (!self) return;
        auto refuse = [completion] {
            if (completion) completion(false);
        };
        // Agreeing to read-only passes false to the completion, the same value as a refusal for
        // distance. Cancel has no handler: the completion is then not called, so no caller may
        // keep a lock or spinner waiting for it.
        if (readOnlyOffer) {
            VeveHelper::showAlertVCtrlYesNo(self, kAlertTitle, kReadOnlyMessage, kAgree, refuse, std::string(kCancel),
                                            nullptr);
            return;
        }
        char message[160];
        // The message constant is itself the format string, so its placeholder must match the type
        // of kMaxDistance if either is changed.
        std::snprintf(message, sizeof message, kTooFarMessage, kMaxDistance);
        VeveHelper::showAlertVCtrlYesNo(self, kAlertTitle, message, kAgree, refuse);
    });
}

void BaseNgoaiViViewController::checkCurentLocationAlert(const std::optional<CLLocation>& location,
                                                         std::function<void(bool)> completion) {
    checkDistanceOrAsk(location, std::move(completion), false);
}

void BaseNgoaiViViewController::checkCurentFromAlert(const std::optional<CLLocation>& location,
                                                     std::function<void(bool)> completion) {
    checkDistanceOrAsk(location, std::move(completion), true);
}

// ==== Overlays ================================================================

void BaseNgoaiViViewController::showProcess(float fraction) {
    // The view is created on the first call and reused for later fractions, until stopProcess
    // drops it and the next call builds a fresh one.
    if (!progressView_) progressView_ = VeveHelper::createProcessView(sharedAs<UIViewController>());
    if (progressView_) progressView_->setProgress(fraction, true);
}

void BaseNgoaiViViewController::stopProcess() {
    if (progressView_) progressView_->removeFromSuperview();
    progressView_.reset();
}

void BaseNgoaiViViewController::showProgressWithSuccess() {
    auto navigation = navigationController();
    if (!navigation) return;
    // Attached to the navigation controller's view because the progress timer looks the HUD up
    // there. Attached elsewhere, the bar would be shown but would not advance.
    HUD_ = ProgressHUD::showHUDAddedTo(navigation->view(), true);
    HUD_->setLabelText("Loading");
    HUD_->setMode(ProgressHUDModeDeterminateHorizontalBar);
}

void BaseNgoaiViViewController::stopProgressWithSuccessWithSecond(double seconds) {
    auto weak = weakNgoaiVi();
    // The HUD is not hidden at once: the bar first runs to its end and the callback then removes
    // it.
    doSomeWorkWithProgressWithTime(seconds, [weak] {
        auto self = weak.lock();
        if (!self || !self->HUD_) return;
        self->HUD_->hide(true);
        self->HUD_.reset();
    });
}

// About a hundred steps of 0.01, each (seconds modulo 60) microseconds apart,
// on run-loop timers so the main thread never sleeps.
void BaseNgoaiViViewController::doSomeWorkWithProgressWithTime(double seconds, std::function<void()> done) {
    // The seconds are cut to a whole number before the modulo: 65.8 becomes 65, then 5, giving an
    // interval of 0.000005 s, while 60 gives 0.
    double interval = static_cast<double>(static_cast<long>(seconds) % 60) / 1e6;
    auto fraction = std::make_shared<float>(0.0f);
    auto weak = weakNgoaiVi();
    // A new run replaces one still going, and the replaced run's done callback is not called.
    if (progressTimer_) progressTimer_->invalidate();
    progressTimer_ = NSTimer::scheduledTimerWithTimeInterval(interval, true, [weak, fraction, done](const std::shared_ptr<NSTimer>& timer) {
        auto self = weak.lock();
        if (!self) {
            timer->invalidate();
            return;
        }
        *fraction += 0.01f;
        if (auto navigation = self->navigationController())
            if (auto hud = ProgressHUD::HUDForView(navigation->view())) hud->setProgress(*fraction);
        // Compared with "less than" because repeated additions of 0.01f need not land exactly on
        // 1.
        if (*fraction < 1.0f) return;
        timer->invalidate();
        // Cleared before done is called, so that a done which starts another run keeps its new
        // timer in the member.
        self->progressTimer_.reset();
        if (done) done();
    });
}

// ==== Text and view utilities =================================================

void BaseNgoaiViViewController::animationSearch(int tab, const std::shared_ptr<UISearchBar>& searchBar,
                                                const std::shared_ptr<NSLayoutConstraint>& heightSearchBar) {
    UIView::animateWithDuration(0.5, [tab, searchBar, heightSearchBar] {
        // Tab 3 has no search bar: its height goes to 0 and it is squashed vertically, and the
        // other tabs restore 40 points and full scale.
        bool hidden = tab == 3;
        if (heightSearchBar) heightSearchBar->setConstant(hidden ? 0 : 40);
        if (searchBar) {
            searchBar->setTransform(CGAffineTransformMakeScale(1, hidden ? 0 : 1));
            searchBar->layoutIfNeeded();
        }
    });
}

void BaseNgoaiViViewController::autoScrool(const std::shared_ptr<UIScrollView>& scrollView) {
    VeveHelper::dispatchMain([scrollView] {
        if (!scrollView) return;
        double content = scrollView->contentSize().height, shown = scrollView->frame().size.height;
        // Scrolling is on only while the content is taller than the visible frame; equal heights
        // switch it off.
        scrollView->setScrollEnabled(content > shown);
        char line[128];
        std::snprintf(line, sizeof line, "contentSize.height %f size.height %f", content, shown);
        AppLog::log(line);
    });
}

void BaseNgoaiViViewController::dismissKeyboard() { view()->endEditing(true); }

void BaseNgoaiViViewController::addGestureTap() {
    auto weak = weakNgoaiVi();
    auto tap = std::make_shared<UITapGestureRecognizer>([weak] {
        if (auto self = weak.lock()) self->dismissKeyboard();
    });
    tap->setDelegate(std::static_pointer_cast<UIGestureRecognizerDelegate>(weak.lock()));
    // Lets the tap that closes the keyboard still reach the button or row beneath it.
    tap->setCancelsTouchesInView(false);
    view()->addGestureRecognizer(tap);
}

void BaseNgoaiViViewController::moveToTop(const std::shared_ptr<UITableView>& table) {
    // Scrolling to a row that doesn't exist raises an error in UIKit, so an empty table is left
    // alone.
    if (table && table->numberOfRowsInSection(0) > 0)
        table->scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0), UITableViewScrollPositionTop, true);
}

void BaseNgoaiViViewController::setBorderUIView(const std::shared_ptr<UIView>& view) {
    if (!view) return;
    view->layer()->setBorderColor(UIColor::blackColor());
    view->layer()->setBorderWidth(0.5);
}

// The name is given without its extension and, unless it holds a full path, is resolved against
// the working directory. A file that can't be opened gives nullopt.
std::optional<nlohmann::json> BaseNgoaiViViewController::JSONFromFile(const std::string& name) {
    std::ifstream file(name + ".json");
    if (!file) return std::nullopt;
    std::stringstream text;
    text << file.rdbuf();
    return VeveHelper::parseObjectWithString(text.str());
}

// Estimates the characters in one title line, taking 67 points off the width and 8 points per
// character: a width of 375 gives 308 / 8 = 38. Very narrow widths give 0 or less, which
// getNumRowOfTitle catches.
int BaseNgoaiViViewController::getNumChar() {
    int width = static_cast<int>(SiUtils::getScreenFrameSize().width);
    return (width - 67) / 8;
}

int BaseNgoaiViViewController::getNumRowOfTitle(const std::string& text) {
    return getNumRowOfTitle(text, getNumChar());
}

int BaseNgoaiViViewController::getNumRowOfTitle(const std::string& text, int perRow) {
    if (perRow <= 0) return 0;
    // Counts UTF-16 units rather than bytes, since accented Vietnamese letters take several bytes
    // in UTF-8 and would inflate the result. The division rounds up: 80 units at 38 per row give 3
    // rows, 76 give 2, and an empty text 0.
    int length = static_cast<int>(UTF16::length(text));
    return length / perRow + (length % perRow ? 1 : 0);
}

void BaseNgoaiViViewController::initFooterView(const std::shared_ptr<UITableView>& table) {
    CGFloat width = SiUtils::getScreenFrameSize().width;
    footerView_ = std::make_shared<UIView>(CGRectMake(0, 0, width, 44));
    footerView_->setBackgroundColor(UIColor::clearColor());
    separator_ = std::make_shared<UIView>(CGRectMake(15, 0, width - 30, 0.5));
    footerView_->addSubview(separator_);
    spinner_ = std::make_shared<UIActivityIndicatorView>(UIActivityIndicatorViewStyleGray);
    spinner_->setFrame(CGRectMake((width - 30) / 2, 7, 30, 30));
    spinner_->startAnimating();
    footerView_->addSubview(spinner_);
    // The footer is built and kept in the members but not installed; the table starts with none
    // until footerView_ is set on it.
    if (table) table->setTableFooterView(nullptr);
}

void BaseNgoaiViViewController::initbuttonUpdate() {
    CGRect bounds = view()->bounds();
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    // Pinned to the bottom 50 points of the bounds as they are at this moment, so call it once the
    // view has its size. Each call adds another button.
    button->setFrame(CGRectMake(0, bounds.size.height - 50, bounds.size.width, 50));
    button->setTitle("Upload Luôn");
    button->setBackgroundColor(UIColor::colorWithRed(51 / 255.0, 166 / 255.0, 76 / 255.0, 1));
    button->setOutletName("btnUpload");
    auto weak = weakNgoaiVi();
    button->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->btnUpload_TouchUp();
        },
        UIControlEventTouchUpInside);
    view()->addSubview(button);
}

// The claim is identified by the checklist id and name joined with "|", so two tasks sharing a
// name still differ by id. A missing id or holder leaves its side empty.
void BaseNgoaiViViewController::claimOpenTask() {
    claimHolder(HolderClaims::kOutsidePlant, [] {
        auto holder = ShareData::instance()->ngoaiViProxy();
        auto& defaults = NSUserDefaults::standardUserDefaults();
        return defaults.stringForKey(NgoaiViSettings::kChecklistIdKey).value_or("") + "|" +
               (holder ? holder->checkListName() : std::string());
    });
}
