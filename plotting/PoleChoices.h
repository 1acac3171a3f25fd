// The nine choices of a pole: its branch and its eight attributes. One row
// per choice drives everything the pole screens do with them: the list
// loads and their default rule, the checks, every pick, the reset and the
// two pole documents, and the titles of the option list.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "plotting/ElectricPoleProxy.h"

class ElectricPoleInfoRecord;
class ProjectObjRecord;

struct PoleChoice {
    using Loader = void (ElectricPoleProxy::*)(ElectricPoleProxy::ListCompletion<ProjectObjRecord>,
                                               ElectricPoleProxy::ErrorHandler);
    using RecordText = const std::string& (ElectricPoleInfoRecord::*)() const;
    using RecordSetText = void (ElectricPoleInfoRecord::*)(std::string);
    using RecordItem = const std::shared_ptr<ProjectObjRecord>& (ElectricPoleInfoRecord::*)() const;
    using RecordSetItem = void (ElectricPoleInfoRecord::*)(std::shared_ptr<ProjectObjRecord>);

    const char* listName;       // the key handed to the list pickers
    const char* button;         // the outlet of the choice's title button
    const char* placeholder;    // the title while nothing is chosen
    const char* listTitle;      // the option list's title
    const char* documentKey;    // the key of the pole documents
    const char* missingMessage; // the check's message when nothing is chosen
    Loader load;
    RecordText recordId;
    RecordSetText setRecordId;
    RecordText recordName;
    RecordItem selected;
    RecordSetItem setSelected;
};

namespace PoleChoices {

// Index of the branch; the eight attributes follow it in the order of the
// checks (function, managing unit, condition, voltage, type, material,
// shape, height).
inline constexpr size_t kBranch = 0;
inline constexpr size_t kCount = 9;
// The title a choice's button shows while its list loads.
inline constexpr const char* kLoadingTitle = "Đang load";

const std::vector<PoleChoice>& all();
// The index of the list name; nothing for another name.
std::optional<size_t> indexOf(const std::string& listName);
// A list entry of that id and name, as a choice holds its pick.
std::shared_ptr<ProjectObjRecord> item(const std::string& id, const std::string& name);

}  // namespace PoleChoices
