/*
 * Builds one wizard step from a StepDefinition, fills it from the holder's record, checks it and
 * leads on to the next screen. loadView makes the controls, and viewDidLoad then makes the photo
 * grid, restores the record and attaches the listeners. The lists switches_ and fields_ run
 * parallel to the definition's lists, so an index into one serves for the other. getDataCompletion
 * carries the record to the controls and saveData carries them back, with handedOver_ remembering
 * which photographs the last save gave to the record. nextButtonPressed runs the checks in order
 * before it saves and pushes.
 */
#include "checklists/hub/WizardStepViewController.h"

#include <algorithm>
#include <cstdlib>

#include "checklists/hub/ChecklistHolder.h"
#include "checklists/hub/ChecklistKind.h"
#include "checklists/hub/StepSwitchRow.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/registries/ShareValues.h"
#include "foundation/utilities/AppLog.h"
#include "foundation/utilities/SiUtils.h"
#include "platform/core/Foundation.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/ScreenFactory.h"

namespace {

std::string textOf(const std::shared_ptr<UITextField>& field) { return field ? field->text() : std::string(); }

// The whole text has to be read as a number: "1.5" passes, while "1.5a" stops at the "a" and
// fails. The search for a digit turns away words such as "inf" and "nan", which strtod accepts.
bool isDecimal(const std::string& text) {
    if (text.empty()) return false;
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    return end && *end == '\0' && text.find_first_of("0123456789") != std::string::npos;
}

}  // namespace

// ==== Checks ====================================================================

StepCheck StepCheck::requiredValue(const std::string& outlet, const std::string& message) {
    // A field that does not exist reads as empty, so an outlet name without a field makes this
    // check fail every time.
    return {[outlet](const WizardStepViewController& step) { return !textOf(step.fieldNamed(outlet)).empty(); },
            message};
}

StepCheck StepCheck::noteRule(std::vector<std::string> switches, const std::string& message) {
    // The note matters only when at least one of the switches is off; with all of them on an empty
    // note passes. An outlet without a switch does not count as off.
    return {[switches](const WizardStepViewController& step) {
                bool anyOff = false;
                for (const auto& outlet : switches) {
                    auto control = step.switchNamed(outlet);
                    anyOff = anyOff || (control && !control->isOn());
                }
                return !anyOff || BasePOPViewController::checkSpaceInText(step.txt_note());
            },
            message};
}

StepCheck StepCheck::requiredSlots(const std::string& message) {
    // Only slots marked required are looked at, so a step without required slots passes.
    return {[](const WizardStepViewController& step) {
                const auto& slots = step.grid()->slots();
                for (size_t i = 0; i < slots.size(); ++i)
                    if (slots[i].required && !step.grid()->isFilled(i)) return false;
                return true;
            },
            message};
}

StepCheck StepCheck::decimalValid(const std::string& outlet, const std::string& message) {
    return {[outlet](const WizardStepViewController& step) { return isDecimal(textOf(step.fieldNamed(outlet))); },
            message};
}

StepCheck StepCheck::chosen(std::function<bool(const WizardStepViewController&)> isChosen, const std::string& message) {
    return {std::move(isChosen), message, nullptr};
}

StepCheck StepCheck::failing(std::function<std::optional<std::string>(const WizardStepViewController&)> failure) {
    // The function supplies both verdict and message, which suits checks whose text depends on
    // what went wrong.
    return {nullptr, "", std::move(failure)};
}

// A failure function takes precedence over the predicate and the fixed message. An empty result
// means the check passed.
std::optional<std::string> StepCheck::failureOf(const WizardStepViewController& step) const {
    if (failure) return failure(step);
    if (passes && !passes(step)) return message;
    return std::nullopt;
}

// ==== Battery rows ==============================================================

AccuRecord AccuRecord::make(int first, CGFloat labelTop, CGFloat fieldTop) {
    // Lays out two numbered batteries side by side, moving x from caption to field and on to the
    // next pair; first = 3 gives "Accu 3" and "Accu 4".
    AccuRecord row;
    CGFloat x = kCaptionLeft;
    row.label1 = std::make_shared<UILabel>(CGRectMake(x, labelTop, 75, 25));
    row.label1->setText("Accu " + std::to_string(first));
    x += kFieldAfterCaption;
    row.txt1 = std::make_shared<UITextField>(CGRectMake(x, fieldTop, 50, 30));
    x += kCaptionAfterField;
    row.label2 = std::make_shared<UILabel>(CGRectMake(x, labelTop, 75, 25));
    row.label2->setText("Accu " + std::to_string(first + 1));
    x += kFieldAfterCaption;
    row.txt2 = std::make_shared<UITextField>(CGRectMake(x, fieldTop, 50, 30));
    for (const auto& field : {row.txt1, row.txt2}) {
        field->setKeyboardType(UIKeyboardTypeDecimalPad);
        field->setBorderStyle(UITextBorderStyleRoundedRect);
        field->setTextAlignment(NSTextAlignmentCenter);
    }
    return row;
}

// Here count limits rows, not readings: a count of 1 gives at most two. Empty fields are skipped,
// so the result does not tell which battery a reading belongs to: rows ("12.1", "") and ("12.3",
// "12.4") give three readings in that order.
std::vector<std::string> AccuRecord::readings(const std::vector<AccuRecord>& rows, size_t count) {
    std::vector<std::string> out;
    for (size_t i = 0; i < rows.size() && i < count; ++i)
        for (const auto& field : {rows[i].txt1, rows[i].txt2})
            if (field && !field->text().empty()) out.push_back(field->text());
    return out;
}

// ==== The screen ================================================================

WizardStepViewController::WizardStepViewController(const std::string& nibName, StepDefinition definition)
    : BasePOPViewController(nibName), nibName_(nibName), definition_(std::move(definition)) {}

std::shared_ptr<ChecklistHolder> WizardStepViewController::holder() const { return definition_.holder(); }

std::shared_ptr<StepRecord> WizardStepViewController::record() const { return holder()->record(definition_.step); }

std::string WizardStepViewController::noteField() const {
    // Steps count from 1 and the list from 0, so step 1 reads entry 0. A step outside the list
    // throws.
    return holder()->kind().steps.at(static_cast<size_t>(definition_.step - 1)).noteField;
}

// The section's own switch is held apart in sectionSwitch_ and is not found here. Callers must
// expect null for an unknown outlet.
std::shared_ptr<UISwitch> WizardStepViewController::switchNamed(const std::string& outlet) const {
    for (const auto& control : switches_)
        if (control->outletName() == outlet) return control;
    return nullptr;
}

std::shared_ptr<UITextField> WizardStepViewController::fieldNamed(const std::string& outlet) const {
    for (const auto& field : fields_)
        if (field->outletName() == outlet) return field;
    return nullptr;
}

// The place for a subclass to add controls between the fields and the note. It returns the y where
// the note goes, so an override has to return the y below what it added.
CGFloat WizardStepViewController::layoutExtraControls(const std::shared_ptr<UIView>&, CGFloat y, CGFloat) { return y; }

// Places everything from top to bottom with y as the next free position. The order of the
// definition's lists is both the order on screen and the order of switches_ and fields_, on which
// restoring and saving rely.
void WizardStepViewController::loadView() {
    CGRect bounds = UIScreen::mainScreen().bounds();
    CGFloat width = bounds.size.width;
    auto root = makeStepFormRoot(scrollView_);
    contentView_ = std::make_shared<UIView>(bounds);
    contentView_->setOutletName("contentView");
    scrollView_->addSubview(contentView_);
    std::vector<std::string> constraintNames;
    for (const auto& rule : definition_.screen.heights) constraintNames.push_back(rule.constraint);
    if (definition_.screen.keyboard == StepScreenVariant::Keyboard::contentSize)
        constraintNames.push_back(definition_.screen.extraHeightConstraint);
    for (const auto& name : constraintNames) {
        // Several height rules may name the same constraint for different screens; they share one
        // object.
        if (constraints_.count(name)) continue;
        auto constraint = std::make_shared<NSLayoutConstraint>(0);
        constraint->setOutletName(name);
        contentView_->addConstraint(constraint);
        constraints_[name] = constraint;
    }
    CGFloat y = 70;
    // A step with a section has its controls in the section's content.
    std::shared_ptr<UIView> container = contentView_;
    if (const auto& section = definition_.section) {
        sectionSwitch_ = addStepSwitchRow(contentView_, section->outlet, section->caption, y, width);
        // The height is provisional; it is set once the controls inside are laid out.
        sectionContent_ = std::make_shared<UIView>(CGRectMake(0, y + 40, width, bounds.size.height));
        sectionContent_->setOutletName(section->contentView);
        contentView_->addSubview(sectionContent_);
        container = sectionContent_;
        // From here y is measured inside the section's content view, which begins below the
        // section's switch.
        y = 0;
    }
    for (const auto& item : definition_.switches) {
        switches_.push_back(addStepSwitchRow(container, item.outlet, item.caption, y, width));
        y += 40;
    }
    for (const auto& item : definition_.fields) {
        auto caption = std::make_shared<UILabel>(CGRectMake(15, y, width - 30, 21));
        caption->setText(item.caption);
        auto field = std::make_shared<UITextField>(CGRectMake(15, y + 24, width - 30, 34));
        field->setOutletName(item.outlet);
        field->setPlaceholder(item.caption);
        if (item.decimal) field->setKeyboardType(UIKeyboardTypeDecimalPad);
        container->addSubview(caption);
        container->addSubview(field);
        fields_.push_back(field);
        y += 66;
    }
    y = layoutExtraControls(container, y, width);
    txt_note_ = std::make_shared<UITextField>(CGRectMake(15, y, width - 30, 60));
    txt_note_->setOutletName(definition_.noteOutlet);
    txt_note_->setPlaceholder(definition_.notePlaceholder);
    container->addSubview(txt_note_);
    y += 70;
    auto layout = std::make_shared<UICollectionViewFlowLayout>();
    collectionView_ = std::make_shared<UICollectionView>(CGRectMake(13, y, width - 26, 500), layout);
    collectionView_->setOutletName("collectionView");
    container->addSubview(collectionView_);
    if (sectionContent_) {
        // The 520 is the grid's 500 points and 20 of margin. With two switches, one field and no
        // extra controls, the grid starts at 80 + 66 + 70 = 216 and the section is 736 high.
        sectionContent_->setFrame(CGRectMake(0, sectionContent_->frame().origin.y, width, y + 520));
        // Turns y back into the content view's coordinates. In the same example the section starts
        // at 110, so y becomes 326 and the content is 846 high, which is 110 + 736.
        y += sectionContent_->frame().origin.y;
    }
    contentView_->setFrame(CGRectMake(0, 0, width, y + 520));
    scrollView_->setContentSize(CGSizeMake(width, y + 520));
    setView(root);
}

// The order matters: the image name needs the step number, the grid must exist before initArr and
// the restore use it, and the restore runs before finishLoading attaches the listeners.
void WizardStepViewController::viewDidLoad() {
    BasePOPViewController::viewDidLoad();
    auto chosen = holder();
    // The wizard's holder is its own while its steps live: what would open
    // another checklist into it waits.
    std::weak_ptr<ChecklistHolder> held = chosen;
    claimHolder(chosen->kind().typePop == "Container" ? HolderClaims::kContainer : HolderClaims::kPopChecklist,
                [held] {
                    // Both ids together identify the checklist now in the holder; the text is
                    // empty once the holder is gone.
                    auto now = held.lock();
                    return now ? now->globalCheckListId() + "|" + now->checkListId() : std::string();
                });
    setStep(std::to_string(definition_.step));
    // Step 3 of a checklist named "A" with the id 17 gives "3_A_17".
    setImgName(step() + "_" + chosen->checkListName() + "_" + chosen->checkListId());
    auto weak = weakStep();
    auto tap = std::make_shared<UITapGestureRecognizer>([weak] {
        if (auto self = weak.lock()) self->dismissKeyboard();
    });
    // Lets touches go on to the controls under the gesture, so a tap that closes the keyboard can
    // still work a button or switch.
    tap->setCancelsTouchesInView(false);
    tap->setDelegate(std::static_pointer_cast<UIGestureRecognizerDelegate>(weak.lock()));
    view()->addGestureRecognizer(tap);

    grid_ = std::make_shared<PhotoSlotGrid>(
        definition_.slots,
        [weak]() -> std::vector<UploadedPhoto>& {
            auto self = weak.lock();
            return self->record()->url();
        },
        photoSlotStrategies());
    initArr();
    setupMenuBarButtonItems();
    setTitle(chosen->kind().stepTitle(definition_.step));
    if (definition_.screen.hasNext) {
        nextButton_ = rightMenuBarButtonItem();
        navigationItem()->setRightBarButtonItem(nextButton_);
    }
    applyHeightConstants();
    grid_->attach(collectionView_, sharedAs<UIViewController>());
    // The indicator is started inside getDataCompletion and stopped here when the grid reports
    // that it is done.
    getDataCompletion([weak](bool done) {
        if (auto self = weak.lock(); self && done) self->stopLoading();
    });
    finishLoading();
}

// The step owns the grid and the grid holds these functions, so they capture the step weakly; a
// strong capture would keep both alive for good. Each value is looked up when the grid asks, and
// is empty once the step is gone.
PhotoSlotGrid::Strategies WizardStepViewController::photoSlotStrategies() {
    auto weak = weakStep();
    PhotoSlotGrid::Strategies strategies;
    strategies.nameData = [weak] {
        auto self = weak.lock();
        return self ? self->imgName() : std::string();
    };
    strategies.stampText = [weak] {
        auto self = weak.lock();
        return self ? self->holder()->checkListName() : std::string();
    };
    strategies.stampLocation = [weak] {
        auto self = weak.lock();
        return self ? self->deviceLocation() : std::string();
    };
    PhotoSlotGrid::lookupThrough(strategies, weakBase());
    strategies.extraCellHeight = definition_.extraCellHeight;
    strategies.captionFontSize = definition_.screen.captionFontSize;
    return strategies;
}

void WizardStepViewController::finishLoading() {
    auto weak = weakStep();
    for (size_t i = 0; i < fields_.size(); ++i) {
        auto field = fields_[i];
        field->setDelegate(std::static_pointer_cast<UITextFieldDelegate>(weak.lock()));
        std::weak_ptr<UITextField> weakField = field;
        field->addTarget(
            [weak, weakField] {
                auto self = weak.lock();
                auto changed = weakField.lock();
                if (self && changed) self->textFieldDidChange(changed);
            },
            UIControlEventEditingChanged);
        // Relies on fields_ holding one entry per definition entry, in the same order.
        const auto& item = definition_.fields[i];
        // A field whose tiedSwitch names no switch of the step is left independent.
        if (auto status = switchNamed(item.tiedSwitch)) {
            std::weak_ptr<UISwitch> weakSwitch = status;
            status->addTarget(
                [weakSwitch, weakField] {
                    BasePOPViewController::setTxTSLValue(weakSwitch.lock(), weakField.lock(), "");
                },
                UIControlEventValueChanged);
        }
    }
    txt_note_->setDelegate(std::static_pointer_cast<UITextFieldDelegate>(weak.lock()));
    if (sectionSwitch_) {
        sectionSwitch_->addTarget(
            [weak] {
                if (auto self = weak.lock()) self->sectionValueChanged();
            },
            UIControlEventValueChanged);
    }
    // Takes up the fields adopted before this point, whose delegate adoptDecimalField may have
    // left unset.
    for (const auto& field : ownDecimalFields_) field->setDelegate(std::static_pointer_cast<UITextFieldDelegate>(weak.lock()));
    if (definition_.screen.keyboard != StepScreenVariant::Keyboard::none) registerForKeyboardNotifications();
    if (definition_.screen.layoutAtLoad) {
        view()->setNeedsLayout();
        view()->layoutIfNeeded();
    }
}

// The keyboard registration made in finishLoading must not outlast the screen.
WizardStepViewController::~WizardStepViewController() { deregisterFromKeyboardNotifications(); }

std::shared_ptr<NSLayoutConstraint> WizardStepViewController::constraintNamed(const std::string& outlet) const {
    auto it = constraints_.find(outlet);
    return it == constraints_.end() ? nullptr : it->second;
}

// For each constraint the first matching rule wins, and a rule without screen heights matches
// every screen, so it belongs after the specific ones. A rule for height 568 with constant 100,
// followed by a general one with 200, gives 100 on a 568-point screen and 200 elsewhere. Where no
// rule matches, the constant stays at the 0 set in loadView.
void WizardStepViewController::applyHeightConstants() {
    CGFloat height = UIScreen::mainScreen().bounds().size.height;
    std::map<std::string, bool> set;
    for (const auto& rule : definition_.screen.heights) {
        if (set[rule.constraint]) continue;
        bool applies = rule.screenHeights.empty();
        for (CGFloat h : rule.screenHeights) applies = applies || h == height;
        if (!applies) continue;
        constraints_.at(rule.constraint)->setConstant(rule.constant);
        set[rule.constraint] = true;
    }
}

// For decimal fields made outside the definition. They are not in fields_, so textFieldDidChange
// does not format them and they need a listener of their own.
void WizardStepViewController::adoptDecimalField(const std::shared_ptr<UITextField>& field) {
    auto weak = weakStep();
    std::weak_ptr<UITextField> weakField = field;
    field->setKeyboardType(UIKeyboardTypeDecimalPad);
    field->addTarget(
        [weak, weakField] {
            auto changed = weakField.lock();
            if (weak.lock() && changed) BasePOPViewController::formatTextInputToDecimal(changed);
        },
        UIControlEventEditingChanged);
    // Fields made while the screen loads get their delegate once it has
    // loaded; later ones at once.
    ownDecimalFields_.push_back(field);
    // The grid's existence serves as the sign that viewDidLoad has got past its creation.
    if (auto self = weak.lock(); self && grid_) field->setDelegate(std::static_pointer_cast<UITextFieldDelegate>(self));
}

void WizardStepViewController::viewWillAppear(bool animated) {
    BasePOPViewController::viewWillAppear(animated);
    const auto& variant = definition_.screen;
    // The bar belongs to the navigation controller and is shared by its screens, so "unchanged"
    // keeps what the previous screen set.
    if (auto navigation = navigationController(); navigation && variant.bar != StepScreenVariant::Bar::unchanged)
        navigation->navigationBar()->setTranslucent(variant.bar == StepScreenVariant::Bar::translucent);
    if (!variant.adjustsScrollViewInsets) setAutomaticallyAdjustsScrollViewInsets(false);
}

void WizardStepViewController::viewDidAppear(bool animated) {
    BasePOPViewController::viewDidAppear(animated);
    // nextButtonPressed leaves the button disabled after a push; coming back to this step is what
    // enables it again.
    if (nextButton_) nextButton_->setEnabled(true);
    if (auto top = definition_.screen.gridTopWhenAtZero; top && collectionView_->frame().origin.y == 0) {
        CGRect frame = collectionView_->frame();
        frame.origin.y = *top;
        collectionView_->setFrame(frame);
    }
}

void WizardStepViewController::viewDidLayoutSubviews() {
    BasePOPViewController::viewDidLayoutSubviews();
    if (definition_.screen.contentSizeFromContentView && contentView_)
        scrollView_->setContentSize(contentView_->frame().size);
}

void WizardStepViewController::touchesBegan(const std::vector<UITouch>& touches) {
    BasePOPViewController::touchesBegan(touches);
    if (definition_.screen.touchesEndEditing) view()->endEditing(true);
}

void WizardStepViewController::textFieldDidBeginEditing(const std::shared_ptr<UITextField>& field) {
    // Only the contentSize mode reads the anchor; the other modes do without it.
    if (definition_.screen.keyboard == StepScreenVariant::Keyboard::contentSize) keepKeyboardAnchor(field);
}

void WizardStepViewController::keepKeyboardAnchor(const std::shared_ptr<UITextField>& field) {
    if (field == txt_note_) {
        // The note is anchored at the grid's origin, which lies below it, so the view scrolls far
        // enough to show the whole note.
        setKeyboardAnchor(collectionView_->frame().origin, txt_note_->frame().size.height);
        return;
    }
    bool decimal = std::find(ownDecimalFields_.begin(), ownDecimalFields_.end(), field) != ownDecimalFields_.end();
    for (size_t i = 0; i < fields_.size(); ++i) decimal = decimal || (fields_[i] == field && definition_.fields[i].decimal);
    // A field that is neither the note nor decimal leaves the earlier anchor in place.
    if (decimal) setKeyboardAnchor(field->frame().origin, field->frame().size.height);
}

void WizardStepViewController::keyboardWasShown(const NSNotification& notification) {
    switch (definition_.screen.keyboard) {
    case StepScreenVariant::Keyboard::none:
        return;
    case StepScreenVariant::Keyboard::insets: {
        auto it = notification.userInfo.find(UIKeyboardFrameEndUserInfoKey);
        if (it == notification.userInfo.end()) return;
        // The notification gives the frame in window coordinates, which the null view stands for;
        // the conversion brings it into this view's.
        CGRect keyboard = view()->convertRectFromView(CGRectFromString(it->second), nullptr);
        UIEdgeInsets insets = scrollView_->contentInset();
        // Only the bottom inset changes, so the other three keep their values while the keyboard
        // is up.
        insets.bottom = keyboard.size.height;
        scrollView_->setContentInset(insets);
        return;
    }
    case StepScreenVariant::Keyboard::contentSize: {
        CGFloat h = keyboardSize(notification).height;
        CGSize screen = SiUtils::getScreenFrameSize();
        // Makes the content taller than the screen by the keyboard's height, which gives the room
        // to scroll.
        scrollView_->setContentSize(CGSizeMake(screen.width, screen.height + h));
        CGRect visible = view()->frame();
        visible.size.height -= h;
        if (!CGRectContainsPoint(visible, frm_Origin_)) {
            // Scrolls only when the anchor is hidden, and leaves 60 points under the field. With a
            // view 667 high, a keyboard of 216 and a 34-point field at 500, the visible part ends
            // at 451 and the offset is 500 - 451 + 34 + 60 = 143.
            CGFloat y = frm_Origin_.y - (view()->frame().size.height - h) + frm_Height_ + 60;
            scrollView_->setContentOffset(CGPointMake(0, y), true);
        }
        return;
    }
    }
}

void WizardStepViewController::keyboardWillBeHidden(const NSNotification&) {
    switch (definition_.screen.keyboard) {
    case StepScreenVariant::Keyboard::none:
        return;
    case StepScreenVariant::Keyboard::insets:
        scrollView_->setContentInset(UIEdgeInsetsZero);
        return;
    case StepScreenVariant::Keyboard::contentSize: {
        auto extra = constraintNamed(definition_.screen.extraHeightConstraint);
        // Puts back a content height of the view plus the extra constraint's constant, counted as
        // 0 when there is no such constraint.
        scrollView_->setContentSize(CGSizeMake(SiUtils::getScreenFrameSize().width,
                                               view()->frame().size.height + (extra ? extra->constant() : 0)));
        scrollView_->setContentOffset(CGPointZero, true);
        return;
    }
    }
}

std::shared_ptr<UIBarButtonItem> WizardStepViewController::rightMenuBarButtonItem() {
    auto weak = weakStep();
    auto item = barButton("ic_next", [weak] {
        if (auto self = weak.lock()) self->nextButtonPressed();
    });
    item->setAccessibilityLabel("Tiếp theo");
    return item;
}

void WizardStepViewController::initArr() { grid_->initArr(); }
void WizardStepViewController::initArrIndex() { grid_->initArrIndex(); }
std::string WizardStepViewController::lableImage(NSInteger slot) const { return grid_->lableImage(slot); }
void WizardStepViewController::deleteImage(size_t slot) { grid_->deleteImage(slot); }

// Shows the record in the controls. The early returns come before showLoading, so leaving the
// completion uncalled there leaves no indicator running.
void WizardStepViewController::getDataCompletion(std::function<void(bool done)> completion) {
    auto stepRecord = record();
    if (const auto& section = definition_.section) {
        std::string applies = stepRecord->text(section->field);
        // A section has three states: "0" hides its content, "1" goes on to the full restore, and
        // anything else, such as a record not yet saved, keeps the section open with its switches
        // off.
        if (applies == "0") {
            sectionContent_->setHidden(true);
            sectionSwitch_->setOn(false, true);
            return;
        }
        if (applies != "1") {
            for (const auto& control : switches_) control->setOn(false, true);
            return;
        }
        sectionContent_->setHidden(false);
    }
    // Switches are created on, so only the others need a change. A field with no value yet also
    // counts as off.
    for (size_t i = 0; i < switches_.size(); ++i)
        if (stepRecord->text(definition_.switches[i].field) != "1") switches_[i]->setOn(false, true);
    for (size_t i = 0; i < fields_.size(); ++i) {
        const auto& item = definition_.fields[i];
        std::string value = stepRecord->text(item.field);
        // Keeps the text the field already has instead of overwriting it with nothing.
        if (item.restoreOnlyStored && value.empty()) continue;
        // Mirrors saveData, which stores "0" for an empty field. A "0" the user typed therefore
        // also comes back as an empty field.
        if (item.zeroWhenEmpty && value == "0") value.clear();
        fields_[i]->setText(value);
    }
    restoreExtra();
    txt_note_->setText(stepRecord->text(noteField()));
    // Shown before the restore starts, so that a completion called at once finds an indicator to
    // stop.
    showLoading();
    grid_->restore(std::move(completion));
}

// Writes the controls into the record. It can run repeatedly: values are overwritten and the list
// of new photographs is replaced, not extended.
void WizardStepViewController::saveData() {
    auto stepRecord = record();
    if (const auto& section = definition_.section) {
        stepRecord->setText(section->field, isSectionOn() ? "1" : "0");
        if (!isSectionOn()) {
            // A section that does not apply must leave no earlier answers behind, so every other
            // field, both photo lists and the battery readings are emptied. The section's own
            // field is spared and keeps its "0".
            for (const auto& name : stepRecord->fieldNames())
                if (name != section->field) stepRecord->setText(name, "");
            stepRecord->urlImage().clear();
            stepRecord->url().clear();
            stepRecord->accu().clear();
            return;
        }
    }
    for (size_t i = 0; i < switches_.size(); ++i)
        stepRecord->setText(definition_.switches[i].field, switches_[i]->isOn() ? "1" : "0");
    for (size_t i = 0; i < fields_.size(); ++i) {
        const auto& item = definition_.fields[i];
        std::string value = fields_[i]->text();
        if (item.zeroWhenEmpty && value.empty()) value = "0";
        stepRecord->setText(item.field, value);
    }
    stepRecord->setText(noteField(), txt_note_->text());
    saveExtra();
    // A photograph a send has stored since the last save is a stored one
    // now: handing it over again would send and file it twice.
    grid_->settleStored(handedOver_, stepRecord->urlImage());
    stepRecord->urlImage() = grid_->newPhotos();
    // Kept for the next save, when settleStored compares it with what is left in the record.
    handedOver_ = stepRecord->urlImage();
}

void WizardStepViewController::nextButtonPressed() {
    if (!canPressed() || !nextButton_ || !nextButton_->isEnabled()) return;
    // Disabled before the checks so a quick second tap cannot push twice. Each path that stays on
    // this step enables it again.
    nextButton_->setEnabled(false);
    // A section that does not apply has nothing to check.
    for (const auto& check : isSectionOn() ? definition_.checks : std::vector<StepCheck>()) {
        // The first failing check ends the run, so the order in the definition decides which
        // message the user sees.
        if (auto message = check.failureOf(*this)) {
            showAlertBox(kAlertTitle, *message);
            nextButton_->setEnabled(true);
            return;
        }
    }
    // Loaded once and kept, so going back and forward again reaches the same screen object and not
    // a fresh one.
    if (!nextScreen_) nextScreen_ = ScreenFactory::loadNib(definition_.nextNib);
    auto navigation = navigationController();
    if (!nextScreen_ || !navigation) {
        AppLog::log(screenName() + ": the screen " + definition_.nextNib + " is not available");
        nextButton_->setEnabled(true);
        return;
    }
    // Saving first lets the next screen find this step's values in the record while it loads; the
    // other order pushes before they are written.
    if (definition_.screen.saveBeforePush) {
        saveData();
        navigation->pushViewController(nextScreen_, true);
    } else {
        navigation->pushViewController(nextScreen_, true);
        saveData();
    }
}

void WizardStepViewController::sectionValueChanged() {
    bool on = isSectionOn();
    sectionContent_->setHidden(!on);
    // Switching on starts the section afresh: switches off, note empty, photographs removed.
    // Switching off only hides the content, and the record is emptied later, in saveData.
    if (on) {
        for (const auto& control : switches_) control->setOn(false, true);
        txt_note_->setText("");
        for (size_t slot = 0; slot < definition_.slots.size(); ++slot) grid_->deleteImage(slot);
        collectionView_->reloadData();
    }
    sectionSwitched(on);
}

void WizardStepViewController::dismissKeyboard() { view()->endEditing(true); }

// Matches the field by identity and formats it only if its definition says decimal; other text
// stays as typed.
void WizardStepViewController::textFieldDidChange(const std::shared_ptr<UITextField>& field) {
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i] == field && definition_.fields[i].decimal) formatTextInputToDecimal(field);
}

void WizardStepViewController::imagePickerController(const std::shared_ptr<UIImagePickerController>& picker,
                                                     const UIImagePickerMediaInfo& info) {
    grid_->cameraFinished(picker, info);
}

void WizardStepViewController::qb_imagePickerController(const std::shared_ptr<QBImagePickerController>& picker,
                                                        const std::vector<PHAsset>& assets) {
    // With nothing chosen the step closes the picker itself if the variant asks for it. The grid
    // is told of the result in either case.
    if (assets.empty() && definition_.screen.libraryPickerAlwaysCloses && picker)
        picker->dismissViewControllerAnimated(true);
    grid_->libraryFinished(picker, assets);
}

bool WizardStepViewController::shouldReceiveTouch(const std::shared_ptr<UIGestureRecognizer>&, const UITouch& touch) {
    // Keeps the keyboard-closing tap away from touches inside the grid, which are left to its
    // cells. A touch without a view is accepted.
    return !touch.view || !touch.view->isDescendantOfView(collectionView_);
}
