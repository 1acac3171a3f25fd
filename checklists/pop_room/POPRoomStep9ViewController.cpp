/*
 * Gives the shared last-step screen the nib name and table of step 9.
 */
#include "checklists/pop_room/POPRoomStep9ViewController.h"

#include "checklists/pop_room/POPRoomSteps.h"

POPRoomStep9ViewController::POPRoomStep9ViewController()
    : WizardLastStepViewController(POPRoomSteps::nibName(9), POPRoomSteps::definition(9)) {}
