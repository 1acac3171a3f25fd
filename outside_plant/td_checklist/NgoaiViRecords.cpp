/*
 * Turns the outside-plant service's JSON into checklist objects and lists their properties for
 * writing back. Parsing runs top down: the detail answer unpacks its embedded JSON texts, the
 * checklist reads its steps, and each step reads its criteria with their photographs. A model that
 * is not an object gives a null pointer, which the list readers drop. The keys in each
 * declaredProperties must stay equal to those its parseModel reads, or a written checklist loses
 * fields when read again.
 */
#include "outside_plant/td_checklist/NgoaiViRecords.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "foundation/helper/VeveHelper.h"
#include "foundation/records/RecordReaders.h"
#include "foundation/registries/ShareData.h"

using nlohmann::json;

namespace {

// Guards the model[key] reads below: on a const json, operator[] with a missing key is undefined
// behaviour, while find just returns end(), also when the model is not an object.
bool hasNonNull(const json& model, const char* key) {
    auto it = model.find(key);
    return it != model.end() && !it->is_null();
}

// Each element of the list under the key read by the reader; none when the
// key is missing or null.
template <class Record>
std::optional<std::vector<std::shared_ptr<Record>>> recordList(const json& model, const char* key) {
    // No list and an empty list stay distinct: a missing or null key gives nullopt, while a
    // present value that is not an array gives an empty list.
    if (!hasNonNull(model, key)) return std::nullopt;
    std::vector<std::shared_ptr<Record>> list;
    if (model[key].is_array()) {
        // Refused elements leave no gap, so positions count kept records only: from [{...}, 5,
        // {...}] the third element becomes the second record.
        for (const auto& element : model[key])
            if (auto record = Record::parseModel(element)) list.push_back(std::move(record));
    }
    return list;
}

// Carries the difference between no list and an empty one into the written properties.
template <class Record>
PropertyValue optionalList(const std::optional<std::vector<std::shared_ptr<Record>>>& list) {
    return list ? PropertyValue::listOf(*list) : PropertyValue();
}

}  // namespace

// ==== Criterion ===============================================================

std::shared_ptr<PeripheralMaintenanceModel> PeripheralMaintenanceModel::parseModel(const json& model) {
    if (!model.is_object()) return nullptr;
    auto criterion = std::make_shared<PeripheralMaintenanceModel>();
    criterion->setId(RecordReaders::valueText(model, "id"));
    criterion->setTitle(RecordReaders::valueText(model, "title"));
    criterion->setNote(RecordReaders::valueText(model, "note"));
    criterion->setStatus(RecordReaders::valueText(model, "status"));
    criterion->setType(RecordReaders::valueText(model, "type"));
    criterion->setDisable(RecordReaders::valueText(model, "disable"));
    // Only "0" opens the photo area; an empty status, as from a missing key, folds it like "1"
    // does.
    criterion->setImgShow(criterion->status() != "0");
    criterion->setFullTitle(false);
    std::vector<CriterionPhoto> images;
    if (hasNonNull(model, "images") && model["images"].is_array()) {
        for (const auto& element : model["images"])
            if (auto entry = ImageInfoModel::parseModel(element)) images.emplace_back(std::move(entry));
    }
    criterion->setImages(std::move(images));
    return criterion;
}

// fullTitle and imgShow are written but not read back: parseModel sets the first to false and
// derives the second from the status.
std::vector<std::pair<std::string, PropertyValue>> PeripheralMaintenanceModel::declaredProperties() const {
    std::vector<PropertyValue> photos;
    for (const auto& photo : images()) {
        // A photograph still to send has no stored entry to write, so a placeholder takes its
        // place and the list keeps its length and order.
        if (const auto* stored = std::get_if<std::shared_ptr<ImageInfoModel>>(&photo))
            photos.push_back(PropertyValue::object(*stored));
        else
            photos.push_back(PropertyValue::other());
    }
    return {
        {"id", PropertyValue::text(id())},
        {"title", PropertyValue::text(title())},
        {"status", PropertyValue::text(status())},
        {"note", PropertyValue::text(note())},
        {"type", PropertyValue::text(type())},
        {"disable", PropertyValue::text(disable())},
        {"fullTitle", PropertyValue::boolean(fullTitle())},
        {"imgShow", PropertyValue::boolean(imgShow())},
        {"images", PropertyValue::list(std::move(photos))},
    };
}

// ==== Step and checklist ======================================================

std::shared_ptr<PeripheralMaintenanceSubModel> PeripheralMaintenanceSubModel::parseModel(const json& model) {
    if (!model.is_object()) return nullptr;
    auto step = std::make_shared<PeripheralMaintenanceSubModel>();
    step->setSubTitle(RecordReaders::valueText(model, "SubTitle"));
    step->setData1(recordList<PeripheralMaintenanceModel>(model, "data1"));
    return step;
}

// "SubTitle" is spelled with a capital S here and in parseModel, unlike the "title" of checklist
// and criterion; the two places must change together.
std::vector<std::pair<std::string, PropertyValue>> PeripheralMaintenanceSubModel::declaredProperties() const {
    return {{"SubTitle", PropertyValue::text(SubTitle())}, {"data1", optionalList(data1())}};
}

std::shared_ptr<PeripheralMaintenanceReponse> PeripheralMaintenanceReponse::parseModel(const json& model) {
    if (!model.is_object()) return nullptr;
    auto checklist = std::make_shared<PeripheralMaintenanceReponse>();
    checklist->setTitle(RecordReaders::valueText(model, "title"));
    checklist->setData(recordList<PeripheralMaintenanceSubModel>(model, "data"));
    return checklist;
}

// pointStatus and pointObjectID are written too, but parseModel does not restore them, so whoever
// reads a checklist back has to set them again.
std::vector<std::pair<std::string, PropertyValue>> PeripheralMaintenanceReponse::declaredProperties() const {
    return {
        {"title", PropertyValue::text(title())},
        {"data", optionalList(data())},
        {"pointStatus", PropertyValue::text(pointStatus())},
        {"pointObjectID", PropertyValue::text(pointObjectID())},
    };
}

std::shared_ptr<PeripheralMaintenanceSubModel> PeripheralMaintenanceReponse::step(size_t n) const {
    // The lower bound matters because n is unsigned: with n = 0, n - 1 would wrap to a huge index.
    // For 3 steps, n = 3 gives index 2 and n = 4 gives null. The step returned is the checklist's
    // own object, so edits to it change the checklist.
    if (!data() || n < 1 || n > data()->size()) return nullptr;
    return (*data())[n - 1];
}

// ==== Task map and detail answer ==============================================

std::vector<std::string> NgoaiViMapModel::polyGonsArrayList(const std::string& polygons) {
    std::string lower = polygons;
    // The lowered copy serves only the comparison with the null spellings; the pieces are cut from
    // the original text. The unsigned char parameter keeps bytes above 127 valid for tolower.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower.empty() || lower == "null" || lower == "(null)" || lower == "<null>") return {};
    std::vector<std::string> points;
    size_t start = 0;
    // Empty pieces are kept: "a;b;" gives "a", "b" and "", and a text without ";" gives itself as
    // the only piece.
    while (true) {
        size_t semicolon = polygons.find(';', start);
        points.push_back(polygons.substr(start, semicolon == std::string::npos ? std::string::npos : semicolon - start));
        if (semicolon == std::string::npos) break;
        start = semicolon + 1;
    }
    return points;
}

std::shared_ptr<ResultReponse> ResultReponse::parseModel(const json& model, const std::string& /*type*/) {
    if (!model.is_object()) return nullptr;
    auto answer = std::make_shared<ResultReponse>();
    auto map = std::make_shared<NgoaiViMapModel>();
    // Handed over while still empty; the answer and the local pointer share one map, so what is
    // filled in below shows through the answer.
    answer->setMapModel(map);
    answer->setCheckListId(RecordReaders::valueText(model, "checkListId"));
    answer->setCreateBy(RecordReaders::valueText(model, "createBy"));
    answer->set_ID(RecordReaders::valueText(model, "id"));
    answer->setPolygons(RecordReaders::valueText(model, "polygons"));
    answer->setStatus(RecordReaders::valueText(model, "status"));
    // Reads the polygons back from the answer, so it has to follow setPolygons.
    map->setPolyGonsArrayList(NgoaiViMapModel::polyGonsArrayList(answer->polygons()));
    if (hasNonNull(model, "checkins")) {
        // The value is text that itself holds JSON, hence the second parse. If that fails or gives
        // no array, the map gets an empty list; elements that are not objects are skipped.
        auto points = VeveHelper::parseObjectWithString(RecordReaders::valueText(model, "checkins"));
        std::vector<std::shared_ptr<NgoaiViMapSubModel>> list;
        if (points && points->is_array()) {
            for (const auto& element : *points)
                if (element.is_object()) list.push_back(NgoaiViMapSubModel::parseDataWith(element));
        }
        map->setArrListObject(std::move(list));
    }
    if (hasNonNull(model, "data")) {
        auto checklist = VeveHelper::parseObjectWithString(RecordReaders::valueText(model, "data"));
        // The checklist stays null when the key is missing, the text does not parse, or it parses
        // to something other than an object, so callers must test data() before using it.
        if (checklist) answer->setData(PeripheralMaintenanceReponse::parseModel(*checklist));
    }
    return answer;
}

// ==== Registry slots ==========================================================

std::shared_ptr<PeripheralMaintenanceReponse> ShareData::peripheralMaintenanceReponse() {
    return shared<PeripheralMaintenanceReponse>();
}

void ShareData::setPeripheralMaintenanceReponse(std::shared_ptr<PeripheralMaintenanceReponse> reponse) {
    // Passes on the pointer, not a copy of the checklist.
    setShared(std::move(reponse));
}

std::shared_ptr<NgoaiViMapSubModel> ShareData::ngoaiViPointObject() { return shared<NgoaiViMapSubModel>(); }
