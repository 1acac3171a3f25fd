// Sending a checklist run: one submitter for the wizards' last steps and the
// hub's upload of kept runs.
//
// A send (send):
//   1. a file-storage token, asked for anew or taken as stored (policy);
//   2. the queue list is set to the run's unsent photographs (the new-photo
//      lists of the step range, in step order) and the queue started; each
//      stored photograph is filed under its step (an ImageResult in the
//      step's uploaded-photo list) and leaves the new-photo list, so a
//      retry sends only what is not stored;
//   3. after the last report, the document is posted.
// The outcome comes once, on the main thread: accepted only on the code
// "0". A send while one is running is ignored. The owner keeps the
// submitter while it sends. A send is a submission (Submission): unless its
// screen started one and passed its handle (Parameters::submission), the
// send starts it and ends it after the outcome's completion. The outcome
// carries the handle: an alert shown through it (outcome.submission, as
// presentFailure does) ends it once answered.
//
// Keeping for later (keepForLater) builds the local form and writes the
// offline store off the main thread, then reports on the main thread.
// A kept copy (loadKeptCopy) is read back into the holder before it is sent.
// Its upload never rewrites the copy: each photograph it stores leaves one
// link beside the kept row (keptCopyFiler), and reading the copy for the
// next try files those links into the holder (fileStoredLinks), so a retry,
// even after a restart, sends only the others.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "checklists/hub/ChecklistCodec.h"
#include "foundation/controls/Submission.h"
#include "foundation/photos/UploadImageQueue.h"
#include "foundation/requests/BaseProxy.h"
#include "platform/core/NSError.h"

class ChecklistHolder;
class DataBuilding;
class UIViewController;
class UploadImageQueueBase;

class ChecklistSubmitter : public std::enable_shared_from_this<ChecklistSubmitter> {
public:
    using StatusCompletion =
        std::function<void(const std::optional<std::string>& result, const std::string& code, const std::string& message)>;
    // The document is handed over, so that it goes out without a copy.
    using PostFunction =
        std::function<void(std::string document, StatusCompletion completion, BaseProxy::ErrorHandler error)>;

    enum class TokenPolicy {
        request,  // a new token before every send
        stored,   // the token already stored (ShareValues)
        none,     // no file-storage token (the photo sender fetches its own)
    };
    using PhotoList = std::vector<std::shared_ptr<PhotoUpload>>;
    using ReportHandler = std::function<void(const UploadImageReport& report)>;
    // Sends a run's photographs through another queue: the list replaces
    // the queue's, each stored photograph is reported, a failure ends it.
    using PhotoSender = std::function<void(PhotoList photos, ReportHandler report, BaseProxy::ErrorHandler error)>;

    struct Parameters {
        std::shared_ptr<ChecklistHolder> holder;
        std::shared_ptr<UploadImageQueueBase> queue;
        TokenPolicy tokenPolicy = TokenPolicy::request;
        // Posts the document; by default ObjectProxy::UpdateCheckListData.
        PostFunction post;
        // The document posted; by default the kind's upload body with
        // "forceUpdate" "0".
        std::function<std::string()> document;
        int firstStep = 1;
        // 0: the kind's last step.
        int lastStep = 0;
        // The offline store's typeChecklist of a kept run.
        std::string typeChecklist = "Pop";
        // Called once the token is there, before the photographs or the
        // document go.
        std::function<void()> sending;
        // The share of the run's photographs stored so far: 0 when the
        // photographs start, then after each one.
        std::function<void(float fraction)> progress;
        // When set, the photographs go through it instead of `queue`.
        PhotoSender photoSender;
        // Called after each stored photograph has been filed, with the
        // queue's report of it.
        std::function<void(const UploadImageReport& report)> photoFiled;
        // The submission the screen started for this send; none: the send
        // starts its own, its overlay on this screen (the list whose row
        // was sent, the step that sends).
        Submission::Handle submission;
        std::weak_ptr<UIViewController> screen;
    };

    enum class Stage { network, token, photos, document };
    struct Outcome {
        bool accepted = false;
        Stage stage = Stage::document;
        std::string code;
        std::string message;
        std::optional<NSError> error;
        // The send's submission: its outcome is shown through it.
        Submission::Handle submission;
    };
    using Completion = std::function<void(const Outcome& outcome)>;

    explicit ChecklistSubmitter(Parameters parameters);
    ~ChecklistSubmitter();

    // Starts a send; false (and nothing happens) while one is running, or
    // while another submission runs and none was handed over.
    bool send(Completion completion);
    // A submitter whose photographs go through the sender (no file-storage
    // token), posting with `post` and the holder's upload body.
    static Parameters senderParameters(std::shared_ptr<ChecklistHolder> holder, PhotoSender sender,
                                       PostFunction post);
    bool isRunning() const { return running_; }
    // The send's submission: the screen sets the text of its overlay.
    const Submission::Handle& submission() const { return submission_; }
    const Parameters& parameters() const { return parameters_; }

    // The usual alert of an outcome that was not accepted: the network
    // alert; "Thông Báo" with the token answer's message or the failure's
    // text; for a photograph failure nothing, or with `photoAlerts` "Lỗi"
    // with the time-out text or the failure's text; for the document, the
    // sign-in prompt on "3", "Thông Báo" with the message otherwise, the
    // network alert for a device without connection and "Lỗi" with the
    // failure's text for another failure.
    static void presentFailure(const Outcome& outcome, const std::shared_ptr<UIViewController>& screen,
                               bool photoAlerts = false);
    static constexpr const char* kPhotoTimeoutMessage = "Hết thời gian kết nối đến server \n Vui lòng thử lại";

    // Keeps the run in the offline store (typeChecklist of the parameters,
    // the holder's header, dataJson = the local form); the completion gets
    // whether the store took it, on the main thread.
    static void keepForLater(const std::shared_ptr<ChecklistHolder>& holder, const std::string& typeChecklist,
                             std::function<void(bool kept)> completion);
    // The same for a run as it is at this moment (a send stopped mid-way):
    // the row is built now, on the calling thread, and written off it.
    static void keepAsItIsNow(const std::shared_ptr<ChecklistHolder>& holder, const std::string& typeChecklist,
                              std::function<void(bool kept)> completion);
    // The fields of one kept row.
    struct KeptRow {
        std::string checklistID, typeChecklist, typePop, dataJson, checkNamePop, checkPopName, maintainCode,
            timeLine, checklistType, cabtype;
    };
    // Builds the row off the main thread and writes it to the offline
    // store; the completion gets whether the store took it, on the main
    // thread.
    static void keepRowForLater(std::function<KeptRow()> build, std::function<void(bool kept)> completion);
    // Reads a kept row into the holder of its kind: checkListId from the
    // row, then the local form. False, the holder untouched, when the copy
    // is not whole enough to send (ChecklistCodec::sendableLocal).
    static bool loadKeptCopy(ChecklistHolder& holder, const DataBuilding& row);
    // A kept run's photoFiled: the stored photograph's link filed beside
    // the kept row (one small write; the document stays as kept).
    static std::function<void(const UploadImageReport& report)> keptCopyFiler(int64_t keptRowId);
    // The links filed beside the kept row, filed into the holder just read
    // from its copy: each names a photograph still among the new ones (its
    // step and file name), which becomes a stored one as when its upload
    // answered. False when the store cannot be read.
    static bool fileStoredLinks(ChecklistHolder& holder, int64_t keptRowId);

private:
    void requestToken();
    void sendPhotos();
    void postDocument();
    void finish(Outcome outcome);
    int lastStep() const;

    Parameters parameters_;
    Completion completion_;
    bool running_ = false;
    Submission::Handle submission_;
    bool ownsSubmission_ = false;
};
