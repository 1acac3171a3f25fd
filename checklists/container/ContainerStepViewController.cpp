/*
 * Builds and runs a step's option rows and date row from its declaration. One index ties a field's
 * declaration to its label, button, height constraint, fetched list and selection, so those
 * vectors must keep the same order and length. layoutExtraControls creates the controls,
 * viewDidLoad wires them, restoreExtra fills them from the record and saveExtra writes them back.
 * In between, openOptionField presents a picker whose answer returns through optionFieldSaved or
 * optionFieldClosed. The option and date checks judge the text the labels show, not the stored
 * selections.
 */
#include "checklists/container/ContainerStepViewController.h"

#include <tuple>

#include "checklists/container/ContainerPhotoSlots.h"
#include "checklists/container/ContainerProxy.h"
#include "checklists/container/ObjectProxyContainer.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/SiUtils.h"
#include "platform/core/NSError.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/ScreenFactory.h"

namespace {

// An outlet the step does not have reads as empty text, so a check on it sees an unfilled field
// instead of a null pointer.
std::string containerFieldText(const WizardStepViewController& step, const std::string& outlet) {
    auto field = step.fieldNamed(outlet);
    return field ? field->text() : std::string();
}

// The cast is to a reference, so a step of another class raises std::bad_cast; use these checks
// only on container steps.
const ContainerStepViewController& asContainerStep(const WizardStepViewController& step) {
    return dynamic_cast<const ContainerStepViewController&>(step);
}

}  // namespace

// The picker is not set here and has to be added, as withContainerPicker does, before the field is
// opened: calling an empty std::function throws. The two answer flags, keepOnNothing and
// answerWithLeadingBlank, stay false unless the caller changes them.
ContainerOptionField containerOptionField(const std::string& caption, const std::string& catalogue,
                                          const std::string& stem, const std::string& listProperty,
                                          const std::string& selectionProperty, const std::string& recordField,
                                          CGFloat popupHeight, std::optional<LabelHeightRule> rule,
                                          bool heightOnRestore) {
    ContainerOptionField f;
    f.caption = caption;
    f.catalogue = catalogue;
    f.label = "choose" + stem + "Lbl";
    f.button = "choose" + stem + "Btn";
    // Without a rule the name is empty, which keeps layoutExtraControls from adding the constraint
    // to the content view.
    f.heightConstraint = rule ? "height" + stem + "View" : "";
    f.listProperty = listProperty;
    f.selectionProperty = selectionProperty;
    f.recordField = recordField;
    f.popupHeight = popupHeight;
    f.heightRule = rule;
    f.heightOnRestore = heightOnRestore;
    return f;
}

// ==== Row heights ===============================================================

long LabelHeightRule::wideLimit(CGFloat screenWidth) { return (static_cast<long>(screenWidth) - 85) / 4; }

CGFloat LabelHeightRule::heightFor(size_t length, CGFloat screenWidth) const {
    // `tall` is tested first and wins over the other two. For a width of 320 the limit is (320 −
    // 85) / 4 = 58, so with the default lowMax of 40 a text of 40 units gets `low`, 58 gets `high`
    // and 59 gets `tall` if it is set.
    if (tall && static_cast<long>(length) > wideLimit(screenWidth)) return *tall;
    return length <= lowMax ? low : high;
}

// ==== The screen ================================================================

ContainerStepViewController::ContainerStepViewController(const std::string& nibName,
                                                         ContainerStepDeclaration declaration)
    : WizardStepViewController(nibName, declaration.step), declaration_(std::move(declaration)) {
    // The base class is initialised first and reads declaration.step before the move, so from here
    // on only declaration_ may be used. Both vectors get their full size now because they are
    // indexed directly later, while the control vectors grow in layoutExtraControls.
    optionLists_.resize(declaration_.options.size());
    selections_.resize(declaration_.options.size());
}

std::shared_ptr<ContainerProxy> ContainerStepViewController::state() {
    return ShareData::instance()->containerProxy();
}

std::optional<size_t> ContainerStepViewController::optionIndex(const std::string& name) const {
    // The first match wins, so a name shared by two fields, such as a common catalogue, finds the
    // earlier one. The height constraint's name is not searched.
    for (size_t i = 0; i < declaration_.options.size(); ++i) {
        const auto& f = declaration_.options[i];
        if (name == f.label || name == f.listProperty || name == f.selectionProperty || name == f.catalogue ||
            name == f.recordField || name == f.button)
            return i;
    }
    return std::nullopt;
}

const OptionList& ContainerStepViewController::optionList(const std::string& property) const {
    // An unknown name throws std::bad_optional_access instead of yielding an empty list, which
    // exposes a misspelt property at once.
    return optionLists_.at(optionIndex(property).value());
}

const std::optional<OptionList>& ContainerStepViewController::selectedOptions(const std::string& property) const {
    return selections_.at(optionIndex(property).value());
}

CGFloat ContainerStepViewController::layoutExtraControls(const std::shared_ptr<UIView>& content, CGFloat y,
                                                         CGFloat width) {
    // y is captured by reference, so each call moves the next row down by 74. From y = 100 the
    // title starts at 100, the label covers 124 to 164 and the next row begins at 174.
    auto row = [&](const std::string& caption, const std::string& labelOutlet, const std::string& buttonOutlet,
                   const std::string& text) {
        auto title = std::make_shared<UILabel>(CGRectMake(15, y, width - 30, 21));
        title->setText(caption);
        auto label = std::make_shared<UILabel>(CGRectMake(15, y + 24, width - 70, 40));
        label->setOutletName(labelOutlet);
        label->setText(text);
        label->setNumberOfLines(0);
        auto button = std::make_shared<UIButton>(CGRectMake(width - 50, y + 24, 35, 35));
        button->setOutletName(buttonOutlet);
        content->addSubview(title);
        content->addSubview(label);
        content->addSubview(button);
        y += 74;
        return std::make_pair(label, button);
    };
    // The date row takes the first place, above the option rows. Without a declared date both
    // pointers stay null, which viewDidLoad and closePopupTimeCalendar test for.
    if (const auto& date = declaration_.date)
        std::tie(dateLabel_, dateButton_) = row(date->caption, date->label, date->button, kDatePlaceholder);
    for (const auto& field : declaration_.options) {
        auto [label, button] = row(field.caption, field.label, field.button, BaseContainerViewController::kNotChosen);
        optionLabels_.push_back(label);
        optionButtons_.push_back(button);
        // Made even for a field without a rule, so that optionHeights_ keeps the same indexes as
        // the other vectors; 40 is then the label's own height.
        auto height = std::make_shared<NSLayoutConstraint>(field.heightRule ? field.heightRule->low : 40);
        height->setOutletName(field.heightConstraint);
        if (!field.heightConstraint.empty()) content->addConstraint(height);
        optionHeights_.push_back(height);
    }
    return y;
}

void ContainerStepViewController::viewDidLoad() {
    // The loop below indexes the label and button vectors unchecked, so layoutExtraControls must
    // have filled them by the time this call returns.
    WizardStepViewController::viewDidLoad();
    auto weak = weakContainerStep();
    for (size_t i = 0; i < declaration_.options.size(); ++i) {
        // The handler keeps the index rather than a pointer to the field, and holds the screen
        // weakly because the screen owns the controls that store it.
        auto open = [weak, i] {
            if (auto self = weak.lock()) self->openOptionField(i);
        };
        optionButtons_[i]->addTarget(open, UIControlEventTouchUpInside);
        // Labels ignore touches by default in UIKit, so without this the tap recognizer would not
        // fire.
        optionLabels_[i]->setUserInteractionEnabled(true);
        optionLabels_[i]->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>(open));
    }
    if (dateLabel_) {
        auto open = [weak] {
            if (auto self = weak.lock()) self->openDateView();
        };
        dateButton_->addTarget(open, UIControlEventTouchUpInside);
        dateLabel_->setUserInteractionEnabled(true);
        dateLabel_->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>(open));
    }
}

void ContainerStepViewController::restoreExtra() {
    auto stepRecord = record();
    for (size_t i = 0; i < declaration_.options.size(); ++i) {
        const auto& field = declaration_.options[i];
        const EntryList& stored = stepRecord->list(field.recordField);
        // With nothing stored the label keeps the placeholder it was laid out with, and the row
        // keeps its starting height.
        if (!stored.empty()) {
            BaseContainerViewController::setTextLblOptSelected(stored, optionLabels_[i]);
            if (field.heightOnRestore) applyHeightRule(i, optionLabels_[i]->text());
        }
        // Assigned for an empty list too, so a selection from before the restore does not survive
        // it.
        selections_[i] = BaseContainerViewController::parseSelectedOptionList(stored);
    }
    if (const auto& date = declaration_.date) {
        std::string stored = stepRecord->text(date->recordField);
        if (!stored.empty()) dateLabel_->setText(stored);
    }
}

void ContainerStepViewController::saveExtra() {
    auto stepRecord = record();
    for (size_t i = 0; i < declaration_.options.size(); ++i) {
        EntryList chosen;
        // A field without a selection still writes an empty list, so clearing a choice also
        // reaches the record.
        if (selections_[i])
            for (const auto& option : *selections_[i]) chosen.emplace_back(option);
        stepRecord->setList(declaration_.options[i].recordField, std::move(chosen));
    }
    // The label is the only holder of the date, so its text is what gets stored.
    if (const auto& date = declaration_.date) stepRecord->setText(date->recordField, dateLabel_->text());
}

PhotoSlotGrid::Strategies ContainerStepViewController::photoSlotStrategies() {
    auto strategies = containerPhotoStrategies(*this);
    // The shared container strategies know nothing of a single step's layout; these two values
    // come from its declaration.
    strategies.extraCellHeight = declaration_.step.extraCellHeight;
    strategies.captionFontSize = declaration_.step.screen.captionFontSize;
    return strategies;
}

PhotoSlotGrid::Strategies ContainerStepViewController::containerPhotoStrategies(WizardStepViewController& step) {
    // Title and location are looked up when a strategy asks for them, not now, so later changes
    // are seen; a screen that has gone gives empty text. The state, by contrast, is the one
    // current at this call.
    std::weak_ptr<WizardStepViewController> weak = step.sharedAs<WizardStepViewController>();
    return ContainerPhotoSlots::strategies(
        state(),
        [weak] {
            auto self = weak.lock();
            return self ? self->title() : std::string();
        },
        [weak] {
            auto self = weak.lock();
            return self ? self->deviceLocation() : std::string();
        });
}

bool ContainerStepViewController::isFirstStepTitle(const std::string& title) const {
    return title == BaseContainerViewController::kFirstStepTitle;
}

void ContainerStepViewController::releaseCheckIn(const std::string&) {
    BaseContainerViewController::releaseContainerCheckIn(weakBase());
}

// ==== Option fields =============================================================

void ContainerStepViewController::openOptionField(size_t index) {
    view()->endEditing(true);
    const auto& field = declaration_.options.at(index);
    // The answer may arrive after the screen has gone, hence the weak pointer.
    auto weak = weakContainerStep();
    ObjectProxyContainer::shared()->GetDropdownList(
        field.catalogue,
        [weak, index](const std::optional<std::vector<std::shared_ptr<KeyValueModel>>>& options,
                      const std::string& code, const std::string&) {
            auto self = weak.lock();
            if (!self || code != "0") return;
            // A successful answer without options becomes an empty list, so the picker still
            // opens.
            self->optionLists_[index] = options ? *options : OptionList{};
            // The field is read again through self because the `field` reference above belongs to
            // the outer call and is not captured.
            const auto& chosen = self->declaration_.options[index];
            auto picker = chosen.picker(*self);
            // If the picker cannot be made, nothing is presented, but the fetched list has already
            // been kept.
            if (!picker) return;
            // The picker gets its list and the current selection before it is presented.
            picker->setArrayOptions(self->optionLists_[index]);
            picker->setArraySelectedOptions(self->selections_[index]);
            self->presentPopupViewController(picker, PopupViewAnimationSlideBottomTop);
            CGSize screen = SiUtils::getScreenFrameSize();
            // On a screen 800 high a popup of 290 starts at 800 − 290 − 50 = 460 and ends at 750,
            // leaving the gap below it.
            picker->view()->setFrame(CGRectMake(0, screen.height - chosen.popupHeight - kPopupBottomGap, screen.width,
                                                chosen.popupHeight));
            picker->view()->layoutIfNeeded();
        },
        [weak](const NSError& error) {
            if (auto self = weak.lock()) self->showAlertBox(kAlertTitle, error.localizedDescription());
        });
}

void ContainerStepViewController::optionFieldSaved(size_t index, std::optional<OptionList> options) {
    // The popup is dismissed first, so it closes on every path, including the early return below.
    PopupPresenter::dismissTop(sharedAs<UIViewController>(), PopupViewAnimationSlideTopBottom);
    if (!options && declaration_.options[index].keepOnNothing) return applyHeightRule(index, "");
    // Stays empty when the choice is cleared, so the height is worked out for length 0 and not for
    // the placeholder the label then shows.
    std::string shown;
    // No value and an empty list differ: the first brings back the placeholder, the second shows
    // the joined names of an empty list and is kept as a selection.
    if (options) {
        EntryList entries(options->begin(), options->end());
        shown = BaseContainerViewController::chosenNamesText(entries);
        // The blank counts towards the height: with a lowMax of 40, names of exactly 40 units
        // become 41 and no longer get `low`, though the same names restored without the blank do.
        if (declaration_.options[index].answerWithLeadingBlank && !entries.empty()) shown = " " + shown;
        optionLabels_[index]->setText(shown);
    } else {
        optionLabels_[index]->setText(BaseContainerViewController::kNotChosen);
    }
    // Moved only after the names have been read from it.
    selections_[index] = std::move(options);
    applyHeightRule(index, shown);
}

void ContainerStepViewController::optionFieldClosed(size_t) {
    // Label, selection and height stay as they were, since the picker's changes arrive only
    // through optionFieldSaved.
    PopupPresenter::dismissTop(sharedAs<UIViewController>(), PopupViewAnimationSlideTopBottom);
}

void ContainerStepViewController::applyHeightRule(size_t index, const std::string& shownText) {
    const auto& rule = declaration_.options[index].heightRule;
    if (!rule) return;
    // Length is counted in UTF-16 units, not in the bytes of the string: a precomposed "Vỏ" is 2
    // units but 4 bytes in UTF-8, so counting bytes would enlarge rows with Vietnamese text too
    // early.
    optionHeights_[index]->setConstant(rule->heightFor(UTF16::length(shownText), SiUtils::getScreenFrameSize().width));
}

// ==== Date row ==================================================================

void ContainerStepViewController::openDateView() {
    auto popup = ScreenFactory::loadNibAs<TimeCalendarViewController>(TimeCalendarViewController::kNibName);
    if (!popup) return;
    popup->setDelegate(sharedAs<ContainerStepViewController>());
    presentPopupViewController(popup, PopupViewAnimationSlideBottomTop);
    CGSize screen = SiUtils::getScreenFrameSize();
    // Unlike the option pickers this popup has no gap below it: at a height of 800 it covers 400
    // to 800.
    popup->view()->setFrame(CGRectMake(0, screen.height - kDatePopupHeight, screen.width, kDatePopupHeight));
}

void ContainerStepViewController::closePopupTimeCalendar(std::optional<std::string> date) {
    // Only the label changes here; the record receives the date when saveExtra runs.
    if (date && dateLabel_) dateLabel_->setText(*date);
    PopupPresenter::dismissTop(sharedAs<UIViewController>(), PopupViewAnimationSlideTopBottom);
}

// ==== Checks ====================================================================

StepCheck ContainerStepViewController::optionChosen(const std::string& label, const std::string& caption) {
    // The check captures names and finds the control on each run, so it can be built before the
    // screen has any controls. A returned text is the failure message and no value means the check
    // passes.
    return StepCheck::failing([label, caption](const WizardStepViewController& step) {
        const auto& self = asContainerStep(step);
        auto index = self.optionIndex(label);
        // A label that belongs to no option field is treated as not chosen.
        std::string text = index ? self.optionLabel(*index)->text() : BaseContainerViewController::kNotChosen;
        return BaseContainerViewController::checkOptionChosen(text, caption);
    });
}

StepCheck ContainerStepViewController::requiredDecimal(const std::string& outlet, const std::string& caption) {
    return StepCheck::failing([outlet, caption](const WizardStepViewController& step) {
        return BaseContainerViewController::checkRequiredDecimal(containerFieldText(step, outlet), caption);
    });
}

StepCheck ContainerStepViewController::requiredFreeText(const std::string& outlet, const std::string& caption) {
    return StepCheck::failing([outlet, caption](const WizardStepViewController& step) -> std::optional<std::string> {
        std::string text = containerFieldText(step, outlet);
        // Emptiness is tested first because it has its own message; the later tests share the one
        // for invalid values.
        if (text.empty()) return "Vui lòng nhập giá trị cho " + caption + "!";
        std::string invalid = "Vui lòng nhập giá trị hợp lệ cho " + caption + "!";
        if (!BasePOPViewController::checkSpaceInText(text)) return invalid;
        // "12." has nothing after the dot and is refused, while "12.5" passes this test.
        if (BaseContainerViewController::checkTextInputIsDecimalOrNot(text) &&
            BaseContainerViewController::getStringAfterDot(text).empty())
            return invalid;
        return std::nullopt;
    });
}

StepCheck ContainerStepViewController::dateChosen(const std::string& message) {
    return StepCheck::failing([message](const WizardStepViewController& step) -> std::optional<std::string> {
        auto label = asContainerStep(step).dateLabel();
        // A step without a date row fails as well, just like an empty label or one still showing
        // the placeholder.
        if (label && !label->text().empty() && label->text() != kDatePlaceholder) return std::nullopt;
        return message;
    });
}
