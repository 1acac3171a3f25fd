// The last step of a POP-type wizard: the step's note and photo slots, then
// the end of the run.
//
//   send (TouchUpInside)  with a connection: the back button goes off for
//       good, a file-storage token is asked for, the step is saved, the
//       new photographs of every step go up through the process-wide queue
//       (each stored one filed under its step) and the upload form is
//       posted. Only "0" ends the run: photo lists emptied, back to the
//       hub, the service's message. "3" offers the sign-in; any other
//       outcome shows its message and the step stays with the holder as it
//       is, so a second press sends what is not stored yet.
//   keep (btnUploadAfterClicked)  the step is saved and the local form
//       kept in the offline store (off the main thread); back to the hub
//       with "Hoàn thành quá trình lưu trữ, …". A store that refuses the
//       row is told and the step stays. A checklist reopened as already
//       started cannot be kept: the button is hidden.
#pragma once

#include <memory>
#include <string>

#include "checklists/hub/ChecklistSubmitter.h"
#include "checklists/hub/WizardStepViewController.h"

class UploadImageQueuePop;

class WizardLastStepViewController : public WizardStepViewController {
public:
    static constexpr const char* kKeptMessage = "Hoàn thành quá trình lưu trữ, bạn có thể upload sau ca bảo trì.";
    static constexpr const char* kNotKeptMessage = "Không lưu được dữ liệu. Vui lòng thử lại!";
    static constexpr const char* kWaitText = "Please wait...";

    WizardLastStepViewController(const std::string& nibName, StepDefinition definition);

    std::shared_ptr<UIButton> btnUpload() const { return btnUpload_; }
    std::shared_ptr<UIButton> btnUploadLater() const { return btnUploadLater_; }
    std::shared_ptr<NSLayoutConstraint> csWidthBtnUploadLater() const { return csWidthBtnUploadLater_; }
    std::shared_ptr<UploadImageQueuePop> uploadImageQueuePop() const { return uploadImageQueuePop_; }

    void loadView() override;
    void viewDidLoad() override;

    // ---- The end of the run ---------------------------------------------------
    void TouchUpInside();
    void btnUploadAfterClicked();
    // The upload form and the local form of the holder's document.
    std::string createJSON() const;
    std::string createJSONSaveLocal() const;
    // Appends the new photographs of every step, step by step, to the
    // queue's list.
    void initArrUrl();

private:
    void submitted(const ChecklistSubmitter::Outcome& outcome);
    void backToHub(const std::string& message);
    void showProgress(float fraction);

    std::shared_ptr<UIButton> btnUpload_;
    std::shared_ptr<UIButton> btnUploadLater_;
    std::shared_ptr<NSLayoutConstraint> csWidthBtnUploadLater_;
    std::shared_ptr<UploadImageQueuePop> uploadImageQueuePop_;
    std::shared_ptr<ChecklistSubmitter> submitter_;
};
