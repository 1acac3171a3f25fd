// The driver acting as a user: taps, presses and swipes, typing, switches,
// segments and sliders, going back and through menus and popups, and the
// alerts' buttons and fields.
#include "platform/driver/Driver.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <sstream>

#include "platform/core/Dispatch.h"
#include "platform/driver/DriverMaps.h"
#include "platform/driver/DriverText.h"
#include "platform/driver/DriverViews.h"
#include "platform/maps/GMSMapView.h"
#include "platform/ui/CalendarView.h"
#include "platform/ui/Device.h"
#include "platform/ui/InputGate.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/SideMenuContainer.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UITouchMoves.h"
#include "platform/graphics/UIImage.h"

using DriverViews::Cover;
using DriverViews::describeView;
using DriverViews::findContainer;
using DriverViews::refusal;

// Names are tried in a fixed order: a view that find reaches, then, with the side menu open, the
// centre beside it, then a navigation bar item, and last a button of the alert on top. The first
// match decides the outcome, so a view hides a bar button or alert button of the same name.
DriverResult UIDriver::tap(const std::string& name) {
    if (auto v = find(name)) return tapView(v);
    if (auto menu = openLeftMenuContainer()) {
        auto centre = visibleController();
        // The centre's view is handed to findAllIn directly because find searches only the menu
        // while it is open. Of several matches the first one is taken.
        auto found = centre ? findAllIn({centre->view()}, name) : std::vector<std::shared_ptr<UIView>>{};
        if (!found.empty()) return tapBesideOpenMenu(menu, found.front());
        if (auto item = findBarButton(name)) {
            // Left bar items sit at the leading edge, so they are still on the strip when the
            // centre has moved aside; other bar items went off screen with it. A bar item is not a
            // view, hence the null view below, which skips the position check.
            auto left = centre->navigationItem()->leftBarButtonItems();
            if (std::find(left.begin(), left.end(), item) == left.end())
                return DriverResult::failure(quotedText(name) + " is pushed off screen by the open side menu");
            return tapBesideOpenMenu(menu, nullptr);
        }
    }
    if (auto item = findBarButton(name)) {
        // The bar belongs to the navigation controller's view, so an overlay blocks it only when
        // laid there. The screen's own view is not asked, which is why a bar button can still work
        // under an overlay that covers just the content.
        auto nav = visibleController()->navigationController();
        if (auto refused = refusal(nav ? nav->view() : nullptr, Cover::overlay, "the bar button " + quotedText(name)))
            return *refused;
        std::string why;
        if (!item->simulateTap(&why)) return finish(DriverResult::failure(why));
        return finish(DriverResult::success());
    }
    if (auto alert = topAlert()) {
        // Titles must match exactly. The press itself goes through pressAlertButton, so both ways
        // of naming an alert button behave alike.
        if (std::find(alert->buttons.begin(), alert->buttons.end(), name) != alert->buttons.end())
            return pressAlertButton(name);
    }
    return notFound(name);
}

// Takes the view the name stood for, or null for a left bar item. The view is used only to decide
// whether the finger could have landed on it; no handler of the view runs.
DriverResult UIDriver::tapBesideOpenMenu(const std::shared_ptr<SideMenuContainer>& menu,
                                         const std::shared_ptr<UIView>& view) {
    // The centre slides aside by the menu's width: only its leading strip
    // stays on screen, and a tap there closes the menu without reaching
    // what lies under it.
    if (view) {
        auto centre = visibleController();
        // The width that stays visible is the screen's width less the menu's. With a screen of 320
        // and a menu of 270 the strip is 50 wide: a view starting at x = 40 can be tapped, one
        // starting at x = 50 cannot.
        CGFloat strip = UIScreen::mainScreen().bounds().size.width - menu->leftMenuWidth();
        // Measured in the centre's own coordinates, which move with it, so x = 0 is the left edge
        // of the strip however far the centre has slid.
        CGRect frame = view->convertRectToView(view->bounds(), centre ? centre->view() : nullptr);
        if (view->isEffectivelyHidden()) return DriverResult::failure(describeView(view) + " is hidden");
        // Only the left edge counts: a wide view that starts on the strip is reachable though most
        // of it is off screen.
        if (frame.origin.x >= strip)
            return DriverResult::failure(describeView(view) + " is pushed off screen by the open side menu");
    }
    std::string why;
    if (!menu->simulateUserCloseMenu(&why)) return DriverResult::failure(why);
    // Success with a note, so that a caller who expected the named view to react can see that it
    // did not.
    return finish({true, "the side menu closed; a tap beside an open menu only closes it"});
}

// The kinds are tested from special to general. A switch and a text field are controls on the
// platform too, so they must be handled before the UIControl branch, which would merely send them
// button events. Views that are none of these go through recognisers first and then to the cell or
// screen that holds them.
DriverResult UIDriver::tapView(const std::shared_ptr<UIView>& view) {
    if (!view) return DriverResult::failure("no view to tap");
    if (view->isEffectivelyHidden()) return DriverResult::failure(describeView(view) + " is hidden");
    // Asked before anything is changed, so a refused tap leaves focus, switches and selection as
    // they were.
    if (auto refused = refusal(view)) return *refused;
    std::string why;
    if (auto sw = std::dynamic_pointer_cast<UISwitch>(view)) {
        if (!sw->simulateToggle(&why)) return DriverResult::failure(why);
        return finish(DriverResult::success());
    }
    if (auto field = std::dynamic_pointer_cast<UITextField>(view)) {
        // The field inside a search bar is not focused by itself: the tap is passed to the bar,
        // whose own branch below begins the editing. The call cannot repeat, since the bar is not
        // a text field.
        for (auto p = field->superview(); p; p = p->superview())
            if (auto bar = std::dynamic_pointer_cast<UISearchBar>(p)) return tapView(bar);
        if (!field->isTouchable()) return DriverResult::failure(describeView(view) + " is disabled");
        // A field whose screen declines the editing still took the tap (a
        // field that opens a choice instead of the keyboard).
        if (!field->becomeFirstResponder())
            return finish({true, describeView(view) + " took the tap without editing"});
        return finish(DriverResult::success());
    }
    if (auto tv = std::dynamic_pointer_cast<UITextView>(view)) {
        tv->becomeFirstResponder();
        return finish(DriverResult::success());
    }
    if (auto bar = std::dynamic_pointer_cast<UISearchBar>(view)) {
        // Unlike a text field that declines, a search bar that does not begin editing makes the
        // tap fail. The result still passes through finish, as the attempt may have made work
        // ready.
        if (!bar->becomeFirstResponder()) return finish(DriverResult::failure(describeView(view) + " did not begin editing"));
        return finish(DriverResult::success());
    }
    if (auto control = std::dynamic_pointer_cast<UIControl>(view)) {
        // A control that cannot be touched ends the tap here; it is not offered to a recogniser of
        // an ancestor.
        if (!control->isTouchable()) return DriverResult::failure(describeView(view) + " is disabled or does not accept touches");
        // Touch-down is sent as a call of its own before the release, so its handlers have run by
        // the time those for touch-up-inside and the primary action start.
        control->sendActionsForControlEvents(UIControlEventTouchDown);
        control->sendActionsForControlEvents(UIControlEventTouchUpInside | UIControlEventPrimaryActionTriggered);
        return finish(DriverResult::success());
    }
    // Views that take no touches let them through to the view behind; a
    // container that takes none blocks its whole content.
    for (auto p = view->superview(); p; p = p->superview())
        if (!p->isUserInteractionEnabled()) return DriverResult::failure(describeView(p) + " does not accept touches");
    // The loop above has made sure that every ancestor takes touches, so this climbs one step at
    // most: a label with interaction off hands the touch to its superview. It ends at null only
    // for a view that takes none and has no superview.
    auto hit = view;
    while (hit && !hit->isUserInteractionEnabled()) hit = hit->superview();
    if (!hit) return DriverResult::failure(describeView(view) + " does not accept touches");
    // The deepest tap recogniser that takes the touch. A picker is touched
    // at its centre, inside the band of its selected row.
    bool recognised = false;
    // The picker is looked for in the view that is hit, not in the one named, since these can
    // differ after the climb above.
    auto picker = std::dynamic_pointer_cast<UIPickerView>(hit);
    // Goes from the hit view outwards and stops at the first recogniser that accepts, so a
    // recogniser on a row wins over one on the whole screen and no more than one runs per tap.
    for (auto v = hit; v && !recognised; v = v->superview()) {
        CGPoint at = CGPointZero;
        // The point is converted for each ancestor in turn. A picker of 320 by 216 placed at (0,
        // 300) in its superview is touched at (160, 108) in its own coordinates and at (160, 408)
        // in the superview's. For other views the point stays zero.
        if (picker) at = picker->convertPointToView(CGPointMake(picker->bounds().midX(), picker->bounds().midY()), v);
        for (auto& r : v->gestureRecognizers()) {
            if (!std::dynamic_pointer_cast<UITapGestureRecognizer>(r) || !r->isEnabled()) continue;
            // A recogniser may turn the touch down; the search then goes on with the next one on
            // this view and after that with the ancestors.
            if (r->simulateTouchOn(hit, at)) {
                recognised = true;
                // A recogniser that cancels touches keeps the row, item or screen from seeing the
                // tap. One that does not lets the walk below run as well, so a single tap can do
                // both.
                if (r->cancelsTouchesInView()) return finish(DriverResult::success());
                break;
            }
        }
    }
    // The touch itself: the row or item of a cell, or the screen.
    for (auto v = hit; v; v = v->superview()) {
        // This second walk starts again at the hit view. A cell lies deeper than the screen that
        // holds it, so a touch inside a row selects the row and does not reach the controller's
        // touch methods.
        if (auto cell = std::dynamic_pointer_cast<UITableViewCell>(v)) {
            auto table = cell->tableView();
            auto ip = table ? table->indexPathForCell(cell) : std::nullopt;
            // A cell without a table, or one its table no longer counts as a row, has no index
            // path and so nothing to select.
            if (!ip) return DriverResult::failure(describeView(cell) + " is not a row of a table");
            if (!table->simulateSelectRow(*ip, &why)) return DriverResult::failure(why);
            return finish(DriverResult::success());
        }
        if (auto cell = std::dynamic_pointer_cast<UICollectionViewCell>(v)) {
            auto collection = cell->collectionView();
            auto ip = collection ? collection->indexPathForCell(cell) : std::nullopt;
            if (!ip) return DriverResult::failure(describeView(cell) + " is not an item of a collection");
            if (!collection->simulateSelectItem(*ip, &why)) return DriverResult::failure(why);
            return finish(DriverResult::success());
        }
        // The first view with a controller ends the walk, so a child screen takes the touch before
        // its parent does.
        if (auto controller = v->viewController()) {
            std::vector<UITouch> touches{UITouch{hit, CGPointZero}};
            // Both halves of the touch run in one delivery, so they share one call context.
            InputGate::deliver([&] {
                controller->touchesBegan(touches);
                controller->touchesEnded(touches);
            });
            return finish(DriverResult::success());
        }
    }
    // Reached when a recogniser ran without cancelling touches and no cell or screen lay above it:
    // the tap did have an effect.
    if (recognised) return finish(DriverResult::success());
    return DriverResult::failure("nothing responds to a tap on " + describeView(view));
}

// The first search root stands for the background. It goes through tapView, so the hidden and
// overlay checks hold here too, and a cancelling recogniser on the root keeps the touch from the
// screen.
DriverResult UIDriver::tapBackground() {
    auto roots = searchRoots();
    if (roots.empty()) return DriverResult::failure("no screen is shown");
    return tapView(roots.front());
}

// Climbs from the named view outwards and stops at the first long-press recogniser whose simulate
// succeeds. Unlike in tapView, a control on the way does not end the search.
DriverResult UIDriver::longPress(const std::string& name) {
    auto view = find(name);
    if (!view) return notFound(name);
    if (auto refused = refusal(view)) return *refused;
    for (auto v = view; v; v = v->superview())
        for (auto& r : v->gestureRecognizers())
            if (std::dynamic_pointer_cast<UILongPressGestureRecognizer>(r) && r->simulate())
                return finish(DriverResult::success());
    return DriverResult::failure("nothing responds to a long press on " + describeView(view));
}

DriverResult UIDriver::swipe(const std::string& name, unsigned direction) {
    auto view = find(name);
    if (!view) return notFound(name);
    if (auto refused = refusal(view)) return *refused;
    // Directions are bit flags, so one recogniser can serve several. On the platform right is 1
    // and left is 2: a recogniser set to both holds 3, and a swipe left gives 3 & 2 = 2, a match.
    // A direction of 0 matches none.
    for (auto v = view; v; v = v->superview())
        for (auto& r : v->gestureRecognizers())
            if (auto s = std::dynamic_pointer_cast<UISwipeGestureRecognizer>(r); s && (s->direction() & direction))
                if (s->simulate()) return finish(DriverResult::success());
    return DriverResult::failure("nothing responds to that swipe on " + describeView(view));
}

// Returns the first match that takes text, passing over labels or buttons of the same name, so a
// caption does not hide its field. For the inner field of a search bar the bar is returned, so
// that typing goes through the bar's own simulate methods.
std::shared_ptr<UIView> UIDriver::findInput(const std::string& name) const {
    for (auto& v : findAll(name)) {
        if (std::dynamic_pointer_cast<UITextField>(v)) {
            for (auto p = v->superview(); p; p = p->superview())
                if (std::dynamic_pointer_cast<UISearchBar>(p)) return p;
            return v;
        }
        if (std::dynamic_pointer_cast<UITextView>(v) || std::dynamic_pointer_cast<UISearchBar>(v)) return v;
    }
    return nullptr;
}

namespace {
// Type and Replace use the text and ignore the count; Delete uses the count and ignores the text.
enum class InputKind { Type, Replace, Delete };

// The shared path of all typing. It does not call finish: the callers do, which lets typeOver look
// at the first result before it sends the remaining keys.
DriverResult input(const std::shared_ptr<UIView>& view, InputKind kind, const std::string& text, int count) {
    // The keyboard lies above any overlay: a field that has it takes keys.
    if (auto refused = refusal(view, view->isFirstResponder() ? Cover::none : Cover::overlay)) return *refused;
    std::string why;
    bool ok = false;
    if (auto f = std::dynamic_pointer_cast<UITextField>(view)) {
        ok = kind == InputKind::Type      ? f->simulateTyping(text, &why)
             : kind == InputKind::Replace ? f->simulateReplaceAll(text, &why)
                                          : f->simulateDeleteBackward(count, &why);
    } else if (auto tv = std::dynamic_pointer_cast<UITextView>(view)) {
        ok = kind == InputKind::Type      ? tv->simulateTyping(text, &why)
             : kind == InputKind::Replace ? tv->simulateReplaceAll(text, &why)
                                          : tv->simulateDeleteBackward(count, &why);
    } else if (auto bar = std::dynamic_pointer_cast<UISearchBar>(view)) {
        ok = kind == InputKind::Type      ? bar->simulateTyping(text, &why)
             : kind == InputKind::Replace ? bar->simulateReplaceAll(text, &why)
                                          : bar->simulateDeleteBackward(count, &why);
    } else {
        why = describeView(view) + " does not take text";
    }
    return ok ? DriverResult::success() : DriverResult::failure(why);
}
}  // namespace

DriverResult UIDriver::typeText(const std::string& name, const std::string& text) {
    auto v = findInput(name);
    // Tells two failures apart: the name is on screen but stands for something without text input,
    // or it is not there at all.
    if (!v) return find(name) ? DriverResult::failure(quotedText(name) + " does not take text") : notFound(name);
    return finish(input(v, InputKind::Type, text, 0));
}

DriverResult UIDriver::replaceText(const std::string& name, const std::string& text) {
    auto v = findInput(name);
    if (!v) return find(name) ? DriverResult::failure(quotedText(name) + " does not take text") : notFound(name);
    // The whole text arrives as one change, so a handler does not see the partly typed texts that
    // typeText produces.
    return finish(input(v, InputKind::Replace, text, 0));
}

namespace {
// The text's first character (a whole UTF-8 sequence) and the rest.
std::pair<std::string, std::string> firstCharacter(const std::string& text) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are kept with the first byte. For
    // the bytes C3 A9 61 the end moves from 1 to 2, since A9 & C0 is 80, and stops at 61: the
    // first part is C3 A9, the rest 61. An empty text gives two empty parts.
    size_t end = text.empty() ? 0 : 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    return {text.substr(0, end), text.substr(end)};
}

std::string currentText(const std::shared_ptr<UIView>& view) {
    if (auto f = std::dynamic_pointer_cast<UITextField>(view)) return f->text();
    if (auto tv = std::dynamic_pointer_cast<UITextView>(view)) return tv->text();
    if (auto bar = std::dynamic_pointer_cast<UISearchBar>(view)) return bar->text();
    return {};
}
}  // namespace

DriverResult UIDriver::typeOver(const std::string& name, const std::string& text) {
    auto v = findInput(name);
    if (!v) return find(name) ? DriverResult::failure(quotedText(name) + " does not take text") : notFound(name);
    // With nothing to replace, the keys are typed as usual. Empty over empty is a success that
    // touches nothing and runs no handler.
    if (currentText(v).empty()) return text.empty() ? DriverResult::success() : finish(input(v, InputKind::Type, text, 0));
    // The old text selected: the first key replaces it, the others follow.
    auto [first, rest] = firstCharacter(text);
    // Typing "xyz" over "abc" replaces the whole text with "x" and leaves "yz" for the call below.
    // An empty text has an empty first part, so the replacement deletes the old text and the work
    // ends here. A refused first key ends it too, so the rest is not added to the old text.
    if (auto replaced = input(v, InputKind::Replace, first, 0); !replaced || rest.empty()) return finish(replaced);
    // Work made ready by the first change runs before the next key, as it would between a user's
    // key presses.
    settle();
    return finish(input(v, InputKind::Type, rest, 0));
}

DriverResult UIDriver::deleteBackward(const std::string& name, int count) {
    auto v = findInput(name);
    if (!v) return find(name) ? DriverResult::failure(quotedText(name) + " does not take text") : notFound(name);
    return finish(input(v, InputKind::Delete, "", count));
}

DriverResult UIDriver::pressReturn(const std::string& name) {
    auto v = findInput(name);
    if (!v) return notFound(name);
    // Cover::none because the key is on the keyboard, which an overlay does not cover.
    if (auto refused = refusal(v, Cover::none, "the return key of " + describeView(v))) return *refused;
    if (auto f = std::dynamic_pointer_cast<UITextField>(v)) {
        f->simulateReturnKey();
        return finish(DriverResult::success());
    }
    if (auto bar = std::dynamic_pointer_cast<UISearchBar>(v)) {
        bar->simulateSearchButton();
        return finish(DriverResult::success());
    }
    // In a text view the return key is a character like others, so a line break is typed through
    // the usual path.
    if (auto tv = std::dynamic_pointer_cast<UITextView>(v)) return finish(input(tv, InputKind::Type, "\n", 0));
    return DriverResult::failure(quotedText(name) + " has no return key");
}

DriverResult UIDriver::pressSearchButton(const std::string& name) {
    // The cast also gives null for a plain text field, so a name without a search bar is reported
    // as not found in either case.
    auto v = std::dynamic_pointer_cast<UISearchBar>(findInput(name));
    if (!v) return notFound(name);
    if (auto refused = refusal(v, Cover::none, "the search key of " + describeView(v))) return *refused;
    v->simulateSearchButton();
    return finish(DriverResult::success());
}

DriverResult UIDriver::endEditing() {
    auto fr = UIView::currentFirstResponder();
    // With no keyboard up the wanted state is already reached, which counts as success.
    if (!fr) return DriverResult::success();
    if (!fr->resignFirstResponder()) return finish(DriverResult::failure(describeView(fr) + " refused to end editing"));
    return finish(DriverResult::success());
}

DriverResult UIDriver::setSwitch(const std::string& name, bool on) {
    auto all = findAll(name);
    for (auto& v : all)
        if (auto sw = std::dynamic_pointer_cast<UISwitch>(v)) {
            // Compared before the refusal is asked: a switch already in the wanted state succeeds
            // even under an overlay, and its handler does not run.
            if (sw->isOn() == on) return DriverResult::success();
            if (auto refused = refusal(sw)) return *refused;
            std::string why;
            if (!sw->simulateToggle(&why)) return DriverResult::failure(why);
            return finish(DriverResult::success());
        }
    return all.empty() ? notFound(name) : DriverResult::failure(quotedText(name) + " is not a switch");
}

// Uses the first segmented control among the matches. The index is not checked here;
// simulateSelectSegment judges it and gives the reason for a failure.
DriverResult UIDriver::selectSegment(const std::string& name, NSUInteger index) {
    auto all = findAll(name);
    for (auto& v : all)
        if (auto seg = std::dynamic_pointer_cast<UISegmentedControl>(v)) {
            if (auto refused = refusal(seg)) return *refused;
            std::string why;
            if (!seg->simulateSelectSegment(index, &why)) return DriverResult::failure(why);
            return finish(DriverResult::success());
        }
    return all.empty() ? notFound(name) : DriverResult::failure(quotedText(name) + " is not a segmented control");
}

DriverResult UIDriver::selectSegment(const std::string& name, const std::string& segmentTitle) {
    auto seg = findAs<UISegmentedControl>(name);
    if (!seg) return notFound(name);
    // The first segment with exactly this title wins when titles repeat. The call by index looks
    // the name up again and meets the same control, as both take the first match in the order of
    // findAll.
    for (NSUInteger i = 0; i < seg->numberOfSegments(); ++i)
        if (seg->titleForSegmentAtIndex(i) == segmentTitle) return selectSegment(name, i);
    return DriverResult::failure(quotedText(name) + " has no segment " + quotedText(segmentTitle));
}

DriverResult UIDriver::slide(const std::string& name, float value) {
    auto slider = findAs<UISlider>(name);
    if (!slider) return find(name) ? DriverResult::failure(quotedText(name) + " is not a slider") : notFound(name);
    if (auto refused = refusal(slider)) return *refused;
    std::string why;
    if (!slider->simulateSlide(value, &why)) return DriverResult::failure(why);
    return finish(DriverResult::success());
}

DriverResult UIDriver::pressStepper(const std::string& name, bool plus) {
    auto stepper = findAs<UIStepper>(name);
    if (!stepper) return find(name) ? DriverResult::failure(quotedText(name) + " is not a stepper") : notFound(name);
    if (auto refused = refusal(stepper)) return *refused;
    std::string why;
    // Both directions report through the same reason text, so a press the stepper turns down fails
    // with the stepper's own words.
    if (!(plus ? stepper->simulateIncrement(&why) : stepper->simulateDecrement(&why))) return DriverResult::failure(why);
    return finish(DriverResult::success());
}

DriverResult UIDriver::moveFinger(const std::vector<CGPoint>& points) {
    // Must come first: front and back below need at least one point.
    if (points.empty()) return DriverResult::failure("a finger needs a point to go down on");
    auto screen = visibleController();
    // Tested before the view is asked for, since on the platform asking a controller for its view
    // loads it.
    if (!screen || !screen->isViewLoaded()) return DriverResult::failure("no screen is shown");
    auto root = screen->view();
    // A finger on the screen is a touch as a tap is: an overlay takes it.
    if (auto refused = refusal(root, Cover::overlay, "a finger on " + screen->screenName())) return *refused;
    auto touchAt = [&root](CGPoint at) { return std::vector<UITouch>{UITouch{root, at}}; };
    // Only a screen that implements UITouchMoveReceiver is told of the moves; another gets just
    // the beginning and the end.
    auto follower = std::dynamic_pointer_cast<UITouchMoveReceiver>(screen);
    // Points A, B, C give began at A, moved to B, moved to C and ended at C. A single point gives
    // began and ended at the same place with no move. The whole gesture is one delivery, so its
    // steps share a call context.
    InputGate::deliver([&] {
        screen->touchesBegan(touchAt(points.front()));
        if (follower)
            for (size_t i = 1; i < points.size(); ++i) follower->touchesMoved(touchAt(points[i]));
        screen->touchesEnded(touchAt(points.back()));
    });
    return finish(DriverResult::success());
}

// ---------------------------------------------------------------------------
// Navigation

DriverResult UIDriver::tapBackButton() {
    // Only a back button: the platform's, or a custom left item standing in
    // its place on a screen that was pushed. The first screen of a
    // navigation has none, whatever its left items do.
    auto visible = visibleController();
    auto nav = visible ? visible->navigationController() : nullptr;
    // A back button needs a visible bar and a screen below to return to, hence at least two
    // controllers. The visible screen must also be the top of that stack; otherwise the bar's
    // button would not belong to it.
    if (!nav || nav->isNavigationBarHidden() || nav->viewControllers().size() < 2 || nav->topViewController() != visible)
        return DriverResult::failure("there is no back button on screen");
    if (auto refused = refusal(nav->view(), Cover::overlay, "the back button")) return *refused;
    auto item = visible->navigationItem();
    std::string why;
    // A custom left item replaces the platform's button unless it is set to stand beside it; in
    // that case the platform's button is pressed. This is tested before hidesBackButton, so a
    // screen that hides the standard button but offers its own can still be left.
    if (auto left = item->leftBarButtonItem(); left && !item->leftItemsSupplementBackButton()) {
        if (!left->simulateTap(&why)) return DriverResult::failure(why);
        return finish(DriverResult::success());
    }
    if (item->hidesBackButton()) return DriverResult::failure("the screen hides its back button");
    if (!nav->simulateBackButton(&why)) return DriverResult::failure(why);
    return finish(DriverResult::success());
}

DriverResult UIDriver::openLeftMenu() {
    auto menu = findContainer();
    if (!menu) return DriverResult::failure("the screen has no side menu");
    // A menu that is already open skips the refusal, and the outcome is left to
    // simulateUserOpenLeftMenu below.
    if (menu->menuState() != SideMenuStateLeftMenuOpen)
        if (auto refused = refusal(menu->isViewLoaded() ? menu->view() : nullptr, Cover::none, "opening the side menu"))
            return *refused;
    // An alert or a screen presented over the menu's screens covers its
    // button and the screen's edge alike: neither can be reached.
    auto top = UIApplication::sharedApplication().topMostViewController();
    // Only a controller that was presented covers the menu. A top controller that is just part of
    // the menu's own content does not block the opening.
    if (top && top != menu && top->presentingViewController()) {
        // topAlert yields nothing when the top is not a UIAlertController; the cover is then named
        // by its controller label.
        auto alert = isAlert(top) ? topAlert() : std::nullopt;
        std::string cover = alert ? "the alert " + quotedText(alert->title)
                                  : "the presented screen " + DriverViews::controllerLabel(top);
        return DriverResult::failure("opening the side menu is refused: " + cover +
                                     " covers the menu button and the screen's edge");
    }
    std::string why;
    if (!menu->simulateUserOpenLeftMenu(&why)) return DriverResult::failure(why);
    return finish(DriverResult::success());
}

DriverResult UIDriver::closeMenu() {
    auto menu = findContainer();
    if (!menu) return DriverResult::failure("the screen has no side menu");
    std::string why;
    if (!menu->simulateUserCloseMenu(&why)) return DriverResult::failure(why);
    return finish(DriverResult::success());
}

DriverResult UIDriver::tapPopupBackground() {
    // A popover on top (with no popup shown inside it) closes on a tap
    // outside it, as the platform closes it.
    auto top = UIApplication::sharedApplication().topMostViewController();
    auto popupOnTop = PopupPresenter::topPopup();
    // Picks the view the finger would land on, for the refusal only: the background of the top
    // popup, else the view of the top controller unless that is an alert. With neither, no refusal
    // is asked.
    auto beside = popupOnTop ? PopupPresenter::backgroundOf(popupOnTop) : top && !isAlert(top) ? top->view() : nullptr;
    if (beside)
        if (auto refused = refusal(beside, Cover::none, "a tap beside the popup")) return *refused;
    if (top && !isAlert(top) && top->presentingViewController() &&
        top->modalPresentationStyle() == UIModalPresentationPopover) {
        // A popup shown inside the popover lies nearer to the user, so the tap belongs to that
        // popup and the popover stays. Both views must be loaded before they are compared, so that
        // the check itself loads none.
        auto popup = PopupPresenter::topPopup();
        bool popupInside = popup && popup->isViewLoaded() && top->isViewLoaded() &&
                           popup->view()->isDescendantOfView(top->view());
        if (!popupInside) {
            top->dismissViewControllerAnimated(true);
            return finish(DriverResult::success());
        }
    }
    std::string why;
    // Covers a popup with no popover on top and a popup inside a popover; with no popup to tap,
    // the reason comes from the presenter.
    if (!PopupPresenter::simulateBackgroundTap(&why)) return DriverResult::failure(why);
    return finish(DriverResult::success());
}

// ---------------------------------------------------------------------------
// Alerts

std::optional<AlertInfo> UIDriver::topAlert() const {
    // The cast gives null for other controllers and for no controller at all, so an empty result
    // means that the top-most one is not an alert.
    auto top = std::dynamic_pointer_cast<UIAlertController>(UIApplication::sharedApplication().topMostViewController());
    if (!top) return std::nullopt;
    AlertInfo info;
    info.title = top->shownTitle();
    info.message = top->shownMessage();
    // Buttons and fields are copied in the alert's own order, so a position in textFields is the
    // index typeInAlertField expects. The result is a snapshot and does not follow later typing.
    for (auto& a : top->actions()) info.buttons.push_back(a->title());
    for (auto& f : top->textFields()) info.textFields.push_back(f->text());
    info.actionSheet = top->preferredStyle() == UIAlertControllerStyleActionSheet;
    return info;
}

DriverResult UIDriver::pressAlertButton(const std::string& title) {
    // Only the top-most controller is considered, so an alert beneath another presented screen
    // cannot be pressed.
    auto shown = UIApplication::sharedApplication().topMostViewController();
    // The share sheet's choices are chosen as an action sheet's are.
    if (auto sheet = std::dynamic_pointer_cast<UIActivityViewController>(shown)) {
        std::string why;
        if (!sheet->simulateChoose(title, &why)) return DriverResult::failure(why);
        return finish(DriverResult::success());
    }
    auto top = std::dynamic_pointer_cast<UIAlertController>(shown);
    if (!top) return DriverResult::failure("no alert is on screen (pressing " + quotedText(title) + ")");
    std::string why;
    if (!top->simulatePressButton(title, &why)) return DriverResult::failure(why);
    return finish(DriverResult::success());
}

DriverResult UIDriver::typeInAlertField(size_t index, const std::string& text) {
    auto top = std::dynamic_pointer_cast<UIAlertController>(UIApplication::sharedApplication().topMostViewController());
    if (!top) return DriverResult::failure("no alert is on screen");
    // Indexes count from 0: an alert with two fields accepts 0 and 1 and refuses 2.
    if (index >= top->textFields().size())
        return DriverResult::failure("the alert has no text field " + std::to_string(index));
    // Uses the same input path as fields on a screen, so the text is typed after what the field
    // already holds.
    return finish(input(top->textFields()[index], InputKind::Type, text, 0));
}
