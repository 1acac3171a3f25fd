#include "checklists/hub/ChecklistHolder.h"

#include "checklists/hub/ChecklistKind.h"

StepRecord::StepRecord(const ChecklistKind& kind, int step) : step_(step) {
    const ChecklistStep& table = kind.steps.at(static_cast<size_t>(step - 1));
    for (const auto& member : table.members) names_.push_back(member.field);
    // A step without a note (a photographs-only step) has no note field.
    if (!table.noteField.empty()) names_.push_back(table.noteField);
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
    if (it != texts_.end()) it->second = value;
}

void StepRecord::clearAll() {
    for (auto& [name, value] : texts_) value = std::string();
    clearPhotos(false);
}

void StepRecord::clearPhotos(bool keepReadings) {
    urlImage_.clear();
    url_.clear();
    if (!keepReadings) accu_.clear();
}

ChecklistHolder::ChecklistHolder(const ChecklistKind& kind) : kind_(kind) {}

std::shared_ptr<StepRecord> ChecklistHolder::record(int step) const {
    if (step < 1 || static_cast<size_t>(step) > records_.size()) return nullptr;
    return records_[static_cast<size_t>(step - 1)];
}

void ChecklistHolder::clearAllData() {
    for (const auto& record : records_) record->clearAll();
}

void ChecklistHolder::clearData() {
    for (const auto& record : records_) record->clearPhotos(kind_.clearDataKeepsReadings);
}
