// What the task map does with its points: a pick on the map or in the list,
// the 200 m rule, the check-in, the point's checklist and its first step, a
// new point inside the task's area, the menu of a point kept on the device
// (upload or delete) and the completion of the whole task.
#include <cstdio>

#include "foundation/controls/Submission.h"
#include "foundation/helper/VeveHelper.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/AppLog.h"
#include "objects/ObjectProxy.h"
#include "outside_plant/object_checklists/CableMapViewController.h"
#include "outside_plant/object_checklists/ObjectChecklistHolders.h"
#include "outside_plant/object_checklists/PointChecklistOpening.h"
#include "outside_plant/task_lists/KeptOutsidePlantWork.h"
#include "outside_plant/task_lists/KeptPointUploader.h"
#include "outside_plant/td_checklist/NgoaiViProxy.h"
#include "outside_plant/td_checklist/NgoaiViRecords.h"
#include "platform/core/NSError.h"
#include "platform/maps/GMSPath.h"

namespace {

// Splits at "/" and pads to at least four parts, so callers may read indexes 0 to 3 without a size
// check. "12/(10.5,106.7)/1" gives "12", "(10.5,106.7)", "1" and ""; an empty snippet gives four
// empty texts.
std::vector<std::string> snippetParts(const std::string& snippet) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        auto slash = snippet.find('/', start);
        parts.push_back(snippet.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    while (parts.size() < 4) parts.emplace_back();
    return parts;
}

}  // namespace

std::optional<CLLocation> CableMapViewController::positionOf(const std::string& location) {
    return itemLocationWith(location);
}

// Picking a kept point turns this stored flag on, and picking a point of status "0" or "1" turns
// it off, in both cases before the next step starts.
void CableMapViewController::writeUploadLater(bool on) {
    auto& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setBool(NgoaiViSettings::kUploadLaterKey, on);
    defaults.synchronize();
}

// ==== Picking a point =================================================================

bool CableMapViewController::didTapMarker(const std::shared_ptr<GMSMapView>&, const std::shared_ptr<GMSMarker>& marker) {
    // The marker carries its point as title and snippet, the snippet in the order id, location,
    // status, type. They are unpacked into a row for the callbacks and into the shared point
    // object that the following screens work on.
    if (!marker) return true;
    auto parts = snippetParts(marker->snippet());
    auto row = std::make_shared<NgoaiViMapSubModel>();
    row->setIdObject(parts[0]);
    row->setLocation(parts[1]);
    row->setStatus(parts[2]);
    row->setType(parts[3]);
    row->setName(marker->title());
    auto open = ShareData::instance()->ngoaiViPointObject();
    open->setName(marker->title());
    open->setIdObject(parts[0]);
    open->setLocation(parts[1]);
    ShareData::instance()->setIsCreatePoint(false);
    auto position = marker->position();
    std::optional<CLLocation> location = CLLocation(position.latitude, position.longitude);
    auto weak = weakMap();
    // Tested before the status: a marker at the kept level gets the upload/delete menu whatever
    // status its snippet holds.
    if (marker->zIndex() == kKeptZIndex) {
        writeUploadLater(true);
        initAlertforUploadSauWithObject(row);
    } else if (row->status() == "1") {
        writeUploadLater(false);
        // Nearness does not decide whether a point of status "1" opens, only whether it can be
        // edited. Each asynchronous step locks the weak map again, so a map closed meanwhile is
        // left alone, while the row stays alive through its shared pointer.
        checkCurentFromAlert(location, [weak, row](bool near) {
            auto self = weak.lock();
            if (!self) return;
            ShareData::instance()->ngoaiViProxy()->setIsEdit(near);
            self->loadDataNgoaiVi(row->idObject(), self->type_, [weak, row](bool loaded) {
                auto again = weak.lock();
                if (again && loaded) again->pushToControllerWithType(again->type_, row->location(), row->status());
            });
        });
    } else if (row->status() == "0") {
        writeUploadLater(false);
        // A point of status "0" needs the user near before it is checked in. The coordinates sent
        // are those the map holds when this callback runs, not those at the tap.
        checkCurentLocationAlert(location, [weak, row](bool near) {
            auto self = weak.lock();
            if (self && near) self->checkInPointWithLat(self->currentLat_, self->currentLong_, row);
        });
    }
    // Handled: no info window, no camera move.
    return true;
}

// The list's counterpart of didTapMarker: the row arrives complete, and a kept point is recognised
// by status "-1" instead of by the marker's level.
void CableMapViewController::viewDetailWithIndex(const std::shared_ptr<NgoaiViMapSubModel>& point) {
    if (!point) return;
    ShareData::instance()->setIsCreatePoint(false);
    auto open = ShareData::instance()->ngoaiViPointObject();
    open->setIdObject(point->idObject());
    open->setLocation(point->location());
    open->setName(point->name());
    open->setStatus(point->status());
    open->setType(point->type());
    if (point->status() == "-1") {
        writeUploadLater(true);
        initAlertforUploadSauWithObject(point);
        return;
    }
    writeUploadLater(false);
    auto location = positionOf(point->location());
    auto weak = weakMap();
    if (point->status() == "1") {
        checkCurentFromAlert(location, [weak, point](bool near) {
            auto self = weak.lock();
            if (!self) return;
            self->loadDataNgoaiVi(point->idObject(), self->type_, [weak, point, near](bool loaded) {
                auto again = weak.lock();
                if (!again || !loaded) return;
                ShareData::instance()->ngoaiViProxy()->setIsEdit(near);
                again->pushToControllerWithType(again->type_, point->location(), point->status());
            });
        });
        return;
    }
    // The distance check runs for the remaining statuses as well, but only "0" leads to a
    // check-in.
    checkCurentLocationAlert(location, [weak, point](bool near) {
        auto self = weak.lock();
        if (self && near && point->status() == "0") self->checkInPointWithLat(self->currentLat_, self->currentLong_, point);
    });
}

// ==== Check-in and the point's checklist ==================================================

void CableMapViewController::checkInPointWithLat(double latitude, double lng,
                                                 const std::shared_ptr<NgoaiViMapSubModel>& pointID) {
    // Three steps follow one another: the check-in, the loading of the point's checklist, and the
    // opening of its first step. Each starts only when the one before has succeeded.
    if (!pointID) return;
    showLoading();
    auto weak = weakMap();
    auto point = pointID;
    ShareData::instance()->objectProxy()->CheckInPoint_V2WithLat(
        latitude, lng, point->idObject(), NgoaiViSettings::mode(),
        [weak, point](const std::optional<std::string>&, const std::string& code, const std::string&) {
            auto self = weak.lock();
            if (!self) return;
            // The overlay is closed before loadDataNgoaiVi opens its own for the second request.
            self->stopLoading();
            // Refused ("3" already offered a new sign-in): nothing more.
            if (code != "0") return;
            ShareData::instance()->setIsNgoaiViActiveCableAndHamBe(false);
            self->loadDataNgoaiVi(point->idObject(), self->type_, [weak, point](bool loaded) {
                auto again = weak.lock();
                if (!again) return;
                // The point object still has the status it had before the check-in, so a "0"
                // reaches the step screen as a check-in. Without a checklist the map is reloaded
                // instead, because the check-in itself has already been accepted.
                if (loaded)
                    again->pushToControllerWithType(again->type_, point->location(), point->status());
                else
                    again->reloadAndRedraw(false);
            });
        },
        [weak](const NSError& error) {
            auto self = weak.lock();
            if (!self) return;
            self->stopLoading();
            self->showAlertBox(kAlertTitle, error.localizedDescription());
        });
}

// The completion gets true once the checklist is stored, and false for a refused code or a missing
// checklist. After other errors it is not called at all, so a caller must not rely on it to finish
// work of its own.
void CableMapViewController::loadDataNgoaiVi(const std::string& checkListId, const std::string& type,
                                             std::function<void(bool)> completion) {
    showLoading();
    auto weak = weakMap();
    ShareData::instance()->objectProxy()->getDetailObjectPointWithCheckListID(
        checkListId, type, NgoaiViSettings::mode(),
        [weak, type, completion](const nlohmann::json& result, const std::string& code, const std::string&) {
            auto self = weak.lock();
            if (!self) return;
            self->stopLoading();
            // A refusal shows no alert at this level; the caller learns of it only through the
            // false.
            if (code != "0") {
                if (completion) completion(false);
                return;
            }
            if (result.is_null()) {
                self->showAlertBox(kAlertTitle, kNoChecklist);
                if (completion) completion(false);
                return;
            }
            // Stored before the completion runs, because the callers open the step screen from
            // there and it works on the shared holders.
            self->setupDataWithResult(result, type);
            if (completion) completion(true);
        },
        [weak, completion](const NSError& error) {
            auto self = weak.lock();
            if (!self) return;
            self->stopLoading();
            // A readable answer without the point's checklist: the point
            // cannot open, as for a null checklist.
            if (error.domain == NoAnswerErrorDomain && error.code == NoDocumentErrorCode) {
                self->showAlertBox(kAlertTitle, kNoChecklist);
                if (completion) completion(false);
                return;
            }
            // The point stays as it was; the user learns why nothing opened.
            self->showAlertBox(kAlertTitle, error.localizedDescription());
        });
}

void CableMapViewController::setupDataWithResult(const nlohmann::json& result, const std::string& type) {
    // Picks, check-ins and new points all reach this through loadDataNgoaiVi, so a change to these
    // options affects all three.
    NgoaiViLoadOptions options;
    options.fillPointHolder = true;
    options.keepMapModel = false;
    options.copyPointState = true;
    storeChecklistResult(result, type, options);
}

void CableMapViewController::pushToControllerWithType(const std::string& type, const std::string& latlng,
                                                      const std::string& status) {
    // Only "hambe" opens the manhole step; other types fall to the cable step. Status "1" opens
    // the point without check-in mode, while "0" opens it with it. The last argument is false
    // because the point already exists.
    openPointStep(type == "hambe" ? "NgoaiViHamBeStep1ViewController" : "NgoaiViCableStep1ViewController",
                  status != "1", latlng, false);
}

// ==== A new point ====================================================================================

void CableMapViewController::createDiemButtonMethod() {
    AppLog::log("Tao diem moi");
    auto manager = locationManager();
    // Without a fix both coordinates are written as 0, but such a text goes no further unless a
    // device position is also found inside the area below.
    auto fix = manager ? manager->location() : std::nullopt;
    char text[96];
    // The widest valid pair, "(-90.00000000000000,-180.00000000000000)", takes 40 characters and
    // the terminator, well within the buffer.
    std::snprintf(text, sizeof text, "(%.14f,%.14f)", fix ? fix->coordinate().latitude : 0.0,
                  fix ? fix->coordinate().longitude : 0.0);
    std::string position = text;
    auto device = VeveHelper::positionWithLocation(manager);
    // A missing device position or a missing area counts as outside, so no point can be created
    // before the area is known. The final true makes the polygon's edges geodesic.
    bool inside = device && pathMap_ && GMSGeometryContainsLocation(*device, *pathMap_, true);
    if (!inside) {
        AppLog::log("You do not appear to be in this polygon.");
        VeveHelper::showAlertVCtrlYesNo(sharedAs<UIViewController>(), kAlertTitle, kOutsideArea, kRetry);
        return;
    }
    auto weak = weakMap();
    // A new point always starts from the blank checklist of a cable point.
    loadDataNgoaiVi("0", "cap", [weak, position](bool loaded) {
        auto self = weak.lock();
        if (!self || !loaded) return;
        ShareData::instance()->setIsNgoaiViActiveCableAndHamBe(false);
        // Filled after the load, so these values replace whatever the loading of the blank
        // checklist left in the shared point.
        auto open = ShareData::instance()->ngoaiViPointObject();
        open->setLocation(position);
        open->setIdObject("0");
        // New points share the id "0", so the name is what tells them apart when kept points are
        // later looked up by id and name.
        open->setName("ULS - " + VeveHelper::getmilisecondedDateToString());
        open->setStatus("-1");
        open->setType(self->type_);
        ShareData::instance()->ngoaiViProxy()->setIsEdit(true);
        // Set only on this path; both ways of picking an existing point set it to false.
        ShareData::instance()->setIsCreatePoint(true);
        self->openPointStep("NgoaiViCableStep1ViewController", true, position, true);
    });
}

// ==== A point kept on the device ======================================================================

void CableMapViewController::initAlertforUploadSauWithObject(const std::shared_ptr<NgoaiViMapSubModel>& point) {
    if (!point) return;
    auto weak = weakMap();
    // Held in a member so that alertControllerBackgroundTapped can dismiss the menu later.
    alertController_ = UIAlertController::alertControllerWithTitle(std::string(kPointMenuTitle), std::nullopt,
                                                                   UIAlertControllerStyleAlert);
    alertController_->addAction(UIAlertAction::actionWithTitle(kUploadAction, UIAlertActionStyleDefault, [weak, point](auto&) {
        auto self = weak.lock();
        if (!self || !VeveHelper::checkNetworkAvailableRootVCtrl()) return;
        auto open = ShareData::instance()->ngoaiViPointObject();
        // The distance is measured to the location in the shared point object, which the pick
        // filled before it opened this menu. The upload starts only when the user is near that
        // place.
        self->checkCurentLocationAlert(positionOf(open->location()), [weak, point](bool near) {
            auto again = weak.lock();
            if (again && near) again->uploadLocalDataLaterWith(point);
        });
    }));
    alertController_->addAction(UIAlertAction::actionWithTitle(kDeleteAction, UIAlertActionStyleCancel, [weak, point](auto&) {
        auto self = weak.lock();
        if (!self) return;
        ShareData::instance()->ngoaiViPointObject()->setName(point->name());
        // A kept point lives in two stores: an entry in its task's point list and a row with its
        // checklist data. Both are removed before the reload, so the redraw starts from what is
        // left.
        self->deletedataPointObjectLocalDataWithTitle(point);
        self->deleteJsonDataLocalWithIdObject(point);
        self->reloadAndRedraw(false);
        self->flowLayoutMapView();
    }));
    presentViewController(alertController_, true);
}

void CableMapViewController::alertControllerBackgroundTapped() {
    if (alertController_) alertController_->dismissViewControllerAnimated(true);
}

void CableMapViewController::uploadLocalDataLaterWith(const std::shared_ptr<NgoaiViMapSubModel>& point) {
    if (!point || !holderReadyToSend()) return;
    std::string mode = NgoaiViSettings::mode();
    auto store = CoreDataHandler::getInstance();
    arrCoreDataLocalJsonData_ = store ? store->getListDataNgoaiViWaitUploadWithTypechecklist(mode).value_or(
                                            std::vector<DataObjectNgoaiVi>{})
                                      : std::vector<DataObjectNgoaiVi>{};
    // The same row a deletion would take: the first of the point in store order.
    std::vector<KeptPointUploader::Point> chosen;
    // Both id and name must match, since the id alone does not separate points created on the
    // device. The break leaves one point to send even if several rows match.
    for (auto& kept : KeptPointUploader::keptPoints(openTaskId(), mode)) {
        if (kept.row.idObject() == point->idObject() && kept.row.name() == point->name()) {
            chosen.push_back(kept);
            break;
        }
    }
    // A point listed as kept whose checklist is gone or not whole cannot be
    // sent: the user is told instead of nothing happening.
    if (chosen.empty() || !KeptPointUploader::whole(chosen)) {
        AppLog::log("Kept point " + point->name() + " has no stored checklist");
        showAlertBox(kAlertTitle, kKeptPointMissing);
        return;
    }
    // Kept in a member so that the uploader outlives this call while its request is under way.
    pointUploader_ = std::make_shared<KeptPointUploader>(weakNgoaiVi(), type_, mode);
    // A refused point stays kept; nothing but the overlay changes.
    pointUploader_->setQuietRefusal(true);
    pointUploader_->setAnswerWithServerMessage(true);
    auto weak = weakMap();
    pointUploader_->send(std::move(chosen), [weak, point] {
        auto self = weak.lock();
        if (!self) return;
        // Marked as just uploaded until the next upload or keep.
        self->UploadLater_.clear();
        self->UploadSuccess_ = kUploaded;
        self->isSelectedName_ = point->name();
        // Runs only from the uploader's completion, so until then the entry stays in the task's
        // list and the point can be sent again.
        self->deletedataPointObjectLocalDataWithTitle(point);
        self->reloadAndRedraw(false);
    });
}

// Rewrites the kept task's point list without this name, then reads the store back into the map's
// local data. With points A and B kept, removing A rewrites the list as B alone, and removing B
// afterwards deletes the task itself.
void CableMapViewController::deletedataPointObjectLocalDataWithTitle(const std::shared_ptr<NgoaiViMapSubModel>& point) {
    auto store = CoreDataHandler::getInstance();
    if (point && store && !arrCoreDataLocal_.empty()) {
        std::string mode = NgoaiViSettings::mode();
        if (auto task = KeptOutsidePlantWork::findObjectTask(openTaskId(), type_, {mode})) {
            auto list = KeptOutsidePlantWork::pointList(*task);
            nlohmann::json left = nlohmann::json::array();
            for (const auto& entry : list) {
                auto kept = entry.is_object() ? NgoaiViMapSubModel::parseDataWith(entry) : nullptr;
                // Entries that cannot be parsed are carried over untouched, because nothing shows
                // that they belong to this point. The match is by name alone, so all entries with
                // that name go.
                if (!kept || kept->name() != point->name()) left.push_back(entry);
            }
            // The task leaves the device with its last kept point.
            if (left.empty())
                store->deleteItemNgoaiVi(*task);
            else
                KeptOutsidePlantWork::rewritePointList(*task, left);
        }
    }
    // Read again even when nothing was removed, so the local copy follows the store; without a
    // store it becomes empty.
    arrCoreDataLocal_ = store ? store->getListNgoaiViWaitUpload(type_).value_or(std::vector<NgoaiVi>{})
                              : std::vector<NgoaiVi>{};
    getdataFromLocalWithdata(arrCoreDataLocal_);
}

void CableMapViewController::deleteJsonDataLocalWithIdObject(const std::shared_ptr<NgoaiViMapSubModel>& point) {
    auto store = CoreDataHandler::getInstance();
    if (!point || !store) return;
    arrCoreDataLocalJsonData_ = store->getListDataNgoaiViWaitUploadWithTypechecklist(NgoaiViSettings::mode())
                                    .value_or(std::vector<DataObjectNgoaiVi>{});
    std::string taskId = openTaskId();
    for (const auto& row : arrCoreDataLocalJsonData_) {
        // The task id is compared as well, so a point with the same id and name in another task
        // keeps its data. The return after the first deletion leaves further duplicates in place
        // and ends the loop over the rows.
        if (row.idObject() == point->idObject() && row.name() == point->name() && row.checkListID() == taskId) {
            store->deleteItemDataNgoaiVi(row);
            return;
        }
    }
}

// ==== Completing the task =========================================================================

void CableMapViewController::ConfirmButtonMethod() {
    if (!holderReadyToSend()) return;
    // Completing the task is one submission from the tap to its answered
    // outcome: a second tap meanwhile sends nothing.
    auto submission = Submission::start(sharedAs<UIViewController>(), "task completion " + openTaskId());
    if (!submission) return;
    auto weak = weakMap();
    ShareData::instance()->objectProxy()->updateStatusCheckListWithCheckListID(
        openTaskId(), "3", NgoaiViSettings::mode(),
        [weak, submission](const std::optional<std::string>&, const std::string& code, const std::string& message) {
            bool done = code == "0";
            submission.showAnswer(code, kAlertTitle, message, kAgree, [weak, done] {
                if (!done) return;
                // Set before the map is locked, so the success is recorded even when the screen
                // has gone. A refused answer returns above, and the user stays on the map.
                ShareData::instance()->ngoaiViProxy()->setFlagUploadChecklist_success("true");
                auto again = weak.lock();
                if (!again) return;
                if (auto navigation = again->navigationController()) navigation->popViewControllerAnimated(false);
            });
        },
        [submission](const NSError& error) {
            submission.showOutcome(kAlertTitle, Submission::failureText(error), "OK", Submission::Told::noAnswer());
        });
}

void CableMapViewController::openPointStep(const std::string& nib, bool isCheckIn, const std::string& latlng,
                                           bool isCreatCap) {
    auto navigation = navigationController();
    auto screen = ScreenFactory::loadNib(nib);
    // Both are needed before anything happens: without a navigation controller or a screen for the
    // nib name, the call only logs and the map stays as it is.
    if (!navigation || !screen) {
        AppLog::log("CableMapViewController: the screen " + nib + " is not available; nothing opens");
        return;
    }
    // The values are handed over before the push, so they are in place when the screen appears. A
    // screen without this interface is still pushed, just without them.
    if (auto opening = std::dynamic_pointer_cast<PointChecklistOpening>(screen)) {
        opening->setIsCheckIn(isCheckIn);
        opening->setLatilogtitu(latlng);
        opening->setIsCreatCap(isCreatCap);
    }
    navigation->pushViewController(screen, true);
}
