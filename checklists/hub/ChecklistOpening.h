// The steps every screen takes to open a checklist in its wizard (the hubs,
// the container list, the notification centre): the holder takes the
// checklist's header and is emptied; once the saved document is read (or at
// once for a checklist not started) it takes the checklist's id and name;
// then the wizard's first step is pushed.
#pragma once

#include <memory>
#include <string>

class ChecklistHolder;
class CheckListRecord;
struct ChecklistKind;
class UINavigationController;

namespace ChecklistOpening {
// Every header field from the record (the global id, the active flag, the
// type, the maintenance code, the time line, the checklist type and the
// display name), then every step emptied (clearAllData).
void prepareHolder(ChecklistHolder& holder, const CheckListRecord& row);
// The id and the name that mark the holder as the open checklist.
void markOpened(ChecklistHolder& holder, const CheckListRecord& row);
// The nib of a POP-type kind's first step.
std::string firstStepNib(const ChecklistKind& kind);
// Pushes the screen of the nib, animated. False, with a log line naming
// `who`, when the screen or the navigation is missing.
bool pushScreen(const std::shared_ptr<UINavigationController>& navigation, const std::string& nib,
                const std::string& who);
}  // namespace ChecklistOpening
