#include "outside_plant/task_lists/KeptOutsidePlantWork.h"

#include <algorithm>

#include "foundation/helper/VeveHelper.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/photos/UploadImageQueue.h"
#include "foundation/records/RecordReaders.h"
#include "foundation/utilities/AppLog.h"
#include "foundation/utilities/Crypto.h"
#include "outside_plant/td_checklist/NgoaiViRecords.h"
#include "platform/graphics/UIImage.h"

using nlohmann::json;

namespace {

std::shared_ptr<CoreDataHandler> keptStore() { return CoreDataHandler::getInstance(); }

template <class Row>
std::vector<Row> rowsOrNone(std::optional<std::vector<Row>> rows) {
    return rows ? std::move(*rows) : std::vector<Row>();
}

// Calls f(criterion) for every criterion of every step.
template <class F>
void forEachKeptCriterion(const PeripheralMaintenanceReponse& checklist, F f) {
    if (!checklist.data()) return;
    for (const auto& step : *checklist.data()) {
        if (!step || !step->data1()) continue;
        for (const auto& criterion : *step->data1())
            if (criterion) f(*criterion);
    }
}

// A photograph kept as a "PhotoUpload" entry, to be sent again.
std::shared_ptr<PhotoUpload> photoFromKeptEntry(const ImageInfoModel& entry) {
    auto photo = std::make_shared<PhotoUpload>();
    photo->setLabel(entry.label());
    photo->setName(entry.name());
    photo->setPath(entry.name());
    auto bytes = Crypto::base64Decode(entry.imgLinkDownload());
    if (!bytes) AppLog::log("Kept photograph " + entry.name() + ": its bytes cannot be read");
    std::vector<uint8_t> data = bytes ? std::move(*bytes) : std::vector<uint8_t>();
    photo->setSize(data.size());
    photo->setImage(UIImage::imageWithData(data));
    photo->setDataImage(std::move(data));
    return photo;
}

json keptEntryOfPhoto(const PhotoUpload& photo) {
    ImageInfoModel entry;
    entry.setName(photo.name());
    entry.setLabel(photo.label());
    entry.setImgLinkDownload(Crypto::base64Encode(photo.dataImage()));
    entry.setDescription(ImageInfoModel::kNotUploadedDescription);
    return VeveHelper::dictionaryWithPropertiesOfObject(entry);
}

bool samePoint(const json& entry, const DataObjectNgoaiVi& point) {
    auto text = [&](const char* key) {
        auto it = entry.find(key);
        if (it == entry.end() || it->is_null()) return std::string();
        return it->is_string() ? it->get<std::string>() : it->dump();
    };
    if (text("id") != point.idObject()) return false;
    // Points made on the device all carry the id "0".
    if (point.idObject() == "0") return text("latlng") == point.latlng() && text("name") == point.name();
    return true;
}

// A photo entry of a kept criterion: an object that is either a photograph
// still to send ("PhotoUpload": its name and its bytes, a whole JPEG, as
// Base64 in imgLinkDownload) or a stored one or an empty slot (a "link"
// text), filed by its place in the criterion's list.
bool wholeKeptPhotoEntry(const json& entry) {
    if (!entry.is_object() || !RecordReaders::membersReadAsText(entry, {"label", "description"})) return false;
    auto text = [&](const char* key) {
        auto it = entry.find(key);
        return it != entry.end() && it->is_string() ? std::optional<std::string>(it->get<std::string>()) : std::nullopt;
    };
    if (text("description") != ImageInfoModel::kNotUploadedDescription) return text("link").has_value();
    return KeptPhotoBytes::wholeUnsentEntry(entry, "imgLinkDownload");
}

// A kept criterion: an object of texts whose photographs, if any, are a list
// of whole photo entries.
bool wholeCriterion(const json& criterion) {
    if (!criterion.is_object() ||
        !RecordReaders::membersReadAsText(criterion, {"id", "title", "note", "status", "type", "disable"}))
        return false;
    auto images = criterion.find("images");
    if (images == criterion.end() || images->is_null()) return true;
    return images->is_array() && std::all_of(images->begin(), images->end(), wholeKeptPhotoEntry);
}

}  // namespace

namespace KeptOutsidePlantWork {

ModeSet modesOfList(const std::string& mode) {
    if (mode == "BTNV") return {"BTNV"};
    return {"KSNV", "TaoCaKhaoSat"};
}

bool inModes(const ModeSet& modes, const std::string& typeChecklist) {
    return std::find(modes.begin(), modes.end(), typeChecklist) != modes.end();
}

// ==== TD-point tasks ============================================================

std::vector<DataBuilding> tdTaskRows() {
    auto rows = rowsOrNone(keptStore()->getListPopWaitUploadWithoutData());
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [](const DataBuilding& row) { return row.typeChecklist() != kTdTypeChecklist; }),
               rows.end());
    return rows;
}

std::optional<DataBuilding> findTdTask(const std::string& checklistID) {
    // Only the task found is read with its document.
    for (const auto& row : tdTaskRows())
        if (row.checklistID() == checklistID) return keptStore()->getPopWithRowId(row.rowId());
    return std::nullopt;
}

bool deleteTdTask(const std::string& checklistID) {
    auto row = findTdTask(checklistID);
    return row && keptStore()->deletePop(*row);
}

// ==== Object tasks ================================================================

std::vector<NgoaiVi> objectTasks(const std::string& category, const ModeSet& modes) {
    auto rows = rowsOrNone(keptStore()->getListNgoaiViWaitUpload(category));
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](const NgoaiVi& row) { return !inModes(modes, row.typeChecklist()); }),
               rows.end());
    return rows;
}

std::optional<NgoaiVi> findObjectTask(const std::string& checkListID, const std::string& category,
                                      const ModeSet& modes) {
    for (auto& row : objectTasks(category, modes))
        if (row.checkListID() == checkListID) return row;
    return std::nullopt;
}

json pointList(const NgoaiVi& task) {
    auto list = VeveHelper::parseObjectWithString(task.dataPointObject());
    return list && list->is_array() ? *list : json::array();
}

bool rewritePointList(const NgoaiVi& task, const json& list) {
    return keptStore()->updateNgoaiViDataPointObject(task, list.dump());
}

int64_t keptPointCount(const std::string& category, const std::string& checkListID, const std::string& mode) {
    return VeveHelper::getdataFromLocalWithdata(category, checkListID, mode).value_or(0);
}

bool keepObjectTask(const NgoaiVi& row) {
    auto store = keptStore();
    // The new row and the removal of the earlier one are kept together, so
    // the device never holds both, nor neither.
    return store->performTransaction([&] {
        std::optional<NgoaiVi> earlier;
        for (auto& kept : objectTasks(row.typeNgoaiVi(), {row.typeChecklist()})) {
            if (kept.checkListID() != row.checkListID()) continue;
            // Ad-hoc surveys of different objects may share the id.
            if (row.typeChecklist() == "TaoCaKhaoSat" && kept.objectName() != row.objectName()) continue;
            earlier = kept;
            break;
        }
        if (!store->insertNgoaiViWithCheckListID(row.checkListID(), row.typeNgoaiVi(), row.dataJson(),
                                                 row.dataPointObject(), row.timeLine(), row.maintainCode(),
                                                 row.objectName(), row.objectTitle(), row.checkListType(),
                                                 row.typeChecklist(), row.cabtype()))
            return false;
        if (earlier && !store->deleteItemNgoaiVi(*earlier)) {
            AppLog::log("Kept task " + row.checkListID() + ": the earlier row could not be removed");
            return false;
        }
        return true;
    });
}

json pointEntry(const std::string& id, const std::string& latlng, const std::string& name, const std::string& type) {
    return json{{"id", id}, {"latlng", latlng}, {"name", name}, {"status", "-1"}, {"type", type}};
}

// ==== Points ========================================================================

std::vector<DataObjectNgoaiVi> points(const std::string& checkListID, const std::string& mode) {
    auto rows = rowsOrNone(keptStore()->getListDataNgoaiViWaitUploadWithTypechecklist(mode));
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](const DataObjectNgoaiVi& row) { return row.checkListID() != checkListID; }),
               rows.end());
    return rows;
}

namespace {
// The point's entry leaves its task's point list.
bool dropFromTaskList(const DataObjectNgoaiVi& point, const std::string& category) {
    auto task = findObjectTask(point.checkListID(), category, {point.typeChecklist()});
    if (!task) return true;
    auto list = pointList(*task);
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (!it->is_object() || !samePoint(*it, point)) continue;
        list.erase(it);
        return rewritePointList(*task, list);
    }
    return true;
}
}  // namespace

bool deletePoint(const DataObjectNgoaiVi& point, const std::string& category) {
    auto store = keptStore();
    // The point's row and its entry in the task's list leave together: an
    // entry left without its row would show the point as still kept, with
    // nothing to upload.
    return store->performTransaction(
        [&] { return store->deleteItemDataNgoaiVi(point) && dropFromTaskList(point, category); });
}

CoreDataHandler::AcceptedCopy letGoOfSentPoint(const DataObjectNgoaiVi& point, const std::string& category) {
    return keptStore()->letGoOfAccepted(DataObjectNgoaiVi::kEntityName, point.rowId(),
                                        [&] { return dropFromTaskList(point, category); });
}

bool keepPoint(const std::string& category, const json& list, const NgoaiVi& newTask, const DataObjectNgoaiVi& point) {
    auto store = keptStore();
    // The task's point list and the point's own row are kept together: a
    // listed point always has its checklist.
    return store->performTransaction([&] {
        bool stored = false;
        if (auto task = findObjectTask(point.checkListID(), category, {point.typeChecklist()}))
            stored = rewritePointList(*task, list);
        else
            stored = store->insertNgoaiViWithCheckListID(
                newTask.checkListID(), category, "", list.dump(), newTask.timeLine(), newTask.maintainCode(),
                newTask.objectName(), newTask.objectTitle(), newTask.checkListType(), point.typeChecklist(),
                newTask.cabtype());
        return stored && store->insertDataNgoaiViWithIdObject(point.idObject(), point.dataJson(), point.name(),
                                                              point.checkListID(), point.typeChecklist(),
                                                              point.latlng());
    });
}

// ==== Whole tasks =====================================================================

bool deleteTask(const std::string& checkListID, const std::string& category, const std::string& mode) {
    if (category == "tapdiem") return deleteTdTask(checkListID);
    auto store = keptStore();
    bool deleted = false;
    // The points and their task leave together.
    bool committed = store->performTransaction([&] {
        for (const auto& point : points(checkListID, mode))
            if (!store->deleteItemDataNgoaiVi(point)) return false;
        auto task = findObjectTask(checkListID, category, {mode});
        if (!task) return true;
        deleted = store->deleteItemNgoaiVi(*task);
        return deleted;
    });
    return committed && deleted;
}

// ==== Stored checklists ===================================================================

std::optional<json> sendableChecklist(const std::string& dataJson) {
    auto document = VeveHelper::parseObjectWithString(dataJson);
    if (!document || !document->is_object() || !RecordReaders::membersReadAsText(*document, {"title"}))
        return std::nullopt;
    auto steps = document->find("data");
    if (steps == document->end() || !steps->is_array() || steps->empty()) return std::nullopt;
    for (const auto& step : *steps) {
        if (!step.is_object() || !RecordReaders::membersReadAsText(step, {"SubTitle"})) return std::nullopt;
        auto criteria = step.find("data1");
        if (criteria == step.end() || !criteria->is_array()) return std::nullopt;
        if (!std::all_of(criteria->begin(), criteria->end(), wholeCriterion)) return std::nullopt;
    }
    return document;
}

std::shared_ptr<PeripheralMaintenanceReponse> readChecklist(const std::string& dataJson) {
    auto document = sendableChecklist(dataJson);
    if (!document) return nullptr;
    auto checklist = PeripheralMaintenanceReponse::parseModel(*document);
    if (!checklist) return nullptr;
    forEachKeptCriterion(*checklist, [](PeripheralMaintenanceModel& criterion) {
        auto images = criterion.images();
        for (auto& entry : images) {
            auto stored = std::get_if<std::shared_ptr<ImageInfoModel>>(&entry);
            if (stored && *stored && (*stored)->description() == ImageInfoModel::kNotUploadedDescription)
                entry = photoFromKeptEntry(**stored);
        }
        criterion.setImages(std::move(images));
    });
    return checklist;
}

std::string storedChecklist(const PeripheralMaintenanceReponse& checklist) {
    json document = VeveHelper::dictionaryWithPropertiesOfObject(checklist);
    if (!checklist.data() || !document.contains("data") || !document["data"].is_array()) return document.dump();
    const auto& steps = *checklist.data();
    auto& stepsOut = document["data"];
    for (size_t s = 0; s < steps.size() && s < stepsOut.size(); ++s) {
        if (!steps[s] || !steps[s]->data1() || !stepsOut[s].contains("data1")) continue;
        const auto& criteria = *steps[s]->data1();
        auto& criteriaOut = stepsOut[s]["data1"];
        for (size_t c = 0; c < criteria.size() && c < criteriaOut.size(); ++c) {
            if (!criteria[c]) continue;
            json images = json::array();
            for (const auto& photo : criteria[c]->images()) {
                if (auto stored = std::get_if<std::shared_ptr<ImageInfoModel>>(&photo); stored && *stored)
                    images.push_back(VeveHelper::dictionaryWithPropertiesOfObject(**stored));
                else if (auto fresh = std::get_if<std::shared_ptr<PhotoUpload>>(&photo); fresh && *fresh)
                    images.push_back(keptEntryOfPhoto(**fresh));
            }
            criteriaOut[c]["images"] = std::move(images);
        }
    }
    return document.dump();
}

namespace {

// Calls f(slot, criterion, position, photo) for every photograph of the
// checklist still to send; the slot is the step's and the criterion's
// places ("2/0").
template <class F>
void forEachUnsentPhoto(const PeripheralMaintenanceReponse& checklist, F f) {
    if (!checklist.data()) return;
    const auto& steps = *checklist.data();
    for (size_t s = 0; s < steps.size(); ++s) {
        if (!steps[s] || !steps[s]->data1()) continue;
        const auto& criteria = *steps[s]->data1();
        for (size_t c = 0; c < criteria.size(); ++c) {
            if (!criteria[c]) continue;
            const auto& images = criteria[c]->images();
            for (size_t i = 0; i < images.size(); ++i)
                if (auto photo = std::get_if<std::shared_ptr<PhotoUpload>>(&images[i]); photo && *photo)
                    f(std::to_string(s) + "/" + std::to_string(c), criteria[c], i, *photo);
        }
    }
}

}  // namespace

KeptPhotoLinks::KeptRow keptRowOf(const NgoaiVi& task) { return {NgoaiVi::kEntityName, task.rowId()}; }

KeptPhotoLinks::KeptRow keptRowOf(const DataObjectNgoaiVi& point) {
    return {DataObjectNgoaiVi::kEntityName, point.rowId()};
}

std::shared_ptr<PeripheralMaintenanceReponse> readKeptChecklist(const std::string& dataJson,
                                                                const KeptPhotoLinks::KeptRow& row) {
    auto checklist = readChecklist(dataJson);
    if (!checklist) return nullptr;
    std::vector<KeptPhotoLinks::Unsent> unsent;
    forEachUnsentPhoto(*checklist, [&](const std::string& slot, const std::shared_ptr<PeripheralMaintenanceModel>& criterion,
                                       size_t position, const std::shared_ptr<PhotoUpload>& photo) {
        KeptPhotoLinks::Unsent entry;
        entry.slot = slot;
        entry.name = photo->name();
        entry.file = [criterion, position](const std::string& fileKey, const std::string& label) {
            auto images = criterion->images();
            auto stored = std::make_shared<ImageInfoModel>();
            stored->setLabel(label);
            stored->setLink(fileKey);
            images[position] = stored;
            criterion->setImages(std::move(images));
        };
        unsent.push_back(std::move(entry));
    });
    // Links that cannot be read would send the stored photographs again.
    if (!KeptPhotoLinks::merge(row, unsent)) return nullptr;
    return checklist;
}

std::function<void(const UploadImageReport& report)> photoFiler(const PeripheralMaintenanceReponse& checklist,
                                                               const KeptPhotoLinks::KeptRow& row) {
    // The slots as the pass starts: a stored photograph leaves its criterion.
    auto slots = std::make_shared<std::vector<std::pair<std::weak_ptr<PhotoUpload>, std::string>>>();
    forEachUnsentPhoto(checklist, [&](const std::string& slot, const auto&, size_t, const std::shared_ptr<PhotoUpload>& photo) {
        slots->emplace_back(photo, slot);
    });
    return [slots, row](const UploadImageReport& report) {
        if (!report.photo || report.fileKey.empty()) return;
        for (const auto& [photo, slot] : *slots)
            if (photo.lock() == report.photo) {
                KeptPhotoLinks::file(row, slot, report.photo->name(), report.fileKey, report.label);
                return;
            }
    };
}

}  // namespace KeptOutsidePlantWork
