// The container wizard's step screen: the wizards' step core (switches,
// fields, note, photo slots, the ordered checks of "next", the next screen
// made once) with the container's rules (first step "Bước bảo trì 1" asks
// before leaving and releases a fresh check-in; photographs named and shown
// through the API gateway) and what the container steps add to it:
//
//   option fields  a label showing the chosen names ("Chọn trong danh sách"
//                  while none), a button and the row's height constraint;
//                  the button or a tap on the label opens the field's
//                  catalogue picker (openOptionField); the picker's answers
//                  set the selection and the label, then the row's height by
//                  the field's LabelHeightRule;
//   a date row     a label ("Chọn ngày" until a day is chosen) and a button
//                  opening the calendar popup; a closing without a day keeps
//                  the label (a cancel must not erase a chosen date).
//
// A step screen is a ContainerStepDeclaration; only departures are code.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "checklists/container/BaseContainerViewController.h"
#include "checklists/container/TimeCalendarViewController.h"
#include "checklists/hub/OptionPickerViewController.h"
#include "checklists/hub/WizardStepViewController.h"
#include "platform/ui/ScreenFactory.h"

class ContainerProxy;
class ContainerStepViewController;

// The height of an option row from n, the UTF-16 length of the label's
// chosen-names text (0 after a clearing): `tall` when set and n > K, with
// K = (W − 85) / 4 truncated and W the whole screen width that
// SiUtils::getScreenFrameSize reports; otherwise `low` up to `lowMax`
// units and `high` above.
struct LabelHeightRule {
    CGFloat low = 40;
    size_t lowMax = 40;
    CGFloat high = 50;
    std::optional<CGFloat> tall;

    CGFloat heightFor(size_t length, CGFloat screenWidth) const;
    static long wideLimit(CGFloat screenWidth);
};

struct ContainerOptionField {
    std::string caption;           // "Vỏ container"
    std::string catalogue;         // "voCont"
    std::string label;             // "chooseVoContainerLbl"
    std::string button;            // "chooseVoContainerBtn"
    std::string heightConstraint;  // "heightVoContainerView"; empty: none
    std::string listProperty;      // "arrOptionVoContainer"
    std::string selectionProperty; // "arraySelectedVoContainerOptions"
    std::string recordField;       // "cst1_vocontainer"
    CGFloat popupHeight = 290;
    std::optional<LabelHeightRule> heightRule;
    // The rule applies when a stored choice is shown too.
    bool heightOnRestore = true;
    // Makes the field's picker with the step as its delegate.
    std::function<std::shared_ptr<OptionPickerViewController>(ContainerStepViewController& step)> picker;
    // A save of nothing leaves the label and the selection as they were
    // (the row still takes the rule's height for no text).
    bool keepOnNothing = false;
    // A saved answer shows a blank before the names (" A, B"); a restored
    // choice shows them joined without it ("A, B").
    bool answerWithLeadingBlank = false;
};

// One option field by its stem ("VoContainer": "chooseVoContainerLbl",
// "chooseVoContainerBtn", "heightVoContainerView") and its step names.
ContainerOptionField containerOptionField(const std::string& caption, const std::string& catalogue,
                                          const std::string& stem, const std::string& listProperty,
                                          const std::string& selectionProperty, const std::string& recordField,
                                          CGFloat popupHeight, std::optional<LabelHeightRule> rule,
                                          bool heightOnRestore);

struct ContainerDateField {
    std::string label;        // "chooseNgayDoiTacBTBDGanNhatLbl"
    std::string button;       // "chooseNgayDoiTacBTBDGanNhatBtn"
    std::string recordField;  // "cst5_ndtBTBD_gn"
    std::string caption;
};

struct ContainerStepDeclaration {
    StepDefinition step;
    std::vector<ContainerOptionField> options;
    std::optional<ContainerDateField> date;
};

class ContainerStepViewController : public WizardStepViewController, public TimeCalendarDelegate {
public:
    static constexpr const char* kDatePlaceholder = "Chọn ngày";
    static constexpr CGFloat kPopupBottomGap = 50;
    static constexpr CGFloat kDatePopupHeight = 400;

    ContainerStepViewController(const std::string& nibName, ContainerStepDeclaration declaration);

    // The checklist state of the registry.
    static std::shared_ptr<ContainerProxy> state();
    // The container's naming, stamping and stored-photo lookup through the
    // API gateway, for any container step screen (the last step too).
    static PhotoSlotGrid::Strategies containerPhotoStrategies(WizardStepViewController& step);

    const ContainerStepDeclaration& declaration() const { return declaration_; }
    // An option field's index by any of its names (label, list or selection
    // property, catalogue key, record field).
    std::optional<size_t> optionIndex(const std::string& name) const;
    std::shared_ptr<UILabel> optionLabel(size_t field) const { return optionLabels_.at(field); }
    std::shared_ptr<UIButton> optionButton(size_t field) const { return optionButtons_.at(field); }
    std::shared_ptr<NSLayoutConstraint> optionHeight(size_t field) const { return optionHeights_.at(field); }
    // The catalogue of the field's last opening, and the field's selection
    // (none when nothing is chosen).
    const OptionList& optionList(size_t field) const { return optionLists_.at(field); }
    const std::optional<OptionList>& selectedOptions(size_t field) const { return selections_.at(field); }
    // By the step's property names ("arrOptionVoContainer",
    // "arraySelectedVoContainerOptions").
    const OptionList& optionList(const std::string& property) const;
    const std::optional<OptionList>& selectedOptions(const std::string& property) const;
    std::shared_ptr<UILabel> dateLabel() const { return dateLabel_; }
    std::shared_ptr<UIButton> dateButton() const { return dateButton_; }

    // ---- Option fields --------------------------------------------------------------
    // The opener of every option field: ends editing, fetches the catalogue
    // (never cached); on "0" keeps it as the field's list and presents the
    // picker with the list and the selection, sliding up, at (0, F − H − 50,
    // W, H). Another code shows nothing; a transport failure "Thông Báo"
    // with its description.
    void openOptionField(size_t field);
    // The picker's answers: a save (the list, or nothing to clear) and a
    // closing without saving.
    void optionFieldSaved(size_t field, std::optional<OptionList> options);
    void optionFieldClosed(size_t field);

    // ---- Date row ---------------------------------------------------------------------
    // A new calendar popup each time, at (0, F − 400, W, 400).
    void openDateView();
    using TimeCalendarDelegate::closePopupTimeCalendar;
    void closePopupTimeCalendar(std::optional<std::string> date) override;

    // ---- Checks of "next" ----------------------------------------------------------
    // The option label still reads "Chọn trong danh sách".
    static StepCheck optionChosen(const std::string& label, const std::string& caption);
    // A required decimal field (empty, then not a number or ending in ".").
    static StepCheck requiredDecimal(const std::string& outlet, const std::string& caption);
    // A required free text that also refuses blanks and a number ending in
    // ".".
    static StepCheck requiredFreeText(const std::string& outlet, const std::string& caption);
    // The date row still shows "Chọn ngày".
    static StepCheck dateChosen(const std::string& message);

    void viewDidLoad() override;

protected:
    CGFloat layoutExtraControls(const std::shared_ptr<UIView>& content, CGFloat y, CGFloat width) override;
    void restoreExtra() override;
    void saveExtra() override;
    PhotoSlotGrid::Strategies photoSlotStrategies() override;
    bool isFirstStepTitle(const std::string& title) const override;
    void releaseCheckIn(const std::string& title) override;

private:
    void applyHeightRule(size_t field, const std::string& shownText);
    std::weak_ptr<ContainerStepViewController> weakContainerStep() {
        return sharedAs<ContainerStepViewController>();
    }

    ContainerStepDeclaration declaration_;
    std::vector<std::shared_ptr<UILabel>> optionLabels_;
    std::vector<std::shared_ptr<UIButton>> optionButtons_;
    std::vector<std::shared_ptr<NSLayoutConstraint>> optionHeights_;
    std::vector<OptionList> optionLists_;
    std::vector<std::optional<OptionList>> selections_;
    std::shared_ptr<UILabel> dateLabel_;
    std::shared_ptr<UIButton> dateButton_;
};

// The field with its picker class, the step answering as `Protocol`.
template <class Picker, class Protocol>
ContainerOptionField withContainerPicker(ContainerOptionField field) {
    field.picker = [](ContainerStepViewController& step) -> std::shared_ptr<OptionPickerViewController> {
        auto picker = ScreenFactory::loadNibAs<Picker>(Picker::kNibName);
        if (!picker) return nullptr;
        picker->setDelegate(std::dynamic_pointer_cast<Protocol>(step.sharedAs<ContainerStepViewController>()));
        return picker;
    };
    return field;
}

// The opener, button action and picker messages of one option field in a
// step class: `Opener()`, `Action()`, `Message(list)` and `Message()`.
#define CONTAINER_OPTION_FIELD(Index, Opener, Action, Message)                          \
    void Opener() { openOptionField(Index); }                                           \
    void Action() { Opener(); }                                                         \
    void Message(std::optional<OptionList> options) override {                          \
        optionFieldSaved(Index, std::move(options));                                    \
    }                                                                                   \
    void Message() override { optionFieldClosed(Index); }
