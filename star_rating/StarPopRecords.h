// The records of the POP star rating: a row of the two rating lists, a group
// of criteria of a rating step and one criterion with its photo slot.
//
// Every value read from an answer or a rating document is text: a text as it
// is, a number as its decimal text; a missing key, JSON null and the texts
// "<null>" and "(null)" read as "" (a marker text would otherwise be shown
// or sent back as a score). A group's heading keeps the JSON value it was
// read as, so the document is written back with it unchanged.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/records/RecordProperty.h"

class LinkImageModel;
class PhotoUpload;

// A row of "StarPOP_GetListByUser", "StarPOP_GetListByQSV" and
// "StarPOP_GetListByCode".
class CheckListStarPopRecord {
public:
    RECORD_PROPERTY(std::string, ch_cabType, setCh_cabType)
    RECORD_PROPERTY(std::string, ch_checkListID, setCh_checkListID)
    // The rating's code: the key of its document.
    RECORD_PROPERTY(std::string, ch_code, setCh_code)
    // "0" while the POP has not been rated.
    RECORD_PROPERTY(std::string, ch_isActive, setCh_isActive)
    RECORD_PROPERTY(std::string, ch_nextPageNum, setCh_nextPageNum)
    RECORD_PROPERTY(std::string, ch_objId, setCh_objId)
    RECORD_PROPERTY(std::string, ch_objLatLng, setCh_objLatLng)
    RECORD_PROPERTY(std::string, ch_objType, setCh_objType)
    RECORD_PROPERTY(std::string, ch_popName, setCh_popName)
    // No answer key fills it.
    RECORD_PROPERTY(std::string, ch_namePop, setCh_namePop)
    RECORD_PROPERTY(std::string, ch_qsvMobile, setCh_qsvMobile)
    RECORD_PROPERTY(std::string, ch_qsvUser, setCh_qsvUser)
    RECORD_PROPERTY(std::string, ch_startDate, setCh_startDate)
    RECORD_PROPERTY(std::string, ch_status, setCh_status)
    RECORD_PROPERTY(std::string, ch_title, setCh_title)

    static std::shared_ptr<CheckListStarPopRecord> parseModel(const nlohmann::json& item);
};

// What a criterion's photo slot holds: nothing (the null marker), a stored
// photograph or the placeholder (a link record; the placeholder's link is
// empty), or a new photograph taken on this device.
struct StarPhotoSlot {
    std::shared_ptr<LinkImageModel> link;
    std::shared_ptr<PhotoUpload> photo;

    static StarPhotoSlot null() { return {}; }
    static StarPhotoSlot stored(std::shared_ptr<LinkImageModel> link) { return {std::move(link), nullptr}; }
    static StarPhotoSlot taken(std::shared_ptr<PhotoUpload> photo) { return {nullptr, std::move(photo)}; }
    bool isNull() const { return !link && !photo; }
    // A stored photograph: a link record with a file key.
    bool isStored() const;
    // The placeholder: a link record without a file key.
    bool isPlaceholder() const;
    bool isTaken() const { return photo != nullptr; }
};

class ChildrenAttributeRateModel {
public:
    static constexpr const char* kPlaceholderLabel = "danhgia";

    RECORD_PROPERTY(std::string, _id, set_id)
    RECORD_PROPERTY(std::string, title, setTitle)
    // The first element is the criterion's photo slot.
    RECORD_PROPERTY(std::vector<StarPhotoSlot>, images, setImages)
    RECORD_PROPERTY(std::string, comment, setComment)
    RECORD_PROPERTY(std::string, score_low, setScore_low)
    RECORD_PROPERTY(std::string, score_high, setScore_high)
    // "Phuckhao" of the document, carried back unchanged.
    RECORD_PROPERTY(std::string, rerating, setRerating)
    RECORD_PROPERTY(std::string, score, setScore)
    // "1" passes, "0" fails.
    RECORD_PROPERTY(std::string, status, setStatus)

    // The photo slot (the null marker for an empty list).
    StarPhotoSlot photoSlot() const;
    // Puts the slot first in the list (an empty list gets it as its element).
    void setPhotoSlot(StarPhotoSlot slot);

    // Fills this criterion from a criterion object, photographs included (a
    // missing "images" is an empty list), and returns it.
    ChildrenAttributeRateModel& parseAttributeRateWith(const nlohmann::json& object);
};

class ParentAttributeRateModel {
public:
    // The group's heading as text, and as the JSON value it was read as.
    RECORD_PROPERTY(std::string, title, setTitle)
    RECORD_PROPERTY(nlohmann::json, titleValue, setTitleValue)
    RECORD_PROPERTY(std::vector<std::shared_ptr<ChildrenAttributeRateModel>>, children, setChildren)
    // The row flag and the full-title flag of each criterion, in the order
    // of `children`.
    RECORD_PROPERTY(std::vector<bool>, arrayForBoolStatus, setArrayForBoolStatus)
    RECORD_PROPERTY(std::vector<bool>, arrayForBoolFullTitle, setArrayForBoolFullTitle)

    // The row flag of criterion r (false outside the list).
    bool rowFlag(size_t r) const { return r < arrayForBoolStatus().size() && arrayForBoolStatus()[r]; }
    void setRowFlag(size_t r, bool on);
    bool fullTitleFlag(size_t r) const { return r < arrayForBoolFullTitle().size() && arrayForBoolFullTitle()[r]; }
    void setFullTitleFlag(size_t r, bool on);
};

using StarGroupList = std::vector<std::shared_ptr<ParentAttributeRateModel>>;

// The groups of a step as the step screens' tables show them: a section a
// group, a row a criterion; places outside the lists hold nothing.
namespace StarGroupTable {
// The group of a section, or nothing.
std::shared_ptr<ParentAttributeRateModel> group(const StarGroupList& groups, long section);
std::optional<std::string> title(const StarGroupList& groups, long section);
long rows(const StarGroupList& groups, long section);
std::shared_ptr<ChildrenAttributeRateModel> criterion(const StarGroupList& groups, long section, long row);
}  // namespace StarGroupTable

// The mapping from the rating document's objects to the records.
namespace StarRateParsers {
// A criterion with every field, photographs included.
std::shared_ptr<ChildrenAttributeRateModel> parseAttributeRate(const nlohmann::json& object);
// A criterion with every field but the photographs.
std::shared_ptr<ChildrenAttributeRateModel> parseAttributeRateNoImage(const nlohmann::json& object);
// A free-text item: id, title and comment.
std::shared_ptr<ChildrenAttributeRateModel> parseAttributeRateOther(const nlohmann::json& object);
// A photo object {"label", "link"}.
std::shared_ptr<LinkImageModel> parseImage(const nlohmann::json& object);
}  // namespace StarRateParsers
