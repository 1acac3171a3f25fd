// Step I9, the last step of the POP room checklist: other work done (a note
// and two optional photographs), then the end of the run the wizards' last
// step shares: send the new photographs of steps 1 to 9 and the document,
// or keep the run for an upload from the hub later.
#pragma once

#include "checklists/hub/WizardLastStepViewController.h"

class POPRoomStep9ViewController : public WizardLastStepViewController {
public:
    POPRoomStep9ViewController();
};
