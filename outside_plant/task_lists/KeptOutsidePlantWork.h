// Outside-plant work kept on the device for a later upload, over the offline
// store: the task lists, the object checklists' last steps and the task map
// all read and change it through here.
//
//   TD-point tasks     DataBuilding rows with typeChecklist "NgoaiVi" (the
//                      stored twelve-step document); both lists show every
//                      one of them, whichever mode kept it.
//   object tasks       NgoaiVi rows: typeNgoaiVi the category, typeChecklist
//                      the mode that kept it ("BTNV", "KSNV",
//                      "TaoCaKhaoSat"); a cable or manhole task lists its
//                      kept points in dataPointObject, a JSON list of
//                      {"id", "latlng", "name", "status": "-1", "type"}.
//   points             DataObjectNgoaiVi rows of cable and manhole tasks:
//                      idObject the point's check-in id ("0" for a point made
//                      on the device), checkListID the task.
//
// "First" is the oldest row: the store lists rows in insertion order. A
// mode set names the typeChecklist values a list counts as its own: the
// maintenance list {"BTNV"}, the inspection list {"KSNV", "TaoCaKhaoSat"}.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/store/CoreDataHandler.h"
#include "foundation/store/KeptPhotoLinks.h"

class NgoaiViRequest;
class PeripheralMaintenanceReponse;
struct UploadImageReport;

namespace KeptOutsidePlantWork {

using ModeSet = std::vector<std::string>;
// The typeChecklist values that belong to a list of that mode ("BTNV" the
// maintenance one; any other the inspection one).
ModeSet modesOfList(const std::string& mode);
bool inModes(const ModeSet& modes, const std::string& typeChecklist);

// ---- TD-point tasks ---------------------------------------------------------
inline constexpr const char* kTdTypeChecklist = "NgoaiVi";
// The kept TD-point tasks without their documents (dataJson ""): what the
// list shows. findTdTask reads the one a row names with its document.
std::vector<DataBuilding> tdTaskRows();
std::optional<DataBuilding> findTdTask(const std::string& checklistID);
bool deleteTdTask(const std::string& checklistID);

// ---- Object tasks -------------------------------------------------------------
std::vector<NgoaiVi> objectTasks(const std::string& category, const ModeSet& modes);
std::optional<NgoaiVi> findObjectTask(const std::string& checkListID, const std::string& category,
                                      const ModeSet& modes);
// The task's point list (dataPointObject); an empty list for a text that is
// no JSON list.
nlohmann::json pointList(const NgoaiVi& task);
// Writes the list as the task's dataPointObject.
bool rewritePointList(const NgoaiVi& task, const nlohmann::json& list);
// The number of points the tasks of that category, id and mode list.
int64_t keptPointCount(const std::string& category, const std::string& checkListID, const std::string& mode);

// Keeps a cabinet's or closure's checklist (or an ad-hoc survey's) as one
// task row. An earlier row of the same checklist id, category and mode (and,
// for an ad-hoc survey, of the same object) is removed in the same store
// transaction: it would never be uploaded. NO, and nothing changed, when the
// store refused either.
bool keepObjectTask(const NgoaiVi& row);

// One entry of a task's point list: {"id", "latlng", "name", "status": "-1",
// "type"}.
nlohmann::json pointEntry(const std::string& id, const std::string& latlng, const std::string& name,
                          const std::string& type);

// ---- Points -------------------------------------------------------------------
// The points of a task kept in that mode, oldest first.
std::vector<DataObjectNgoaiVi> points(const std::string& checkListID, const std::string& mode);
// Deletes the point's row and its entry in the task's point list (matched by
// id, and for a point made on the device also by position), both in one
// store transaction. NO, and nothing changed, when the store refused either.
bool deletePoint(const DataObjectNgoaiVi& point, const std::string& category);
// A point the service accepted leaves the same way, by the store's rule for
// accepted work (CoreDataHandler::letGoOfAccepted): when the store cannot
// write it, the point stays on the phone, in its task's list too, but is
// never read or sent again.
CoreDataHandler::AcceptedCopy letGoOfSentPoint(const DataObjectNgoaiVi& point, const std::string& category);
// Keeps a point of a cable or manhole task: its point list goes into the
// task's row (the first of the category, id and mode), or a new task row
// (`newTask`, given that list) when the task has none yet; then the point's
// own row, both in one store transaction. NO, and nothing changed, when the
// store refused a write.
bool keepPoint(const std::string& category, const nlohmann::json& list, const NgoaiVi& newTask,
               const DataObjectNgoaiVi& point);

// ---- Whole tasks ----------------------------------------------------------------
// A TD task: its first row. Any other category: every point of that mode
// and id, then the first task row of the category, mode and id, in one store
// transaction (a store that refuses a deletion keeps them all). Answers
// whether a task row was deleted.
bool deleteTask(const std::string& checkListID, const std::string& category, const std::string& mode);

// ---- Stored checklists ----------------------------------------------------------
// A stored server-defined checklist (a cabinet's, a closure's, a point's)
// when it is whole enough to send: JSON within the nesting bound, an object
// whose "data" is a non-empty list of step objects, each with a "data1"
// list of criterion objects; their texts texts (never a list or an object),
// each criterion's "images", when there, a list of photo objects, each
// either a stored photograph or empty slot (a "link" text) or a photograph
// still to send ("PhotoUpload" with its name and a whole JPEG as Base64 in
// imgLinkDownload). Nothing for anything else: sent, it would replace the
// engineer's work by an empty checklist on the server or leave photographs
// out, and the kept copy would then be deleted.
std::optional<nlohmann::json> sendableChecklist(const std::string& dataJson);
// A stored server-defined checklist read back with its unsent photographs
// ("PhotoUpload" entries) as photographs to send again (bytes decoded from
// Base64, path = name, size = byte count); other entries as they are.
// Nothing for a checklist that is not whole (sendableChecklist).
std::shared_ptr<PeripheralMaintenanceReponse> readChecklist(const std::string& dataJson);
// The checklist as stored: the photographs still to send embedded as
// "PhotoUpload" entries, the stored ones with their keys. The checklist
// itself is left as it is.
std::string storedChecklist(const PeripheralMaintenanceReponse& checklist);

// ---- Photographs stored by an earlier try ---------------------------------------
// The kept rows whose stored checklists are sent: a cabinet's, a closure's
// or an ad-hoc survey's task, a cable or manhole point.
KeptPhotoLinks::KeptRow keptRowOf(const NgoaiVi& task);
KeptPhotoLinks::KeptRow keptRowOf(const DataObjectNgoaiVi& point);
// A kept checklist read for a try (readChecklist) with the photographs an
// earlier try stored filed into it from the links beside its row
// (KeptPhotoLinks::merge; a photograph's slot is its step's and its
// criterion's places in the checklist, "2/0"). Nothing when the checklist
// is not whole or the links cannot be read.
std::shared_ptr<PeripheralMaintenanceReponse> readKeptChecklist(const std::string& dataJson,
                                                                const KeptPhotoLinks::KeptRow& row);
// What a photo pass over the checklist calls for each stored photograph: its
// link filed beside the kept row at once, the stored checklist left as it
// is.
std::function<void(const UploadImageReport& report)> photoFiler(const PeripheralMaintenanceReponse& checklist,
                                                               const KeptPhotoLinks::KeptRow& row);

}  // namespace KeptOutsidePlantWork
