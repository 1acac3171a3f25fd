// One choice of the outside-plant category filter.
#pragma once

#include <string>

#include "foundation/records/RecordProperty.h"

class FilterModel {
public:
    FilterModel() = default;
    FilterModel(std::string id, std::string name, bool selected, int index);

    // The category key: "tapdiem", "manchon", "tucap", "cap" or "hambe".
    RECORD_PROPERTY(std::string, ID, setID)
    // The caption shown.
    RECORD_PROPERTY(std::string, Name, setName)
    RECORD_PROPERTY(bool, selected, setSelected)
    RECORD_PROPERTY(int, index, setIndex)
};
