// A small popup that lists choices and hands the chosen one back to its
// delegate (nib "CustomFilterViewModal", rows "CustomFilterTableCell"). The
// task lists open it without a title and without buttons: single choice,
// one tap answers and closes. A cancel text without an OK text makes it a
// multiple-choice list that stays open until a button closes it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "objects/FilterModel.h"
#include "platform/ui/UIKit.h"

class CustomFilterViewModalDelegate {
public:
    virtual ~CustomFilterViewModalDelegate() = default;
    virtual void OKCloseFilterViewModal(bool selected, const std::vector<std::shared_ptr<FilterModel>>& options) = 0;
};

class CustomFilterTableCell : public UITableViewCell {
public:
    static constexpr const char* kNibName = "CustomFilterTableCell";
    CustomFilterTableCell();
    std::string className() const override { return kNibName; }
    // The entry's name, its check mark when selected; `separator` YES hides
    // the line under the row (the last row).
    void bindingData(const std::shared_ptr<FilterModel>& entry, bool separator);

    std::shared_ptr<UILabel> lblName() const { return lblName_; }
    std::shared_ptr<UIButton> btnSelected() const { return btnSelected_; }
    std::shared_ptr<UIView> vSeparator() const { return vSeparator_; }
    std::shared_ptr<FilterModel> data() const { return data_; }

private:
    std::shared_ptr<UILabel> lblName_;
    std::shared_ptr<UIButton> btnSelected_;
    std::shared_ptr<UIView> vSeparator_;
    std::shared_ptr<FilterModel> data_;
};

class CustomFilterViewModal : public UIViewController, public UITableViewDataSource, public UITableViewDelegate {
public:
    static constexpr const char* kNibName = "CustomFilterViewModal";
    static std::shared_ptr<CustomFilterViewModal> initWithTitle(const std::string& title,
                                                                std::vector<std::shared_ptr<FilterModel>> listData,
                                                                const std::string& cancelTitle,
                                                                const std::string& OKTitle);
    CustomFilterViewModal();
    std::string screenName() const override { return kNibName; }

    const std::string& modalTitle() const { return title_; }
    const std::vector<std::shared_ptr<FilterModel>>& data() const { return data_; }
    CGSize size() const { return size_; }
    void setSize(CGSize size) { size_ = size; }
    bool scroll() const { return scroll_; }
    void setScroll(bool scroll) { scroll_ = scroll; }
    bool multipleSelected() const { return multipleSelected_; }
    int rowHieght() const { return rowHieght_; }
    const std::vector<std::shared_ptr<FilterModel>>& lstSelect() const { return lstSelect_; }
    std::shared_ptr<CustomFilterViewModalDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<CustomFilterViewModalDelegate>& delegate) { delegate_ = delegate; }
    std::shared_ptr<UILabel> lblTitle() const { return lblTitle_; }
    std::shared_ptr<UIButton> btnCancel() const { return btnCancel_; }
    std::shared_ptr<UIButton> btnOk() const { return btnOk_; }
    std::shared_ptr<UITableView> tblData() const { return tblData_; }
    std::shared_ptr<NSLayoutConstraint> csHHeader() const { return csHHeader_; }
    std::shared_ptr<NSLayoutConstraint> csHFooter() const { return csHFooter_; }
    std::shared_ptr<NSLayoutConstraint> csWbtnCancel() const { return csWbtnCancel_; }
    std::shared_ptr<NSLayoutConstraint> csWbtnOK() const { return csWbtnOK_; }

    void loadView() override;
    void viewDidLoad() override;
    void btnCancel_TouchUp();
    void btnOK_TouchUp();

    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) override;
    CGFloat heightForFooterInSection(const std::shared_ptr<UITableView>& tableView, NSInteger section) override;
    void didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) override;

private:
    std::string title_, cancelTitle_, okTitle_;
    std::vector<std::shared_ptr<FilterModel>> data_;
    CGSize size_{300, 300};
    bool scroll_ = true;
    bool multipleSelected_ = false;
    int rowHieght_ = 40;
    std::vector<std::shared_ptr<FilterModel>> lstSelect_;
    std::weak_ptr<CustomFilterViewModalDelegate> delegate_;
    std::shared_ptr<UILabel> lblTitle_;
    std::shared_ptr<UIButton> btnCancel_, btnOk_;
    std::shared_ptr<UITableView> tblData_;
    std::shared_ptr<NSLayoutConstraint> csHHeader_, csHFooter_, csWbtnCancel_, csWbtnOK_;
};

// Registers the popup and its row by nib name.
void registerCustomFilterViewModal();
