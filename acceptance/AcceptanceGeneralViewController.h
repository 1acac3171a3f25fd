// The point-set acceptance home "Nghiệm thu tập điểm" (menu 242, or a
// notification "nghiemthu-td"): a two-position switch shows step 1
// (position 0) or the list of acceptances kept on the device (position 1).
// The home owns the bar of both; step 1 tells it, through
// AcceptanceStepOneViewControllerDelegate, what its right button is.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "acceptance/AcceptanceFromNotification.h"
#include "foundation/registries/HolderClaims.h"
#include "platform/ui/UIKit.h"

class AcepptanceStepOneController;
class AcceptanceUploadLaterViewController;

class AcceptanceStepOneViewControllerDelegate {
public:
    virtual ~AcceptanceStepOneViewControllerDelegate() = default;
    // The right button: the upload button (IsItemUploadLater), else a next
    // button enabled as `enable` says.
    virtual void hideShowNextButton(bool enable, bool IsItemUploadLater) = 0;
    // YES unlocks both bar buttons (the right one a new next button), NO
    // locks them.
    virtual void hideNavigationItem(bool show) = 0;
    // The navigation the home is on (step 1 pushes there).
    virtual std::shared_ptr<UINavigationController> hostNavigation() = 0;
};

class AcceptanceGeneralViewController : public UIViewController,
                                        public HolderClaimant,
                                        public AcceptanceStepOneViewControllerDelegate,
                                        public AcceptanceFromNotification {
public:
    static constexpr const char* kNibName = "AcceptanceGeneralViewController";
    static constexpr const char* kTitle = "Nghiệm thu tập điểm";

    AcceptanceGeneralViewController() : UIViewController(kNibName) {}

    bool isNotification() const { return isNotification_; }
    void setIsNotification(bool on) override { isNotification_ = on; }
    const std::optional<std::string>& planCode() const { return planCode_; }
    void setPlanCode(std::optional<std::string> code) override { planCode_ = std::move(code); }

    std::shared_ptr<UISegmentedControl> acceptanceSegment() const { return acceptanceSegment_; }
    std::shared_ptr<AcepptanceStepOneController> acceptanceStepOneVC() const { return acceptanceStepOneVC_; }
    std::shared_ptr<AcceptanceUploadLaterViewController> acceptanceUploadLaterVC() const {
        return acceptanceUploadLaterVC_;
    }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

    void setupMenuBarButtonItems();
    std::shared_ptr<UIBarButtonItem> leftMenuBarButtonItem();
    std::shared_ptr<UIBarButtonItem> leftMenuBarButtonItemNotification();
    std::shared_ptr<UIBarButtonItem> rightMenuBarButtonItem();
    std::shared_ptr<UIBarButtonItem> rightMenuBarButtonItemUploadLater();
    void leftSideMenuButtonPressed();
    void backButtonPressed();
    void rightSideMenuButtonPressed();
    void acceptanceSegment_valueChanged();

    void hideShowNextButton(bool enable, bool IsItemUploadLater) override;
    void hideNavigationItem(bool show) override;
    std::shared_ptr<UINavigationController> hostNavigation() override { return navigationController(); }

private:
    void createChildren();
    void showPage(NSInteger position, CGFloat top);
    CGRect pageFrame(CGFloat top) const;

    bool isNotification_ = false;
    std::optional<std::string> planCode_;
    std::shared_ptr<UISegmentedControl> acceptanceSegment_;
    std::shared_ptr<AcepptanceStepOneController> acceptanceStepOneVC_;
    std::shared_ptr<AcceptanceUploadLaterViewController> acceptanceUploadLaterVC_;
};
