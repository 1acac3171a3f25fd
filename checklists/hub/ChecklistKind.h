// The field tables of the POP-type checklist kinds: for each step its title,
// its document members and the record fields they come from, its note, its
// photo slots' label keys and, for one step of some kinds, its battery
// readings. Holders, documents, the hub and the step screens all read these
// tables, so a member, field or label is named once.
#pragma once

#include <string>
#include <vector>

// How a member's value is held and written.
enum class MemberForm {
    text,      // a text field (switch "1"/"0", typed value, date)
    options,   // a list of catalogue options, written as {"id", "name"}
    readings,  // a list of battery readings, written as {"name", "value"}
    devices,   // a list of further devices, written as {"name", "value"}
};

struct ChecklistMember {
    std::string member;  // the document's key, e.g. "cuaPhong"
    std::string field;   // the record's field, e.g. "rst1_cp"
    MemberForm form = MemberForm::text;
};

struct ChecklistStep {
    std::string title;
    // Item members in writing order, without "title", "ghiChu" and "hinhAnh".
    std::vector<ChecklistMember> members;
    // The field of "ghiChu".
    std::string noteField;
    // The label keys of the step's photo slots, in slot order.
    std::vector<std::string> labels;
    // The readings list (e.g. "rst8_accu"), or "" for a step without.
    std::string readingsField;
};

struct ChecklistKind {
    // "1" POP room, "2" outdoor cabinet, "3" building, "4" cross-connect.
    std::string typePop;
    // Record prefix: "rst", "ost", "bst", "fst".
    std::string prefix;
    // The first step's navigation title ("Bước bảo trì I1" …); the step
    // titles are this with the step number in place of the last digit.
    std::string stepTitlePrefix;
    std::vector<ChecklistStep> steps;
    // The highest reading number the readers look up.
    int readingLimit = 500;
    // Whether clearData keeps the readings (the building's does).
    bool clearDataKeepsReadings = false;
    // Members the wizard's own last step leaves out of its upload body.
    std::vector<std::string> membersLeftOutOnSend;
    // Whether the upload body carries "forceUpdate".
    bool sendsForceUpdate = true;
    // Whether the readers keep a member that is absent as unset and a JSON
    // null as null (written back as null); otherwise both read as "".
    bool keepsNulls = false;
    // Whether a stored photograph is filed under the step whose new-photo
    // list held it (rather than the step its report names), in place of a
    // link filed before for the same slot label.
    bool filesByOwningStep = false;

    // The navigation title of step n: "Bước bảo trì I2" and so on.
    std::string stepTitle(int step) const { return stepTitlePrefix + std::to_string(step); }
    // "rst2_urlImage", "rst2_url".
    std::string listName(int step, const std::string& suffix) const {
        return prefix + std::to_string(step) + "_" + suffix;
    }
};

// The reading members: "thongSoDoKiemAccu%d".
std::string readingMember(int number);

namespace ChecklistKinds {
const ChecklistKind& popRoom();
const ChecklistKind& outdoor();
const ChecklistKind& building();
const ChecklistKind& tudaunhay();
// The kind of a typePop text; nothing for another text.
const ChecklistKind* byTypePop(const std::string& typePop);
}  // namespace ChecklistKinds
