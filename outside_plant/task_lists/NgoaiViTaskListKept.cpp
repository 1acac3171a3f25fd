// Tab 3 of the task lists: the work kept on the device, its upload and its
// removal.
//
//   TD point        the stored document read back into the holder, then the
//                   checklist submitter: a file-storage token, the new
//                   step-12 photographs through the mode's queue, the
//                   document ("BTNV_UpdateCheckListData"; an inspection
//                   "KSNV_UpdateCheckListData", an ad-hoc survey
//                   "KSNV_AddCheckListData").
//   cabinet,        the kept checklist with its unsent photographs, the
//   closure         screen's photo pass and the checklist update (an ad-hoc
//                   survey is created instead).
// Each photograph a try stores is filed beside its kept row at once
// (KeptPhotoLinks), the kept document left as it is; the next try, even
// after the program was ended mid-upload, reads the copy with them filed and
// sends only the rest.
//   cable, manhole  the kept points one after another (KeptPointUploader);
//                   the task goes with its last point.
#include <algorithm>

#include "checklists/hub/ChecklistListParts.h"
#include "foundation/controls/Submission.h"
#include "foundation/helper/VeveHelper.h"
#include "foundation/photos/UploadImageQueue.h"
#include "foundation/photos/UploadImageVaultrixProxy.h"
#include "foundation/registries/ShareData.h"
#include "foundation/registries/ShareValues.h"
#include "foundation/utilities/AlertTexts.h"
#include "foundation/utilities/AppLog.h"
#include "foundation/utilities/SiUtils.h"
#include "objects/ObjectProxy.h"
#include "outside_plant/task_lists/KeptOutsidePlantWork.h"
#include "outside_plant/task_lists/KeptPointUploader.h"
#include "outside_plant/task_lists/NgoaiViTaskListViewController.h"
#include "outside_plant/td_checklist/NgoaiViDocument.h"
#include "outside_plant/td_checklist/NgoaiViProxy.h"
#include "outside_plant/td_checklist/NgoaiViRecords.h"
#include "outside_plant/td_checklist/UploadImageQueueNgoaiVi.h"
#include "platform/core/NSError.h"

namespace {

std::string keptChecklistId() {
    return NSUserDefaults::standardUserDefaults().stringForKey(NgoaiViSettings::kChecklistIdKey).value_or("");
}

std::shared_ptr<CheckListRecord> recordOfKeptObject(const NgoaiVi& row) {
    auto record = std::make_shared<CheckListRecord>();
    record->setCh_checkListID(row.checkListID());
    record->setCh_namePop(row.objectTitle());
    record->setCh_popName(row.objectName());
    record->setCh_maintainCode(row.maintainCode());
    record->setCh_timeLine(row.timeLine());
    record->setCh_checkListType(row.checkListType());
    record->setCh_type(row.typeNgoaiVi());
    return record;
}

// The stored form a TD row was kept in: an inspection row names its mode.
NgoaiViDocument::StoredForm storedFormOf(const DataBuilding& row) {
    bool inspection = row.checkListType() == NgoaiViSettings::kInspection ||
                      row.checkListType() == NgoaiViSettings::kAdHocSurvey;
    return inspection ? NgoaiViDocument::StoredForm::inspection : NgoaiViDocument::StoredForm::maintenance;
}

}  // namespace

// ==== The tab ===================================================================

void NgoaiViTaskListViewController::getLocalData() {
    std::vector<std::shared_ptr<CheckListRecord>> rows;
    std::string type = categoryID();
    if (type == "tapdiem") {
        for (const auto& row : KeptOutsidePlantWork::tdTaskRows()) rows.push_back(ChecklistListParts::keptRow(row));
    } else if (!type.empty()) {
        for (const auto& row : KeptOutsidePlantWork::objectTasks(type, KeptOutsidePlantWork::modesOfList(listMode_.mode)))
            rows.push_back(recordOfKeptObject(row));
    }
    tempUploadLater_ = rows;
    arrUploadLater_ = std::move(rows);
}

std::optional<DataBuilding> NgoaiViTaskListViewController::getLocalDataBy(const std::string& checkListId,
                                                                        const std::string& categoryType) {
    if (categoryType == "tapdiem") return KeptOutsidePlantWork::findTdTask(checkListId);
    return std::nullopt;
}

void NgoaiViTaskListViewController::deleteLocalDataBy(const std::string& checkListId) {
    arrUploadLater_.clear();
    std::string type = categoryID();
    if (type == "tapdiem") {
        KeptOutsidePlantWork::deleteTdTask(checkListId);
    } else {
        // The task's own mode: an inspection list holds surveys too.
        auto task = KeptOutsidePlantWork::findObjectTask(checkListId, type,
                                                         KeptOutsidePlantWork::modesOfList(listMode_.mode));
        KeptOutsidePlantWork::deleteTask(checkListId, type, task ? task->typeChecklist() : listMode_.mode);
    }
    getLocalData();
    tableView()->reloadData();
}

void NgoaiViTaskListViewController::keptTaskSent() {
    ShareData::instance()->ngoaiViProxy()->setFlagUploadChecklist_success("true");
    if (auto navigation = navigationController()) navigation->popToRootViewControllerAnimated(true);
    if (item_) {
        arrUploadLater_.erase(std::remove(arrUploadLater_.begin(), arrUploadLater_.end(), item_), arrUploadLater_.end());
        tempUploadLater_ = arrUploadLater_;
    }
    currentPageActive_ = 1;
    currentPageDeActive_ = 1;
    tableView()->reloadData();
}

void NgoaiViTaskListViewController::keptCopyDamaged(const std::string& checkListId) {
    AppLog::log(listMode_.nibName + ": the kept task " + checkListId + " is not whole; nothing sent");
    // Nothing went: the refusal is the upload's outcome, with its overlay down.
    submission().showOutcome(kAlertTitle, AlertTexts::kKeptCopyDamaged, "OK", Submission::Told::ownText());
}

// ==== Choosing the path ==================================================================

void NgoaiViTaskListViewController::startUploadLater(const std::string& categoryKey) {
    std::string id = keptChecklistId();
    // The confirmed upload is a submission; a tap on a row meanwhile sends nothing.
    auto started = Submission::start(sharedAs<UIViewController>(), "kept task " + categoryKey + " " + id);
    if (!started) return;
    submission() = std::move(started);
    keptObjectSending_ = false;
    uploadKeptTask(categoryKey, id);
    // A path that sent nothing has no outcome to wait for.
    if (!sendingKeptTask()) submission().end();
}

bool NgoaiViTaskListViewController::sendingKeptTask() const {
    return (submitter_ && submitter_->isRunning()) || (pointUploader_ && pointUploader_->isRunning()) ||
           keptObjectSending_;
}

void NgoaiViTaskListViewController::uploadKeptTask(const std::string& categoryKey, const std::string& id) {
    auto modes = KeptOutsidePlantWork::modesOfList(listMode_.mode);
    if (categoryKey == "tapdiem") {
        auto row = getLocalDataBy(id, categoryKey);
        if (!row) return;
        auto holder = ShareData::instance()->ngoaiViProxy();
        if (listMode_.inspection) {
            holder->setCheckListName(row->objectName());
            holder->setCabtype(row->cabtype());
        }
        // A copy that is not whole is kept and nothing is sent.
        auto document = NgoaiViDocument::sendableStored(row->dataJson());
        if (!document) {
            keptCopyDamaged(row->checklistID());
            return;
        }
        auto& defaults = NSUserDefaults::standardUserDefaults();
        defaults.setString(NgoaiViSettings::kChecklistIdKey, row->checklistID());
        if (listMode_.inspection) defaults.setString(NgoaiViSettings::kModeKey, row->checkListType());
        defaults.synchronize();
        // The copy as stored now, on every try: the holder is shared, and
        // opening any TD task refills it meanwhile. A try that did not end in
        // the document's acceptance wrote what it stored into the copy, so
        // this one sends only the rest.
        loadDataNgoaiViFromCoreData(*document, *row);
        document.reset();
        // The photographs an earlier try stored, filed beside the copy.
        if (!ChecklistSubmitter::fileStoredLinks(*ShareData::instance()->ngoaiViProxy(), row->rowId())) {
            keptCopyDamaged(row->checklistID());
            return;
        }
        initArrUrlNgoaiVi();
        // The holder has it now: the send goes on with the row alone.
        row->takeDataJson();
        uploadLater(*row);
        return;
    }
    if (categoryKey != "tucap" && categoryKey != "manchon" && categoryKey != "cap" && categoryKey != "hambe") return;
    auto task = KeptOutsidePlantWork::findObjectTask(id, categoryKey, modes);
    bool points = (categoryKey == "cap" || categoryKey == "hambe") &&
                  !(task && task->typeChecklist() == NgoaiViSettings::kAdHocSurvey);
    if (points) {
        uploadLaterWithCapAndHambe(id);
        return;
    }
    if (!task) return;
    auto checklist = KeptOutsidePlantWork::readKeptChecklist(task->dataJson(), KeptOutsidePlantWork::keptRowOf(*task));
    if (!checklist) {
        keptCopyDamaged(task->checkListID());
        return;
    }
    auto request = std::make_shared<NgoaiViRequest>();
    request->setCheckListId(task->checkListID());
    request->setLstData(checklist);
    if (listMode_.inspection) {
        request->setTypeChecklist(task->typeChecklist());
        request->setObjectName(task->objectName());
        request->setCabtype(task->cabtype());
        auto holder = ShareData::instance()->ngoaiViProxy();
        holder->setMaintainCode(task->maintainCode());
        holder->setCheckListName(task->objectName());
    }
    uploadLaterDataWith(request, *task, [](bool) {});
}

// ==== TD point ============================================================================

void NgoaiViTaskListViewController::loadDataNgoaiViFromCoreData(const nlohmann::json& document,
                                                                const DataBuilding& row) {
    NgoaiViDocument::readStored(*ShareData::instance()->ngoaiViProxy(), document, storedFormOf(row));
}

void NgoaiViTaskListViewController::initArrUrlNgoaiVi() {
    std::shared_ptr<UploadImageQueueBase> queue = listMode_.inspection
                                                      ? std::static_pointer_cast<UploadImageQueueBase>(createUploadQueueKSNV())
                                                      : std::static_pointer_cast<UploadImageQueueBase>(createUploadQueueBTNV());
    auto list = queue->uploadQueue();
    for (const auto& photo : ShareData::instance()->ngoaiViProxy()->nvst12Record()->urlImage()) {
        if (std::find(list.begin(), list.end(), photo) == list.end()) list.push_back(photo);
    }
    queue->setUploadQueue(std::move(list));
}

void NgoaiViTaskListViewController::uploadLater(const DataBuilding& row) {
    if (listMode_.inspection) {
        if (!SiUtils::checkNetworkAvailable()) {
            submission().showOutcome(kNoNetworkTitle, kNetworkMessage, "OK", Submission::Told::ownText());
            return;
        }
    } else if (!VeveHelper::checkNetworkAvailableRootVCtrl()) {
        return;
    }
    upload(row);
}

std::string NgoaiViTaskListViewController::createJSONNgoaiVi() const {
    return NgoaiViDocument::uploadForm(*ShareData::instance()->ngoaiViProxy(), NgoaiViDocument::Envelope::maintenanceList,
                                       keptChecklistId());
}

std::string NgoaiViTaskListViewController::createJSONNgoaiViWithTypeNgoaiVi(const std::string& mode) const {
    return NgoaiViDocument::uploadForm(*ShareData::instance()->ngoaiViProxy(),
                                       NgoaiViDocument::inspectionListEnvelope(mode), keptChecklistId());
}

void NgoaiViTaskListViewController::upload(const DataBuilding& row) {
    bool inspection = listMode_.inspection;
    std::string mode = NgoaiViSettings::mode();
    ChecklistSubmitter::Parameters parameters;
    parameters.holder = ShareData::instance()->ngoaiViProxy();
    parameters.submission = submission();
    parameters.queue = inspection ? std::static_pointer_cast<UploadImageQueueBase>(createUploadQueueKSNV())
                                  : std::static_pointer_cast<UploadImageQueueBase>(createUploadQueueBTNV());
    parameters.firstStep = 12;
    parameters.lastStep = 12;
    parameters.typeChecklist = KeptOutsidePlantWork::kTdTypeChecklist;
    // Each stored photograph is filed beside the kept copy at once: the next
    // try reads the copy anew, even when this list is gone by then.
    parameters.photoFiled = ChecklistSubmitter::keptCopyFiler(row.rowId());
    auto weak = weakList();
    parameters.document = [weak, inspection, mode] {
        auto self = weak.lock();
        if (!self) return std::string();
        return inspection ? self->createJSONNgoaiViWithTypeNgoaiVi(mode) : self->createJSONNgoaiVi();
    };
    parameters.post = [inspection, mode](const std::string& document, ChecklistSubmitter::StatusCompletion completion,
                                         BaseProxy::ErrorHandler error) {
        auto proxy = ShareData::instance()->objectProxy();
        if (!inspection)
            proxy->UpdateCheckListDataNgoaiVi(document, NgoaiViSettings::kMaintenance, std::move(completion),
                                              std::move(error));
        else if (mode == NgoaiViSettings::kInspection)
            uploadDataFromSeverKSNVWith(document, std::move(completion), std::move(error));
        else
            uploadDataFromServerTCKSWith(document, std::move(completion), std::move(error));
    };
    submitter_ = std::make_shared<ChecklistSubmitter>(std::move(parameters));
    submitter_->send([weak, row](const ChecklistSubmitter::Outcome& outcome) {
        auto self = weak.lock();
        if (!self) return;
        auto holder = ShareData::instance()->ngoaiViProxy();
        auto store = CoreDataHandler::getInstance();
        if (!outcome.accepted) {
            // What this attempt stored stays filed beside the copy.
            ChecklistSubmitter::presentFailure(outcome, self, true);
            if (outcome.stage == ChecklistSubmitter::Stage::document && outcome.error) {
                if (auto navigation = self->navigationController()) navigation->popToRootViewControllerAnimated(true);
            }
            self->submission().end();
            return;
        }
        holder->clearData();
        // Accepted: the copy is never sent again, whatever the store could write.
        auto copy = store->letGoOfAccepted(DataBuilding::kEntityName, row.rowId());
        if (self->item_) {
            self->tempActive_.push_back(self->item_);
            self->arrActive_.push_back(self->item_);
        }
        self->keptTaskSent();
        outcome.submission.showAnswer("0", kAlertTitle, CoreDataHandler::acceptedText(outcome.message, copy), "OK");
    });
}

void NgoaiViTaskListViewController::uploadDataFromSeverKSNVWith(const std::string& document,
                                                                ChecklistSubmitter::StatusCompletion completion,
                                                                BaseProxy::ErrorHandler error) {
    ShareData::instance()->objectProxy()->UpdateCheckListDataKSNV(document, std::move(completion), std::move(error));
}

void NgoaiViTaskListViewController::uploadDataFromServerTCKSWith(const std::string& document,
                                                                 ChecklistSubmitter::StatusCompletion completion,
                                                                 BaseProxy::ErrorHandler error) {
    ShareData::instance()->objectProxy()->AddCheckListDataTCKS(document, std::move(completion), std::move(error));
}

// ==== Cabinet and closure ===================================================================

void NgoaiViTaskListViewController::uploadLaterDataWith(const std::shared_ptr<NgoaiViRequest>& request,
                                                        const NgoaiVi& popUploadLater,
                                                        std::function<void(bool)> completion) {
    auto weak = weakList();
    auto row = popUploadLater;
    keptObjectSending_ = true;
    auto sendData = [weak, row](const std::shared_ptr<NgoaiViRequest>& sent) {
        auto self = weak.lock();
        if (!self) return;
        if (sent->typeChecklist() == NgoaiViSettings::kAdHocSurvey) {
            self->createDataTaoCaKS(sent, sent->objectName(), sent->cabtype(), row);
        } else {
            self->uploadToServer(sent, row);
        }
    };
    if (getImageTotoalUpload(*request) == 0) {
        sendData(request);
        if (completion) completion(true);
        return;
    }
    ShareValues::instance()->uploadImageVaultrixProxy()->requestTokenImage(
        [weak, request, row, sendData, completion](const std::optional<std::string>& token, const std::string&,
                                                   const std::string&) {
            auto self = weak.lock();
            if (!self) return;
            // A refused token leaves none usable: the photographs then fail
            // with the retry alerts.
            ShareValues::instance()->setTokenUploadImageVaultrix(token.value_or(""));
            // Each stored photograph is filed beside the kept row as it is
            // stored: a try ended at any moment loses none of them.
            auto filer = KeptOutsidePlantWork::photoFiler(*request->lstData(), KeptOutsidePlantWork::keptRowOf(row));
            self->uploadImgAndData(
                request, true,
                [weak, sendData, completion](bool stored, const std::shared_ptr<NgoaiViRequest>& sent) {
                    if (!stored) {
                        if (auto screen = weak.lock()) screen->submission().end();
                        return;
                    }
                    sendData(sent);
                    if (completion) completion(true);
                },
                std::move(filer));
        },
        [weak, completion](const NSError& error) {
            if (auto self = weak.lock())
                self->submission().showOutcome(kAlertTitle, Submission::failureText(error), "OK", Submission::Told::noAnswer());
            if (completion) completion(false);
        });
}

void NgoaiViTaskListViewController::uploadToServer(const std::shared_ptr<NgoaiViRequest>& request,
                                                   const NgoaiVi& popUploadLater) {
    std::string mode = listMode_.mode;
    auto weak = weakList();
    auto row = popUploadLater;
    ShareData::instance()->objectProxy()->UpdateCheckListDataNgoaiVi(
        createJsonWith(*request, mode), mode,
        [weak, row](const std::optional<std::string>&, const std::string& code, const std::string& message) {
            auto self = weak.lock();
            if (!self) return;
            if (code != "0") {
                self->submission().showAnswer(code, kAlertTitle, message, "OK");
                return;
            }
            // Accepted: the copy is never sent again, whatever the store could write.
            auto copy = CoreDataHandler::getInstance()->letGoOfAccepted(NgoaiVi::kEntityName, row.rowId());
            self->keptTaskSent();
            self->submission().showAnswer(code, kAlertTitle, CoreDataHandler::acceptedText(message, copy), "OK");
        },
        [weak](const NSError& error) {
            auto self = weak.lock();
            if (!self) return;
            self->checklistUpdateFailed(error);
        });
}

// ==== Cable and manhole ========================================================================

void NgoaiViTaskListViewController::uploadLaterWithCapAndHambe(const std::string& checkListId) {
    std::string type = categoryID();
    auto task = KeptOutsidePlantWork::findObjectTask(checkListId, type, KeptOutsidePlantWork::modesOfList(listMode_.mode));
    std::string mode = task ? task->typeChecklist() : listMode_.mode;
    auto points = KeptPointUploader::keptPoints(checkListId, mode);
    // One point that is not whole keeps the whole task: nothing is sent.
    if (!KeptPointUploader::whole(points)) {
        keptCopyDamaged(checkListId);
        return;
    }
    pointUploader_ = std::make_shared<KeptPointUploader>(weakNgoaiVi(), type, mode);
    auto weak = weakList();
    // The row's "Chờ Upload n điểm" follows the store point by point.
    pointUploader_->setAfterEachPoint([weak] {
        if (auto self = weak.lock()) self->tableView_->reloadData();
    });
    pointUploader_->send(std::move(points), [weak, checkListId] {
        if (auto self = weak.lock()) self->deleteLocalDataBy(checkListId);
    });
}
