/*
 * Runs the notification list: it asks the shared client for pages, keeps the rows in one list
 * common to all instances and draws them as table cells. Showing the screen, pulling down or
 * picking a kind restarts at page 1, while scrolling to the bottom adds the next page; these paths
 * meet in loadListOfNotiWith, steered by currentPage_, isRefresh_ and isScrool_. viewDidLoad must
 * set the kind and the refresh control before the first load uses them. Separately, a process-wide
 * flag admits one opening at a time and holds back callbacks until it ends.
 */
#include "notifications/NotificationViewController.h"

#include <cstdio>

#include "foundation/controls/CustomControls.h"
#include "foundation/helper/VeveHelper.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/AppLog.h"
#include "notifications/NotificationProxy.h"
#include "notifications/NotificationTableViewCell.h"
#include "platform/core/Foundation.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/Device.h"
#include "platform/ui/SideMenuContainer.h"

namespace {

UIColor notificationFooterLineColor() { return UIColor::colorWithRed(199 / 255.0, 200 / 255.0, 201 / 255.0, 1.0); }

// Returns a reference to one process-wide flag, so beginOpening and endOpening assign through it
// and all instances see the same value. It has no lock.
bool& openingFlag() {
    static bool opening = false;
    return opening;
}

// What waits for the opening under way to end (afterOpening).
std::vector<std::function<void()>>& afterOpeningWaiters() {
    static std::vector<std::function<void()>> waiters;
    return waiters;
}

}  // namespace

NotificationViewController::NotificationViewController() : NotificationViewController(kNibName) {}

NotificationViewController::NotificationViewController(const std::string& nibName)
    : BaseNgoaiViViewController(nibName) {}

// The rows outlive the screen: a newly opened instance starts with what the last one loaded, until
// a successful page-1 answer replaces it.
std::vector<std::shared_ptr<NotificationModel>>& NotificationViewController::lstNotiAll() {
    static std::vector<std::shared_ptr<NotificationModel>> list;
    return list;
}

bool NotificationViewController::isOpening() { return openingFlag(); }

// Returns true just to the caller that raised the flag. That caller must call endOpening on every
// way out, otherwise later calls keep returning false and the callbacks queued by afterOpening
// never run.
bool NotificationViewController::beginOpening() {
    if (openingFlag()) return false;
    openingFlag() = true;
    return true;
}

void NotificationViewController::endOpening() {
    // The flag drops before the callbacks run, so one of them may itself call beginOpening and
    // succeed.
    openingFlag() = false;
    // The queue is moved to a local first, because a callback may call afterOpening again and push
    // into the shared vector, which would invalidate the loop's iterators. The clear gives the
    // moved-from vector a definite empty state.
    auto waiting = std::move(afterOpeningWaiters());
    afterOpeningWaiters().clear();
    for (auto& next : waiting)
        if (next) next();
}

void NotificationViewController::afterOpening(std::function<void()> next) {
    if (!next) return;
    // With no opening under way the callback runs at once, inside this call; callers must not
    // count on it being deferred.
    if (!openingFlag()) {
        next();
        return;
    }
    afterOpeningWaiters().push_back(std::move(next));
}

// ==== Life cycle ================================================================

void NotificationViewController::loadView() {
    CGRect bounds = UIScreen::mainScreen().bounds();
    auto root = std::make_shared<UIView>(bounds);
    root->setBackgroundColor(UIColor::groupTableViewBackgroundColor());
    OptionButton_ = std::make_shared<UIButton>(CGRectMake(16, 72, bounds.size.width - 32, 44));
    OptionButton_->setOutletName("OptionButton");
    root->addSubview(OptionButton_);
    messageNoNotiLbl_ = std::make_shared<UILabel>(CGRectMake(16, 124, bounds.size.width - 32, 20));
    messageNoNotiLbl_->setOutletName("messageNoNotiLbl");
    root->addSubview(messageNoNotiLbl_);
    // The table starts at 124 and takes the rest of the screen: a height of 667 leaves 543 for it.
    notificationTableView_ =
        std::make_shared<UITableView>(CGRectMake(0, 124, bounds.size.width, bounds.size.height - 124));
    notificationTableView_->setOutletName("notificationTableView");
    root->addSubview(notificationTableView_);
    // Starts at 0 because the height of the bars is read later, in viewDidLoad.
    topContraintsView_ = std::make_shared<NSLayoutConstraint>(0);
    topContraintsView_->setOutletName("topContraintsView");
    root->addConstraint(topContraintsView_);
    setView(root);
}

void NotificationViewController::viewDidLoad() {
    BaseNgoaiViViewController::viewDidLoad();
    // Opening the list counts as having noticed the news, so the number on the application icon is
    // reset before any answer arrives.
    UIApplication::sharedApplication().setApplicationIconBadgeNumber(0);
    setTitle(kTitle);
    setUpCloseButton();
    notificationTableView_->registerCell(NotificationTableViewCell::kNibName);
    auto self = sharedAs<NotificationViewController>();
    notificationTableView_->setDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
    notificationTableView_->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
    setupButtonOption();
    // The top offset is the status bar plus the navigation bar if there is one, for example 20 +
    // 44 = 64, or 20 when the screen stands alone.
    CGFloat bars = UIApplication::sharedApplication().statusBarFrame().size.height;
    if (auto navigation = navigationController()) bars += navigation->navigationBar()->frame().size.height;
    topContraintsView_->setConstant(bars);
    // Must be set before viewWillAppear, which passes it to the first load.
    type_notification_ = kAllKinds;
    setupLocaiton();
    setupPullToRefresh();
    initFooterView();
}

void NotificationViewController::viewWillAppear(bool animated) {
    BaseNgoaiViViewController::viewWillAppear(animated);
    // Each appearance starts over at page 1, including a return from another screen. That also
    // makes loadListOfNotiWith raise the generation, so a page still on its way is dropped.
    currentPage_ = 1;
    if (showsList()) loadListOfNotiWith(type_notification_);
}

void NotificationViewController::viewWillDisappear(bool animated) {
    BaseNgoaiViViewController::viewWillDisappear(animated);
    // Tells observers of the side menu notification that the list is closing, with this screen as
    // the object; the same notification is posted after a row has been marked seen.
    NSNotificationCenter::defaultCenter().postNotificationName(SideMenuNewNotifyNotification,
                                                               std::any(sharedAs<UIViewController>()));
}

void NotificationViewController::setupLocaiton() {
    notiLocationManager_ = std::make_shared<CLLocationManager>();
    notiLocationManager_->setDelegate(sharedAs<NotificationViewController>());
    notiLocationManager_->setDistanceFilter(kCLDistanceFilterNone);
    notiLocationManager_->setDesiredAccuracy(kCLLocationAccuracyHundredMeters);
    notiLocationManager_->startUpdatingLocation();
}

void NotificationViewController::locationManager(CLLocationManager& manager, const CLLocation& fix,
                                                 const std::optional<CLLocation>& old) {
    // Fixes from a manager other than the one made in setupLocaiton go to the delegate's default
    // handling and leave lat_ and lng_ alone.
    if (!notiLocationManager_ || &manager != notiLocationManager_.get()) {
        CLLocationManagerDelegate::locationManager(manager, fix, old);
        return;
    }
    // A line with the widest valid pair, -90.000000 -180.000000, takes 34 characters, so 96 leaves
    // ample room; snprintf would cut off anything longer.
    char line[96];
    if (old) {
        std::snprintf(line, sizeof line, "OldLocation %f %f", old->coordinate().latitude, old->coordinate().longitude);
        AppLog::log(line);
    }
    std::snprintf(line, sizeof line, "NewLocation %f %f", fix.coordinate().latitude, fix.coordinate().longitude);
    AppLog::log(line);
    // Narrowing to float costs little: between 64 and 128 degrees its steps are about 0.0000076
    // degrees, less than a metre on the ground.
    lat_ = static_cast<float>(fix.coordinate().latitude);
    lng_ = static_cast<float>(fix.coordinate().longitude);
    hasFix_ = true;
    // One fix is enough for this screen, so updates stop after the first to spare the battery.
    manager.stopUpdatingLocation();
}

void NotificationViewController::setUpCloseButton() {
    // The screen holds its navigation item, which holds the button and its handler; a strong
    // capture here would close that ring and keep the screen alive for good.
    auto weak = weakNoti();
    auto close = UIBarButtonItem::itemWithImage(UIImage::imageNamed("ic_arrow_back_white"), UIBarButtonItemStyleDone,
                                                [weak] {
                                                    if (auto self = weak.lock()) self->closeNotificationView();
                                                });
    close->setOutletName("ic_arrow_back_white");
    close->setAccessibilityLabel("Đóng");
    navigationItem()->setLeftBarButtonItem(close);
}

void NotificationViewController::closeNotificationView() {
    // The transition is put on the window's layer before the dismissal, which is itself not
    // animated. The half-second reveal from the left therefore replaces the standard animation
    // instead of running on top of it.
    if (auto window = UIApplication::sharedApplication().keyWindow()) {
        auto transition = CATransition::animation();
        transition->duration = 0.5;
        transition->type = kCATransitionReveal;
        transition->subtype = kCATransitionFromLeft;
        transition->timingFunction = kCAMediaTimingFunctionEaseInEaseOut;
        window->layer()->addAnimation(transition, "transition");
    }
    // Inside a navigation controller the whole stack is dismissed; without one the screen
    // dismisses itself.
    if (auto navigation = navigationController())
        navigation->dismissViewControllerAnimated(false);
    else
        dismissViewControllerAnimated(false);
}

void NotificationViewController::setupButtonOption() {
    OptionButton_->setTitle(kAllKindsTitle);
    OptionButton_->setTintColor(UIColor::blackColor());
    OptionButton_->setContentHorizontalAlignment(UIControlContentHorizontalAlignmentLeft);
    OptionButton_->setTitleEdgeInsets(UIEdgeInsetsMake(15, 0, 15, 10));
    OptionButton_->setImage(UIImage::imageNamed("ic_arrow_down"));
    // The large left inset pushes the arrow to the right edge. On a screen 375 wide the button is
    // 343 wide, so the left inset is 313 and, with 10 on the right, 20 points remain for the
    // image.
    OptionButton_->setImageEdgeInsets(UIEdgeInsetsMake(15, OptionButton_->frame().size.width - 30, 15, 10));
    OptionButton_->setBackgroundColor(NotificationTableViewCell::unseenColor());
    OptionButton_->formatBorderButton();
    auto weak = weakNoti();
    OptionButton_->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->showAlertActionSheetViewControlerWithType();
        },
        UIControlEventTouchUpInside);
}

// The picker is opened by the button's own target; this handler of the
// layout does nothing.
void NotificationViewController::optionButton_touchup_inside() {}

void NotificationViewController::showAlertActionSheetViewControlerWithType() {
    // The picker is loaded at the first tap and kept, so its delegate is set once. If loading
    // fails the pointer stays null and the next tap tries again.
    if (!optionViewControler_) {
        optionViewControler_ = std::static_pointer_cast<OptionListViewController>(
            ScreenFactory::loadNibAs<OptionListViewController>(OptionListViewController::kNibName));
        if (!optionViewControler_) {
            AppLog::log("NotificationViewController: the kind picker is not available");
            return;
        }
        optionViewControler_->setOptionListDelegate(sharedAs<NotificationViewController>());
    }
    CGRect bounds = UIScreen::mainScreen().bounds();
    // Dividing by 1.5 gives the picker two thirds of the screen height, for example 600 of 900.
    CGSize size = CGSizeMake(bounds.size.width, bounds.size.height / 1.5);
    optionViewControler_->setPreferredContentSize(size);
    // Passed at every opening, because the kept picker would otherwise still hold the kind of its
    // previous use.
    optionViewControler_->setType_notification(type_notification_);
    auto sheet = UIAlertController::alertControllerWithTitle(std::nullopt, std::nullopt,
                                                             UIAlertControllerStyleActionSheet);
    sheet->setContentViewController(optionViewControler_);
    auto cancel = UIAlertAction::actionWithTitle(kCancel, UIAlertActionStyleCancel);
    cancel->setTitleTextColor(UIColor::redColor());
    sheet->addAction(cancel);
    presentViewController(sheet, true);
    // The check for an empty list matters: front() on an empty vector is undefined behaviour.
    if (auto inner = sheet->view(); inner && !inner->subviews().empty()) {
        inner->subviews().front()->setBackgroundColor(UIColor::whiteColor());
        inner->subviews().front()->layer()->setCornerRadius(16);
    }
}

// Called by the picker with the chosen kind. The new kind is stored before the load starts, so an
// answer still due for the old kind no longer matches and is dropped.
void NotificationViewController::chooseTypeNitoficationWith(const std::shared_ptr<ListNotiToolModel>& item) {
    if (!item) return;
    notificationTableView_->setContentOffset(CGPointMake(0, 0), false);
    OptionButton_->setTitle(item->_description());
    type_notification_ = item->type();
    // Suppresses the loading indicator, blocks loading further pages by scrolling and makes the
    // next non-empty answer move the table to its top.
    isRefresh_ = true;
    currentPage_ = 1;
    loadListOfNotiWith(type_notification_);
}

void NotificationViewController::setupPullToRefresh() {
    refreshControlListNoti_ = RefreshControl::initInScrollView(notificationTableView_);
    auto weak = weakNoti();
    refreshControlListNoti_->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->pullToRefresh();
        },
        UIControlEventValueChanged);
}

// Reloads the current kind from page 1; the raised generation keeps a late next page from being
// appended to the fresh list.
void NotificationViewController::pullToRefresh() {
    isRefresh_ = true;
    currentPage_ = 1;
    loadListOfNotiWith(type_notification_);
}

void NotificationViewController::initFooterView() {
    // The overload taking the table comes first, since the separator coloured below belongs to the
    // footer it prepares.
    initFooterView(notificationTableView_);
    if (auto line = separator()) line->setBackgroundColor(notificationFooterLineColor());
}

void NotificationViewController::scrollViewDidScroll(const std::shared_ptr<UIScrollView>& scrollView) {
    if (scrollView != notificationTableView_) return;
    // The content height from the top visible edge down. Once it is no more than the frame height,
    // the bottom is in view: with content of 800 and a frame of 543, loading starts at offset 257.
    CGFloat left = scrollView->contentSize().height - scrollView->contentOffset().y;
    // Scroll events come in quick succession, so isLoading_ keeps one pull to the bottom from
    // requesting several pages. With totalPage_ at 3, pages 2 and 3 are fetched and then scrolling
    // asks for nothing more.
    if (left > scrollView->frame().size.height || isRefresh_ || isLoading_ || currentPage_ >= totalPage_) return;
    AppLog::log("Load more");
    isScrool_ = true;
    // Raised before the call because loadListOfNotiWith reads the page to request from
    // currentPage_.
    ++currentPage_;
    notificationTableView_->setTableFooterView(footerView());
    loadListOfNotiWith(type_notification_);
}

void NotificationViewController::loadListOfNotiWith(const std::string& type) {
    notificationTableView_->setBackgroundView(nullptr);
    if (!VeveHelper::checkNetworkAvailableRootVCtrl()) return;
    isLoading_ = true;
    // A refresh and a scroll load have their own signs of progress, the refresh control and the
    // table footer, so the general indicator is kept for the other loads.
    if (!isRefresh_ && !isScrool_) showLoading();
    // Copied so that the answer is handled as the page it was requested for, even if currentPage_
    // has moved on by then.
    int32_t page = currentPage_;
    // Further pages keep the generation of the list they extend. If page 2 is requested under
    // generation 4 and a refresh raises it to 5, the late page 2 fails the comparison and cannot
    // mix into the new list.
    if (page < 2) ++listGeneration_;
    uint64_t generation = listGeneration_;
    auto weak = weakNoti();
    // The answer of a page-1 load or a kind that a newer one replaced is
    // dropped: the newer one owns the list and the flags.
    auto current = [weak, generation, type]() -> std::shared_ptr<NotificationViewController> {
        auto self = weak.lock();
        if (!self || self->listGeneration_ != generation || self->type_notification_ != type) return nullptr;
        return self;
    };
    ShareData::instance()->notificationProxy()->getListOfNoti(
        type, page,
        [current, page](std::shared_ptr<NotificationResultReponse> result, const std::string& code,
                        const std::string&) {
            auto self = current();
            if (!self) return;
            // The signs of progress are removed before the code is examined, so a refused request
            // ends them too.
            self->stopLoading();
            self->notificationTableView_->setTableFooterView(nullptr);
            self->refreshControlListNoti_->endRefreshing();
            self->isScrool_ = false;
            if (code == "0" && result) {
                auto& list = lstNotiAll();
                // Page 1 replaces the list and later pages are appended. The clearing waits for an
                // accepted answer, so a refusal leaves the old rows in place.
                if (page < 2) list.clear();
                list.insert(list.end(), result->lstNotiData().begin(), result->lstNotiData().end());
                // Tests the whole list and not just this page: an empty later page keeps the rows,
                // and the empty message appears when there is nothing at all to show.
                if (!list.empty()) {
                    self->totalPage_ = result->pages();
                    if (self->isRefresh_) {
                        self->notificationTableView_->MoveToTopWithTableView();
                        self->isRefresh_ = false;
                    }
                    self->messageNoNotiLbl_->setText("");
                } else {
                    self->notificationTableView_->emtyDataWithMessage(kEmptyList);
                }
            }
            // Must follow the changes to the shared list, from which the table takes its row count
            // and contents.
            self->notificationTableView_->reloadData();
            // The content height is computed from the fixed row height, and scrollViewDidScroll
            // measures the distance to the bottom against it.
            self->notificationTableView_->setContentSize(
                CGSizeMake(self->notificationTableView_->frame().size.width, lstNotiAll().size() * kRowHeight));
            // Cleared last, so a scroll callback raised by moving, reloading or resizing the table
            // above cannot request another page in the middle of this update.
            self->isLoading_ = false;
        },
        [current](const NSError&) {
            auto self = current();
            if (!self) return;
            self->isLoading_ = false;
            self->refreshControlListNoti_->endRefreshing();
            self->stopLoading();
        });
}

void NotificationViewController::showAlertBox(const std::string& title, const std::string& message) {
    // UIKit cannot present from a screen whose view is not in a window, so in that case null is
    // passed instead of this screen.
    auto shown = view() && view()->window() ? sharedAs<UIViewController>() : nullptr;
    VeveHelper::showAlertVCtrlYesNo(shown, title, message, "OK");
}

// ==== Table =======================================================================

NSInteger NotificationViewController::numberOfRowsInSection(const std::shared_ptr<UITableView>&, NSInteger) {
    return static_cast<NSInteger>(lstNotiAll().size());
}

std::shared_ptr<UITableViewCell> NotificationViewController::cellForRowAtIndexPath(
    const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<NotificationTableViewCell>(
        tableView->dequeueReusableCellWithIdentifier(NotificationTableViewCell::kNibName));
    // Covers a dequeue that yields nothing or a cell of another class, so the table gets a usable
    // cell in either case.
    if (!cell) cell = std::make_shared<NotificationTableViewCell>();
    auto row = static_cast<size_t>(indexPath.row);
    // The list is shared and can shrink between the table's count and this call; a row past its
    // end is returned without binding.
    if (row < lstNotiAll().size()) cell->bindingData(lstNotiAll()[row]);
    return cell;
}

CGFloat NotificationViewController::heightForRowAtIndexPath(const std::shared_ptr<UITableView>&, const NSIndexPath&) {
    // Has to stay the same value that loadListOfNotiWith multiplies by the row count for the
    // content size.
    return kRowHeight;
}

void NotificationViewController::didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                         const NSIndexPath& indexPath) {
    // The record comes from the cell on screen, so it is the one the user saw and tapped. A row
    // without a cell or without a record is ignored.
    auto cell = std::dynamic_pointer_cast<NotificationTableViewCell>(tableView->cellForRowAtIndexPath(indexPath));
    auto notification = cell ? cell->data() : nullptr;
    if (!notification) return;
    auto weak = weakNoti();
    NSInteger row = indexPath.row;
    updateStatusAndShowDetailNoti(sharedAs<UIViewController>(), notification,
                                  [weak, row](const std::shared_ptr<NotificationModel>& seen) {
                                      auto self = weak.lock();
                                      // The shared list is updated even if the screen has gone,
                                      // since the next instance will show it. The range check
                                      // guards against a list that became shorter while the status
                                      // was being updated.
                                      auto& list = lstNotiAll();
                                      if (row >= 0 && static_cast<size_t>(row) < list.size())
                                          list[static_cast<size_t>(row)] = seen;
                                      if (self) {
                                          self->notificationTableView_->reloadRowsAtIndexPaths(
                                              {NSIndexPath::indexPathForRow(row, 0)}, UITableViewRowAnimationNone);
                                      }
                                      // Posted with or without the screen, because the number of
                                      // unseen notifications may have changed either way; without
                                      // it the object is an empty std::any.
                                      NSNotificationCenter::defaultCenter().postNotificationName(
                                          SideMenuNewNotifyNotification,
                                          self ? std::any(self->sharedAs<UIViewController>()) : std::any());
                                  });
}

void NotificationViewController::didDeselectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                           const NSIndexPath& indexPath) {
    // Whitens the cell itself and not its inner card, so the tint of an unseen notification stays.
    // There may be no cell if the row has scrolled out of view.
    if (auto cell = tableView->cellForRowAtIndexPath(indexPath)) cell->setBackgroundColor(UIColor::whiteColor());
}
