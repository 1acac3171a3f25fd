// The step core of the POP-type wizards: one screen class that every step
// is made from by its table (StepDefinition): the switches and text fields
// with their record fields, the note, the photo slots, the checks of "next"
// in their order and the next step's screen.
//
//   restore  a switch whose record value is not "1" shows off; a field
//            shows its record value ("" for a "0" of a field stored as "0"
//            when empty); the stored photographs go to their slots;
//   next     ignored while a press is handled; the checks run in order and
//            the first that fails shows "Thông Báo" with its message; then
//            the next screen (made once and kept) is pushed and the step
//            saved: switches "1"/"0", fields as typed ("0" when empty where
//            the table says so), the note, the slots' new photographs.
//
// A decimal field normalises its text on every change (",5" → "0.5"); a
// quantity field tied to a switch follows it (setTxTSLValue).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "checklists/hub/BasePOPViewController.h"
#include "checklists/hub/PhotoSlotGrid.h"
#include "platform/media/ImagePicker.h"
#include "platform/ui/UIKit.h"

class ChecklistHolder;
class StepRecord;
class WizardStepViewController;

struct StepSwitch {
    std::string outlet;  // "chk_cb"
    std::string field;   // "rst2_cb"
    std::string caption;
};

struct StepTextField {
    std::string outlet;  // "txt_nd"
    std::string field;   // "rst2_nd"
    std::string caption;
    bool decimal = false;
    // Stored as "0" when left empty, and shown empty for a stored "0".
    bool zeroWhenEmpty = false;
    // The outlet of the status switch the field's quantity follows.
    std::string tiedSwitch;
};

// One check of "next": passes, or stops the press with its message.
struct StepCheck {
    std::function<bool(const WizardStepViewController& step)> passes;
    std::string message;

    static constexpr const char* kNoteMessage = "Vui lòng ghi rõ lý do thông số NOT OK vào Đề xuất - ghi chú!";
    static constexpr const char* kPhotosMessage = "Vui lòng cập nhật các ảnh cần thiết";
    // The field holds text.
    static StepCheck requiredValue(const std::string& outlet, const std::string& message);
    // When one of the switches is off, the note holds more than blanks.
    static StepCheck noteRule(std::vector<std::string> switches, const std::string& message = kNoteMessage);
    // Every required slot holds a photograph (stored or new).
    static StepCheck requiredSlots(const std::string& message = kPhotosMessage);
    // The field's text is a decimal number.
    static StepCheck decimalValid(const std::string& outlet, const std::string& message);
    // An option or date of the step has been chosen.
    static StepCheck chosen(std::function<bool(const WizardStepViewController&)> isChosen, const std::string& message);
};

struct StepDefinition {
    // The holder of the wizard and the step (from 1) whose record it fills.
    std::function<std::shared_ptr<ChecklistHolder>()> holder;
    int step = 1;
    std::vector<StepSwitch> switches;
    std::vector<StepTextField> fields;
    std::vector<PhotoSlot> slots;
    std::vector<StepCheck> checks;
    // The next step's screen (nib name); none on a wizard's last step,
    // which has no "next" button.
    std::string nextNib;
    // Points added to the photo cells' height.
    float extraCellHeight = 0;
    // The point size of the slots' captions ("Arial").
    CGFloat captionFontSize = 16;
};

// One row of battery readings: two batteries captioned "Accu %d".
struct AccuRecord {
    std::shared_ptr<UILabel> label1;
    std::shared_ptr<UILabel> label2;
    std::shared_ptr<UITextField> txt1;
    std::shared_ptr<UITextField> txt2;

    // A row for batteries `first` and `first + 1`.
    static AccuRecord make(int first, CGFloat y, CGFloat width);
    // The non-empty readings of the rows, row by row, txt1 before txt2.
    static std::vector<std::string> readings(const std::vector<AccuRecord>& rows);
};

class WizardStepViewController : public BasePOPViewController,
                                 public UITextFieldDelegate,
                                 public UIImagePickerControllerDelegate,
                                 public QBImagePickerControllerDelegate,
                                 public UIGestureRecognizerDelegate {
public:
    WizardStepViewController(const std::string& nibName, StepDefinition definition);
    std::string screenName() const override { return nibName_; }

    const StepDefinition& definition() const { return definition_; }
    std::shared_ptr<ChecklistHolder> holder() const;
    std::shared_ptr<StepRecord> record() const;
    std::shared_ptr<PhotoSlotGrid> grid() const { return grid_; }
    std::shared_ptr<UICollectionView> collectionView() const { return collectionView_; }
    std::shared_ptr<UIScrollView> scrollView() const { return scrollView_; }
    std::shared_ptr<UITextField> txt_note() const { return txt_note_; }
    std::shared_ptr<UISwitch> switchNamed(const std::string& outlet) const;
    std::shared_ptr<UITextField> fieldNamed(const std::string& outlet) const;
    std::shared_ptr<UIViewController> nextScreen() const { return nextScreen_; }
    std::shared_ptr<UIBarButtonItem> nextButton() const { return nextButton_; }

    // ---- Life cycle ----------------------------------------------------------
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // ---- The pattern's operations -----------------------------------------
    void initArr();
    void initArrIndex();
    std::string lableImage(NSInteger slot) const;
    void getDataCompletion(std::function<void(bool done)> completion);
    void deleteImage(size_t slot);
    void saveData();
    void nextButtonPressed();
    std::shared_ptr<UIBarButtonItem> rightMenuBarButtonItem();
    void dismissKeyboard();
    void textFieldDidChange(const std::shared_ptr<UITextField>& field);

    // ---- Pickers (handed to the grid) ------------------------------------------
    void imagePickerController(const std::shared_ptr<UIImagePickerController>& picker,
                               const UIImagePickerMediaInfo& info) override;
    void qb_imagePickerController(const std::shared_ptr<QBImagePickerController>& picker,
                                  const std::vector<PHAsset>& assets) override;
    bool shouldReceiveTouch(const std::shared_ptr<UIGestureRecognizer>& recognizer, const UITouch& touch) override;

protected:
    // Subclasses add their own controls below the fields; returns the next
    // free vertical position.
    virtual CGFloat layoutExtraControls(const std::shared_ptr<UIView>& content, CGFloat y, CGFloat width);
    // A subclass's own part of the record: restored after the switches and
    // fields (before the note and photographs), saved after the note.
    virtual void restoreExtraControls(StepRecord& record);
    virtual void saveExtraControls(StepRecord& record);

private:
    std::weak_ptr<WizardStepViewController> weakStep() { return sharedAs<WizardStepViewController>(); }
    // The record's note field (the table's "ghiChu").
    std::string noteField() const;

    std::string nibName_;
    StepDefinition definition_;
    std::shared_ptr<PhotoSlotGrid> grid_;
    std::shared_ptr<UIScrollView> scrollView_;
    std::shared_ptr<UICollectionView> collectionView_;
    std::shared_ptr<UITextField> txt_note_;
    std::vector<std::shared_ptr<UISwitch>> switches_;
    std::vector<std::shared_ptr<UITextField>> fields_;
    std::shared_ptr<UIViewController> nextScreen_;
    std::shared_ptr<UIBarButtonItem> nextButton_;
    bool pressing_ = false;
};
