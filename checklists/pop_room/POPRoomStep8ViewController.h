// Step I8 of the POP room checklist: the batteries. Beside the step's
// switches, note and photographs the engineer types one reading per
// battery, two per row ("Accu 1" and "Accu 2" on the first row), and adds or
// removes rows. The readings are saved row by row into rst8_accu, empty
// fields left out; a restored list fills the rows again, an odd last
// reading in the first field of the last row.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "checklists/hub/WizardStepViewController.h"

class POPRoomStep8ViewController : public WizardStepViewController {
public:
    static constexpr const char* kReadingMessage = "Vui lòng nhập giá trị cho Accu!";
    // Row height; added rows stand this much lower per row.
    static constexpr CGFloat kRowHeight = 35;

    POPRoomStep8ViewController();

    std::shared_ptr<UIViewController> popRoomStep9ViewController() const { return nextScreen(); }

    // ---- Battery rows -----------------------------------------------------------
    // The number of rows shown: one counter for all battery screens, set to 1
    // whenever one loads its view.
    static int accuRowCount();
    const std::vector<AccuRecord>& arrViewAccu() const { return arrViewAccu_; }
    int accuIndex() const { return accuIndex_; }
    std::shared_ptr<UIView> accuView() const { return accuView_; }
    std::shared_ptr<NSLayoutConstraint> heightViewAccu() const { return heightViewAccu_; }
    // The add and remove buttons.
    void TouchUpInside(const std::shared_ptr<UIButton>& sender);
    // Shows row `count` (from 1) with the next two captions; fills it from
    // the readings still to be placed.
    void addAccu(int count);
    // Takes the last row off the screen.
    void removeAccu();
    // The record's readings: the shown rows' non-empty fields, row by row.
    void saveAccu();
    void setKeyboardTypeNumber();
    // Every field of the shown rows holds text.
    bool allReadingsTyped() const;

    void viewDidLoad() override;

protected:
    CGFloat layoutExtraControls(const std::shared_ptr<UIView>& content, CGFloat y, CGFloat width) override;
    void restoreExtra() override;
    void saveExtra() override { saveAccu(); }
    void keepKeyboardAnchor(const std::shared_ptr<UITextField>& field) override;

private:
    // Lays an added row out below the first one (queued after the tap).
    void addConstrain(const AccuRecord& row, int count);
    // The rows' area grows (or shrinks) by one row; what lies below moves.
    void resizeAccuView(CGFloat delta);

    std::vector<AccuRecord> arrViewAccu_;
    std::deque<std::string> arrTempAccu_;
    int accuIndex_ = 2;
    std::shared_ptr<UILabel> lblFirst_;
    std::shared_ptr<UITextField> txtFirst_;
    std::shared_ptr<UIView> accuView_;
    std::shared_ptr<UIButton> btnAddAccu_;
    std::shared_ptr<UIButton> btnRemoveAccu_;
    std::shared_ptr<NSLayoutConstraint> heightViewAccu_;
};
