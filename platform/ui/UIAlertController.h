#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/UIColor.h"
#include "platform/ui/UIViewController.h"

class UIAlertAction;
class UITextField;

enum UIAlertControllerStyle { UIAlertControllerStyleActionSheet, UIAlertControllerStyleAlert };

class UIAlertController : public UIViewController {
public:
    static std::shared_ptr<UIAlertController> alertControllerWithTitle(const std::optional<std::string>& title,
                                                                      const std::optional<std::string>& message,
                                                                      UIAlertControllerStyle style);
    const std::optional<std::string>& alertTitle() const { return title_; }
    void setAlertTitle(std::optional<std::string> t) { title_ = std::move(t); }
    const std::optional<std::string>& message() const { return message_; }
    void setMessage(std::optional<std::string> m) { message_ = std::move(m); }
    UIAlertControllerStyle preferredStyle() const { return style_; }
    const std::vector<std::shared_ptr<UIAlertAction>>& actions() const { return actions_; }
    void addAction(const std::shared_ptr<UIAlertAction>& action) { actions_.push_back(action); }
    std::shared_ptr<UIAlertAction> preferredAction() const { return preferredAction_; }
    void setPreferredAction(std::shared_ptr<UIAlertAction> a) { preferredAction_ = std::move(a); }
    // Alerts only: adds a text field, configured by the handler.
    void addTextFieldWithConfigurationHandler(
        const std::function<void(const std::shared_ptr<UITextField>&)>& configuration = nullptr);
    const std::vector<std::shared_ptr<UITextField>>& textFields() const { return textFields_; }
    // The platform's "attributedTitle" / "attributedMessage" values.
    const std::optional<NSAttributedString>& attributedTitle() const { return attributedTitle_; }
    void setAttributedTitle(std::optional<NSAttributedString> t) { attributedTitle_ = std::move(t); }
    const std::optional<NSAttributedString>& attributedMessage() const { return attributedMessage_; }
    void setAttributedMessage(std::optional<NSAttributedString> m) { attributedMessage_ = std::move(m); }
    // A controller shown inside the alert (the platform's
    // "contentViewController" value: pickers in action sheets).
    std::shared_ptr<UIViewController> contentViewController() const { return content_; }
    void setContentViewController(std::shared_ptr<UIViewController> c);
    void setViewControler(std::shared_ptr<UIViewController> screen) { setContentViewController(std::move(screen)); }
    // The title shown: the attributed title's text, else the title.
    std::string shownTitle() const;
    std::string shownMessage() const;

    // A user's press of the button with this title: the alert is dismissed,
    // then the action's handler runs on the main queue. False when no
    // enabled button has the title or the alert is not on screen.
    bool simulatePressButton(const std::string& title, std::string* why = nullptr);

    void loadView() override;
    std::string screenName() const override { return "UIAlertController"; }

private:
    std::optional<std::string> title_;
    std::optional<std::string> message_;
    UIAlertControllerStyle style_ = UIAlertControllerStyleAlert;
    std::vector<std::shared_ptr<UIAlertAction>> actions_;
    std::shared_ptr<UIAlertAction> preferredAction_;
    std::vector<std::shared_ptr<UITextField>> textFields_;
    std::optional<NSAttributedString> attributedTitle_;
    std::optional<NSAttributedString> attributedMessage_;
    std::shared_ptr<UIViewController> content_;
};

// Whether a controller is an alert (the rule "no alert over an alert" of the
// callers reads topMostViewController() with it).
bool isAlert(const std::shared_ptr<UIViewController>& controller);
