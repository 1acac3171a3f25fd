// The offline store: checklists, outside-plant tasks and points and
// acceptances kept for a later upload, and QR codes waiting for printing.
//
// One SQLite file "BuildingCoreData.sqlite" in the documents directory holds
// the five entities of the model "BuildingCoreData", one table each, every
// attribute text, plus an integer row id that identifies a row (ids are never
// reused), and beside them the links of the photographs a kept row's
// upload has already stored (StoredPhotoLink), for every kind of kept work. Only the device's user may read the file and its journals (mode
// 0600; an older file is narrowed to that when opened). The schema version is the file's PRAGMA user_version; opening a
// file of an older version migrates it in place (missing tables and columns
// are created, rows are kept; a file with a rollback journal takes the
// write-ahead one). Every insert, update and delete is committed at once, an
// append to the write-ahead journal beside the file with no disk sync of its
// own (a committed row survives any end of the program, a kill included),
// unless it runs inside performTransaction, whose writes are
// committed together or not at all. All access runs on the store's own serial queue; callers may call
// from any thread and get their answer synchronously. Readers hand out
// copies, never live rows; a row is named by its row id.
//
// When the file cannot be opened or migrated the application keeps running:
// every operation then reports failure, and the reason is logged as "Can't
// open the offline store! <error> <description>". Failed writes are logged to standard error
// as "Can't Save! <error> <description>" or "Can't Delete! <error>
// <description>". Why the store cannot open or write (a full disk, a file
// that cannot be read or written) is kept for the screens to say
// (troubleMessage).
//
// A kept row the service accepted leaves through letGoOfAccepted alone.
// Where its deletion cannot be written (a full disk, a read-only file), an
// empty file beside the store names it ("<store>-accepted-<entity>-<row
// id>"): creating an empty file takes a directory entry and no data block,
// so it is written at 0 bytes free and beside a read-only store file, and it
// outlives the process. From then on no reader hands the row out, and it is
// deleted at the first chance: every later read of kept rows tries again,
// and so does the next opening, before anything is read. Row ids of kept
// work are never reused, so a name names one row for good; a store file
// created anew drops the names left beside an earlier one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/records/RecordProperty.h"

class DispatchQueue;

// What the platform's fetch request names: the entity to read.
struct NSFetchRequest {
    std::string entityName;
};

// A checklist kept for a later upload (POP-type "Pop", "Container", TD-point
// "NgoaiVi" rows).
class DataBuilding {
public:
    static constexpr const char* kEntityName = "DataBuilding";
    static NSFetchRequest fetchRequest() { return {kEntityName}; }
    RECORD_PROPERTY(int64_t, rowId, setRowId)
    RECORD_PROPERTY(std::string, checklistID, setChecklistID)
    RECORD_PROPERTY(std::string, typeChecklist, setTypeChecklist)
    RECORD_PROPERTY(std::string, typePop, setTypePop)
    RECORD_PROPERTY(std::string, dataJson, setDataJson)
    RECORD_PROPERTY(std::string, objectTitle, setObjectTitle)
    RECORD_PROPERTY(std::string, objectName, setObjectName)
    RECORD_PROPERTY(std::string, maintainCode, setMaintainCode)
    RECORD_PROPERTY(std::string, timeLine, setTimeLine)
    RECORD_PROPERTY(std::string, checkListType, setCheckListType)
    RECORD_PROPERTY(std::string, cabtype, setCabtype)
    // The document handed over, the row left without it: a copy of
    // megabytes goes on its way without being copied.
    std::string takeDataJson() { return std::exchange(dataJson_, std::string()); }
};

// A photograph of kept work that an upload stored: the file key the service
// gave it, filed beside the kept row (one small write each) instead of
// rewriting the row's document, and merged into the copy when the copy is
// read for the next try. Deleting the kept row, or writing its document
// anew, deletes its links; a link whose kept row is gone (a file written by
// an older version, say) is deleted when the store is opened.
class StoredPhotoLink {
public:
    static constexpr const char* kEntityName = "StoredPhotoLink";
    RECORD_PROPERTY(int64_t, rowId, setRowId)
    // The kept row it belongs to: its entity (DataBuilding, NgoaiVi,
    // DataObjectNgoaiVi or Acceptance; a link filed before links named their
    // entity belongs to a DataBuilding row) and its row id.
    RECORD_PROPERTY(std::string, keptEntity, setKeptEntity)
    RECORD_PROPERTY(int64_t, keptRowId, setKeptRowId)
    // The photograph's slot in the copy: the step it was filed under and
    // its file name.
    RECORD_PROPERTY(std::string, step, setStep)
    RECORD_PROPERTY(std::string, name, setName)
    RECORD_PROPERTY(std::string, fileKey, setFileKey)
    RECORD_PROPERTY(std::string, label, setLabel)
};

// An object-category outside-plant task kept for a later upload.
class NgoaiVi {
public:
    static constexpr const char* kEntityName = "NgoaiVi";
    static NSFetchRequest fetchRequest() { return {kEntityName}; }
    RECORD_PROPERTY(int64_t, rowId, setRowId)
    RECORD_PROPERTY(std::string, checkListID, setCheckListID)
    RECORD_PROPERTY(std::string, typeNgoaiVi, setTypeNgoaiVi)
    RECORD_PROPERTY(std::string, typeChecklist, setTypeChecklist)
    RECORD_PROPERTY(std::string, dataJson, setDataJson)
    RECORD_PROPERTY(std::string, dataPointObject, setDataPointObject)
    RECORD_PROPERTY(std::string, timeLine, setTimeLine)
    RECORD_PROPERTY(std::string, maintainCode, setMaintainCode)
    RECORD_PROPERTY(std::string, objectName, setObjectName)
    RECORD_PROPERTY(std::string, objectTitle, setObjectTitle)
    RECORD_PROPERTY(std::string, checkListType, setCheckListType)
    RECORD_PROPERTY(std::string, cabtype, setCabtype)
};

// A point of a cable or manhole task kept for a later upload.
class DataObjectNgoaiVi {
public:
    static constexpr const char* kEntityName = "DataObjectNgoaiVi";
    static NSFetchRequest fetchRequest() { return {kEntityName}; }
    RECORD_PROPERTY(int64_t, rowId, setRowId)
    RECORD_PROPERTY(std::string, idObject, setIdObject)
    RECORD_PROPERTY(std::string, dataJson, setDataJson)
    RECORD_PROPERTY(std::string, name, setName)
    RECORD_PROPERTY(std::string, checkListID, setCheckListID)
    RECORD_PROPERTY(std::string, typeChecklist, setTypeChecklist)
    RECORD_PROPERTY(std::string, latlng, setLatlng)
};

// A point-set acceptance kept for a later upload.
class Acceptance {
public:
    static constexpr const char* kEntityName = "Acceptance";
    static NSFetchRequest fetchRequest() { return {kEntityName}; }
    RECORD_PROPERTY(int64_t, rowId, setRowId)
    RECORD_PROPERTY(std::string, acc_dataJson, setAcc_dataJson)
};

// A QR code waiting for printing.
class QRCode {
public:
    static constexpr const char* kEntityName = "QRCode";
    static NSFetchRequest fetchRequest() { return {kEntityName}; }
    RECORD_PROPERTY(int64_t, rowId, setRowId)
    RECORD_PROPERTY(std::string, code, setCode)
    RECORD_PROPERTY(std::string, status, setStatus)
    RECORD_PROPERTY(std::string, type, setType)
    RECORD_PROPERTY(std::string, cabType, setCabType)
    RECORD_PROPERTY(std::string, createDate, setCreateDate)
    RECORD_PROPERTY(std::string, startName, setStartName)
    RECORD_PROPERTY(std::string, endName, setEndName)
};

class CoreDataHandler {
public:
    static constexpr const char* kStoreFileName = "BuildingCoreData.sqlite";
    // The schema version this build writes (PRAGMA user_version).
    static constexpr int kSchemaVersion = 2;
    // The status of a new QR code.
    static constexpr const char* kQRCodeStatusNotPrinted = "Chưa in";

    // The one store of the process, created under a lock on first use, on
    // the file in DevicePaths::documentsDirectory(). When the documents
    // directory has changed since (a new data root), the store on the new
    // file replaces it.
    static std::shared_ptr<CoreDataHandler> getInstance();
    // Closes the shared store; the next getInstance opens the file again (as
    // a new process would). For tests.
    static void resetForTesting();

    // Opens (creating or migrating) the store file at `path`.
    explicit CoreDataHandler(const std::string& path);
    ~CoreDataHandler();
    CoreDataHandler(const CoreDataHandler&) = delete;
    CoreDataHandler& operator=(const CoreDataHandler&) = delete;

    // False when the file could not be opened or migrated.
    bool isAvailable() const;
    // What a screen says when the store could not be opened, its last write
    // was refused (a full disk, a read-only file) or its last read failed:
    // the phone's storage is full, or the kept work cannot be read or
    // written. Nothing while it works; a write (a read) that succeeds clears
    // a refused write (a failed read) before it.
    std::optional<std::string> troubleMessage() const;

    // What became of a kept copy the service accepted.
    enum class AcceptedCopy {
        cleared,      // its row and links are gone from the phone
        keptOnPhone,  // the store could not delete them: never offered again
    };
    // The one way a kept row of work (DataBuilding, NgoaiVi,
    // DataObjectNgoaiVi, Acceptance) leaves once the service accepted it:
    // deleted with its links and `alongside` (a write that goes with it, run
    // on this store; false undoes all), together. When that cannot be
    // written, the row is remembered as accepted (see above) and is never
    // read, offered or sent again; it is deleted at the first chance.
    AcceptedCopy letGoOfAccepted(const std::string& keptEntity, int64_t rowId,
                                 const std::function<bool()>& alongside = {});
    // What an accepted upload of kept work tells the person: the service's
    // message, and when the copy stays on the phone, that it does and is
    // not sent again.
    static std::string acceptedText(const std::string& message, AcceptedCopy copy);
    const std::string& path() const { return path_; }

    // Runs `work` on the store's queue as one transaction: the writes it
    // makes through this store (from inside `work`, on this thread) are kept
    // together when it answers true and the commit succeeds, and none of them
    // otherwise; a process killed before the commit leaves the store as it
    // was. Other callers wait until it ends. Transactions may nest: an inner
    // one that fails undoes only its own writes. False when the store is not
    // open, `work` answered false, or the commit failed.
    bool performTransaction(const std::function<bool()>& work);

    // ---- DataBuilding ----------------------------------------------------
    // One row: checklistID = the first argument, objectTitle = CheckNamePop,
    // objectName = CheckPopName, the others by their names.
    bool insertPop(const std::string& checklistID, const std::string& typeChecklist, const std::string& typePop,
                   const std::string& dataJson, const std::string& CheckNamePop, const std::string& CheckPopName,
                   const std::string& MaintainCode, const std::string& TimeLine, const std::string& ChecklistType,
                   const std::string& cabtype);
    // Every row of every feature, in insertion order; an empty list when
    // there are none; nothing when the store cannot be read.
    std::optional<std::vector<DataBuilding>> getListPopWaitUpload();
    // The same rows without their documents (dataJson ""): what a list of
    // kept rows shows, a few hundred bytes a row whatever the copy holds.
    std::optional<std::vector<DataBuilding>> getListPopWaitUploadWithoutData();
    // One row with its document, read anew; nothing when it is gone or the
    // store cannot be read.
    std::optional<DataBuilding> getPopWithRowId(int64_t rowId);
    // Deletes the row of that id and the links filed beside it, together;
    // false when it fails or no such row exists.
    bool deletePop(const DataBuilding& row);
    // Files a stored photograph's link beside the kept row of that entity
    // (one of the four kept ones): one small insert, committed at once.
    // False when the row is gone, the entity keeps no work or the save
    // fails.
    bool insertStoredPhotoLink(const std::string& keptEntity, int64_t keptRowId, const std::string& step,
                               const std::string& name, const std::string& fileKey, const std::string& label);
    // The same beside a DataBuilding row.
    bool insertStoredPhotoLink(int64_t keptRowId, const std::string& step, const std::string& name,
                               const std::string& fileKey, const std::string& label);
    // The links filed beside a kept row of that entity, in the order they
    // were filed; nothing when the store cannot be read.
    std::optional<std::vector<StoredPhotoLink>> getStoredPhotoLinks(const std::string& keptEntity, int64_t keptRowId);
    // The same beside a DataBuilding row.
    std::optional<std::vector<StoredPhotoLink>> getStoredPhotoLinks(int64_t keptRowId);
    // Replaces the row's "dataJson" and drops the links filed beside it
    // (the new document is the whole copy), together; NO when the row is
    // gone or the save fails.
    bool updatePopDataJson(const DataBuilding& row, const std::string& dataJson);

    // ---- NgoaiVi ---------------------------------------------------------
    // One row with typeNgoaiVi = type.
    bool insertNgoaiViWithCheckListID(const std::string& checkListID, const std::string& type,
                                      const std::string& dataJson, const std::string& dataPointObject,
                                      const std::string& timeline, const std::string& maintainCode,
                                      const std::string& objectName, const std::string& objectTitle,
                                      const std::string& checkListType, const std::string& typeChecklist,
                                      const std::string& cabtype);
    // The rows whose typeNgoaiVi equals the category key, in insertion order.
    std::optional<std::vector<NgoaiVi>> getListNgoaiViWaitUpload(const std::string& category);
    // Among the rows of the category, the first (in insertion order) whose
    // checkListID and typeChecklist equal the given ones gets the text as
    // its dataPointObject. False when no row matches or the save fails.
    bool updateNgoaiViCoreDataWithDataPoint(const std::string& dataPointObject, const std::string& category,
                                            const std::string& checklistID, const std::string& typeChecklist);
    // The same for the current task: checklist id and mode from the user
    // defaults "checklistID" and "type_checkList_ngoaivi".
    bool updateNgoaiViCoreDataWithDataPoint(const std::string& dataPointObject, const std::string& category);
    // Deletes the row and the links filed beside it, together.
    bool deleteItemNgoaiVi(const NgoaiVi& row);
    // Replace the row's "dataJson" / "dataPointObject" and save; NO when the
    // row is gone or the save fails. A new "dataJson" drops the links filed
    // beside the row, together (the new document is the whole copy).
    bool updateNgoaiViDataJson(const NgoaiVi& row, const std::string& dataJson);
    bool updateNgoaiViDataPointObject(const NgoaiVi& row, const std::string& dataPointObject);

    // ---- DataObjectNgoaiVi -----------------------------------------------
    bool insertDataNgoaiViWithIdObject(const std::string& idObject, const std::string& dataJson,
                                       const std::string& name, const std::string& checkListID,
                                       const std::string& typeChecklist, const std::string& latlng);
    // The rows whose typeChecklist equals the mode, in insertion order.
    std::optional<std::vector<DataObjectNgoaiVi>> getListDataNgoaiViWaitUploadWithTypechecklist(
        const std::string& typeChecklist);
    // Deletes the row and the links filed beside it, together.
    bool deleteItemDataNgoaiVi(const DataObjectNgoaiVi& row);
    // Replaces the row's "dataJson" and drops the links filed beside it,
    // together; NO when the row is gone or the save fails.
    bool updateDataNgoaiViDataJson(const DataObjectNgoaiVi& row, const std::string& dataJson);

    // ---- Acceptance ------------------------------------------------------
    bool insertAcceptance(const std::string& acc_dataJson);
    std::optional<std::vector<Acceptance>> getListAcceptanceSavedLocal();
    // Replaces the row's "acc_dataJson" and drops the links filed beside
    // it, together; NO when the row is gone or the save fails.
    bool updateAcceptanceDataJson(const Acceptance& row, const std::string& acc_dataJson);
    // Deletes the row and the links filed beside it, together.
    bool deleteItemAcceptance(const Acceptance& row);

    // ---- QRCode ----------------------------------------------------------
    // One row with these values and the status "Chưa in".
    bool insertQRCode(const std::string& code, const std::string& type, const std::string& cabType,
                      const std::string& createDate, const std::string& startName, const std::string& endName);
    std::optional<std::vector<QRCode>> getListQRCodeSavedLocal();
    bool deleteItemQRCode(const QRCode& row);
    // Changes the status of one stored row (a printed code waiting for its
    // report keeps "Đã in"); false when the row is gone or the save failed.
    bool setStatusQRCode(const QRCode& row, const std::string& status);

    struct Impl;

private:
    bool updateTextColumn(const char* entity, const char* column, int64_t rowId, const std::string& text);
    // A kept row's document written anew, and its links dropped, together.
    bool replaceKeptDocument(const char* entity, const char* column, int64_t rowId, const std::string& text);
    // A kept row deleted with its links, together.
    bool deleteKeptRow(const char* entity, int64_t rowId);

    std::string path_;
    std::shared_ptr<DispatchQueue> queue_;
    std::unique_ptr<Impl> impl_;
};
