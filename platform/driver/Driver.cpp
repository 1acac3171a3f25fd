#include "platform/driver/Driver.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <sstream>

#include "platform/core/Dispatch.h"
#include "platform/driver/DriverMaps.h"
#include "platform/driver/DriverText.h"
#include "platform/maps/GMSMapView.h"
#include "platform/ui/CalendarView.h"
#include "platform/ui/Device.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/SideMenuContainer.h"
#include "platform/ui/UIApplication.h"
#include "platform/graphics/UIImage.h"

namespace {

std::string imageName(const std::shared_ptr<UIImage>& image) { return image ? image->name() : std::string(); }

std::string viewTitle(const std::shared_ptr<UIView>& v) {
    if (auto b = std::dynamic_pointer_cast<UIButton>(v)) return b->currentTitle();
    if (auto l = std::dynamic_pointer_cast<UILabel>(v)) return l->text();
    return {};
}

std::string viewPlaceholder(const std::shared_ptr<UIView>& v) {
    if (auto f = std::dynamic_pointer_cast<UITextField>(v)) return f->placeholder();
    if (auto s = std::dynamic_pointer_cast<UISearchBar>(v)) return s->placeholder();
    return {};
}

// Match levels, best first.
enum Level { ByOutlet, ByAccessibility, ByTitle, ByPlaceholder, ByTag, NoMatch };

Level matchLevel(const std::shared_ptr<UIView>& v, const std::string& name) {
    if (name.size() > 1 && name[0] == '#') {
        try {
            size_t used = 0;
            long tag = std::stol(name.substr(1), &used);
            if (used == name.size() - 1 && v->tag() == tag) return ByTag;
        } catch (...) {
        }
        return NoMatch;
    }
    if (!v->outletName().empty() && v->outletName() == name) return ByOutlet;
    if (!v->accessibilityLabel().empty() && v->accessibilityLabel() == name) return ByAccessibility;
    if (!v->accessibilityIdentifier().empty() && v->accessibilityIdentifier() == name) return ByAccessibility;
    if (auto t = viewTitle(v); !t.empty() && t == name) return ByTitle;
    if (auto p = viewPlaceholder(v); !p.empty() && p == name) return ByPlaceholder;
    return NoMatch;
}

void collect(const std::shared_ptr<UIView>& v, std::vector<std::shared_ptr<UIView>>& out) {
    if (!v || v->isHidden() || v->alpha() <= 0.01) return;
    out.push_back(v);
    // A table's or collection's rows are made on demand.
    if (auto t = std::dynamic_pointer_cast<UITableView>(v)) t->visibleCells();
    if (auto c = std::dynamic_pointer_cast<UICollectionView>(v)) c->visibleCells();
    auto subs = v->subviews();
    for (auto& s : subs) collect(s, out);
}

std::string describeView(const std::shared_ptr<UIView>& v) {
    std::string s = v->className();
    if (!v->outletName().empty()) s += " '" + v->outletName() + "'";
    else if (!v->accessibilityLabel().empty()) s += " '" + v->accessibilityLabel() + "'";
    else if (auto t = viewTitle(v); !t.empty()) s += " " + quotedText(t);
    return s;
}

std::string controllerLabel(const std::shared_ptr<UIViewController>& c) {
    std::string s = c->screenName();
    auto title = c->navigationItem()->title().empty() ? c->title() : c->navigationItem()->title();
    if (!title.empty()) s += " " + quotedText(title);
    return s;
}

std::shared_ptr<SideMenuContainer> findContainer() {
    auto& app = UIApplication::sharedApplication();
    auto window = app.keyWindow();
    if (!window) return nullptr;
    auto root = window->rootViewController();
    return root ? root->menuContainerViewController() : nullptr;
}

std::string cellText(const std::shared_ptr<UIView>& cell) {
    std::vector<std::shared_ptr<UIView>> views;
    collect(cell, views);
    std::vector<std::string> parts;
    for (auto& v : views) {
        std::string t;
        if (auto l = std::dynamic_pointer_cast<UILabel>(v)) t = l->text();
        else if (auto b = std::dynamic_pointer_cast<UIButton>(v)) t = b->currentTitle();
        else if (auto f = std::dynamic_pointer_cast<UITextField>(v)) t = f->text().empty() ? f->placeholder() : f->text();
        else if (auto tv = std::dynamic_pointer_cast<UITextView>(v)) t = tv->text();
        else if (auto sw = std::dynamic_pointer_cast<UISwitch>(v))
            t = std::string(sw->isOn() ? "on" : "off") + (sw->isEnabled() ? "" : " (disabled)");
        if (!t.empty()) parts.push_back(t);
    }
    std::string out;
    for (auto& p : parts) out += (out.empty() ? "" : " | ") + p;
    return out;
}

// The pictures of the application a row shows (a status mark, stars, an
// icon), by name, for the end of its printed line: " images: "a" "b"".
std::string cellImages(const std::shared_ptr<UIView>& cell) {
    std::vector<std::shared_ptr<UIView>> views;
    collect(cell, views);
    std::string out;
    for (auto& v : views)
        if (auto image = std::dynamic_pointer_cast<UIImageView>(v);
            image && !image->isEffectivelyHidden() && !imageName(image->image()).empty())
            out += " " + quotedText(imageName(image->image()));
    return out.empty() ? out : " images:" + out;
}

// Whether a collection cell shows a photograph: its image view "imageView"
// holds a picture.
bool hasPhoto(const std::shared_ptr<UIView>& cell) {
    std::vector<std::shared_ptr<UIView>> views;
    collect(cell, views);
    for (auto& v : views)
        if (auto image = std::dynamic_pointer_cast<UIImageView>(v); image && v->outletName() == "imageView")
            return image->image() != nullptr && !image->isHidden();
    return false;
}

// The shown progress overlay over `view`, if any: an overlay takes every
// touch inside the view it is laid on, for whatever lies under it.
std::shared_ptr<ProgressHUD> overlayOver(const std::shared_ptr<UIView>& view) {
    if (!view) return nullptr;
    for (auto& hud : ProgressHUD::visibleHUDs()) {
        auto host = hud->superview();
        if (!host || !hud->isUserInteractionEnabled() || hud->isEffectivelyHidden()) continue;
        if (view.get() == hud.get() || view->isDescendantOfView(hud) || !view->isDescendantOfView(host)) continue;
        if (view.get() == host.get()) return hud;
        // Under the overlay only when the branch holding the view lies below it.
        auto branch = view;
        while (branch->superview().get() != host.get()) branch = branch->superview();
        const auto& subs = host->subviews();
        auto at = [&](const std::shared_ptr<UIView>& v) { return std::find(subs.begin(), subs.end(), v) - subs.begin(); };
        if (at(hud) > at(branch)) return hud;
    }
    return nullptr;
}

DriverResult coveredByOverlay(const std::shared_ptr<UIView>& view, const std::shared_ptr<ProgressHUD>& hud) {
    std::string overlay = "the progress overlay";
    if (!hud->labelText().empty()) overlay += " " + quotedText(hud->labelText());
    return DriverResult::failure(describeView(view) + " is under " + overlay + ", which takes every touch until it goes");
}

bool cellShows(const std::shared_ptr<UIView>& cell, const std::string& text) {
    std::vector<std::shared_ptr<UIView>> views;
    collect(cell, views);
    for (auto& v : views) {
        if (auto l = std::dynamic_pointer_cast<UILabel>(v); l && l->text() == text) return true;
        if (auto b = std::dynamic_pointer_cast<UIButton>(v); b && b->currentTitle() == text) return true;
        if (auto f = std::dynamic_pointer_cast<UITextField>(v); f && f->text() == text) return true;
        if (auto tv = std::dynamic_pointer_cast<UITextView>(v); tv && tv->text() == text) return true;
    }
    return false;
}
}  // namespace

// ---------------------------------------------------------------------------

void UIDriver::settle() {
    for (int i = 0; i < 1000 && RunLoop::main().runOnce(0); ++i) {
    }
}

DriverResult UIDriver::finish(DriverResult r) {
    settle();
    return r;
}

std::shared_ptr<UIViewController> UIDriver::visibleController() const {
    return UIApplication::sharedApplication().visibleViewController();
}

namespace {
// Views a screen lays over its navigation controller's view (a panel that
// slides in under the bar): beside the screen's own view, above it.
std::vector<std::shared_ptr<UIView>> viewsOverNavigation(const std::shared_ptr<UIViewController>& visible) {
    std::vector<std::shared_ptr<UIView>> out;
    auto nav = visible ? visible->navigationController() : nullptr;
    if (!nav || !nav->isViewLoaded() || !visible->isViewLoaded()) return out;
    std::vector<UIView*> popupViews;
    for (auto& p : PopupPresenter::shownPopups()) {
        if (p->isViewLoaded()) popupViews.push_back(p->view().get());
        if (auto background = PopupPresenter::backgroundOf(p)) popupViews.push_back(background.get());
    }
    auto bar = nav->navigationBar();
    auto screen = visible->view();
    for (auto& v : nav->view()->subviews()) {
        if (v == bar || screen->isDescendantOfView(v) || std::dynamic_pointer_cast<ProgressHUD>(v)) continue;
        if (std::find(popupViews.begin(), popupViews.end(), v.get()) != popupViews.end()) continue;
        out.push_back(v);
    }
    return out;
}
}  // namespace

std::vector<std::shared_ptr<UIView>> UIDriver::searchRoots() const {
    auto& app = UIApplication::sharedApplication();
    auto top = app.topMostViewController();
    if (!top) return {};
    auto window = app.keyWindow();
    auto root = window ? window->rootViewController() : nullptr;
    std::shared_ptr<UIView> screen;
    if (top != root) {
        if (isAlert(top)) return {top->view()};
        screen = top->view();
    } else {
        screen = root->view();
    }
    // The open side menu lies over the centre and its popups.
    if (top == root)
        if (auto menu = findContainer(); menu && menu->menuState() == SideMenuStateLeftMenuOpen &&
                                         menu->leftMenuViewController())
            return {menu->leftMenuViewController()->view()};
    // The top popup over this screen covers it.
    auto popups = PopupPresenter::shownPopups();
    for (auto it = popups.rbegin(); it != popups.rend(); ++it)
        if ((*it)->isViewLoaded() && (*it)->view()->isDescendantOfView(screen)) return {(*it)->view()};
    if (top == root) {
        if (auto visible = app.visibleViewController()) {
            std::vector<std::shared_ptr<UIView>> roots{visible->view()};
            for (auto& v : viewsOverNavigation(visible)) roots.push_back(v);
            return roots;
        }
    }
    return {screen};
}

std::vector<std::shared_ptr<UIView>> UIDriver::findAll(const std::string& name) const {
    return findAllIn(searchRoots(), name);
}

namespace {
// "NAME@S.R": a control named NAME inside the cell of row R of section S of
// a table on screen (the numbers the rendering shows). Nothing when the
// name has no such ending.
struct RowControlName {
    std::string name;
    NSIndexPath row;
};

std::optional<RowControlName> rowControlName(const std::string& name) {
    size_t at = name.rfind('@');
    if (at == std::string::npos || at == 0) return std::nullopt;
    std::string place = name.substr(at + 1);
    size_t dot = place.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == place.size()) return std::nullopt;
    for (size_t i = 0; i < place.size(); ++i)
        if (i != dot && !std::isdigit(static_cast<unsigned char>(place[i]))) return std::nullopt;
    try {
        return RowControlName{name.substr(0, at),
                              {static_cast<NSInteger>(std::stol(place.substr(0, dot))),
                               static_cast<NSInteger>(std::stol(place.substr(dot + 1)))}};
    } catch (...) {
        return std::nullopt;
    }
}
}  // namespace

std::vector<std::shared_ptr<UIView>> UIDriver::findAllIn(const std::vector<std::shared_ptr<UIView>>& roots,
                                                         const std::string& name) {
    std::vector<std::shared_ptr<UIView>> views;
    for (auto& root : roots) collect(root, views);
    if (auto inRow = rowControlName(name)) {
        std::vector<std::shared_ptr<UIView>> found;
        for (auto& v : views) {
            std::shared_ptr<UIView> cell;
            if (auto table = std::dynamic_pointer_cast<UITableView>(v)) {
                if (inRow->row.section < table->numberOfSections() &&
                    inRow->row.row < table->numberOfRowsInSection(inRow->row.section))
                    cell = table->cellForRowAtIndexPath(inRow->row);
            } else if (auto collection = std::dynamic_pointer_cast<UICollectionView>(v)) {
                // An item of a collection, numbered as the rendering shows it.
                if (inRow->row.section < collection->numberOfSections() &&
                    inRow->row.row < collection->numberOfItemsInSection(inRow->row.section))
                    cell = collection->cellForItemAtIndexPath(inRow->row);
            }
            if (!cell) continue;
            for (auto& inCell : findAllIn({cell}, inRow->name)) found.push_back(inCell);
        }
        if (!found.empty()) return found;
    }
    std::vector<std::pair<Level, std::shared_ptr<UIView>>> matches;
    for (auto& v : views)
        if (auto level = matchLevel(v, name); level != NoMatch) matches.emplace_back(level, v);
    std::stable_sort(matches.begin(), matches.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<std::shared_ptr<UIView>> out;
    for (auto& m : matches) out.push_back(m.second);
    return out;
}

std::shared_ptr<UIView> UIDriver::find(const std::string& name) const {
    auto all = findAll(name);
    return all.empty() ? nullptr : all.front();
}

std::vector<std::shared_ptr<UIView>> UIDriver::allRoots() {
    std::vector<std::shared_ptr<UIView>> roots;
    for (auto& window : UIApplication::sharedApplication().windows()) {
        for (auto c = window->rootViewController(); c; c = c->presentedViewController())
            if (c->isViewLoaded()) roots.push_back(c->view());
    }
    return roots;
}

std::vector<std::shared_ptr<UIView>> UIDriver::findAllAnywhere(const std::string& name) const {
    return findAllIn(allRoots(), name);
}

std::vector<std::string> UIDriver::names() const { return namesIn(searchRoots()); }

std::vector<std::string> UIDriver::namesAnywhere() const { return namesIn(allRoots()); }

std::vector<std::string> UIDriver::namesIn(const std::vector<std::shared_ptr<UIView>>& roots) {
    std::vector<std::shared_ptr<UIView>> views;
    for (auto& root : roots) collect(root, views);
    std::vector<std::string> out;
    for (auto& v : views)
        for (const auto& name : {v->outletName(), v->accessibilityLabel(), v->accessibilityIdentifier(), viewTitle(v),
                                 viewPlaceholder(v)})
            if (!name.empty()) out.push_back(name);
    return out;
}

std::shared_ptr<SideMenuContainer> UIDriver::openLeftMenuContainer() const {
    auto& app = UIApplication::sharedApplication();
    auto window = app.keyWindow();
    auto root = window ? window->rootViewController() : nullptr;
    if (!root || app.topMostViewController() != root) return nullptr;
    auto menu = findContainer();
    if (!menu || menu->menuState() != SideMenuStateLeftMenuOpen || !menu->leftMenuViewController()) return nullptr;
    return menu;
}

std::shared_ptr<UIBarButtonItem> UIDriver::findBarButton(const std::string& name) const {
    auto& app = UIApplication::sharedApplication();
    auto top = app.topMostViewController();
    if (top && isAlert(top)) return nullptr;
    auto visible = app.visibleViewController();
    if (!visible || !visible->navigationController()) return nullptr;
    auto item = visible->navigationItem();
    std::vector<std::shared_ptr<UIBarButtonItem>> items = item->leftBarButtonItems();
    for (auto& r : item->rightBarButtonItems()) items.push_back(r);
    for (auto& b : items) {
        if (!b) continue;
        if ((!b->outletName().empty() && b->outletName() == name) ||
            (!b->accessibilityLabel().empty() && b->accessibilityLabel() == name) ||
            (!b->title().empty() && b->title() == name) ||
            (!imageName(b->image()).empty() && imageName(b->image()) == name))
            return b;
    }
    return nullptr;
}

DriverResult UIDriver::notFound(const std::string& name) const {
    std::string msg = "nothing on screen is named " + quotedText(name);
    if (auto alert = topAlert()) msg += " (an alert is on top: " + quotedText(alert->title) + ")";
    else if (auto v = visibleController()) msg += " (screen: " + v->screenName() + ")";
    return DriverResult::failure(msg);
}

// ---------------------------------------------------------------------------
// Acting

DriverResult UIDriver::tap(const std::string& name) {
    if (auto v = find(name)) return tapView(v);
    if (auto menu = openLeftMenuContainer()) {
        auto centre = visibleController();
        auto found = centre ? findAllIn({centre->view()}, name) : std::vector<std::shared_ptr<UIView>>{};
        if (!found.empty()) return tapBesideOpenMenu(menu, found.front());
        if (auto item = findBarButton(name)) {
            auto left = centre->navigationItem()->leftBarButtonItems();
            if (std::find(left.begin(), left.end(), item) == left.end())
                return DriverResult::failure(quotedText(name) + " is pushed off screen by the open side menu");
            return tapBesideOpenMenu(menu, nullptr);
        }
    }
    if (auto item = findBarButton(name)) {
        if (auto nav = visibleController()->navigationController())
            if (auto hud = overlayOver(nav->view())) return coveredByOverlay(nav->view(), hud);
        std::string why;
        if (!item->simulateTap(&why)) return finish(DriverResult::failure(why));
        return finish(DriverResult::success());
    }
    if (auto alert = topAlert()) {
        if (std::find(alert->buttons.begin(), alert->buttons.end(), name) != alert->buttons.end())
            return pressAlertButton(name);
    }
    return notFound(name);
}

DriverResult UIDriver::tapBesideOpenMenu(const std::shared_ptr<SideMenuContainer>& menu,
                                         const std::shared_ptr<UIView>& view) {
    // The centre slides aside by the menu's width: only its leading strip
    // stays on screen, and a tap there closes the menu without reaching
    // what lies under it.
    if (view) {
        auto centre = visibleController();
        CGFloat strip = UIScreen::mainScreen().bounds().size.width - menu->leftMenuWidth();
        CGRect frame = view->convertRectToView(view->bounds(), centre ? centre->view() : nullptr);
        if (view->isEffectivelyHidden()) return DriverResult::failure(describeView(view) + " is hidden");
        if (frame.origin.x >= strip)
            return DriverResult::failure(describeView(view) + " is pushed off screen by the open side menu");
    }
    std::string why;
    if (!menu->simulateUserCloseMenu(&why)) return DriverResult::failure(why);
    return finish({true, "the side menu closed; a tap beside an open menu only closes it"});
}

DriverResult UIDriver::tapView(const std::shared_ptr<UIView>& view) {
    if (!view) return DriverResult::failure("no view to tap");
    if (view->isEffectivelyHidden()) return DriverResult::failure(describeView(view) + " is hidden");
    if (auto hud = overlayOver(view)) return coveredByOverlay(view, hud);
    std::string why;
    if (auto sw = std::dynamic_pointer_cast<UISwitch>(view)) {
        if (!sw->simulateToggle(&why)) return DriverResult::failure(why);
        return finish(DriverResult::success());
    }
    if (auto field = std::dynamic_pointer_cast<UITextField>(view)) {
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
        if (!bar->becomeFirstResponder()) return finish(DriverResult::failure(describeView(view) + " did not begin editing"));
        return finish(DriverResult::success());
    }
    if (auto control = std::dynamic_pointer_cast<UIControl>(view)) {
        if (!control->isTouchable()) return DriverResult::failure(describeView(view) + " is disabled or does not accept touches");
        control->sendActionsForControlEvents(UIControlEventTouchDown);
        control->sendActionsForControlEvents(UIControlEventTouchUpInside | UIControlEventPrimaryActionTriggered);
        return finish(DriverResult::success());
    }
    // Views that take no touches let them through to the view behind; a
    // container that takes none blocks its whole content.
    for (auto p = view->superview(); p; p = p->superview())
        if (!p->isUserInteractionEnabled()) return DriverResult::failure(describeView(p) + " does not accept touches");
    auto hit = view;
    while (hit && !hit->isUserInteractionEnabled()) hit = hit->superview();
    if (!hit) return DriverResult::failure(describeView(view) + " does not accept touches");
    // The deepest tap recogniser that takes the touch. A picker is touched
    // at its centre, inside the band of its selected row.
    bool recognised = false;
    auto picker = std::dynamic_pointer_cast<UIPickerView>(hit);
    for (auto v = hit; v && !recognised; v = v->superview()) {
        CGPoint at = CGPointZero;
        if (picker) at = picker->convertPointToView(CGPointMake(picker->bounds().midX(), picker->bounds().midY()), v);
        for (auto& r : v->gestureRecognizers()) {
            if (!std::dynamic_pointer_cast<UITapGestureRecognizer>(r) || !r->isEnabled()) continue;
            if (r->simulateTouchOn(hit, at)) {
                recognised = true;
                if (r->cancelsTouchesInView()) return finish(DriverResult::success());
                break;
            }
        }
    }
    // The touch itself: the row or item of a cell, or the screen.
    for (auto v = hit; v; v = v->superview()) {
        if (auto cell = std::dynamic_pointer_cast<UITableViewCell>(v)) {
            auto table = cell->tableView();
            auto ip = table ? table->indexPathForCell(cell) : std::nullopt;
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
        if (auto controller = v->viewController()) {
            std::vector<UITouch> touches{UITouch{hit, CGPointZero}};
            controller->touchesBegan(touches);
            controller->touchesEnded(touches);
            return finish(DriverResult::success());
        }
    }
    if (recognised) return finish(DriverResult::success());
    return DriverResult::failure("nothing responds to a tap on " + describeView(view));
}

DriverResult UIDriver::tapBackground() {
    auto roots = searchRoots();
    if (roots.empty()) return DriverResult::failure("no screen is shown");
    return tapView(roots.front());
}

DriverResult UIDriver::longPress(const std::string& name) {
    auto view = find(name);
    if (!view) return notFound(name);
    if (auto hud = overlayOver(view)) return coveredByOverlay(view, hud);
    for (auto v = view; v; v = v->superview())
        for (auto& r : v->gestureRecognizers())
            if (std::dynamic_pointer_cast<UILongPressGestureRecognizer>(r) && r->simulate())
                return finish(DriverResult::success());
    return DriverResult::failure("nothing responds to a long press on " + describeView(view));
}

DriverResult UIDriver::swipe(const std::string& name, unsigned direction) {
    auto view = find(name);
    if (!view) return notFound(name);
    if (auto hud = overlayOver(view)) return coveredByOverlay(view, hud);
    for (auto v = view; v; v = v->superview())
        for (auto& r : v->gestureRecognizers())
            if (auto s = std::dynamic_pointer_cast<UISwipeGestureRecognizer>(r); s && (s->direction() & direction))
                if (s->simulate()) return finish(DriverResult::success());
    return DriverResult::failure("nothing responds to that swipe on " + describeView(view));
}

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
enum class InputKind { Type, Replace, Delete };

DriverResult input(const std::shared_ptr<UIView>& view, InputKind kind, const std::string& text, int count) {
    // The keyboard lies above any overlay: a field that has it takes keys.
    if (!view->isFirstResponder())
        if (auto hud = overlayOver(view)) return coveredByOverlay(view, hud);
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
    if (!v) return find(name) ? DriverResult::failure(quotedText(name) + " does not take text") : notFound(name);
    return finish(input(v, InputKind::Type, text, 0));
}

DriverResult UIDriver::replaceText(const std::string& name, const std::string& text) {
    auto v = findInput(name);
    if (!v) return find(name) ? DriverResult::failure(quotedText(name) + " does not take text") : notFound(name);
    return finish(input(v, InputKind::Replace, text, 0));
}

namespace {
// The text's first character (a whole UTF-8 sequence) and the rest.
std::pair<std::string, std::string> firstCharacter(const std::string& text) {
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
    if (currentText(v).empty()) return text.empty() ? DriverResult::success() : finish(input(v, InputKind::Type, text, 0));
    // The old text selected: the first key replaces it, the others follow.
    auto [first, rest] = firstCharacter(text);
    if (auto replaced = input(v, InputKind::Replace, first, 0); !replaced || rest.empty()) return finish(replaced);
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
    if (auto f = std::dynamic_pointer_cast<UITextField>(v)) {
        f->simulateReturnKey();
        return finish(DriverResult::success());
    }
    if (auto bar = std::dynamic_pointer_cast<UISearchBar>(v)) {
        bar->simulateSearchButton();
        return finish(DriverResult::success());
    }
    if (auto tv = std::dynamic_pointer_cast<UITextView>(v)) return finish(input(tv, InputKind::Type, "\n", 0));
    return DriverResult::failure(quotedText(name) + " has no return key");
}

DriverResult UIDriver::pressSearchButton(const std::string& name) {
    auto v = std::dynamic_pointer_cast<UISearchBar>(findInput(name));
    if (!v) return notFound(name);
    v->simulateSearchButton();
    return finish(DriverResult::success());
}

DriverResult UIDriver::endEditing() {
    auto fr = UIView::currentFirstResponder();
    if (!fr) return DriverResult::success();
    if (!fr->resignFirstResponder()) return finish(DriverResult::failure(describeView(fr) + " refused to end editing"));
    return finish(DriverResult::success());
}

DriverResult UIDriver::setSwitch(const std::string& name, bool on) {
    auto all = findAll(name);
    for (auto& v : all)
        if (auto sw = std::dynamic_pointer_cast<UISwitch>(v)) {
            if (sw->isOn() == on) return DriverResult::success();
    if (auto hud = overlayOver(sw)) return coveredByOverlay(sw, hud);
            std::string why;
            if (!sw->simulateToggle(&why)) return DriverResult::failure(why);
            return finish(DriverResult::success());
        }
    return all.empty() ? notFound(name) : DriverResult::failure(quotedText(name) + " is not a switch");
}

DriverResult UIDriver::selectSegment(const std::string& name, NSUInteger index) {
    auto all = findAll(name);
    for (auto& v : all)
        if (auto seg = std::dynamic_pointer_cast<UISegmentedControl>(v)) {
    if (auto hud = overlayOver(seg)) return coveredByOverlay(seg, hud);
            std::string why;
            if (!seg->simulateSelectSegment(index, &why)) return DriverResult::failure(why);
            return finish(DriverResult::success());
        }
    return all.empty() ? notFound(name) : DriverResult::failure(quotedText(name) + " is not a segmented control");
}

DriverResult UIDriver::selectSegment(const std::string& name, const std::string& segmentTitle) {
    auto seg = findAs<UISegmentedControl>(name);
    if (!seg) return notFound(name);
    for (NSUInteger i = 0; i < seg->numberOfSegments(); ++i)
        if (seg->titleForSegmentAtIndex(i) == segmentTitle) return selectSegment(name, i);
    return DriverResult::failure(quotedText(name) + " has no segment " + quotedText(segmentTitle));
}

DriverResult UIDriver::slide(const std::string& name, float value) {
    auto slider = findAs<UISlider>(name);
    if (!slider) return find(name) ? DriverResult::failure(quotedText(name) + " is not a slider") : notFound(name);
    if (auto hud = overlayOver(slider)) return coveredByOverlay(slider, hud);
    std::string why;
    if (!slider->simulateSlide(value, &why)) return DriverResult::failure(why);
    return finish(DriverResult::success());
}

// ---------------------------------------------------------------------------
// Tables

namespace {
// Every row of a table, section by section, on screen or not.
std::vector<NSIndexPath> everyRow(const std::shared_ptr<UITableView>& table) {
    std::vector<NSIndexPath> out;
    for (NSInteger s = 0; s < table->numberOfSections(); ++s)
        for (NSInteger r = 0; r < table->numberOfRowsInSection(s); ++r) out.push_back({s, r});
    return out;
}

// A row's cell read where it lies: a row off screen has its cell made for the
// reading and put away again, so that reading a long table holds no more
// cells than the screen does.
template <class Read>
auto readRow(const std::shared_ptr<UITableView>& table, const NSIndexPath& ip, Read read) {
    auto cell = table->cellForRowAtIndexPath(ip);
    auto result = read(cell);
    table->recycleCellsOffScreen();
    return result;
}

// A finger brings a row inside the table's bounds before touching it.
void scrollIntoView(const std::shared_ptr<UITableView>& table, const NSIndexPath& ip) {
    if (ip.section < 0 || ip.section >= table->numberOfSections() || ip.row < 0 ||
        ip.row >= table->numberOfRowsInSection(ip.section))
        return;
    table->scrollToRowAtIndexPath(ip, UITableViewScrollPositionNone, false);
}

std::vector<std::shared_ptr<UITableView>> tablesIn(const std::vector<std::shared_ptr<UIView>>& roots) {
    std::vector<std::shared_ptr<UIView>> views;
    for (auto& r : roots) collect(r, views);
    std::vector<std::shared_ptr<UITableView>> out;
    for (auto& v : views)
        if (auto t = std::dynamic_pointer_cast<UITableView>(v)) out.push_back(t);
    return out;
}
}  // namespace

namespace {
// The pickers the user sees, in screen order.
std::vector<std::shared_ptr<UIPickerView>> visiblePickersIn(const std::vector<std::shared_ptr<UIView>>& roots) {
    std::vector<std::shared_ptr<UIView>> views;
    for (auto& r : roots) collect(r, views);
    std::vector<std::shared_ptr<UIPickerView>> out;
    for (auto& v : views)
        if (auto p = std::dynamic_pointer_cast<UIPickerView>(v); p && !p->isEffectivelyHidden()) out.push_back(p);
    return out;
}
}  // namespace

DriverResult UIDriver::choosePickerRow(const std::shared_ptr<UIPickerView>& picker, NSInteger component,
                                       NSInteger row) {
    if (auto hud = overlayOver(picker)) return coveredByOverlay(picker, hud);
    std::string why;
    if (!picker->simulateSelectRow(row, component, &why)) return DriverResult::failure(why);
    return finish(DriverResult::success());
}

DriverResult UIDriver::selectRow(const std::string& tableName, NSInteger section, NSInteger row) {
    std::shared_ptr<UITableView> table;
    // Without a table on the screen, the row is a visible picker's: the
    // section names its component.
    if (tableName.empty() && tablesIn(searchRoots()).empty())
        if (auto pickers = visiblePickersIn(searchRoots()); !pickers.empty())
            return choosePickerRow(pickers.front(), section, row);
    if (auto found = touchableTable(tableName, table); !found) return found;
    scrollIntoView(table, {section, row});
    std::string why;
    if (!table->simulateSelectRow({section, row}, &why)) return DriverResult::failure(why);
    return finish(DriverResult::success());
}

namespace {
bool cellContains(const std::shared_ptr<UIView>& cell, const std::string& text) {
    std::vector<std::shared_ptr<UIView>> views;
    collect(cell, views);
    auto has = [&text](const std::string& shown) { return shown.find(text) != std::string::npos; };
    for (auto& v : views) {
        if (auto l = std::dynamic_pointer_cast<UILabel>(v); l && has(l->text())) return true;
        if (auto b = std::dynamic_pointer_cast<UIButton>(v); b && has(b->currentTitle())) return true;
        if (auto f = std::dynamic_pointer_cast<UITextField>(v); f && has(f->text())) return true;
        if (auto tv = std::dynamic_pointer_cast<UITextView>(v); tv && has(tv->text())) return true;
    }
    return false;
}

// A row that shows a text: of a table, or of a picker's wheel.
struct RowShowing {
    std::shared_ptr<UITableView> table;
    std::shared_ptr<UIPickerView> picker;
    NSIndexPath row;  // for a picker: (component, row)
    std::string shown;
};

// The rows whose label reads the whole text, else those whose label
// contains it; table rows before picker rows.
std::vector<RowShowing> rowsShowing(const std::vector<std::shared_ptr<UITableView>>& tables,
                                    const std::vector<std::shared_ptr<UIPickerView>>& pickers,
                                    const std::string& text, bool* wholeText) {
    for (bool whole : {true, false}) {
        *wholeText = whole;
        std::vector<RowShowing> found;
        // Every row, on screen or not: a finger scrolls to the one it wants.
        for (auto& table : tables)
            for (auto& ip : everyRow(table)) {
                auto shown = readRow(table, ip, [&](const std::shared_ptr<UITableViewCell>& cell) {
                    return cell && (whole ? cellShows(cell, text) : cellContains(cell, text))
                               ? std::optional<std::string>(cellText(cell))
                               : std::nullopt;
                });
                if (shown) found.push_back({table, nullptr, ip, *shown});
            }
        for (auto& picker : pickers)
            for (NSInteger c = 0; c < picker->numberOfComponents(); ++c)
                for (NSInteger r = 0; r < picker->numberOfRowsInComponent(c); ++r) {
                    std::string title = picker->titleForRow(r, c);
                    if (whole ? title == text : title.find(text) != std::string::npos)
                        found.push_back({nullptr, picker, {c, r}, title});
                }
        if (!found.empty()) return found;
    }
    return {};
}

// Several rows contain the text: which ones, so the person can say more.
DriverResult severalRows(const std::vector<RowShowing>& rows, const std::string& text) {
    std::string why = std::to_string(rows.size()) + " rows show " + quotedText(text) + ":";
    constexpr size_t kListed = 10;
    for (size_t i = 0; i < rows.size() && i < kListed; ++i)
        why += " [" + std::to_string(rows[i].row.section) + "." + std::to_string(rows[i].row.row) + "] " +
               quotedText(rows[i].shown) + (i + 1 < rows.size() ? ";" : "");
    if (rows.size() > kListed) why += " …";
    return DriverResult::failure(why + " (give a row's whole text or more of it)");
}
}  // namespace

DriverResult UIDriver::selectRowWithText(const std::string& text, const std::string& tableName) {
    std::vector<std::shared_ptr<UITableView>> tables;
    if (tableName.empty()) tables = tablesIn(searchRoots());
    else if (auto t = findAs<UITableView>(tableName)) tables.push_back(t);
    else return notFound(tableName);
    std::vector<std::shared_ptr<UIPickerView>> pickers;
    if (tableName.empty()) pickers = visiblePickersIn(searchRoots());
    bool whole = false;
    auto rows = rowsShowing(tables, pickers, text, &whole);
    if (rows.empty()) return DriverResult::failure("no table or picker row shows " + quotedText(text));
    // A whole label chooses its first row; a part of one must be in one row.
    if (!whole && rows.size() > 1) return severalRows(rows, text);
    const auto& chosen = rows.front();
    if (chosen.picker) return choosePickerRow(chosen.picker, chosen.row.section, chosen.row.row);
    if (auto hud = overlayOver(chosen.table)) return coveredByOverlay(chosen.table, hud);
    scrollIntoView(chosen.table, chosen.row);
    std::string why;
    if (!chosen.table->simulateSelectRow(chosen.row, &why)) return DriverResult::failure(why);
    return finish(DriverResult::success());
}

DriverResult UIDriver::tableRowShowing(const std::string& text, std::shared_ptr<UITableView>& table,
                                       NSIndexPath& row) const {
    bool whole = false;
    auto rows = rowsShowing(tablesIn(searchRoots()), {}, text, &whole);
    if (rows.empty()) return DriverResult::failure("no table row shows " + quotedText(text));
    if (!whole && rows.size() > 1) return severalRows(rows, text);
    table = rows.front().table;
    row = rows.front().row;
    return DriverResult::success();
}

DriverResult UIDriver::selectItem(const std::string& collectionName, NSInteger section, NSInteger item) {
    auto collection = findAs<UICollectionView>(collectionName);
    if (!collection) return notFound(collectionName);
    if (auto hud = overlayOver(collection)) return coveredByOverlay(collection, hud);
    std::string why;
    if (!collection->simulateSelectItem({section, item}, &why)) return DriverResult::failure(why);
    return finish(DriverResult::success());
}

namespace {
std::vector<std::shared_ptr<UICollectionView>> collectionsIn(const std::vector<std::shared_ptr<UIView>>& roots) {
    std::vector<std::shared_ptr<UIView>> views;
    for (auto& r : roots) collect(r, views);
    std::vector<std::shared_ptr<UICollectionView>> out;
    for (auto& v : views)
        if (auto c = std::dynamic_pointer_cast<UICollectionView>(v); c && !c->isHidden()) out.push_back(c);
    return out;
}
}  // namespace

DriverResult UIDriver::touchItem(const std::string& collectionName, NSInteger item, bool pressDelete) {
    std::shared_ptr<UICollectionView> collection;
    if (collectionName.empty()) {
        auto collections = collectionsIn(searchRoots());
        if (collections.empty()) return DriverResult::failure("no collection on screen");
        collection = collections.front();
    } else {
        collection = findAs<UICollectionView>(collectionName);
        if (!collection) return notFound(collectionName);
    }
    if (!pressDelete) return selectItem(collection->outletName().empty() ? collectionName : collection->outletName(), 0, item);
    if (item < 0 || item >= collection->numberOfItemsInSection(0))
        return DriverResult::failure("the collection has no item " + std::to_string(item));
    auto cell = collection->cellForItemAtIndexPath({0, item});
    std::vector<std::shared_ptr<UIView>> views;
    if (cell) collect(cell, views);
    for (auto& v : views) {
        if (v->outletName() != "btnDelete") continue;
        if (v->isHidden()) return DriverResult::failure("item " + std::to_string(item) + " has nothing to delete");
        return tapView(v);
    }
    return DriverResult::failure("item " + std::to_string(item) + " has no delete button");
}

DriverResult UIDriver::touchableTable(const std::string& tableName, std::shared_ptr<UITableView>& table) const {
    if (tableName.empty()) {
        auto tables = tablesIn(searchRoots());
        if (tables.empty()) return DriverResult::failure("no table on screen");
        table = tables.front();
    } else {
        table = findAs<UITableView>(tableName);
        if (!table) return notFound(tableName);
    }
    if (auto hud = overlayOver(table)) return coveredByOverlay(table, hud);
    return DriverResult::success();
}

DriverResult UIDriver::pullToRefresh(const std::string& tableName) {
    std::shared_ptr<UITableView> table;
    if (auto found = touchableTable(tableName, table); !found) return found;
    auto refresh = table->refreshControl();
    if (!refresh) return DriverResult::failure(describeView(table) + " cannot be pulled to refresh");
    refresh->simulatePull();
    return finish(DriverResult::success());
}

DriverResult UIDriver::scrollToEnd(const std::string& tableName) {
    std::shared_ptr<UITableView> table;
    if (auto found = touchableTable(tableName, table); !found) return found;
    CGFloat end = std::max<CGFloat>(0, table->contentSize().height - table->frame().size.height);
    table->simulateDrag(CGPointMake(0, end));
    return finish(DriverResult::success());
}

std::vector<std::string> UIDriver::tableRowTexts(const std::string& tableName) const {
    std::vector<std::string> out;
    std::shared_ptr<UITableView> table;
    if (tableName.empty()) {
        auto tables = tablesIn(searchRoots());
        if (!tables.empty()) table = tables.front();
    } else {
        table = findAs<UITableView>(tableName);
    }
    if (!table) return out;
    for (auto& ip : everyRow(table))
        out.push_back(readRow(table, ip, [](const std::shared_ptr<UITableViewCell>& cell) {
            return cell ? cellText(cell) : std::string();
        }));
    return out;
}

// ---------------------------------------------------------------------------
// Navigation

DriverResult UIDriver::tapBackButton() {
    // Only a back button: the platform's, or a custom left item standing in
    // its place on a screen that was pushed. The first screen of a
    // navigation has none, whatever its left items do.
    auto visible = visibleController();
    auto nav = visible ? visible->navigationController() : nullptr;
    if (!nav || nav->isNavigationBarHidden() || nav->viewControllers().size() < 2 || nav->topViewController() != visible)
        return DriverResult::failure("there is no back button on screen");
    if (auto hud = overlayOver(nav->view())) return coveredByOverlay(nav->view(), hud);
    auto item = visible->navigationItem();
    std::string why;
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
    if (top && !isAlert(top) && top->presentingViewController() &&
        top->modalPresentationStyle() == UIModalPresentationPopover) {
        auto popup = PopupPresenter::topPopup();
        bool popupInside = popup && popup->isViewLoaded() && top->isViewLoaded() &&
                           popup->view()->isDescendantOfView(top->view());
        if (!popupInside) {
            top->dismissViewControllerAnimated(true);
            return finish(DriverResult::success());
        }
    }
    std::string why;
    if (!PopupPresenter::simulateBackgroundTap(&why)) return DriverResult::failure(why);
    return finish(DriverResult::success());
}

// ---------------------------------------------------------------------------
// Alerts

std::optional<AlertInfo> UIDriver::topAlert() const {
    auto top = std::dynamic_pointer_cast<UIAlertController>(UIApplication::sharedApplication().topMostViewController());
    if (!top) return std::nullopt;
    AlertInfo info;
    info.title = top->shownTitle();
    info.message = top->shownMessage();
    for (auto& a : top->actions()) info.buttons.push_back(a->title());
    for (auto& f : top->textFields()) info.textFields.push_back(f->text());
    info.actionSheet = top->preferredStyle() == UIAlertControllerStyleActionSheet;
    return info;
}

DriverResult UIDriver::pressAlertButton(const std::string& title) {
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
    if (index >= top->textFields().size())
        return DriverResult::failure("the alert has no text field " + std::to_string(index));
    return finish(input(top->textFields()[index], InputKind::Type, text, 0));
}

// ---------------------------------------------------------------------------
// What is on screen

std::vector<std::string> UIDriver::screenStack() const {
    std::vector<std::string> out;
    auto& app = UIApplication::sharedApplication();
    auto window = app.keyWindow();
    auto root = window ? window->rootViewController() : nullptr;
    std::function<void(const std::shared_ptr<UIViewController>&, const std::string&)> walk =
        [&](const std::shared_ptr<UIViewController>& c, const std::string& prefix) {
            if (!c) return;
            if (auto menu = std::dynamic_pointer_cast<SideMenuContainer>(c)) {
                out.push_back(prefix + controllerLabel(c) +
                              (menu->menuState() == SideMenuStateLeftMenuOpen ? " (left menu open)" : ""));
                walk(menu->centerViewController(), prefix + "  ");
                if (menu->menuState() == SideMenuStateLeftMenuOpen && menu->leftMenuViewController())
                    out.push_back(prefix + "  left menu: " + controllerLabel(menu->leftMenuViewController()));
            } else if (auto nav = std::dynamic_pointer_cast<UINavigationController>(c)) {
                out.push_back(prefix + controllerLabel(c));
                for (auto& s : nav->viewControllers()) out.push_back(prefix + "  " + controllerLabel(s));
            } else {
                out.push_back(prefix + controllerLabel(c));
            }
        };
    walk(root, "");
    for (auto c = root ? root->presentedViewController() : nullptr; c; c = c->presentedViewController()) {
        walk(c, "presented: ");
        if (c->presentedViewController() == c) break;
    }
    for (auto& p : PopupPresenter::shownPopups()) out.push_back("popup: " + controllerLabel(p));
    return out;
}

namespace {
// A month page: the weekday names, then one line per week; "[d]" marks a
// day whose circle is blue (today), "(d)" one whose circle has another
// colour (the chosen day), "~d" a day of a neighbouring month.
void renderCalendar(const CalendarContentView& calendar, const std::string& name, const std::string& indent,
                    std::ostringstream& out) {
    out << indent << "calendar" << name << ": " << CalendarManager::format(calendar.pageDate(), "%m/%Y") << "\n";
    out << indent << " ";
    for (auto& weekday : calendar.weekdayNames()) out << " " << std::string(4 - weekday.size(), ' ') << weekday;
    out << "\n";
    const auto& days = calendar.dayViews();
    for (size_t i = 0; i < days.size(); ++i) {
        const auto& day = days[i];
        std::string number = day->textLabel()->text();
        std::string cell = number;
        auto circle = day->circleView();
        if (circle && !circle->isHidden())
            cell = circle->backgroundColor() == UIColor::blueColor() ? "[" + number + "]" : "(" + number + ")";
        else if (day->isFromAnotherMonth())
            cell = "~" + number;
        if (i % 7 == 0) out << indent << " ";
        out << " " << std::string(cell.size() < 4 ? 4 - cell.size() : 0, ' ') << cell;
        if (i % 7 == 6) out << "\n";
    }
}

void renderView(const std::shared_ptr<UIView>& v, int depth, std::ostringstream& out, bool namedAbove = false) {
    if (!v || v->isHidden() || v->alpha() <= 0.01) return;
    std::string indent(static_cast<size_t>(depth) * 2, ' ');
    auto name = [&]() {
        std::string n = v->outletName().empty() ? v->accessibilityLabel() : v->outletName();
        return n.empty() ? std::string() : " '" + n + "'";
    };
    bool descend = true;
    if (auto c = v->viewController(); c && !namedAbove) {
        std::string kind = PopupPresenter::isShown(c) ? "popup " : "";
        out << indent << "[" << kind << controllerLabel(c) << "]\n";
    }
    if (auto hud = std::dynamic_pointer_cast<ProgressHUD>(v)) {
        if (hud->isShown()) {
            out << indent << "overlay: " << quotedText(hud->labelText());
            if (!hud->detailsLabelText().empty()) out << " " << quotedText(hud->detailsLabelText());
            if (hud->mode() != ProgressHUDModeIndeterminate && hud->mode() != ProgressHUDModeText)
                out << " " << std::lround(hud->progress() * 100) << "%";
            out << "\n";
        }
        return;
    }
    if (auto map = std::dynamic_pointer_cast<GMSMapView>(v)) {
        DriverMaps::render(*map, name(), indent, out);
    } else if (auto calendar = std::dynamic_pointer_cast<CalendarContentView>(v)) {
        renderCalendar(*calendar, name(), indent, out);
        return;
    } else if (auto l = std::dynamic_pointer_cast<UILabel>(v)) {
        // A named label shows even empty, so a person sees the field is there.
        if (!l->text().empty() || !name().empty())
            out << indent << "label" << name() << ": " << quotedText(l->text()) << "\n";
    } else if (auto b = std::dynamic_pointer_cast<UIButton>(v)) {
        bool radio = std::dynamic_pointer_cast<RadioButton>(v) != nullptr;
        out << indent << (radio ? "radio button" : "button") << name() << ": " << quotedText(b->currentTitle());
        if (b->currentTitle().empty() && b->currentImage()) out << " image " << quotedText(imageName(b->currentImage()));
        if (!b->isEnabled()) out << " (disabled)";
        if (b->isSelected()) out << " (selected)";
        out << "\n";
        descend = false;
    } else if (auto f = std::dynamic_pointer_cast<UITextField>(v)) {
        out << indent << "field" << name() << ": ";
        if (f->isSecureTextEntry()) out << quotedText(std::string(UTF16::length(f->text()), '*'));
        else out << quotedText(f->text());
        if (!f->placeholder().empty()) out << " placeholder " << quotedText(f->placeholder());
        if (f->isFirstResponder()) out << " (editing)";
        if (!f->isEnabled()) out << " (disabled)";
        out << "\n";
        descend = false;
    } else if (auto bar = std::dynamic_pointer_cast<UISearchBar>(v)) {
        out << indent << "search bar" << name() << ": " << quotedText(bar->text());
        if (!bar->placeholder().empty()) out << " placeholder " << quotedText(bar->placeholder());
        if (bar->showsCancelButton()) out << " [" << UISearchBar::cancelButtonAppearanceTitle() << "]";
        if (bar->isFirstResponder()) out << " (editing)";
        out << "\n";
        descend = false;
    } else if (auto tv = std::dynamic_pointer_cast<UITextView>(v)) {
        out << indent << "text view" << name() << ": " << quotedText(tv->text()) << "\n";
        descend = false;
    } else if (auto sw = std::dynamic_pointer_cast<UISwitch>(v)) {
        out << indent << "switch" << name() << ": " << (sw->isOn() ? "on" : "off")
            << (sw->isEnabled() ? "" : " (disabled)") << "\n";
    } else if (auto seg = std::dynamic_pointer_cast<UISegmentedControl>(v)) {
        out << indent << "segments" << name() << ":";
        for (NSUInteger i = 0; i < seg->numberOfSegments(); ++i) {
            bool sel = static_cast<NSInteger>(i) == seg->selectedSegmentIndex();
            out << " " << (sel ? "[" : "") << seg->titleForSegmentAtIndex(i) << (sel ? "]" : "");
        }
        out << "\n";
    } else if (auto slider = std::dynamic_pointer_cast<UISlider>(v)) {
        std::ostringstream value;
        value << slider->value();
        out << indent << "slider" << name() << ": " << value.str() << (slider->isEnabled() ? "" : " (disabled)")
            << "\n";
        return;
    } else if (auto stepper = std::dynamic_pointer_cast<UIStepper>(v)) {
        std::ostringstream value;
        value << stepper->value();
        out << indent << "stepper" << name() << ": " << value.str() << "\n";
        return;
    } else if (auto web = std::dynamic_pointer_cast<UIWebView>(v)) {
        out << indent << "web view" << name() << ": " << web->htmlString().size() << " characters of HTML\n";
        return;
    } else if (auto p = std::dynamic_pointer_cast<UIProgressView>(v)) {
        out << indent << "progress" << name() << ": " << std::lround(p->progress() * 100) << "%\n";
    } else if (auto iv = std::dynamic_pointer_cast<UIImageView>(v)) {
        if (iv->image() && (!v->outletName().empty() || !imageName(iv->image()).empty()))
            out << indent << "image" << name() << ": " << quotedText(imageName(iv->image())) << "\n";
    } else if (auto picker = std::dynamic_pointer_cast<UIPickerView>(v)) {
        NSInteger components = picker->numberOfComponents();
        NSInteger rows = 0;
        for (NSInteger c = 0; c < components; ++c) rows += picker->numberOfRowsInComponent(c);
        out << indent << "picker" << name() << ": " << rows << " row" << (rows == 1 ? "" : "s") << "\n";
        int shown = 0;
        for (NSInteger c = 0; c < components; ++c) {
            NSInteger selected = picker->selectedRowInComponent(c);
            for (NSInteger r = 0; r < picker->numberOfRowsInComponent(c); ++r) {
                if (++shown > 100) {
                    out << indent << "  …\n";
                    return;
                }
                out << indent << "  [" << c << "." << r << "] " << picker->titleForRow(r, c)
                    << (r == selected ? " (selected)" : "") << "\n";
            }
        }
        return;
    } else if (auto table = std::dynamic_pointer_cast<UITableView>(v)) {
        NSInteger sections = table->numberOfSections();
        out << indent << "table" << name() << ":";
        NSInteger rows = 0;
        for (NSInteger s = 0; s < sections; ++s) rows += table->numberOfRowsInSection(s);
        out << " " << rows << " row" << (rows == 1 ? "" : "s") << "\n";
        if (auto background = table->backgroundView(); background && rows == 0 && !background->isHidden()) {
            auto text = cellText(background);
            if (!text.empty()) out << indent << "  " << quotedText(text) << "\n";
        }
        if (auto h = table->tableHeaderView()) renderView(h, depth + 1, out);
        // A long table: its first rows, then how many more there are (each
        // row's cell made for the print and put away again).
        constexpr NSInteger kPrintedRows = 100;
        NSInteger shown = 0;
        for (NSInteger s = 0; s < sections; ++s) {
            if (shown >= kPrintedRows) break;
            if (auto header = table->headerViewForSection(s); header && sections > 1) {
                auto text = cellText(header);
                if (!text.empty()) out << indent << "  section " << s << ": " << quotedText(text) << "\n";
            }
            for (NSInteger r = 0; r < table->numberOfRowsInSection(s) && shown < kPrintedRows; ++r, ++shown)
                out << readRow(table, {s, r}, [&](const std::shared_ptr<UITableViewCell>& cell) {
                    std::string line = indent + "  [" + std::to_string(s) + "." + std::to_string(r) + "] " +
                                       (cell ? cellText(cell) : std::string("(no cell)"));
                    if (cell && cell->accessoryType() == UITableViewCellAccessoryCheckmark) line += " ✓";
                    if (cell && cell->isSelected()) line += " (selected)";
                    if (cell) line += cellImages(cell);
                    return line + "\n";
                });
        }
        if (rows > shown) {
            out << indent << "  … " << (rows - shown) << " more row" << (rows - shown == 1 ? "" : "s") << "\n";
            return;
        }
        if (auto f = table->tableFooterView()) renderView(f, depth + 1, out);
        return;
    } else if (auto collection = std::dynamic_pointer_cast<UICollectionView>(v)) {
        auto cells = collection->visibleCells();
        out << indent << "collection" << name() << ": " << cells.size() << " item" << (cells.size() == 1 ? "" : "s")
            << "\n";
        for (auto& cell : cells) {
            auto ip = collection->indexPathForCell(cell);
            out << indent << "  [" << (ip ? ip->section : 0) << "." << (ip ? ip->row : 0) << "] " << cellText(cell)
                << (hasPhoto(cell) ? " (photo)" : "") << cellImages(cell) << "\n";
        }
        return;
    }
    if (!descend) return;
    for (auto& s : v->subviews()) renderView(s, depth + 1, out);
}
}  // namespace

namespace {
// The screen a user reads under any alert: the top-most presented screen
// that is not an alert, followed into its containers.
std::shared_ptr<UIViewController> screenUnderAlerts() {
    auto c = UIApplication::sharedApplication().topMostViewController();
    while (c && isAlert(c)) c = c->presentingViewController();
    for (int guard = 0; c && guard < 64; ++guard) {
        if (auto menu = std::dynamic_pointer_cast<SideMenuContainer>(c)) {
            if (!menu->centerViewController()) break;
            c = menu->centerViewController();
        } else if (auto nav = std::dynamic_pointer_cast<UINavigationController>(c)) {
            if (!nav->topViewController()) break;
            c = nav->topViewController();
        } else {
            break;
        }
    }
    return c;
}
}  // namespace

std::string UIDriver::renderScreen() const {
    std::ostringstream out;
    auto& app = UIApplication::sharedApplication();
    auto visible = screenUnderAlerts();
    if (!visible) return "(no screen: the application has no key window with a root screen)\n";
    out << "== Screen: " << controllerLabel(visible) << "\n";
    auto stack = screenStack();
    out << "stack:";
    for (auto& s : stack) out << "\n  " << s;
    out << "\n";
    if (auto nav = visible->navigationController(); nav && !nav->isNavigationBarHidden()) {
        auto item = visible->navigationItem();
        auto title = item->title().empty() ? visible->title() : item->title();
        // A title given as a label in the title view.
        if (title.empty())
            if (auto label = std::dynamic_pointer_cast<UILabel>(item->titleView())) title = label->text();
        out << "nav bar: " << quotedText(title);
        auto items = [&](const std::vector<std::shared_ptr<UIBarButtonItem>>& list) {
            std::string s;
            for (auto& b : list) {
                if (!b) continue;
                std::string label = !b->title().empty() ? b->title()
                                    : !imageName(b->image()).empty() ? imageName(b->image())
                                    : !b->accessibilityLabel().empty() ? b->accessibilityLabel()
                                                                       : std::string("custom");
                s += " [" + label + (b->isEnabled() ? "" : " (disabled)") + "]";
            }
            return s;
        };
        if (!item->leftBarButtonItems().empty()) out << " left:" << items(item->leftBarButtonItems());
        else if (nav->viewControllers().size() > 1 && !item->hidesBackButton()) out << " left: [Back]";
        if (!item->rightBarButtonItems().empty()) out << " right:" << items(item->rightBarButtonItems());
        out << "\n";
    }
    auto top = app.topMostViewController();
    auto window = app.keyWindow();
    auto root = window ? window->rootViewController() : nullptr;
    // What the user sees: the presented screen, else the visible screen (and
    // the left menu when open); popups are inside their host's view.
    std::shared_ptr<UIViewController> base = top;
    while (base && isAlert(base)) base = base->presentingViewController();
    if (base == root) {
        if (auto menu = findContainer(); menu && menu->menuState() == SideMenuStateLeftMenuOpen &&
                                         menu->leftMenuViewController()) {
            out << "-- left menu --\n";
            renderView(menu->leftMenuViewController()->view(), 0, out);
            out << "-- centre --\n";
        }
        auto host = root ? root->view() : nullptr;
        renderView(visible->view(), 0, out);
        for (auto& v : viewsOverNavigation(visible)) renderView(v, 0, out);
        // Popups live in the root's view, beside the visible screen.
        for (auto& p : PopupPresenter::shownPopups())
            if (host && p->isViewLoaded() && p->view()->isDescendantOfView(host) &&
                !p->view()->isDescendantOfView(visible->view()))
                renderView(p->view(), 0, out);
    } else if (base) {
        renderView(base->view(), 0, out);
    }
    if (auto alert = topAlert()) {
        auto sheet = std::dynamic_pointer_cast<UIAlertController>(app.topMostViewController());
        auto content = sheet ? sheet->contentViewController() : nullptr;
        if (content && !content->isViewLoaded()) content = nullptr;
        if (alert->actionSheet) {
            // A sheet: its title (or, without one, the screen shown inside
            // it), then its rows: the screen inside, then one per button.
            out << "== Action sheet:";
            if (!alert->title.empty() || !alert->message.empty() || !content)
                out << " " << quotedText(alert->title) << (alert->message.empty() ? "" : " " + quotedText(alert->message));
            else
                out << " " << controllerLabel(content);
            out << "\n";
            if (content) renderView(content->view(), 1, out, true);
            for (auto& b : alert->buttons) out << "  [" << b << "]\n";
        } else {
            out << "== Alert: " << quotedText(alert->title) << " " << quotedText(alert->message);
            for (auto& b : alert->buttons) out << " [" << b << "]";
            for (auto& t : alert->textFields) out << " field " << quotedText(t);
            out << "\n";
            if (content) renderView(content->view(), 1, out);
        }
    }
    return out.str();
}
