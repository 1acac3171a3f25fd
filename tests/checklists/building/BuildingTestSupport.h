// What the building and cross-connect tests share: the hub's scripted back
// end, the nine step screens registered, both holders opened as new
// checklists, and a step screen shown on a navigation stack above a root
// screen standing for the hub.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "checklists/building/BuildingScreens.h"
#include "checklists/hub/PopHolders.h"
#include "tests/checklists/hub/HubTestSupport.h"

class BuildingTest : public HubTest {
protected:
    void SetUp() override;

    // The screen of the nib, loaded and shown above the root screen.
    template <class Screen>
    std::shared_ptr<Screen> open(const std::string& nib) {
        auto screen = ScreenFactory::loadNibAs<Screen>(nib);
        show(screen);
        return screen;
    }
    void show(const std::shared_ptr<UIViewController>& screen);

    // New photographs (with a picture) in the slots of the step's grid,
    // named for the step as the camera names them.
    void fill(const WizardStepViewController& step, const std::vector<size_t>& slots);
    // Presses "next" and answers the alert it shows: its message, or "" when
    // none came.
    std::string next(WizardStepViewController& step);
    // The top screen's nib name.
    std::string topScreen() const;

    std::shared_ptr<BuildingProxy> building() const;
    std::shared_ptr<TudaunhayProxy> crossConnect() const;

    std::shared_ptr<UIViewController> root;
};
