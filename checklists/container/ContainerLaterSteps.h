// The container wizard's steps from 6 on, each a table on the container's
// step screen (ContainerStepViewController): the switches and fields with their record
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

#include "checklists/container/ContainerStepViewController.h"

namespace ContainerLaterSteps {
// The definition of container step `step` (6 … 11).
StepDefinition definition(int step);

// What every container step shares: the state's record of the step, the
// note "ghiChuTxt", the keyboard insets and the next screen.
StepDefinition base(int step, std::string nextNib);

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

// Step 7: the central monitoring unit.
class ContainerStep7ViewController : public ContainerStepViewController {
public:
    static constexpr const char* kNibName = "ContainerStep7ViewController";
    ContainerStep7ViewController();
    std::shared_ptr<UIViewController> containerStep8ViewController() const { return nextScreen(); }
};

// Step 10: rack, cable ladder and ODF.
class ContainerStep10ViewController : public ContainerStepViewController {
public:
    static constexpr const char* kNibName = "ContainerStep10ViewController";
    ContainerStep10ViewController();
    std::shared_ptr<UIViewController> containerStep11ViewController() const { return nextScreen(); }
};
