/*
 * Ties three nib names to factories that each build a new object per call, so the screen factory
 * can make the hub, its row cell and the option cell by name.
 */
#include "checklists/hub/HubScreens.h"

#include "checklists/hub/MainPOPTableViewCell.h"
#include "checklists/hub/MainPOPViewController.h"
#include "checklists/hub/OptionPickerViewController.h"
#include "platform/ui/ScreenFactory.h"

void registerChecklistHubScreens() {
    ScreenFactory::registerNib(MainPOPViewController::kNibName, [] { return std::make_shared<MainPOPViewController>(); });
    ScreenFactory::registerViewNib(MainPOPTableViewCell::kNibName, [] { return std::make_shared<MainPOPTableViewCell>(); });
    ScreenFactory::registerViewNib(OptionCell::kNibName, [] { return std::make_shared<OptionCell>(); });
}
