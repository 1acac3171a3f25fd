// The map search screen's mode table and the panels of modes 1 to 6.
#include <map>

#include "foundation/utilities/AppLog.h"
#include "map/SearchViewController.h"
#include "platform/core/Foundation.h"

namespace {

using Mode = SearchViewController::Mode;
using RightButton = SearchViewController::RightButton;
using Camera = SearchViewController::Camera;

// Turns a member function into a plain function that takes the screen, so a row can store it as
// its set-up without capturing any controller. Each method named in a row yields its own
// instantiation.
template <void (SearchViewController::*setUp)()>
void runSetUp(SearchViewController& screen) {
    (screen.*setUp)();
}

// Every mode, with the set-ups built into the map; the plotting modes (7,
// 9, 10, 11) get theirs by registration.
std::map<uint64_t, Mode>& modeTable() {
    // Built on the first call and kept for the life of the process. Callers get a reference to
    // this one map, so a set-up registered later is seen by every controller that looks the mode
    // up afterwards.
    static std::map<uint64_t, Mode> table = [] {
        std::map<uint64_t, Mode> rows;
        // The key comes from the row itself, so number and contents cannot disagree. Two rows with
        // the same number would not fail: the later one would replace the earlier.
        auto row = [&rows](Mode mode) { rows[mode.searchType] = std::move(mode); };
        row({0, nullptr, "", RightButton::scanner, Camera::fix, "", false});
        row({1, runSetUp<&SearchViewController::createSearchOption>, "", RightButton::scanner, Camera::fix, "", false});
        row({2, runSetUp<&SearchViewController::createSearchAddressOption>, "", RightButton::disabled, Camera::fix, "",
             false});
        row({3, runSetUp<&SearchViewController::createSearchCableOption>, "", RightButton::scanner, Camera::fix, "",
             false});
        row({4, runSetUp<&SearchViewController::createHelpOption>, "Thông tin ứng dụng", RightButton::disabled,
             Camera::fix, "", false});
        row({5, runSetUp<&SearchViewController::createDestroyBookPortOption>, "", RightButton::disabled, Camera::fix,
             "", false});
        row({6, runSetUp<&SearchViewController::createSearchContractOption>, "", RightButton::disabled, Camera::fix,
             "", false});
        row({7, nullptr, "Chấm tập điểm", RightButton::disabled, Camera::fix, "CTD", true});
        row({8, nullptr, "", RightButton::unchanged, Camera::fix, "", false});
        row({9, nullptr, "Lịch sử chấm tập điểm", RightButton::disabled, Camera::fix, "CTD", true});
        row({10, nullptr, "Chấm trụ điện", RightButton::disabled, Camera::pin, "Loading", false});
        row({11, nullptr, "Lịch sử chấm trụ điện", RightButton::disabled, Camera::pin, "Loading", false});
        row({12, runSetUp<&SearchViewController::createViewGetLocationAcceptance>, "Chọn vị trí", RightButton::none,
             Camera::fix, "", false});
        row({13, runSetUp<&SearchViewController::createLoadListContainerStation>, "Đài trạm container",
             RightButton::disabled, Camera::fix, "", false});
        return rows;
    }();
    return table;
}

}  // namespace

// Hands out a copy of the row, or nullopt for a number outside the table, such as 14. A copy taken
// before registerModeSetUp runs keeps the old set-up, so register first and look up afterwards.
std::optional<SearchViewController::Mode> SearchViewController::modeOf(uint64_t searchType) {
    auto& table = modeTable();
    auto row = table.find(searchType);
    if (row == table.end()) return std::nullopt;
    return row->second;
}

// Replaces only the set-up of an existing row; title, button and camera stay as built. A second
// registration for the same mode overrides the first, and an unknown number is ignored without
// adding a row.
void SearchViewController::registerModeSetUp(uint64_t searchType, SetUp setUp) {
    auto& table = modeTable();
    auto row = table.find(searchType);
    if (row != table.end()) row->second.setUp = std::move(setUp);
}

// ---------------------------------------------------------------------------
// Panels of modes 1–6

const std::vector<SearchViewController::PanelPlacement>& SearchViewController::panelPlacements() {
    // A height of 0 means the panel keeps the size its view already has; a positive height also
    // makes it as wide as the screen. Mode 3 needs its row too, because showPanel gives up on a
    // mode without one, though it returns before using that row's top or height.
    static const std::vector<PanelPlacement> placements = {
        {1, "SearchObjectOptionViewController", true, PanelTop::underBars, 130, false, false},
        {2, "SearchAddressViewController", true, PanelTop::underBars, 57, false, false},
        {3, "SearchCableViewController", true, PanelTop::underBarsTall, 0, true, false},
        {4, "InfoViewController", false, PanelTop::underBarsTall, 0, true, true},
        {5, "SearchDestroyBookPortViewController", true, PanelTop::underBars, 94, true, false},
        {6, "SearchContractViewController", true, PanelTop::underBars, 97, true, false},
    };
    return placements;
}

// Uses find rather than operator[], so asking for a panel that was never made leaves no null entry
// behind.
std::shared_ptr<UIViewController> SearchViewController::panelOf(uint64_t searchType) const {
    auto found = panels_.find(searchType);
    return found == panels_.end() ? nullptr : found->second;
}

std::shared_ptr<SearchObjectOptionViewController> SearchViewController::searchObjectView() const {
    return std::dynamic_pointer_cast<SearchObjectOptionViewController>(panelOf(1));
}

// Returns nullptr when the mode has no placement or its panel cannot be made. Clearing comes
// first, so a panel that then fails to load still leaves the map cleared.
std::shared_ptr<UIViewController> SearchViewController::showPanel(uint64_t searchType) {
    const PanelPlacement* placement = nullptr;
    for (const auto& p : panelPlacements())
        if (p.searchType == searchType) placement = &p;
    if (!placement) return nullptr;
    if (placement->clears) {
        setMakerNote(nullptr);
        setArrDistance(std::nullopt);
        clearMap();
        HidenButton();
    }
    bool made = false;
    std::shared_ptr<UIViewController> panel;
    if (searchType == 3) {
        // The cable panel is the openers' (it places itself).
        panel = openers_->createSearchCableOption(std::static_pointer_cast<SearchCableDelegate>(sharedAs<SearchViewController>()));
        if (!panel) return nullptr;
        // Without a marker the panels are handed the coordinate 0, 0.
        handPositionToPanels(MarkerLocaltion_ ? MarkerLocaltion_->position() : CLLocationCoordinate2D{0, 0});
        return panel;
    }
    panel = makePanel(searchType, &made);
    if (!panel) return nullptr;
    auto navigation = navigationController();
    // With no navigation controller the panel is still made, stored and returned, but it is not
    // put on screen.
    if (!navigation) return panel;
    auto panelView = panel->view();
    navigation->view()->addSubview(panelView);
    // A reused panel of this kind keeps the frame it had; only its first showing lays it out.
    if (placement->onlyWhenMade && !made) return panel;

    CGFloat navigationBar = navigation->navigationBar()->frame().size.height;
    CGFloat statusBar = UIApplication::sharedApplication().statusBarFrame().size.height;
    CGFloat screenHeight = UIScreen::mainScreen().portraitSize().height;
    // An exact match on the portrait height, so any other height uses the measured status bar
    // below. With a 44-point navigation bar, underBarsTall gives 84 on a tall screen; with a
    // 20-point status bar, the other case gives 64.
    bool tall = screenHeight == 812 || screenHeight == 896;
    CGFloat top = placement->top == PanelTop::underBarsTall && tall ? navigationBar + 40 : navigationBar + statusBar;
    CGRect frame = panelView->frame();
    CGFloat width = placement->height > 0 ? UIScreen::mainScreen().bounds().size.width : frame.size.width;
    CGFloat height = placement->height > 0 ? placement->height : frame.size.height;
    CGRect target = CGRectMake(0, top, width, height);
    if (!placement->animated) {
        panelView->setFrame(target);
        return panel;
    }
    // Starts with the bottom edge at the top of the navigation view: a panel 94 high begins at y =
    // -94 and slides down to its target.
    panelView->setFrame(CGRectMake(0, -height, width, height));
    // The animation block holds the view weakly, so it does not keep a discarded panel's view
    // alive.
    std::weak_ptr<UIView> weakView = panelView;
    UIView::animateWithDuration(0.25, [weakView, target] {
        if (auto v = weakView.lock()) v->setFrame(target);
    });
    return panel;
}

// Returns the stored panel if there is one, otherwise loads, stores and connects a new one. The
// made flag is true only for a fresh load, which showPanel relies on to decide about layout.
std::shared_ptr<UIViewController> SearchViewController::makePanel(uint64_t searchType, bool* made) {
    if (made) *made = false;
    if (auto existing = panelOf(searchType)) return existing;
    const char* nib = nullptr;
    for (const auto& p : panelPlacements())
        if (p.searchType == searchType) nib = p.nib;
    if (!nib) return nullptr;
    auto panel = ScreenFactory::loadNib(nib);
    if (!panel) {
        // Nothing is stored on failure, so the next request tries to load again.
        AppLog::log(std::string("Map: the screen ") + nib + " is not available; nothing opens");
        return nullptr;
    }
    if (made) *made = true;
    panels_[searchType] = panel;
    attachPanel(panel);
    return panel;
}

// Picks the delegate interface by the panel's actual type, and a panel matching none of the four
// is left without one. It runs once per panel, since makePanel calls it only after a fresh load.
void SearchViewController::attachPanel(const std::shared_ptr<UIViewController>& panel) {
    auto self = sharedAs<SearchViewController>();
    if (auto object = std::dynamic_pointer_cast<SearchObjectOptionViewController>(panel))
        object->setDelegate(std::static_pointer_cast<SearchObjectOptionDelegate>(self));
    else if (auto place = std::dynamic_pointer_cast<SearchAddressViewController>(panel))
        place->setDelegate(std::static_pointer_cast<SearchAddressDelegate>(self));
    else if (auto contract = std::dynamic_pointer_cast<SearchContractViewController>(panel))
        contract->setDelegate(std::static_pointer_cast<SearchContractDelegate>(self));
    else if (auto bookport = std::dynamic_pointer_cast<SearchDestroyBookPortViewController>(panel))
        bookport->setDelegate(std::static_pointer_cast<SearchDestroyBookPortDelegate>(self));
}

// This and the five methods below have the void signature runSetUp needs. They drop showPanel's
// result, so a caller is not told when no panel opened.
void SearchViewController::createSearchOption() { showPanel(1); }

void SearchViewController::createSearchAddressOption() { showPanel(2); }

void SearchViewController::createSearchCableOption() { showPanel(3); }

void SearchViewController::createHelpOption() { showPanel(4); }

void SearchViewController::createDestroyBookPortOption() { showPanel(5); }

void SearchViewController::createSearchContractOption() { showPanel(6); }
