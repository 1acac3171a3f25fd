/*
 * Builds a one-table picker in code and fills it from a single request started when the view
 * loads. The answer lands in arrayList_, which the table methods read for row counts and cells and
 * the tap handler reads for the choice. type_notification_ is read only while cells are built, so
 * a change shows after the next reload. Callbacks that outlive a call hold the picker or its
 * delegate weakly and do nothing once it is gone.
 */
#include "notifications/OptionListViewController.h"

#include "foundation/helper/VeveHelper.h"
#include "foundation/records/NotificationRecords.h"
#include "foundation/registries/ShareData.h"
#include "notifications/NotificationProxy.h"
#include "platform/ui/Device.h"
#include "shell/LeftMenuCells.h"

OptionListViewController::OptionListViewController() : UIViewController(kNibName) {}

// The root takes two thirds of the screen height, so 900 points give 600, and the table fills it.
void OptionListViewController::loadView() {
    CGRect bounds = UIScreen::mainScreen().bounds();
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, bounds.size.width, bounds.size.height / 1.5));
    root->setBackgroundColor(UIColor::whiteColor());
    optionTableView_ = std::make_shared<UITableView>(root->bounds());
    optionTableView_->setOutletName("optionTableView");
    root->addSubview(optionTableView_);
    setView(root);
}

// The request comes last because its overlay is laid over the table, which by then has its cell
// class and data source. Until an answer arrives the table has no rows.
void OptionListViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    arrayList_.clear();
    optionTableView_->registerCell(kCellName);
    optionTableView_->setSeparatorStyle(UITableViewCellSeparatorStyleSingleLine);
    optionTableView_->setSeparatorInset(UIEdgeInsetsMake(0, 15, 0, 15));
    auto self = sharedAs<OptionListViewController>();
    optionTableView_->setDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
    optionTableView_->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
    getListTool();
}

void OptionListViewController::viewWillAppear(bool animated) {
    UIViewController::viewWillAppear(animated);
    // setType_notification does not touch the table, so a picker shown again needs this reload to
    // mark the current kind.
    optionTableView_->reloadData();
    optionTableView_->MoveToTopWithTableView();
}

void OptionListViewController::getListTool() {
    // Without a network the method ends before an overlay exists, and the list stays as it was.
    if (!VeveHelper::checkNetworkAvailableRootVCtrl()) return;
    overlay_ = std::make_shared<VeveHelper>();
    overlay_->showLoadingWith(optionTableView_);
    std::weak_ptr<OptionListViewController> weak = sharedAs<OptionListViewController>();
    // Every answer, the refusals too, reaches one of the two callbacks: the
    // overlay always comes down.
    ShareData::instance()->notificationProxy()->getListtool(
        [weak](const std::vector<std::shared_ptr<ListNotiToolModel>>& list, const std::string& code,
               const std::string&) {
            auto self = weak.lock();
            if (!self) return;
            self->overlay_->stopLoadingWith(self->optionTableView_);
            // Only code "0" replaces the list; a refusal keeps the rows already held.
            if (code == "0") {
                self->arrayList_ = list;
                self->optionTableView_->reloadData();
            }
            // This part runs for refusals too. It locks the weak pointer again because the picker
            // may be gone by the time the block runs.
            VeveHelper::dispatchMain([weak] {
                if (auto screen = weak.lock()) {
                    screen->optionTableView_->reloadData();
                    screen->optionTableView_->MoveToTopWithTableView();
                }
            });
        },
        [weak](const NSError&) {
            if (auto self = weak.lock()) self->overlay_->stopLoadingWith(self->optionTableView_);
        });
}

NSInteger OptionListViewController::numberOfRowsInSection(const std::shared_ptr<UITableView>&, NSInteger) {
    return static_cast<NSInteger>(arrayList_.size());
}

CGFloat OptionListViewController::heightForRowAtIndexPath(const std::shared_ptr<UITableView>&, const NSIndexPath&) {
    return 50;
}

CGFloat OptionListViewController::heightForHeaderInSection(const std::shared_ptr<UITableView>&, NSInteger section) {
    // Must stay equal to the 50 passed to the header view below.
    return section == 0 ? 50 : 1;
}

std::shared_ptr<UIView> OptionListViewController::viewForHeaderInSection(const std::shared_ptr<UITableView>& table,
                                                                        NSInteger section) {
    if (section != 0) return nullptr;
    // The .0 keeps the division in floating point: 80 / 255.0 is about 0.31, while 80 / 255 would
    // be 0, giving black.
    return VeveHelper::initHeaderViewWithTitle(kHeaderTitle, table, 50,
                                               UIColor::colorWithRed(80 / 255.0, 80 / 255.0, 80 / 255.0, 1));
}

CGFloat OptionListViewController::heightForFooterInSection(const std::shared_ptr<UITableView>&, NSInteger) {
    // Tiny but not 0, which UIKit's grouped tables may take as a request for the default footer
    // height.
    return 0.00001;
}

std::shared_ptr<UITableViewCell> OptionListViewController::cellForRowAtIndexPath(
    const std::shared_ptr<UITableView>& table, const NSIndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<LeftSubMenuTableViewCell>(table->dequeueReusableCellWithIdentifier(kCellName));
    if (!cell) cell = std::make_shared<LeftSubMenuTableViewCell>();
    auto row = static_cast<size_t>(indexPath.row);
    // A row past the end yields a cell without new data instead of an out-of-range read.
    if (row < arrayList_.size()) cell->setDataNotificationWith(arrayList_[row], type_notification_);
    cell->layoutIfNeeded();
    return cell;
}

void OptionListViewController::didSelectRowAtIndexPath(const std::shared_ptr<UITableView>&,
                                                       const NSIndexPath& indexPath) {
    // A negative row becomes a huge size_t, so the one check below rejects it as well.
    auto row = static_cast<size_t>(indexPath.row);
    if (row >= arrayList_.size()) return;
    // The shared pointer keeps the chosen kind alive through the dismissal, even if the list or
    // the picker goes first.
    auto chosen = arrayList_[row];
    std::weak_ptr<OptionListDelegate> delegate = OptionListDelegate_;
    // The picker is the content of an action sheet: the sheet goes with it.
    dismissViewControllerAnimated(true, [delegate, chosen] {
        if (auto target = delegate.lock()) target->chooseTypeNitoficationWith(chosen);
    });
}
