// The field table of the container checklist: eleven steps, their titles,
// their document members with the record fields and value forms, the notes
// and the photo slots' label keys. The holder, the three document forms,
// both readers and the step screens all read this one table.
#pragma once

#include "checklists/hub/ChecklistKind.h"

namespace ChecklistKinds {
const ChecklistKind& container();
}  // namespace ChecklistKinds
