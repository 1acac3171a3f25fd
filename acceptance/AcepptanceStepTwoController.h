// Point-set acceptance step 2 (nib "AcepptanceStepTwoView"): four photo
// slots ("Bên ngoài", "Bên trong", "Coupler", "Đo công suất"), the power,
// the note and the position of the shared form (ShareValues::
// acceptanceModel). The right button "ic_upload" sends the acceptance (its
// new photographs, then the update); `uploadSauBtn` keeps it on the device
// for a later upload. Only a "0" answer resets the form and returns to the
// root; another code shows its message and the form stays.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "acceptance/AcceptanceCells.h"
#include "checklists/hub/PhotoSlotGrid.h"
#include "foundation/registries/HolderClaims.h"
#include "platform/media/ImagePicker.h"
#include "platform/ui/UIKit.h"

class AcceptanceModel;
class CLLocationManager;
class UploadImageQueue2;

class AcepptanceStepTwoController : public BaseController,
                                    public HolderClaimant,
                                    public UITextFieldDelegate,
                                    public UITextViewDelegate,
                                    public UIImagePickerControllerDelegate {
public:
    static constexpr const char* kNibName = "AcepptanceStepTwoView";
    static constexpr const char* kToolName = "AcceptanceInfrastructure";
    static constexpr const char* kPlaceholder = "Ghi chú";

    AcepptanceStepTwoController() : BaseController(kNibName) {}

    const std::optional<std::string>& action() const { return action_; }
    void setAction(std::optional<std::string> action) { action_ = std::move(action); }

    std::shared_ptr<UICollectionView> collection_image() const { return collection_image_; }
    std::shared_ptr<UITextField> tf_getLocation() const { return tf_getLocation_; }
    std::shared_ptr<UITextField> tf_capacity() const { return tf_capacity_; }
    std::shared_ptr<UITextView> tv_note() const { return tv_note_; }
    std::shared_ptr<UITextField> tv_placeholder() const { return tv_placeholder_; }
    std::shared_ptr<UIButton> bt_clear_note() const { return bt_clear_note_; }
    std::shared_ptr<UIButton> uploadSauBtn() const { return uploadSauBtn_; }
    std::shared_ptr<PhotoSlotGrid> grid() const { return grid_; }
    const std::vector<std::string>& arrTitle() const { return arrTitle_; }
    const std::vector<std::string>& arrLabel() const { return arrLabel_; }

    // ---- Rules ----------------------------------------------------------------
    // The power field's typing rule: the change of `range` of `current` into
    // `string` is accepted.
    static bool shouldChangePower(const std::string& current, NSRange range, const std::string& string);
    // The power text when editing ends: "," as ".", a trailing "." dropped,
    // a lone "-" emptied.
    static std::string endEditingPower(const std::string& text);
    // 0 when the form is complete, else the first failed check (1 photos,
    // then AcceptanceUpload::valuesLack: 2 power blank, 3 position not two
    // numbers, 4 power longer than 10 characters, 5 no point or plan).
    static int checkFinishStepTwo(const AcceptanceModel& form, const std::string& power, const std::string& position);
    static std::string lackInfoMessage(int code);
    // "IOS_AcceptanceInfrastructure_<plan>_<point>_<yyyyMMdd>_<ms>", every
    // blank as "@", dots and slashes removed.
    static std::string photoName(const std::string& plan, const std::string& point, const std::string& date,
                                 const std::string& milliseconds);
    // The process-wide photo queue of step 2.
    static std::shared_ptr<UploadImageQueue2> createUploadQueue();

    // ---- Screen ---------------------------------------------------------------
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    void backButtonPressed();
    void showGetLocation();
    void clearTvNote();
    void uploadPressed();
    void uploadSauBtn_touchUpInside();
    void upload();
    void uploadSau();
    std::string deviceLocation() const;
    void getFileByKey(const std::shared_ptr<ImageResult>& photo, std::function<void(bool found)> completion);

    // ---- Delegates ------------------------------------------------------------
    bool textFieldShouldBeginEditing(const std::shared_ptr<UITextField>& field) override;
    bool shouldChangeCharactersInRange(const std::shared_ptr<UITextField>& field, NSRange range,
                                       const std::string& string) override;
    bool textFieldShouldEndEditing(const std::shared_ptr<UITextField>& field) override;
    // Upload and "Upload sau" end the editing without asking: the power's
    // end-of-editing rule runs here too, so what is kept and sent is the
    // finished value whatever ended the editing.
    void textFieldDidEndEditing(const std::shared_ptr<UITextField>& field) override;
    void textViewDidChange(const std::shared_ptr<UITextView>& textView) override;
    void imagePickerController(const std::shared_ptr<UIImagePickerController>& picker,
                               const UIImagePickerMediaInfo& info) override;

private:
    // The upload under way: its outcome and its end go through it.
    Submission::Handle submission_;
    // The end-of-editing rule on the power field, into the form.
    void finishPower();
    // A filled slot tapped: a stored photograph opens in the server photo
    // viewer, a new one in the photo viewer, both sliding up over the screen.
    bool showSlotPhoto(size_t slot);
    std::weak_ptr<AcepptanceStepTwoController> weakTwo() {
        return std::static_pointer_cast<AcepptanceStepTwoController>(shared_from_this());
    }
    void setButtonsEnabled(bool enabled);
    void afterPress(bool uploadNow);
    void showNote();
    void finishAnswered(const std::string& code, const std::string& message);

    std::optional<std::string> action_;
    std::shared_ptr<UICollectionView> collection_image_;
    std::shared_ptr<UITextField> tf_getLocation_, tf_capacity_, tv_placeholder_;
    std::shared_ptr<UITextView> tv_note_;
    std::shared_ptr<UIButton> bt_clear_note_, uploadSauBtn_;
    std::shared_ptr<UIScrollView> scroll_view_;
    std::shared_ptr<UIBarButtonItem> leftButton_, rightButton_;
    std::shared_ptr<PhotoSlotGrid> grid_;
    std::vector<UploadedPhoto> stored_;
    std::vector<std::string> arrTitle_, arrLabel_;
    std::shared_ptr<CLLocationManager> locationManager_;
};
