/*
 * Common base for popups built around one table: it creates the view in code, makes the popup the
 * table's data source and delegate, and shows progress and messages. A request that sends data
 * begins with startSending and ends in showSendOutcome, or in reportFailure when it fails. The
 * running submission and the loading overlay are kept as members between those calls.
 */
#include "map/MapTablePopup.h"

#include "foundation/controls/Submission.h"
#include "foundation/helper/VeveHelper.h"

MapTablePopup::MapTablePopup(const std::string& nibName, std::string tableOutlet, CGFloat widthShare,
                             CGFloat heightShare)
    : UIViewController(nibName), tableOutlet_(std::move(tableOutlet)), widthShare_(widthShare),
      heightShare_(heightShare) {}

// The shares are fractions of the screen: 0.9 and 0.5 on a 400 × 800 screen give a root of 360 ×
// 400, which the table fills. setView comes before buildView, so the root is already the
// controller's view when buildView adds to it.
void MapTablePopup::loadView() {
    CGSize screen = UIScreen::mainScreen().bounds().size;
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, screen.width * widthShare_, screen.height * heightShare_));
    root->setBackgroundColor(UIColor::whiteColor());
    auto table = std::make_shared<UITableView>(root->bounds(), UITableViewStylePlain);
    table->setOutletName(tableOutlet_);
    root->addSubview(table);
    tableView_ = table;
    setView(root);
    buildView(root);
}

void MapTablePopup::attachTable() {
    auto table = tableView();
    if (!table) return;
    auto self = sharedAs<MapTablePopup>();
    table->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
    table->setDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
}

void MapTablePopup::showMBProcess() {
    // Any earlier overlay is hidden first, since `hud_` holds just one and overwriting it would
    // leave the old one on screen.
    hideMBProcess();
    hud_ = ProgressHUD::showHUDAddedTo(view(), true);
    hud_->setLabelText("Loading");
}

void MapTablePopup::hideMBProcess() {
    if (hud_) hud_->hide(true);
    hud_.reset();
}

void MapTablePopup::reportFailure(const NSError& error) {
    hideMBProcess();
    // While a submission is running the error becomes its outcome; otherwise, as when loading
    // data, it is a plain message.
    if (submission_.isRunning()) {
        submission_.showOutcome("Thông Báo", Submission::failureText(error), "OK", Submission::Told::noAnswer());
        return;
    }
    showMessage(error.localizedDescription());
}

// On false the caller must not send. `submission_` is replaced only after a successful start, so a
// refused one leaves the current submission as it was.
bool MapTablePopup::startSending(const std::string& what) {
    auto started = Submission::start(sharedAs<UIViewController>(), what);
    if (!started) return false;
    submission_ = std::move(started);
    submission_.setOverlayText("Loading");
    return true;
}

void MapTablePopup::showSendOutcome(const std::string& code, const std::string& message,
                                    std::function<void()> followUp) {
    submission_.showAnswer(code, "Thông Báo", message, "OK", std::move(followUp));
}

void MapTablePopup::showMessage(const std::string& message) {
    VeveHelper::showAlertVCtrlYesNo(nullptr, "Thông Báo", message, "OK");
}

// As in UIKit, 0 for `lines` means no limit.
std::shared_ptr<UILabel> MapTablePopup::lightLabel(const CGRect& frame, CGFloat fontSize, NSInteger lines) {
    auto label = std::make_shared<UILabel>(frame);
    label->setText("");
    label->setFont(UIFont::fontWithName("STHeitiSC-Light", fontSize));
    label->setTextColor(UIColor::blackColor());
    label->setNumberOfLines(lines);
    return label;
}

std::shared_ptr<UIView> MapTablePopup::coreButtonFooter(const CGRect& buttonFrame, std::function<void()> action) {
    auto footer = std::make_shared<UIView>(CGRectMake(0, 0, 300, 44));
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(buttonFrame);
    button->setTitle("Thông tin core");
    button->setOutletName("getInfoCore");
    // The divisor is 255.0 because whole-number division would make each of these shares 0; 153 /
    // 255.0 is 0.6.
    button->setBackgroundColor(UIColor::colorWithRed(153 / 255.0, 198 / 255.0, 231 / 255.0, 1));
    button->layer()->setCornerRadius(5);
    button->layer()->setBorderWidth(1);
    button->layer()->setBorderColor(UIColor::lightTextColor());
    button->setShowsTouchWhenHighlighted(true);
    button->addTarget(std::move(action), UIControlEventTouchUpInside);
    footer->addSubview(button);
    return footer;
}
