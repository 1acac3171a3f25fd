// What the map stand-in draws over its (absent) tiles: markers, polylines,
// circles and polygons. Nothing is drawn: an overlay is the state a screen
// gives it, which tests and the driver read back.
//
// An overlay is on a map once setMap() gave it one; the map holds its
// overlays strongly, in the order they were put on it, and an overlay holds
// its map weakly. setMap(nullptr) takes it off. Create overlays with their
// factories (they live in std::shared_ptr).
#pragma once

#include <any>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/UIColor.h"
#include "platform/maps/GMSPath.h"

class GMSMapView;
class UIImage;

class GMSOverlay : public std::enable_shared_from_this<GMSOverlay> {
public:
    virtual ~GMSOverlay() = default;

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title) { title_ = title; }
    // The map the overlay is on; nothing when it is on none.
    std::shared_ptr<GMSMapView> map() const { return map_.lock(); }
    // Puts the overlay on the map (taking it off the one it was on), or off
    // its map with nullptr.
    void setMap(const std::shared_ptr<GMSMapView>& map);
    int zIndex() const { return zIndex_; }
    void setZIndex(int z) { zIndex_ = z; }
    // Whether taps reach the overlay (markers: true by default; the other
    // overlays: false).
    bool isTappable() const { return tappable_; }
    void setTappable(bool t) { tappable_ = t; }
    // "marker", "polyline", "circle" or "polygon".
    virtual std::string kind() const = 0;

protected:
    explicit GMSOverlay(bool tappable) : tappable_(tappable) {}

private:
    friend class GMSMapView;
    std::string title_;
    std::weak_ptr<GMSMapView> map_;
    int zIndex_ = 0;
    bool tappable_ = false;
};

enum GMSMarkerAnimation { kGMSMarkerAnimationNone = 0, kGMSMarkerAnimationPop };

class GMSMarker : public GMSOverlay {
public:
    GMSMarker() : GMSOverlay(true) {}
    static std::shared_ptr<GMSMarker> markerWithPosition(CLLocationCoordinate2D position);

    CLLocationCoordinate2D position() const { return position_; }
    void setPosition(CLLocationCoordinate2D p) { position_ = p; }
    const std::string& snippet() const { return snippet_; }
    void setSnippet(const std::string& s) { snippet_ = s; }
    // The picture drawn for the marker; nothing draws the default pin.
    // Setting it takes the image's name as the icon name.
    std::shared_ptr<UIImage> icon() const { return icon_; }
    void setIcon(std::shared_ptr<UIImage> icon);
    // The name of the icon's image, as the driver shows it; a screen that
    // scales a named image (which loses the name) gives it here, and a
    // missing asset still shows which image was meant.
    const std::string& iconName() const { return iconName_; }
    void setIconName(const std::string& name) { iconName_ = name; }
    // The colour a screen drew the icon in (a state colour), as the driver
    // shows it beside the icon's name; nothing for an icon of its own colours.
    const std::optional<UIColor>& iconColor() const { return iconColor_; }
    void setIconColor(std::optional<UIColor> color) { iconColor_ = std::move(color); }
    bool isDraggable() const { return draggable_; }
    void setDraggable(bool d) { draggable_ = d; }
    GMSMarkerAnimation appearAnimation() const { return appearAnimation_; }
    void setAppearAnimation(GMSMarkerAnimation a) { appearAnimation_ = a; }
    CGPoint groundAnchor() const { return groundAnchor_; }
    void setGroundAnchor(CGPoint a) { groundAnchor_ = a; }
    // Where the information window points, in the icon's unit square.
    CGPoint infoWindowAnchor() const { return infoWindowAnchor_; }
    void setInfoWindowAnchor(CGPoint a) { infoWindowAnchor_ = a; }
    float opacity() const { return opacity_; }
    void setOpacity(float o) { opacity_ = o; }
    // Anything the screen keeps with the marker.
    const std::any& userData() const { return userData_; }
    void setUserData(std::any data) { userData_ = std::move(data); }
    std::string kind() const override { return "marker"; }

private:
    CLLocationCoordinate2D position_;
    std::string snippet_;
    std::shared_ptr<UIImage> icon_;
    std::string iconName_;
    std::optional<UIColor> iconColor_;
    bool draggable_ = false;
    GMSMarkerAnimation appearAnimation_ = kGMSMarkerAnimationNone;
    CGPoint groundAnchor_{0.5, 1.0};
    CGPoint infoWindowAnchor_{0.5, 0.0};
    float opacity_ = 1;
    std::any userData_;
};

// An overlay drawn with a stroke: polylines, circles and polygons.
class GMSStrokedOverlay : public GMSOverlay {
public:
    UIColor strokeColor() const { return strokeColor_; }
    void setStrokeColor(const UIColor& c) { strokeColor_ = c; }
    CGFloat strokeWidth() const { return strokeWidth_; }
    void setStrokeWidth(CGFloat w) { strokeWidth_ = w; }

protected:
    explicit GMSStrokedOverlay(const UIColor& strokeColor) : GMSOverlay(false), strokeColor_(strokeColor) {}

private:
    UIColor strokeColor_;
    CGFloat strokeWidth_ = 1;
};

// An overlay along a path: polylines and polygons.
class GMSPathOverlay : public GMSStrokedOverlay {
public:
    // The path as given (kept, not copied); nothing draws nothing.
    std::shared_ptr<GMSPath> path() const { return path_; }
    void setPath(std::shared_ptr<GMSPath> p) { path_ = std::move(p); }
    // Edges along great circles rather than straight on the map.
    bool isGeodesic() const { return geodesic_; }
    void setGeodesic(bool g) { geodesic_ = g; }

protected:
    using GMSStrokedOverlay::GMSStrokedOverlay;

private:
    std::shared_ptr<GMSPath> path_;
    bool geodesic_ = false;
};

// A line through the coordinates of a path.
class GMSPolyline : public GMSPathOverlay {
public:
    GMSPolyline() : GMSPathOverlay(UIColor::blueColor()) {}
    static std::shared_ptr<GMSPolyline> polylineWithPath(std::shared_ptr<GMSPath> path);
    std::string kind() const override { return "polyline"; }
};

class GMSCircle : public GMSStrokedOverlay {
public:
    GMSCircle() : GMSStrokedOverlay(UIColor::blackColor()) {}
    static std::shared_ptr<GMSCircle> circleWithPosition(CLLocationCoordinate2D position,
                                                         CLLocationDistance radius);

    CLLocationCoordinate2D position() const { return position_; }
    void setPosition(CLLocationCoordinate2D p) { position_ = p; }
    // Metres.
    CLLocationDistance radius() const { return radius_; }
    void setRadius(CLLocationDistance r) { radius_ = r; }
    std::optional<UIColor> fillColor() const { return fillColor_; }
    void setFillColor(std::optional<UIColor> c) { fillColor_ = c; }
    // Whether the position lies within the circle.
    bool containsCoordinate(CLLocationCoordinate2D coordinate) const;
    std::string kind() const override { return "circle"; }

private:
    CLLocationCoordinate2D position_;
    CLLocationDistance radius_ = 0;
    std::optional<UIColor> fillColor_;
};

class GMSPolygon : public GMSPathOverlay {
public:
    GMSPolygon() : GMSPathOverlay(UIColor::blackColor()) {}
    static std::shared_ptr<GMSPolygon> polygonWithPath(std::shared_ptr<GMSPath> path);

    std::optional<UIColor> fillColor() const { return fillColor_; }
    void setFillColor(std::optional<UIColor> c) { fillColor_ = c; }
    // Whether the position lies inside the polygon (GMSGeometryContainsLocation
    // with the polygon's own geodesic setting); never without a path.
    bool containsCoordinate(CLLocationCoordinate2D coordinate) const;
    std::string kind() const override { return "polygon"; }

private:
    std::optional<UIColor> fillColor_;
};
