/*
 * Turns the JSON of the rating lists and the rating document into records, and answers the step
 * tables' questions about groups and criteria. Each parser hands back a record even when its input
 * is no JSON object, so callers test for blank fields, not for a null pointer. Values pass through
 * starText, which gives one rule for missing keys. The StarGroupTable functions all go through
 * group(), which holds the range check for sections.
 */
#include "star_rating/StarPopRecords.h"

#include "foundation/photos/PhotoRecords.h"
#include "foundation/records/RecordReaders.h"

namespace {

std::string starText(const nlohmann::json& object, const char* key) { return RecordReaders::valueText(object, key); }

// Shared by the parser with photographs and the one without, so a score key added here reaches
// both. It leaves id, title and images to the caller.
void readStarScores(ChildrenAttributeRateModel& criterion, const nlohmann::json& object) {
    criterion.setComment(starText(object, "comment"));
    criterion.setScore_low(starText(object, "score_low"));
    criterion.setScore_high(starText(object, "score_high"));
    criterion.setRerating(starText(object, "Phuckhao"));
    criterion.setScore(starText(object, "score"));
    criterion.setStatus(starText(object, "status"));
}

// Builds a fresh list and replaces the old one, so a missing or non-array "images" empties the
// list instead of keeping earlier photographs. An element that is no object still takes its place,
// holding an unfilled link record.
void readStarImages(ChildrenAttributeRateModel& criterion, const nlohmann::json& object) {
    std::vector<StarPhotoSlot> slots;
    auto it = object.find("images");
    if (it != object.end() && it->is_array())
        for (const auto& image : *it) slots.push_back(StarPhotoSlot::stored(StarRateParsers::parseImage(image)));
    criterion.setImages(std::move(slots));
}

// Grows the list up to r, filling the gap with false: with 2 flags and r = 4 it becomes 5 long,
// places 2 and 3 are false and place 4 takes the value. Without the resize the write would fall
// outside the vector.
void setStarFlag(std::vector<bool>& flags, size_t r, bool on) {
    if (r >= flags.size()) flags.resize(r + 1, false);
    flags[r] = on;
}

}  // namespace

std::shared_ptr<CheckListStarPopRecord> CheckListStarPopRecord::parseModel(const nlohmann::json& item) {
    auto record = std::make_shared<CheckListStarPopRecord>();
    // A row that is no object yields a blank record, which still counts as a row.
    if (!item.is_object()) return record;
    record->setCh_cabType(starText(item, "cabType"));
    record->setCh_checkListID(starText(item, "checkListID"));
    record->setCh_code(starText(item, "code"));
    record->setCh_isActive(starText(item, "isActive"));
    record->setCh_nextPageNum(starText(item, "nextPageNum"));
    record->setCh_objId(starText(item, "objId"));
    record->setCh_objLatLng(starText(item, "objLatLng"));
    record->setCh_objType(starText(item, "objType"));
    record->setCh_popName(starText(item, "popName"));
    record->setCh_qsvMobile(starText(item, "qsvMobile"));
    record->setCh_qsvUser(starText(item, "qsvUser"));
    record->setCh_startDate(starText(item, "startDate"));
    record->setCh_status(starText(item, "status"));
    record->setCh_title(starText(item, "title"));
    return record;
}

// Defined here because the header has just a forward declaration of LinkImageModel. A slot with a
// link record is either stored or placeholder, by whether its link is empty; a null or taken slot
// is neither.
bool StarPhotoSlot::isStored() const { return link && !link->link().empty(); }

bool StarPhotoSlot::isPlaceholder() const { return link && link->link().empty(); }

StarPhotoSlot ChildrenAttributeRateModel::photoSlot() const {
    return images().empty() ? StarPhotoSlot::null() : images().front();
}

// Works on a copy and stores it back, touching the first element alone: [A, B] with a new slot N
// becomes [N, B].
void ChildrenAttributeRateModel::setPhotoSlot(StarPhotoSlot slot) {
    auto list = images();
    if (list.empty())
        list.push_back(std::move(slot));
    else
        list.front() = std::move(slot);
    setImages(std::move(list));
}

ChildrenAttributeRateModel& ChildrenAttributeRateModel::parseAttributeRateWith(const nlohmann::json& object) {
    // Input that is no object leaves the criterion as it was; an object overwrites each field read
    // here, with "" for a missing key.
    if (!object.is_object()) return *this;
    set_id(starText(object, "id"));
    setTitle(starText(object, "title"));
    readStarImages(*this, object);
    readStarScores(*this, object);
    return *this;
}

// The flag list is copied, changed and stored back. Its length follows the highest r set, not the
// number of children, which is why rowFlag checks the range itself.
void ParentAttributeRateModel::setRowFlag(size_t r, bool on) {
    auto flags = arrayForBoolStatus();
    setStarFlag(flags, r, on);
    setArrayForBoolStatus(std::move(flags));
}

void ParentAttributeRateModel::setFullTitleFlag(size_t r, bool on) {
    auto flags = arrayForBoolFullTitle();
    setStarFlag(flags, r, on);
    setArrayForBoolFullTitle(std::move(flags));
}

std::shared_ptr<ChildrenAttributeRateModel> StarRateParsers::parseAttributeRate(const nlohmann::json& object) {
    auto criterion = std::make_shared<ChildrenAttributeRateModel>();
    criterion->parseAttributeRateWith(object);
    return criterion;
}

// The image list is never filled here, so photoSlot() of the result gives the null marker.
std::shared_ptr<ChildrenAttributeRateModel> StarRateParsers::parseAttributeRateNoImage(const nlohmann::json& object) {
    auto criterion = std::make_shared<ChildrenAttributeRateModel>();
    if (!object.is_object()) return criterion;
    criterion->set_id(starText(object, "id"));
    criterion->setTitle(starText(object, "title"));
    readStarScores(*criterion, object);
    return criterion;
}

std::shared_ptr<ChildrenAttributeRateModel> StarRateParsers::parseAttributeRateOther(const nlohmann::json& object) {
    auto criterion = std::make_shared<ChildrenAttributeRateModel>();
    if (!object.is_object()) return criterion;
    criterion->set_id(starText(object, "id"));
    criterion->setTitle(starText(object, "title"));
    criterion->setComment(starText(object, "comment"));
    return criterion;
}

std::shared_ptr<LinkImageModel> StarRateParsers::parseImage(const nlohmann::json& object) {
    auto image = std::make_shared<LinkImageModel>();
    if (!object.is_object()) return image;
    image->setLink(starText(object, "link"));
    image->setTitle(starText(object, "label"));
    return image;
}

std::shared_ptr<ParentAttributeRateModel> StarGroupTable::group(const StarGroupList& groups, long section) {
    // The sign is tested before the cast, as -1 cast to size_t would be a huge index. With 2
    // groups, sections 0 and 1 pass, while -1 and 2 give nullptr.
    if (section < 0 || section >= static_cast<long>(groups.size())) return nullptr;
    return groups[static_cast<size_t>(section)];
}

std::optional<std::string> StarGroupTable::title(const StarGroupList& groups, long section) {
    // A missing group gives nullopt, which stays distinct from a group whose heading is "".
    auto shown = group(groups, section);
    if (!shown) return std::nullopt;
    return shown->title();
}

long StarGroupTable::rows(const StarGroupList& groups, long section) {
    auto shown = group(groups, section);
    return shown ? static_cast<long>(shown->children().size()) : 0;
}

std::shared_ptr<ChildrenAttributeRateModel> StarGroupTable::criterion(const StarGroupList& groups, long section,
                                                                      long row) {
    auto shown = group(groups, section);
    // The order matters: the group is tested before its children are read.
    if (!shown || row < 0 || row >= static_cast<long>(shown->children().size())) return nullptr;
    return shown->children()[static_cast<size_t>(row)];
}
