// The last step of a POP-type wizard: a note and two "Other" photographs,
// then the run either leaves the device or is kept on it for later.
//
//   send (TouchUpInside)         the step is saved, then the submitter asks
//                                for a file-storage token, sends the run's
//                                new photographs and posts the document
//                                (createJSON). Accepted ("0"): the holder's
//                                photo lists are emptied, the service's
//                                message is shown and the wizard closes.
//                                Any other outcome: its message, and the
//                                step stays with the run intact.
//   keep (btnUploadAfterClicked) the local form (createJSONSaveLocal) goes
//                                to the offline store off the main thread;
//                                the wizard closes once the row is stored,
//                                and stays with a message when the store
//                                refuses it.
// A checklist started before (ShareData::isPopActive) can only be sent.
#pragma once

#include <memory>
#include <string>

#include "checklists/hub/ChecklistSubmitter.h"
#include "checklists/hub/WizardStepViewController.h"

class UIButton;
class UploadImageQueuePop;

class FinalStepViewController : public WizardStepViewController {
public:
    static constexpr const char* kKeptMessage = "Hoàn thành quá trình lưu trữ, bạn có thể upload sau ca bảo trì.";
    static constexpr const char* kNotKeptMessage = "Không lưu được checklist trên máy. Vui lòng thử lại!";

    FinalStepViewController(const std::string& nibName, StepDefinition definition);

    std::shared_ptr<UIButton> btnUploadLater() const { return btnUploadLater_; }
    std::shared_ptr<UIButton> btnSend() const { return btnSend_; }
    std::shared_ptr<UploadImageQueuePop> uploadImageQueuePop() const { return uploadImageQueuePop_; }
    bool isSending() const { return submitter_ && submitter_->isRunning(); }

    void viewDidLoad() override;

    // Send: ignored while a send runs; without network only the network
    // alert. The back button stays off until the send ends unaccepted.
    void TouchUpInside();
    // The step saved, the overlay, then the submitter's run: token,
    // photographs, document.
    void upload();
    // Keep for later.
    void btnUploadAfterClicked();
    // The run's new photographs of every step, in step order: what a send
    // puts on the queue.
    std::vector<std::shared_ptr<PhotoUpload>> initArrUrl() const;
    // The upload form and the local form of the holder's document.
    std::string createJSON() const;
    std::string createJSONSaveLocal() const;

protected:
    CGFloat layoutExtraControls(const std::shared_ptr<UIView>& content, CGFloat y, CGFloat width) override;

private:
    std::weak_ptr<FinalStepViewController> weakFinal() { return sharedAs<FinalStepViewController>(); }
    void submitted(const ChecklistSubmitter::Outcome& outcome);
    void setBackEnabled(bool enabled);
    // Closes the wizard after a run was kept, with the message on the
    // screen it returns to.
    void closeKept();

    std::shared_ptr<UIButton> btnSend_;
    std::shared_ptr<UIButton> btnUploadLater_;
    std::shared_ptr<UploadImageQueuePop> uploadImageQueuePop_;
    std::shared_ptr<ChecklistSubmitter> submitter_;
};
