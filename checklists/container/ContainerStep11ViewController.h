// The last step of the container wizard, "Bước bảo trì 11": a note and two
// optional photographs ("imgKhac1", "imgKhac2"), then the checklist ends.
//
//   upload now (uploadLuonBtn)   without network only the network alert.
//        Otherwise the back arrow goes off, the overlay comes up, the step
//        is saved and every new photograph of steps 1 to 11 (step order,
//        list order) goes to the API gateway through the process-wide
//        container queue; each link is filed under the step its photograph
//        came from, replacing an earlier link of the same slot; after the
//        last one the upload form is posted ("Cont_UpdateCheckListData").
//        "0": every photo list is emptied, "Thông Báo" shows the service's
//        message and "OK" returns to the list. Anything else shows its
//        alert ("Lỗi" for a photograph, the message or the sign-in prompt
//        for a refused post, the network or "Lỗi" alert for a failed one)
//        and the step stays with the back arrow on again; a new press
//        sends only what is not stored yet.
//   keep for later (uploadSauBtn)   the local form goes to the offline store
//        as a "Container" row off the main thread; once stored the wizard
//        returns to the list, which shows "Hoàn thành quá trình lưu trữ, bạn
//        có thể upload sau ca bảo trì."; a refused insert shows a failure
//        and the step stays. Hidden for a checklist resumed from the server
//        (ShareData::isContainerActive).
#pragma once

#include <memory>
#include <string>

#include "checklists/hub/FinalStepViewController.h"

class UploadQueueContainer;

class ContainerStep11ViewController : public FinalStepViewController {
public:
    static constexpr const char* kNibName = "ContainerStep11ViewController";

    ContainerStep11ViewController();

    std::shared_ptr<UIButton> uploadLuonBtn() const { return btnUpload(); }
    std::shared_ptr<UIButton> uploadSauBtn() const { return btnUploadLater(); }
    std::shared_ptr<UploadQueueContainer> uploadQueue() const { return uploadQueue_; }

    void uploadLuonBtn_touchUpInside() { TouchUpInside(); }
    void uploadSauBtn_touchUpInside() { btnUploadAfterClicked(); }
    // The run's photographs, then the upload form.
    void uploadDataToServer() { upload(); }
    // Appends every step's new photographs to the container queue's list.
    void initArrUrl();

protected:
    ChecklistSubmitter::Parameters sendParameters() override;
    bool isResumed() const override;
    // Photographs named and shown through the API gateway, as on every
    // container step.
    PhotoSlotGrid::Strategies photoSlotStrategies() override;

private:
    std::shared_ptr<UploadQueueContainer> uploadQueue_;
};
