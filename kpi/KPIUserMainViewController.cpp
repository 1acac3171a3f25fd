/*
 * Builds the screen's views in code, asks the service for the user's card, and fits the buttons to
 * the role in the reply. One reply drives the whole screen: name and counters go to the labels,
 * role and e-mails to the user defaults, and the role then sets which buttons show and how tall
 * their panel is. The buttons push the ticket editor or a list, after resetting the shared state
 * (the registry's ticket or the kept filter). Callbacks hold the screen weakly, so a reply that
 * comes after it is gone does nothing.
 */
#include "kpi/KPIUserMainViewController.h"

#include "foundation/controls/BarButtons.h"
#include "foundation/helper/VeveHelper.h"
#include "foundation/registries/ShareData.h"
#include "kpi/KpiLayout.h"
#include "kpi/ListTickitKPIController.h"
#include "kpi/ObjectProxyKpiTickets.h"
#include "kpi/UpdateWorkKPIUserController.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/SideMenuContainer.h"

KPIUserMainViewController::KPIUserMainViewController() : BaseKPIUserController(kNibName) {}

// The frames are fixed for a 375 by 667 screen. The three columns are 100 wide with 5 between
// them: x = 16, then 16 + 105 = 121, then 226. Each caption has the same x as its counter, so the
// two must be moved together.
void KPIUserMainViewController::loadView() {
    using namespace KpiLayout;
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, 375, 667));
    root->setBackgroundColor(UIColor::groupTableViewBackgroundColor());
    viewHeader_ = part<UIView>(root, "viewHeader", CGRectMake(16, 80, 343, 170));
    usernameLable_ = part<UILabel>(viewHeader_, "usernameLable", CGRectMake(16, 12, 311, 40));
    caption(viewHeader_, "Đạt", CGRectMake(16, 70, 100, 24));
    caption(viewHeader_, "Chưa đạt", CGRectMake(121, 70, 100, 24));
    caption(viewHeader_, "Đang làm", CGRectMake(226, 70, 100, 24));
    ticketOkLabel_ = part<UILabel>(viewHeader_, "ticketOkLabel", CGRectMake(16, 100, 100, 40));
    ticketNotOkLabel_ = part<UILabel>(viewHeader_, "ticketNotOkLabel", CGRectMake(121, 100, 100, 40));
    ticketWorkingLabel_ = part<UILabel>(viewHeader_, "ticketWorkingLabel", CGRectMake(226, 100, 100, 40));
    viewContentAction_ = part<UIView>(root, "viewContentAction", CGRectMake(16, 280, 343, kActionsHeight));
    // The height goes into both the frame and the constraint, and setUpActionButtonWithRole later
    // keeps the two equal. Three buttons of 50 at y = 10, 65 and 120 end at 170, inside the 180.
    heightViewActionButtonConstraint_ = constraint(viewContentAction_, "heightViewActionButtonConstraint", kActionsHeight);
    // Weak, because the screen owns the buttons, and touch handlers that owned the screen in
    // return would keep both alive.
    auto weak = weakAs<KPIUserMainViewController>();
    createButton_ = button(viewContentAction_, "createButton", "Tạo phiếu mới", CGRectMake(16, 10, 311, 50), weak,
                           &KPIUserMainViewController::createTickitButton_touchupinside);
    listTickitButton_ = button(viewContentAction_, "listTickitButton", "Danh sách phiếu", CGRectMake(16, 65, 311, 50),
                               weak, &KPIUserMainViewController::listTickitButton_touchupinside);
    listRatingButton_ = button(viewContentAction_, "listRatingButton", "Danh sách đánh giá",
                               CGRectMake(16, 120, 311, 50), weak,
                               &KPIUserMainViewController::listRatingButton_touchupinside);
    setView(root);
}

// Needs the views made by loadView, which the set-up methods style. No data is requested here;
// that waits for viewDidAppear.
void KPIUserMainViewController::viewDidLoad() {
    setupUIActionView();
    setupMenuBarButtonItems();
    setupUIAvatarView();
}

void KPIUserMainViewController::setupUIActionView() { KpiLayout::cardStyle(viewContentAction_, CGSizeMake(1, 5)); }

void KPIUserMainViewController::setupUIAvatarView() {
    KpiLayout::cardStyle(viewHeader_, CGSizeMake(1, -3));
    usernameLable_->setNumberOfLines(0);
    usernameLable_->setAdjustsFontSizeToFitWidth(true);
    // A long count shrinks its font to stay within the 100-point column.
    for (const auto& counter : {ticketOkLabel_, ticketNotOkLabel_, ticketWorkingLabel_})
        counter->setAdjustsFontSizeToFitWidth(true);
}

void KPIUserMainViewController::setupMenuBarButtonItems() {
    navigationItem()->setLeftBarButtonItem(leftMenuBarButtonItem());
}

std::shared_ptr<UIBarButtonItem> KPIUserMainViewController::leftMenuBarButtonItem() {
    return BarButtons::leftMenuButton(weakAs<KPIUserMainViewController>());
}

void KPIUserMainViewController::leftSideMenuButtonPressed() {
    BarButtons::toggleLeftMenuAndSetUp(weakAs<KPIUserMainViewController>());
}

// Asking again here brings the counters up to date when the user comes back from the editor or a
// list.
void KPIUserMainViewController::viewDidAppear(bool) { KPI_ReportTicketStatus(); }

// ==== The card ===================================================================

void KPIUserMainViewController::KPI_ReportTicketStatus() {
    // Without a network nothing is asked, and the card and the buttons stay as they were.
    if (!VeveHelper::checkNetworkAvailableRootVCtrl()) return;
    showLoading();
    auto weak = weakAs<KPIUserMainViewController>();
    // Passed to showMessage as the follow-up in both cases without a usable card;
    // setUpActionButtonWithRole turns the buttons on again.
    auto disable = [weak] {
        if (auto self = weak.lock()) self->setActionsEnabled(false);
    };
    ObjectProxyKpiTickets::shared()->KPI_ReportTicketStatusCompletion(
        [weak, disable](const std::shared_ptr<MainKPIUserModel>& card, const std::string& code,
                        const std::string& message) {
            auto self = weak.lock();
            if (!self) return;
            self->stopLoading();
            if (code != "0") {
                self->showMessage(message, kOk, disable);
                return;
            }
            if (!card) {
                self->showMessage(kNoRole, kOk, disable);
                return;
            }
            self->objectResults_ = card;
            self->ticketOkLabel_->setText(std::to_string(card->ticketOk()));
            self->ticketNotOkLabel_->setText(std::to_string(card->ticketNotOk()));
            self->ticketWorkingLabel_->setText(std::to_string(card->ticketWorking()));
            self->usernameLable_->setText(card->name());
            KpiDefaults::setText(KpiDefaults::kRole, card->role());
            KpiDefaults::setText(KpiDefaults::kEmailUser, card->email());
            KpiDefaults::setText(KpiDefaults::kEmailManager, card->managerBy());
            // The role is read back from the user defaults, so this must follow the setText of
            // kRole; placed earlier it would act on the role of a previous card.
            self->setUpActionButtonWithRole(KpiDefaults::text(KpiDefaults::kRole));
        },
        [weak](const NSError&) {
            // A failed request only ends the loading; the labels, the stored role and the buttons
            // keep their last state.
            if (auto self = weak.lock()) self->stopLoading();
        });
}

void KPIUserMainViewController::setUpActionButtonWithRole(const std::string& role) {
    // For the role "1" the two remaining buttons end at 65 + 50 = 115, within the height of 120.
    // Any other role, an empty text included, gets all three buttons and 180.
    bool withoutRating = role == MainKPIUserModel::kRoleWithoutRating;
    listRatingButton_->setHidden(withoutRating);
    heightViewActionButtonConstraint_->setConstant(withoutRating ? kActionsHeightWithoutRating : kActionsHeight);
    // This is a copy of the frame, so the new height takes effect only through the setFrame below.
    CGRect frame = viewContentAction_->frame();
    frame.size.height = heightViewActionButtonConstraint_->constant();
    viewContentAction_->setFrame(frame);
    setActionsEnabled(true);
}

void KPIUserMainViewController::setActionsEnabled(bool enabled) {
    for (const auto& action : {createButton_, listTickitButton_, listRatingButton_}) action->setEnabled(enabled);
}

// ==== Actions ======================================================================

void KPIUserMainViewController::createTickitButton_touchupinside() { openViewUpdateWorkKPIcontroller(); }

void KPIUserMainViewController::listTickitButton_touchupinside() { openViewlistTickitKPIControllerWithRating(false); }

void KPIUserMainViewController::listRatingButton_touchupinside() { openViewlistTickitKPIControllerWithRating(true); }

void KPIUserMainViewController::openViewUpdateWorkKPIcontroller() {
    // A create starts from a new ticket: the registry's last ticket would
    // otherwise lend it its group, job and dates.
    ShareData::instance()->setDetailTickitModel(std::make_shared<DetailTickitModel>());
    auto editor = std::make_shared<UpdateWorkKPIUserController>();
    // Set before the push, so the editor has its mode by the time its view loads.
    editor->setActionType(UpdateWorkKPIUserController::kInsert);
    if (auto navigation = navigationController()) navigation->pushViewController(editor, true);
}

void KPIUserMainViewController::openViewlistTickitKPIControllerWithRating(bool isRating) {
    FilterTickitModel::keep(nullptr);
    auto list = std::make_shared<ListTickitKPIController>();
    // Must precede the push: in viewDidLoad the list takes its title and the visibility of its
    // create button from this flag.
    list->setIsRating(isRating);
    if (auto navigation = navigationController()) navigation->pushViewController(list, true);
}
