// The building checklist (typePop "3", steps B1 to B6) and the cross-connect
// cabinet checklist (typePop "4", steps F1 to F3): each step a screen of the
// wizards' step core made from its table, registered under its nib name.
//
//   B1 inside overview   three diagrams, the POP temperature (required),
//                        four slots (the first three required)
//   B2 assets            the ten assets with their pair and quantity rules
//   B3 rack and power    two readings (required), fourteen switches of
//                        which thirteen ask for a note, slots 0–5 required
//   B4 cable ladder      a section switch; four switches, slots 0–3
//   B5 batteries, UPS    a section switch; seven switches, the battery
//                        rows, slots 0–1; saved before the push
//   B6 other works       the note, two slots; send or keep for later
//   F1 outside overview  seven switches (the leakage check needs no note),
//                        slots 0–3 of six required
//   F2 inside overview   five switches, slots 0–1 of three required
//   F3 other works       the note, two slots; send or keep for later
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "checklists/hub/WizardLastStepViewController.h"
#include "checklists/hub/WizardStepViewController.h"

class BuildingStep1ViewController;
class BuildingStep2ViewController;
class BuildingStep3ViewController;
class BuildingStep4ViewController;
class BuildingStep5ViewController;
class BuildingStep6ViewController;
class TudaunhayStep2ViewController;
class TudaunhayStep3ViewController;

// The tables of the steps (exposed for the tests).
namespace BuildingSteps {
StepDefinition step1();
StepDefinition step2();
StepDefinition step3();
StepDefinition step4();
StepDefinition step5();
StepDefinition step6();
StepDefinition crossConnect1();
StepDefinition crossConnect2();
StepDefinition crossConnect3();
}  // namespace BuildingSteps

// A step screen whose next screen is of the class `Next`, kept after the
// first successful "next".
template <class Next>
class BuildingWizardStep : public WizardStepViewController {
public:
    using WizardStepViewController::WizardStepViewController;
    std::shared_ptr<Next> nextStep() const { return std::dynamic_pointer_cast<Next>(nextScreen()); }
};

class BuildingStep1ViewController : public BuildingWizardStep<BuildingStep2ViewController> {
public:
    BuildingStep1ViewController();
    std::shared_ptr<BuildingStep2ViewController> buildingStep2ViewController() const;
    std::shared_ptr<NSLayoutConstraint> heightView() const { return constraintNamed("heightView"); }
};

class BuildingStep2ViewController : public BuildingWizardStep<BuildingStep3ViewController> {
public:
    BuildingStep2ViewController();
    std::shared_ptr<BuildingStep3ViewController> buildingStep3ViewController() const;
    std::shared_ptr<NSLayoutConstraint> heightView() const { return constraintNamed("heightView"); }
};

class BuildingStep3ViewController : public BuildingWizardStep<BuildingStep4ViewController> {
public:
    BuildingStep3ViewController();
    std::shared_ptr<BuildingStep4ViewController> buildingStep4ViewController() const;
    std::shared_ptr<NSLayoutConstraint> heighView() const { return constraintNamed("heighView"); }
    std::shared_ptr<NSLayoutConstraint> heightCollectionView() const { return constraintNamed("heightCollectionView"); }
};

class BuildingStep4ViewController : public BuildingWizardStep<BuildingStep5ViewController> {
public:
    BuildingStep4ViewController();
    std::shared_ptr<BuildingStep5ViewController> buildingStep5ViewController() const;
    std::shared_ptr<UISwitch> chk_step4_ktra_thangcap_lcnd() const { return sectionSwitch(); }
    std::shared_ptr<UIView> building_step4_contentView() const { return sectionContentView(); }
    std::shared_ptr<NSLayoutConstraint> heightView() const { return constraintNamed("heightView"); }
    void chk_step4_ktra_thangcap_lcnd_valueChanged() { sectionValueChanged(); }
};

class BuildingStep6ViewController : public WizardLastStepViewController {
public:
    BuildingStep6ViewController();
};

class TudaunhayStep1ViewController : public BuildingWizardStep<TudaunhayStep2ViewController> {
public:
    TudaunhayStep1ViewController();
    std::shared_ptr<TudaunhayStep2ViewController> tuDauNhayStep2ViewController() const;
    std::shared_ptr<NSLayoutConstraint> heighView() const { return constraintNamed("heighView"); }
};

class TudaunhayStep2ViewController : public BuildingWizardStep<TudaunhayStep3ViewController> {
public:
    TudaunhayStep2ViewController();
    std::shared_ptr<TudaunhayStep3ViewController> tuDauNhayStep3ViewController() const;
};

class TudaunhayStep3ViewController : public WizardLastStepViewController {
public:
    TudaunhayStep3ViewController();
};

// Registers the nine step screens under their nib names.
void registerBuildingScreens();
