/*
 * Ties each of the eight outdoor step classes to its own nib name in ScreenFactory, handing over a
 * lambda that makes a new screen on every call, so a further step needs its own line here.
 */
#include "checklists/outdoor/OutdoorSteps.h"
#include "platform/ui/ScreenFactory.h"

namespace {

template <class Screen>
void registerOutdoorStep() {
    ScreenFactory::registerNib(Screen::kNibName, [] { return std::make_shared<Screen>(); });
}

}  // namespace

void registerOutdoorScreens() {
    registerOutdoorStep<OutdoorStep1ViewController>();
    registerOutdoorStep<OutdoorStep2ViewController>();
    registerOutdoorStep<OutdoorStep3ViewController>();
    registerOutdoorStep<OutdoorStep4ViewController>();
    registerOutdoorStep<OutdoorStep5ViewController>();
    registerOutdoorStep<OutdoorStep6ViewController>();
    registerOutdoorStep<OutdoorStep7ViewController>();
    registerOutdoorStep<OutdoorStep8ViewController>();
}
