// The screen half the checklist list screens (the hub "Bảo trì Pop" on
// BasePOPViewController, the container list on BaseContainerViewController)
// share: they serve their tables, search bar and tap the same way over one
// ChecklistList, and differ in their requests, rows and what a tap opens.
// A screen gives its list the request of a page; the list asks its pages
// and takes their answers itself.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "checklists/hub/ChecklistList.h"
#include "foundation/controls/BarButtons.h"
#include "platform/ui/UIKit.h"

class ChecklistSubmitter;

template <class Base>
class ChecklistListScreen : public Base,
                            public UITableViewDataSource,
                            public UITableViewDelegate,
                            public UISearchBarDelegate,
                            public UIGestureRecognizerDelegate {
public:
    static constexpr const char* kRows = ChecklistList::kRows;
    static constexpr const char* kLostSession = ChecklistList::kLostSession;
    static constexpr const char* kNetworkTitle = ChecklistList::kNetworkTitle;
    static constexpr const char* kNetworkMessage = ChecklistList::kNetworkMessage;
    static constexpr const char* kWaitUploadStatus = ChecklistList::kWaitUploadStatus;
    static constexpr const char* kNoFixMessage = ChecklistList::kNoFixMessage;

    // ---- State -------------------------------------------------------------------
    int32_t flagTab() const { return list_.flagTab(); }
    float lat() const { return list_.lat(); }
    float lng() const { return list_.lng(); }
    std::shared_ptr<CheckListRecord> item() const { return list_.item(); }
    const std::vector<std::shared_ptr<CheckListRecord>>& arr() const { return list_.arr(); }
    const std::vector<std::shared_ptr<CheckListRecord>>& arrActive() const { return list_.arrActive(); }
    const std::vector<std::shared_ptr<CheckListRecord>>& arrDeActive() const { return list_.arrDeActive(); }
    const std::vector<std::shared_ptr<CheckListRecord>>& arrUploadLater() const { return list_.arrUploadLater(); }
    const std::vector<std::shared_ptr<CheckListRecord>>& arrSearch() const { return list_.arrSearch(); }
    const std::vector<DataBuilding>& dataFromSqlite() const { return list_.dataFromSqlite(); }
    std::shared_ptr<UITableView> tableView() const { return list_.views().tableView; }
    std::shared_ptr<UITableView> tb_search() const { return list_.views().tb_search; }

    // One list request of a list code's page and the rebuild of the tabs.
    void getData(const std::string& listCode, const std::string& page, const std::string& rows) {
        list_.askPage(listCode, page, rows);
    }
    // One search by maintenance code on a tab.
    virtual void searchByMaintainCode(int32_t tab, const std::string& keyword) = 0;

    // ---- Menu and tabs ----------------------------------------------------------------
    std::shared_ptr<UIBarButtonItem> leftMenuBarButtonItem() override { return BarButtons::leftMenuButton(weakList()); }
    void leftSideMenuButtonPressed() { BarButtons::toggleLeftMenuAndSetUp(weakList()); }
    void setupPullToRefresh() { list_.installPullToRefresh(weakList()); }
    void pullToRefresh() { list_.refresh(); }
    void btDeActive_touchUpInside() { selectTab(1); }
    void btActive_touchUpInside() { selectTab(2); }
    void btWaitUpload_touchUpInside() { selectTab(3); }
    void showAlertBoxLostSession(const std::string& title, const std::string& message) {
        ChecklistListParts::showAlertBoxLostSession(this->template sharedAs<UIViewController>(), title, message);
    }

    // ---- Lists ---------------------------------------------------------------------------
    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>& list, NSInteger) override {
        return list_.numberOfRows(list);
    }
    CGFloat heightForRowAtIndexPath(const std::shared_ptr<UITableView>& list, const NSIndexPath&) override {
        return list_.rowHeight(list);
    }
    // Paging: the list's rule.
    void scrollViewDidEndDecelerating(const std::shared_ptr<UIScrollView>&) override { list_.scrollEnded(); }

    // ---- Search ----------------------------------------------------------------------------
    void textDidChange(const std::shared_ptr<UISearchBar>&, const std::string& searchText) override {
        list_.searchTextChanged(
            searchText, [this] { leaveSearch(); },
            [this](int32_t tab, const std::string& text) { searchByMaintainCode(tab, text); });
    }
    void searchBarSearchButtonClicked(const std::shared_ptr<UISearchBar>&) override { dismissKeyboard(); }
    void searchBarCancelButtonClicked(const std::shared_ptr<UISearchBar>&) override { leaveSearch(); }
    void dismissKeyboard() { list_.dismissKeyboard(); }
    bool shouldReceiveTouch(const std::shared_ptr<UIGestureRecognizer>&, const UITouch& touch) override {
        return list_.touchOutsideTables(touch);
    }

    // ---- Position and map ------------------------------------------------------------------
    void locationManager(CLLocationManager& manager, const CLLocation& didUpdateToLocation,
                         const std::optional<CLLocation>& fromLocation) override {
        list_.takeFix(manager, didUpdateToLocation, fromLocation);
    }
    // The map button of a row: the row's object on the map screen.
    void checkLocation(const std::shared_ptr<CustomButton>& button) { list_.showOnMap(button, this->screenName()); }

protected:
    ChecklistListScreen(const std::string& nibName, std::string typeChecklist, ChecklistList::PageRequest requestPage,
                        ChecklistList::Ways ways)
        : Base(nibName), list_(std::move(typeChecklist), std::move(requestPage), ways) {}

    void selectTab(int32_t tab) { list_.showTab(tab); }
    // The list again in place of the search results.
    void leaveSearch() { list_.leaveSearch(); }

    ChecklistList list_;
    // The side-menu button, and the sender of a kept checklist while it runs.
    std::shared_ptr<UIBarButtonItem> menuButton_;
    std::shared_ptr<ChecklistSubmitter> submitter_;

private:
    std::weak_ptr<ChecklistListScreen> weakList() { return this->template sharedAs<ChecklistListScreen>(); }
};
