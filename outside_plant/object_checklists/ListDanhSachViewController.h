// The point list of a cable or manhole task (nib "ListDanhSachViewController"),
// shown by the task map as a popover over itself: one row per point, its
// name and a mark of its state. A chosen row closes the list and, once it is
// gone, hands the point to the receiver. The list reads nothing on its own:
// it shows the very list the task map holds.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/records/MapRecords.h"
#include "outside_plant/td_checklist/BaseNgoaiViViewController.h"
#include "platform/ui/UIKit.h"

// The receiver of the chosen point; the operation is optional: a receiver
// that does not offer it answers NO to respondsToViewDetail.
class ListDanhSachDelegate {
public:
    virtual ~ListDanhSachDelegate() = default;
    virtual bool respondsToViewDetail() const { return true; }
    virtual void viewDetailWithIndex(const std::shared_ptr<NgoaiViMapSubModel>& /*point*/) {}
};

// A row (nib "CapNgoaiViCell"): the point's name on at most two lines and
// its state mark.
class CapNgoaiViCell : public UITableViewCell {
public:
    static constexpr const char* kNibName = "CapNgoaiViCell";
    CapNgoaiViCell();
    std::string className() const override { return kNibName; }

    // The name, and the mark: "1" the green check on white, "0" a red
    // circle, any other status a grey circle.
    void setdataWithTitle(const std::shared_ptr<NgoaiViMapSubModel>& point);

    std::shared_ptr<UILabel> titleLable() const { return titleLable_.lock(); }
    std::shared_ptr<UIImageView> checkinImageView() const { return checkinImageView_.lock(); }

    static UIColor doneColour();
    static UIColor pendingColour();

private:
    // The cell's views hold these; the cell only points at them.
    std::weak_ptr<UILabel> titleLable_;
    std::weak_ptr<UIImageView> checkinImageView_;
};

class ListDanhSachViewController : public BaseNgoaiViViewController,
                                   public UITableViewDataSource,
                                   public UITableViewDelegate {
public:
    static constexpr const char* kNibName = "ListDanhSachViewController";
    static constexpr CGFloat kRowHeight = 60;

    ListDanhSachViewController();
    std::string screenName() const override { return kNibName; }

    using PointList = std::vector<std::shared_ptr<NgoaiViMapSubModel>>;
    // The task map's own list (not a copy).
    std::shared_ptr<PointList> arrayRecord() const { return arrayRecord_; }
    void setArrayRecord(std::shared_ptr<PointList> list) { arrayRecord_ = std::move(list); }
    // Not owned: the task map outlives the list.
    std::shared_ptr<ListDanhSachDelegate> ListDanhSachdelegate() const { return delegate_.lock(); }
    void setListDanhSachdelegate(const std::shared_ptr<ListDanhSachDelegate>& receiver) { delegate_ = receiver; }
    std::shared_ptr<UITableView> tableViewDanhSach() const { return tableViewDanhSach_.lock(); }

    void loadView() override;
    void viewDidLoad() override;
    void layoutTableView();

    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) override;
    CGFloat heightForFooterInSection(const std::shared_ptr<UITableView>& tableView, NSInteger section) override;
    void didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) override;

private:
    std::shared_ptr<PointList> arrayRecord_;
    std::weak_ptr<ListDanhSachDelegate> delegate_;
    std::weak_ptr<UITableView> tableViewDanhSach_;
};

void registerListDanhSachScreens();
