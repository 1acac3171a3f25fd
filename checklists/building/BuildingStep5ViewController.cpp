/*
 * Builds the table of the batteries step and manages its rows of reading fields.
 * layoutExtraControls makes the fixed row, restoreExtra adds rows for the stored readings, and the
 * two buttons reach addAccu and removeLastRow through TouchUpInside. Three values must move
 * together: rowCount_, the size of arrViewAccu_, and accuIndex_, the number of the last reading,
 * which is twice the row count. The fixed row has to exist before fixedRow() is used, since that
 * takes the front of the vector. The table's second check carries the rows back to the record.
 */
#include "checklists/building/BuildingStep5ViewController.h"

#include "checklists/hub/PopHolders.h"
#include "foundation/registries/ShareData.h"

namespace {

// The checks receive the step as its base class, so the battery rows are reached by a cast that
// gives null for a screen of another class.
const BuildingStep5ViewController* batteryStep(const WizardStepViewController& step) {
    return dynamic_cast<const BuildingStep5ViewController*>(&step);
}

std::shared_ptr<UIButton> batteryButton(const std::string& outlet, const std::string& title, CGRect frame) {
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setOutletName(outlet);
    button->setTitle(title);
    button->setFrame(frame);
    return button;
}

// Each reading field shows the battery it is for.
void namedForBattery(const AccuRecord& row) {
    row.txt1->setPlaceholder(row.label1->text());
    row.txt2->setPlaceholder(row.label2->text());
}

}  // namespace

StepDefinition BuildingSteps::step5() {
    StepDefinition d;
    d.holder = [] { return ShareData::instance()->buildingProxy(); };
    d.step = 5;
    d.nextNib = "BuildingStep6ViewController";
    d.section = StepSection{"chk_step5_dokiem_vesinh_accu", "bst5_step5_dokiem_vesinh_accu", "Đo kiểm, vệ sinh accu",
                            "building_step5_contentView"};
    d.switches = {{"chk_kaccu", "bst5_kaccu", "Kệ accu"},
                  {"chk_vb", "bst5_vb", "Vỏ bình"},
                  {"chk_cb", "bst5_cb", "Cọc bình"},
                  {"chk_dnb", "bst5_dnb", "Dây nối bình"},
                  {"chk_dnhan", "bst5_dnhan", "Nhãn accu, dây sensor"},
                  {"chk_vtsna", "bst5_vtsna", "Vị trí dây sensor nhiệt accu"},
                  {"chk_ups", "bst5_ups", "UPS"}};
    d.slots = {{"Accu/UPS", "accuUPS1", true}, {"Accu/UPS", "accuUPS2", true}, {"Other", "other1", false}};
    // The order matters: a failed note rule should leave the stored readings as they were, and the
    // slots are asked for after the readings.
    d.checks = {
        StepCheck::noteRule({"chk_dnhan", "chk_cb", "chk_vb", "chk_vtsna", "chk_kaccu", "chk_dnb", "chk_ups"}),
        // Once the note passes the readings are written, whatever follows.
        StepCheck::failing([](const WizardStepViewController& step) -> std::optional<std::string> {
            const auto* battery = batteryStep(step);
            if (!battery) return std::nullopt;
            // Written before the fields are tested, so a step refused for an empty reading has
            // still stored the ones that were typed.
            battery->saveAccu();
            for (int row = 0; row < battery->rowCount(); ++row) {
                // Indexing by rowCount_ relies on the count not passing the size of arrViewAccu_,
                // which holds as long as each raise of the count comes with an addAccu.
                const auto& accu = battery->arrViewAccu()[static_cast<size_t>(row)];
                if (accu.txt1->text().empty() || accu.txt2->text().empty()) return std::string(BuildingStep5ViewController::kReadingsMessage);
            }
            return std::nullopt;
        }),
        StepCheck::requiredSlots()};
    d.screen.bar = StepScreenVariant::Bar::opaque;
    d.screen.keyboard = StepScreenVariant::Keyboard::contentSize;
    d.screen.touchesEndEditing = true;
    d.screen.saveBeforePush = true;
    d.screen.heights = {{"heighView", {480, 568}, 170}, {"heighView", {}, 100}, {"heightViewAccu", {}, 100}};
    return d;
}

BuildingStep5ViewController::BuildingStep5ViewController()
    : BuildingWizardStep("BuildingStep5ViewController", BuildingSteps::step5()) {}

// Returns the y where the next control may start: 100 points of battery view and a gap of 4.
CGFloat BuildingStep5ViewController::layoutExtraControls(const std::shared_ptr<UIView>& content, CGFloat y,
                                                         CGFloat width) {
    accuView_ = std::make_shared<UIView>(CGRectMake(0, y, width, 100));
    accuView_->setOutletName("accuView");
    content->addSubview(accuView_);
    auto fixed = AccuRecord::make(1, 0, width);
    fixed.label1->setOutletName("lblAccu1");
    fixed.label2->setOutletName("lblAccu2");
    fixed.txt1->setOutletName("txt_ts_accu1");
    fixed.txt2->setOutletName("txt_ts_accu2");
    for (const auto& view : std::vector<std::shared_ptr<UIView>>{fixed.label1, fixed.txt1, fixed.label2, fixed.txt2})
        accuView_->addSubview(view);
    arrViewAccu_ = {fixed};
    namedForBattery(fixed);
    // The buttons keep their actions and the screen keeps the buttons, so a strong capture of
    // either would form a cycle that is never freed.
    auto weak = std::weak_ptr<BuildingStep5ViewController>(sharedAs<BuildingStep5ViewController>());
    btnAddAccu_ = batteryButton("btnAddAccu", "+", CGRectMake(15, y + 64, 44, 30));
    btnRemoveAccu_ = batteryButton("btnRemoveAccu", "-", CGRectMake(70, y + 64, 44, 30));
    for (const auto& button : {btnAddAccu_, btnRemoveAccu_}) {
        std::weak_ptr<UIButton> sender = button;
        button->addTarget(
            [weak, sender] {
                auto self = weak.lock();
                // The pressed button is passed on because TouchUpInside tells add from remove by
                // comparing pointers.
                if (auto pressed = sender.lock(); self && pressed) self->TouchUpInside(pressed);
            },
            UIControlEventTouchUpInside);
        content->addSubview(button);
    }
    return y + 104;
}

void BuildingStep5ViewController::viewDidLoad() {
    // Reset ahead of the base call: a reset after it would wipe the counts of any rows restored
    // while the base class loads.
    rowCount_ = 1;
    accuIndex_ = 2;
    WizardStepViewController::viewDidLoad();
    setKeyboardTypeNumber();
}

void BuildingStep5ViewController::keepKeyboardAnchor(const std::shared_ptr<UITextField>& field) {
    auto note = txt_note();
    // Without a field or a note, and for the note itself, the base class's anchor applies; the
    // room for rows is meant for readings alone. With three rows and a note 40 points high, that
    // room is 120.
    if (!field || !note || field == note) return BuildingWizardStep::keepKeyboardAnchor(field);
    setKeyboardAnchor(note->frame().origin,
                      note->frame().size.height * static_cast<CGFloat>(arrViewAccu_.size()));
}

void BuildingStep5ViewController::setKeyboardTypeNumber() {
    adoptDecimalField(fixedRow().txt1);
    adoptDecimalField(fixedRow().txt2);
}

// Five stored readings give three rows: the fixed row takes two, row 2 takes two and row 3 takes
// the last. The loop ends because addAccu makes its new row take from arrTempAccu_, so that step
// must stay in addAccu.
void BuildingStep5ViewController::restoreExtra() {
    arrTempAccu_ = record()->accu();
    // Two readings to a row, each leaving the pending copy as it is placed;
    // the record keeps them all until "next" writes the rows again.
    fixedRow().takeReadings(arrTempAccu_);
    while (!arrTempAccu_.empty()) {
        ++rowCount_;
        addAccu(rowCount_);
    }
}

void BuildingStep5ViewController::TouchUpInside(const std::shared_ptr<UIButton>& sender) {
    if (sender == btnAddAccu_) {
        // The count goes up first because addAccu expects the number of the new row, not of the
        // last existing one.
        ++rowCount_;
        addAccu(rowCount_);
    } else if (sender == btnRemoveAccu_) {
        removeLastRow();
    }
}

// Going from three rows to two takes rowCount_ from 3 to 2 and accuIndex_ from 6 to 4, so the next
// row added is captioned from 5 again. With the fixed row alone nothing is removed.
void BuildingStep5ViewController::removeLastRow() {
    if (rowCount_ > 1) {
        --rowCount_;
        removeAccu();
        accuIndex_ -= 2;
    }
    if (rowCount_ == 1) {
        accuIndex_ = 2;
        // These point at the first added row; once it is gone they are released, so that the next
        // row added becomes the first.
        lblFirst_.reset();
        txtFirst_.reset();
    }
}

// The row number decides the position, while accuIndex_ decides the captions: for row 2 accuIndex_
// is 2, the row starts at reading 3, and the index moves on to 4.
void BuildingStep5ViewController::addAccu(int row) {
    CGFloat width = accuView_->frame().size.width;
    auto added = AccuRecord::make(accuIndex_ + 1, 0, width);
    accuIndex_ += 2;
    for (const auto& view : added.views()) accuView_->addSubview(view);
    adoptDecimalField(added.txt1);
    adoptDecimalField(added.txt2);
    namedForBattery(added);
    if (!lblFirst_) {
        lblFirst_ = added.label1;
        txtFirst_ = added.txt1;
    }
    addConstrain(added, row);
    arrViewAccu_.push_back(added);
    added.takeReadings(arrTempAccu_);
    growHeights(kRowHeight);
}

// Places the row by offset from the fixed row, so moving that one moves the added rows too. Row 3
// lies 70 points below it. With a left edge of 0 the four views start at 20, 97, 172 and 250, and
// the last field ends at 300.
void BuildingStep5ViewController::addConstrain(const AccuRecord& accuRow, int count) {
    CGFloat d = kRowHeight * static_cast<CGFloat>(count - 1);
    CGFloat left = accuView_->bounds().origin.x;
    CGFloat labelTop = fixedRow().label1->frame().origin.y + d;
    CGFloat fieldTop = fixedRow().txt1->frame().origin.y + d;
    CGFloat label1 = left + 20;
    CGFloat field1 = label1 + 77;
    CGFloat label2 = field1 + 75;
    CGFloat field2 = label2 + 78;
    accuRow.label1->setFrame(CGRectMake(label1, labelTop, 75, 25));
    accuRow.txt1->setFrame(CGRectMake(field1, fieldTop, 50, 30));
    accuRow.label2->setFrame(CGRectMake(label2, labelTop, 75, 25));
    accuRow.txt2->setFrame(CGRectMake(field2, fieldTop, 50, 30));
}

void BuildingStep5ViewController::removeAccu() {
    if (arrViewAccu_.size() < 2) return;
    const auto& last = arrViewAccu_.back();
    // The views leave the screen before pop_back, because `last` refers to the element that
    // pop_back destroys.
    for (const auto& view : last.views()) view->removeFromSuperview();
    arrViewAccu_.pop_back();
    growHeights(-kRowHeight);
}

// A negative value shrinks. The constraints and the frame change by the same amount, so the
// battery view's own size stays in step with its constraint; a constraint that is not there is
// skipped.
void BuildingStep5ViewController::growHeights(CGFloat by) {
    for (const auto& constraint : {heightViewAccu(), heighView()})
        if (constraint) constraint->setConstant(constraint->constant() + by);
    accuView_->setFrame(CGRectMake(accuView_->frame().origin.x, accuView_->frame().origin.y,
                                   accuView_->frame().size.width, accuView_->frame().size.height + by));
}

void BuildingStep5ViewController::saveAccu() const {
    // The cast is sound because rowCount_ starts at 1 and is lowered only while above 1.
    record()->accu() = AccuRecord::readings(arrViewAccu_, static_cast<size_t>(rowCount_));
}

void BuildingStep5ViewController::sectionSwitched(bool on) {
    if (on) {
        fixedRow().txt1->setText("");
        fixedRow().txt2->setText("");
    }
    while (rowCount_ > 1) removeLastRow();
}
