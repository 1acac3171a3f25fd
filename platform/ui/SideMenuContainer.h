// The side-menu container: a centre screen with a left menu (and an
// optional right menu) that slides open beside it.
//
// Opening and closing change the state at once and post the state-change
// notification with the "will" event; the "did" event and the completion
// follow on the next turn of the main run loop. Each time the left menu
// opens, "Have a new notify" is posted as well (object: the container).
//
// menuEnabled: while off, the user cannot open the left menu (swipe or pan:
// simulateUserOpenLeftMenu refuses); opening from code (toggle, setMenuState)
// still works, as the screens that call it show no menu button then.
// A person's opening (swipe, or the menu button's tap) passes the input
// gate first (InputGate, asked by the driver), which keeps it shut while a
// send is under way. An overlay alone (a load) holds nothing.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/UIViewController.h"

enum SideMenuState { SideMenuStateClosed, SideMenuStateLeftMenuOpen, SideMenuStateRightMenuOpen };

enum SideMenuStateEvent { SideMenuStateEventMenuWillOpen, SideMenuStateEventMenuDidOpen,
                          SideMenuStateEventMenuWillClose, SideMenuStateEventMenuDidClose };

// The container's state-change notification: object the container, user
// info "eventType" the event's number (SideMenuStateEvent) and "state" the
// new state's number.
inline constexpr const char* SideMenuStateNotificationEvent = "SideMenuStateNotificationEvent";
inline constexpr const char* SideMenuStateEventTypeKey = "eventType";
inline constexpr const char* SideMenuStateKey = "state";
// Posted each time the left menu opens.
inline constexpr const char* SideMenuNewNotifyNotification = "Have a new notify";

class SideMenuContainer : public UIViewController {
public:
    SideMenuContainer() = default;
    static std::shared_ptr<SideMenuContainer> containerWithCenterViewController(
        const std::shared_ptr<UIViewController>& center, const std::shared_ptr<UIViewController>& left,
        const std::shared_ptr<UIViewController>& right = nullptr);

    std::shared_ptr<UIViewController> centerViewController() const { return center_; }
    // Replaces the centre; the old one disappears and is dropped.
    void setCenterViewController(const std::shared_ptr<UIViewController>& center);
    std::shared_ptr<UIViewController> leftMenuViewController() const { return left_; }
    void setLeftMenuViewController(const std::shared_ptr<UIViewController>& left);
    std::shared_ptr<UIViewController> rightMenuViewController() const { return right_; }
    void setRightMenuViewController(const std::shared_ptr<UIViewController>& right);

    SideMenuState menuState() const { return state_; }
    void setMenuState(SideMenuState state, std::function<void()> completion = nullptr);
    void toggleLeftSideMenuCompletion(std::function<void()> completion = nullptr);
    void toggleRightSideMenuCompletion(std::function<void()> completion = nullptr);

    bool menuEnabled() const { return menuEnabled_; }
    void setMenuEnabled(bool e) { menuEnabled_ = e; }
    CGFloat leftMenuWidth() const { return leftWidth_; }
    void setLeftMenuWidth(CGFloat w) { leftWidth_ = w; }
    CGFloat rightMenuWidth() const { return rightWidth_; }
    void setRightMenuWidth(CGFloat w) { rightWidth_ = w; }
    double menuAnimationDuration() const { return duration_; }
    void setMenuAnimationDuration(double d) { duration_ = d; }

    // The centre's shadow.
    bool shadowEnabled() const { return shadowEnabled_; }
    void setShadowEnabled(bool e) { shadowEnabled_ = e; }
    float shadowOpacity() const { return shadowOpacity_; }
    void setShadowOpacity(float o) { shadowOpacity_ = o; }
    CGFloat shadowRadius() const { return shadowRadius_; }
    void setShadowRadius(CGFloat r) { shadowRadius_ = r; }
    UIColor shadowColor() const { return shadowColor_; }
    void setShadowColor(const UIColor& c) { shadowColor_ = c; }

    // A user's swipe that opens the left menu: refused (false, with the
    // reason) while the menu is disabled or there is no left menu.
    bool simulateUserOpenLeftMenu(std::string* why = nullptr);
    // A user's tap on the centre while a menu is open: closes it.
    bool simulateUserCloseMenu(std::string* why = nullptr);

    void loadView() override;
    void viewDidLoad() override;
    std::vector<std::shared_ptr<UIViewController>> childViewControllersForAppearance() const override;
    std::string screenName() const override { return "SideMenuContainer"; }

private:
    void postEvent(SideMenuStateEvent event);
    void installChild(const std::shared_ptr<UIViewController>& child, bool atBack);
    std::shared_ptr<UIViewController> center_;
    std::shared_ptr<UIViewController> left_;
    std::shared_ptr<UIViewController> right_;
    SideMenuState state_ = SideMenuStateClosed;
    bool menuEnabled_ = true;
    CGFloat leftWidth_ = 270;
    CGFloat rightWidth_ = 270;
    double duration_ = 0.2;
    bool shadowEnabled_ = true;
    float shadowOpacity_ = 0.75f;
    CGFloat shadowRadius_ = 10;
    UIColor shadowColor_ = UIColor::blackColor();
};
