// The last step of a POP-type wizard: a note and two "Other" photographs,
// then the run either leaves the device or is kept on it for later.
//
//   send (btnUpload, TouchUpInside)
//        without network only the network alert. Otherwise the step is
//        saved as it is at the tap (what goes), the back button goes off
//        and the submitter asks for a file-storage token, sends the run's
//        new photographs (a bar shows the share stored) and posts the
//        document (createJSON). Accepted ("0"): the
//        holder's photo lists and readings are emptied, the service's
//        message is shown and "OK" returns to the hub. Any other outcome:
//        its message ("3" offers the sign-in), and the step stays with the
//        run as it is and the back button on again; a new send sends only
//        what is not stored yet.
//   keep (btnUploadLater, btnUploadAfterClicked)
//        the local form (createJSONSaveLocal) goes to the offline store off
//        the main thread; the wizard closes once the row is stored, and
//        stays with a message when the store refuses it.
// A checklist started before (ShareData::isPopActive) can only be sent.
#pragma once

#include <memory>
#include <string>

#include "checklists/hub/ChecklistSubmitter.h"
#include "foundation/controls/Submission.h"
#include "checklists/hub/WizardStepViewController.h"

class UIButton;
class UploadImageQueuePop;

// What differs between the wizards' last steps.
struct FinalStepStyle {
    // Accepted or kept: back to the hub first, the message shown there
    // (otherwise the message first, "OK" returns to the hub).
    bool returnBeforeMessage = false;
    // Without network: "Có lỗi xảy ra" / the network text with one "OK"
    // (otherwise the shared network alert).
    bool titledNetworkAlert = false;
    // The offline store's typeChecklist of a kept run.
    std::string typeChecklist = "Pop";
    // The send and keep buttons: outlet names and titles.
    std::string sendOutlet = "btnUpload";
    std::string sendTitle = "Upload";
    std::string keepOutlet = "btnUploadLater";
    std::string keepTitle = "Upload sau";
};

class FinalStepViewController : public WizardStepViewController {
public:
    static constexpr const char* kKeptMessage = "Hoàn thành quá trình lưu trữ, bạn có thể upload sau ca bảo trì.";
    static constexpr const char* kNotKeptMessage = "Không lưu được dữ liệu. Vui lòng thử lại!";
    static constexpr const char* kProgressText = "Please wait...";

    FinalStepViewController(const std::string& nibName, StepDefinition definition, FinalStepStyle style = {});

    std::shared_ptr<UIButton> btnUpload() const { return btnUpload_; }
    std::shared_ptr<UIButton> btnUploadLater() const { return btnUploadLater_; }
    std::shared_ptr<UploadImageQueuePop> uploadImageQueuePop() const { return uploadImageQueuePop_; }

    void loadView() override;
    void viewDidLoad() override;

    // Send: ignored while a send runs.
    void TouchUpInside();
    // The submitter's run: token, photographs, document.
    void upload();
    // Keep for later.
    void btnUploadAfterClicked();
    // Puts the run's new photographs of every step on the queue's list, in
    // step order.
    void initArrUrl();
    // The upload form and the local form of the holder's document.
    std::string createJSON() const;
    // The document phase: posts the upload form (createJSON) to the main
    // web service; the answer goes to `completion` or `error`.
    static void UpdateCheckListDataPop(std::string document, ChecklistSubmitter::StatusCompletion completion,
                                       BaseProxy::ErrorHandler error);
    std::string createJSONSaveLocal() const;

protected:
    // The submitter of a send: by default the POP photo queue with a
    // file-storage token, a progress bar, and the document posted with
    // UpdateCheckListData.
    virtual ChecklistSubmitter::Parameters sendParameters();
    // A checklist started before: it can only be sent.
    virtual bool isResumed() const;

private:
    std::weak_ptr<FinalStepViewController> weakFinal() { return sharedAs<FinalStepViewController>(); }
    void submitted(const ChecklistSubmitter::Outcome& outcome);
    void showProgress(float fraction);
    // Back to the hub with the message shown the way the style says.
    void backToHub(const Submission::Handle& submission, const std::string& message);

    FinalStepStyle style_;
    std::shared_ptr<UIButton> btnUpload_;
    std::shared_ptr<UIButton> btnUploadLater_;
    std::shared_ptr<UploadImageQueuePop> uploadImageQueuePop_;
    std::shared_ptr<ChecklistSubmitter> submitter_;
};
