// B5, batteries and UPS: a section switch, seven switches, the battery rows
// and three slots (the first two required).
//
// The battery rows: a fixed row (readings 1 and 2) and rows added below it
// by the add button, row k holding readings 2k − 1 and 2k and captioned
// "Accu %d" with them; the remove button takes the last added row away
// (never the fixed one), its readings with it. Each added row is 35 points
// below the one before and grows the two heights by 35.
//
// The readings of the record are placed when the step opens, two to a row,
// taken from a copy of the record's list (an odd count leaves the last
// row's second field empty); a row added later starts empty unless a
// stored reading is still waiting for a row. "next" writes the non-empty readings
// back (saveAccu) once the note passes, then asks for both readings of
// every row. Switching the section off removes the added rows and keeps
// the fixed row's readings; switching it on empties the fixed row too.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "checklists/building/BuildingScreens.h"

class BuildingStep5ViewController : public BuildingWizardStep<BuildingStep6ViewController> {
public:
    static constexpr const char* kReadingsMessage = "Vui lòng nhập giá trị cho Accu!";
    // The vertical distance of one added row from the one above it.
    static constexpr CGFloat kRowHeight = 35;

    BuildingStep5ViewController();

    std::shared_ptr<BuildingStep6ViewController> buildingStep6ViewController() const;
    std::shared_ptr<UISwitch> chk_step5_dokiem_vesinh_accu() const { return sectionSwitch(); }
    std::shared_ptr<UIView> building_step5_contentView() const { return sectionContentView(); }
    std::shared_ptr<NSLayoutConstraint> heighView() const { return constraintNamed("heighView"); }
    std::shared_ptr<NSLayoutConstraint> heightViewAccu() const { return constraintNamed("heightViewAccu"); }
    std::shared_ptr<UIView> accuView() const { return accuView_; }
    std::shared_ptr<UIButton> btnAddAccu() const { return btnAddAccu_; }
    std::shared_ptr<UIButton> btnRemoveAccu() const { return btnRemoveAccu_; }
    std::shared_ptr<UITextField> txt_ts_accu1() const { return fixedRow().txt1; }
    std::shared_ptr<UITextField> txt_ts_accu2() const { return fixedRow().txt2; }

    // The rows, the fixed one first.
    const std::vector<AccuRecord>& arrViewAccu() const { return arrViewAccu_; }
    // The stored readings not yet placed into a row: a copy taken when the
    // step opens, so readings written by a refused "next" never flow into
    // rows added afterwards.
    const std::vector<std::string>& arrTempAccu() const { return arrTempAccu_; }
    int accuIndex() const { return accuIndex_; }
    int rowCount() const { return rowCount_; }
    std::shared_ptr<UILabel> lblFirst() const { return lblFirst_; }
    std::shared_ptr<UITextField> txtFirst() const { return txtFirst_; }

    void viewDidLoad() override;

    // The add and remove buttons' action.
    void TouchUpInside(const std::shared_ptr<UIButton>& sender);
    // Adds row `row` (2, 3, …) below the others.
    void addAccu(int row);
    // Places the row's views under the fixed row's.
    void addConstrain(const AccuRecord& accuRow, int count);
    // Removes the last added row.
    void removeAccu();
    // Writes the non-empty readings of the rows into the record.
    void saveAccu() const;
    void setKeyboardTypeNumber();
    void chk_step5_dokiem_vesinh_accu_valueChanged() { sectionValueChanged(); }

protected:
    CGFloat layoutExtraControls(const std::shared_ptr<UIView>& content, CGFloat y, CGFloat width) override;
    void restoreExtra() override;
    void sectionSwitched(bool on) override;
    // A reading keeps the note field in sight, with room for every row:
    // the note's height once per row.
    void keepKeyboardAnchor(const std::shared_ptr<UITextField>& field) override;

private:
    const AccuRecord& fixedRow() const { return arrViewAccu_.front(); }
    void growHeights(CGFloat by);
    // What the remove button does.
    void removeLastRow();

    std::shared_ptr<UIView> accuView_;
    std::shared_ptr<UIButton> btnAddAccu_;
    std::shared_ptr<UIButton> btnRemoveAccu_;
    std::vector<AccuRecord> arrViewAccu_;
    std::vector<std::string> arrTempAccu_;
    int accuIndex_ = 2;
    int rowCount_ = 1;
    std::shared_ptr<UILabel> lblFirst_;
    std::shared_ptr<UITextField> txtFirst_;
};
