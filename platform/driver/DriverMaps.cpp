// The driver's side of the map stand-in: finding the map and its markers on
// screen, acting on them as a user would, and showing them as text.
#include <cstdio>
#include <functional>

#include "platform/driver/Driver.h"
#include "platform/driver/DriverMaps.h"
#include "platform/driver/DriverText.h"
#include "platform/driver/DriverViews.h"
#include "platform/maps/GMSMapView.h"

namespace {

// Six fixed decimals, so 12.3456789 prints as 12.345679. snprintf bounds and ends the text, and
// ordinary coordinates stay far below 64 characters: "(-90.000000, -180.000000)" is 25.
std::string position(CLLocationCoordinate2D c) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.6f, %.6f)", c.latitude, c.longitude);
    return text;
}

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// One alone takes the singular; zero takes the plural, so an empty map reads "0 markers".
std::string counted(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Depth-first search in subview order. A hidden or nearly transparent view ends the search of its
// whole branch, so a map inside a hidden parent is not found even when the map itself is not
// hidden. renderView leaves views out by the same test; keep the two alike, or the driver would
// act on a map it does not print.
std::shared_ptr<GMSMapView> firstMap(const std::shared_ptr<UIView>& v) {
    if (!v || v->isHidden() || v->alpha() <= 0.01) return nullptr;
    if (auto map = std::dynamic_pointer_cast<GMSMapView>(v)) return map;
    for (auto& s : v->subviews())
        if (auto map = firstMap(s)) return map;
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Text

void DriverMaps::render(const GMSMapView& map, const std::string& name, const std::string& indent,
                        std::ostream& out) {
    const auto& camera = map.camera();
    out << indent << "map" << name << ": camera " << position(camera.target()) << " zoom " << number(camera.zoom());
    // A bearing of zero is left out, so a map that is not turned has a shorter line.
    if (camera.bearing() != 0) out << " bearing " << number(camera.bearing());
    out << ", type " << GMSMapViewTypeName(map.mapType());
    if (map.isMyLocationEnabled()) {
        // Showing the own position can be switched on before there is a location; the null is then
        // printed as "not known yet".
        auto own = map.myLocation();
        out << ", own position " << (own ? position(own->coordinate()) : std::string("not known yet"));
    }
    out << "\n";
    out << indent << "  overlays: " << counted(map.markers().size(), "marker", "markers") << ", "
        << counted(map.polylines().size(), "line", "lines") << ", "
        << counted(map.circles().size(), "circle", "circles") << ", "
        << counted(map.polygons().size(), "polygon", "polygons") << "\n";
    // The index printed after "#" is the one findMarker takes back as a name, and both count
    // through map.markers() in its own order. Sorting or filtering here alone would make "#2" mean
    // another marker there. A printed number holds just as long as the marker list stays as it
    // was.
    auto markers = map.markers();
    for (size_t i = 0; i < markers.size(); ++i) {
        const auto& m = markers[i];
        out << indent << "  marker #" << i << " " << quotedText(m->title()) << " " << quotedText(m->snippet()) << " at "
            << position(m->position()) << " z " << m->zIndex();
        if (!m->iconName().empty()) out << " icon " << quotedText(m->iconName());
        if (m->iconColor()) out << " colour " << m->iconColor()->description();
        if (m->isDraggable()) out << " draggable";
        // Compares the marker objects themselves, so two markers with equal title and place are
        // still told apart.
        if (map.selectedMarker() == m) out << " (selected)";
        out << "\n";
    }
    for (const auto& p : map.polygons()) {
        // A polygon without a path is printed with 0 vertices instead of being followed through a
        // null path.
        out << indent << "  polygon of " << counted(p->path() ? p->path()->count() : 0, "vertex", "vertices");
        if (p->fillColor()) out << " fill " << p->fillColor()->description();
        out << " stroke " << p->strokeColor().description() << " width " << number(p->strokeWidth()) << "\n";
    }
    for (const auto& c : map.circles())
        out << indent << "  circle at " << position(c->position()) << " radius " << number(c->radius()) << " m\n";
}

// ---------------------------------------------------------------------------
// Finding

std::shared_ptr<GMSMapView> UIDriver::visibleMap() const {
    // Roots are tried in the order searchRoots() gives them and the first map found wins. The
    // result is null when no root holds a map that shows.
    for (auto& root : searchRoots())
        if (auto map = firstMap(root)) return map;
    return nullptr;
}

// Tries "#index" first, then an exact title, then an exact snippet. On failure it returns null
// and, if the caller passed `why`, leaves the reason there.
std::shared_ptr<GMSMarker> UIDriver::findMarker(const std::string& name, std::string* why) const {
    auto fail = [why](const std::string& reason) -> std::shared_ptr<GMSMarker> {
        if (why) *why = reason;
        return nullptr;
    };
    auto map = visibleMap();
    if (!map) return fail("no map on screen");
    auto markers = map->markers();
    // A lone "#" is too short to be an index and is looked up as a title, as is a name like
    // "#12a", whose tail is not all digits.
    if (name.size() > 1 && name[0] == '#') {
        std::string digits = name.substr(1);
        // At most eight digits keeps the number within what stoul can return. A well-formed index
        // past the end fails at once, without trying titles: with two markers, "#2" gives "the map
        // has no marker #2 (2 markers)".
        if (digits.find_first_not_of("0123456789") == std::string::npos && digits.size() < 9) {
            size_t index = std::stoul(digits);
            if (index < markers.size()) return markers[index];
            return fail("the map has no marker " + name + " (" + counted(markers.size(), "marker", "markers") + ")");
        }
    }
    // All titles are compared before any snippet, so a title match wins even over an earlier
    // marker whose snippet matches. Among equal titles the first marker is taken; the others can
    // be reached by index. An empty name is barred, as it would match a marker without a title.
    for (auto& m : markers)
        if (!name.empty() && m->title() == name) return m;
    for (auto& m : markers)
        if (!name.empty() && m->snippet() == name) return m;
    return fail("no marker on the map has the title or snippet " + quotedText(name));
}

// ---------------------------------------------------------------------------
// Acting

namespace {
// A map gesture reaches the map as a tap reaches a view: not under an alert
// (only the alert is on screen then), and asked once of the input gate.
// A touch that can change what the map's screen holds (a marker's work, a
// new or moved point) waits besides, as a tap does, for the overlay to go.
DriverResult mapGesture(const UIDriver& driver, const std::shared_ptr<GMSMapView>& map, DriverViews::Cover cover,
                        const std::function<bool(std::string*)>& act) {
    if (!map) return DriverViews::notReachedUnderAlert(driver, "no map on screen");
    // A refusal ends the gesture before `act` runs, so a refused gesture leaves the map untouched.
    if (auto refused = DriverViews::refusal(map, cover)) return *refused;
    std::string why;
    // `act` has to write its reason when it returns false, since that text is all the failure
    // carries.
    if (!act(&why)) return DriverResult::failure(why);
    return DriverResult::success();
}
DriverResult mapAction(const UIDriver& driver, const std::shared_ptr<GMSMapView>& map,
                       const std::function<bool(std::string*)>& act) {
    return mapGesture(driver, map, DriverViews::Cover::none, act);
}
DriverResult touchAction(const UIDriver& driver, const std::shared_ptr<GMSMapView>& map,
                         const std::function<bool(std::string*)>& act) {
    return mapGesture(driver, map, DriverViews::Cover::overlay, act);
}
}  // namespace

DriverResult UIDriver::tapMarker(const std::string& name) {
    std::string why;
    auto marker = findMarker(name, &why);
    if (!marker) return DriverViews::notReachedUnderAlert(*this, why);
    // The lambda may hold references to locals because mapGesture calls it before returning. It
    // follows marker->map() only after mapGesture has found that map not to be null.
    return finish(touchAction(*this, marker->map(), [&](std::string* w) { return marker->map()->simulateTapMarker(marker, w); }));
}

DriverResult UIDriver::tapInfoWindow(const std::string& name) {
    std::string why;
    auto marker = findMarker(name, &why);
    if (!marker) return DriverResult::failure(why);
    auto map = marker->map();
    // simulateTapInfoWindow is given no marker, so this comparison is what ties the tap to the one
    // named. Without it, the tap could land on the window of whichever marker is selected.
    if (map->selectedMarker() != marker)
        return DriverResult::failure("the info window of " + quotedText(name) + " is not shown (tap the marker first)");
    return finish(mapAction(*this, map, [&](std::string* w) { return map->simulateTapInfoWindow(w); }));
}

DriverResult UIDriver::tapMap(CLLocationCoordinate2D coordinate) {
    // A null map needs no check here: mapGesture answers "no map on screen" before the lambda
    // could follow the pointer. longPressMap and panMap rely on the same order.
    auto map = visibleMap();
    return finish(mapAction(*this, map, [&](std::string* w) { return map->simulateTapAtCoordinate(coordinate, w); }));
}

DriverResult UIDriver::longPressMap(CLLocationCoordinate2D coordinate) {
    auto map = visibleMap();
    return finish(touchAction(*this, map, [&](std::string* w) { return map->simulateLongPressAtCoordinate(coordinate, w); }));
}

DriverResult UIDriver::dragMarker(const std::string& name, CLLocationCoordinate2D to) {
    std::string why;
    auto marker = findMarker(name, &why);
    if (!marker) return DriverViews::notReachedUnderAlert(*this, why);
    auto map = marker->map();
    return finish(touchAction(*this, map, [&](std::string* w) { return map->simulateDragMarker(marker, to, w); }));
}

DriverResult UIDriver::panMap(CLLocationCoordinate2D target, std::optional<float> zoom) {
    auto map = visibleMap();
    // An empty `zoom` is handed on as it is, which keeps "no zoom asked for" distinct from a zoom
    // of 0.
    return finish(mapAction(*this, map, [&](std::string* w) { return map->simulatePan(target, zoom, w); }));
}
