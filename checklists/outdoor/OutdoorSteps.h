// The eight-step outdoor cabinet wizard (typePop "2"), on the step core of
// the POP-type wizards: each step is its table (outdoorStepDefinition) and
// a screen class registered under its nib name. The steps fill the records
// of ShareData::outdoorProxy; the last one sends the run or keeps it.
//
//   O1 outside overview   O2 inside overview   O3 assets   O4 cleaning
//   O5 equipment compartment   O6 battery readings   O7 ODF compartment
//   O8 other works, send or keep
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "checklists/hub/FinalStepViewController.h"
#include "checklists/hub/WizardStepViewController.h"

class NSLayoutConstraint;
class UIButton;

// The table of step n (1…8) of the outdoor wizard.
StepDefinition outdoorStepDefinition(int step);

// A step screen whose table is the outdoor step's; `outDoorStepNViewController`
// is the next step's screen once a press of "next" has made it.
#define FIELDAPP_OUTDOOR_STEP(n, next)                                                                    \
    class OutdoorStep##n##ViewController : public WizardStepViewController {                             \
    public:                                                                                              \
        static constexpr const char* kNibName = "OutdoorStep" #n "ViewController";                       \
        OutdoorStep##n##ViewController() : WizardStepViewController(kNibName, outdoorStepDefinition(n)) {} \
        std::shared_ptr<UIViewController> outDoorStep##next##ViewController() const { return nextScreen(); } \
    };

FIELDAPP_OUTDOOR_STEP(1, 2)
FIELDAPP_OUTDOOR_STEP(2, 3)
FIELDAPP_OUTDOOR_STEP(4, 5)
FIELDAPP_OUTDOOR_STEP(5, 6)
FIELDAPP_OUTDOOR_STEP(7, 8)

#undef FIELDAPP_OUTDOOR_STEP

// O3: the assets. Each asset switch's action ties its quantity field to it
// (BasePOPViewController::setTxTSLValue): off, the field shows "0" and
// takes no typing; on, it takes typing again and keeps its text.
class OutdoorStep3ViewController : public WizardStepViewController {
public:
    static constexpr const char* kNibName = "OutdoorStep3ViewController";
    OutdoorStep3ViewController() : WizardStepViewController(kNibName, outdoorStepDefinition(3)) {}
    std::shared_ptr<UIViewController> outDoorStep4ViewController() const { return nextScreen(); }

#define FIELDAPP_ASSET_ACTION(code) \
    void chk_##code##_valueChanged() { assetSwitchChanged(#code); }
    FIELDAPP_ASSET_ACTION(nguon)
    FIELDAPP_ASSET_ACTION(rect)
    FIELDAPP_ASSET_ACTION(olt)
    FIELDAPP_ASSET_ACTION(accu)
    FIELDAPP_ASSET_ACTION(dslam)
    FIELDAPP_ASSET_ACTION(carddslam)
    FIELDAPP_ASSET_ACTION(switch)
    FIELDAPP_ASSET_ACTION(mx)
    FIELDAPP_ASSET_ACTION(mq)
    FIELDAPP_ASSET_ACTION(ml)
#undef FIELDAPP_ASSET_ACTION

private:
    void assetSwitchChanged(const std::string& code) {
        setTxTSLValue(switchNamed("chk_" + code), fieldNamed("txt_" + code), "");
    }
};

// O6: the step's switches, note and photographs, and 24 reading fields in
// six groups of four. Group 1 always shows; btnAddAccu and btnRemoveAccu
// show and hide groups 2 to 6 one at a time, and the height of the readings
// view (heightViewAccu) follows the last group shown. Only the shown fields
// are checked and saved; a hidden group keeps its texts.
class OutdoorStep6ViewController : public WizardStepViewController {
public:
    static constexpr const char* kNibName = "OutdoorStep6ViewController";
    static constexpr int kAccuFields = 24;
    static constexpr int kAccuGroups = 6;
    static constexpr const char* kReadingsMessage = "Hãy cập nhật các thông số";

    // The groups shown beyond group 1 (0…5): one counter for the screen
    // class, set to 0 when a screen loads its view, then by its restore.
    static int accuGroupCount;
    // The height of the readings view with `groups` groups shown (1…6).
    static CGFloat accuViewHeight(int groups);

    OutdoorStep6ViewController();
    std::shared_ptr<UIViewController> outDoorStep7ViewController() const { return nextScreen(); }

    const std::vector<std::shared_ptr<UITextField>>& arrAccu() const { return arrAccu_; }
    // The caption of reading field i (5…24); none for group 1's.
    std::shared_ptr<UILabel> lblAccu(int field) const;
    std::shared_ptr<UIButton> btnAddAccu() const { return btnAddAccu_; }
    std::shared_ptr<UIButton> btnRemoveAccu() const { return btnRemoveAccu_; }
    std::shared_ptr<NSLayoutConstraint> heightViewAccu() const { return heightViewAccu_; }
    // The fields of the groups shown, in order.
    std::vector<std::shared_ptr<UITextField>> shownAccuFields() const;

    void viewDidLoad() override;
    void createArrAccu();
    void setKeyboardTypeNumber();
    // The add and remove buttons; another sender does nothing.
    void TouchUpInSide(const std::shared_ptr<UIControl>& sender);
    // Shows groups 2 to k + 1 (k from 1 to 5) with their height; hides
    // nothing and leaves accuGroupCount as it is.
    void showAccu(int k);
    // The record's readings: the non-empty texts of the shown fields.
    void saveAccu();

protected:
    CGFloat layoutExtraControls(const std::shared_ptr<UIView>& content, CGFloat y, CGFloat width) override;
    void restoreExtra() override;
    void saveExtra() override;

private:
    void setGroupHidden(int group, bool hidden);

    std::vector<std::shared_ptr<UITextField>> fieldsInLayout_;
    std::vector<std::shared_ptr<UILabel>> captions_;
    std::vector<std::shared_ptr<UITextField>> arrAccu_;
    std::shared_ptr<UIView> viewAccu_;
    std::shared_ptr<UIButton> btnAddAccu_;
    std::shared_ptr<UIButton> btnRemoveAccu_;
    std::shared_ptr<NSLayoutConstraint> heightViewAccu_;
};

// O8: other works, then the run is sent or kept for later.
class OutdoorStep8ViewController : public FinalStepViewController {
public:
    static constexpr const char* kNibName = "OutdoorStep8ViewController";
    OutdoorStep8ViewController() : FinalStepViewController(kNibName, outdoorStepDefinition(8)) {}
};

// Registers the eight step screens under their nib names.
void registerOutdoorScreens();
