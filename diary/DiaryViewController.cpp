/*
 * Shows a POP's entries as a table with one section per entry and a single row in it, so a section
 * number is an index into arrResult_. getData fills arrResult_ whenever the screen appears and
 * after the answer to a deletion, and the table reads its entries through entryAt. A deletion runs
 * in steps: the card's button reaches deleteDiary, which keeps the button and asks, and
 * clickedButtonAtIndex then finds the entry by the button's index path and sends the request. The
 * list's callbacks hold the screen weakly and do nothing once it is gone.
 */
#include "diary/DiaryViewController.h"

#include "diary/DiaryContentViewController1.h"
#include "diary/DiaryTableViewCell.h"
#include "diary/ObjectProxyDiary.h"
#include "foundation/controls/Submission.h"
#include "platform/core/Dispatch.h"

namespace {
// Only the exact text "1" counts as yes; "0", the empty text of a field never set and other texts
// read as no.
const char* yesNo(const std::string& flag) { return flag == "1" ? "Có" : "Không"; }
}  // namespace

// The name and branch are set after the nib has given the screen, and viewDidLoad builds the title
// from namePOP_, so the view must not be loaded before this returns. Gives null when the factory
// has no such screen, which callers have to check.
std::shared_ptr<DiaryViewController> DiaryViewController::initWithNibName(const std::string& nibName,
                                                                          const std::string& popName,
                                                                          const std::string& branchId) {
    auto screen = ScreenFactory::loadNibAs<DiaryViewController>(nibName);
    if (!screen) return nullptr;
    screen->namePOP_ = popName;
    screen->branchId_ = branchId;
    return screen;
}

void DiaryViewController::loadView() {
    CGRect bounds = UIScreen::mainScreen().bounds();
    auto root = std::make_shared<UIView>(bounds);
    root->setBackgroundColor(UIColor::colorWithWhite(0.94, 1));
    setView(root);
    tableView_ = std::make_shared<UITableView>(bounds, UITableViewStyleGrouped);
    tableView_->setOutletName("tableView");
    root->addSubview(tableView_);
}

void DiaryViewController::viewDidLoad() {
    BaseDiaryViewController::viewDidLoad();
    setUpTableView();
    setupMenuBarButtonItems();
    setTitle("POP " + namePOP_);
    navigationItem()->setRightBarButtonItem(rightMenuBarButtonItem());
}

void DiaryViewController::viewWillAppear(bool animated) {
    BaseDiaryViewController::viewWillAppear(animated);
    setAutomaticallyAdjustsScrollViewInsets(false);
    // Loading here and not in viewDidLoad fetches the list again on the way back from the editor,
    // so that a saved change shows up.
    getData();
}

void DiaryViewController::setUpTableView() {
    // The second name is the one cellForRowAtIndexPath dequeues by; the two must stay the same.
    tableView_->registerNib(DiaryTableViewCell::kNibName, DiaryTableViewCell::kNibName);
    auto self = sharedAs<DiaryViewController>();
    tableView_->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
}

std::shared_ptr<UIBarButtonItem> DiaryViewController::rightMenuBarButtonItem() {
    auto weak = weakAs<DiaryViewController>();
    auto item = UIBarButtonItem::itemWithSystemItem(UIBarButtonSystemItemAdd, [weak] {
        if (auto self = weak.lock()) self->addButtonPressed();
    });
    item->setOutletName("btnAdd");
    item->setAccessibilityLabel("+");
    return item;
}

// The overlay goes up before the request and comes down in both outcomes. An answer without a list
// leaves arrResult_ without a value, which shows as zero sections; a failure keeps the former list
// on screen and reports the error.
void DiaryViewController::getData() {
    showOverlay();
    auto weak = weakAs<DiaryViewController>();
    ObjectProxyDiary::shared()->getDiaryByPOP(
        namePOP_,
        [weak](const std::optional<std::vector<std::shared_ptr<DiaryRecord>>>& list, const std::string&,
               const std::string&) {
            auto self = weak.lock();
            if (!self) return;
            self->removeOverlayLater();
            self->arrResult_ = list;
            self->tableView_->reloadData();
        },
        [weak](const NSError& error) {
            auto self = weak.lock();
            if (!self) return;
            self->removeOverlayLater();
            self->showAlertBox(DiaryAlerts::kError, error.localizedDescription());
        });
}

void DiaryViewController::addButtonPressed() {
    // The null entry is what asks for a new one; didSelectRowAtIndexPath passes a record in its
    // place.
    auto editor = DiaryContentViewController1::initWithNibName(DiaryContentViewController1::kNibName, namePOP_,
                                                               nullptr, branchId_);
    if (auto navigation = navigationController(); navigation && editor) navigation->pushViewController(editor, true);
}

// Only asks; nothing is sent from here. The button is kept because the alert's answer comes later
// and names no entry, and the tag lets clickedButtonAtIndex tell this alert from others.
void DiaryViewController::deleteDiary(const std::shared_ptr<CustomButton>& button) {
    currenButton_ = button;
    auto alert = UIAlertView::alertWithTitle(DiaryAlerts::kNotice, kDeleteQuestion,
                                             std::static_pointer_cast<UIAlertViewDelegate>(sharedAs<DiaryViewController>()),
                                             std::string(kCancel), {kAgree});
    alert->setTag(kDeleteAlertTag);
    alert->show();
}

void DiaryViewController::clickedButtonAtIndex(const std::shared_ptr<UIAlertView>& alertView, NSInteger buttonIndex) {
    // The cancel button has index 0, so 1 is kAgree.
    if (!alertView || alertView->tag() != kDeleteAlertTag || buttonIndex != 1 || !currenButton_) return;
    // The entry is looked up only now, by the section the button carries; if the list has become
    // too short for it, entryAt gives null and nothing is sent.
    auto entry = entryAt(currenButton_->index().section);
    if (!entry) return;
    // The deletion is one submission from the confirmation to its outcome:
    // the list loaded again, the refusal or the failure read.
    auto submission = Submission::start(sharedAs<UIViewController>(), "diary delete " + entry->d_Id());
    if (!submission) return;
    auto weak = weakAs<DiaryViewController>();
    ObjectProxyDiary::shared()->deletePOPDiary(
        *entry,
        [weak, submission](const std::optional<std::string>&, const std::string& code, const std::string& message) {
            auto reload = [weak] {
                if (auto self = weak.lock()) self->getData();
            };
            // Code "0" is success and shows no message; for other codes the reload is handed to
            // showAnswer.
            if (code == "0") {
                submission.end();
                reload();
                return;
            }
            // A refusal says so, and the list loaded again once it was read
            // still holds the entry; a lost session offers the sign-in again.
            submission.showAnswer(code, DiaryAlerts::kNotice, message, DiaryAlerts::kOk, reload);
        },
        [submission](const NSError& error) {
            // No reload is passed on here, so the list on screen stays as it was.
            submission.showOutcome(DiaryAlerts::kError, Submission::failureText(error), DiaryAlerts::kOk, Submission::Told::noAnswer());
        });
}

// With 3 entries, sections 0 to 2 give a record, while -1, 3 and a missing list give null. The
// sign is tested before the cast to size_t, which would turn -1 into a huge index.
std::shared_ptr<DiaryRecord> DiaryViewController::entryAt(NSInteger section) const {
    if (!arrResult_ || section < 0 || section >= static_cast<NSInteger>(arrResult_->size())) return nullptr;
    return (*arrResult_)[static_cast<size_t>(section)];
}

NSInteger DiaryViewController::numberOfSectionsInTableView(const std::shared_ptr<UITableView>&) {
    return arrResult_ ? static_cast<NSInteger>(arrResult_->size()) : 0;
}

NSInteger DiaryViewController::numberOfRowsInSection(const std::shared_ptr<UITableView>&, NSInteger) { return 1; }

std::shared_ptr<UITableViewCell> DiaryViewController::cellForRowAtIndexPath(
    const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<DiaryTableViewCell>(
        tableView->dequeueReusableCellWithIdentifier(DiaryTableViewCell::kNibName, indexPath));
    if (!cell) cell = std::make_shared<DiaryTableViewCell>();
    auto entry = entryAt(indexPath.section);
    if (!entry) return cell;
    // Used for an entry without content, so that the purpose comes out empty and both flags as no.
    // It is a local of its own because the reference below must stay valid to the end of the
    // method.
    DiaryData none;
    const DiaryData& data = entry->d_data() ? *entry->d_data() : none;
    cell->lblNgay()->setText(entry->d_day());
    cell->lblThangNam()->setText("Tháng " + entry->d_month() + ",năm " + entry->d_year());
    cell->lblGio()->setText(entry->d_hour());
    cell->lblTangGiam()->setText(std::string("Tăng giảm vật tư:     ") + yesNo(data.data_tanggiamvattu_tt()));
    cell->lblThayDoi()->setText(std::string("Thay đổi vật tư:        ") + yesNo(data.data_thaydoitrongpop_tt()));
    cell->lblNhanVien()->setText(entry->d_createBy());
    cell->lblMucDich()->setText(data.data_mucdichvaopop());
    cell->lblcurrentDay()->setText(entry->d_nameDay());
    std::weak_ptr<DiaryTableViewCell> weakCell = cell;
    // Runs after the card has been returned and works the radius out again from the width the mark
    // has then. The weak pointer allows the card to be freed in the meantime.
    dispatchMainAsync([weakCell] {
        if (auto card = weakCell.lock()) card->roundStatusMark();
    });
    auto button = cell->btnDelete();
    // Set at each use, as a reused card still carries the index path of its former entry, and a
    // deletion would pick that one.
    button->setIndex(indexPath);
    button->setAccessibilityLabel("Xoá nhật ký " + entry->d_hour() + " " + entry->d_day() + "/" + entry->d_month() +
                                  "/" + entry->d_year());
    // A reused card still has the target of its former use; without this, one press would call
    // deleteDiary more than once.
    button->removeAllTargets();
    auto weak = weakAs<DiaryViewController>();
    // The button holds the lambda below, so a strong pointer to the button in it would keep the
    // button from being freed.
    std::weak_ptr<CustomButton> weakButton = button;
    button->addTarget([weak, weakButton] {
        auto self = weak.lock();
        auto pressed = weakButton.lock();
        if (self && pressed) self->deleteDiary(pressed);
    }, UIControlEventTouchUpInside);
    return cell;
}

CGFloat DiaryViewController::heightForRowAtIndexPath(const std::shared_ptr<UITableView>&, const NSIndexPath&) {
    // A view 700 high gives rows of 200. The card's lowest control, the delete button, ends at 128
    // + 28 = 156.
    return view()->frame().size.height / 3.5;
}

void DiaryViewController::didSelectRowAtIndexPath(const std::shared_ptr<UITableView>&, const NSIndexPath& indexPath) {
    auto entry = entryAt(indexPath.section);
    if (!entry) return;
    // The editor is given the same record object the list holds, not a copy made here.
    auto editor = DiaryContentViewController1::initWithNibName(DiaryContentViewController1::kNibName, namePOP_, entry,
                                                               branchId_);
    if (auto navigation = navigationController(); navigation && editor) navigation->pushViewController(editor, true);
}
