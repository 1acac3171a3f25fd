// What the POP room tests share: the hub's scripted back end and fresh
// registry, the POP room screens registered, a run opened in the holder
// ("POP-A", id "CL1"), and a step screen shown on a navigation stack.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "checklists/hub/PopHolders.h"
#include "checklists/hub/WizardStepViewController.h"
#include "tests/checklists/hub/HubTestSupport.h"

namespace poptest {
// A photograph of step `step` with a picture, as the camera gives one.
std::shared_ptr<PhotoUpload> photo(int step, const std::string& label = "", size_t size = 24);
// A small JPEG picture.
std::vector<uint8_t> jpeg();
}  // namespace poptest

class PopRoomTest : public HubTest {
protected:
    void SetUp() override;

    // Shows the screen of the step (from its nib) above a root screen; none
    // when it did not load.
    std::shared_ptr<WizardStepViewController> openStep(int step);
    template <class Screen>
    std::shared_ptr<Screen> openStepAs(int step) {
        auto screen = std::dynamic_pointer_cast<Screen>(openStep(step));
        EXPECT_TRUE(screen);
        return screen;
    }
    // Fills the slots with new photographs.
    void fillSlots(const std::shared_ptr<WizardStepViewController>& step, const std::vector<size_t>& slots);
    std::string pressNext(const std::shared_ptr<WizardStepViewController>& step) { return HubTest::pressNext(*step); }

    std::shared_ptr<POPRoomProxy> holder() const;

    std::shared_ptr<UIViewController> root;
};
