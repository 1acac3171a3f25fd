// Steps 1 to 5 of the container wizard, each a declaration on the container
// step screen (ContainerSteps.cpp): outside the container, inside it, the DC
// sources, the AC power and the air conditioners. Each step class answers
// the pickers of its option fields; step 5 also has the date row and pushes
// step 6.
#pragma once

#include <memory>

#include "checklists/container/ContainerOptionPickers.h"
#include "checklists/container/ContainerStepViewController.h"

// Inherits one delegate for each option row of step1(), so that each picker can report to this
// screen. Rows, delegates and the macro entries below have to be changed together.
class ContainerStep1ViewController : public ContainerStepViewController,
                                     public OptionVoContainerDelegate,
                                     public OptionBeDoContainerDelegate,
                                     public OptionTruNhapTramDelegate {
public:
    // Serves as the registration key and as the name handed to the base constructor, which keeps
    // the two equal.
    static constexpr const char* kNibName = "ContainerStep1ViewController";
    ContainerStep1ViewController();
    // The number is the row's position in the options list of step1(): 0 is "voCont", 1
    // "beDoCont", 2 "truNhapTram". If the list is reordered without these numbers, a picker's
    // answer lands in another row.
    CONTAINER_OPTION_FIELD(0, openOptionVoContainerView, chooseVoContainerBtn_touchUpInside,
                           ClosePopupOptionVoContainer)
    CONTAINER_OPTION_FIELD(1, openOptionBeDoContainerView, chooseBeDoContainerBtn_touchUpInside,
                           ClosePopupOptionBeDoContainer)
    CONTAINER_OPTION_FIELD(2, openOptionTruNhapTramView, chooseTruNhapTramBtn_touchUpInside,
                           ClosePopupOptionTruNhapTram)
    std::shared_ptr<UIViewController> containerStep2ViewController() const { return nextScreen(); }
};

// Works like step 1 with three other pickers.
class ContainerStep2ViewController : public ContainerStepViewController,
                                     public OptionTtcameraDelegate,
                                     public OptionVachContainerDelegate,
                                     public OptionSanContainerDelegate {
public:
    // step1() names this constant as its next screen, so changing it moves the registration and
    // the link together.
    static constexpr const char* kNibName = "ContainerStep2ViewController";
    ContainerStep2ViewController();
    // The button and the closing call use different spellings, as the row in step2() does.
    CONTAINER_OPTION_FIELD(0, openOptionTrangThaiCameraView, chooseTrangThaiCameraBtn_touchUpInside,
                           ClosePopupOptionTtcamera)
    CONTAINER_OPTION_FIELD(1, openOptionVachContainerView, chooseVachContainerBtn_touchUpInside,
                           ClosePopupOptionVachContainer)
    CONTAINER_OPTION_FIELD(2, openOptionSanContainerView, chooseSanContainerBtn_touchUpInside,
                           ClosePopupOptionSanContainer)
    std::shared_ptr<UIViewController> containerStep3ViewController() const { return nextScreen(); }
};

// Both rows offer the same kind of choice, yet each has its own delegate type. That keeps the
// answer for source A apart from the answer for source B.
class ContainerStep3ViewController : public ContainerStepViewController,
                                     public OptionChungLoaiNguonADelegate,
                                     public OptionChungLoaiNguonBDelegate {
public:
    static constexpr const char* kNibName = "ContainerStep3ViewController";
    ContainerStep3ViewController();
    // Position 0 must stay source A, matching the order in which step3() calls sourceKind().
    CONTAINER_OPTION_FIELD(0, openOptionChungLoaiNguon_NguonAView, chooseChungLoaiNguon_NguonA_Btn_touchUpInside,
                           ClosePopupOptionChungLoaiNguon_NguonA)
    CONTAINER_OPTION_FIELD(1, openOptionChungLoaiNguon_NguonBView, chooseChungLoaiNguon_NguonB_Btn_touchUpInside,
                           ClosePopupOptionChungLoaiNguon_NguonB)
    std::shared_ptr<UIViewController> containerStep4ViewController() const { return nextScreen(); }
};

// Has a single option row, so position 0 is the only valid index; its typed readings need no code
// in the class.
class ContainerStep4ViewController : public ContainerStepViewController, public OptionTinhTrangOnApDelegate {
public:
    static constexpr const char* kNibName = "ContainerStep4ViewController";
    ContainerStep4ViewController();
    CONTAINER_OPTION_FIELD(0, openOptionTinhTrangOnApView, chooseTinhTrangOnApBtn_touchUpInside,
                           ClosePopupOptionTinhTrangOnAp)
    std::shared_ptr<UIViewController> containerStep5ViewController() const { return nextScreen(); }
};

// Three pickers come through the delegates. The date row is no option row and has no position, so
// its button gets a plain handler that opens the date popup.
class ContainerStep5ViewController : public ContainerStepViewController,
                                     public OptionCongSuatMayLanhDelegate,
                                     public OptionTinhTrangGianLanhDelegate,
                                     public OptionTinhTrangGianNongDelegate {
public:
    static constexpr const char* kNibName = "ContainerStep5ViewController";
    ContainerStep5ViewController();
    // Position 0 is the capacity row, 1 and 2 are the two condition rows, in the order of step5().
    CONTAINER_OPTION_FIELD(0, openOptionCongSuatMayLanhView, chooseCongSuatMayLanhBtn_touchUpInside,
                           ClosePopupOptionCongSuatMayLanh)
    CONTAINER_OPTION_FIELD(1, openOptionTinhTrangGianLanhView, chooseTinhTrangGianLanhBtn_touchUpInside,
                           ClosePopupOptionTinhTrangGianLanh)
    CONTAINER_OPTION_FIELD(2, openOptionTinhTrangGianNongView, chooseTinhTrangGianNongBtn_touchUpInside,
                           ClosePopupOptionTinhTrangGianNong)
    void chooseNgayDoiTacBTBDGanNhatBtn_touchUpInside() { openDateView(); }
    // Follows the nib name given in step5(). The result is typed as a plain screen, so this header
    // needs no declaration of the next step's class.
    std::shared_ptr<UIViewController> containerStep6ViewController() const { return nextScreen(); }
};

// Registers the step screens, the pickers, the date popup and the battery
// reading cell by their nib names.
void registerContainerStepScreens();
