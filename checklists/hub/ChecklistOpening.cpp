/*
 * Fills the shared holder from a list row and pushes a wizard screen by nib name. The functions
 * keep no state, so the order of calls lies with the caller.
 */
#include "checklists/hub/ChecklistOpening.h"

#include "checklists/hub/ChecklistHolder.h"
#include "checklists/hub/ChecklistKind.h"
#include "foundation/utilities/AppLog.h"
#include "objects/CheckListRecord.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/UIKit.h"

void ChecklistOpening::prepareHolder(ChecklistHolder& holder, const CheckListRecord& row) {
    holder.setGlobalCheckListId(row.ch_checkListID());
    holder.setIsActive(row.ch_isActive());
    holder.setTypePop(row.ch_typePop());
    holder.setMaintainCode(row.ch_maintainCode());
    holder.setTimeLine(row.ch_timeLine());
    holder.setCheckListType(row.ch_checkListType());
    holder.setCheckNamePop(row.ch_namePop());
    holder.clearAllData();
}

// The name comes from ch_popName, while prepareHolder fills the display name from ch_namePop; the
// two are separate fields and must not be swapped.
void ChecklistOpening::markOpened(ChecklistHolder& holder, const CheckListRecord& row) {
    holder.setCheckListId(row.ch_checkListID());
    holder.setCheckListName(row.ch_popName());
}

// An empty or unknown typePop also ends at the last return, so a further type needs its own test
// above it.
std::string ChecklistOpening::firstStepNib(const ChecklistKind& kind) {
    if (kind.typePop == "1") return "POPRoomStep1ViewController";
    if (kind.typePop == "2") return "OutdoorStep1ViewController";
    if (kind.typePop == "3") return "BuildingStep1ViewController";
    return "TudaunhayStep1ViewController";
}

bool ChecklistOpening::pushScreen(const std::shared_ptr<UINavigationController>& navigation, const std::string& nib,
                                  const std::string& who) {
    auto screen = ScreenFactory::loadNib(nib);
    if (!screen || !navigation) {
        AppLog::log(who + ": the screen " + nib + " is not available; nothing opens");
        return false;
    }
    navigation->pushViewController(screen, true);
    return true;
}
