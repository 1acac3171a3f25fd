// The start screen of the POP visit diary, "Nhật ký POP": the region, then a
// branch of it, from one picker; then a POP of the branch found by typing
// part of its name and chosen from the same picker. Its next button opens
// the POP's entry list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "diary/BaseDiaryViewController.h"
#include "objects/ProjectRecords.h"

class MainDiaryViewController : public BaseDiaryViewController,
                                public UIPickerViewDataSource,
                                public UIPickerViewDelegate,
                                public UITextFieldDelegate,
                                public UIGestureRecognizerDelegate {
public:
    static constexpr const char* kNibName = "MainDiaryViewController";
    static constexpr const char* kTitle = "Nhật ký POP";
    static constexpr const char* kChoosePOP = "Vui lòng chọn POP";

    using ItemList = std::vector<std::shared_ptr<ItemRecord>>;

    MainDiaryViewController() : BaseDiaryViewController(kNibName) {}
    ~MainDiaryViewController() override;

    void loadView() override;
    void viewDidLoad() override;

    void setupMenuBarButtonItems() override;
    std::shared_ptr<UIBarButtonItem> leftMenuBarButtonItem();
    void leftSideMenuButtonPressed();
    void initArr();
    void getData();
    void getPOP(const std::string& branchId, const std::string& keyword);
    void txtChange();
    void next();
    void dismissKeyboard();
    void keyboardDidShow();
    void tappedToSelectRow(const std::shared_ptr<UIGestureRecognizer>& gesture);

    // Picker.
    NSInteger numberOfComponentsInPickerView(const std::shared_ptr<UIPickerView>&) override { return 1; }
    NSInteger numberOfRowsInComponent(const std::shared_ptr<UIPickerView>& pickerView, NSInteger component) override;
    std::optional<std::string> titleForRow(const std::shared_ptr<UIPickerView>& pickerView, NSInteger row,
                                           NSInteger component) override;
    void didSelectRow(const std::shared_ptr<UIPickerView>& pickerView, NSInteger row, NSInteger component) override;
    // Text fields: the region and branch fields open the picker instead of
    // the keyboard.
    bool textFieldShouldBeginEditing(const std::shared_ptr<UITextField>& textField) override;
    // The picker's tap is recognised together with the picker's own gestures.
    bool shouldRecognizeSimultaneouslyWithGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>&,
                                                           const std::shared_ptr<UIGestureRecognizer>&) override {
        return true;
    }

    // State.
    const std::shared_ptr<ItemList>& arrRegion() const { return arrRegion_; }
    const std::shared_ptr<ItemList>& arrBranch() const { return arrBranch_; }
    const std::shared_ptr<ItemList>& arrPOP() const { return arrPOP_; }
    const std::shared_ptr<ItemList>& arrData() const { return arrData_; }
    const std::string& region() const { return region_; }
    const std::string& branch() const { return branch_; }
    const std::string& popName() const { return popName_; }
    std::shared_ptr<UITextField> txtRegion() const { return txtRegion_; }
    std::shared_ptr<UITextField> txtBranch() const { return txtBranch_; }
    std::shared_ptr<UITextField> txtPOP() const { return txtPOP_; }
    std::shared_ptr<UIPickerView> pickerView() const { return pickerView_; }
    std::shared_ptr<UIView> contentView() const { return contentView_; }

private:
    // The region's branches: the answer fills arrBranch; with `chooseFirst`
    // the first branch is chosen and the picker hidden.
    void loadBranches(const std::string& regionId, bool chooseFirst);
    void reloadPicker();
    std::shared_ptr<ItemList> arrRegion_;
    std::shared_ptr<ItemList> arrBranch_;
    std::shared_ptr<ItemList> arrPOP_;
    std::shared_ptr<ItemList> arrData_;
    std::string region_;
    std::string branch_;
    std::string popName_;
    // The POP search that fills the list: only the latest keyword's answer.
    uint64_t searchSerial_ = 0;
    std::shared_ptr<UITextField> txtRegion_;
    std::shared_ptr<UITextField> txtBranch_;
    std::shared_ptr<UITextField> txtPOP_;
    std::shared_ptr<UIButton> btnNext_;
    std::shared_ptr<UIPickerView> pickerView_;
    std::shared_ptr<UIView> contentView_;
};
