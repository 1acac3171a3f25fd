// The last step of the TD-point checklist: three required photographs of
// the point, then the checklist leaves the device ("Upload Luôn") or is
// kept on it for a later upload. One screen for both end steps; what
// differs between maintenance and inspection is the table NgoaiViEndStepStyle.
//
//   Upload Luôn   every slot filled, a connection, the step saved as it
//                 is at the tap (what goes), then the submitter: a
//                 file-storage token, the new photographs through the
//                 mode's queue (a bar "Please wait..."), each key filed
//                 under step 12 in place of its slot's earlier link, and
//                 the mode's post of the upload form. Only the code "0"
//                 empties the step-12 lists and leaves (the flag
//                 flagUploadChecklist_success "true" and the task list; an
//                 ad-hoc survey opens a new inspection list); any other
//                 outcome shows its message and the screen stays with
//                 everything, the buttons usable again, and a new press
//                 sends only the photographs not yet stored.
//   upload later  every slot filled; the stored form goes to the offline
//                 store with the mode's row fields; the screen leaves with
//                 the kept message once the row is stored, and stays with
//                 a failure alert when the store refuses it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "checklists/hub/ChecklistSubmitter.h"
#include "checklists/hub/PhotoSlotGrid.h"
#include "outside_plant/td_checklist/BaseNgoaiViViewController.h"

class NgoaiViProxy;
class UIButton;

// What differs between the two end steps.
struct NgoaiViEndStepStyle {
    std::string title;
    // The maintenance end step (the maintenance queue, document, post and
    // kept row); otherwise the inspection one, whose post, envelope and row
    // follow the mode ("KSNV" or "TaoCaKhaoSat").
    bool maintenance = false;
    std::string keptMessage;
};

class NgoaiViEndStepViewController : public BaseNgoaiViViewController,
                                     public UIImagePickerControllerDelegate,
                                     public QBImagePickerControllerDelegate {
public:
    static constexpr const char* kMissingPhotos = "Vui lòng cập nhật các ảnh cần thiết";
    static constexpr const char* kNoNetworkMessage = "Vui lòng kiểm tra kết nối mạng và thử lại";
    static constexpr const char* kNotKeptMessage = "Không lưu được dữ liệu. Vui lòng thử lại!";
    static constexpr const char* kProgressText = "Please wait...";

    NgoaiViEndStepViewController(const std::string& nibName, NgoaiViEndStepStyle style);
    std::string screenName() const override { return nibName_; }

    // The three slots: captions and labels.
    static const std::vector<PhotoSlot>& slots();
    // A photograph's name: "IOS_<tool>_12_<checklist name>_<checklistID>_
    // <yyyyMMdd>_<ms>", every "/" made "@"; the tool "PeripheralObject" in
    // maintenance, "PeripheralControlObject" otherwise.
    static std::string photoName();

    std::shared_ptr<PhotoSlotGrid> grid() const { return grid_; }
    std::shared_ptr<UICollectionView> collectionView() const { return collectionView_; }
    std::shared_ptr<UIButton> uploadLuonBtn() const { return uploadLuonBtn_; }
    std::shared_ptr<UIButton> uploadSauBtn() const { return uploadSauBtn_; }
    std::shared_ptr<NSLayoutConstraint> widthButtonUploadLuon() const { return widthButtonUploadLuon_; }
    std::shared_ptr<NSLayoutConstraint> widthButtonUploadSau() const { return widthButtonUploadSau_; }
    const NgoaiViEndStepStyle& style() const { return style_; }

    void loadView() override;
    void viewDidLoad() override;
    bool shouldReceiveTouch(const std::shared_ptr<UIGestureRecognizer>& recognizer, const UITouch& touch) override;
    // The camera and the library answer the screen; the grid files the
    // photograph in the slot that was tapped.
    void imagePickerController(const std::shared_ptr<UIImagePickerController>& picker,
                               const UIImagePickerMediaInfo& info) override;
    void qb_imagePickerController(const std::shared_ptr<QBImagePickerController>& picker,
                                  const std::vector<PHAsset>& assets) override;

    void initArr();
    void initArrIndex();
    void setUpCollectionView();
    void getDataCompletion(std::function<void(bool)> completion);
    void deleteImage(size_t slot);
    // nvst12_urlImage := the slots' new photographs, in slot order.
    void saveData();
    // Appends nvst12_urlImage to the queue's list.
    void initArrUrl();
    void uploadLuon_touchUpInside();
    void upload();
    void uploadSau_touchUpInside();
    // The finished-task view's full-width "Upload Luôn" (initbuttonUpdate)
    // runs the same upload.
    void btnUpload_TouchUp() override { uploadLuon_touchUpInside(); }

    // The upload form for the current mode and the stored form.
    std::string createJSON() const;
    std::string createJSONSaveLocal() const;
    // The offline row kept by upload later, for the current mode.
    ChecklistSubmitter::KeptRow keptRow() const;

private:
    std::weak_ptr<NgoaiViEndStepViewController> weakEnd() { return sharedAs<NgoaiViEndStepViewController>(); }
    std::shared_ptr<NgoaiViProxy> holder() const;
    ChecklistSubmitter::PostFunction post() const;
    bool allSlotsFilled() const;
    void showProgress(float fraction);
    void submitted(const ChecklistSubmitter::Outcome& outcome);
    void kept(bool stored);
    // Back to the task list: the root of the stack, or for an ad-hoc survey
    // a new inspection list as the side menu's centre.
    void leave();

    std::string nibName_;
    NgoaiViEndStepStyle style_;
    std::shared_ptr<UploadImageQueueBase> queue_;
    std::shared_ptr<PhotoSlotGrid> grid_;
    std::shared_ptr<UICollectionView> collectionView_;
    std::shared_ptr<UIButton> uploadLuonBtn_;
    std::shared_ptr<UIButton> uploadSauBtn_;
    std::shared_ptr<NSLayoutConstraint> widthButtonUploadLuon_;
    std::shared_ptr<NSLayoutConstraint> widthButtonUploadSau_;
    std::shared_ptr<ChecklistSubmitter> submitter_;
    // The photographs the last save handed to the record.
    std::vector<std::shared_ptr<PhotoUpload>> handedOver_;
};

// Maintenance: "Bước bảo trì 12".
class NgoaiViStep12ViewController : public NgoaiViEndStepViewController {
public:
    static constexpr const char* kNibName = "NgoaiViStep12ViewController";
    NgoaiViStep12ViewController();
    std::shared_ptr<UploadImageQueueBase> uploadImageQueueBTNV() const;
};

// Inspection and ad-hoc survey: "Bước khảo sát 12".
class KSNVStep12ViewController : public NgoaiViEndStepViewController {
public:
    static constexpr const char* kNibName = "KSNVStep12ViewController";
    KSNVStep12ViewController();
    std::shared_ptr<UploadImageQueueBase> uploadImageQueueKSNV() const;
    // The inspection's and the ad-hoc survey's posts, by mode.
    void uploadDataKSNV();
    void createDataForKSNV();
    std::string createJSONWithTypeNgoaiVi(const std::string& mode) const;
};

// Registers both end steps by nib name.
void registerNgoaiViEndStepScreens();
