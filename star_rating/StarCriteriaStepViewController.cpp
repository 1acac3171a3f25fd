/*
 * Serves a table of rating criteria for one step and applies what the user does in its rows.
 * Sections and rows are read from criteriaGroups() on each call, so the derived step's list is the
 * only copy and a change to it shows at the next reload. serveTable connects the table,
 * watchSwitch binds a row's switch to its index path and criterion, and switchCriterion later
 * reads that path back to update the group and the criterion. Row flags and title flags live in
 * the group, not in the cells.
 */
#include "star_rating/StarCriteriaStepViewController.h"

#include <any>

#include "foundation/helper/VeveHelper.h"

StarCriteriaStepViewController::StarCriteriaStepViewController(const std::string& nibName)
    : BasePOPStarRateViewController(nibName) {}

// ==== Table ==================================================================================

NSInteger StarCriteriaStepViewController::numberOfSectionsInTableView(const std::shared_ptr<UITableView>&) {
    return static_cast<NSInteger>(criteriaGroups().size());
}

std::optional<std::string> StarCriteriaStepViewController::titleForHeaderInSection(
    const std::shared_ptr<UITableView>&, NSInteger section) {
    return StarGroupTable::title(criteriaGroups(), section);
}

void StarCriteriaStepViewController::willDisplayHeaderView(const std::shared_ptr<UITableView>& tableView,
                                                           const std::shared_ptr<UIView>& view, NSInteger section) {
    VeveHelper::sectionView(tableView, view, section);
}

NSInteger StarCriteriaStepViewController::numberOfRowsInSection(const std::shared_ptr<UITableView>&,
                                                                NSInteger section) {
    return StarGroupTable::rows(criteriaGroups(), section);
}

std::shared_ptr<ChildrenAttributeRateModel> StarCriteriaStepViewController::criterionAt(const NSIndexPath& indexPath) {
    return StarGroupTable::criterion(criteriaGroups(), indexPath.section, indexPath.row);
}

void StarCriteriaStepViewController::serveTable() {
    auto self = sharedAs<StarCriteriaStepViewController>();
    // tb_outsidePOP_ is used without a check and is not set in this class, so the derived step
    // must assign it before this call.
    tb_outsidePOP_->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
    tb_outsidePOP_->setDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
}

void StarCriteriaStepViewController::startLocation(const std::shared_ptr<CLLocationManagerDelegate>& delegate) {
    // Kept in a member so the manager outlives this call; a second call replaces the earlier one.
    // Delegate, filter and accuracy are set before updates start so that they apply from the first
    // reading.
    locationManager_ = std::make_shared<CLLocationManager>();
    if (delegate) locationManager_->setDelegate(delegate);
    locationManager_->setDistanceFilter(kCLDistanceFilterNone);
    locationManager_->setDesiredAccuracy(kCLLocationAccuracyHundredMeters);
    locationManager_->startUpdatingLocation();
}

// ==== Row actions =========================================================================

void StarCriteriaStepViewController::watchSwitch(const std::shared_ptr<CusSwitch>& status, const NSIndexPath& indexPath,
                                                 const std::shared_ptr<ChildrenAttributeRateModel>& criterion) {
    // The closure is stored in the switch, so it holds both the screen and the switch weakly. A
    // strong pointer to the switch would make it own itself and never be freed.
    std::weak_ptr<StarCriteriaStepViewController> weak = sharedAs<StarCriteriaStepViewController>();
    status->setSender(indexPath);
    status->setModel(criterion);
    // Table cells are reused, so a switch may still carry the target of an earlier row; without
    // this, one change would be reported more than once.
    status->removeAllTargets();
    std::weak_ptr<CusSwitch> weakSwitch = status;
    status->addTarget(
        [weak, weakSwitch] {
            auto self = weak.lock();
            auto changed = weakSwitch.lock();
            if (self && changed) self->switch_status_valueChanged(changed);
        },
        UIControlEventValueChanged);
}

std::shared_ptr<ChildrenAttributeRateModel> StarCriteriaStepViewController::switchCriterion(const CusSwitch& sender,
                                                                                            NSIndexPath& indexPath) {
    // The pointer form of any_cast gives null instead of throwing when the sender holds no index
    // path. On either early return the caller's indexPath stays as it was.
    const auto* row = std::any_cast<NSIndexPath>(&sender.sender());
    if (!row) return nullptr;
    auto criterion = criterionAt(*row);
    if (!criterion) return nullptr;
    indexPath = *row;
    auto& group = *criteriaGroups()[static_cast<size_t>(indexPath.section)];
    size_t index = static_cast<size_t>(indexPath.row);
    // The flag is inverted on each call and does not look at isOn, while status and score follow
    // the switch. Two calls with the switch on restore the flag but leave status "1".
    group.setRowFlag(index, !group.rowFlag(index));
    criterion->setStatus(sender.isOn() ? "1" : "0");
    criterion->setScore(sender.isOn() ? criterion->score_high() : criterion->score_low());
    return criterion;
}

void StarCriteriaStepViewController::toggleFullTitle(const NSIndexPath& indexPath) {
    auto criterion = criterionAt(indexPath);
    // A title exactly at the limit counts as fitting: with a limit of 30, 30 characters return
    // here and 31 toggle.
    if (!criterion || static_cast<int>(titleLength(criterion->title())) <= getNumChar()) return;
    auto& group = *criteriaGroups()[static_cast<size_t>(indexPath.section)];
    size_t row = static_cast<size_t>(indexPath.row);
    group.setFullTitleFlag(row, !group.fullTitleFlag(row));
    // The flag flips before the reload because the reload builds the row again.
    tb_outsidePOP_->reloadRowsAtIndexPaths({indexPath}, UITableViewRowAnimationFade);
}
