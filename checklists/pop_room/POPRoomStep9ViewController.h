// Step I9, the last step of the POP room checklist: other work done (a note
// and two optional photographs), then the end of the run:
//
//   send   (TouchUpInside) a file-storage token, the new photographs of
//          steps 1 to 9 through the process-wide photo queue, each stored
//          one filed under its step, then the document posted. Only "0"
//          ends the run: back to the hub, the photographs and readings of
//          the holder emptied. Any other outcome leaves the step on screen
//          with the run as it is ("3" offers the sign-in); sending again
//          sends only what is not stored yet.
//   keep   (btnUploadAfterClicked) the local form kept in the offline store
//          for an upload from the hub later; a run the service already
//          holds (ShareData::isPopActive) cannot be kept.
#pragma once

#include <memory>
#include <string>

#include "checklists/hub/ChecklistSubmitter.h"
#include "checklists/hub/WizardStepViewController.h"

class UploadImageQueuePop;

class POPRoomStep9ViewController : public WizardStepViewController {
public:
    static constexpr const char* kKeptMessage = "Hoàn thành quá trình lưu trữ, bạn có thể upload sau ca bảo trì.";
    static constexpr const char* kNotKeptMessage = "Không lưu được dữ liệu. Vui lòng thử lại!";
    static constexpr const char* kProgressText = "Please wait...";

    POPRoomStep9ViewController();

    std::shared_ptr<UploadImageQueuePop> uploadImageQueuePop() const { return uploadImageQueuePop_; }
    std::shared_ptr<UIButton> btnUpload() const { return btnUpload_; }
    std::shared_ptr<UIButton> btnUploadLater() const { return btnUploadLater_; }

    void loadView() override;
    void viewDidLoad() override;

    // ---- Ending the run ---------------------------------------------------------
    // Sends the run (ignored while a send is under way).
    void TouchUpInside();
    // Keeps the run for a later upload.
    void btnUploadAfterClicked();
    // The upload form, the local form, and the run's new photographs put on
    // the queue's list.
    std::string createJSON() const;
    std::string createJSONSaveLocal() const;
    void initArrUrl();

private:
    void submitted(const ChecklistSubmitter::Outcome& outcome);
    void showProgress(float fraction);

    std::shared_ptr<UploadImageQueuePop> uploadImageQueuePop_;
    std::shared_ptr<ChecklistSubmitter> submitter_;
    std::shared_ptr<UIButton> btnUpload_;
    std::shared_ptr<UIButton> btnUploadLater_;
};
