// What the outdoor wizard's tests share: the hub's test back end, the
// outdoor holder opened on a checklist, and one step screen on a
// navigation stack above a plain root screen.
#pragma once

#include <memory>
#include <string>

#include "checklists/hub/PopHolders.h"
#include "checklists/hub/WizardStepViewController.h"
#include "tests/checklists/hub/HubTestSupport.h"

class OutdoorTest : public HubTest {
protected:
    void SetUp() override;

    std::shared_ptr<OutdoorProxy> holder() const;
    // Pushes a new screen of step n and lets it restore.
    void open(int step);
    // A new photograph of the step in the slot.
    void fillSlot(size_t slot);
    void fillSlots(std::initializer_list<size_t> slots);
    // Presses "next" and answers the alert if one came: its message, or
    // "" when none came.
    std::string pressNext();

    std::shared_ptr<WizardStepViewController> screen;
};
