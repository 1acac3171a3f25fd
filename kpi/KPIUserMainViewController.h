// The KPI home: the user's card (name and three ticket counters) and up to
// three actions: create a ticket, the ticket list, the rating list (not for
// the role "1"). The card is loaded at every appearance; it keeps the role
// and the user's and manager's e-mails in the user defaults for the other
// KPI screens. Without a card (no KPI role, or a refusal) the actions stay
// disabled until a later card arrives.
#pragma once

#include <memory>
#include <string>

#include "kpi/BaseKPIUserController.h"
#include "kpi/KpiRecords.h"

class KPIUserMainViewController : public BaseKPIUserController {
public:
    static constexpr const char* kNibName = "KPIUserMainViewController";
    static constexpr const char* kNoRole = "Bạn chưa được phân quyền !";
    static constexpr CGFloat kActionsHeightWithoutRating = 120;
    static constexpr CGFloat kActionsHeight = 180;

    KPIUserMainViewController();

    std::shared_ptr<UIView> viewHeader() const { return viewHeader_; }
    std::shared_ptr<UILabel> usernameLable() const { return usernameLable_; }
    std::shared_ptr<UILabel> ticketOkLabel() const { return ticketOkLabel_; }
    std::shared_ptr<UILabel> ticketNotOkLabel() const { return ticketNotOkLabel_; }
    std::shared_ptr<UILabel> ticketWorkingLabel() const { return ticketWorkingLabel_; }
    std::shared_ptr<UIView> viewContentAction() const { return viewContentAction_; }
    std::shared_ptr<UIButton> createButton() const { return createButton_; }
    std::shared_ptr<UIButton> listTickitButton() const { return listTickitButton_; }
    std::shared_ptr<UIButton> listRatingButton() const { return listRatingButton_; }
    std::shared_ptr<NSLayoutConstraint> heightViewActionButtonConstraint() const {
        return heightViewActionButtonConstraint_;
    }
    std::shared_ptr<MainKPIUserModel> objectResults() const { return objectResults_; }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    void setupUIActionView();
    void setupUIAvatarView();
    void setupMenuBarButtonItems();
    std::shared_ptr<UIBarButtonItem> leftMenuBarButtonItem();
    void leftSideMenuButtonPressed();

    void KPI_ReportTicketStatus();
    void setUpActionButtonWithRole(const std::string& role);
    void createTickitButton_touchupinside();
    void listTickitButton_touchupinside();
    void listRatingButton_touchupinside();
    void openViewUpdateWorkKPIcontroller();
    void openViewlistTickitKPIControllerWithRating(bool isRating);

private:
    void setActionsEnabled(bool enabled);

    std::shared_ptr<UIView> viewHeader_;
    std::shared_ptr<UILabel> usernameLable_;
    std::shared_ptr<UILabel> ticketOkLabel_;
    std::shared_ptr<UILabel> ticketNotOkLabel_;
    std::shared_ptr<UILabel> ticketWorkingLabel_;
    std::shared_ptr<UIView> viewContentAction_;
    std::shared_ptr<UIButton> createButton_;
    std::shared_ptr<UIButton> listTickitButton_;
    std::shared_ptr<UIButton> listRatingButton_;
    std::shared_ptr<NSLayoutConstraint> heightViewActionButtonConstraint_;
    std::shared_ptr<MainKPIUserModel> objectResults_;
};
