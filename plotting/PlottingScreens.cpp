/*
 * Tells the screen factory how to build the pole and project-point plotting screens, pairing a nib
 * name with a function that makes the controller. No screen is constructed here: a controller
 * comes into being when its function runs, a new one each time, so two openings of a screen share
 * no controller object. The chooser also gets a setting through which its creator picks the mode,
 * and the plotting modes are registered last.
 */
#include "plotting/PlottingScreens.h"

#include "platform/ui/CreatorSettings.h"
#include "platform/ui/ScreenFactory.h"
#include "plotting/ElectricPoleInformationViewController.h"
#include "plotting/ElectricPoleRegionBranchViewController.h"
#include "plotting/HistoryOptionCTDViewController.h"
#include "plotting/InfoProjectObjectViewController.h"
#include "plotting/InfoViewViewController.h"
#include "plotting/MenuOptionViewController.h"
#include "plotting/OptionInfoListElecPoleViewController.h"
#include "plotting/PointInfoAdvancedViewController.h"
#include "plotting/SearchPlotting.h"
#include "plotting/SearchProjectObjectViewController.h"

void registerPlottingScreens() {
    // The compiler does not check the name string against the class made beside it, so a misspelt
    // name still builds.
    ScreenFactory::registerNib("MenuOptionViewController", [] { return std::make_shared<MenuOptionViewController>(); });
    ScreenFactory::registerNib("ElectricPoleRegionBranchViewController",
                               [] { return std::make_shared<ElectricPoleRegionBranchViewController>(); });
    // The chooser's creator gives it its mode.
    CreatorSettings::registerSetting(
        "ElectricPoleRegionBranchViewController",
        {"mode",
         {ElectricPoleRegionBranchViewController::kModePlotting, ElectricPoleRegionBranchViewController::kModeHistory},
         [](const std::shared_ptr<UIViewController>& screen, const std::string& mode) {
             // The callback receives the base screen type, so the cast finds out whether it really
             // is the chooser; a null or different screen is left alone.
             if (auto chooser = std::dynamic_pointer_cast<ElectricPoleRegionBranchViewController>(screen))
                 chooser->setFlagMenu(mode);
         }});
    ScreenFactory::registerNib("ElectricPoleInformationViewController",
                               [] { return std::make_shared<ElectricPoleInformationViewController>(); });
    ScreenFactory::registerNib("InfoProjectObjectViewController",
                               [] { return std::make_shared<InfoProjectObjectViewController>(); });
    ScreenFactory::registerNib("InfoViewViewController", [] { return std::make_shared<InfoViewViewController>(); });
    ScreenFactory::registerNib("SearchProjectObjectViewController",
                               [] { return std::make_shared<SearchProjectObjectViewController>(); });
    ScreenFactory::registerNib("PointInfoAdvancedViewController",
                               [] { return std::make_shared<PointInfoAdvancedViewController>(); });
    ScreenFactory::registerNib("HistoryOptionCTDViewController",
                               [] { return std::make_shared<HistoryOptionCTDViewController>(); });
    ScreenFactory::registerNib("OptionInfoListElecPoleViewController",
                               [] { return std::make_shared<OptionInfoListElecPoleViewController>(); });
    ScreenFactory::registerNib("ElectricPoleSearchVCtrl", [] { return std::make_shared<ElectricPoleSearchVCtrl>(); });
    registerPlottingModes();
}
