/*
 * Gives the KPI screens their common behaviour: card styling, a back button that may ask first, a
 * paging footer, calendar and picker sheets, and two loaders. The sheets report back to the screen
 * through its delegate interfaces. The loaders check the network, show the loading state, and end
 * it in whichever callback arrives. Callbacks hold the screen weakly and do nothing once it is
 * gone.
 */
#include "kpi/BaseKPIUserController.h"

#include "foundation/helper/VeveHelper.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/SiUtils.h"
#include "kpi/CalendarViewController.h"
#include "kpi/KpiLayout.h"
#include "kpi/KpiRecords.h"
#include "kpi/ObjectProxyKpiTickets.h"
#include "objects/ObjectProxy.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIActivityIndicatorView.h"

// Channels run from 0 to 255: (51, 102, 204) gives 0.2, 0.4 and 0.8.
UIColor KpiLayout::rgb(int red, int green, int blue) {
    return UIColor::colorWithRed(red / 255.0, green / 255.0, blue / 255.0, 1);
}

void KpiLayout::cardStyle(const std::shared_ptr<UIView>& view, CGSize shadowOffset) {
    view->setBackgroundColor(UIColor::whiteColor());
    auto layer = view->layer();
    layer->setCornerRadius(20);
    layer->setBorderWidth(1);
    layer->setBorderColor(UIColor::whiteColor());
    // The shadow lies outside the view's bounds, so masking to the bounds would cut it off. As a
    // result, subviews are not clipped to the rounded corners either.
    layer->setMasksToBounds(false);
    layer->setShadowColor(UIColor::grayColor());
    layer->setShadowOffset(shadowOffset);
    layer->setShadowRadius(10);
    layer->setShadowOpacity(0.9f);
}

// ==== Back button =================================================================

std::shared_ptr<UIBarButtonItem> BaseKPIUserController::leftMenuBarButtonItemBaseStep(const std::string& mode) {
    auto weak = weakAs<BaseKPIUserController>();
    auto item = std::make_shared<UIBarButtonItem>();
    // The item owns its action, so a strong pointer to the item inside it would keep the item
    // alive forever. The screen is held weakly for the same reason.
    std::weak_ptr<UIBarButtonItem> weakItem = item;
    item->setImage(UIImage::imageNamed("ic_prev"));
    item->setOutletName("ic_prev");
    // The accessibility label carries the mode: leftButtonPressedBase reads it back to choose
    // between asking and leaving at once, so changing the label later changes what the button
    // does.
    item->setAccessibilityLabel(mode);
    item->setAction([weak, weakItem] {
        if (auto self = weak.lock()) self->leftButtonPressedBase(weakItem.lock());
    });
    return item;
}

void BaseKPIUserController::leftButtonPressedBase(const std::shared_ptr<UIBarButtonItem>& button) {
    std::string mode = button ? button->accessibilityLabel() : "";
    auto weak = weakAs<BaseKPIUserController>();
    VeveHelper::dispatchMain([weak, mode] {
        // Locked again on the main queue, as the screen may have gone since the press.
        auto self = weak.lock();
        if (!self) return;
        // May run much later, after the question is answered, so it looks up the screen and its
        // navigation controller anew instead of relying on self.
        auto leave = [weak] {
            auto screen = weak.lock();
            if (screen && screen->navigationController()) screen->navigationController()->popViewControllerAnimated(true);
        };
        if (mode == kLeaveAsking) {
            self->showQuestion(kLeaveQuestion, leave);
        } else {
            leave();
        }
    });
}

// ==== Paging footer =================================================================

void BaseKPIUserController::initFooterView(const std::shared_ptr<UITableView>& tableView) {
    // Builds the footer at the screen's current width; a later change of width does not resize it.
    CGFloat width = UIScreen::mainScreen().bounds().size.width;
    footerView_ = std::make_shared<UIView>(CGRectMake(0, 0, width, 44));
    footerView_->setBackgroundColor(UIColor::clearColor());
    separator_ = std::make_shared<UIView>(CGRectMake(15, 0, width - 30, 0.5));
    separator_->setBackgroundColor(UIColor::clearColor());
    footerView_->addSubview(separator_);
    spinner_ = std::make_shared<UIActivityIndicatorView>(UIActivityIndicatorViewStyleGray);
    spinner_->setFrame(CGRectMake(0, 0, width, 30));
    // The spinner already turns while the footer is detached, so showing the footer is enough to
    // show progress.
    spinner_->startAnimating();
    footerView_->addSubview(spinner_);
    // The table starts without a footer; the new one is only kept in footerView_.
    if (tableView) tableView->setTableFooterView(nullptr);
}

// ==== Calendar and picker sheets ==========================================================

void BaseKPIUserController::openDateView_KPIUserWithType(const std::string& actionType,
                                                         const std::string& DateStringFromDate,
                                                         const std::string& dateSelected) {
    // A fresh calendar for each opening, so no date or type is left over from the last one, unlike
    // the picker below.
    auto calendar = std::make_shared<CalendarViewController>();
    calendar->setDelegate(std::static_pointer_cast<Kpi::CalendarDelegate>(sharedAs<BaseKPIUserController>()));
    calendar->setActionType(actionType);
    calendar->setDateSelected(CalendarViewController::dateFromText(dateSelected));
    // The one text DateStringFromDate serves both directions: it becomes the from date for
    // kFromDate and the to date for any other type.
    if (actionType == kFromDate)
        calendar->setDateStringFromDate(DateStringFromDate);
    else
        calendar->setDateStringTodate(DateStringFromDate);
    CGSize screen = UIScreen::mainScreen().bounds().size;
    // The sheet takes the full width and the height divided by 1.7: 850 points give a sheet of
    // 500.
    InfoViewViewController::showInActionSheet(sharedAs<UIViewController>(), calendar,
                                              CGSizeMake(screen.width, screen.height / 1.7));
}

void BaseKPIUserController::showOptionPicker(const std::string& kind,
                                             const std::vector<std::shared_ptr<ProjectObjRecord>>& items,
                                             const std::string& currentName) {
    // Created on first use and then kept. The delegate needs setting only once, while everything
    // that depends on the call is set again below, or the picker would show the previous kind,
    // name or list.
    if (!infoViewControler_) {
        infoViewControler_ = std::make_shared<InfoViewViewController>();
        infoViewControler_->setInfoViewTDDelegate(
            std::static_pointer_cast<InfoViewTDDelegate>(sharedAs<BaseKPIUserController>()));
    }
    infoViewControler_->setIsFilter(false);
    infoViewControler_->setActionType(kind);
    infoViewControler_->setName(currentName);
    infoViewControler_->setArrObjList(items);
    CGSize screen = UIScreen::mainScreen().bounds().size;
    InfoViewViewController::showInActionSheet(sharedAs<UIViewController>(), infoViewControler_,
                                              CGSizeMake(screen.width, screen.height / 1.7));
    // The table of a reused picker may still hold the rows of an earlier list, so it is reloaded
    // after the new items are set.
    infoViewControler_->infoTableView()->reloadData();
}

// The completion runs after the dismissal, or immediately within this call when nothing is
// presented, so callers can put their next step there in both cases.
void BaseKPIUserController::dismissSheet(std::function<void()> completion) {
    if (presentedViewController()) {
        dismissViewControllerAnimated(true, std::move(completion));
    } else if (completion) {
        completion();
    }
}

void BaseKPIUserController::returnToStackPosition(size_t position) {
    auto navigation = navigationController();
    if (!navigation) return;
    const auto& stack = navigation->viewControllers();
    // Positions count from 0 at the root: with three screens 0 to 2 are valid, and anything beyond
    // does nothing.
    if (position >= stack.size()) return;
    // Taken out of the stack before the pop changes it.
    auto target = stack[position];
    target->navigationItem()->setHidesBackButton(true);
    navigation->popToViewController(target, true);
}

// ==== Loaders ================================================================================

void BaseKPIUserController::getListOptionResWithType(const std::string& type, const std::string& idJob,
                                                     OptionCompletion Completion) {
    // Without a network the loader ends here: no loading state is shown and Completion is not
    // called, so callers must not wait for it.
    if (!VeveHelper::checkNetworkAvailableRootVCtrl()) return;
    showLoading();
    auto weak = weakAs<BaseKPIUserController>();
    ShareData::instance()->objectProxy()->getListOptionResWithType(
        type, idJob,
        [weak, Completion](const std::optional<std::vector<std::shared_ptr<ProjectObjRecord>>>& list,
                           const std::string& code, const std::string& message) {
            // When the screen is gone, Completion is dropped too, so it may rely on the screen
            // still existing.
            auto self = weak.lock();
            if (!self) return;
            self->stopLoading();
            if (code == "0") {
                // Success without a list gives an empty vector; nullopt is kept for failures, so
                // "no options" and "could not load" stay distinct.
                if (Completion) Completion(list ? *list : std::vector<std::shared_ptr<ProjectObjRecord>>());
                return;
            }
            // The message is shown here before Completion gets nullopt, so callers need not report
            // the failure again.
            self->showMessage(message);
            if (Completion) Completion(std::nullopt);
        },
        [weak, Completion](const NSError& error) {
            auto self = weak.lock();
            if (!self) return;
            self->stopLoading();
            self->showMessage(error.localizedDescription());
            if (Completion) Completion(std::nullopt);
        });
}

// The completion's argument is an error text: nullopt means success, the reverse of the option
// loader's. Failures are handed over, not shown here. As above, nothing is called without a
// network.
void BaseKPIUserController::getDetailTickitWithTickitID(const std::string& ticketId, DetailCompletion completion) {
    if (!VeveHelper::checkNetworkAvailableRootVCtrl()) return;
    showLoading();
    auto weak = weakAs<BaseKPIUserController>();
    ObjectProxyKpiTickets::shared()->getDetailTickitWithID(
        ticketId,
        [weak, completion](const std::shared_ptr<DetailTickitModel>& ticket, const std::string& code,
                           const std::string& message) {
            auto self = weak.lock();
            if (!self) return;
            self->stopLoading();
            // Code "0" without a ticket counts as a failure and passes on the message that came
            // with it.
            if (code == "0" && ticket) {
                // Stored before the completion runs, because the completion receives no ticket and
                // has to read it from ShareData.
                ShareData::instance()->setDetailTickitModel(ticket);
                if (completion) completion(std::nullopt);
                return;
            }
            if (completion) completion(message);
        },
        [weak, completion](const NSError& error) {
            auto self = weak.lock();
            if (!self) return;
            self->stopLoading();
            if (completion) completion(error.localizedDescription());
        });
}
