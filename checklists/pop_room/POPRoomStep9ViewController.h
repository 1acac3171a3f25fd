// Step I9, the last step of the POP room checklist: other work done (a note
// and two optional photographs), then the run is sent or kept for later
// (the wizards' last step, FinalStepViewController).
#pragma once

#include "checklists/hub/FinalStepViewController.h"

class POPRoomStep9ViewController : public FinalStepViewController {
public:
    POPRoomStep9ViewController();
};
