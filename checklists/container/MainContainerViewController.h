// The container checklist list "Bảo trì Container": the user's container
// checklists in three tabs (1 not done and 2 done, from the main web service
// ten rows a page; 3 waiting for upload, the checklists kept in the offline
// store with typeChecklist "Container"), search by maintenance code, pull to
// refresh, a next page at the end of every scroll, the map button of a row.
//
// A tap is handled once at a time (isSelectingRow, cleared when its handling
// ends): a tab-1 row checks in at the device's position (never before the
// first position fix) and opens; a tab-2 row opens; a started checklist is
// loaded from the server's copy first; a tab-3 row asks, then uploads the
// kept copy: its photographs to the gateway, each link filed under its step
// and written into the kept row at once, then the document.
//
// List answers for a tab no longer shown, and search answers but the
// latest, are dropped.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "checklists/container/BaseContainerViewController.h"
#include "checklists/hub/ChecklistListScreen.h"
#include "foundation/controls/CustomControls.h"
#include "foundation/controls/CustomUISearchbar.h"
#include "foundation/store/CoreDataHandler.h"
#include "objects/CheckListRecord.h"
#include "platform/ui/UIKit.h"

class UISegmentedControl;
class UploadQueueContainer;

class MainContainerViewController : public ChecklistListScreen<BaseContainerViewController> {
public:
    static constexpr const char* kNibName = "MainContainerViewController";
    static constexpr const char* kTitle = "Bảo trì Container";
    static constexpr const char* kFirstStepNib = "ContainerStep1ViewController";
    static constexpr const char* kTypeChecklist = "Container";
    static constexpr const char* kUnreadableKeptMessage = "Không đọc được dữ liệu đã lưu của checklist này.";

    MainContainerViewController();
    std::string screenName() const override { return kNibName; }

    // ---- State ---------------------------------------------------------------
    int32_t currentPageDeActive_Cont() const { return list_.pageDeActive(); }
    int32_t currentPageActive_Cont() const { return list_.pageActive(); }
    bool isRefresh() const { return list_.isRefreshing(); }
    const std::vector<std::shared_ptr<CheckListRecord>>& tempUploadLater() const { return list_.tempUploadLater(); }
    std::shared_ptr<UploadQueueContainer> uploadQueue() const { return uploadQueue_; }
    std::shared_ptr<CustomUISearchbar> searchBar_checkListCont() const { return list_.views().searchBar; }
    // The tap guard and the confirmed upload id, shared by every list.
    static bool& isSelectingRow();
    static std::string& uploadLaterCheckListId();

    // ---- Life cycle ----------------------------------------------------------------
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void setupMenuBarButtonItems() override;
    void mainContainerSeg_valueChanged();

    // ---- Lists --------------------------------------------------------------------
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                           const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) override;

    // ---- Search --------------------------------------------------------------------
    void searchCheckListContainerByMaintainCode(int32_t tab, const std::string& Keyword);
    void searchByMaintainCode(int32_t tab, const std::string& keyword) override {
        searchCheckListContainerByMaintainCode(tab, keyword);
    }

    // ---- Opening ------------------------------------------------------------------------
    void checkCell(const std::shared_ptr<CheckListRecord>& row);
    void loadDataContainer(const std::string& checkListId, std::function<void(bool)> completion);
    void loadDataContainerFromCoreData(const nlohmann::json& document);

    // ---- Documents and the upload of kept checklists ------------------------------------
    std::string createJSONContainer() const;
    void initArrUrlContainer();
    void startUploadLater();
    void uploadLater(const DataBuilding& kept);

private:
    std::weak_ptr<MainContainerViewController> weakSelf() { return sharedAs<MainContainerViewController>(); }
    void checkIn(const std::shared_ptr<CheckListRecord>& row);
    void pushFirstStep();
    void endUpload(bool clearGuard);

    std::shared_ptr<UploadQueueContainer> uploadQueue_;
    std::shared_ptr<UISegmentedControl> mainContainerSeg_;
};
