// The base of every full-screen map: the map view (the screen's root view
// once loaded), a location manager of its own that centres the map once on
// the device, the left bar button (side menu or back), the scan button, the
// map-type button and chooser, the floating tool menu with its note,
// distance, capture and send tools (BaseViewControllerTools.cpp), the alerts
// and the progress overlay.
//
// Subclasses replace the hooks they need (every hook is virtual); one that
// clears the whole map calls clearMap(), which also puts the tools back to
// their empty state.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "map/MapTypeViewController.h"
#include "map/QRCodeReaderViewController.h"
#include "map/SearchCableDelegate.h"
#include "platform/location/Location.h"
#include "platform/maps/GMSMapView.h"
#include "platform/ui/DropDownDrawerMenu.h"
#include "platform/ui/FloatingActionMenu.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIKit.h"

class SearchOptionViewController;

class BaseViewController : public UIViewController,
                           public QRCodeReaderViewControllerDelegate,
                           public MapTypeViewControllerDelegate,
                           public DropDownDrawerMenuDelegate,
                           public CLLocationManagerDelegate,
                           public GMSMapViewDelegate,
                           public UIAlertViewDelegate,
                           public SearchCableDelegate {
public:
    // The tools.
    static constexpr const char* kDrawNote = "DrawNote";
    static constexpr const char* kDrawDistance = "DrawDistance";
    // Snippets of the tools' markers, by which subclasses tell them apart.
    static constexpr const char* kNoteSnippet = "Circle";
    static constexpr const char* kHandleSnippet = "fixcircle";
    static constexpr const char* kDistanceSnippet = "distanceMarker";
    // The camera before the first fix.
    static constexpr double kDefaultLatitude = 10.823611208550323;
    static constexpr double kDefaultLongitude = 106.62660598754883;
    static constexpr float kDefaultZoom = 15;
    // The note's first radius and where its handle goes (east of the note).
    static constexpr double kNoteRadius = 120;
    static constexpr double kHandleLongitudeOffset = 0.0009;

    explicit BaseViewController(const std::string& nibName);
    ~BaseViewController() override;

    // ---- Fields: the screen's state, which subclasses read and set
    double lat() const { return lat_; }
    void setLat(double v) { lat_ = v; }
    double lng() const { return lng_; }
    void setLng(double v) { lng_ = v; }
    std::shared_ptr<GMSMapView> mapView_() const { return mapView_field_; }
    // A subclass may give its own map before the base load installs it.
    void setMapView_(std::shared_ptr<GMSMapView> map) { mapView_field_ = std::move(map); }
    std::shared_ptr<CLLocationManager> locationManager() const { return locationManager_; }
    std::shared_ptr<UIButton> moreSettingMapBtn() const { return moreSettingMapBtn_; }
    std::shared_ptr<UIButton> btn_distance() const { return btn_distance_; }
    const std::string& typeHelpMenu() const { return typeHelpMenu_; }
    void setTypeHelpMenu(const std::string& tool) { typeHelpMenu_ = tool; }
    std::shared_ptr<UIImage> captureImg() const { return captureImg_; }
    std::shared_ptr<UIAlertView> alertViewNote() const { return alertViewNote_; }
    std::shared_ptr<GMSMarker> makerNote() const { return makerNote_; }
    void setMakerNote(std::shared_ptr<GMSMarker> m) { makerNote_ = std::move(m); }
    std::shared_ptr<GMSCircle> circ() const { return circ_; }
    std::shared_ptr<GMSMarker> markerFixCirc() const { return markerFixCirc_; }
    std::shared_ptr<ProgressHUD> hud() const { return hud_; }
    std::shared_ptr<GMSMarker> makerDistanceOld() const { return makerDistanceOld_; }
    void setMakerDistanceOld(std::shared_ptr<GMSMarker> m) { makerDistanceOld_ = std::move(m); }
    std::shared_ptr<GMSPolyline> lineTemp2() const { return lineTemp2_; }
    // The distance markers in the order placed; nothing before the first.
    const std::optional<std::vector<std::shared_ptr<GMSMarker>>>& arrDistance() const { return arrDistance_; }
    void setArrDistance(std::optional<std::vector<std::shared_ptr<GMSMarker>>> list) { arrDistance_ = std::move(list); }
    std::shared_ptr<DropDownDrawerMenu> rightMenuView() const { return rightMenuView_; }
    void setRightMenuView(std::shared_ptr<DropDownDrawerMenu> drawer) { rightMenuView_ = std::move(drawer); }
    std::shared_ptr<FloatingActionMenu> actionMenu() const { return actionMenu_; }
    std::shared_ptr<SearchOptionViewController> searchCableView() const { return searchCableView_; }
    std::shared_ptr<MapTypeViewController> mapTypeVC() const { return mapTypeVC_; }

    // ---- Life cycle and hooks --------------------------------------------
    // The layout: the map's area with the tool button (`moreSettingMapBtn`)
    // at its lower right; once the map is the root view, the layout's views
    // lie on the map.
    void loadView() override;
    void viewDidLoad() override;
    // The default scan handler: the scanned text goes into the cable search
    // panel (nib "SearchCableViewController"), which searches it as a PON
    // cable name.
    void CloseQRCodeReaderVC(const std::string& text) override;
    virtual void moreSettingMapFloatBtnAction();
    void viewWillDisappear(bool animated) override;
    // Reloads the side menu's entries when it has opened over this screen.
    virtual void menuStateEventOccurred(const NSNotification& notification);
    virtual void loadMaps();
    // The location manager's last position as "(%f, %f)"; "" before a fix.
    std::string deviceLocation() const;
    virtual void showCurrentLocation();
    // The first-fix rule: the camera follows the device once per start of
    // the location updates.
    using CLLocationManagerDelegate::locationManager;
    void locationManager(CLLocationManager& manager, const CLLocation& didUpdateToLocation,
                         const std::optional<CLLocation>& fromLocation) override;
    virtual void init_btn_changeMapType();
    virtual void btn_changeMapType();
    void changeMapType(const std::string& type) override;
    void closeMapTypeVC() override;
    virtual void setupMenuBarButtonItems();
    virtual std::shared_ptr<UIBarButtonItem> leftMenuBarButtonItem();
    virtual std::shared_ptr<UIBarButtonItem> rightMenuBarButtonItem();
    std::shared_ptr<UIBarButtonItem> backBarButtonItem();
    virtual void backButtonPressed();
    virtual void leftSideMenuButtonPressed();
    virtual void rightSideMenuButtonPressed();
    void showAlertBox(const std::string& title, const std::string& message);
    void showAlertProcessing(const std::string& title, const std::string& message);
    // One overlay at a time.
    void showLoading();
    void stopLoading();

    // ---- Tools (BaseViewControllerTools.cpp) -------------------------------
    void showMenuFromButton(const std::shared_ptr<UIButton>& button, int withDirection);
    void didTapButtonAtIndex(NSInteger index) override;
    void finishCapture();
    std::shared_ptr<UIImage> takeScreenShot();
    void saveGLScreenshotToPhotosAlbum();
    void sentMail();
    void didTapAtCoordinate(const std::shared_ptr<GMSMapView>& mapView, CLLocationCoordinate2D coordinate) override;
    void reDrawDistance();
    void distance();
    void showNote();
    double getDistanceMetresBetweenLocationCoordinates(CLLocationCoordinate2D coord, CLLocationCoordinate2D coord2);
    void init_btn_Distance(const std::string& sum);
    void HidenButton();
    bool didTapMarker(const std::shared_ptr<GMSMapView>& mapView, const std::shared_ptr<GMSMarker>& marker) override;
    void clickedButtonAtIndex(const std::shared_ptr<UIAlertView>& alertView, NSInteger buttonIndex) override;
    void didEndDraggingMarker(const std::shared_ptr<GMSMapView>& mapView,
                              const std::shared_ptr<GMSMarker>& marker) override;
    // Takes everything off the map (the subclass's overlays too) and puts
    // the tools back to empty.
    void clearMap();
    // The tools back to empty: no tool, no note (marker, handle, circle), no
    // distance markers or line, the read-out hidden.
    void resetMapTools();

    // ---- The cable search panel's results: no base screen shows the scan
    // button with the default handler, so nothing is drawn.
    void searchCableResult(const std::shared_ptr<CableLineRecord>& record) override;
    void searchCabbleResultByRadius(const std::vector<std::shared_ptr<CableLineRecord>>& list,
                                    const std::string& latlng, const std::string& radius) override;

protected:
    std::weak_ptr<BaseViewController> weakBase();
    // A plain bar button with the image and its name as outlet.
    std::shared_ptr<UIBarButtonItem> barButton(const std::string& imageName, void (BaseViewController::*action)());
    // The map view a new camera is made for (the default position).
    static GMSCameraPosition defaultCamera();

private:
    // The capture's album write and its confirmation, which waits for the
    // write's answer.
    struct CaptureState {
        bool writing = false;
        bool finishWaiting = false;
        std::optional<std::string> failure;
    };
    void reportCapture();
    void placeNoteHandle();
    void drawNoteCircle(CLLocationCoordinate2D centre, double radius);
    std::shared_ptr<GMSMarker> makeToolMarker(CLLocationCoordinate2D position, const std::string& title,
                                              const std::string& snippet);

    double lat_ = 0;
    double lng_ = 0;
    std::shared_ptr<GMSMapView> mapView_field_;
    std::shared_ptr<CLLocationManager> locationManager_;
    std::shared_ptr<UIButton> moreSettingMapBtn_;
    std::shared_ptr<UIButton> btn_distance_;
    std::string typeHelpMenu_;
    std::shared_ptr<UIImage> captureImg_;
    std::shared_ptr<UIAlertView> alertViewNote_;
    std::shared_ptr<GMSMarker> makerNote_;
    std::shared_ptr<GMSCircle> circ_;
    std::shared_ptr<GMSMarker> markerFixCirc_;
    std::shared_ptr<ProgressHUD> hud_;
    std::shared_ptr<GMSMarker> makerDistanceOld_;
    std::shared_ptr<GMSPolyline> lineTemp2_;
    std::optional<std::vector<std::shared_ptr<GMSMarker>>> arrDistance_;
    std::shared_ptr<DropDownDrawerMenu> rightMenuView_;
    std::shared_ptr<FloatingActionMenu> actionMenu_;
    std::shared_ptr<SearchOptionViewController> searchCableView_;
    std::shared_ptr<MapTypeViewController> mapTypeVC_;
    std::shared_ptr<UIButton> mapTypeButton_;
    CaptureState capture_;
};
