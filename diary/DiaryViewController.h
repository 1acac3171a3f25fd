// The diary of one POP: one card per entry, in the order the service sends
// them. A card opens its entry in the editor, "+" starts a new entry, and a
// card's delete button deletes its entry after a confirmation. The list is
// loaded afresh every time the screen comes into view.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "diary/BaseDiaryViewController.h"
#include "diary/DiaryRecords.h"
#include "foundation/controls/CustomControls.h"

class DiaryViewController : public BaseDiaryViewController,
                            public UITableViewDataSource,
                            public UITableViewDelegate,
                            public UIAlertViewDelegate {
public:
    static constexpr const char* kNibName = "DiaryViewController";
    static constexpr NSInteger kDeleteAlertTag = 9999;
    static constexpr const char* kDeleteQuestion = "Bạn có thực sự muốn xoá nhật ký?";
    static constexpr const char* kCancel = "Huỷ";
    static constexpr const char* kAgree = "Đồng ý";

    DiaryViewController() : BaseDiaryViewController(kNibName) {}
    // The screen of the nib with the POP's name and its branch's id.
    static std::shared_ptr<DiaryViewController> initWithNibName(const std::string& nibName, const std::string& popName,
                                                                 const std::string& branchId);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void setUpTableView();
    std::shared_ptr<UIBarButtonItem> rightMenuBarButtonItem();
    void getData();
    void addButtonPressed();
    void deleteDiary(const std::shared_ptr<CustomButton>& button);

    // Table.
    NSInteger numberOfSectionsInTableView(const std::shared_ptr<UITableView>& tableView) override;
    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                    const NSIndexPath& indexPath) override;
    CGFloat heightForHeaderInSection(const std::shared_ptr<UITableView>&, NSInteger) override { return 30; }
    CGFloat heightForFooterInSection(const std::shared_ptr<UITableView>&, NSInteger) override { return 0; }
    void didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) override;
    // The confirmation of a deletion.
    void clickedButtonAtIndex(const std::shared_ptr<UIAlertView>& alertView, NSInteger buttonIndex) override;

    const std::string& namePOP() const { return namePOP_; }
    const std::string& branchId() const { return branchId_; }
    const std::optional<std::vector<std::shared_ptr<DiaryRecord>>>& arrResult() const { return arrResult_; }
    std::shared_ptr<UITableView> tableView() const { return tableView_; }
    // The delete button last pressed; its index names the entry.
    std::shared_ptr<CustomButton> currenButton() const { return currenButton_; }

private:
    std::shared_ptr<DiaryRecord> entryAt(NSInteger section) const;
    std::string namePOP_;
    std::string branchId_;
    std::optional<std::vector<std::shared_ptr<DiaryRecord>>> arrResult_;
    std::shared_ptr<CustomButton> currenButton_;
    std::shared_ptr<UITableView> tableView_;
};
