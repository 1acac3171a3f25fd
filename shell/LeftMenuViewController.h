// The side menu ("MainStoryboard" / "LeftMenuViewController"): the
// signed-in user's name, a notification bell with its badge, a logout button
// and the feature entries that "GetMenuByUserRight" grants. Each section is
// one top-level entry and shows its sub-entries; tapping a sub-entry opens
// the screen of its id in the container's centre (see the dispatch table in
// the .cpp file) and closes the menu.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "objects/MenuRecord.h"
#include "platform/ui/UIKit.h"
#include "shell/SearchViewDelegate.h"

class LeftMenuViewController : public UIViewController,
                               public UITableViewDataSource,
                               public UITableViewDelegate,
                               public SearchViewDelegate,
                               public LeftMenuScreen {
public:
    LeftMenuViewController();
    ~LeftMenuViewController() override;

    std::shared_ptr<UITableView> leftMenuTbl() const { return leftMenuTbl_; }
    std::shared_ptr<UILabel> numberNotiLbl() const { return numberNotiLbl_; }
    std::shared_ptr<UILabel> userLbl() const { return userLbl_; }
    std::shared_ptr<UIButton> imgBell() const { return imgBell_; }
    std::shared_ptr<UIView> viewBlur() const { return viewBlur_; }
    const std::vector<std::shared_ptr<MenuRecord>>& entriesMenuList() const { return entriesMenuList_; }
    void setEntriesMenuList(std::vector<std::shared_ptr<MenuRecord>> list) { entriesMenuList_ = std::move(list); }

    void loadView() override;
    void viewDidLoad() override;

    // LeftMenuScreen.
    void getMenu() override;
    void layoutView() override;

    void logout();
    void logoutBtn_touchUpInside();
    void notifyBtn_touchUpInside();
    void openNotificationView();
    void getNumberNoti();
    void pushNotiSuccess(const NSNotification& notification);
    void updateNaviControllerTitle(const std::string& title,
                                   const std::shared_ptr<UIViewController>& Controller) override;
    void showAlertBox(const std::string& title, const std::string& message);

    // Opens the screen of a menu id; an id without a screen opens nothing.
    void openMenuId(long menuId, const std::shared_ptr<MenuRecord>& subEntry);

    // The feature openers.
    void searchObject();
    void searchCable();
    void searchLocaltion();
    void createHelp();
    void createRingTruc();
    void destroyBookPort();
    void searchContract();
    void createPOP();
    void createContainer();
    void createNgoaiVi();
    void projectObject();
    void historyProjectObject();
    void electricPole();
    void historyElectricPole();
    void createKSNgoaiVi();
    void createQRCode();
    void createAcceptance();
    void containerStation();
    void createCableAcceptance();
    void createListPopEvaluate();
    void createListPopConfirmFromObserver();
    void createWeldingsAcceptance();
    void createMaterialAcceptance();
    void openControllerKPIUserWtihTitle(const std::string& title);
    void createAgentManagement(const std::string& actionType);
    void demedetailController();
    void createDemoVCtrl();
    // Adds the agency entries ("4000" with "4001" and "4002") at position 1
    // of the list, without reloading the table.
    void fakeMenu();

    // Table.
    NSInteger numberOfSectionsInTableView(const std::shared_ptr<UITableView>& tableView) override;
    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForHeaderInSection(const std::shared_ptr<UITableView>& tableView, NSInteger section) override;
    CGFloat heightForFooterInSection(const std::shared_ptr<UITableView>& tableView, NSInteger section) override;
    void didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) override;

    std::string screenName() const override { return "LeftMenuViewController"; }

private:
    std::weak_ptr<LeftMenuViewController> weakSelf();
    void openPoleMode(uint64_t searchType, const std::string& title);
    void openMaintenanceList(const std::string& nibName, bool isMaintenance, const std::string& mode);

    std::shared_ptr<UITableView> leftMenuTbl_;
    std::shared_ptr<UILabel> numberNotiLbl_;
    std::shared_ptr<UILabel> userLbl_;
    std::shared_ptr<UIButton> imgBell_;
    std::shared_ptr<UIView> viewBlur_;
    std::shared_ptr<UIButton> logoutBtn_;
    std::vector<std::shared_ptr<MenuRecord>> entriesMenuList_;
};
