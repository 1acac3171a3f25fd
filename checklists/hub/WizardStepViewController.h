// The step core of the POP-type wizards: one screen class that every step
// is made from by its table (StepDefinition): the switches and text fields
// with their record fields, the note, the photo slots, the checks of "next"
// in their order, the next step's screen and the screen's variant (bar,
// insets, keyboard handling, constants by screen height, order of saving
// and pushing).
//
//   restore  a switch whose record value is not "1" shows off; a field
//            shows its record value ("" for a "0" of a field stored as "0"
//            when empty); the stored photographs go to their slots;
//   next     ignored while a press is handled; the checks run in order and
//            the first that fails shows "Thông Báo" with its message; then
//            the next screen (made once and kept) is pushed and the step
//            saved (or saved, then pushed): switches "1"/"0", fields as
//            typed ("0" when empty where the table says so), the note, the
//            slots' new photographs.
//
// A decimal field normalises its text on every change (",5" → "0.5"); a
// quantity field tied to a switch follows it (setTxTSLValue).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "checklists/hub/BasePOPViewController.h"
#include "checklists/hub/PhotoSlotGrid.h"
#include "foundation/registries/HolderClaims.h"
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
    std::string tiedSwitch = "";
    // Restored only from a record value that is not empty (an empty one
    // leaves the field as laid out).
    bool restoreOnlyStored = false;
};

// One check of "next": passes, or stops the press with its message.
struct StepCheck {
    std::function<bool(const WizardStepViewController& step)> passes = nullptr;
    std::string message = "";
    // A check whose message depends on what failed: the message, or none
    // when it passes. Used instead of passes/message when set.
    std::function<std::optional<std::string>(const WizardStepViewController& step)> failure = nullptr;

    // The message the check stops the press with, or none.
    std::optional<std::string> failureOf(const WizardStepViewController& step) const;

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
    // A check that names its own failure.
    static StepCheck failing(std::function<std::optional<std::string>(const WizardStepViewController&)> failure);
};

// A layout constant set when the view loads, by the main screen's height.
struct StepHeightConstant {
    std::string constraint;  // "heighView"
    // The screen heights it applies to; empty: every height no earlier
    // entry of the same constraint names.
    std::vector<CGFloat> screenHeights;
    CGFloat constant = 0;
};

// How a step screen differs from the plain step.
struct StepScreenVariant {
    enum class Bar { unchanged, translucent, opaque };
    // The navigation bar's translucency set each time the screen appears.
    Bar bar = Bar::unchanged;
    // False: the screen turns the automatic scroll-view insets off when it
    // appears.
    bool adjustsScrollViewInsets = true;
    enum class Keyboard {
        none,
        // The scroll view's bottom inset follows the keyboard's height (in
        // the view's coordinates); all insets 0 when it hides.
        insets,
        // The content grows by the keyboard's height and the page scrolls
        // the edited field above it; on hiding the content is the view's
        // height plus the extra-height constant, scrolled back to the top.
        contentSize,
    };
    Keyboard keyboard = Keyboard::none;
    // The constraint holding the page's extra height ("heightView" on some
    // steps).
    std::string extraHeightConstraint = "heighView";
    // Constants of the layout set when the view loads.
    std::vector<StepHeightConstant> heights;
    // After each layout the scroll view's content size is the content
    // view's size.
    bool contentSizeFromContentView = false;
    // A touch that reaches the view ends editing.
    bool touchesEndEditing = false;
    // "next" saves the step before it pushes the next screen.
    bool saveBeforePush = false;
    // The view is laid out at once at the end of loading.
    bool layoutAtLoad = false;
    // When the screen has appeared with the photo grid at the top (y 0),
    // the grid moves down to this y.
    std::optional<CGFloat> gridTopWhenAtZero;
    // The photo captions' font size ("Arial").
    CGFloat captionFontSize = 16;
    // The last steps have no "next".
    bool hasNext = true;
    // The library picker closes also when it finishes without a photo.
    bool libraryPickerAlwaysCloses = false;
};

// A switch that says whether the step applies at all. While it is off the
// step's content (the other switches, the fields, the note and the slots) is
// hidden, "next" checks nothing and the step is saved as not applicable: the
// section field "0", every other field "", no photographs and no readings.
// Switching it on starts the content afresh: switches off, note and slots
// empty (a restored photograph leaves the record as a delete takes it).
// Only a section stored as "1" restores its values and photographs.
struct StepSection {
    std::string outlet;       // "chk_step4_ktra_thangcap_lcnd"
    std::string field;        // "bst4_step4_ktra_thangcap_lcnd"
    std::string caption;
    std::string contentView;  // the content's outlet, "building_step4_contentView"
};

struct StepDefinition {
    // The holder of the wizard and the step (from 1) whose record it fills.
    std::function<std::shared_ptr<ChecklistHolder>()> holder;
    int step = 1;
    std::vector<StepSwitch> switches;
    std::vector<StepTextField> fields;
    std::vector<PhotoSlot> slots;
    std::vector<StepCheck> checks;
    // The next step's screen (nib name).
    std::string nextNib;
    // Points added to the photo cells' height.
    float extraCellHeight = 0;
    StepScreenVariant screen;
    std::optional<StepSection> section;
    // The note field's outlet and placeholder.
    std::string noteOutlet = "txt_note";
    std::string notePlaceholder = "Đề xuất - ghi chú";
};

// One row of battery readings: two batteries captioned "Accu %d", each
// caption followed by its reading field (decimal keypad, centred text).
struct AccuRecord {
    std::shared_ptr<UILabel> label1;
    std::shared_ptr<UILabel> label2;
    std::shared_ptr<UITextField> txt1;
    std::shared_ptr<UITextField> txt2;

    // Left edges: the first caption 20 from the row's view, each field 80
    // after its caption, the second caption 70 after the first field.
    static constexpr CGFloat kCaptionLeft = 20;
    static constexpr CGFloat kFieldAfterCaption = 80;
    static constexpr CGFloat kCaptionAfterField = 70;

    // A row for batteries `first` and `first + 1`, captions at the top
    // `labelTop` and fields at `fieldTop`.
    static AccuRecord make(int first, CGFloat labelTop, CGFloat fieldTop);
    // The non-empty readings of the first `count` rows, row by row, txt1
    // before txt2.
    static std::vector<std::string> readings(const std::vector<AccuRecord>& rows, size_t count);

    // The row's views in the order the screens add them.
    std::vector<std::shared_ptr<UIView>> views() const { return {label1, txt1, label2, txt2}; }
    // Each field in turn takes the first pending reading, which leaves the
    // list; fields past the end of the list keep their text.
    template <class Readings>
    void takeReadings(Readings& pending) const {
        for (const auto& field : {txt1, txt2}) {
            if (pending.empty()) return;
            field->setText(pending.front());
            pending.erase(pending.begin());
        }
    }
};

class WizardStepViewController : public BasePOPViewController,
                                 public HolderClaimant,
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
    // The view inside the scroll view that holds the controls.
    std::shared_ptr<UIView> contentView() const { return contentView_; }
    // A layout constant of the variant's table ("heighView"), or none.
    std::shared_ptr<NSLayoutConstraint> constraintNamed(const std::string& outlet) const;
    // The section switch and the content it hides (steps with a section).
    std::shared_ptr<UISwitch> sectionSwitch() const { return sectionSwitch_; }
    std::shared_ptr<UIView> sectionContentView() const { return sectionContent_; }
    // False only for a step whose section switch is off.
    bool isSectionOn() const { return !sectionSwitch_ || sectionSwitch_->isOn(); }
    std::shared_ptr<UITextField> txt_note() const { return txt_note_; }
    std::shared_ptr<UISwitch> switchNamed(const std::string& outlet) const;
    std::shared_ptr<UITextField> fieldNamed(const std::string& outlet) const;
    std::shared_ptr<UIViewController> nextScreen() const { return nextScreen_; }
    std::shared_ptr<UIBarButtonItem> nextButton() const { return nextButton_; }

    // ---- Life cycle ----------------------------------------------------------
    ~WizardStepViewController() override;
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void touchesBegan(const std::vector<UITouch>& touches) override;

    // ---- Keyboard (the variant's handling) -----------------------------------
    void keyboardWasShown(const NSNotification& notification) override;
    void keyboardWillBeHidden(const NSNotification& notification) override;
    void textFieldDidBeginEditing(const std::shared_ptr<UITextField>& field) override;
    // The point and height the page keeps above the keyboard while a field
    // is edited: for the note the grid's origin and the note's height, for
    // a decimal field its own frame; other fields change nothing.
    CGPoint frm_Origin() const { return frm_Origin_; }
    CGFloat frm_Height() const { return frm_Height_; }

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
    // The section switch changed: the content hidden while off; switched
    // on, the content starts afresh.
    void sectionValueChanged();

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
    // Steps with controls of their own restore them after the table's
    // fields (before the note) and save them after the note (before the
    // photographs).
    virtual void restoreExtra() {}
    virtual void saveExtra() {}
    // Steps with controls of their own follow the section switch (after
    // the content changed).
    virtual void sectionSwitched(bool) {}
    // How the photo grid names, stamps and finds stored photographs (the
    // POP wizards' file storage unless a wizard has its own).
    virtual PhotoSlotGrid::Strategies photoSlotStrategies();
    // The anchor kept for the keyboard when a field begins editing.
    virtual void keepKeyboardAnchor(const std::shared_ptr<UITextField>& field);
    void setKeyboardAnchor(CGPoint origin, CGFloat height) {
        frm_Origin_ = origin;
        frm_Height_ = height;
    }
    // Makes a text field of the step's own follow the decimal rule and the
    // keyboard anchor.
    void adoptDecimalField(const std::shared_ptr<UITextField>& field);

private:
    std::weak_ptr<WizardStepViewController> weakStep() { return sharedAs<WizardStepViewController>(); }
    // The end of loading: the fields' delegates and change actions, the
    // section switch, the keyboard.
    void finishLoading();
    // The record's note field (the table's "ghiChu").
    std::string noteField() const;

    std::string nibName_;
    StepDefinition definition_;
    std::shared_ptr<PhotoSlotGrid> grid_;
    void applyHeightConstants();

    std::shared_ptr<UIScrollView> scrollView_;
    std::shared_ptr<UIView> contentView_;
    std::shared_ptr<UISwitch> sectionSwitch_;
    std::shared_ptr<UIView> sectionContent_;
    std::map<std::string, std::shared_ptr<NSLayoutConstraint>> constraints_;
    std::vector<std::shared_ptr<UITextField>> ownDecimalFields_;
    // The new photographs the last save handed to the record.
    std::vector<std::shared_ptr<PhotoUpload>> handedOver_;
    CGPoint frm_Origin_ = CGPointZero;
    CGFloat frm_Height_ = 0;
    std::shared_ptr<UICollectionView> collectionView_;
    std::shared_ptr<UITextField> txt_note_;
    std::vector<std::shared_ptr<UISwitch>> switches_;
    std::vector<std::shared_ptr<UITextField>> fields_;
    std::shared_ptr<UIViewController> nextScreen_;
    std::shared_ptr<UIBarButtonItem> nextButton_;
    bool pressing_ = false;
};
