/*
 * Keeps the values a checklist wizard collects, in records whose field names are fixed by the
 * kind's table at construction. A text or list field moves between unset, null and set; setText
 * and setList ignore names the table lacks, and the readers answer those with an empty value. The
 * holder starts without records, so until a subclass adopts them record() finds nothing and both
 * clear calls do nothing.
 */
#include "checklists/hub/ChecklistHolder.h"

#include "checklists/hub/ChecklistKind.h"

StepRecord::StepRecord(const ChecklistKind& kind, int step) : step_(step) {
    // Steps count from 1 and the table from 0; at() throws std::out_of_range for a step outside
    // the kind, including step 0, whose index wraps to a huge value.
    const ChecklistStep& table = kind.steps.at(static_cast<size_t>(step - 1));
    for (const auto& member : table.members) {
        if (member.form == MemberForm::text)
            names_.push_back(member.field);
        else
            lists_[member.field] = ListField{};
    }
    // A step without a note (a photographs-only step) has no note field.
    if (!table.noteField.empty()) names_.push_back(table.noteField);
    // Every text field gets its slot here, because the setters only write to names already in the
    // map.
    for (const auto& name : names_) texts_[name] = std::nullopt;
    urlImageName_ = kind.listName(step, "urlImage");
    urlName_ = kind.listName(step, "url");
    accuName_ = table.readingsField;
}

std::string StepRecord::text(const std::string& field) const {
    auto it = texts_.find(field);
    return it != texts_.end() && it->second ? *it->second : std::string();
}

bool StepRecord::hasValue(const std::string& field) const {
    auto it = texts_.find(field);
    return it != texts_.end() && it->second.has_value();
}

void StepRecord::setText(const std::string& field, const std::string& value) {
    auto it = texts_.find(field);
    if (it == texts_.end()) return;
    it->second = value;
    nulls_.erase(field);
}

void StepRecord::setNull(const std::string& field) {
    auto it = texts_.find(field);
    if (it == texts_.end()) return;
    it->second = std::nullopt;
    // The value stays empty, so text() reads "" and hasValue() is false; only this mark tells null
    // from unset.
    nulls_[field] = true;
}

bool StepRecord::isNull(const std::string& field) const { return nulls_.count(field) != 0; }

void StepRecord::unset(const std::string& field) {
    auto it = texts_.find(field);
    if (it == texts_.end()) return;
    it->second = std::nullopt;
    nulls_.erase(field);
}

const EntryList& StepRecord::list(const std::string& field) const {
    // A shared empty list, so the returned reference stays valid for an unknown name.
    static const EntryList none;
    auto it = lists_.find(field);
    return it == lists_.end() ? none : it->second.entries;
}

EntryList& StepRecord::mutableList(const std::string& field) {
    // A reference must be returned, so unlike setList this adds a slot for an unknown name.
    auto& slot = lists_[field];
    if (slot.state != ListField::State::list) {
        slot.state = ListField::State::list;
        slot.entries.clear();
    }
    return slot.entries;
}

void StepRecord::setList(const std::string& field, EntryList entries) {
    auto it = lists_.find(field);
    if (it == lists_.end()) return;
    it->second.state = ListField::State::list;
    it->second.entries = std::move(entries);
}

bool StepRecord::hasListValue(const std::string& field) const {
    auto it = lists_.find(field);
    return it != lists_.end() && it->second.state == ListField::State::list;
}

bool StepRecord::isListNull(const std::string& field) const {
    auto it = lists_.find(field);
    return it != lists_.end() && it->second.state == ListField::State::null;
}

void StepRecord::setListNull(const std::string& field) {
    auto it = lists_.find(field);
    if (it == lists_.end()) return;
    it->second.state = ListField::State::null;
    it->second.entries.clear();
}

void StepRecord::unsetList(const std::string& field) {
    auto it = lists_.find(field);
    if (it == lists_.end()) return;
    it->second.state = ListField::State::unset;
    it->second.entries.clear();
}

void StepRecord::clearAll() {
    // Set to "" rather than unset, so hasValue() is true for each field afterwards.
    for (auto& [name, value] : texts_) value = std::string();
    nulls_.clear();
    for (auto& [name, slot] : lists_) {
        slot.state = ListField::State::list;
        slot.entries.clear();
    }
    clearPhotos(false);
}

void StepRecord::clearPhotos(bool keepReadings) {
    urlImage_.clear();
    url_.clear();
    if (!keepReadings) accu_.clear();
}

// Keeps a reference, so the kind must outlive the holder.
ChecklistHolder::ChecklistHolder(const ChecklistKind& kind) : kind_(kind) {}

std::shared_ptr<StepRecord> ChecklistHolder::record(int step) const {
    // The test for values below 1 comes first because the cast would turn a negative step into a
    // large one.
    if (step < 1 || static_cast<size_t>(step) > records_.size()) return nullptr;
    return records_[static_cast<size_t>(step - 1)];
}

void ChecklistHolder::clearAllData() {
    for (const auto& record : records_) record->clearAll();
}

void ChecklistHolder::clearData() {
    for (const auto& record : records_) record->clearPhotos(kind_.clearDataKeepsReadings);
}
