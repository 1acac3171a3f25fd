// The map search screen's cable results: each cable's route as a line with
// its information marker, its head and tail objects, and the radius circle.
#include "foundation/helper/VeveHelper.h"
#include "foundation/utilities/SiUtils.h"
#include "map/MarkerSnippet.h"
#include "map/SearchCircle.h"
#include "map/SearchViewController.h"
#include "map/TextNumbers.h"

namespace {
constexpr float kCableZoom = 15;

// Turns a missing result of the null check into "", so the code below can compare and join plain
// strings.
std::string cableText(const std::string& text) { return SiUtils::CheckNULLString(text).value_or(""); }

std::shared_ptr<ObjectRecord> endObject(const std::string& id, const std::string& latLng, const std::string& name,
                                        const std::string& spliter, const std::string& type,
                                        const std::string& cabType) {
    auto record = std::make_shared<ObjectRecord>();
    record->setO_ID(id);
    record->setO_LatLng(latLng);
    record->setO_Name(name);
    record->setO_Spliter(spliter);
    record->setO_Type(type);
    record->setO_CabType(cabType);
    // The cable record gives no port counts for its ends here, so both are filled in as "0" for
    // the object code that takes this record.
    record->setO_PortTotal("0");
    record->setO_PortFree("0");
    return record;
}
}  // namespace

void SearchViewController::searchCableResult(const std::shared_ptr<CableLineRecord>& record) {
    clearMap();
    if (auto panel = searchObjectView(); panel && panel->isViewLoaded()) panel->view()->removeFromSuperview();
    parseResultWithCableInstance(record);
}

void SearchViewController::searchCabbleResultByRadius(const std::vector<std::shared_ptr<CableLineRecord>>& list,
                                                      const std::string& latlng, const std::string& radius) {
    // Clearing comes before the circle is drawn, or it would wipe the circle. With a malformed
    // position the map is therefore already empty when the alert shows.
    clearMap();
    if (!SearchCircle::draw(mapView_(), latlng, radius)) {
        showAlertBox("Thông Báo", "Toạ độ gps sai định dạng!");
        return;
    }
    for (const auto& record : list) searchCableResultByRadius(record);
}

// Unlike searchCableResult this does not clear the map: the radius search calls it once per cable,
// and clearing would drop the circle and the cables drawn before.
void SearchViewController::searchCableResultByRadius(const std::shared_ptr<CableLineRecord>& record) {
    if (auto panel = searchObjectView(); panel && panel->isViewLoaded()) panel->view()->removeFromSuperview();
    parseResultWithCableInstance(record);
}

void SearchViewController::parseResultWithCableInstance(const std::shared_ptr<CableLineRecord>& record) {
    // A null record leaves before the scan flag is looked at, so a pending "true" stays for the
    // next record.
    if (!record) return;
    const std::string id = cableText(record->c_CableID());
    const std::string name = cableText(record->c_Name());
    const std::string cabType = cableText(record->c_CabType());
    const std::string route = cableText(record->c_CableLatLng());
    if (route.empty()) {
        showAlertBox("Thông Báo", "Toạ độ của đối tượng sai định dạng!");
    } else {
        // Points that are not two numbers are skipped.
        std::vector<CLLocationCoordinate2D> points;
        for (const auto& text : MarkerSnippet::split(route, ';'))
            if (auto point = VeveHelper::positionWith(text)) points.push_back(*point);
        if (!points.empty()) {
            auto path = GMSMutablePath::path();
            for (const auto& point : points) path->addCoordinate(point);
            // The marker goes on the middle point: index 2 of 5 points, and also index 2 of 4.
            // With 2 points the index would be 1, the tail end itself, so their mean is taken
            // instead: 10.0 and 10.2 give 10.1.
            size_t middle = points.size() / 2;
            CLLocationCoordinate2D at = points[middle];
            if (points.size() == 2)
                at = {(points[0].latitude + points[1].latitude) / 2, (points[0].longitude + points[1].longitude) / 2};
            // The order of the snippet fields matters: marker taps read the kind, here
            // "cableInfo", from the field at index 2.
            auto marker = addResultMarker(at, name, MarkerSnippet::join({id, cabType, "cableInfo"}),
                                          "ic_info_slide_selected", 25, 999);
            marker->setDraggable(true);
            // The member holds the latest line; in a radius search each cable with usable points
            // replaces the one before.
            testpolyline_ = GMSPolyline::polylineWithPath(path);
            testpolyline_->setStrokeWidth(3);
            testpolyline_->setStrokeColor(UIColor::blueColor());
            testpolyline_->setMap(mapView_());
            // The camera goes to the route's last point, so after a radius search the last cable
            // drawn decides where the map ends up.
            mapView_()->animateToCameraPosition(GMSCameraPosition::cameraWithTarget(points.back(), kCableZoom));
            // An end id of "0" means no object at that end. Otherwise the end is wrapped as an
            // object record, with the cable's own type, and drawn by the object-result code.
            if (cableText(record->c_HeadID()) != "0")
                parseResultWithSearchDataInstance(endObject(cableText(record->c_HeadID()), record->c_HeadLatLng(),
                                                            cableText(record->c_HeadPoint()),
                                                            cableText(record->c_HeadSpliter()),
                                                            cableText(record->c_HeadType()), cabType));
            if (cableText(record->c_TailID()) != "0")
                parseResultWithSearchDataInstance(endObject(cableText(record->c_TailID()), record->c_TailLatLng(),
                                                            cableText(record->c_TailPoint()),
                                                            cableText(record->c_TailSpliter()),
                                                            cableText(record->c_TailType()), cabType));
        }
    }
    // This runs for an empty route too, so a scanned cable still gets its popup after the alert.
    // The flag is used up here, or the next ordinary search would open a popup as well.
    if (flagScannedQRCode_ == "true") {
        showInfoCableCustomWith(name, id, cabType, "cableInfo");
        flagScannedQRCode_ = "false";
    }
}

void SearchViewController::showInfoCableCustomWith(const std::string& name, const std::string& inputId,
                                                   const std::string& cabtype, const std::string& type) {
    openers_->showInfoCableCustomWith(name, inputId, cabtype, type);
}
