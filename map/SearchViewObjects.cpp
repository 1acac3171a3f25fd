// The map search screen's object results: one marker per network object
// with its port-usage icon, the radius circle, the directions route and
// the labelled marker image.
#include "foundation/helper/VeveHelper.h"
#include "foundation/utilities/MarkerLabelImage.h"
#include "foundation/utilities/SiUtils.h"
#include "map/MarkerSnippet.h"
#include "map/ObjectMarkerIcons.h"
#include "map/SearchCircle.h"
#include "map/SearchViewController.h"
#include "map/TextNumbers.h"
#include "platform/graphics/UIImage.h"

namespace {
// Turns object records into tappable map markers. Both panel answers clear the map and pass their
// records to parseResultWithSearchDataInstance, which cleans the coordinates, chooses an icon by
// cable type and places the marker through addResultMarker. Two scan flags, flagScannedQRCode_ and
// flagScannedObject_, decide at the end of that path whether the object's popup opens without a
// tap. The route line and the labelled image stand apart from this path and depend on polyline_
// and search_type_.
constexpr float kObjectZoom = 15;
constexpr double kObjectIconHeight = 15;
constexpr double kUndergroundIconHeight = 13;

std::string readText(const std::string& text) { return SiUtils::CheckNULLString(text).value_or(""); }

// The icon of a result marker: one picture per asset and height, shared by
// every marker that shows it (a radius search may place hundreds of
// thousands of markers with a handful of icons). Keyed by the asset's own
// image, so that an asset replaced under its name gets its own entry.
std::shared_ptr<UIImage> sharedMarkerIcon(const std::string& iconName, double height) {
    // The weak reference identifies the source image without keeping it alive, while the scaled
    // icon is held strongly. Image and height together form the key, so one asset shown at 13 and
    // at 15 has two entries.
    struct Entry {
        std::weak_ptr<UIImage> asset;
        double height = 0;
        std::shared_ptr<UIImage> icon;
    };
    static std::vector<Entry> icons;
    auto asset = UIImage::imageNamed(iconName);
    if (!asset) return nullptr;
    // Entries whose source image is gone can't match again, so they are dropped before the lookup
    // and the list doesn't grow with dead icons.
    std::erase_if(icons, [](const Entry& e) { return e.asset.expired(); });
    for (const auto& e : icons)
        if (e.asset.lock() == asset && e.height == height) return e.icon;
    auto icon = SiUtils::imageWithImageHeight(asset, height);
    // A failed scaling is not stored, so the next marker with this asset tries again; this caller
    // gets null.
    if (icon) icons.push_back({asset, height, icon});
    return icon;
}
}  // namespace

// Shared by the object, contract, checklist and container results. The z-index is more than
// drawing order: didTapMarker ignores markers at 1000, so a result that should react to taps needs
// another value, such as the 999 used for objects.
std::shared_ptr<GMSMarker> SearchViewController::addResultMarker(CLLocationCoordinate2D position,
                                                                 const std::string& title, const std::string& snippet,
                                                                 const std::string& iconName, double iconHeight,
                                                                 int zIndex) {
    auto marker = GMSMarker::markerWithPosition(position);
    marker->setTitle(title);
    marker->setSnippet(snippet);
    // An empty name is a valid input: the marker is still placed, just without an icon of its own.
    if (!iconName.empty()) {
        marker->setIcon(sharedMarkerIcon(iconName, iconHeight));
        marker->setIconName(iconName);
    }
    marker->setAppearAnimation(kGMSMarkerAnimationPop);
    marker->setTappable(true);
    marker->setDraggable(false);
    marker->setZIndex(zIndex);
    // Attaching to the map comes last, so the marker appears with its texts, icon and order
    // already set.
    marker->setMap(mapView_());
    return marker;
}

// ---------------------------------------------------------------------------
// The object panel's answers

void SearchViewController::searchObjectResult(const std::shared_ptr<ObjectRecord>& record) {
    clearMap();
    if (auto panel = searchObjectView(); panel && panel->isViewLoaded()) panel->view()->removeFromSuperview();
    // Must be set before the record is parsed, because the parser tests this flag together with
    // flagScannedQRCode_ to decide on the popup.
    flagScannedObject_ = "true";
    parseResultWithSearchDataInstance(record);
}

void SearchViewController::searchObjectResultByRadius(const std::vector<std::shared_ptr<ObjectRecord>>& list,
                                                      const std::string& latlng, const std::string& radius) {
    if (auto panel = searchObjectView(); panel && panel->isViewLoaded()) panel->view()->removeFromSuperview();
    clearMap();
    // Drawing the circle also checks the centre and radius texts. When it fails, the list is
    // dropped and no marker is added.
    if (!SearchCircle::draw(mapView_(), latlng, radius)) {
        showAlertBox("Thông Báo", "Toạ độ gps sai định dạng!");
        return;
    }
    // A null record or one with an unreadable position is skipped by the parser, and the rest of
    // the list is still placed.
    for (const auto& record : list) parseResultWithSearchDataInstance(record);
}

void SearchViewController::parseResultWithSearchDataInstance(const std::shared_ptr<ObjectRecord>& record) {
    if (!record) return;
    const std::string id = readText(record->o_ID());
    const std::string name = readText(record->o_Name());
    const std::string cabType = readText(record->o_CabType());
    const std::string portFree = readText(record->o_PortFree());
    const std::string portTotal = readText(record->o_PortTotal());
    const std::string spliter = readText(record->o_Spliter());
    const std::string type = readText(record->o_Type());
    std::string latLng = record->o_LatLng();
    std::erase(latLng, '(');
    std::erase(latLng, ')');
    // The bare text goes back into the record, so later readers see it without brackets: "(10.5,
    // 106.25)" becomes "10.5, 106.25". This happens even if the position then proves unreadable.
    record->setO_LatLng(latLng);
    auto position = VeveHelper::positionWith(latLng);
    if (!position) return;

    // Cleared first so that a cable type other than 0, 1 or 2 can't inherit the icon of the
    // previous record.
    imgUrlPON_ADSL_FTTH_ = "";
    if (cabType == "2") imgUrlPON_ADSL_FTTH_ = getIMGPON(spliter, portTotal, portFree);
    else if (cabType == "0") imgUrlPON_ADSL_FTTH_ = getIMGADSL(portTotal, portFree, type);
    else if (cabType == "1") imgUrlPON_ADSL_FTTH_ = getIMGFTTH(portTotal, portFree, type);
    // The order matters: didTapMarker takes the second and third fields as cable type and object
    // type when it opens the popup.
    std::string snippet = MarkerSnippet::join({id, cabType, type});
    if (cabType == "4")
        addResultMarker(*position, name, snippet, ObjectMarkerIcons::undergroundIcon(type), kUndergroundIconHeight, 999);
    else
        addResultMarker(*position, name, snippet, imgUrlPON_ADSL_FTTH_, kObjectIconHeight, 999);
    mapView_()->animateToCameraPosition(GMSCameraPosition::cameraWithTarget(*position, kObjectZoom));
    if (flagScannedQRCode_ == "true" && flagScannedObject_ == "true") {
        // A scanned label led here: its object's popup opens by itself, once.
        desLatObj_ = position->latitude;
        desLongObj_ = position->longitude;
        // The popup takes its target from desLatObj_ and desLongObj_, so both are filled before
        // this call.
        showInfoObject(name, cabType, type);
        flagScannedQRCode_ = "false";
        flagScannedObject_ = "false";
    }
}

std::string SearchViewController::getIMGPON(const std::string& spliter, const std::string& portTotal,
                                            const std::string& portFree) const {
    return ObjectMarkerIcons::ponIcon(spliter, portTotal, portFree);
}

std::string SearchViewController::getIMGADSL(const std::string& portTotal, const std::string& portFree,
                                             const std::string& type) const {
    return ObjectMarkerIcons::adslIcon(portTotal, portFree, type);
}

std::string SearchViewController::getIMGFTTH(const std::string& portTotal, const std::string& portFree,
                                             const std::string& type) const {
    return ObjectMarkerIcons::ftthIcon(portTotal, portFree, type);
}

// ---------------------------------------------------------------------------
// Drawing utilities

void SearchViewController::addPolyline(const std::shared_ptr<MapRecord>& route) {
    // The old line goes before the null check, so a null route simply clears the map of its route,
    // and two routes are never shown together.
    if (polyline_) polyline_->setMap(nullptr);
    if (!route) return;
    polyline_ = GMSPolyline::polylineWithPath(GMSPath::pathFromEncodedPath(route->overview_polyline()));
    polyline_->setStrokeWidth(5);
    polyline_->setMap(mapView_());
    // The button stays hidden while a route is shown; touchcloseDirectionsInfoDelegate brings it
    // back.
    if (directionsBtn_) directionsBtn_->setHidden(true);
}

// Missing and empty text both count as "0"; anything else, such as "7", passes unchanged.
std::string SearchViewController::replaceNull(const std::optional<std::string>& text) {
    if (!text || text->empty()) return "0";
    return *text;
}

std::shared_ptr<UIImage> SearchViewController::imageWithView(const std::shared_ptr<GMSMarker>& marker,
                                                             const std::shared_ptr<UIImage>& Image,
                                                             const UIColor& color, const UIColor& colorImage) const {
    MarkerLabelImage::Style style;
    style.borderWidth = 1.5;
    // The search mode chooses the arrow under the label: modes 10 and 11 get one 50 high, modes 7
    // and 9 one 20 high, and other modes none.
    if (search_type_ == 10 || search_type_ == 11) {
        style.arrowImage = "ic_downPole";
        style.arrowHeight = 50;
    } else if (search_type_ == 7 || search_type_ == 9) {
        style.arrowImage = "ic_dropdown";
        style.arrowHeight = 20;
    } else {
        style.arrowImage = "";
    }
    return MarkerLabelImage::image(marker ? marker->title() : "", Image, color, colorImage, style);
}
