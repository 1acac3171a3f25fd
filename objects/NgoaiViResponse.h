// The answer of the outside-plant task lists and the task search: the rows
// of its "Result" list, in the service's order.
#pragma once

#include <memory>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "foundation/records/RecordProperty.h"
#include "objects/CheckListRecord.h"

class NgoaiViResponse {
public:
    RECORD_PROPERTY(std::vector<std::shared_ptr<CheckListRecord>>, arrayListObject, setArrayListObject)

public:
    // One CheckListRecord::parseModel row per object of the list; no rows
    // when the result is null or no list (a search that found nothing).
    static std::shared_ptr<NgoaiViResponse> parseModel(const nlohmann::json& result);
};
