/*
 * Runs the battery readings of outdoor step 6: fields in groups of four, of which the first group
 * is shown and further ones are added or removed with two buttons. Layout builds every group at
 * once and only hides the later ones, so adding a group creates no views. accuGroupCount ties the
 * parts together: the buttons and the restore set it, and the check of "next" and the save read it
 * through shownAccuFields(). Fields must be laid out before viewDidLoad() collects them into
 * arrAccu_, which restoring and saving work on.
 */
#include <algorithm>

#include "checklists/hub/ChecklistHolder.h"
#include "checklists/outdoor/OutdoorSteps.h"
#include "platform/ui/UIButton.h"

// Groups shown beyond the first, from 0 to kAccuGroups - 1, so 0 still means four fields. It is
// static: one count serves every instance of the screen, and loading any of them sets it back to
// 0.
int OutdoorStep6ViewController::accuGroupCount = 0;

namespace {

constexpr int kFieldsPerGroup = 4;
// Distance between rows inside the view; the view's own height comes from accuViewHeight(), which
// starts at 80 rather than 70.
constexpr CGFloat kGroupRowHeight = 70;

}  // namespace

// Takes the total number of groups, not accuGroupCount, so callers add one. Out-of-range values
// are clamped: 0 gives 80, as 1 does, and 3 gives 210.
CGFloat OutdoorStep6ViewController::accuViewHeight(int groups) {
    static const CGFloat heights[kAccuGroups] = {80, 140, 210, 280, 350, 420};
    return heights[std::clamp(groups, 1, kAccuGroups) - 1];
}

OutdoorStep6ViewController::OutdoorStep6ViewController()
    : WizardStepViewController(kNibName, outdoorStepDefinition(6)) {}

CGFloat OutdoorStep6ViewController::layoutExtraControls(const std::shared_ptr<UIView>& content, CGFloat y,
                                                        CGFloat width) {
    heightViewAccu_ = std::make_shared<NSLayoutConstraint>(accuViewHeight(1));
    heightViewAccu_->setOutletName("heightViewAccu");
    viewAccu_ = std::make_shared<UIView>(CGRectMake(0, y, width, kGroupRowHeight * kAccuGroups));
    // With a width of 320 a column is 72.5 wide, so the sixth field (i = 5) lands at x 87.5 in the
    // second row, top 70.
    CGFloat column = (width - 30) / kFieldsPerGroup;
    for (int i = 0; i < kAccuFields; ++i) {
        CGFloat x = 15 + column * static_cast<CGFloat>(i % kFieldsPerGroup);
        CGFloat top = kGroupRowHeight * static_cast<CGFloat>(i / kFieldsPerGroup);
        auto caption = std::make_shared<UILabel>(CGRectMake(x, top, column - 6, 21));
        caption->setText("Accu " + std::to_string(i + 1));
        // Group 1's captions belong to the layout; the others are outlets.
        if (i >= kFieldsPerGroup) caption->setOutletName("lblAccu" + std::to_string(i + 1));
        auto field = std::make_shared<UITextField>(CGRectMake(x, top + 24, column - 6, 34));
        field->setOutletName("txt_ts_accu" + std::to_string(i + 1));
        adoptDecimalField(field);
        viewAccu_->addSubview(caption);
        viewAccu_->addSubview(field);
        captions_.push_back(caption);
        fieldsInLayout_.push_back(field);
    }
    content->addSubview(viewAccu_);
    // Needs captions_ and fieldsInLayout_ filled, because setGroupHidden() indexes both without a
    // bounds check.
    for (int group = 2; group <= kAccuGroups; ++group) setGroupHidden(group, true);
    // Counts the rows of every group, hidden ones too, so showing a group never needs the buttons'
    // frames recalculated. With y 100 and six groups they sit at 528.
    CGFloat buttons = y + kGroupRowHeight * kAccuGroups + 8;
    std::weak_ptr<OutdoorStep6ViewController> weakSelf = sharedAs<OutdoorStep6ViewController>();
    btnAddAccu_ = std::make_shared<UIButton>(CGRectMake(15, buttons, width / 2 - 20, 36));
    btnAddAccu_->setOutletName("btnAddAccu");
    btnAddAccu_->setTitle("Thêm accu");
    btnRemoveAccu_ = std::make_shared<UIButton>(CGRectMake(width / 2 + 5, buttons, width / 2 - 20, 36));
    btnRemoveAccu_->setOutletName("btnRemoveAccu");
    btnRemoveAccu_->setTitle("Bớt accu");
    for (const auto& button : {btnAddAccu_, btnRemoveAccu_}) {
        // Both captures are weak because the screen owns the button and the button owns this
        // action; a strong one would form a cycle and keep them alive.
        std::weak_ptr<UIControl> sender = button;
        button->addTarget(
            [weakSelf, sender] {
                if (auto self = weakSelf.lock()) self->TouchUpInSide(sender.lock());
            },
            UIControlEventTouchUpInside);
        content->addSubview(button);
    }
    return buttons + 48;
}

void OutdoorStep6ViewController::viewDidLoad() {
    // The count and the list are made ready before the base class loads, since restoreExtra() sets
    // the count and writes into arrAccu_. The clear matters because createArrAccu() appends, and a
    // second load would otherwise double the fields.
    accuGroupCount = 0;
    arrAccu_.clear();
    createArrAccu();
    WizardStepViewController::viewDidLoad();
    setKeyboardTypeNumber();
}

void OutdoorStep6ViewController::createArrAccu() {
    arrAccu_.insert(arrAccu_.end(), fieldsInLayout_.begin(), fieldsInLayout_.end());
}

void OutdoorStep6ViewController::setKeyboardTypeNumber() {
    for (const auto& field : arrAccu_) field->setKeyboardType(UIKeyboardTypeDecimalPad);
}

// Takes the battery number, counted from 1. Numbers 1 to 4 give null, as do numbers past the last
// field; 5 gives captions_[4].
std::shared_ptr<UILabel> OutdoorStep6ViewController::lblAccu(int field) const {
    if (field <= kFieldsPerGroup || field > kAccuFields) return nullptr;
    return captions_[static_cast<size_t>(field - 1)];
}

// Groups count from 1: group 2 covers indices 4 to 7. Only visibility changes, so a removed group
// keeps its text and shows it again when added back.
void OutdoorStep6ViewController::setGroupHidden(int group, bool hidden) {
    for (int i = (group - 1) * kFieldsPerGroup; i < group * kFieldsPerGroup; ++i) {
        captions_[static_cast<size_t>(i)]->setHidden(hidden);
        fieldsInLayout_[static_cast<size_t>(i)]->setHidden(hidden);
    }
}

std::vector<std::shared_ptr<UITextField>> OutdoorStep6ViewController::shownAccuFields() const {
    size_t shown = static_cast<size_t>(kFieldsPerGroup * (accuGroupCount + 1));
    // A count of 2 gives the first 12 fields. The cap by the list's size makes the result empty,
    // not out of range, before the fields are collected.
    return {arrAccu_.begin(), arrAccu_.begin() + static_cast<std::ptrdiff_t>(std::min(shown, arrAccu_.size()))};
}

void OutdoorStep6ViewController::TouchUpInSide(const std::shared_ptr<UIControl>& sender) {
    int shownBefore = accuGroupCount;
    if (sender && sender == btnAddAccu_) {
        if (shownBefore >= kAccuGroups - 1) {
            accuGroupCount = kAccuGroups - 1;
            return;
        }
        accuGroupCount = shownBefore + 1;
        // The new group's number is the old count plus 2: from count 0, group 2 appears and the
        // height becomes 140.
        setGroupHidden(shownBefore + 2, false);
        heightViewAccu_->setConstant(accuViewHeight(shownBefore + 2));
    } else if (sender && sender == btnRemoveAccu_) {
        if (shownBefore <= 0) {
            accuGroupCount = 0;
            return;
        }
        accuGroupCount = shownBefore - 1;
        // The last shown group is the old count plus 1: from count 2, group 3 is hidden and the
        // height falls to that of two groups, 140.
        setGroupHidden(shownBefore + 1, true);
        heightViewAccu_->setConstant(accuViewHeight(shownBefore));
    }
}

// k is the number of groups beyond the first. It only reveals groups and never hides one; 0 leaves
// the height and visibility as they are.
void OutdoorStep6ViewController::showAccu(int k) {
    if (k < 1 || k > kAccuGroups - 1) return;
    heightViewAccu_->setConstant(accuViewHeight(k + 1));
    for (int group = 2; group <= k + 1; ++group) setGroupHidden(group, false);
}

void OutdoorStep6ViewController::restoreExtra() {
    const auto& readings = record()->accu();
    // A count that is not a multiple of four still shows every reading's
    // group; nothing past the 24th field is shown.
    int groups = std::min<int>(kAccuGroups, static_cast<int>((readings.size() + kFieldsPerGroup - 1) / kFieldsPerGroup));
    // Six readings round up to two groups and give a count of 1, with fields 7 and 8 left as they
    // were. No readings give 0 groups, which the max turns into 0 instead of -1.
    accuGroupCount = std::max(0, groups - 1);
    showAccu(accuGroupCount);
    for (size_t i = 0; i < readings.size() && i < arrAccu_.size(); ++i) arrAccu_[i]->setText(readings[i]);
}

void OutdoorStep6ViewController::saveExtra() { saveAccu(); }

void OutdoorStep6ViewController::saveAccu() {
    auto& readings = record()->accu();
    // Emptied first so that a repeated save replaces the readings. They are stored by order alone,
    // without their field number, and text in hidden groups is left out.
    readings.clear();
    for (const auto& field : shownAccuFields())
        if (!field->text().empty()) readings.push_back(field->text());
}
