// The map search screen's marker taps (a table by the snippet's kind), the
// object popup, directions and the results of a QR scan.
#include <cstdio>
#include <map>
#include <regex>

#include "foundation/helper/VeveHelper.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/SiUtils.h"
#include "map/MarkerSnippet.h"
#include "map/SearchViewController.h"
#include "map/ShareDataSearch.h"
#include "objects/MapProxy.h"
#include "platform/location/Location.h"

namespace {

// Markers that take no tap action here, and the selected-location icon.
constexpr int kInertZIndex = 1000;
// In didTapMarker this value rules out the object popup and the pole follow-up. An action
// registered for the marker's kind would still run.
constexpr int kSelectedLocationZIndex = -1122;

// The field count protects the action's indexing. The contract action reads up to f[5], so its
// entry asks for 6, and a shorter snippet never reaches it.
struct MarkerKind {
    size_t fieldsNeeded;
    SearchViewController::MarkerAction action;
};

// A static inside the function is built on first use, so a kind can be registered during program
// start whatever the order of initialisation. The table is shared by all search screens.
std::map<std::string, MarkerKind>& markerKinds() {
    static std::map<std::string, MarkerKind> kinds = {
        {"cableInfo",
         {3,
          [](SearchViewController& screen, const std::shared_ptr<GMSMarker>& marker, const std::vector<std::string>& f) {
              screen.showInfoCableCustomWith(marker->title(), f[0], f[1], f[2]);
          }}},
        {"contractInfo",
         {6,
          [](SearchViewController& screen, const std::shared_ptr<GMSMarker>& marker, const std::vector<std::string>& f) {
              // Field 0 holds the name with "/" replaced, so the title is used for it. Field 2 is
              // the kind itself and is left out.
              screen.showInfoContractCustomWith(marker->title(), f[1], f[3], f[4], f[5]);
          }}},
        {"containerStation",
         {3,
          [](SearchViewController& screen, const std::shared_ptr<GMSMarker>&, const std::vector<std::string>& f) {
              screen.LoadContainerStationDetailByContainerId(f[0]);
          }}},
    };
    return kinds;
}

// One action for all search screens, empty until registerPoleTapFollowUp sets it; callers must
// test it before the call.
SearchViewController::MarkerAction& poleTapFollowUp() {
    static SearchViewController::MarkerAction action;
    return action;
}

// The texts the base map screen's tools and the place result carry.
bool isBaseToolSnippet(const std::string& snippet) {
    // The whole snippet is compared, so a result whose fields merely contain one of these texts is
    // not taken for a tool marker.
    return snippet == "localtion" || snippet == BaseViewController::kNoteSnippet ||
           snippet == BaseViewController::kHandleSnippet || snippet == BaseViewController::kDistanceSnippet;
}

// Latitude first, six decimals and no space: 10.5 and 106.25 become "10.500000,106.250000".
std::string coordinateText(double latitude, double longitude) {
    char text[96];
    std::snprintf(text, sizeof text, "%f,%f", latitude, longitude);
    return text;
}

constexpr const char* kLocationFailed = "Có lỗi trong quá trình định vị. Vui lòng thử lại!";

}  // namespace

void SearchViewController::registerMarkerKind(const std::string& kind, size_t fieldsNeeded, MarkerAction action) {
    // Registering a kind again replaces its earlier entry, the built-in ones included.
    markerKinds()[kind] = {fieldsNeeded, std::move(action)};
}

void SearchViewController::registerPoleTapFollowUp(MarkerAction action) { poleTapFollowUp() = std::move(action); }

// ---------------------------------------------------------------------------
// Taps

bool SearchViewController::didTapMarker(const std::shared_ptr<GMSMapView>& mapView,
                                        const std::shared_ptr<GMSMarker>& marker) {
    // The base screen sees the tap first, even for a null marker or one that this screen then
    // ignores.
    BaseViewController::didTapMarker(mapView, marker);
    if (!marker || marker->zIndex() == kInertZIndex) return true;
    // Stored before any action runs, because the object popup and later directions take their
    // target from these two members.
    desLatObj_ = marker->position().latitude;
    desLongObj_ = marker->position().longitude;
    const std::string& snippet = marker->snippet();
    if (isBaseToolSnippet(snippet)) return true;
    auto fields = MarkerSnippet::fields(snippet);
    // Fewer than three fields give an empty kind. With "A7/0/contractInfo" the kind is
    // "contractInfo"; an ordinary object has its type in this place and normally finds no entry.
    std::string kind = fields.size() > 2 ? fields[2] : "";
    auto& kinds = markerKinds();
    auto found = kinds.find(kind);
    // A known kind with too few fields ends here and does not fall through to the object popup,
    // which would misread its fields.
    if (found != kinds.end()) {
        if (fields.size() >= found->second.fieldsNeeded && found->second.action)
            found->second.action(*this, marker, fields);
    } else if (fields.size() >= 3 && search_type_ != 10 && marker->zIndex() != kSelectedLocationZIndex) {
        showInfoObject(marker->title(), fields[1], fields[2]);
    }
    bool poleMode = search_type_ == 10 || search_type_ == 11;
    // Runs in addition to the action or popup above. The fields are passed without a count check,
    // so the registered action has to check their number itself.
    if (poleMode && marker->zIndex() != kSelectedLocationZIndex && poleTapFollowUp())
        poleTapFollowUp()(*this, marker, fields);
    // Returning true tells the map that the tap is handled, so it doesn't also centre on the
    // marker and open its info window.
    return true;
}

void SearchViewController::didTapAtCoordinate(const std::shared_ptr<GMSMapView>& mapView,
                                              CLLocationCoordinate2D coordinate) {
    BaseViewController::didTapAtCoordinate(mapView, coordinate);
    // Ends editing in whichever search panels exist, which puts the keyboard away. The
    // isViewLoaded test keeps a panel that hasn't been shown from being asked for its search bar.
    if (auto object = searchObjectView(); object && object->isViewLoaded()) object->txtSearchBar()->endEditing(true);
    if (auto place = searchAddressView(); place && place->isViewLoaded()) place->txt_searchbar()->endEditing(true);
    if (auto cable = searchCableView(); cable && cable->isViewLoaded()) cable->txt_SearcCablehBar()->endEditing(true);
}

void SearchViewController::showInfoObject(const std::string& name, const std::string& cabtype,
                                          const std::string& type) {
    // The popup's target comes from desLatObj_ and desLongObj_, not from the arguments, so callers
    // fill those first. The device position is handed over before the popup is opened.
    openers_->setDevicePosition(currentLat_, currentLong_);
    infoPonCustom_ = openers_->showInfoObject(name, cabtype, type, desLatObj_, desLongObj_,
                                              std::static_pointer_cast<InfoObjectDelegate>(sharedAs<SearchViewController>()));
}

// ---------------------------------------------------------------------------
// Directions

void SearchViewController::buttondirectionsClicked() {
    loadDirections(desLatPOP_, desLongPOP_, obj_ ? obj_->ch_popName() : "");
}

void SearchViewController::touchdirectionsBtnDelegate(const std::optional<std::string>& address) {
    openers_->closeInfoObject();
    // With the checklist's directions button present, the destination is the checklist object;
    // otherwise it is the marker last tapped or opened by a scan.
    if (directionsBtn_) loadDirections(desLatPOP_, desLongPOP_, address.value_or(""));
    else loadDirections(desLatObj_, desLongObj_, address.value_or(""));
}

void SearchViewController::loadDirections(double latitude, double Long, const std::string& AddressDes) {
    // Three conditions are checked before anything is requested: network, destination and device
    // fix. The first that fails shows its alert and ends the call.
    if (!SiUtils::checkNetworkAvailable()) {
        VeveHelper::showAlertVCtrlYesNo(nullptr, "Có lỗi xảy ra", "Vui lòng kiểm tra kết nối mạng và thử lại", "OK");
        return;
    }
    // Both values at 0 mean that no destination was stored. A single 0 is accepted, so 0,105 on
    // the equator still gets a route.
    if (latitude == 0 && Long == 0) {
        VeveHelper::showAlertVCtrlYesNo(nullptr, "Thông Báo", kLocationFailed, "OK");
        return;
    }
    if (!locationManager() || !locationManager()->location()) {
        // Without a device fix there is no origin to route from.
        VeveHelper::showAlertVCtrlYesNo(nullptr, "Thông Báo", kLocationFailed, "OK");
        return;
    }
    auto weak = weakSearch();
    // Captures nothing of the screen, so a request error can be reported even after it has closed.
    // The message is held back when location services are switched off.
    auto refused = [] {
        if (CLLocationManager::locationServicesEnabled())
            VeveHelper::showAlertVCtrlYesNo(nullptr, "Thông Báo",
                                            "Có lỗi trong quá trình chỉ đường. Vui lòng thử lại sau vài giây!", "OK");
    };
    ShareData::instance()->mapProxy()->getDirections(
        coordinateText(currentLat_, currentLong_), coordinateText(latitude, Long),
        [weak, AddressDes, refused](const std::vector<std::shared_ptr<MapRecord>>& routes, const std::string& status,
                                    const std::string&) {
            auto self = weak.lock();
            if (!self) return;
            if (status != "OK") {
                refused();
                return;
            }
            std::string distance, duration;
            // addPolyline removes the previous line, so of several routes the last one stays, and
            // the texts follow it: with routes of 5 km and 7 km, the panel shows 7 km. An empty
            // list leaves both texts empty.
            for (const auto& route : routes) {
                self->addPolyline(route);
                distance = route ? route->distance() : "";
                duration = route ? route->duration() : "";
            }
            // Removes the panel of an earlier request, so that repeated requests don't stack
            // panels on top of each other.
            if (self->directionsInfoVC_ && self->directionsInfoVC_->isViewLoaded())
                self->directionsInfoVC_->view()->removeFromSuperview();
            auto panel = std::dynamic_pointer_cast<DirectionsInfoViewController>(
                ScreenFactory::loadNib("DirectionsInfoViewController"));
            if (!panel) return;
            // Held in the member so that the next answer can find this panel and remove it.
            self->directionsInfoVC_ = panel;
            panel->setDelegate(std::static_pointer_cast<DirectionsInfoDelegate>(self));
            panel->view()->setUserInteractionEnabled(true);
            panel->closeDirectionsInfoBtn()->setUserInteractionEnabled(true);
            panel->view()->setFrame(CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, 110));
            self->view()->addSubview(panel->view());
            panel->myLocationLbl()->setText("Your location");
            panel->desLocationLbl()->setText(AddressDes);
            panel->distanceLbl()->setText(distance);
            panel->timeLbl()->setText(duration);
        },
        [refused](const NSError&) { refused(); });
}

void SearchViewController::touchcloseDirectionsInfoDelegate() {
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false, true);
    // The line is just taken off the map; polyline_ keeps the object until the next route replaces
    // it.
    if (polyline_) polyline_->setMap(nullptr);
    if (directionsBtn_) directionsBtn_->setHidden(false);
}

// ---------------------------------------------------------------------------
// QR scans

bool SearchViewController::isLabelText(const std::string& text) {
    // Matches letters or digits, then digits from 0 to 4, then a letter, joined by "@".
    // "AB12@2@object" is a label, "AB12@7@object" is not. The search accepts the pattern anywhere
    // in the text, and the expression is compiled once.
    static const std::regex pattern("[A-Z0-9]+@[0-4]+@[a-z]", std::regex::icase);
    return std::regex_search(text, pattern);
}

void SearchViewController::CloseQRCodeReaderVC(const std::string& text) {
    showLoading();
    std::shared_ptr<SearchOptionViewController> panel;
    std::shared_ptr<CustomUISearchbar> field;
    std::function<void()> search;
    // Prepares the cable panel and fills panel, field and search together. If no panel is
    // available, all three stay empty and the check at the end starts nothing.
    auto useCablePanel = [&](const std::string& name, const std::string& type) {
        auto cable = openers_->searchCablePanel(std::static_pointer_cast<SearchCableDelegate>(sharedAs<SearchViewController>()));
        if (!cable) return;
        // The search bar and type buttons belong to the view, so it is loaded before they are
        // used.
        cable->loadViewIfNeeded();
        cable->txt_SearcCablehBar()->setText(name);
        cable->setCurrentCableType(type);
        ShareDataSearch::instance()->setSavecabletype(type);
        cable->setCableName(name);
        if (auto button = cable->typeButtonOf(type)) button->setSelected(true);
        panel = cable;
        field = cable->txt_SearcCablehBar();
        // The captured pointer keeps the panel alive until the search has been started.
        search = [cable] { cable->doneKeyboard(); };
    };
    if (isLabelText(text)) {
        // A label has at least two "@" with text around them, so the three fields exist.
        // "AB12@2@object" gives code "AB12", type "2" and kind "object".
        auto fields = MarkerSnippet::split(text, '@');
        const std::string code = fields[0], type = fields[1], kind = fields[2];
        if (kind == "cable") {
            useCablePanel(code, type);
        } else if (kind == "object") {
            // The cast gives null if the panel is missing or of another class; the scan then ends
            // without a search.
            auto object = std::dynamic_pointer_cast<SearchObjectOptionViewController>(makePanel(1, nullptr));
            if (object) {
                object->loadViewIfNeeded();
                object->txtSearchBar()->setText(code);
                object->setCurrentCableType(type);
                object->setCurrentObjectType(kind);
                ShareDataSearch::instance()->setSavecabletype(type);
                object->setCableName(code);
                // Type "4" is still stored as the current type, but no cable button is selected
                // for it.
                if (type != "4")
                    if (auto button = object->cableButtonOf(type)) button->setSelected(true);
                panel = object;
                field = object->txtSearchBar();
                search = [object] { object->doneKeyboard(); };
            }
        }
    } else {
        // Text that is not a label is taken whole as a cable name and searched with type "4".
        useCablePanel(text, "4");
    }
    // Only a search that really starts marks the scan, so no later result
    // opens a popup by surprise.
    if (panel && field && !field->text().empty()) {
        search();
        // The flag is raised after the search call and only if the panel then has a hud.
        // parseResultWithSearchDataInstance uses it up when it opens the popup.
        if (panel->hud()) flagScannedQRCode_ = "true";
    }
    // Reached on every branch, because the early return above leaves just the lambda, so the
    // indicator from the start is taken down.
    stopLoading();
}
