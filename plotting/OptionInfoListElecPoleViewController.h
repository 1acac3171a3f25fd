// The attribute list sheet of the pole form (nib
// "OptionInfoListElecPoleViewController"), shown as the content of an
// action sheet: the items handed in, under a header naming the list, with
// a check mark on the item whose id is the chosen one. A tap closes the
// sheet, then hands the item and the list name to the delegate.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "objects/ProjectRecords.h"
#include "platform/ui/UIKit.h"

class OptionInfoListElecPoleDelegate {
public:
    virtual ~OptionInfoListElecPoleDelegate() = default;
    virtual void selectItemWithObj(const std::shared_ptr<ProjectObjRecord>& item, const std::string& actionType) = 0;
};

class OptionInfoListElecPoleViewController : public UIViewController,
                                             public UITableViewDataSource,
                                             public UITableViewDelegate {
public:
    static constexpr const char* kCellIdentifier = "OptionInfoListElecPoleCell";

    OptionInfoListElecPoleViewController();

    const std::vector<std::shared_ptr<ProjectObjRecord>>& arrObjList() const { return arrObjList_; }
    void setArrObjList(std::vector<std::shared_ptr<ProjectObjRecord>> list) { arrObjList_ = std::move(list); }
    const std::string& actionType() const { return actionType_; }
    void setActionType(const std::string& listName) { actionType_ = listName; }
    const std::string& idItem() const { return idItem_; }
    void setIdItem(const std::string& id) { idItem_ = id; }
    std::shared_ptr<UITableView> listTableView() const { return listTableView_; }
    void setOptionInfoListElecPoleDelegate(std::weak_ptr<OptionInfoListElecPoleDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // The header of the list: its title among the pole's nine choices, ""
    // for another name.
    static std::string headerTitle(const std::string& listName);

    void loadView() override;
    void viewDidLoad() override;
    std::string screenName() const override { return "OptionInfoListElecPoleViewController"; }

    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>&, NSInteger) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                           const NSIndexPath& indexPath) override;
    std::optional<std::string> titleForHeaderInSection(const std::shared_ptr<UITableView>&, NSInteger) override;
    void didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(const std::shared_ptr<UITableView>&, const NSIndexPath&) override { return 44; }

private:
    std::vector<std::shared_ptr<ProjectObjRecord>> arrObjList_;
    std::string actionType_;
    std::string idItem_;
    std::weak_ptr<OptionInfoListElecPoleDelegate> delegate_;
    std::shared_ptr<UITableView> listTableView_;
};
