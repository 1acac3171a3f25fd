#include "plotting/PlottingScreens.h"

#include "platform/ui/ScreenFactory.h"
#include "plotting/ElectricPoleInformationViewController.h"
#include "plotting/ElectricPoleRegionBranchViewController.h"
#include "plotting/MenuOptionViewController.h"

void registerPlottingScreens() {
    ScreenFactory::registerNib("MenuOptionViewController", [] { return std::make_shared<MenuOptionViewController>(); });
    ScreenFactory::registerNib("ElectricPoleRegionBranchViewController",
                               [] { return std::make_shared<ElectricPoleRegionBranchViewController>(); });
    ScreenFactory::registerNib("ElectricPoleInformationViewController",
                               [] { return std::make_shared<ElectricPoleInformationViewController>(); });
    ScreenFactory::registerNib("ElectricPoleSearchVCtrl", [] { return std::make_shared<ElectricPoleSearchVCtrl>(); });
}
