// The first step of writing or changing a diary entry: the description of
// the visit and the people who came along, each with a name and a unit, in
// companion rows lengthened and shortened with two buttons. The next button
// checks the form, writes it into the entry and goes on to the second step.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "diary/BaseDiaryViewController.h"
#include "diary/DiaryRecords.h"

class DiaryContentViewController2;

// One companion row added in code.
class ViewRecord {
public:
    std::shared_ptr<UITextField> txtName;
    std::shared_ptr<UITextField> txtDonVi;
    std::shared_ptr<UIView> lineName;
    std::shared_ptr<UIView> lineDonVi;
};

class DiaryContentViewController1 : public BaseDiaryViewController, public UITextFieldDelegate {
public:
    static constexpr const char* kNibName = "DiaryContentViewController1";
    static constexpr const char* kNoDescription = "Vui lòng nhập mô tả";
    static constexpr const char* kHalfCompanion = "Vui lòng không để trống người đi cùng hoặc đơn vị";
    // Height of one companion row, and the form's content height on a
    // screen 568 points high.
    static constexpr CGFloat kRowStep = 38;
    static constexpr CGFloat kSmallScreenHeight = 568;
    static constexpr CGFloat kSmallScreenContentHeight = 200;
    static constexpr CGFloat kTopSpace = 40;

    DiaryContentViewController1() : BaseDiaryViewController(kNibName) {}
    ~DiaryContentViewController1() override;
    // The screen of the nib for the POP, with the entry to change (none for
    // a new entry) and the branch id given to a new entry.
    static std::shared_ptr<DiaryContentViewController1> initWithNibName(const std::string& nibName,
                                                                         const std::string& popName,
                                                                         std::shared_ptr<DiaryRecord> diary,
                                                                         const std::string& branchId);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void initView();
    void getData();
    void touchUpInside(const std::shared_ptr<UIButton>& button);
    void addView();
    void removePartnerView();
    void addConstrain(const std::shared_ptr<UITextField>& txtName, const std::shared_ptr<UIView>& container,
                      const std::shared_ptr<UIView>& anchor, const std::shared_ptr<UITextField>& txtDonVi,
                      const std::shared_ptr<UIView>& lineName, const std::shared_ptr<UIView>& lineDonVi);
    std::shared_ptr<UIBarButtonItem> rightMenuBarButtonItem();
    void nextButtonPressed();
    void saveData();
    void dismissKeyboard();
    void keyboardDidShow(const NSNotification& notification);
    void keyboardDidHide();

    void textFieldDidBeginEditing(const std::shared_ptr<UITextField>& textField) override;
    void textFieldDidEndEditing(const std::shared_ptr<UITextField>& textField) override;

    const std::string& namePOP() const { return namePOP_; }
    const std::shared_ptr<DiaryRecord>& diary() const { return diary_; }
    const std::shared_ptr<DiaryData>& data() const { return data_; }
    const std::string& branchId() const { return branchId_; }
    const std::vector<ViewRecord>& arrViewPartner() const { return arrViewPartner_; }
    const std::vector<std::shared_ptr<PartnerRecord>>& arrPartner() const { return arrPartner_; }
    const std::vector<std::shared_ptr<PartnerRecord>>& arrTempPartner() const { return arrTempPartner_; }
    int countTouch() const { return countTouch_; }
    std::shared_ptr<UITextField> txtNameFirst() const { return txtNameFirst_; }
    std::shared_ptr<UITextField> txtDonViFirst() const { return txtDonViFirst_; }
    std::shared_ptr<UIView> activeTextField() const { return activeTextField_.lock(); }
    std::shared_ptr<DiaryContentViewController2> diaryContentViewController2() const {
        return diaryContentViewController2_;
    }
    std::shared_ptr<UITextView> txtView() const { return txtView_; }
    std::shared_ptr<UITextField> txtNamePartner() const { return txtNamePartner_; }
    std::shared_ptr<UITextField> txtDonViPartner() const { return txtDonViPartner_; }
    std::shared_ptr<UIButton> btnAdd() const { return btnAdd_; }
    std::shared_ptr<UIButton> btnSub() const { return btnSub_; }
    std::shared_ptr<UIView> viewPartner() const { return viewPartner_; }
    std::shared_ptr<UIView> lineName() const { return lineName_; }
    std::shared_ptr<UIView> lineDonVi() const { return lineDonVi_; }
    std::shared_ptr<NSLayoutConstraint> heightViewPartner() const { return heightViewPartner_; }
    std::shared_ptr<NSLayoutConstraint> viewHeight() const { return viewHeight_; }
    std::shared_ptr<NSLayoutConstraint> topSpace() const { return topSpace_; }
    std::shared_ptr<UILabel> lbl1() const { return lbl1_; }
    std::shared_ptr<UILabel> lbl2() const { return lbl2_; }
    std::shared_ptr<UILabel> lbl3() const { return lbl3_; }

private:
    // The companion of a row, or nothing (with the alert) when exactly one
    // of its name and unit is blank.
    bool readRow(const std::shared_ptr<UITextField>& name, const std::shared_ptr<UITextField>& unit);
    void showSecondStep(const std::shared_ptr<DiaryRecord>& entry);
    std::string namePOP_;
    std::shared_ptr<DiaryRecord> diary_;
    std::shared_ptr<DiaryData> data_;
    std::string branchId_;
    std::vector<ViewRecord> arrViewPartner_;
    std::vector<std::shared_ptr<PartnerRecord>> arrPartner_;
    std::vector<std::shared_ptr<PartnerRecord>> arrTempPartner_;
    int countTouch_ = 1;
    std::shared_ptr<UITextField> txtNameFirst_;
    std::shared_ptr<UITextField> txtDonViFirst_;
    std::weak_ptr<UIView> activeTextField_;
    std::shared_ptr<DiaryContentViewController2> diaryContentViewController2_;

    std::shared_ptr<UIView> form_;
    std::shared_ptr<UITextView> txtView_;
    std::shared_ptr<UILabel> lbl1_, lbl2_, lbl3_;
    std::shared_ptr<UIButton> btnAdd_, btnSub_;
    std::shared_ptr<UIView> viewPartner_;
    std::shared_ptr<UITextField> txtNamePartner_, txtDonViPartner_;
    std::shared_ptr<UIView> lineName_, lineDonVi_;
    std::shared_ptr<NSLayoutConstraint> heightViewPartner_, viewHeight_, topSpace_;
};
