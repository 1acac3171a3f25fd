/*
 * Ties the nib names of the acceptance screens and cells to functions that build them, and gives
 * ShareValues the way to make a BaseDataManager. Screens go through registerNib and the two cells
 * through registerViewNib, each under its class's own kNibName, so a renamed constant carries over
 * without a change here.
 */
#include "acceptance/AcceptanceScreens.h"

#include "acceptance/AcceptanceCells.h"
#include "acceptance/AcceptanceGeneralViewController.h"
#include "acceptance/AcceptanceUploadLaterViewController.h"
#include "acceptance/AcepptanceStepOneController.h"
#include "acceptance/AcepptanceStepTwoController.h"
#include "acceptance/BaseDataManager.h"
#include "foundation/registries/ShareValues.h"
#include "platform/ui/ScreenFactory.h"

void registerAcceptanceScreens() {
    // Keyed by type, not by a nib name.
    ShareValues::registerFactory<BaseDataManager>([] { return std::make_shared<BaseDataManager>(); });
    ScreenFactory::registerNib(AcceptanceGeneralViewController::kNibName,
                               [] { return std::make_shared<AcceptanceGeneralViewController>(); });
    ScreenFactory::registerNib(AcepptanceStepOneController::kNibName,
                               [] { return std::make_shared<AcepptanceStepOneController>(); });
    ScreenFactory::registerNib(AcepptanceStepTwoController::kNibName,
                               [] { return std::make_shared<AcepptanceStepTwoController>(); });
    ScreenFactory::registerNib(AcceptanceUploadLaterViewController::kNibName,
                               [] { return std::make_shared<AcceptanceUploadLaterViewController>(); });
    // The cells are views rather than controllers, hence the separate registration call; each run
    // of a lambda makes a new object.
    ScreenFactory::registerViewNib(AcceptanceStepOneCellController::kNibName,
                                   [] { return std::make_shared<AcceptanceStepOneCellController>(); });
    ScreenFactory::registerViewNib(AcceptanceUploadLaterTableViewCell::kNibName,
                                   [] { return std::make_shared<AcceptanceUploadLaterTableViewCell>(); });
}
