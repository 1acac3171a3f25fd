// Sending a server-defined outside-plant checklist: the photo pass over the
// screen's queue and the documents of BaseNgoaiViViewController.
#include <algorithm>

#include <nlohmann/json.hpp>

#include "foundation/controls/Submission.h"
#include "foundation/helper/VeveHelper.h"
#include "foundation/photos/UploadImageQueue.h"
#include "foundation/registries/ShareData.h"
#include "foundation/registries/ShareValues.h"
#include "foundation/requests/BaseProxy.h"
#include "foundation/store/CoreDataHandler.h"
#include "foundation/utilities/AppLog.h"
#include "foundation/utilities/Crypto.h"
#include "objects/ObjectProxy.h"
#include "outside_plant/TaskMapMarks.h"
#include "outside_plant/td_checklist/BaseNgoaiViViewController.h"
#include "outside_plant/td_checklist/NgoaiViProxy.h"
#include "outside_plant/td_checklist/NgoaiViRecords.h"
#include "platform/core/NSError.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/SideMenuContainer.h"
#include "platform/ui/UIAlertAction.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"

using nlohmann::json;

namespace {

// Failure dialogs shown in this process; never lowered.
int64_t& pipelineRetryCounter() {
    // A function-local static, so all screens share one count and a new send starts from the value
    // earlier sends left behind.
    static int64_t counter = 0;
    return counter;
}

std::string pipelineChecklistId() {
    // A missing key gives an empty text, and the document is still built with it.
    return NSUserDefaults::standardUserDefaults().stringForKey(NgoaiViSettings::kChecklistIdKey).value_or("");
}

bool pipelineUploadLater() { return NSUserDefaults::standardUserDefaults().boolForKey(NgoaiViSettings::kUploadLaterKey); }

// Calls f(criterion, position, photo) for every new photograph of the
// checklist, step by step, criterion by criterion, in list order.
template <class F>
void forEachNewPhoto(const PeripheralMaintenanceReponse& checklist, F f) {
    if (!checklist.data()) return;
    for (const auto& step : *checklist.data()) {
        if (!step || !step->data1()) continue;
        for (const auto& criterion : *step->data1()) {
            if (!criterion) continue;
            // The callback may replace this list through setImages while the loop runs, as
            // embedUnsentPhotos does. The new list must keep its length and positions, and the
            // photo reference must not be used after the swap, since it may point into the list
            // that was replaced.
            const auto& images = criterion->images();
            for (size_t i = 0; i < images.size(); ++i)
                if (auto photo = std::get_if<std::shared_ptr<PhotoUpload>>(&images[i]); photo && *photo)
                    f(criterion, i, *photo);
        }
    }
}

// Every photograph still unsent becomes an entry carrying its bytes.
void embedUnsentPhotos(NgoaiViRequest& request) {
    if (!request.lstData()) return;
    forEachNewPhoto(*request.lstData(), [](const std::shared_ptr<PeripheralMaintenanceModel>& criterion, size_t index,
                                           const std::shared_ptr<PhotoUpload>& photo) {
        // The entry takes the photograph's slot in the criterion itself, not in a copy of the
        // checklist. From then on getImageTotoalUpload no longer counts that photograph and a
        // photo pass no longer finds it, so the documents have to be built after the photo pass.
        auto entry = std::make_shared<ImageInfoModel>();
        entry->setName(photo->name());
        entry->setLabel(photo->label());
        entry->setLink("");
        entry->setImgLinkDownload(Crypto::base64Encode(photo->dataImage()));
        entry->setDescription(ImageInfoModel::kNotUploadedDescription);
        // The list is copied, changed at one index and written back, which leaves the other
        // entries at their positions.
        auto images = criterion->images();
        images[index] = entry;
        criterion->setImages(std::move(images));
    });
}

// The writer of every request body: a text that is not UTF-8 goes with its
// bad bytes replaced, and never ends the program.
std::string bodyText(const json& document) { return JSONWriter::compact().stringWithObject(document); }

// The result is JSON as text, and the createJsonWith... methods put it into their documents as a
// string value, so it is escaped once more there. A request without a checklist gives "{}".
// Calling this changes the checklist, because unsent photographs are embedded first.
std::string checklistText(NgoaiViRequest& request) {
    embedUnsentPhotos(request);
    if (!request.lstData()) return "{}";
    return bodyText(VeveHelper::dictionaryWithPropertiesOfObject(*request.lstData()));
}

// Puts a stored photograph's key in place of the photograph itself.
void placeStoredPhoto(const std::shared_ptr<PhotoUpload>& photo, const std::string& fileKey, const std::string& label) {
    // The pointer form of any_cast gives null instead of throwing when the photograph carries no
    // model or one of another type. The weak pointer is the one uploadImgAndData set; if the
    // criterion is gone, the key has nowhere to go and the method returns.
    auto owner = photo ? std::any_cast<std::weak_ptr<PeripheralMaintenanceModel>>(&photo->model()) : nullptr;
    auto criterion = owner ? owner->lock() : nullptr;
    if (!criterion) return;
    auto images = criterion->images();
    for (auto& entry : images) {
        auto held = std::get_if<std::shared_ptr<PhotoUpload>>(&entry);
        // Slots are matched by pointer identity rather than by the index stored in the photograph,
        // so the right entry is found even if the list has shifted. If the same photograph sits in
        // two slots, both get the key.
        if (!held || *held != photo) continue;
        // Once replaced by an entry with a link, the photograph is no longer a new one: a later
        // count skips it and checklistText does not embed its bytes.
        auto stored = std::make_shared<ImageInfoModel>();
        stored->setLabel(label);
        stored->setLink(fileKey);
        entry = stored;
    }
    criterion->setImages(std::move(images));
}

}  // namespace

int64_t BaseNgoaiViViewController::uploadRetryCount() { return pipelineRetryCounter(); }

int64_t BaseNgoaiViViewController::getImageTotoalUpload(const NgoaiViRequest& request) {
    int64_t total = 0;
    // Uses the same walk as the queue filling in uploadImgAndData, so both see the same
    // photographs.
    if (request.lstData()) forEachNewPhoto(*request.lstData(), [&](const auto&, size_t, const auto&) { ++total; });
    return total;
}

// ==== Photo pass =================================================================

void BaseNgoaiViViewController::uploadImgAndData(const std::shared_ptr<NgoaiViRequest>& request, bool,
                                                 RequestCompletion completion, PhotoStored stored) {
    // Kept on the screen because a retry through uploadImageWith has no parameter for it;
    // runPhotoPass copies it into the report callback of each pass.
    photoStored_ = std::move(stored);
    int64_t total = request ? getImageTotoalUpload(*request) : 0;
    // With nothing to send, and also for a null request, completion is called with true right
    // after the alert is requested, not from its button. The caller then goes on to send the data
    // alone.
    if (total == 0) {
        VeveHelper::showAlertVCtrlYesNo(sharedAs<UIViewController>(), kAlertTitle, kNothingToUpload, kAgree);
        if (completion) completion(true, request);
        return;
    }
    // Works on a copy of the queue's list and writes it back below, so photographs left from an
    // earlier pass stay in front of the newly added ones.
    auto queue = uploadImageQueue();
    auto list = queue->uploadQueue();
    forEachNewPhoto(*request->lstData(), [&](const std::shared_ptr<PeripheralMaintenanceModel>& criterion, size_t index,
                                             const std::shared_ptr<PhotoUpload>& photo) {
        // By address only: the criterion holds the photograph.
        photo->setModel(std::weak_ptr<PeripheralMaintenanceModel>(criterion));
        photo->setIndex(static_cast<int64_t>(index));
        // Compared by pointer, so a photograph still queued from a failed pass is not sent twice.
        // A queue holding A and a checklist holding A and B give A, B.
        if (std::find(list.begin(), list.end(), photo) == list.end()) list.push_back(photo);
    });
    queue->setUploadQueue(std::move(list));
    queue->setAccessToken(ShareValues::instance()->tokenUploadImageVaultrix());
    runPhotoPass(total, request, std::move(completion));
}

// The retry path. The queue already holds the photographs with their criterion and token, so
// nothing is collected again and the count covers just what is left.
void BaseNgoaiViViewController::uploadImageWith(int64_t count, const std::shared_ptr<NgoaiViRequest>& request, bool,
                                                RequestCompletion completion) {
    runPhotoPass(count, request, std::move(completion));
}

void BaseNgoaiViViewController::runPhotoPass(int64_t total, const std::shared_ptr<NgoaiViRequest>& request,
                                             RequestCompletion completion) {
    // Read once, so the whole pass keeps to one choice even if the stored flag changes while
    // photographs are being sent.
    bool quiet = pipelineUploadLater();
    auto label = [total](int64_t done) {
        // A single photograph gets the waiting text. With three in the pass, the label goes from
        // "0/3" to "3/3".
        return total < 2 ? std::string("Please wait...") : std::to_string(done) + "/" + std::to_string(total);
    };
    // The send's overlay counts the photographs ("1/2"), unless the pass
    // belongs to kept work sent from a list.
    if (!quiet) {
        submission_.setOverlayText(label(0));
        submission_.setOverlayProgress(0);
    }
    // The callbacks hold the screen weakly, so a pass in progress does not keep it alive. If the
    // screen is gone they return without calling completion, and the data is not sent.
    auto weak = weakNgoaiVi();
    auto queue = uploadImageQueue();
    queue->startUploadReporting(
        [](float) {},
        [weak, total, quiet, label, request, completion, stored = photoStored_](const UploadImageReport& report) {
            auto self = weak.lock();
            if (!self) return;
            if (!report.photo && report.remaining == 0) {
                // A retry after an unreadable photograph left the list finds
                // nothing to send: the data goes with what was not stored
                // inside it, and its answer is the outcome.
                if (completion) completion(true, request);
                return;
            }
            if (report.fileKey.empty()) return;
            // Progress comes from what the queue still holds: a total of 5 with 2 remaining gives
            // "3/5" and a bar at 0.6.
            int64_t done = total - static_cast<int64_t>(report.remaining);
            if (!quiet && total > 0) {
                self->submission_.setOverlayText(label(done));
                self->submission_.setOverlayProgress(static_cast<float>(done) / static_cast<float>(total));
            }
            AppLog::log("Criterion photo stored: " + report.fileKey);
            // The key goes to the photograph it was stored for.
            placeStoredPhoto(report.photo, report.fileKey, report.label);
            // Runs after the key has been placed, so the receiver sees the checklist already
            // updated.
            if (stored) stored(report);
            // Completion waits for the last photograph and comes after its key is placed; a
            // document built in it therefore carries the links of the stored photographs.
            if (report.remaining == 0 && completion) completion(true, request);
        },
        [weak, request, completion](const NSError& error) {
            auto self = weak.lock();
            if (!self) return;
            AppLog::log("Criterion photo refused: " + error.localizedDescription());
            // Completion is not called here. The dialog takes it over and leads either to another
            // pass or to sending the data with the remaining photographs embedded.
            self->showUploadFailureDialog(request, completion);
        });
}

void BaseNgoaiViViewController::showUploadFailureDialog(const std::shared_ptr<NgoaiViRequest>& request,
                                                        RequestCompletion completion) {
    auto weak = weakNgoaiVi();
    // Starts another pass over what the queue holds now, with progress counted anew: two
    // photographs left show "0/2". The flag tells whether this attempt raises the shared counter.
    auto retry = [weak, request, completion](bool count) {
        auto self = weak.lock();
        if (!self) return;
        if (count) ++pipelineRetryCounter();
        auto queue = self->uploadImageQueue();
        self->uploadImageWith(static_cast<int64_t>(queue->uploadQueue().size()), request, false, completion);
    };
    // A question of the send: its overlay is down while it is asked.
    auto button = [](const char* title, UIAlertActionStyle style, std::function<void()> action) {
        // Adapts a plain function to the alert's handler type. The action is captured by value, as
        // the button is pressed after this method has returned.
        return UIAlertAction::actionWithTitle(title, style, [action](const std::shared_ptr<UIAlertAction>&) { action(); });
    };
    // The counter rises when Retry is pressed in this first dialog. Starting from 0, failures one
    // to four see 0, 1, 2 and 3 and offer Retry alone; the fifth sees 4 and gets the dialog with
    // two choices.
    if (pipelineRetryCounter() <= 3) {
        auto question = UIAlertController::alertControllerWithTitle(kAlertTitle, std::string(kRetryMessage),
                                                                    UIAlertControllerStyleAlert);
        question->addAction(button(kRetry, UIAlertActionStyleDefault, [retry] { retry(true); }));
        submission_.ask(question);
        return;
    }
    // The data goes with the photographs not stored embedded in it.
    auto question = UIAlertController::alertControllerWithTitle(kAlertTitle, std::string(kRetryOrUpdateMessage),
                                                                UIAlertControllerStyleAlert);
    question->addAction(button(kUpdateAnyway, UIAlertActionStyleDefault, [weak, request, completion] {
        auto self = weak.lock();
        if (!self) return;
        // Emptying the queue keeps these photographs out of a later pass. They are still in the
        // checklist as new photographs, so checklistText embeds their bytes when completion builds
        // the document.
        self->uploadImageQueue()->setUploadQueue({});
        if (completion) completion(true, request);
    }));
    // Retries from this dialog leave the counter alone. It is already above 3 and stays there, so
    // further failures in this process come straight here.
    question->addAction(button(kRetry, UIAlertActionStyleDestructive, [retry] { retry(false); }));
    submission_.ask(question);
}

// ==== Documents ====================================================================

std::string BaseNgoaiViViewController::createJsonWith(NgoaiViRequest& request, const std::string& mode) {
    // The checklist id comes from the user defaults, not from the request, whose own checkListId
    // is used in createJsonWithinsertPointObject.
    json document = {{"checkListId", pipelineChecklistId()}, {"checkListData", checklistText(request)}};
    // Outside maintenance mode, the code and name from the shared holder go along as well.
    if (mode != NgoaiViSettings::kMaintenance) {
        auto holder = ShareData::instance()->ngoaiViProxy();
        document["maintenanceCode"] = holder->maintainCode();
        document["tdName"] = holder->checkListName();
    }
    return bodyText(document);
}

std::string BaseNgoaiViViewController::createJsonWithDetailCapAndHamBe(NgoaiViRequest& request) {
    auto point = ShareData::instance()->ngoaiViPointObject();
    // The id belongs to the point currently in the shared registry, so that must still be the
    // point being edited when the document is built. Without a point the id is sent empty.
    return createJsonWithTypeCapAndHamBe(request, point ? point->idObject() : "");
}

std::string BaseNgoaiViViewController::createJsonWithTypeCapAndHamBe(NgoaiViRequest& request,
                                                                    const std::string& checkInListID) {
    return bodyText(json{{"checkInListId", checkInListID}, {"checkInListData", checklistText(request)}});
}

// A new point has no checkInListId to send, so the document names the checklist it belongs to and
// its position instead.
std::string BaseNgoaiViViewController::createJsonWithinsertPointObject(NgoaiViRequest& request,
                                                                       const std::string& latlng) {
    return bodyText(
        json{{"checkListId", request.checkListId()}, {"checkInListData", checklistText(request)}, {"latlng", latlng}});
}

// An absent name or cabtype leaves its key out of the document, while an empty one is written as
// an empty value.
std::string BaseNgoaiViViewController::createJsonWithTCKS(NgoaiViRequest& request,
                                                          const std::optional<std::string>& name,
                                                          const std::optional<std::string>& cabtype) {
    json document = {{"data", checklistText(request)}};
    if (name) document["name"] = *name;
    if (cabtype) document["cabtype"] = *cabtype;
    return bodyText(document);
}

// Built from the shared checklist, not from a request of the screen. It embeds unsent photographs
// like the other documents, so the shared criteria are changed by the call.
std::string BaseNgoaiViViewController::postJsonString() {
    auto checklist = ShareData::instance()->peripheralMaintenanceReponse();
    NgoaiViRequest request;
    request.setLstData(checklist);
    return checklistText(request);
}

// ==== Sending ======================================================================

void BaseNgoaiViViewController::alertTransportFailure(const NSError& error, std::function<void()> followUp) {
    // Being offline gets its own fixed text; other transport errors get the text made from the
    // error and are marked as having had no answer. Either way followUp is handed to the outcome
    // dialog, not run here.
    if (error.code == NSURLErrorNotConnectedToInternet)
        submission_.showOutcome(kNoNetworkTitle, "Vui lòng kiểm tra kết nối mạng và thử lại", "OK", std::move(followUp),
                                Submission::Told::ownText());
    else
        submission_.showOutcome("Lỗi", Submission::failureText(error), "OK", std::move(followUp), Submission::Told::noAnswer());
}

void BaseNgoaiViViewController::uploadToServer(const std::shared_ptr<NgoaiViRequest>& request,
                                               const std::string& category) {
    // These three categories update the checklist as a whole; "cap", "hambe" and other values
    // update a single point. The request must not be null, as both senders dereference it.
    if (category == "tapdiem" || category == "tucap" || category == "manchon")
        uploadDataCaKS_BT(request);
    else
        uploadDataPoint(request);
}

void BaseNgoaiViViewController::uploadDataCaKS_BT(const std::shared_ptr<NgoaiViRequest>& request) {
    // Read once, so the document and the call's mode argument agree.
    std::string mode = NgoaiViSettings::mode();
    auto weak = weakNgoaiVi();
    ShareData::instance()->objectProxy()->UpdateCheckListDataNgoaiVi(
        createJsonWith(*request, mode), mode,
        [weak](const std::optional<std::string>&, const std::string& code, const std::string& message) {
            auto self = weak.lock();
            if (!self) return;
            if (code != "0") {
                // A lost session offers the sign-in again, as every send does.
                self->submission_.showAnswer(code, kAlertTitle, message, "OK");
                return;
            }
            self->submission_.showAnswer("0", kAlertTitle, message, "OK", [weak] {
                auto screen = weak.lock();
                if (!screen) return;
                // Set before the pop, so the screen coming back into view can already read it.
                ShareData::instance()->ngoaiViProxy()->setFlagUploadChecklist_success("true");
                if (auto navigation = screen->navigationController()) navigation->popToRootViewControllerAnimated(true);
            });
        },
        [weak](const NSError& error) {
            if (auto self = weak.lock()) self->checklistUpdateFailed(error);
        });
}

// Whether the screen leaves after a failed update is decided by leavesOnFailedPost, and only once
// the alert has been answered.
void BaseNgoaiViViewController::checklistUpdateFailed(const NSError& error) {
    auto weak = weakNgoaiVi();
    alertTransportFailure(error, [weak] {
        auto self = weak.lock();
        if (!self || !self->leavesOnFailedPost()) return;
        if (auto navigation = self->navigationController()) navigation->popToRootViewControllerAnimated(true);
    });
}

void BaseNgoaiViViewController::showNewInspectionList() {
    // The window is taken before the dismissal below, because a dismissed view no longer belongs
    // to one. The key window serves when the view has none.
    auto window = view() ? view()->window() : nullptr;
    if (!window) window = UIApplication::sharedApplication().keyWindow();
    if (auto navigation = navigationController(); navigation && navigation->presentingViewController())
        navigation->dismissViewControllerAnimated(false);
    auto container = window ? std::dynamic_pointer_cast<SideMenuContainer>(window->rootViewController()) : nullptr;
    auto list = container ? ScreenFactory::loadNib("MainKiemSoatNgoaiViViewController") : nullptr;
    // Covers a missing window, a root that is not a SideMenuContainer and a screen that cannot be
    // loaded. A presented navigation has already been dismissed by then.
    if (!list) {
        AppLog::log("Survey: the screen MainKiemSoatNgoaiViViewController is not available; nothing opens");
        return;
    }
    container->setCenterViewController(UINavigationController::create(list));
    window->setRootViewController(container);
}

// The task map is taken to be the second screen of the stack, directly above the root. With fewer
// than two screens nothing happens; a screen of another class at that place is still returned to,
// just without the marks.
void BaseNgoaiViViewController::backToTaskMap() {
    auto navigation = navigationController();
    if (!navigation || navigation->viewControllers().size() < 2) return;
    auto taskMap = navigation->viewControllers()[1];
    // The map shows the point just sent and reloads its points.
    if (auto marks = std::dynamic_pointer_cast<TaskMapMarks>(taskMap)) {
        marks->setUploadSuccess("Upload");
        marks->setIsSelectedName(ShareData::instance()->ngoaiViPointObject()->name());
        marks->setIsLoading(true);
    }
    // The marks are set before this pop, so the map has them when it appears. The local taskMap
    // pointer keeps it valid for the line after.
    navigation->popToViewController(taskMap, true);
    taskMap->navigationItem()->setHidesBackButton(true);
}

void BaseNgoaiViViewController::uploadDataPoint(const std::shared_ptr<NgoaiViRequest>& request) {
    auto weak = weakNgoaiVi();
    ShareData::instance()->objectProxy()->UpdateDataCheckInListObject(
        createJsonWithDetailCapAndHamBe(*request), NgoaiViSettings::mode(),
        [weak](const std::optional<std::string>&, const std::string& code, const std::string& message) {
            auto self = weak.lock();
            if (!self) return;
            if (code != "0") {
                self->submission_.end();
                return;
            }
            // Navigation waits for the alert's button, and the screen is locked again there
            // because it may have closed in the meantime.
            self->submission_.showAnswer("0", kAlertTitle, message, kAgree, [weak] {
                if (auto screen = weak.lock()) screen->backToTaskMap();
            });
        },
        [weak](const NSError& error) {
            auto self = weak.lock();
            if (!self) return;
            // No follow-up is given, so the screen stays open with its checklist after a transport
            // failure.
            self->alertTransportFailure(error);
        });
}

// Serves both a point sent from the screen and a kept point sent as part of a chain. With
// isUploadLater set, the answer is reported through the callbacks alone, with no success alert, no
// return to the map and no ending of the submission.
void BaseNgoaiViViewController::insertNewPointWith(const std::shared_ptr<NgoaiViRequest>& request,
                                                   const std::string& latlng, bool isUploadLater,
                                                   std::function<void(bool)> completion,
                                                   std::function<void(const std::string& message)> accepted) {
    auto weak = weakNgoaiVi();
    ShareData::instance()->objectProxy()->createPointWithLocation(
        latlng, createJsonWithinsertPointObject(*request, latlng),
        [weak, isUploadLater, completion, accepted](const std::optional<std::string>&, const std::string& code,
                                                    const std::string& message) {
            auto self = weak.lock();
            // Both callbacks run before the check on the screen, so a chain gets its result even
            // if the screen has closed. On success, accepted comes before completion, which lets
            // the caller act on the message before the next step starts.
            if (code == "0" && accepted) accepted(message);
            // The creation completes once, as soon as the answer is read.
            if (completion) completion(code == "0");
            if (!self) return;
            if (code != "0") {
                // A kept point's chain decides the ending itself.
                if (!isUploadLater) self->submission_.end();
                return;
            }
            if (isUploadLater) return;
            self->submission_.showAnswer("0", kAlertTitle, message, kAgree, [weak] {
                if (auto screen = weak.lock()) screen->backToTaskMap();
            });
        },
        [weak, completion](const NSError& error) {
            // The alert first: a chain that stops on the failure ends with it.
            if (auto self = weak.lock()) self->alertTransportFailure(error);
            // Called even when the screen is gone, so the caller is not left waiting.
            if (completion) completion(false);
        });
}

void BaseNgoaiViViewController::createDataTaoCaKS(const std::shared_ptr<NgoaiViRequest>& request,
                                                  const std::optional<std::string>& name,
                                                  const std::optional<std::string>& cabtype,
                                                  const std::optional<NgoaiVi>& keptRow) {
    auto weak = weakNgoaiVi();
    // Copied because the answer arrives after this method has returned, when the caller's keptRow
    // reference may no longer be valid.
    auto row = keptRow;
    ShareData::instance()->objectProxy()->AddCheckListDataTCKS(
        createJsonWithTCKS(*request, name, cabtype),
        [weak, row](const std::optional<std::string>&, const std::string& code, const std::string& message) {
            auto self = weak.lock();
            if (!self) return;
            // A refused survey keeps its stored row, as the row is let go only on code "0".
            if (code != "0") {
                self->submission_.showAnswer(code, kAlertTitle, message, "OK");
                return;
            }
            // Accepted: a kept survey is never sent again, whatever the store
            // could write, also when the program ends before the alert's "OK".
            auto copy = row ? CoreDataHandler::getInstance()->letGoOfAccepted(NgoaiVi::kEntityName, row->rowId())
                            : CoreDataHandler::AcceptedCopy::cleared;
            // The text joins the server's message with what became of the stored copy. A survey
            // without a kept row counts as cleared.
            self->submission_.showAnswer("0", kAlertTitle, CoreDataHandler::acceptedText(message, copy), "OK", [weak] {
                auto screen = weak.lock();
                if (!screen) return;
                // The local screen pointer keeps this object alive while showNewInspectionList
                // dismisses it and replaces the centre screen.
                screen->showNewInspectionList();
                ShareData::instance()->ngoaiViProxy()->setFlagUploadChecklist_success("true");
            });
        },
        [weak](const NSError& error) {
            auto self = weak.lock();
            if (!self) return;
            auto navigation = self->navigationController();
            // When offline, or when this navigation was not presented over another screen, the
            // alert appears here and the survey stays open. In the remaining cases the survey is
            // dismissed first.
            if (error.code == NSURLErrorNotConnectedToInternet || !navigation ||
                !navigation->presentingViewController()) {
                self->alertTransportFailure(error);
                return;
            }
            // The survey closes; its failure shows on the screen under it.
            navigation->dismissViewControllerAnimated(false);
            // The locked self keeps the submission alive after the dismissal, so it can still show
            // the outcome.
            self->submission_.showOutcome("Lỗi", Submission::failureText(error), "OK", Submission::Told::noAnswer());
        });
}
