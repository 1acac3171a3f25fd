// The nine step screens of the POP room checklist ("Bước bảo trì I1" to
// "Bước bảo trì I9"), each the wizard's step core with its table: switches
// and fields with their record fields in POPRoomProxy, photo slots, the
// checks of "next" and the screen's variant. Step 1 is opened by the hub;
// each step makes the next once and keeps it (popRoomStep2ViewController …).
#pragma once

#include <memory>
#include <string>

#include "checklists/hub/WizardStepViewController.h"

namespace POPRoomSteps {
// The tables of steps 1 to 9.
StepDefinition definition(int step);
// "POPRoomStep<n>ViewController", the nib of step n.
std::string nibName(int step);
}  // namespace POPRoomSteps

// A POP room step screen of the table of step N, which keeps the screen of
// step N + 1 under the accessor the macro names.
#define FIELDAPP_POP_ROOM_STEP(N, nextAccessor)                                                            \
    class POPRoomStep##N##ViewController : public WizardStepViewController {                              \
    public:                                                                                                \
        POPRoomStep##N##ViewController()                                                                   \
            : WizardStepViewController(POPRoomSteps::nibName(N), POPRoomSteps::definition(N)) {}         \
        std::shared_ptr<UIViewController> nextAccessor() const { return nextScreen(); }                   \
    };

FIELDAPP_POP_ROOM_STEP(1, popRoomStep2ViewController)
FIELDAPP_POP_ROOM_STEP(2, popRoomStep3ViewController)
FIELDAPP_POP_ROOM_STEP(3, popRoomStep4ViewController)
FIELDAPP_POP_ROOM_STEP(4, popRoomStep5ViewController)
FIELDAPP_POP_ROOM_STEP(5, popRoomStep6ViewController)
FIELDAPP_POP_ROOM_STEP(6, popRoomStep7ViewController)
FIELDAPP_POP_ROOM_STEP(7, popRoomStep8ViewController)

#undef FIELDAPP_POP_ROOM_STEP
