// The kind picker of the notification centre ("Chọn chức năng"): the
// notification kinds the service offers, each with its icon ("all" without),
// a check mark on the kind chosen now. Loaded once per picker, at its first
// opening; a tapped row dismisses the picker and hands the kind to the
// delegate once the dismissal is complete.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIKit.h"

class ListNotiToolModel;
class VeveHelper;

class OptionListDelegate {
public:
    virtual ~OptionListDelegate() = default;
    // The chosen kind; a delegate that does not take it ignores it.
    virtual void chooseTypeNitoficationWith(const std::shared_ptr<ListNotiToolModel>&) {}
};

class OptionListViewController : public UIViewController, public UITableViewDataSource, public UITableViewDelegate {
public:
    static constexpr const char* kNibName = "OptionListViewController";
    static constexpr const char* kHeaderTitle = "Chọn chức năng";
    static constexpr const char* kCellName = "LeftSubMenuTableViewCell";

    OptionListViewController();
    std::string screenName() const override { return kNibName; }

    std::shared_ptr<UITableView> optionTableView() const { return optionTableView_; }
    const std::vector<std::shared_ptr<ListNotiToolModel>>& arrayList() const { return arrayList_; }
    std::shared_ptr<OptionListDelegate> delegate() const { return OptionListDelegate_.lock(); }
    void setOptionListDelegate(const std::shared_ptr<OptionListDelegate>& delegate) { OptionListDelegate_ = delegate; }
    const std::string& type_notification() const { return type_notification_; }
    void setType_notification(const std::string& type) { type_notification_ = type; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void getListTool();

    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>& tableView, NSInteger section) override;
    CGFloat heightForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                    const NSIndexPath& indexPath) override;
    CGFloat heightForHeaderInSection(const std::shared_ptr<UITableView>& tableView, NSInteger section) override;
    std::shared_ptr<UIView> viewForHeaderInSection(const std::shared_ptr<UITableView>& tableView,
                                                   NSInteger section) override;
    CGFloat heightForFooterInSection(const std::shared_ptr<UITableView>& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                           const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) override;

private:
    std::shared_ptr<UITableView> optionTableView_;
    std::vector<std::shared_ptr<ListNotiToolModel>> arrayList_;
    std::weak_ptr<OptionListDelegate> OptionListDelegate_;
    std::string type_notification_;
    std::shared_ptr<VeveHelper> overlay_;
};
