// The option list of the pole screens (nib "InfoProjectObjectViewController"):
// a titled list from which the map's pole sheet and the region and branch
// chooser pick a pole's branch, one of its eight attributes or a region.
// The list loads itself from the pole client and marks the pole record's
// current choice (by id); a tap writes the choice into the record, then
// hands (list name, id, name) to the exit handler, which closes the popup.
// Cancel hands three empty texts.
//
// It never hands back an invented choice: an empty list stays open with
// "Không có dữ liệu !", a refused one with the service's message, a failed
// request with the panel failure text.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "objects/ProjectRecords.h"
#include "platform/ui/UIKit.h"
#include "plotting/ElectricPoleFormInputs.h"

class ProgressHUD;

class InfoProjectObjectViewController : public UIViewController,
                                        public InfoProjectObjectInput,
                                        public UITableViewDataSource,
                                        public UITableViewDelegate {
public:
    static constexpr const char* kCellIdentifier = "InfoProObjListIdentifier";
    static constexpr const char* kEmptyMessage = "Không có dữ liệu !";

    InfoProjectObjectViewController();

    void setActionType(const std::string& listName) override { actionType_ = listName; }
    void setPoleType(const std::string& poleType) override { poleType_ = poleType; }
    void setExitInfoProjectObjectVC_handler(ExitHandler handler) override {
        exitInfoProjectObjectVC_handler_ = std::move(handler);
    }
    const ExitHandler& exitInfoProjectObjectVC_handler() const { return exitInfoProjectObjectVC_handler_; }
    const std::string& actionType() const { return actionType_; }
    const std::vector<std::shared_ptr<ProjectObjRecord>>& arrObjList() const { return arrObjList_; }
    // The current choice of the screen's own list (none for the region list).
    const std::shared_ptr<ProjectObjRecord>& currentChoice() const { return currentChoice_; }
    std::shared_ptr<UILabel> lblTitle() const { return lblTitle_; }
    std::shared_ptr<UITableView> tbProObjListView() const { return tbProObjListView_; }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    std::string screenName() const override { return "InfoProjectObjectViewController"; }

    void btnCancel_touchUpInside();
    void showMBProcess();
    void hideMBProcess();
    void showAlertBox(const std::string& title, const std::string& message, long tag);

    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>&, NSInteger) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                           const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(const std::shared_ptr<UITableView>&, const NSIndexPath&) override { return 44; }

private:
    void load();
    void show(const std::vector<std::shared_ptr<ProjectObjRecord>>& list);

    std::string actionType_;
    std::string poleType_;
    ExitHandler exitInfoProjectObjectVC_handler_;
    std::vector<std::shared_ptr<ProjectObjRecord>> arrObjList_;
    std::shared_ptr<ProjectObjRecord> currentChoice_;
    std::shared_ptr<ProgressHUD> hud_;
    std::shared_ptr<UILabel> lblTitle_;
    std::shared_ptr<UITableView> tbProObjListView_;
    std::shared_ptr<UIButton> btnCancel_;
};
