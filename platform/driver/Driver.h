// The UI driver: finds views on the visible screen and acts on them as a
// user would. Used by tests and by the application's console.
//
// Names: a view is found by its outlet name, accessibility label, title (a
// button's current title, a label's text, a bar button item's title), text
// field placeholder, or "#<tag>" for a tag. The search covers what the user
// sees: the alert on top (for alert buttons and fields); else the top popup;
// else the left menu when it is open; else the visible screen (the
// top-most presented controller, or inside the root the side menu's centre
// and the navigation top), plus its navigation bar items. Hidden views and
// views inside hidden ones are skipped.
//
// Every action returns a DriverResult, which converts to bool and carries a
// message naming what went wrong; after an action the driver runs the work
// it made ready on the main run loop (transition ends, alert handlers), but
// not timed work: Clock::advance runs that.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/UIKit.h"

class UIBarButtonItem;

struct DriverResult {
    bool ok = false;
    std::string message;
    explicit operator bool() const { return ok; }
    static DriverResult success() { return {true, ""}; }
    static DriverResult failure(std::string why) { return {false, std::move(why)}; }
};

struct AlertInfo {
    std::string title;
    std::string message;
    std::vector<std::string> buttons;
    std::vector<std::string> textFields;  // their texts
    bool actionSheet = false;
};

class UIDriver {
public:
    UIDriver() = default;

    // Finding.
    std::shared_ptr<UIView> find(const std::string& name) const;
    std::vector<std::shared_ptr<UIView>> findAll(const std::string& name) const;
    template <class T>
    std::shared_ptr<T> findAs(const std::string& name) const {
        for (auto& v : findAll(name))
            if (auto t = std::dynamic_pointer_cast<T>(v)) return t;
        return nullptr;
    }
    std::shared_ptr<UIBarButtonItem> findBarButton(const std::string& name) const;
    bool exists(const std::string& name) const { return find(name) != nullptr || findBarButton(name) != nullptr; }

    // Acting. tap: a button's touch-up-inside, a bar button item's action, a
    // switch's flip, a table cell's row selection, a collection cell's item
    // selection, or the view's (or its nearest ancestor's) tap recogniser.
    DriverResult tap(const std::string& name);
    // A tap on a view: a control takes it (a recogniser of an ancestor does
    // not, as on the platform); otherwise the deepest tap recogniser on the
    // view or an ancestor that accepts the touch runs, and unless it cancels
    // touches in its view, the touch goes on to the row or item of a cell
    // or, at a screen's root view, to the screen's touchesBegan/Ended.
    DriverResult tapView(const std::shared_ptr<UIView>& view);
    // A tap on the visible screen's own view, outside its controls.
    DriverResult tapBackground();
    DriverResult longPress(const std::string& name);
    DriverResult swipe(const std::string& name, unsigned direction);
    // Typing into a text field, text view or search bar (see UITextField.h
    // for the delegate order). typeText appends character by character;
    // replaceText replaces the whole text in one change.
    DriverResult typeText(const std::string& name, const std::string& text);
    DriverResult replaceText(const std::string& name, const std::string& text);
    DriverResult deleteBackward(const std::string& name, int count = 1);
    DriverResult pressReturn(const std::string& name);
    DriverResult pressSearchButton(const std::string& name);
    // Resigns the first responder (the keyboard's hide).
    DriverResult endEditing();
    DriverResult setSwitch(const std::string& name, bool on);
    DriverResult selectSegment(const std::string& name, const std::string& segmentTitle);
    DriverResult selectSegment(const std::string& name, NSUInteger index);
    DriverResult slide(const std::string& name, float value);

    // Tables: by position, or the first row whose cell shows the text (in
    // any label, field or text view of the cell). An empty table name means
    // "any table on the screen".
    DriverResult selectRow(const std::string& tableName, NSInteger section, NSInteger row);
    DriverResult selectRowWithText(const std::string& text, const std::string& tableName = "");
    DriverResult selectItem(const std::string& collectionName, NSInteger section, NSInteger item);
    // The texts shown by a table's rows, one entry per row, section by
    // section (labels of a cell joined by " | ").
    std::vector<std::string> tableRowTexts(const std::string& tableName) const;

    // Navigation.
    DriverResult tapBackButton();
    DriverResult openLeftMenu();
    DriverResult closeMenu();
    DriverResult tapPopupBackground();

    // Alerts.
    std::optional<AlertInfo> topAlert() const;
    DriverResult pressAlertButton(const std::string& title);
    DriverResult typeInAlertField(size_t index, const std::string& text);

    // What is on screen.
    // The screens from the root up: containers, navigation stack, presented
    // screens and popups, each by screen name (with its title when set).
    std::vector<std::string> screenStack() const;
    std::shared_ptr<UIViewController> visibleController() const;
    std::string renderScreen() const;

    // Runs the work ready on the main run loop until none is left.
    static void settle();

private:
    std::vector<std::shared_ptr<UIView>> searchRoots() const;
    DriverResult finish(DriverResult r);
    DriverResult notFound(const std::string& name) const;
    std::shared_ptr<UIView> findInput(const std::string& name) const;
};
