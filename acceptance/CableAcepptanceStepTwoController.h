// Cable acceptance step 2 "Nghiệm thu cáp": the chosen line's two ends,
// their positions and indexes, the estimated length and a note, all kept
// in the shared cable form (ShareValues::cableAcceptanceModel) as they are
// typed. The right button checks the form and sends the cable acceptance
// document; only a "0" answer empties the form and returns to the root.
#pragma once

#include <memory>
#include <string>

#include "acceptance/AcceptanceCells.h"
#include "foundation/registries/HolderClaims.h"
#include "platform/ui/UIKit.h"

class CableAcceptanceModel;

class CableAcepptanceStepTwoController : public BaseController,
                                         public HolderClaimant,
                                         public UITextFieldDelegate,
                                         public UITextViewDelegate {
public:
    static constexpr const char* kNibName = "CableAcepptanceStepTwoView";
    static constexpr const char* kPlaceholder = "Ghi chú";
    CableAcepptanceStepTwoController() : BaseController(kNibName) {}

    std::shared_ptr<UILabel> lb_firstPointName() const { return lb_firstPointName_; }
    std::shared_ptr<UILabel> lb_lastPointName() const { return lb_lastPointName_; }
    std::shared_ptr<UITextView> tv_firstPointPosition() const { return tv_firstPointPosition_; }
    std::shared_ptr<UITextField> tf_firstPointIndex() const { return tf_firstPointIndex_; }
    std::shared_ptr<UITextView> tv_lastPointPosition() const { return tv_lastPointPosition_; }
    std::shared_ptr<UITextField> tf_lastPointIndex() const { return tf_lastPointIndex_; }
    std::shared_ptr<UITextField> tf_cableLengthEstimate() const { return tf_cableLengthEstimate_; }
    std::shared_ptr<UITextField> tf_cabType() const { return tf_cabType_; }
    std::shared_ptr<UITextView> tv_note() const { return tv_note_; }
    std::shared_ptr<UITextField> tv_placeholder() const { return tv_placeholder_; }
    std::shared_ptr<UIButton> bt_clear_note() const { return bt_clear_note_; }

    // ---- Rules ----------------------------------------------------------------
    // The number fields take no insertion once they hold 7 characters.
    static bool shouldChangeNumber(const std::string& current, const std::string& replacement);
    // 0 when the form may be sent, else the first failed check, 1 to 8.
    static int checkFinishStepTwo(const std::string& firstPosition, const std::string& firstIndex,
                                  const std::string& lastPosition, const std::string& lastIndex,
                                  const std::string& length);
    // The message of a failed check ("" outside 1 to 8).
    static std::string lackInfoMessage(int check);
    // The cable acceptance document: ten string members, compact.
    static std::string createJSON(const CableAcceptanceModel& form);

    // ---- Screen ---------------------------------------------------------------
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void setupMenuBarButtonItems();
    void initTextField();
    void initTextView();
    void clearTvNote();
    void backButtonPressed();
    void uploadPressed();
    int checkFinishStepTwo() const;
    void showDialogLackInfo(int check);
    void uploadInfo();
    void showDialogUploadSusses(const std::string& message);
    void dismissKeyboard() override;

    // ---- Delegates ------------------------------------------------------------
    void textViewDidChange(const std::shared_ptr<UITextView>& textView) override;
    bool textViewShouldEndEditing(const std::shared_ptr<UITextView>& textView) override;
    void textFieldDidChange(const std::shared_ptr<UITextField>& field);
    bool textFieldShouldEndEditing(const std::shared_ptr<UITextField>& field) override;
    void textFieldDidEndEditing(const std::shared_ptr<UITextField>& field) override;
    bool shouldChangeCharactersInRange(const std::shared_ptr<UITextField>& field, NSRange range,
                                       const std::string& string) override;

private:
    // The upload under way: its outcome and its end go through it.
    Submission::Handle submission_;
    std::weak_ptr<CableAcepptanceStepTwoController> weakCableTwo() {
        return std::static_pointer_cast<CableAcepptanceStepTwoController>(shared_from_this());
    }
    void showNoteState();

    std::shared_ptr<UILabel> lb_firstPointName_, lb_lastPointName_;
    std::shared_ptr<UITextView> tv_firstPointPosition_, tv_lastPointPosition_, tv_note_;
    std::shared_ptr<UITextField> tf_firstPointIndex_, tf_lastPointIndex_, tf_cableLengthEstimate_, tf_cabType_,
        tv_placeholder_;
    std::shared_ptr<UIButton> bt_clear_note_;
    std::shared_ptr<UIView> viewGroup1_, viewGroup2_, viewGroup3_;
    std::shared_ptr<UIScrollView> scroll_view_;
    std::shared_ptr<UIBarButtonItem> leftButton_, rightButton_;
};
