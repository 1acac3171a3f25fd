// The checklist hub "Bảo trì Pop": the user's POP-type checklists in three
// tabs (1 not done and 2 done, from the main web service ten rows a page; 3
// waiting for upload, the runs kept in the offline store with typeChecklist
// "Pop"), search by maintenance code, pull to refresh, paging at the end of
// a scroll, the map button of a row. A not-done row opens after a check-in
// at the device's position; a done row resumes from the service's document;
// a kept row uploads after a confirmation.
//
// List and search answers apply only to the newest request of their tab
// (list code) or of the search text; an older answer arriving last is
// dropped.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "checklists/hub/BasePOPViewController.h"
#include "checklists/hub/ChecklistListScreen.h"
#include "foundation/controls/CustomControls.h"
#include "foundation/controls/CustomUISearchbar.h"
#include "foundation/store/CoreDataHandler.h"
#include "objects/CheckListRecord.h"
#include "platform/ui/UIKit.h"

class ChecklistHolder;
struct ChecklistKind;
class UploadImageQueuePop;

class MainPOPViewController : public ChecklistListScreen<BasePOPViewController> {
public:
    static constexpr const char* kNibName = "MainPOPViewController";

    MainPOPViewController();
    std::string screenName() const override { return kNibName; }

    // ---- State -----------------------------------------------------------------
    int32_t currentPageActive_Pop() const { return list_.pageActive(); }
    int32_t currentPageDeActive_Pop() const { return list_.pageDeActive(); }
    std::shared_ptr<UploadImageQueuePop> uploadImageQueuePop() const { return uploadImageQueuePop_; }
    std::shared_ptr<CustomUISearchbar> searchBar_checkListPop() const { return list_.views().searchBar; }
    std::shared_ptr<UIButton> btDeActive() const { return list_.views().btDeActive; }
    std::shared_ptr<UIButton> btActive() const { return list_.views().btActive; }
    std::shared_ptr<UIButton> btWaitUpload() const { return list_.views().btWaitUpload; }
    std::shared_ptr<UIView> viewOrange() const { return list_.views().viewOrange; }

    // ---- Life cycle -------------------------------------------------------------
    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewDidAppear(bool animated) override;

    void setUpTableView();
    void setupMenuBarButtonItems() override;

    // ---- Lists ------------------------------------------------------------------
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                           const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) override;
    bool canEditRowAtIndexPath(const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) override;
    void commitEditingStyle(const std::shared_ptr<UITableView>& tableView, UITableViewCellEditingStyle style,
                            const NSIndexPath& indexPath) override;

    // ---- Search -------------------------------------------------------------------
    void searchCheckListPopByMaintainCode(int32_t tab, const std::string& keyword);
    void searchByMaintainCode(int32_t tab, const std::string& keyword) override {
        searchCheckListPopByMaintainCode(tab, keyword);
    }
    void setSizeTableSearch();
    void initDimmissKeyboard();

    // ---- Opening a checklist ----------------------------------------------------------
    void checkCell(const std::shared_ptr<CheckListRecord>& row);
    void loadDataPoproom(const std::string& checkListId, std::function<void(bool)> completion);
    void LoadDataOutdoor(const std::string& checkListId, std::function<void(bool)> completion);
    void loadDataBuilding(const std::string& checkListId, std::function<void(bool)> completion);
    void loadDataTudaunhay(const std::string& checkListId, std::function<void(bool)> completion);

    // ---- Documents of the four kinds ------------------------------------------------
    std::string createJSONPoproom() const;
    std::string createJSONOutdoor() const;
    std::string createJSONBuilding() const;
    std::string createJSONTudaunhay() const;
    void loadDataPoproomFromCoreData(const nlohmann::json& document);
    void loadDataOutdoorFromCoreData(const nlohmann::json& document);
    void loadDataBuildingFromCoreData(const nlohmann::json& document);
    void loadDataTuDauNhayFromCoreData(const nlohmann::json& document);
    void initArrUrlPoproom();
    void initArrUrlOutdoor();
    void initArrUrlBuilding();
    void initArrUrlTudaunhay();

    // ---- Upload of kept checklists ----------------------------------------------------
    void startUploadLater();
    void uploadLater(const DataBuilding& kept);
    void upload(const DataBuilding& kept);

private:
    std::weak_ptr<MainPOPViewController> weakSelf() { return sharedAs<MainPOPViewController>(); }
    void checkIn(const std::shared_ptr<CheckListRecord>& row);
    void loadDetail(const ChecklistKind& kind, const std::string& checkListId, std::function<void(bool)> completion);
    void pushFirstStep(const ChecklistKind& kind);

    std::shared_ptr<UIActivityIndicatorView> mainPOPActivityIndicatorView_;
    std::shared_ptr<UploadImageQueuePop> uploadImageQueuePop_;
};
