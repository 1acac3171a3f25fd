// The ticket editor's last screen: dates, the two counts (captions from the
// chosen job), execution time, distance, progress and note; it decides the
// new status from the progress and saves the ticket ("KPI_UpdateTicket",
// which creates and updates). In "View" it shows the ticket read-only with
// a close button.
//
// Only "0" leaves after the answer's "OK" (to the home after a create from
// the home, else to the list); another code shows the message and the
// screen stays with its entries, as it does after a transport failure.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "kpi/BaseKPIUserController.h"
#include "kpi/KpiRecords.h"

class UIScrollView;
class UISlider;
class UITextField;
class UITextView;

// Set the mode before the view loads: viewDidLoad reads it once to lay out and fill the screen,
// and the save reads it again for the question, the body and the way out. The screen is its own
// delegate for the text fields, the note and the keyboard-dismissing tap.
class UpdateWorkKPIUserLastStepController : public BaseKPIUserController,
                                            public UITextFieldDelegate,
                                            public UITextViewDelegate {
public:
    static constexpr const char* kNibName = "UpdateWorkKPIUserLastStepController";
    static constexpr const char* kSaveCreate = "Tạo Mới";
    static constexpr const char* kSaveUpdate = "Cập nhật";
    static constexpr const char* kDone = "Hoàn thành";
    static constexpr const char* kWorking = "Đang làm";
    static constexpr const char* kRated = "Đã đánh giá";
    static constexpr const char* kNotRated = "Chưa đánh giá";
    static constexpr const char* kAskCreate = "Bạn có muốn tạo mới công việc ?";
    static constexpr const char* kAskUpdate = "Bạn có muốn cập nhật công việc ?";
    // Shared by all four text fields and counted in UTF-16 units.
    static constexpr size_t kFieldLimit = 7;
    // Also in UTF-16 units, so a character outside the basic plane, such as most emoji, uses two
    // of the 254.
    static constexpr size_t kNoteLimit = 254;
    // Serves both as the button's drawn height and as its constraint's value, which a view sets to
    // 0.
    static constexpr CGFloat kSaveHeight = 60;
    // The height of the form without a keyboard; the scroll content returns to it when the
    // keyboard hides.
    static constexpr CGFloat kFormHeight = 860;

    UpdateWorkKPIUserLastStepController();

    // The new status of a saved ticket: 3 (2 for an update of a ticket
    // rated not OK or done again) at progress 100, else 1.
    static int64_t statusFor(const std::string& mode, const std::string& currentStatus, bool complete);

    const std::string& actionType() const { return actionType_; }
    void setActionType(const std::string& mode) { actionType_ = mode; }

    std::shared_ptr<UIButton> fromDateButton() const { return fromDateButton_; }
    std::shared_ptr<UIButton> toDateButton() const { return toDateButton_; }
    std::shared_ptr<UILabel> workNumLabel() const { return workNumLabel_; }
    std::shared_ptr<UILabel> workloadNumLabel() const { return workloadNumLabel_; }
    std::shared_ptr<UITextField> workNumTextField() const { return workNumTextField_; }
    std::shared_ptr<UITextField> workloadNumTextField() const { return workloadNumTextField_; }
    std::shared_ptr<UITextField> execTimeTextField() const { return execTimeTextField_; }
    std::shared_ptr<UITextField> distanceTextField() const { return distanceTextField_; }
    std::shared_ptr<UISlider> workProgressSlider() const { return workProgressSlider_; }
    std::shared_ptr<UILabel> statusLabel() const { return statusLabel_; }
    std::shared_ptr<UILabel> evaluationStatusLabel() const { return evaluationStatusLabel_; }
    std::shared_ptr<UITextView> noteTextView() const { return noteTextView_; }
    std::shared_ptr<UIButton> conformButton() const { return conformButton_; }
    std::shared_ptr<NSLayoutConstraint> heightConformButton() const { return heightConformButton_; }
    std::shared_ptr<NSLayoutConstraint> heightViewConstraint() const { return heightViewConstraint_; }

    void loadView() override;
    void viewDidLoad() override;

    void loadDataWithActionType();
    void setEnabelActionWith(bool enabled);
    void loadDataWithLastStep();
    void fromDateButton_touchupinside();
    void toDateButton_touchupinside();
    // Called with the picked date; actionType tells which button it belongs to, and any value
    // other than the from-date kind changes the to-date.
    void closePopupCalendar(const std::string& dateString, const std::string& actionType) override;
    void jobScoreSlider_ValueChanged();
    // Sets the slider from a tap's position and refreshes thumb and status itself. It ignores a
    // null recognizer and a disabled slider.
    void sliderTapped(const std::shared_ptr<UIGestureRecognizer>& recognizer);
    void addUpdateWork_touchup_inside();
    // Calls the completion exactly once, before returning, with a message for the user or an empty
    // optional when the save may go on.
    void isCheckValidationConformCompletion(const std::function<void(const std::optional<std::string>&)>& completion);
    // Reads the controls and the shared ticket and changes neither, so it can be called at any
    // time after the view has loaded.
    std::string createJsonUpdate() const;
    // Posts a finished body without checking its entries; addUpdateWork_touchup_inside does the
    // checking and asks the user first.
    void createTickitWithpostString(const std::string& jsonText);
    // The action of the close button, which exists only in a view.
    void rightSideMenuButtonPressed();
    void keyboardWasShown(const NSNotification& notification) override;
    void keyboardWillBeHidden(const NSNotification& notification) override;

    // ---- Field rules ------------------------------------------------------------
    bool shouldChangeCharactersInRange(const std::shared_ptr<UITextField>& textField, NSRange range,
                                       const std::string& replacementString) override;
    bool textFieldShouldReturn(const std::shared_ptr<UITextField>& textField) override;
    void textFieldDidEndEditing(const std::shared_ptr<UITextField>& textField) override;
    bool shouldChangeTextInRange(const std::shared_ptr<UITextView>& textView, NSRange range,
                                 const std::string& text) override;
    void textViewDidBeginEditing(const std::shared_ptr<UITextView>& textView) override;
    bool shouldReceiveTouch(const std::shared_ptr<UIGestureRecognizer>& recognizer, const UITouch& touch) override;

private:
    // Changes the status label alone; the caller has to set the slider and its thumb.
    void showProgress(float value);
    // Runs after the user confirms a successful answer and picks the target by the mode.
    void leaveAfterSave();

    // One of the mode strings of UpdateWorkKPIUserController, compared by exact text.
    std::string actionType_;
    std::shared_ptr<UIScrollView> scrollView_;
    std::shared_ptr<UIButton> fromDateButton_;
    std::shared_ptr<UIButton> toDateButton_;
    std::shared_ptr<UILabel> workNumLabel_;
    std::shared_ptr<UILabel> workloadNumLabel_;
    std::shared_ptr<UITextField> workNumTextField_;
    std::shared_ptr<UITextField> workloadNumTextField_;
    std::shared_ptr<UITextField> execTimeTextField_;
    std::shared_ptr<UITextField> distanceTextField_;
    std::shared_ptr<UISlider> workProgressSlider_;
    std::shared_ptr<UILabel> statusLabel_;
    std::shared_ptr<UILabel> evaluationStatusLabel_;
    std::shared_ptr<UITextView> noteTextView_;
    std::shared_ptr<UIButton> conformButton_;
    std::shared_ptr<NSLayoutConstraint> heightViewConstraint_;
    // Switched between kSaveHeight and 0 in viewDidLoad, together with the button's hidden flag.
    std::shared_ptr<NSLayoutConstraint> heightConformButton_;
    std::shared_ptr<NSLayoutConstraint> bottomViewConstraint_;
    // Top left corner of the note in the form's coordinates, taken when its editing begins; it
    // stays zero until then.
    CGPoint frm_Origin_{};
    // The note's height plus the extra room, so it is larger than the frame it was taken from.
    CGFloat frm_Height_ = 0;
    // The view's frame less the keyboard's height, worked out anew each time the keyboard appears.
    CGRect visibleRect_{};
};
