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
// message naming what went wrong (on success, a note when the action did
// something else than asked, as a tap beside an open menu); after an action the driver runs the work
// it made ready on the main run loop (transition ends, alert handlers), but
// not timed work: Clock::advance runs that.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/location/Location.h"
#include "platform/ui/UIKit.h"

class GMSMapView;
class GMSMarker;
class SideMenuContainer;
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
    // Every name by which a view on screen can be found (outlet names,
    // accessibility labels, titles, placeholders), in screen order.
    std::vector<std::string> names() const;
    // The same two over every screen of the application's windows, also the
    // parts that an alert, a popup, the side menu or a presented screen
    // covers: what is there, whether or not a touch can reach it.
    std::vector<std::shared_ptr<UIView>> findAllAnywhere(const std::string& name) const;
    std::vector<std::string> namesAnywhere() const;

    // Acting. tap: a button's touch-up-inside, a bar button item's action, a
    // switch's flip, a table cell's row selection, a collection cell's item
    // selection, or the view's (or its nearest ancestor's) tap recogniser.
    // While the left menu is open, a name of the centre screen beside it
    // names a spot on the strip of the centre still on screen: the tap
    // closes the menu and reaches nothing else (success, saying so in the
    // message); what the menu pushed off screen cannot be tapped.
    //
    // A shown progress overlay takes every touch on the view it is laid on
    // (and on the navigation bar when laid on the navigation's view): taps,
    // typing into a field without the keyboard, rows, switches, the back
    // button are refused, naming the overlay. Alerts and the keyboard lie
    // above it.
    //
    // Every gesture that reaches a view (taps, rows, items, fields and their
    // keys, swipes, switches, segments, steppers, sliders, pulls and
    // scrolls, the back button, bar buttons, a popup's background, the side
    // menu's opening, markers, the map and a finger on the screen) first
    // asks the input gate (InputGate): while it names a reason, nothing but
    // the alert on top is touched and the gesture fails with that reason.
    // The alert's buttons and fields, and the device's own events, are not
    // asked. The handler a gesture reaches runs in a call context of its own
    // (InputGate::deliver).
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
    // Typing over the whole text, selected, as a user does: the first key
    // replaces the old text in one change and the other keys follow one by
    // one, so the field never holds the empty text on the way (an empty
    // `text` deletes the old one); into an empty field the keys just go in.
    DriverResult typeOver(const std::string& name, const std::string& text);
    DriverResult deleteBackward(const std::string& name, int count = 1);
    DriverResult pressReturn(const std::string& name);
    DriverResult pressSearchButton(const std::string& name);
    // Resigns the first responder (the keyboard's hide).
    DriverResult endEditing();
    DriverResult setSwitch(const std::string& name, bool on);
    DriverResult selectSegment(const std::string& name, const std::string& segmentTitle);
    DriverResult selectSegment(const std::string& name, NSUInteger index);
    DriverResult slide(const std::string& name, float value);
    // A press of a stepper's plus (or minus).
    DriverResult pressStepper(const std::string& name, bool plus);
    // A finger put down on the visible screen's own view at the first point,
    // moved through the others and lifted at the last (screen coordinates
    // of that view).
    DriverResult moveFinger(const std::vector<CGPoint>& points);

    // Tables: by position, or the first row whose cell shows the text (in
    // any label, field or text view of the cell). An empty table name means
    // "any table on the screen". Pickers are chosen from as tables are: by
    // position (the section names the component) when the screen shows no
    // table, and by a row's title when no table row shows the text; the
    // row's did-select runs.
    DriverResult selectRow(const std::string& tableName, NSInteger section, NSInteger row);
    // By text: the first row with a label (field, button title) reading the
    // whole text; else the one row with a label that contains it (several:
    // a failure naming them).
    DriverResult selectRowWithText(const std::string& text, const std::string& tableName = "");
    // The table row a text names, as selectRowWithText finds it.
    DriverResult tableRowShowing(const std::string& text, std::shared_ptr<UITableView>& table,
                                 NSIndexPath& row) const;
    // A swipe-to-delete on the row, confirmed; refused while a progress
    // overlay covers the table.
    DriverResult swipeDeleteRow(const std::shared_ptr<UITableView>& table, const NSIndexPath& row);
    DriverResult selectItem(const std::string& collectionName, NSInteger section, NSInteger item);
    // Item N of section 0 of a collection (empty name: the first collection
    // on the screen): touched, or, with `pressDelete`, its cell's delete
    // button ("btnDelete") pressed.
    DriverResult touchItem(const std::string& collectionName, NSInteger item, bool pressDelete);
    // A user's pull on a table's refresh control (empty name: the first
    // table on the screen).
    DriverResult pullToRefresh(const std::string& tableName);
    // A user's scroll of a table to its end, ending with the deceleration.
    DriverResult scrollToEnd(const std::string& tableName);
    // The texts shown by a table's rows, one entry per row, section by
    // section (labels of a cell joined by " | ").
    std::vector<std::string> tableRowTexts(const std::string& tableName) const;

    // Maps (DriverMaps.cpp): the map the user sees (the first map view on
    // the visible screen) and its markers, named by title or snippet, or
    // "#N" for the N-th marker (from 0) in the map's order.
    std::shared_ptr<GMSMapView> visibleMap() const;
    std::shared_ptr<GMSMarker> findMarker(const std::string& name, std::string* why = nullptr) const;
    DriverResult tapMarker(const std::string& name);
    // A tap on the info window of the marker, which must be the selected one.
    DriverResult tapInfoWindow(const std::string& name);
    DriverResult tapMap(CLLocationCoordinate2D coordinate);
    DriverResult longPressMap(CLLocationCoordinate2D coordinate);
    DriverResult dragMarker(const std::string& name, CLLocationCoordinate2D to);
    DriverResult panMap(CLLocationCoordinate2D target, std::optional<float> zoom = std::nullopt);

    // Navigation. tapBackButton presses the back button of a pushed screen
    // (a custom left item in its place when there is one); the first screen
    // of a navigation has none.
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
    // The visible screen as text: navigation bar, views, popups and the
    // alert on top. A map shows its camera, type, overlay counts and one
    // line per marker and circle.
    std::string renderScreen() const;

    // Runs the work ready on the main run loop until none is left.
    static void settle();

private:
    std::vector<std::shared_ptr<UIView>> searchRoots() const;
    static std::vector<std::shared_ptr<UIView>> allRoots();
    static std::vector<std::string> namesIn(const std::vector<std::shared_ptr<UIView>>& roots);
    static std::vector<std::shared_ptr<UIView>> findAllIn(const std::vector<std::shared_ptr<UIView>>& roots,
                                                          const std::string& name);
    std::shared_ptr<SideMenuContainer> openLeftMenuContainer() const;
    DriverResult tapBesideOpenMenu(const std::shared_ptr<SideMenuContainer>& menu, const std::shared_ptr<UIView>& view);
    DriverResult finish(DriverResult r);
    DriverResult notFound(const std::string& name) const;
    // The named table (empty: the first on the screen) when a touch can
    // reach it.
    DriverResult touchableTable(const std::string& tableName, std::shared_ptr<UITableView>& table) const;
    // A user's choice of a picker's row.
    DriverResult choosePickerRow(const std::shared_ptr<UIPickerView>& picker, NSInteger component, NSInteger row);
    std::shared_ptr<UIView> findInput(const std::string& name) const;
};
