// Gives the map search screen its plotting modes.
#include "foundation/registries/ShareData.h"
#include "plotting/ElectricPoleProxy.h"
#include "plotting/SearchPlotting.h"

void registerPoleHandlers();
void registerPointHandlers();

void registerPlottingModes() {
    using Screen = SearchViewController;
    // Each set-up lambda captures nothing and works on the screen it is handed, so a registration
    // keeps no screen alive.
    Screen::registerModeSetUp(7, [](Screen& s) { s.createSearchProjectObjectOption(); });
    Screen::registerModeSetUp(9, [](Screen& s) { s.openHistoryProjectObjectView(); });
    Screen::registerModeSetUp(10, [](Screen& s) { s.createMarkingLocationElectricPole(); });
    Screen::registerModeSetUp(11, [](Screen& s) { s.openHistoryElectricPoleView(); });
    // The proxy is looked up when a stop runs, not at registration. The pole stop comes first and
    // the point stop second, both on epProxy.
    Screen::registerLoadStops([] { ShareData::instance()->epProxy()->stopGetElectricPoleWithLatlog(); },
                              [] { ShareData::instance()->epProxy()->stopAPIGetLoadNearTapDiem(); });
    registerPoleHandlers();
    registerPointHandlers();
}
