// The answer of the outside-plant task lists and the task search: the rows
// of its "Result" list, in the service's order.
#pragma once

#include <memory>
#include <vector>

#include "foundation/records/RecordProperty.h"
#include "objects/CheckListRecord.h"

// Its rows are made as any list answer's records are, within the record
// budget (ObjectProxyReaders::readList).
class NgoaiViResponse {
public:
    RECORD_PROPERTY(std::vector<std::shared_ptr<CheckListRecord>>, arrayListObject, setArrayListObject)
};
