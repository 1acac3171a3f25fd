/*
 * Runs the first step of a visit diary entry: a description and a list of companions, each with a
 * name and a unit. The first companion row is fixed and the others are added and removed below it,
 * with countTouch_ as the number of rows shown and arrViewPartner_ holding the added ones. An
 * existing entry fills the form on load. The next button checks the form, writes it into that
 * entry or into a new one, and pushes the second step, which is created once and then reused.
 */
#include "diary/DiaryContentViewController1.h"

#include "diary/DiaryContentViewController2.h"
#include "diary/DiaryLayout.h"
#include "foundation/controls/BarButtons.h"
#include "foundation/utilities/SiUtils.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Foundation.h"

namespace {

constexpr CGFloat kRowFieldHeight = 30;
constexpr CGFloat kNameWidth = 179;
constexpr CGFloat kNameLineWidth = 160;
constexpr CGFloat kUnitWidth = 106;
constexpr CGFloat kFormHeight = 420;

std::shared_ptr<UITextField> makeRowField(const std::string& outlet, const char* placeholder, CGRect frame) {
    auto field = std::make_shared<UITextField>(frame);
    field->setOutletName(outlet);
    field->setPlaceholder(placeholder);
    return field;
}

std::shared_ptr<UIView> makeLine(CGRect frame) {
    auto line = std::make_shared<UIView>(frame);
    line->setBackgroundColor(UIColor::grayColor());
    return line;
}

// Builds a constraint that carries just an identifier and a number. No views are tied to it, so
// code that changes a constant also sets the matching frame wherever the new position or size has
// to show at once.
std::shared_ptr<NSLayoutConstraint> constraint(const std::string& identifier, CGFloat constant) {
    auto c = std::make_shared<NSLayoutConstraint>(constant);
    c->setIdentifier(identifier);
    c->setMultiplier(1);
    return c;
}

void makeRound(const std::vector<std::shared_ptr<UILabel>>& badges, CGFloat radius) {
    for (const auto& badge : badges) {
        badge->layer()->setCornerRadius(radius);
        // The corner radius alone does not clip the label's content; masking cuts it to the
        // rounded shape.
        badge->layer()->setMasksToBounds(true);
    }
}

}  // namespace

DiaryContentViewController1::~DiaryContentViewController1() {
    // The observers are registered with this screen's address as their owner, so none may stay
    // registered under it after the screen is destroyed.
    NSNotificationCenter::defaultCenter().removeObserverOwner(this);
}

std::shared_ptr<DiaryContentViewController1> DiaryContentViewController1::initWithNibName(
    const std::string& nibName, const std::string& popName, std::shared_ptr<DiaryRecord> diary,
    const std::string& branchId) {
    auto screen = ScreenFactory::loadNibAs<DiaryContentViewController1>(nibName);
    if (!screen) return nullptr;
    screen->namePOP_ = popName;
    // data_ and the entry share one content object, so what saveData later writes to data_ reaches
    // the entry without another setD_data. For a new entry both diary_ and data_ stay null.
    screen->data_ = diary ? diary->d_data() : nullptr;
    if (diary && !screen->data_) {
        // A stored entry without content is edited as one with empty content.
        screen->data_ = std::make_shared<DiaryData>();
        // Attaches the empty content to the entry; otherwise edits would go to an object the entry
        // does not know. It also keeps the rule saveData relies on: when diary_ is set, data_ is
        // set too.
        diary->setD_data(screen->data_);
    }
    screen->diary_ = std::move(diary);
    screen->branchId_ = branchId;
    screen->arrViewPartner_.clear();
    screen->arrPartner_.clear();
    screen->arrTempPartner_.clear();
    return screen;
}

// Builds the view tree in code, with the outlet names set by hand. The constraints come first
// because the form and the companion area take them as they are created. Positions on the right
// are counted back from the screen width, so the unit column keeps its 16 point margin on any
// width.
void DiaryContentViewController1::loadView() {
    CGRect bounds = UIScreen::mainScreen().bounds();
    CGFloat width = bounds.size.width;
    auto root = std::make_shared<UIView>(bounds);
    root->setBackgroundColor(UIColor::whiteColor());
    setView(root);
    topSpace_ = constraint("topSpace", kTopSpace);
    topSpace_->setOutletName("topSpace");
    viewHeight_ = constraint("viewHeight", kFormHeight);
    viewHeight_->setOutletName("viewHeight");
    // Starts at the height of one row, the fixed one; addView and removePartnerView move it by
    // kRowStep for each further row.
    heightViewPartner_ = constraint("heightViewPartner", kRowStep);
    heightViewPartner_->setOutletName("heightViewPartner");
    form_ = std::make_shared<UIView>(CGRectMake(0, kTopSpace, width, kFormHeight));
    form_->setOutletName("contentView");
    root->addSubview(form_);
    root->addConstraint(topSpace_);
    form_->addConstraint(viewHeight_);

    lbl1_ = DiaryLayout::label(form_, "lbl1", "1", CGRectMake(16, 0, 24, 24));
    DiaryLayout::label(form_, "", "Mô tả", CGRectMake(48, 0, 200, 24));
    txtView_ = std::make_shared<UITextView>(CGRectMake(16, 30, width - 32, 100));
    txtView_->setOutletName("txtView");
    form_->addSubview(txtView_);
    lbl2_ = DiaryLayout::label(form_, "lbl2", "2", CGRectMake(16, 142, 24, 24));
    DiaryLayout::label(form_, "", "Người đi cùng", CGRectMake(48, 142, 150, 24));
    lbl3_ = DiaryLayout::label(form_, "lbl3", "3", CGRectMake(width - 16 - kUnitWidth - 28, 142, 24, 24));
    DiaryLayout::label(form_, "", "Đơn vị", CGRectMake(width - 16 - kUnitWidth, 142, kUnitWidth, 24));
    btnAdd_ = UIButton::buttonWithType(UIButtonTypeSystem);
    btnAdd_->setFrame(CGRectMake(16, 172, 40, 30));
    btnAdd_->setOutletName("btnAdd");
    btnAdd_->setTitle("+");
    form_->addSubview(btnAdd_);
    btnSub_ = UIButton::buttonWithType(UIButtonTypeSystem);
    btnSub_->setFrame(CGRectMake(64, 172, 40, 30));
    btnSub_->setOutletName("btnSub");
    btnSub_->setTitle("-");
    form_->addSubview(btnSub_);
    viewPartner_ = std::make_shared<UIView>(CGRectMake(16, 210, width - 32, kRowStep));
    viewPartner_->setOutletName("viewPartner");
    viewPartner_->addConstraint(heightViewPartner_);
    form_->addSubview(viewPartner_);
    // Width inside viewPartner_, whose own left edge is at 16. On a 320 point screen inner is 288
    // and the unit field starts at 288 - 106 = 182, which is 198 on the form, right under its
    // heading at 320 - 16 - 106 = 198.
    CGFloat inner = width - 32;
    txtNamePartner_ = makeRowField("txtNamePartner", "Người đi cùng", CGRectMake(0, 0, kNameWidth, kRowFieldHeight));
    lineName_ = makeLine(CGRectMake(0, kRowFieldHeight, kNameLineWidth, 1));
    txtDonViPartner_ = makeRowField("txtDonViPartner", "Đơn vị", CGRectMake(inner - kUnitWidth, 0, kUnitWidth, kRowFieldHeight));
    lineDonVi_ = makeLine(CGRectMake(inner - kUnitWidth, kRowFieldHeight, kUnitWidth, 1));
    lineName_->setOutletName("lineName");
    lineDonVi_->setOutletName("lineDonVi");
    for (const auto& v : std::vector<std::shared_ptr<UIView>>{txtNamePartner_, lineName_, txtDonViPartner_, lineDonVi_})
        viewPartner_->addSubview(v);
}

// Wires the controls and then fills the form. initView has to run before getData, because it sets
// countTouch_ to 1 and getData counts up from there for each row it adds.
void DiaryContentViewController1::viewDidLoad() {
    BaseDiaryViewController::viewDidLoad();
    auto weak = weakAs<DiaryContentViewController1>();
    auto self = weak.lock();
    for (const auto& field : {txtNamePartner_, txtDonViPartner_})
        field->setDelegate(std::static_pointer_cast<UITextFieldDelegate>(self));
    for (const auto& button : {btnAdd_, btnSub_}) {
        // The button owns this closure, so a strong pointer to the button or the screen in it
        // would form a cycle and keep both alive.
        std::weak_ptr<UIButton> weakButton = button;
        button->addTarget([weak, weakButton] {
            auto screen = weak.lock();
            auto pressed = weakButton.lock();
            if (screen && pressed) screen->touchUpInside(pressed);
        }, UIControlEventTouchUpInside);
    }
    auto tap = std::make_shared<UITapGestureRecognizer>([weak] {
        if (auto screen = weak.lock()) screen->dismissKeyboard();
    });
    // Lets a tap that closes the keyboard still reach the button or field under it.
    tap->setCancelsTouchesInView(false);
    view()->addGestureRecognizer(tap);
    setupMenuBarButtonItems();
    initView();
    if (diary_) getData();
}

void DiaryContentViewController1::viewWillAppear(bool animated) {
    BaseDiaryViewController::viewWillAppear(animated);
    auto weak = weakAs<DiaryContentViewController1>();
    auto& center = NSNotificationCenter::defaultCenter();
    // Clears earlier registrations first, so that a screen appearing again, for example after the
    // second step is popped, does not handle each keyboard notification twice.
    center.removeObserverOwner(this);
    center.addObserverForName(
        UIKeyboardDidShowNotification,
        [weak](const NSNotification& notification) {
            if (auto screen = weak.lock()) screen->keyboardDidShow(notification);
        },
        this);
    center.addObserverForName(
        UIKeyboardDidHideNotification,
        [weak](const NSNotification&) {
            if (auto screen = weak.lock()) screen->keyboardDidHide();
        },
        this);
    setAutomaticallyAdjustsScrollViewInsets(false);
}

void DiaryContentViewController1::viewWillDisappear(bool animated) {
    BaseDiaryViewController::viewWillDisappear(animated);
    NSNotificationCenter::defaultCenter().removeObserverOwner(this);
}

void DiaryContentViewController1::initView() {
    // Only a screen of exactly this height gets the other content height. It is set before any row
    // is added, so addView's increments build on it.
    if (UIScreen::mainScreen().bounds().size.height == kSmallScreenHeight)
        viewHeight_->setConstant(kSmallScreenContentHeight);
    setTitle("POP " + namePOP_);
    DiaryLayout::bordered(txtView_);
    std::vector<std::shared_ptr<UILabel>> badges{lbl1_, lbl2_, lbl3_};
    // Half the width makes a square badge a circle: 24 points wide gives a radius of 12. The
    // queued block copies the labels and the radius, so it does not need the screen to be alive
    // when it runs.
    CGFloat radius = lbl1_->frame().size.width / 2;
    dispatchMainAsync([badges, radius] { makeRound(badges, radius); });
    navigationItem()->setRightBarButtonItem(rightMenuBarButtonItem());
    countTouch_ = 1;
}

// Puts the first companion in the fixed row and each later one in a row of its own. With three
// companions countTouch_ goes from 1 to 3 and addView runs twice. The list is used up from the
// front on a copy, so the entry's own list keeps its companions. A null companion gives empty
// fields.
void DiaryContentViewController1::getData() {
    if (!data_) return;
    txtView_->setText(data_->data_mota());
    arrTempPartner_ = data_->data_arrPartner();
    if (arrTempPartner_.empty()) return;
    auto first = arrTempPartner_.front();
    arrTempPartner_.erase(arrTempPartner_.begin());
    txtNamePartner_->setText(first ? first->p_ten() : "");
    txtDonViPartner_->setText(first ? first->p_donvi() : "");
    while (!arrTempPartner_.empty()) {
        auto partner = arrTempPartner_.front();
        arrTempPartner_.erase(arrTempPartner_.begin());
        // Counted before addView, which takes the row's number and position from countTouch_; the
        // add button follows the same order.
        ++countTouch_;
        addView();
        // The row addView has just appended. The reference is used only before the next addView,
        // which may move the list's storage.
        const ViewRecord& row = arrViewPartner_.back();
        row.txtName->setText(partner ? partner->p_ten() : "");
        row.txtDonVi->setText(partner ? partner->p_donvi() : "");
    }
}

void DiaryContentViewController1::touchUpInside(const std::shared_ptr<UIButton>& button) {
    if (button == btnAdd_) {
        ++countTouch_;
        addView();
    } else if (button == btnSub_) {
        // The fixed row cannot be removed. Between presses countTouch_ is the size of
        // arrViewPartner_ plus one, so 1 means there is no added row left.
        if (countTouch_ == 1) return;
        --countTouch_;
        removePartnerView();
        if (arrViewPartner_.empty()) {
            // The anchor row is gone from the screen, so the next added row must be placed from
            // the fixed row's line again.
            txtNameFirst_ = nullptr;
            txtDonViFirst_ = nullptr;
        }
    }
}

// Appends one companion row below the others. The caller has already raised countTouch_, so the
// first added row is number 2 and its fields are named txtNamePartner2 and txtDonViPartner2.
void DiaryContentViewController1::addView() {
    int k = countTouch_;
    auto self = std::static_pointer_cast<UITextFieldDelegate>(sharedAs<DiaryContentViewController1>());
    ViewRecord row;
    row.txtName = makeRowField("txtNamePartner" + std::to_string(k), "Người đi cùng", CGRectZero);
    row.txtName->setDelegate(self);
    row.lineName = makeLine(CGRectZero);
    row.txtDonVi = makeRowField("txtDonViPartner" + std::to_string(k), "Đơn vị", CGRectZero);
    row.txtDonVi->setDelegate(self);
    row.lineDonVi = makeLine(CGRectZero);
    for (const auto& v : std::vector<std::shared_ptr<UIView>>{row.txtName, row.lineName, row.txtDonVi, row.lineDonVi}) {
        v->setTranslatesAutoresizingMaskIntoConstraints(false);
        viewPartner_->addSubview(v);
    }
    // The first added row is placed from the fixed row's line, and all later ones from the first
    // added row. The anchor is chosen before txtNameFirst_ is set, or the first row would be
    // anchored to itself.
    std::shared_ptr<UIView> anchor = txtNameFirst_ ? std::static_pointer_cast<UIView>(txtNameFirst_) : lineName_;
    if (!txtNameFirst_) {
        txtNameFirst_ = row.txtName;
        txtDonViFirst_ = row.txtDonVi;
    }
    addConstrain(row.txtName, viewPartner_, anchor, row.txtDonVi, row.lineName, row.lineDonVi);
    heightViewPartner_->setConstant(heightViewPartner_->constant() + kRowStep);
    viewHeight_->setConstant(viewHeight_->constant() + kRowStep);
    CGRect partnerFrame = viewPartner_->frame();
    partnerFrame.size.height = heightViewPartner_->constant();
    viewPartner_->setFrame(partnerFrame);
    arrViewPartner_.push_back(row);
}

void DiaryContentViewController1::addConstrain(const std::shared_ptr<UITextField>& txtName,
                                               const std::shared_ptr<UIView>& container,
                                               const std::shared_ptr<UIView>& anchor,
                                               const std::shared_ptr<UITextField>& txtDonVi,
                                               const std::shared_ptr<UIView>& lineName,
                                               const std::shared_ptr<UIView>& lineDonVi) {
    // Distance from the anchor's top. Row 2 lies 2 * kRowStep - 68 below the top of lineName_, row
    // 3 lies 3 * kRowStep - 68 below row 2, and from there each row is kRowStep below the one
    // before, since the anchor stays the same.
    CGFloat offset = kRowStep * countTouch_ - 68;
    CGFloat top = anchor->frame().origin.y + offset;
    CGFloat right = container->frame().size.width;
    // Only the constraints' values are kept; the frames follow them.
    for (const auto& [identifier, constant] : std::vector<std::pair<std::string, CGFloat>>{
             {"name.left", 0}, {"name.top", offset}, {"name.width", kNameWidth}, {"name.height", kRowFieldHeight},
             {"unit.right", 0}, {"unit.top", offset}, {"unit.width", kUnitWidth}, {"unit.height", kRowFieldHeight},
             {"nameLine.left", 0}, {"nameLine.top", kRowFieldHeight}, {"nameLine.width", kNameLineWidth},
             {"nameLine.height", 1}, {"unitLine.right", 0}, {"unitLine.top", kRowFieldHeight},
             {"unitLine.width", kUnitWidth}, {"unitLine.height", 1}})
        container->addConstraint(constraint(identifier, constant));
    txtName->setFrame(CGRectMake(0, top, kNameWidth, kRowFieldHeight));
    txtDonVi->setFrame(CGRectMake(right - kUnitWidth, top, kUnitWidth, kRowFieldHeight));
    lineName->setFrame(CGRectMake(0, top + kRowFieldHeight, kNameLineWidth, 1));
    lineDonVi->setFrame(CGRectMake(right - kUnitWidth, top + kRowFieldHeight, kUnitWidth, 1));
}

// Takes back what addView did for the last row, in both height constants and the frame. Lowering
// countTouch_ and clearing the anchor are left to touchUpInside, so calling this alone would break
// the row count.
void DiaryContentViewController1::removePartnerView() {
    if (arrViewPartner_.empty()) return;
    ViewRecord row = arrViewPartner_.back();
    for (const auto& v : std::vector<std::shared_ptr<UIView>>{row.txtName, row.lineName, row.txtDonVi, row.lineDonVi})
        v->removeFromSuperview();
    arrViewPartner_.pop_back();
    heightViewPartner_->setConstant(heightViewPartner_->constant() - kRowStep);
    viewHeight_->setConstant(viewHeight_->constant() - kRowStep);
    CGRect partnerFrame = viewPartner_->frame();
    partnerFrame.size.height = heightViewPartner_->constant();
    viewPartner_->setFrame(partnerFrame);
}

std::shared_ptr<UIBarButtonItem> DiaryContentViewController1::rightMenuBarButtonItem() {
    auto weak = weakAs<DiaryContentViewController1>();
    return BarButtons::withImage("ic_next", "Tiếp", [weak] {
        if (auto self = weak.lock()) self->nextButtonPressed();
    });
}

// Closes the keyboard and resets the top space whether or not saveData accepted the form, so this
// also happens behind an alert.
void DiaryContentViewController1::nextButtonPressed() {
    saveData();
    view()->endEditing(true);
    topSpace_->setConstant(kTopSpace);
}

bool DiaryContentViewController1::readRow(const std::shared_ptr<UITextField>& name,
                                          const std::shared_ptr<UITextField>& unit) {
    bool nameBlank = SiUtils::checkWhiteSpace(name->text());
    bool unitBlank = SiUtils::checkWhiteSpace(unit->text());
    // A row passes when both fields are filled or both are blank; a name without a unit, or the
    // reverse, stops the save. A row blank in both still adds a partner, so arrPartner_ gets one
    // entry per row in screen order.
    if (nameBlank != unitBlank) {
        showAlertBox(DiaryAlerts::kNotice, kHalfCompanion);
        return false;
    }
    auto partner = std::make_shared<PartnerRecord>();
    partner->setP_ten(name->text());
    partner->setP_donvi(unit->text());
    arrPartner_.push_back(partner);
    return true;
}

void DiaryContentViewController1::saveData() {
    // A refused attempt can leave rows behind: if row 1 passes and row 2 is half filled,
    // arrPartner_ holds one partner, which the next press would otherwise save twice.
    arrPartner_.clear();
    if (SiUtils::checkWhiteSpace(txtView_->text())) {
        showAlertBox(DiaryAlerts::kNotice, kNoDescription);
        return;
    }
    // All rows are read before anything is written, so a refused form leaves the entry as it was.
    // Reading stops at the first bad row, which means one alert per press.
    if (!readRow(txtNamePartner_, txtDonViPartner_)) return;
    for (const auto& row : arrViewPartner_)
        if (!readRow(row.txtName, row.txtDonVi)) return;
    if (diary_) {
        data_->setData_arrPartner(arrPartner_);
        data_->setData_mota(txtView_->text());
        showSecondStep(diary_);
        return;
    }
    // diary_ stays null for a new entry, so each accepted press builds a fresh record, and
    // showSecondStep has to pass it on to a second step that already exists.
    auto entry = std::make_shared<DiaryRecord>();
    entry->setD_Id(DiaryTexts::kNewEntryId);
    entry->setD_branchId(branchId_);
    entry->setD_popName(namePOP_);
    auto content = std::make_shared<DiaryData>();
    content->setData_arrPartner(arrPartner_);
    content->setData_mota(txtView_->text());
    content->setData_mucdichvaopop(DiaryTexts::kPurposeOpening);
    entry->setD_data(content);
    showSecondStep(entry);
}

void DiaryContentViewController1::showSecondStep(const std::shared_ptr<DiaryRecord>& entry) {
    if (!diaryContentViewController2_) {
        diaryContentViewController2_ = DiaryContentViewController2::initWithNibName(DiaryContentViewController2::kNibName,
                                                                                   namePOP_, entry);
        if (!diaryContentViewController2_) return;
    } else if (!diary_ && diaryContentViewController2_->getDataHandler()) {
        diaryContentViewController2_->getDataHandler()(entry);
    }
    if (auto navigation = navigationController()) navigation->pushViewController(diaryContentViewController2_, true);
}

void DiaryContentViewController1::dismissKeyboard() { view()->endEditing(true); }

void DiaryContentViewController1::keyboardDidShow(const NSNotification& notification) {
    // Moves the form up by the whole keyboard height, so a keyboard of 216 points puts its top at
    // -216. Only text fields count as active: txtView_ is given no delegate here, so writing the
    // description leaves the form in place.
    if (activeTextField()) topSpace_->setConstant(-UIViewController::keyboardSize(notification).height);
    else topSpace_->setConstant(kTopSpace);
    CGRect frame = form_->frame();
    frame.origin.y = topSpace_->constant();
    form_->setFrame(frame);
}

void DiaryContentViewController1::keyboardDidHide() {
    topSpace_->setConstant(kTopSpace);
    CGRect frame = form_->frame();
    frame.origin.y = kTopSpace;
    form_->setFrame(frame);
}

void DiaryContentViewController1::textFieldDidBeginEditing(const std::shared_ptr<UITextField>& textField) {
    activeTextField_ = textField;
}

void DiaryContentViewController1::textFieldDidEndEditing(const std::shared_ptr<UITextField>& textField) {
    // Compares first, so that a late end of one field does not clear another that has begun
    // editing in the meantime.
    if (activeTextField() == textField) activeTextField_.reset();
}
