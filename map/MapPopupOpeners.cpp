/*
 * Loads the map's popups from their nibs, fills in the values of the item and shows them over the
 * host screen. The popup openers share one path: load, keep the popup in a member, set its inputs,
 * then call present(). An action chosen in the object popup comes back to routeObjectAction, which
 * closes it and opens the matching port or uplink screen with the positions stored earlier. The
 * container panel opens after a service reply, while the search panel is loaded once and slides in
 * under the navigation bar. Callbacks reach this object through weak_from_this, so a shared_ptr
 * must own it or they do nothing.
 */
#include "map/MapPopupOpeners.h"

#include <cstdio>

#include "foundation/helper/VeveHelper.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/SiUtils.h"
#include "foundation/utilities/AppLog.h"
#include "map/MapPopupLoad.h"
#include "map/SearchViewController.h"
#include "foundation/utilities/NSString.h"
#include "objects/ObjectProxy.h"

namespace {
// Small screens (480 or 568 points tall), and the tall ones (812, 896).
bool smallScreen() {
    // The match is exact: a height such as 667 is neither small nor tall and takes the middle
    // factor in containerFrame.
    CGFloat h = UIScreen::mainScreen().portraitSize().height;
    return h == 480 || h == 568;
}
bool tallScreen() {
    CGFloat h = UIScreen::mainScreen().portraitSize().height;
    return h == 812 || h == 896;
}

CGRect popupFrame(float heightFactor) {
    // On a 375 by 667 screen a factor of 0.8 gives 337.5 by 533.6, so the popup ends at x 357.5
    // and y 613.6.
    CGSize screen = SiUtils::getScreenFrameSize();
    return CGRectMake(20, 80, screen.width * 0.9f, screen.height * heightFactor);
}

// "%f" writes six decimals, so 10.5 becomes "10.500000". The buffer is ample for a latitude or
// longitude, and snprintf would cut a longer number rather than write past the end.
std::string formatted(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

}  // namespace

MapPopupOpeners::MapPopupOpeners(const std::shared_ptr<UIViewController>& host) : host_(host) {}

CGRect MapPopupOpeners::standardFrame() { return popupFrame(0.8f); }

CGRect MapPopupOpeners::containerFrame() {
    // The factor falls as the screen grows, which keeps the panel at a similar height: about 273
    // points on 568, 267 on 667 and 260 on 812.
    return popupFrame(smallScreen() ? 0.48f : tallScreen() ? 0.32f : 0.40f);
}

CGRect MapPopupOpeners::tdUpdateFrame() { return popupFrame(smallScreen() ? 0.7f : 0.6f); }

// Only stores the position. It is read when a port booking is routed, so it must be set before the
// user picks that action.
void MapPopupOpeners::setDevicePosition(double latitude, double longitude) {
    deviceLatitude_ = latitude;
    deviceLongitude_ = longitude;
}

// Does nothing without a host or a popup. The frame is applied after the presentation so that it
// overrides the one the popup was given there; a null frame leaves that one in place.
void MapPopupOpeners::present(const std::shared_ptr<UIViewController>& popup, const CGRect* frame) {
    auto screen = host();
    if (!screen || !popup) return;
    screen->presentPopupViewController(popup, PopupViewAnimationSlideBottomTop);
    if (frame) popup->view()->setFrame(*frame);
}

// ---------------------------------------------------------------------------
// Object popup and its routing

std::shared_ptr<InfoObjectViewController> MapPopupOpeners::showInfoObject(
    const std::string& name, const std::string& cabtype, const std::string& type, double latitude, double longitude,
    const std::shared_ptr<InfoObjectDelegate>& delegate) {
    auto popup = MapPopupLoad::load<InfoObjectViewController>("InfoObjectViewController");
    if (!popup) return nullptr;
    infoPonCustom_ = popup;
    // The exit handler passes back only name, type and action, so the position is kept here for
    // the booking screen.
    objectLatitude_ = latitude;
    objectLongitude_ = longitude;
    popup->setInputName(name);
    popup->setCabtype(cabtype);
    popup->setType(type);
    popup->setLatObj(formatted(latitude));
    popup->setLongObj(formatted(longitude));
    // This object holds the popup and the popup holds the handler; a strong capture would close a
    // cycle and neither would be freed.
    std::weak_ptr<MapPopupOpeners> weak = weak_from_this();
    popup->setExitInfoObjectVC_handler([weak](const std::string& n, const std::string& c, const std::string& a) {
        if (auto self = weak.lock()) self->routeObjectAction(n, c, a);
    });
    CGRect frame = standardFrame();
    present(popup, &frame);
    popup->setDelegate(delegate);
    return popup;
}

void MapPopupOpeners::closeInfoObject() {
    if (infoPonCustom_) PopupPresenter::dismiss(infoPonCustom_, PopupViewAnimationSlideTopBottom);
}

void MapPopupOpeners::routeObjectAction(const std::string& name, const std::string& cabType,
                                        const std::string& action) {
    // The popup closes before the next screen opens on the same host. An action that matches no
    // branch therefore just closes it.
    closeInfoObject();
    if (action == InfoObjectViewController::kBookPort) {
        // Type "0" is booked without positions; every other type also passes the object's and the
        // device's coordinates.
        if (cabType == "0") bookPortAdslVC(name, cabType, host());
        else bookPortPonVC(name, cabType, objectLatitude_, objectLongitude_, deviceLatitude_, deviceLongitude_, host());
    } else if (action == InfoObjectViewController::kUpdatePort) {
        updateStatusPortVC(name, cabType, host());
    } else if (action == InfoObjectViewController::kUpLink) {
        upLinkVC(name, cabType, host());
    }
}

// ---------------------------------------------------------------------------
// Cable and contract popups

std::shared_ptr<InfoCableViewController> MapPopupOpeners::showInfoCableCustomWith(const std::string& name,
                                                                                  const std::string& inputId,
                                                                                  const std::string& cabtype,
                                                                                  const std::string& type) {
    auto popup = MapPopupLoad::load<InfoCableViewController>("InfoCableViewController");
    if (!popup) return nullptr;
    infoCableCustom_ = popup;
    popup->setInputName(name);
    popup->setInputId(inputId);
    popup->setCabtype(cabtype);
    popup->setType(type);
    CGRect frame = standardFrame();
    present(popup, &frame);
    return popup;
}

std::shared_ptr<InfoContractViewController> MapPopupOpeners::showInfoContractCustomWith(
    const std::string& name, const std::string& cabtype, const std::string& oDCCable, const std::string& address,
    const std::string& customerName) {
    auto popup = MapPopupLoad::load<InfoContractViewController>("InfoContractViewController");
    if (!popup) return nullptr;
    infoContractCustom_ = popup;
    popup->setInputName(name);
    popup->setCabtype(cabtype);
    popup->setODCCable(oDCCable);
    popup->setAddress(address);
    popup->setCustomerName(customerName);
    // No frame is passed, so unlike the cable popup this one keeps the size the presentation gives
    // it.
    present(popup, nullptr);
    return popup;
}

// ---------------------------------------------------------------------------
// Container station panel

void MapPopupOpeners::LoadContainerStationDetailByContainerId(const std::string& containerId) {
    // Without a network the user is told so (the check shows its alert).
    if (!VeveHelper::checkNetworkAvailableRootVCtrl()) return;
    // The map's progress overlay covers it while the station loads.
    std::weak_ptr<BaseViewController> map = std::dynamic_pointer_cast<BaseViewController>(host());
    // A host that is not a BaseViewController casts to null, and the overlay calls are then
    // skipped.
    if (auto screen = map.lock()) screen->showLoading();
    auto overlayDown = [map] {
        if (auto screen = map.lock()) screen->stopLoading();
    };
    std::weak_ptr<MapPopupOpeners> weak = weak_from_this();
    ShareData::instance()->objectProxy()->getContainerStationDetailByContainerId(
        containerId,
        [weak, overlayDown](const std::optional<std::vector<std::shared_ptr<ContainerStationRecord>>>& list,
                            const std::string& code, const std::string& message) {
            // Runs before the early returns below, so that none of them leaves the overlay
            // covering the map.
            overlayDown();
            auto self = weak.lock();
            if (!self) return;
            // "0" is the success code; with any other the service's message is shown and no panel
            // opens.
            if (code != "0") {
                VeveHelper::showAlertVCtrlYesNo(nullptr, "Thông Báo", message, "OK");
                return;
            }
            // An empty reply ends quietly, and of several stations only the first is shown.
            if (!list || list->empty() || !list->front()) return;
            const auto& station = *list->front();
            auto panel = MapPopupLoad::load<ContainerStationInfomationViewController>("ContainerStationInfomationViewController");
            if (!panel) return;
            self->containerStationVC_ = panel;
            // A station not rated yet has no number: it reads "0".
            std::string stars = SearchViewController::replaceNull(NSString::replaceNull(station.cont_starNumber()));
            panel->setCont_starNumber(stars);
            CGRect frame = containerFrame();
            self->present(panel, &frame);
            panel->cont_nameLbl()->setText(station.cont_name());
            panel->cont_descriptionLbl()->setText(station.cont_description());
            panel->cont_latLngLbl()->setText(station.cont_latlng());
            panel->cont_addressLbl()->setText(station.cont_address());
            // A rating of "4" reads "4/5", and a station not rated yet "0/5".
            panel->cont_starNumLbl()->setText(stars + "/5");
        },
        [overlayDown](const NSError& error) {
            // Nothing here needs this object, so the overlay comes down and the error is shown
            // even if it is gone.
            overlayDown();
            VeveHelper::showAlertVCtrlYesNo(nullptr, "Lỗi", error.localizedDescription(), "OK");
        });
}

// ---------------------------------------------------------------------------
// Cable search panel

std::shared_ptr<SearchCableViewController> MapPopupOpeners::searchCablePanel(
    const std::shared_ptr<SearchCableDelegate>& delegate) {
    // The panel is reused once loaded, with just its delegate replaced. A failed load leaves the
    // member null, so the next call tries again.
    if (!searchCableView_) {
        searchCableView_ = MapPopupLoad::load<SearchCableViewController>("SearchCableViewController");
        if (!searchCableView_) return nullptr;
    }
    searchCableView_->setDelegate(delegate);
    return searchCableView_;
}

std::shared_ptr<SearchCableViewController> MapPopupOpeners::createSearchCableOption(
    const std::shared_ptr<SearchCableDelegate>& delegate) {
    if (!searchCablePanel(delegate)) return nullptr;
    auto screen = host();
    auto navigation = screen ? screen->navigationController() : nullptr;
    auto panelView = searchCableView_->view();
    // Without a navigation controller the panel is returned but not added to any view.
    if (!navigation) return searchCableView_;
    // The resting place is just below both bars: a 20 point status bar and a 44 point navigation
    // bar give 64.
    CGFloat top = UIApplication::sharedApplication().statusBarFrame().size.height +
                  navigation->navigationBar()->frame().size.height;
    CGRect frame = panelView->frame();
    // Starts the panel exactly its own height above the screen edge, so a 200 point panel slides
    // from -200 down to the top computed above.
    panelView->setFrame(CGRectMake(0, -frame.size.height, frame.size.width, frame.size.height));
    navigation->view()->addSubview(panelView);
    std::weak_ptr<UIView> weakView = panelView;
    UIView::animateWithDuration(0.25, [weakView, top] {
        if (auto v = weakView.lock()) {
            CGRect f = v->frame();
            // Only y changes; the x and size are read from the view's current frame.
            v->setFrame(CGRectMake(f.origin.x, top, f.size.width, f.size.height));
        }
    });
    return searchCableView_;
}
