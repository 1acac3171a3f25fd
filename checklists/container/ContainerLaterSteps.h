// The container wizard's steps from 6 on, each a table on the wizards' step
// core (WizardStepViewController): the switches and fields with their record
// fields, the note "ghiChuTxt", the photo slots (every slot but the last
// required, step 11's none), the checks of "next" in screen order and the
// next step's screen. What every container step shares:
//
//   - the title "Bước bảo trì <n>", the back arrow popping at once;
//   - photographs named and shown through the API gateway
//     (ContainerPhotoSlots);
//   - the scroll view's bottom inset following the keyboard;
//   - the form's content height constraint ("heightContainerStep<n>
//     ContentView") set by the screen's height;
//   - a required number: empty → "Vui lòng nhập giá trị cho <caption>!",
//     not one decimal number or nothing after its "." → "Vui lòng nhập giá
//     trị hợp lệ cho <caption>!"; "," typed becomes "." and a leading "."
//     gets a "0" while typing;
//   - the photographs last: "Vui lòng cập nhật các ảnh cần thiết".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "checklists/hub/KeyValueModel.h"
#include "checklists/hub/WizardStepViewController.h"

namespace ContainerLaterSteps {
// The definition of container step `step` (6 … 11).
StepDefinition definition(int step);

// ---- Pieces the step tables are made of ------------------------------------------
// A required decimal field's two checks in one.
StepCheck requiredDecimal(const std::string& outlet, const std::string& caption);
// A required text: empty → the "giá trị" message, blanks only → the "giá
// trị hợp lệ" message.
StepCheck requiredText(const std::string& outlet, const std::string& caption);
StepTextField numberField(const std::string& outlet, const std::string& field, const std::string& caption);
// The slots of a step by caption and label; every one but the last
// required (none when `noneRequired`).
std::vector<PhotoSlot> slots(const std::vector<std::pair<std::string, std::string>>& captionsAndLabels,
                             bool noneRequired = false);
}  // namespace ContainerLaterSteps

// One catalogue option field of a step (6 and 8): the label showing the
// choice ("Chọn trong danh sách" until one is made), the button beside it,
// the row's height constraint, the catalogue of the last opening and the
// current selection (none until chosen or restored).
struct ContainerOptionRow {
    ContainerOptionRow(std::string catalogueKey, std::string listField, std::string fieldCaption, CGFloat tall = 0)
        : catalogue(std::move(catalogueKey)), field(std::move(listField)), caption(std::move(fieldCaption)),
          tallHeight(tall) {}

    std::string catalogue;  // "cheDoHoatDongMP"
    std::string field;      // the record's list, "cst6_cdhdMP"
    std::string caption;    // in the check's message
    // The row's height above 40 when the label's text is longer than 40
    // UTF-16 units; 0: the row keeps its height.
    CGFloat tallHeight = 0;
    std::shared_ptr<UILabel> label;
    std::shared_ptr<UIButton> button;
    std::shared_ptr<NSLayoutConstraint> height;
    std::vector<std::shared_ptr<KeyValueModel>> options;
    std::optional<std::vector<std::shared_ptr<KeyValueModel>>> selected;

    // A label (tappable) and its button at y, the action on both; returns
    // the next free y.
    CGFloat layout(const std::shared_ptr<UIView>& content, CGFloat y, CGFloat width, const std::string& labelOutlet,
                   const std::string& buttonOutlet, const std::string& heightOutlet, std::function<void()> open);
    // The label a picker's answer shows: ", " and each name, the first
    // character dropped (" A, B").
    static std::string answerText(const std::vector<std::shared_ptr<KeyValueModel>>& chosen);
    // 40, or tallHeight for a text longer than 40 UTF-16 units.
    void sizeFor(const std::string& text);
    // A picker's answer: the options become the selection and the label
    // answerText; nothing puts the placeholder back and clears the
    // selection, or (keepOnNothing) leaves both. The row is sized by the
    // label's new text (by "" after nothing).
    void answer(const std::optional<std::vector<std::shared_ptr<KeyValueModel>>>& chosen, bool keepOnNothing);
    // Restores the selection from the record's list; a list with entries
    // shows its names (joined by ", ").
    void restore(const EntryList& stored);
    // The selection as the record keeps it (an empty list for none).
    EntryList saved() const;
    // "Vui lòng chọn giá trị cho <caption>!" while the label shows the
    // placeholder.
    std::optional<std::string> failure() const;
};

// Step 7: the central monitoring unit.
class ContainerStep7ViewController : public WizardStepViewController {
public:
    static constexpr const char* kNibName = "ContainerStep7ViewController";
    ContainerStep7ViewController();
    std::shared_ptr<UIViewController> containerStep8ViewController() const { return nextScreen(); }
};

// Step 10: rack, cable ladder and ODF.
class ContainerStep10ViewController : public WizardStepViewController {
public:
    static constexpr const char* kNibName = "ContainerStep10ViewController";
    ContainerStep10ViewController();
    std::shared_ptr<UIViewController> containerStep11ViewController() const { return nextScreen(); }
};
