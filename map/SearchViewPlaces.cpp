// The map search screen's place and contract results, and the reverse
// geocoding of a position into its city and district.
#include "foundation/helper/VeveHelper.h"
#include "foundation/records/MapRecords.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/NSString.h"
#include "map/SearchTexts.h"
#include "foundation/utilities/SiUtils.h"
#include "map/MarkerSnippet.h"
#include "map/SearchViewController.h"
#include "objects/MapProxy.h"
#include "platform/graphics/UIImage.h"

namespace {
// Places a marker for a found address or contract, and looks up the city and district of a
// position. Addresses build their marker here, while contracts go through the shared
// addResultMarker with a snippet that the tap handler later takes apart. The address lookup is
// asynchronous and leaves its answer in cityAddress_ and districtAddress_ before it calls the
// caller back.
constexpr float kPlaceZoom = 15;

std::string contractText(const std::string& text) { return SiUtils::CheckNULLString(text).value_or(""); }

// Contract snippet fields keep their place: "/" inside a field travels as "@".
std::string snippetSafe(const std::string& text) { return SearchTexts::replacingOccurrences(text, "/", "@"); }

// An unknown cable type gives an empty name, which addResultMarker accepts by setting no icon.
const char* contractIcon(const std::string& cabType) {
    if (cabType == "0") return "contract_ADSL.jpg";
    if (cabType == "1") return "contract_FTTH.jpg";
    if (cabType == "2") return "contract_PON.jpg";
    return "";
}
}  // namespace

// ---------------------------------------------------------------------------
// Places

void SearchViewController::searchAddressResult(const std::vector<std::string>& place) {
    // The list holds title, latitude and longitude in that order. A shorter one is ignored before
    // the map is cleared, so earlier results stay visible.
    if (place.size() < 3) return;
    // std::stod throws on text that is no number or is out of range; the catch turns both into 0,
    // so no exception leaves this method.
    auto number = [](const std::string& text) {
        try {
            return std::stod(text);
        } catch (...) {
            return 0.0;
        }
    };
    CLLocationCoordinate2D position{number(place[1]), number(place[2])};
    clearMap();
    auto marker = GMSMarker::markerWithPosition(position);
    marker->setAppearAnimation(kGMSMarkerAnimationPop);
    marker->setTitle(place[0]);
    // isBaseToolSnippet compares with this exact spelling to end the tap without an object popup,
    // so both places must change together.
    marker->setSnippet("localtion");
    marker->setTappable(true);
    marker->setZIndex(999);
    marker->setIcon(UIImage::imageNamed("ic_pin"));
    marker->setIconName("ic_pin");
    marker->setMap(mapView_());
    mapView_()->animateToCameraPosition(GMSCameraPosition::cameraWithTarget(position, kPlaceZoom));
}

void SearchViewController::getAddressFromLocation(const std::string& latlng, std::function<void()> complete) {
    auto weak = weakSearch();
    // The single exit for the offline, answered and failed cases. It stores both texts before
    // calling complete, so the callback can read them. If the screen is gone, nothing is stored
    // and complete is not called.
    auto finish = [weak, complete](const std::string& city, const std::string& district) {
        auto self = weak.lock();
        if (!self) return;
        self->cityAddress_ = city;
        self->districtAddress_ = district;
        if (complete) complete();
    };
    // Offline, the callback runs before this method returns, so callers can't rely on it coming
    // later.
    if (!VeveHelper::checkNetworkAvailableRootVCtrl()) {
        finish("", "");
        return;
    }
    ShareData::instance()->mapProxy()->getAddressFromLocation(
        latlng,
        [finish](const std::shared_ptr<MapAddressModel>& address, const std::string&, const std::string&) {
            // An answer without an address ends like a failure: both fields become empty and
            // complete still runs.
            finish(address ? address->city() : "", address ? address->district() : "");
        },
        [finish](const NSError&) { finish("", ""); });
}

// ---------------------------------------------------------------------------
// Contracts

void SearchViewController::searchContractDelegateResult(const std::shared_ptr<ContractRecord>& record) {
    clearMap();
    if (auto panel = searchObjectView(); panel && panel->isViewLoaded()) panel->view()->removeFromSuperview();
    parseResultWithSearchContractInstance(record);
}

void SearchViewController::parseResultWithSearchContractInstance(const std::shared_ptr<ContractRecord>& record) {
    if (!record) return;
    const std::string name = contractText(record->contractName());
    const std::string cabType = contractText(record->cabType());
    std::string latLng = contractText(record->latLng());
    std::erase(latLng, '(');
    std::erase(latLng, ')');
    record->setLatLng(latLng);
    auto position = VeveHelper::positionWith(latLng);
    if (!position) return;
    // The tap handler reads these by position: 1 is the cable type, 2 the kind that selects the
    // action, 3 the cable, 4 the address and 5 the customer. Escaping keeps the count at six:
    // "12/3 Main" stays one field as "12@3 Main".
    std::string snippet = MarkerSnippet::join({snippetSafe(name), cabType, "contractInfo",
                                               snippetSafe(contractText(record->oDCCable())),
                                               snippetSafe(contractText(record->address())),
                                               snippetSafe(contractText(record->customerName()))});
    // The title carries the name unescaped, and the contract popup takes the name from there, not
    // from field 0.
    addResultMarker(*position, name, snippet, contractIcon(cabType), 15, 999);
    mapView_()->animateToCameraPosition(GMSCameraPosition::cameraWithTarget(*position, kPlaceZoom));
}

void SearchViewController::showInfoContractCustomWith(const std::string& name, const std::string& cabtype,
                                                      const std::string& oDCCable, const std::string& address,
                                                      const std::string& customerName) {
    openers_->showInfoContractCustomWith(name, cabtype, oDCCable, address, customerName);
}
