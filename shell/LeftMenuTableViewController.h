// The table-based side menu: a table screen that builds its header (user,
// bell, badge) and footer (logout) in code. It can stand as the container's
// left screen in place of LeftMenuViewController; it shows top-level entries
// as well as sub-entries, keeps its badge up to date and opens the POP visit
// diary (id 132). Where it does not differ it behaves as LeftMenuViewController.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "objects/MenuRecord.h"
#include "platform/ui/UIKit.h"
#include "shell/SearchViewDelegate.h"

class LeftMenuTableViewController : public UIViewController,
                                    public UITableViewDataSource,
                                    public UITableViewDelegate,
                                    public LeftMenuScreen {
public:
    LeftMenuTableViewController();
    ~LeftMenuTableViewController() override;

    std::shared_ptr<UITableView> tableView() const { return tableView_; }
    const std::vector<std::shared_ptr<MenuRecord>>& entriesMenuList() const { return entriesMenuList_; }
    void setEntriesMenuList(std::vector<std::shared_ptr<MenuRecord>> list) { entriesMenuList_ = std::move(list); }
    // The badge of the header built last (one for the process).
    static std::shared_ptr<UILabel> badgeLabel();

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // LeftMenuScreen: the list is replaced only by an answer of code "0".
    void getMenu() override;
    void layoutView() override;

    void headerTable();
    void footerTable();
    void getNumberNoti();
    void pushNotiSuccess(const NSNotification& notification);
    void openNotificationView();
    void logout();
    void showAlertBox(const std::string& title, const std::string& message);
    void createDiaryPOP();
    void measureDistance() {}
    void backboneUnit() {}
    // Opens the screen of an id: `isSubEntry` tells a sub-entry's id from a
    // top-level entry's own id; any other id opens nothing.
    void openMenuId(long menuId, bool isSubEntry);

    // Table.
    NSInteger numberOfSectionsInTableView(const std::shared_ptr<UITableView>& tableView) override;
    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                    const NSIndexPath& indexPath) override;
    CGFloat heightForHeaderInSection(const std::shared_ptr<UITableView>& tableView, NSInteger section) override;
    std::shared_ptr<UIView> viewForHeaderInSection(const std::shared_ptr<UITableView>& tableView,
                                                   NSInteger section) override;
    void didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) override;

    std::string screenName() const override { return "LeftMenuTableViewController"; }

private:
    std::weak_ptr<LeftMenuTableViewController> weakSelf();
    CGFloat menuWidth() const;
    std::shared_ptr<UITableView> tableView_;
    std::vector<std::shared_ptr<MenuRecord>> entriesMenuList_;
};
