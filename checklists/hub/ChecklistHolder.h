// The in-memory holder of a checklist wizard: the checklist's header texts
// and one record per step, described by a field table (ChecklistKind).
//
// A step record keeps
//   - its text fields (switches "1"/"0", typed values, the note): unset
//     until the holder's clearAllData or a save or a reader sets them; an
//     unset field reads as "";
//   - the new-photo list (`…_urlImage`): photographs taken and not yet
//     stored by the file-storage service;
//   - the uploaded-photo list (`…_url`): stored photographs, each an
//     ImageResult (file key or link, and the slot's label) or a bare link
//     text taken over from an older document;
//   - for a step with battery readings, the readings in order (`…_accu`);
//   - its list fields (options, readings, devices of the kinds that have
//     them): unset until cleared, saved or read; then a list, or null when
//     a loaded document held null there.
// A kind that keeps nulls also keeps a text field's null apart from "".
// Records are made once with their holder and never replaced: screens keep
// them and the hub writes through the same objects.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "checklists/hub/KeyValueModel.h"
#include "foundation/photos/PhotoRecords.h"

struct ChecklistKind;

// One entry of an uploaded-photo list.
using UploadedPhoto = std::variant<std::shared_ptr<ImageResult>, std::string>;

class StepRecord {
public:
    // A record of step `step` (from 1) of the kind: its fields unset, its
    // lists empty.
    StepRecord(const ChecklistKind& kind, int step);
    virtual ~StepRecord() = default;

    int step() const { return step_; }
    // The record's field names (as "rst2_cb"), in table order.
    const std::vector<std::string>& fieldNames() const { return names_; }
    bool hasField(const std::string& field) const { return texts_.count(field) != 0; }
    // The field's text; "" when unset or not a field of the record.
    std::string text(const std::string& field) const;
    bool hasValue(const std::string& field) const;
    // Sets a field of the record; a name that is not one of its fields is
    // ignored (the tables name every field a screen or reader writes).
    void setText(const std::string& field, const std::string& value);
    // A text field holding a loaded JSON null; unset again.
    void setNull(const std::string& field);
    bool isNull(const std::string& field) const;
    void unset(const std::string& field);

    // ---- List fields ---------------------------------------------------------
    bool hasList(const std::string& field) const { return lists_.count(field) != 0; }
    // The field's entries; empty when unset, null or not a list field.
    const EntryList& list(const std::string& field) const;
    // The field's list, made an (empty) list first when unset or null.
    EntryList& mutableList(const std::string& field);
    void setList(const std::string& field, EntryList entries);
    // Whether the list field holds a list (not unset, not null).
    bool hasListValue(const std::string& field) const;
    bool isListNull(const std::string& field) const;
    void setListNull(const std::string& field);
    void unsetList(const std::string& field);

    // The names of the record's lists, as the documents and logs call them.
    const std::string& urlImageName() const { return urlImageName_; }
    const std::string& urlName() const { return urlName_; }
    const std::string& accuName() const { return accuName_; }
    bool hasReadings() const { return !accuName_.empty(); }

    std::vector<std::shared_ptr<PhotoUpload>>& urlImage() { return urlImage_; }
    const std::vector<std::shared_ptr<PhotoUpload>>& urlImage() const { return urlImage_; }
    std::vector<UploadedPhoto>& url() { return url_; }
    const std::vector<UploadedPhoto>& url() const { return url_; }
    std::vector<std::string>& accu() { return accu_; }
    const std::vector<std::string>& accu() const { return accu_; }

    // Every field "" and every list empty.
    void clearAll();
    // The two photo lists empty; the readings too unless `keepReadings`.
    void clearPhotos(bool keepReadings);

private:
    int step_;
    std::vector<std::string> names_;
    std::map<std::string, std::optional<std::string>> texts_;
    std::map<std::string, bool> nulls_;
    struct ListField {
        enum class State { unset, null, list } state = State::unset;
        EntryList entries;
    };
    std::map<std::string, ListField> lists_;
    std::string urlImageName_;
    std::string urlName_;
    std::string accuName_;
    std::vector<std::shared_ptr<PhotoUpload>> urlImage_;
    std::vector<UploadedPhoto> url_;
    std::vector<std::string> accu_;
};

// The header and the step records of one kind of checklist.
class ChecklistHolder {
public:
    explicit ChecklistHolder(const ChecklistKind& kind);
    virtual ~ChecklistHolder() = default;

    const ChecklistKind& kind() const { return kind_; }

    // ---- Header texts ("" at start) --------------------------------------
    const std::string& globalCheckListId() const { return globalCheckListId_; }
    void setGlobalCheckListId(const std::string& v) { globalCheckListId_ = v; }
    const std::string& checkListId() const { return checkListId_; }
    void setCheckListId(const std::string& v) { checkListId_ = v; }
    const std::string& checkListName() const { return checkListName_; }
    void setCheckListName(const std::string& v) { checkListName_ = v; }
    // "0" while the checklist has been checked in and not started.
    const std::string& isActive() const { return isActive_; }
    void setIsActive(const std::string& v) { isActive_ = v; }
    const std::string& typePop() const { return typePop_; }
    void setTypePop(const std::string& v) { typePop_ = v; }
    const std::string& maintainCode() const { return maintainCode_; }
    void setMaintainCode(const std::string& v) { maintainCode_ = v; }
    const std::string& timeLine() const { return timeLine_; }
    void setTimeLine(const std::string& v) { timeLine_ = v; }
    const std::string& checkListType() const { return checkListType_; }
    void setCheckListType(const std::string& v) { checkListType_ = v; }
    const std::string& checkNamePop() const { return checkNamePop_; }
    void setCheckNamePop(const std::string& v) { checkNamePop_ = v; }

    // ---- Records ---------------------------------------------------------------
    size_t stepCount() const { return records_.size(); }
    // The record of step `step` (from 1); nothing outside the kind's range.
    std::shared_ptr<StepRecord> record(int step) const;

    // Every text field "" and every list (photos, readings) empty; the
    // header stays.
    void clearAllData();
    // Every photo list empty and, unless the kind keeps them, the readings;
    // the texts stay.
    void clearData();

protected:
    // Subclasses make their typed records (in step order) with this.
    void adoptRecords(std::vector<std::shared_ptr<StepRecord>> records) { records_ = std::move(records); }
    // The records of steps 1…n of the kind, each of its typed class.
    template <class... Records>
    static std::vector<std::shared_ptr<StepRecord>> makeRecords(const ChecklistKind& kind) {
        std::vector<std::shared_ptr<StepRecord>> records;
        int step = 0;
        ((records.push_back(std::make_shared<Records>(kind, ++step))), ...);
        return records;
    }

private:
    const ChecklistKind& kind_;
    std::string globalCheckListId_, checkListId_, checkListName_, isActive_, typePop_, maintainCode_, timeLine_,
        checkListType_, checkNamePop_;
    std::vector<std::shared_ptr<StepRecord>> records_;
};
