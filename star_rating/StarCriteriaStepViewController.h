// What the criteria steps of the POP star rating (steps 1 to 4 and step 5)
// share: the criteria table over the step's groups (a section a group, its
// title as the header, a row a criterion), the location manager, a
// criterion's switch and the tap that shows a long title whole.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "foundation/controls/CustomControls.h"
#include "platform/location/Location.h"
#include "platform/ui/UIKit.h"
#include "star_rating/BasePOPStarRateViewController.h"
#include "star_rating/StarPopRecords.h"

class StarCriteriaStepViewController : public BasePOPStarRateViewController,
                                       public UITableViewDataSource,
                                       public UITableViewDelegate {
public:
    std::shared_ptr<UITableView> tb_outsidePOP() const { return tb_outsidePOP_; }

    // ---- Table --------------------------------------------------------------------------
    NSInteger numberOfSectionsInTableView(const std::shared_ptr<UITableView>& tableView) override;
    std::optional<std::string> titleForHeaderInSection(const std::shared_ptr<UITableView>& tableView,
                                                       NSInteger section) override;
    void willDisplayHeaderView(const std::shared_ptr<UITableView>& tableView, const std::shared_ptr<UIView>& view,
                               NSInteger section) override;
    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>& tableView, NSInteger section) override;

    // A criterion's switch changed.
    virtual void switch_status_valueChanged(const std::shared_ptr<CusSwitch>& sender) = 0;

protected:
    explicit StarCriteriaStepViewController(const std::string& nibName);

    // The groups of criteria the step shows.
    virtual StarGroupList& criteriaGroups() = 0;
    std::shared_ptr<ChildrenAttributeRateModel> criterionAt(const NSIndexPath& indexPath);
    // The screen is the table's data source and delegate.
    void serveTable();
    // The step's own location manager, started (reporting to `delegate` when
    // there is one): no distance filter, accuracy one hundred metres.
    void startLocation(const std::shared_ptr<CLLocationManagerDelegate>& delegate);
    // The switch of a row reports its changes for the row's criterion.
    void watchSwitch(const std::shared_ptr<CusSwitch>& status, const NSIndexPath& indexPath,
                     const std::shared_ptr<ChildrenAttributeRateModel>& criterion);
    // A switch turned: the row's flag flips and its criterion takes status
    // "1" and the high score when on, "0" and the low score when off. The
    // criterion, or none for a switch without a row.
    std::shared_ptr<ChildrenAttributeRateModel> switchCriterion(const CusSwitch& sender, NSIndexPath& indexPath);
    // A title tap: a title longer than a line is shown whole, or one line
    // again.
    void toggleFullTitle(const NSIndexPath& indexPath);
    // The row's title on one line, or on `lines` lines when shown whole.
    template <class Cell>
    static void fitTitle(Cell& cell, bool expanded, int lines) {
        cell.height_lb_title()->setConstant(expanded ? 21.0 * lines : 21.0);
        cell.lb_title()->setNumberOfLines(expanded ? lines : 1);
    }

    std::shared_ptr<UITableView> tb_outsidePOP_;
    std::shared_ptr<CLLocationManager> locationManager_;
};
