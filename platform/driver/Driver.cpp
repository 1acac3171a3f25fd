// The driver finding what a person sees: the screen on top, the views and
// bar items by name, and the views the driver's files share (DriverViews.h).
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
#include "platform/graphics/UIImage.h"

namespace {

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

}  // namespace

namespace DriverViews {

std::string imageName(const std::shared_ptr<UIImage>& image) { return image ? image->name() : std::string(); }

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

std::optional<DriverResult> refusal(const std::shared_ptr<UIView>& view, Cover cover, const std::string& subject) {
    std::string named = !subject.empty() ? subject : view ? describeView(view) : std::string("the gesture");
    if (auto why = InputGate::refusal(view)) return DriverResult::failure(named + " is refused: " + *why);
    if (cover == Cover::none || !view) return std::nullopt;
    auto hud = overlayOver(view);
    if (!hud) return std::nullopt;
    std::string overlay = "the progress overlay";
    if (!hud->labelText().empty()) overlay += " " + quotedText(hud->labelText());
    return DriverResult::failure(named + " is under " + overlay + ", which takes every touch until it goes");
}

DriverResult notReachedUnderAlert(const UIDriver& driver, const std::string& why) {
    if (auto alert = driver.topAlert()) return DriverResult::failure(why + " (an alert is on top: " + quotedText(alert->title) + ")");
    return DriverResult::failure(why);
}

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

}  // namespace DriverViews

using DriverViews::collect;
using DriverViews::describeView;
using DriverViews::findContainer;
using DriverViews::imageName;
using DriverViews::viewsOverNavigation;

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

