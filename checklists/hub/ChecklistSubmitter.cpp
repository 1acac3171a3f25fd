/*
 * Sends one checklist run as a chain of callbacks: send takes or starts a submission, an optional
 * token request follows, then the unsent photographs, then the document. The holder is the shared
 * state: each stored photograph is filed into it, and the document is built from it only at the
 * end. Every way out of a started send passes through finish, which resets the run before calling
 * the completion. The static half writes a run to the offline store and reads it back, matching
 * links of photographs already stored against those the copy still lists as unsent.
 */
#include "checklists/hub/ChecklistSubmitter.h"

#include <algorithm>

#include "checklists/hub/ChecklistCodec.h"
#include "foundation/utilities/AlertTexts.h"

#include "checklists/hub/ChecklistHolder.h"
#include "checklists/hub/ChecklistKind.h"
#include "foundation/controls/Submission.h"
#include "foundation/helper/VeveHelper.h"
#include "foundation/photos/UploadImageQueue.h"
#include "foundation/photos/UploadImageVaultrixProxy.h"
#include "foundation/registries/ShareData.h"
#include "foundation/registries/ShareValues.h"
#include "foundation/store/CoreDataHandler.h"
#include "foundation/store/KeptPhotoLinks.h"
#include "foundation/utilities/SiUtils.h"
#include "objects/ObjectProxy.h"

namespace {

using AlertTexts::kAlertTitle;
constexpr const char* kNoNetworkTitle = "Có lỗi xảy ra";
using AlertTexts::kNoNetworkMessage;

// A failure is the send's outcome: shown from the top, it ends the
// submission once answered.
void alert(const ChecklistSubmitter::Outcome& outcome, const std::string& title, const std::string& message,
           const Submission::Told& told) {
    outcome.submission.showOutcome(title, message, "OK", nullptr, told);
}

}  // namespace

// Callers may leave post and document empty. The default document reads the holder when it is
// called, not here, so it contains what the photograph reports filed during the send.
ChecklistSubmitter::ChecklistSubmitter(Parameters parameters) : parameters_(std::move(parameters)) {
    if (!parameters_.post) {
        parameters_.post = [](std::string document, StatusCompletion completion, BaseProxy::ErrorHandler error) {
            ShareData::instance()->objectProxy()->UpdateCheckListData(std::move(document), std::move(completion),
                                                                      std::move(error));
        };
    }
    if (!parameters_.document) {
        auto holder = parameters_.holder;
        parameters_.document = [holder] { return ChecklistCodec::of(*holder).uploadBody(*holder, "0"); };
    }
}

// The type is read from parameters.holder because the argument is empty once moved. An empty post
// is allowed: the constructor puts the default in.
ChecklistSubmitter::Parameters ChecklistSubmitter::senderParameters(std::shared_ptr<ChecklistHolder> holder,
                                                                   PhotoSender sender, PostFunction post) {
    Parameters parameters;
    parameters.holder = std::move(holder);
    parameters.tokenPolicy = TokenPolicy::none;
    parameters.photoSender = std::move(sender);
    parameters.post = std::move(post);
    parameters.typeChecklist = parameters.holder ? parameters.holder->kind().typePop : "";
    return parameters;
}

int ChecklistSubmitter::lastStep() const {
    return parameters_.lastStep > 0 ? parameters_.lastStep : static_cast<int>(parameters_.holder->stepCount());
}

// Its owner went away mid-send: the submission's handle goes with it, which
// ends a submission the send started itself.
ChecklistSubmitter::~ChecklistSubmitter() = default;

// True means the completion gets the outcome, which without a network happens before this call
// returns. False means the completion is dropped uncalled.
bool ChecklistSubmitter::send(Completion completion) {
    if (running_ || !parameters_.holder || (!parameters_.queue && !parameters_.photoSender)) return false;
    running_ = true;
    // A screen that started the submission itself ends it; otherwise the
    // send is one until its outcome was shown.
    submission_ = std::move(parameters_.submission);
    // The handle serves one send; emptied here, it cannot be taken again by a retry on the same
    // submitter.
    parameters_.submission = {};
    // A handed-over handle that no longer runs counts as none, so the send starts and later ends
    // its own.
    ownsSubmission_ = !submission_.isRunning();
    if (ownsSubmission_) {
        submission_ = Submission::start(parameters_.screen.lock(), "checklist " + parameters_.holder->checkListId());
        if (!submission_) {
            // Another send is under way: this one goes only as a submission.
            running_ = false;
            ownsSubmission_ = false;
            return false;
        }
    }
    completion_ = std::move(completion);
    if (!SiUtils::checkNetworkAvailable()) {
        finish({false, Stage::network, "", "", std::nullopt, {}});
        return true;
    }
    // Both stored and none go straight to the photographs, and so does request when a photoSender
    // is set.
    if (parameters_.tokenPolicy == TokenPolicy::request && !parameters_.photoSender)
        requestToken();
    else
        sendPhotos();
    return true;
}

// The callbacks hold the submitter strongly until the token request answers. The token goes
// through ShareValues because sendPhotos reads it from there.
void ChecklistSubmitter::requestToken() {
    auto self = shared_from_this();
    ShareValues::instance()->uploadImageVaultrixProxy()->requestTokenUploadImage(
        [self](const std::optional<std::string>& token, const std::string& code, const std::string& message) {
            // Code "0" without a token is a failure too, since the queue would have nothing to
            // send with.
            if (code != "0" || !token) {
                self->finish({false, Stage::token, code, message, std::nullopt, {}});
                return;
            }
            ShareValues::instance()->setTokenUploadImageVaultrix(*token);
            self->sendPhotos();
        },
        [self](const NSError& error) { self->finish({false, Stage::token, "", "", error, {}}); });
}

void ChecklistSubmitter::sendPhotos() {
    // The network is checked again because the token request may have taken a while since the
    // check in send.
    if (!SiUtils::checkNetworkAvailable()) {
        finish({false, Stage::network, "", "", std::nullopt, {}});
        return;
    }
    if (parameters_.sending) parameters_.sending();
    auto& holder = *parameters_.holder;
    auto photos = ChecklistCodec::of(holder).unsentPhotos(holder, parameters_.firstStep, lastStep());
    // With no photographs there is no last report to trigger the post, so the document goes at
    // once; a retry after a failed post takes this way when all were filed.
    if (photos.empty()) {
        postDocument();
        return;
    }
    // The process-wide queue keeps its handlers until the next run: they
    // hold the submitter weakly, its owner keeps it for the run.
    std::weak_ptr<ChecklistSubmitter> weak = shared_from_this();
    const size_t total = photos.size();
    if (parameters_.progress) parameters_.progress(0);
    ReportHandler report = [weak, total](const UploadImageReport& stored) {
        auto self = weak.lock();
        if (!self) return;
        // With 4 photographs and 3 remaining the share is (4 - 3) / 4 = 0.25, and with 0 remaining
        // it is 1. The min keeps the unsigned subtraction from wrapping if more remain than this
        // run counted.
        if (self->parameters_.progress && total > 0)
            self->parameters_.progress(static_cast<float>(total - std::min(total, stored.remaining)) /
                                       static_cast<float>(total));
        auto& filed = *self->parameters_.holder;
        // Filing comes before photoFiled and before the post: the document is built from the
        // holder, so a photograph filed later would be left out of it.
        ChecklistCodec::of(filed).fileStoredPhoto(filed, stored.step, stored.fileKey, stored.label, stored.photo);
        if (self->parameters_.photoFiled) self->parameters_.photoFiled(stored);
        if (stored.remaining == 0) self->postDocument();
    };
    // Photographs filed before the failure stay filed in the holder, so the next send asks only
    // for the rest.
    BaseProxy::ErrorHandler error = [weak](const NSError& failure) {
        if (auto self = weak.lock()) self->finish({false, Stage::photos, "", "", failure, {}});
    };
    if (parameters_.photoSender) {
        parameters_.photoSender(std::move(photos), std::move(report), std::move(error));
        return;
    }
    auto queue = parameters_.queue;
    // The list and the token must be in place before the start. Progress is worked out from the
    // reports' remaining count, so the queue's own float is ignored.
    queue->setUploadQueue(std::move(photos));
    queue->setAccessToken(ShareValues::instance()->tokenUploadImageVaultrix());
    queue->startUploadReporting([](float) {}, std::move(report), std::move(error));
}

// The callbacks keep the submitter alive until the post ends. An answer leaves error empty and
// carries the code; a failed request sets error and leaves the code empty, which is how
// presentFailure tells them apart.
void ChecklistSubmitter::postDocument() {
    auto self = shared_from_this();
    parameters_.post(
        parameters_.document(),
        [self](const std::optional<std::string>&, const std::string& code, const std::string& message) {
            self->finish({code == "0", Stage::document, code, message, std::nullopt, {}});
        },
        [self](const NSError& error) { self->finish({false, Stage::document, "", "", error, {}}); });
}

// All run state moves into locals before the completion runs, so the completion sees isRunning()
// false and nothing it sets is overwritten. After it only locals are touched, so it may also
// release the submitter. A submission handed over by the screen is not ended here.
void ChecklistSubmitter::finish(Outcome outcome) {
    running_ = false;
    auto completion = std::move(completion_);
    completion_ = nullptr;
    bool owned = ownsSubmission_;
    ownsSubmission_ = false;
    auto submission = std::move(submission_);
    submission_ = {};
    outcome.submission = submission;
    if (completion) completion(outcome);
    if (owned) submission.end();
}

void ChecklistSubmitter::presentFailure(const Outcome& outcome, const std::shared_ptr<UIViewController>&,
                                        bool photoAlerts) {
    if (outcome.accepted) return;
    switch (outcome.stage) {
    case Stage::network:
        alert(outcome, kNoNetworkTitle, kNoNetworkMessage, Submission::Told::ownText());
        return;
    // Without an error the service did answer, either with a code other than "0" or with no token,
    // and the text comes from that answer.
    case Stage::token:
        alert(outcome, kAlertTitle,
              outcome.error ? Submission::failureText(*outcome.error)
                            : UploadImageVaultrixProxy::noTokenText(outcome.code, outcome.message),
              Submission::Told::noAnswer());
        return;
    // Without photoAlerts a photograph failure shows nothing, so the caller has to report it
    // itself.
    case Stage::photos:
        if (photoAlerts && outcome.error)
            alert(outcome, "Lỗi",
                  outcome.error->code == NSURLErrorTimedOut ? std::string(kPhotoTimeoutMessage)
                                                            : Submission::failureText(*outcome.error),
                  Submission::Told::noAnswer());
        return;
    case Stage::document:
        if (outcome.error) {
            if (outcome.error->code == NSURLErrorNotConnectedToInternet)
                alert(outcome, kNoNetworkTitle, kNoNetworkMessage, Submission::Told::ownText());
            else
                alert(outcome, "Lỗi", Submission::failureText(*outcome.error), Submission::Told::noAnswer());
        } else {
            // "3" opens the prompt through the running submission (the
            // shared prompt's own rule), which it holds until answered.
            outcome.submission.showAnswer(outcome.code, kAlertTitle, outcome.message, "OK");
        }
        return;
    }
}

namespace {
// The values are matched to KeptRow by position and are all strings, so a swapped pair would still
// compile. checkListName goes to checkPopName, and cabtype stays empty.
ChecklistSubmitter::KeptRow keptRowOf(const ChecklistHolder& holder, const std::string& typeChecklist) {
    return {holder.checkListId(),   typeChecklist,        holder.typePop(),
            ChecklistCodec::of(holder).localForm(holder), holder.checkNamePop(),
            holder.checkListName(), holder.maintainCode(), holder.timeLine(),
            holder.checkListType(), ""};
}
}  // namespace

// The holder is read when the background block runs, so the row has its state at that time;
// changes made before then are kept as well.
void ChecklistSubmitter::keepForLater(const std::shared_ptr<ChecklistHolder>& holder, const std::string& typeChecklist,
                                      std::function<void(bool kept)> completion) {
    keepRowForLater([holder, typeChecklist] { return keptRowOf(*holder, typeChecklist); }, std::move(completion));
}

// The capture builds the row during this call, so later changes to the holder do not reach it.
void ChecklistSubmitter::keepAsItIsNow(const std::shared_ptr<ChecklistHolder>& holder,
                                       const std::string& typeChecklist, std::function<void(bool kept)> completion) {
    keepRowForLater([row = keptRowOf(*holder, typeChecklist)] { return row; }, std::move(completion));
}

// The two blocks share the result through kept, which stays false when there is no store.
void ChecklistSubmitter::keepRowForLater(std::function<KeptRow()> build, std::function<void(bool kept)> completion) {
    auto kept = std::make_shared<bool>(false);
    VeveHelper::dispatchGlobal(
        [build = std::move(build), kept] {
            KeptRow row = build();
            auto store = CoreDataHandler::getInstance();
            *kept = store && store->insertPop(row.checklistID, row.typeChecklist, row.typePop, row.dataJson,
                                              row.checkNamePop, row.checkPopName, row.maintainCode, row.timeLine,
                                              row.checklistType, row.cabtype);
        },
        [kept, completion = std::move(completion)] {
            if (completion) completion(*kept);
        });
}

// The filer captures only the row id, so it outlives the DataBuilding it came from. A report
// without a photograph is skipped because the link needs its name.
std::function<void(const UploadImageReport& report)> ChecklistSubmitter::keptCopyFiler(int64_t keptRowId) {
    return [keptRowId](const UploadImageReport& report) {
        if (!report.photo) return;
        KeptPhotoLinks::file({DataBuilding::kEntityName, keptRowId}, report.step, report.photo->name(), report.fileKey,
                             report.label);
    };
}

namespace {
// The run's new photographs, each by the step the upload files it under: a
// kind that files a photograph by the step holding it takes a link of any
// step, the others only one of a step the run has.
bool fileLinks(ChecklistHolder& holder, int64_t keptRowId) {
    auto codec = ChecklistCodec::of(holder);
    const bool byOwningStep = holder.kind().filesByOwningStep;
    std::vector<KeptPhotoLinks::Unsent> unsent;
    for (int step = 1; step <= static_cast<int>(holder.stepCount()); ++step) {
        // Asking for one step at a time gives each photograph its slot: one found in step 3 gets
        // "3".
        for (const auto& photo : codec.unsentPhotos(holder, step, step)) {
            std::string slot = std::to_string(step);
            KeptPhotoLinks::Unsent entry;
            if (!byOwningStep) entry.slot = slot;
            entry.name = photo->name();
            // The holder is captured by reference, so these entries must not outlive the call; the
            // photograph and the codec are copies.
            entry.file = [&holder, codec, slot, photo](const std::string& fileKey, const std::string& label) {
                codec.fileStoredPhoto(holder, slot, fileKey, label, photo);
            };
            unsent.push_back(std::move(entry));
        }
    }
    return KeptPhotoLinks::merge({DataBuilding::kEntityName, keptRowId}, unsent);
}
}  // namespace

bool ChecklistSubmitter::fileStoredLinks(ChecklistHolder& holder, int64_t keptRowId) {
    return fileLinks(holder, keptRowId);
}

// Both checks come before the first write, so their false leaves the holder as it was. The local
// form must be read before the links are filed, since filing walks the unsent photographs it
// brings in. A false from that last step comes with the holder already filled, and the caller must
// not send it.
bool ChecklistSubmitter::loadKeptCopy(ChecklistHolder& holder, const DataBuilding& row) {
    auto document = ChecklistCodec::of(holder).sendableLocal(row.dataJson());
    if (!document) return false;
    // A copy whose links cannot be read would send its stored photographs
    // again: nothing is sent.
    if (!CoreDataHandler::getInstance()->getStoredPhotoLinks(row.rowId())) return false;
    holder.setCheckListId(row.checklistID());
    ChecklistCodec::of(holder).readLocal(holder, *document);
    return fileLinks(holder, row.rowId());
}
