/*
 * Connects the outside-plant screens, cells and checklist holder to the application's registries
 * in one call. The step screens must be registered before code opens them by nib name.
 */
#include "outside_plant/OutsidePlantScreens.h"

#include "foundation/registries/ShareData.h"
#include "outside_plant/object_checklists/CableMapViewController.h"
#include "outside_plant/object_checklists/ObjectChecklistFinalStepViewController.h"
#include "outside_plant/object_checklists/ObjectChecklistStepViewController.h"
#include "outside_plant/task_lists/NgoaiViTaskListViewController.h"
#include "outside_plant/td_checklist/AttributeNgoaiViCell.h"
#include "outside_plant/td_checklist/NgoaiViEndStepViewController.h"
#include "outside_plant/td_checklist/NgoaiViProxy.h"
#include "outside_plant/td_checklist/NgoaiViStepViewController.h"

void registerOutsidePlantScreens() {
    // The proxy is fetched when the factory runs, not at registration. The cast keeps shared
    // ownership, so header and proxy are one object.
    ShareData::registerFactory<NgoaiViSurveyHeader>(
        [] { return std::static_pointer_cast<NgoaiViSurveyHeader>(ShareData::instance()->ngoaiViProxy()); });
    registerNgoaiViStepScreens();
    registerNgoaiViEndStepScreens();
    registerAttributeNgoaiViCells();
    registerNgoaiViTaskListScreens();
    registerObjectChecklistStepScreens();
    registerObjectChecklistFinalStepScreens();
    registerCableMapScreens();
}
