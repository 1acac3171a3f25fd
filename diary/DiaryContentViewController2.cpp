/*
 * Shows a form of two switch-and-text pairs, submits the answers as one diary entry and closes
 * with a done screen. The entry arrives through a handler that keeps it and its content by shared
 * pointer, so what the form writes also reaches other holders of the same entry. Loading the view
 * builds the controls, wires them and fills them from the content. The next button runs the
 * opposite way: controls into content, check, JSON, service, and on code "0" the done screen,
 * which pops back down the navigation stack.
 */
#include "diary/DiaryContentViewController2.h"

#include "diary/DiaryLayout.h"
#include "diary/ObjectProxyDiary.h"
#include "foundation/controls/BarButtons.h"
#include "foundation/controls/Submission.h"
#include "foundation/utilities/SiUtils.h"
#include "platform/core/Dispatch.h"


std::shared_ptr<DiaryContentViewController2> DiaryContentViewController2::initWithNibName(
    const std::string& nibName, const std::string& popName, std::shared_ptr<DiaryRecord> diary) {
    auto screen = ScreenFactory::loadNibAs<DiaryContentViewController2>(nibName);
    if (!screen) return nullptr;
    screen->namePOP_ = popName;
    // The handler is stored in the screen itself, so a strong pointer captured here would form a
    // cycle and the screen would never be freed.
    std::weak_ptr<DiaryContentViewController2> weak = screen;
    screen->getDataHandler_ = [weak](const std::shared_ptr<DiaryRecord>& record) {
        auto self = weak.lock();
        if (!self || !record) return;
        // An entry without content gets an empty one, set on the caller's record too, so saveData
        // and the JSON builder work on the same object.
        if (!record->d_data()) record->setD_data(std::make_shared<DiaryData>());
        self->diary_ = record;
        self->data_ = record->d_data();
    };
    // With a null entry the handler returns early: diary_ and data_ stay null, the form starts
    // switched off, and the next button does nothing.
    screen->getDataHandler_(diary);
    return screen;
}

void DiaryContentViewController2::loadView() {
    CGRect bounds = UIScreen::mainScreen().bounds();
    CGFloat width = bounds.size.width;
    auto root = std::make_shared<UIView>(bounds);
    root->setBackgroundColor(UIColor::whiteColor());
    setView(root);
    lbl4_ = DiaryLayout::label(root, "lbl4", "4", CGRectMake(16, 40, 24, 24));
    DiaryLayout::label(root, "", "Tăng giảm vật tư", CGRectMake(48, 40, 200, 24));
    // The offset of 67 is the switch's width of 51 plus a right margin of 16: on a screen 320 wide
    // it runs from 253 to 304.
    chkTangGiam_ = std::make_shared<UISwitch>(CGRectMake(width - 67, 36, 51, 31));
    chkTangGiam_->setOutletName("chkTangGiam");
    root->addSubview(chkTangGiam_);
    txtTangGiam_ = std::make_shared<UITextView>(CGRectMake(16, 76, width - 32, 90));
    txtTangGiam_->setOutletName("txtTangGiam");
    root->addSubview(txtTangGiam_);
    lbl5_ = DiaryLayout::label(root, "lbl5", "5", CGRectMake(16, 186, 24, 24));
    DiaryLayout::label(root, "", "Thay đổi trong POP", CGRectMake(48, 186, 200, 24));
    chkThayDoi_ = std::make_shared<UISwitch>(CGRectMake(width - 67, 182, 51, 31));
    chkThayDoi_->setOutletName("chkThayDoi");
    root->addSubview(chkThayDoi_);
    txtThayDoi_ = std::make_shared<UITextView>(CGRectMake(16, 222, width - 32, 90));
    txtThayDoi_->setOutletName("txtThayDoi");
    root->addSubview(txtThayDoi_);
}

void DiaryContentViewController2::viewDidLoad() {
    BaseDiaryViewController::viewDidLoad();
    auto weak = weakAs<DiaryContentViewController2>();
    for (const auto& toggle : {chkTangGiam_, chkThayDoi_}) {
        // The closure belongs to the switch it reports on, so it holds that switch weakly as well
        // as the screen; a strong pointer would make the switch keep itself alive.
        std::weak_ptr<UISwitch> weakSwitch = toggle;
        toggle->addTarget([weak, weakSwitch] {
            auto self = weak.lock();
            auto sender = weakSwitch.lock();
            if (self && sender) self->changeSwitch(sender);
        }, UIControlEventValueChanged);
    }
    auto tap = std::make_shared<UITapGestureRecognizer>([weak] {
        if (auto self = weak.lock()) self->dismissKeyboard();
    });
    // The tap closes the keyboard but must not swallow the touch, which still has to reach the
    // switches and text views beneath it.
    tap->setCancelsTouchesInView(false);
    view()->addGestureRecognizer(tap);
    setupMenuBarButtonItems();
    // Runs after setupMenuBarButtonItems, so the right bar item that initView sets is the one that
    // stays.
    initView();
    getData();
}

void DiaryContentViewController2::initView() {
    setTitle("POP " + namePOP_);
    DiaryLayout::bordered(txtTangGiam_);
    DiaryLayout::bordered(txtThayDoi_);
    // The block gets its own copies of the label pointers, so it needs no access to the screen
    // when it runs later on the main queue. The radius is half the width at that moment: a badge
    // 24 wide gets 12 and becomes a circle.
    auto badges = std::vector<std::shared_ptr<UILabel>>{lbl4_, lbl5_};
    dispatchMainAsync([badges] {
        for (const auto& badge : badges) {
            badge->layer()->setCornerRadius(badge->frame().size.width / 2);
            badge->layer()->setMasksToBounds(true);
        }
    });
    navigationItem()->setRightBarButtonItem(rightMenuBarButtonItem());
}

void DiaryContentViewController2::getData() {
    // An entry stored before has its material flag; a new one has none.
    if (data_ && !data_->data_tanggiamvattu_tt().empty()) {
        // Exactly "1" means on; other values, such as "0" or an empty changes flag, mean off.
        bool material = data_->data_tanggiamvattu_tt() == "1";
        bool changes = data_->data_thaydoitrongpop_tt() == "1";
        // The second argument is UIKit's animated flag, so a switch set to on appears at once and
        // one set to off is animated.
        chkTangGiam_->setOn(material, !material);
        chkThayDoi_->setOn(changes, !changes);
        txtTangGiam_->setEditable(material);
        txtThayDoi_->setEditable(changes);
        txtTangGiam_->setText(data_->data_tanggiamvattu_nd());
        txtThayDoi_->setText(data_->data_thaydoitrongpop_nd());
        return;
    }
    // Reached without content or with an empty material flag; the changes flag is not consulted
    // here. Both texts start locked until changeSwitch unlocks them.
    chkTangGiam_->setOn(false, true);
    chkThayDoi_->setOn(false, true);
    txtTangGiam_->setEditable(false);
    txtThayDoi_->setEditable(false);
}

// Finds the text belonging to the switch by comparing pointers; a switch that is neither of the
// two is ignored. Turning off locks and clears the text, so turning on again starts blank.
void DiaryContentViewController2::changeSwitch(const std::shared_ptr<UISwitch>& sender) {
    auto text = sender == chkTangGiam_ ? txtTangGiam_ : sender == chkThayDoi_ ? txtThayDoi_ : nullptr;
    if (!text) return;
    text->setEditable(sender->isOn());
    if (!sender->isOn()) text->setText("");
}

std::shared_ptr<UIBarButtonItem> DiaryContentViewController2::rightMenuBarButtonItem() {
    auto weak = weakAs<DiaryContentViewController2>();
    return BarButtons::withImage("ic_next", "Gửi", [weak] {
        if (auto self = weak.lock()) self->nextButtonPressed();
    });
}

// Needs the view's controls to exist. It writes into the content object that diary_ also points
// to, so createJSON sees the new answers without a further copy.
void DiaryContentViewController2::saveData() {
    if (!data_) return;
    data_->setData_tanggiamvattu_tt(chkTangGiam_->isOn() ? "1" : "0");
    data_->setData_thaydoitrongpop_tt(chkThayDoi_->isOn() ? "1" : "0");
    data_->setData_tanggiamvattu_nd(txtTangGiam_->text());
    data_->setData_thaydoitrongpop_nd(txtThayDoi_->text());
}

std::string DiaryContentViewController2::createJSON() const {
    return diary_ ? DiaryJSON::entryBody(*diary_) : std::string();
}

void DiaryContentViewController2::nextButtonPressed() {
    if (!diary_) return;
    // Comes before the check, so a refused form has still updated the entry. It must also precede
    // createJSON, which reads the entry and not the controls.
    saveData();
    // A text is required just for a switch that is on: with both off the entry passes without one.
    if ((chkTangGiam_->isOn() && SiUtils::checkWhiteSpace(txtTangGiam_->text())) ||
        (chkThayDoi_->isOn() && SiUtils::checkWhiteSpace(txtThayDoi_->text()))) {
        showAlertBox(DiaryAlerts::kNotice, kEmptyContent);
        return;
    }
    // One submission until the done screen shows or the failure was read.
    auto submission = Submission::start(sharedAs<UIViewController>(), "diary entry");
    // When no submission is granted, the press ends here: the entry is updated but nothing is
    // sent.
    if (!submission) return;
    auto weak = weakAs<DiaryContentViewController2>();
    ObjectProxyDiary::shared()->updatePOPDiary(
        createJSON(),
        [weak, submission](const std::optional<std::string>&, const std::string& code, const std::string& message) {
            // The request may outlive the screen. If the screen is gone, the answer is dropped
            // without an alert or navigation.
            auto self = weak.lock();
            if (!self) return;
            // Only a stored entry ends on the done screen: a refusal keeps
            // the form, and the next button sends again; a lost session
            // offers the sign-in again, the form kept for another try.
            if (code != "0") {
                submission.showAnswer(code, DiaryAlerts::kNotice, message, DiaryAlerts::kOk);
                return;
            }
            auto done = DoneViewController::initWithNibName(DoneViewController::kNibName, self->namePOP_);
            // The push needs both a navigation controller and a loaded done screen; the submission
            // is ended below even when either is missing.
            if (auto navigation = self->navigationController(); navigation && done)
                navigation->pushViewController(done, true);
            submission.end();
        },
        [weak, submission](const NSError& error) {
            auto self = weak.lock();
            if (!self) return;
            submission.showOutcome(DiaryAlerts::kError, Submission::failureText(error), DiaryAlerts::kOk, Submission::Told::noAnswer());
        });
}

void DiaryContentViewController2::dismissKeyboard() { view()->endEditing(true); }

// ==== Done screen =============================================================

std::shared_ptr<DoneViewController> DoneViewController::initWithNibName(const std::string& nibName,
                                                                        const std::string& popName) {
    auto screen = ScreenFactory::loadNibAs<DoneViewController>(nibName);
    if (!screen) return nullptr;
    screen->namePOP_ = popName;
    return screen;
}

void DoneViewController::loadView() {
    CGRect bounds = UIScreen::mainScreen().bounds();
    CGFloat width = bounds.size.width;
    auto root = std::make_shared<UIView>(bounds);
    root->setBackgroundColor(UIColor::whiteColor());
    setView(root);
    auto label = DiaryLayout::label(root, "lblDone", kDoneText, CGRectMake(16, 120, width - 32, 40));
    label->setTextAlignment(NSTextAlignmentCenter);
    btnFinish_ = UIButton::buttonWithType(UIButtonTypeSystem);
    btnFinish_->setFrame(CGRectMake(40, 180, width - 80, 44));
    btnFinish_->setOutletName("btnFinish");
    btnFinish_->setTitle(kFinish);
    root->addSubview(btnFinish_);
}

void DoneViewController::viewDidLoad() {
    BaseDiaryViewController::viewDidLoad();
    auto weak = weakAs<DoneViewController>();
    btnFinish_->addTarget([weak] {
        if (auto self = weak.lock()) self->finish();
    }, UIControlEventTouchUpInside);
    initView();
}

void DoneViewController::initView() {
    setTitle("POP " + namePOP_);
    // Removes the back button, which would lead to the form whose entry has just been stored;
    // finish is the way on.
    navigationItem()->setHidesBackButton(true);
}

void DoneViewController::finish() {
    auto navigation = navigationController();
    if (!navigation) return;
    // Index 0 is the root, so index 1 is the second screen. With five screens stacked, popping to
    // it removes the upper three; with the root alone nothing happens.
    const auto& stack = navigation->viewControllers();
    if (stack.size() > 1) navigation->popToViewController(stack[1], true);
}
