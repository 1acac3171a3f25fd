/*
 * Gives the ScreenFactory one maker for each KPI nib name, so that a screen or list row can be
 * built from its name alone, by code that does not include its class.
 */
#include "kpi/KpiScreens.h"

#include "kpi/CalendarViewController.h"
#include "kpi/FilterListTickitViewController.h"
#include "kpi/KPIUserMainViewController.h"
#include "kpi/ListTickitKPIController.h"
#include "kpi/ListTickitTableViewCell.h"
#include "kpi/RatingJobKPIController.h"
#include "kpi/UpdateWorkKPIUserController.h"
#include "kpi/UpdateWorkKPIUserLastStepController.h"
#include "platform/ui/ScreenFactory.h"

// Must run before the factory is asked for one of these names. Nothing is built here: each maker
// creates a new object whenever it is called, so callers never share one.
void registerKpiScreens() {
    ScreenFactory::registerNib(KPIUserMainViewController::kNibName,
                               [] { return std::make_shared<KPIUserMainViewController>(); });
    ScreenFactory::registerNib(ListTickitKPIController::kNibName,
                               [] { return std::make_shared<ListTickitKPIController>(); });
    ScreenFactory::registerNib(UpdateWorkKPIUserController::kNibName,
                               [] { return std::make_shared<UpdateWorkKPIUserController>(); });
    ScreenFactory::registerNib(UpdateWorkKPIUserLastStepController::kNibName,
                               [] { return std::make_shared<UpdateWorkKPIUserLastStepController>(); });
    ScreenFactory::registerNib(RatingJobKPIController::kNibName,
                               [] { return std::make_shared<RatingJobKPIController>(); });
    ScreenFactory::registerNib(FilterListTickitViewController::kNibName,
                               [] { return std::make_shared<FilterListTickitViewController>(); });
    ScreenFactory::registerNib(CalendarViewController::kNibName,
                               [] { return std::make_shared<CalendarViewController>(); });
    // The row is a view, not a screen, hence the separate registration. ListTickitKPIController
    // registers and dequeues its cells by this same constant.
    ScreenFactory::registerViewNib(ListTickitTableViewCell::kNibName,
                                   [] { return std::make_shared<ListTickitTableViewCell>(); });
}
