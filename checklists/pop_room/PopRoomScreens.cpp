/*
 * Ties each nib name of the nine POP room steps to a function that makes its screen, so the
 * factory can build a step from the name alone.
 */
#include "checklists/pop_room/PopRoomScreens.h"

#include "checklists/pop_room/POPRoomStep8ViewController.h"
#include "checklists/pop_room/POPRoomStep9ViewController.h"
#include "checklists/pop_room/POPRoomSteps.h"
#include "platform/ui/ScreenFactory.h"

namespace {

// Nothing checks that the number fits the class: step 3 given with the screen of step 4 would
// compile and file that screen under the wrong nib.
template <class Screen>
void registerPopRoomStep(int step) {
    ScreenFactory::registerNib(POPRoomSteps::nibName(step), [] { return std::make_shared<Screen>(); });
}

}  // namespace

void registerPopRoomScreens() {
    registerPopRoomStep<POPRoomStep1ViewController>(1);
    registerPopRoomStep<POPRoomStep2ViewController>(2);
    registerPopRoomStep<POPRoomStep3ViewController>(3);
    registerPopRoomStep<POPRoomStep4ViewController>(4);
    registerPopRoomStep<POPRoomStep5ViewController>(5);
    registerPopRoomStep<POPRoomStep6ViewController>(6);
    registerPopRoomStep<POPRoomStep7ViewController>(7);
    registerPopRoomStep<POPRoomStep8ViewController>(8);
    registerPopRoomStep<POPRoomStep9ViewController>(9);
}
