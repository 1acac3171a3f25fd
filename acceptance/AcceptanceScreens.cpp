#include "acceptance/AcceptanceScreens.h"

#include "acceptance/AcceptanceCells.h"
#include "acceptance/AcceptanceGeneralViewController.h"
#include "acceptance/AcceptanceUploadLaterViewController.h"
#include "acceptance/AcepptanceStepOneController.h"
#include "acceptance/AcepptanceStepTwoController.h"
#include "acceptance/AcceptancePopups.h"
#include "acceptance/BaseDataManager.h"
#include "acceptance/CableAcepptanceStepOneController.h"
#include "acceptance/CableAcepptanceStepTwoController.h"
#include "acceptance/MaterialAcceptanceViewController.h"
#include "acceptance/WeldingsLists.h"
#include "foundation/registries/ShareValues.h"
#include "platform/ui/ScreenFactory.h"

namespace {

template <class Screen>
void registerScreen() {
    ScreenFactory::registerNib(Screen::kNibName, [] { return std::make_shared<Screen>(); });
}

template <class Cell>
void registerCell() {
    ScreenFactory::registerViewNib(Cell::kNibName, [] { return std::make_shared<Cell>(); });
}

}  // namespace

void registerAcceptanceScreens() {
    ShareValues::registerFactory<BaseDataManager>([] { return std::make_shared<BaseDataManager>(); });
    ScreenFactory::registerNib(AcceptanceGeneralViewController::kNibName,
                               [] { return std::make_shared<AcceptanceGeneralViewController>(); });
    ScreenFactory::registerNib(AcepptanceStepOneController::kNibName,
                               [] { return std::make_shared<AcepptanceStepOneController>(); });
    ScreenFactory::registerNib(AcepptanceStepTwoController::kNibName,
                               [] { return std::make_shared<AcepptanceStepTwoController>(); });
    ScreenFactory::registerNib(AcceptanceUploadLaterViewController::kNibName,
                               [] { return std::make_shared<AcceptanceUploadLaterViewController>(); });
    ScreenFactory::registerViewNib(AcceptanceStepOneCellController::kNibName,
                                   [] { return std::make_shared<AcceptanceStepOneCellController>(); });
    registerScreen<CableAcepptanceStepOneController>();
    registerScreen<CableAcepptanceStepTwoController>();
    registerScreen<WeldingsAcceptanceGeneralViewController>();
    registerScreen<WeldingsVorDevelopmentViewController>();
    registerScreen<WeldingsAdvancedViewController>();
    registerScreen<EditWeldingNumberViewController>();
    registerScreen<UpdateWeldingStatusViewController>();
    registerScreen<MaterialAcceptanceViewController>();
    registerScreen<EditMaterialNumberViewController>();
    registerScreen<UpdateMaterialStatusViewController>();
    registerCell<CableAcceptanceStepOneCellController>();
    registerCell<WeldingsAcceptanceTableViewCell>();
    registerCell<MaterialAcceptanceTableViewCell>();
    ScreenFactory::registerViewNib(AcceptanceUploadLaterTableViewCell::kNibName,
                                   [] { return std::make_shared<AcceptanceUploadLaterTableViewCell>(); });
}
