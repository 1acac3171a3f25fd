/*
 * Builds bar items and titled buttons that carry an outlet name and run a given action, and
 * toggles the side menu around a screen. The functions keep no state; each action is moved into
 * the control it belongs to.
 */
#include "foundation/controls/BarButtons.h"

#include "platform/graphics/UIImage.h"
#include "platform/ui/SideMenuContainer.h"
#include "platform/ui/UIBarButtonItem.h"

namespace BarButtons {

std::shared_ptr<UIBarButtonItem> withImage(const std::string& imageName, const std::string& label,
                                           std::function<void()> action) {
    auto item = UIBarButtonItem::itemWithImage(UIImage::imageNamed(imageName), UIBarButtonItemStylePlain,
                                               std::move(action));
    // The image name doubles as the outlet name, so two items with the same image share one.
    item->setOutletName(imageName);
    if (!label.empty()) item->setAccessibilityLabel(label);
    return item;
}

std::shared_ptr<UIButton> titledButton(const std::shared_ptr<UIView>& parent, const std::string& outlet,
                                       const std::string& title, CGRect frame, std::function<void()> action) {
    auto button = UIButton::buttonWithType(UIButtonTypeSystem);
    button->setFrame(frame);
    button->setTitle(title);
    button->setOutletName(outlet);
    button->setAccessibilityLabel(title);
    button->addTarget(std::move(action), UIControlEventTouchUpInside);
    parent->addSubview(button);
    return button;
}

void toggleLeftMenu(const UIViewController& screen, std::function<void()> toggled) {
    // Without a menu container nothing happens, and `toggled` is not called either.
    if (auto container = screen.menuContainerViewController())
        container->toggleLeftSideMenuCompletion(std::move(toggled));
}

}  // namespace BarButtons
