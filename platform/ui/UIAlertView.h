// The legacy alert view: a title, a message, buttons numbered in the order
// shown (the cancel button first, index 0, when there is one) and, by its
// style, text fields; show() puts it over the top-most screen and the
// delegate hears which button the user pressed.
//
// It is shown as an alert of the alert style (UIAlertController), so the
// driver and the console press its buttons and type into its fields
// ("alertTextField0", …) as into any alert. While it is shown, the alert on
// screen keeps the alert view alive; otherwise the alert view keeps its
// alert (so nothing holds the other in a cycle).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/UIViewController.h"

class UIAlertController;
class UITextField;

enum UIAlertViewStyle { UIAlertViewStyleDefault, UIAlertViewStyleSecureTextInput, UIAlertViewStylePlainTextInput,
                        UIAlertViewStyleLoginAndPasswordInput };

class UIAlertView;

// Every method is optional.
class UIAlertViewDelegate {
public:
    virtual ~UIAlertViewDelegate() = default;
    // The user pressed the button; the alert has closed.
    virtual void clickedButtonAtIndex(const std::shared_ptr<UIAlertView>& /*alertView*/, NSInteger /*buttonIndex*/) {}
    // The alert has gone: after a button (its index) or closed by code
    // (the index given, -1 when none).
    virtual void didDismissWithButtonIndex(const std::shared_ptr<UIAlertView>& /*alertView*/,
                                           NSInteger /*buttonIndex*/) {}
};

class UIAlertView : public std::enable_shared_from_this<UIAlertView> {
public:
    // The cancel button (when given) first, then the other buttons.
    static std::shared_ptr<UIAlertView> alertWithTitle(const std::string& title, const std::string& message,
                                                       const std::shared_ptr<UIAlertViewDelegate>& delegate,
                                                       const std::optional<std::string>& cancelButtonTitle,
                                                       const std::vector<std::string>& otherButtonTitles = {});
    UIAlertView();

    std::string title() const;
    void setTitle(const std::string& title);
    std::string message() const;
    void setMessage(const std::string& message);
    // A number the screen gives the alert, to tell its alerts apart.
    NSInteger tag() const { return tag_; }
    void setTag(NSInteger tag) { tag_ = tag; }
    std::shared_ptr<UIAlertViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UIAlertViewDelegate>& d) { delegate_ = d; }

    // The style decides the text fields (plain or secure input: one; login
    // and password: two). Set it before show().
    UIAlertViewStyle alertViewStyle() const { return style_; }
    void setAlertViewStyle(UIAlertViewStyle style);
    // Nothing for an index the style has no field for.
    std::shared_ptr<UITextField> textFieldAtIndex(NSInteger index) const;

    // Adds a button; its index.
    NSInteger addButtonWithTitle(const std::string& title);
    NSInteger numberOfButtons() const { return static_cast<NSInteger>(titles_.size()); }
    std::string buttonTitleAtIndex(NSInteger index) const;
    // -1 when there is none.
    NSInteger cancelButtonIndex() const { return cancelIndex_; }
    NSInteger firstOtherButtonIndex() const;

    // Presents the alert over the key window's top-most screen.
    void show();
    bool isVisible() const;
    // Closes the alert by code; the delegate hears didDismiss with the
    // index (-1: no button).
    void dismissWithClickedButtonIndex(NSInteger buttonIndex, bool animated);

    // The alert controller that shows it.
    std::shared_ptr<UIAlertController> alertController() const;

    class Controller;

private:
    void pressed(NSInteger index);
    // The alert is back with the alert view once it has closed.
    void closed();
    std::shared_ptr<Controller> held_;
    std::weak_ptr<Controller> alert_;
    std::weak_ptr<UIAlertViewDelegate> delegate_;
    UIAlertViewStyle style_ = UIAlertViewStyleDefault;
    std::vector<std::string> titles_;
    NSInteger cancelIndex_ = -1;
    NSInteger tag_ = 0;
};
