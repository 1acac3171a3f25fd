// The map search screen ("MainStoryboard" / "SearchViewController"): one
// map for every search mode. Whoever opens it sets `search_type`; the
// screen then takes down what the previous mode put up (resetView) and
// sets the mode up (createView) from its mode table: the mode's set-up,
// title, right bar button, camera and user default.
//
// Modes: 1 network objects, 2 places, 3 cables, 4 application information,
// 5 bookport recovery, 6 contracts, 7 project-point plotting, 8 one
// checklist's object, 9 project-point history, 10 pole plotting, 11 pole
// history, 12 acceptance position, 13 container stations; 0 no mode.
//
// One class, its operations in files by concern:
//   SearchViewController.cpp     life cycle, reset and set-up, bar buttons,
//                                position marker, location and camera hooks;
//   SearchViewModes.cpp          the mode table and the panels of modes 1–6;
//   SearchViewObjects.cpp        object results: markers with port-usage
//                                icons, the radius circle, routes, labels;
//   SearchViewPositions.cpp      the checklist object (8), the acceptance
//                                position (12), the container stations (13)
//                                and the centre pin.
//
// Panels, popups and forms are made once per screen and kept; resetView only
// takes their views off the screen.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "checklists/hub/ChecklistMapScreen.h"
#include "map/BaseViewController.h"
#include "map/DirectionsInfoViewController.h"
#include "map/MapPopupOpeners.h"
#include "map/SearchAddressViewController.h"
#include "map/SearchContractViewController.h"
#include "map/SearchDestroyBookPortViewController.h"
#include "map/SearchObjectOptionViewController.h"
#include "objects/CheckListRecord.h"
#include "objects/MapRecord.h"
#include "objects/NetworkRecords.h"
#include "platform/maps/GMSPath.h"
#include "platform/ui/UITouchMoves.h"
#include "shell/SearchViewDelegate.h"

// The state of pole and project-point plotting (modes 7, 9, 10, 11), kept
// by the plotting library.
struct SearchPlotting;
class ElectricPoleInfoRecord;
class ObjectCTDModel;
class ProjectObjRecord;
class ProjectObjectRecord;

class SearchViewController : public BaseViewController,
                             public SearchViewScreen,
                             public ChecklistMapScreen,
                             public SearchObjectOptionDelegate,
                             public InfoObjectDelegate,
                             public DirectionsInfoDelegate,
                             public SearchAddressDelegate,
                             public SearchContractDelegate,
                             public SearchDestroyBookPortDelegate,
                             public UITouchMoveReceiver {
public:
    // ---- The mode table -----------------------------------------------------
    enum class RightButton {
        unchanged,  // left as it is (mode 8, whose hand-over removes it)
        scanner,    // a new QR-scanner button
        disabled,   // the button left by an earlier mode, disabled and transparent
        none,       // no right button
    };
    enum class Camera {
        fix,        // the first device fix after the set-up
        pin,        // the centre pin at zoom 23 (the pole modes)
    };
    using SetUp = std::function<void(SearchViewController&)>;
    struct Mode {
        uint64_t searchType = 0;
        SetUp setUp;  // nothing: the mode has no set-up (or none is registered yet)
        std::string title;
        RightButton rightButton = RightButton::unchanged;
        Camera camera = Camera::fix;
        // The boolean user default the set-up writes ("CTD" YES, "Loading"
        // NO); none when the key is empty.
        std::string userDefault;
        bool userDefaultValue = false;
    };
    // The row of a mode; nothing for a value outside the table.
    static std::optional<Mode> modeOf(uint64_t searchType);
    // Gives a mode its set-up (the plotting modes register theirs).
    static void registerModeSetUp(uint64_t searchType, SetUp setUp);
    // Cancels the pole client's loads in flight (the plotting modes
    // register it): the near-by pole loads, the project-point searches.
    static void registerLoadStops(std::function<void()> stopPoles, std::function<void()> stopPoints);

    // Placement of the panels of modes 1–6.
    enum class PanelTop {
        underBars,      // status-bar + navigation-bar height
        underBarsTall,  // navigation-bar height + 40 on screens 812 or 896 tall, else as underBars
    };
    struct PanelPlacement {
        uint64_t searchType;
        const char* nib;
        bool clears;       // drops the tools' markers, clears the map, hides the distance
        PanelTop top;
        CGFloat height;    // 0: the panel's own height
        bool animated;     // slides to its place in 0.25 s
        bool onlyWhenMade; // placed only the first time
    };
    static const std::vector<PanelPlacement>& panelPlacements();

    SearchViewController();
    ~SearchViewController() override;

    // ---- Mode and hand-over ---------------------------------------------
    void setSearch_type(uint64_t searchType) override { search_type_ = searchType; }
    uint64_t search_type() const override { return search_type_; }
    std::shared_ptr<SearchViewDelegate> delegateSearchView() const { return delegateSearchView_; }
    void setDelegateSearchView(std::shared_ptr<SearchViewDelegate> delegate) override {
        delegateSearchView_ = std::move(delegate);
    }
    // Run by the view load; a list that pushes the screen (which loads its
    // view) before handing the callback over gets it run at once.
    void setCompletePushViewHandler(std::function<void()> handler) override;
    std::function<void()> completePushViewHandler() const { return completePushViewHandler_; }
    std::function<void(const std::shared_ptr<CheckListRecord>&)> completedHandler() const override {
        return completedHandler_;
    }
    std::shared_ptr<CheckListRecord> obj() const { return obj_; }
    std::shared_ptr<CheckListRecord> item() const { return item_; }

    // ---- Map, position and layout ---------------------------------------
    std::shared_ptr<GMSMarker> MarkerLocaltion() const { return MarkerLocaltion_; }
    double currentLat() const { return currentLat_; }
    double currentLong() const { return currentLong_; }
    std::shared_ptr<GMSMutablePath> polylinePath() const { return polylinePath_; }
    const std::string& cityAddress() const { return cityAddress_; }
    void setCityAddress(const std::string& v) { cityAddress_ = v; }
    const std::string& districtAddress() const { return districtAddress_; }
    void setDistrictAddress(const std::string& v) { districtAddress_ = v; }
    const std::string& wardAddress() const { return wardAddress_; }
    void setWardAddress(const std::string& v) { wardAddress_ = v; }
    const std::string& latlogString() const { return latlogString_; }
    const std::string& stringAddresLocation() const { return stringAddresLocation_; }

    // ---- Panels and popups ----------------------------------------------
    std::shared_ptr<SearchObjectOptionViewController> searchObjectView() const;
    std::shared_ptr<SearchAddressViewController> searchAddressView() const {
        return std::dynamic_pointer_cast<SearchAddressViewController>(panelOf(2));
    }
    std::shared_ptr<SearchCableViewController> searchCableView() const;
    std::shared_ptr<UIViewController> infoViewController() const { return panelOf(4); }
    std::shared_ptr<SearchDestroyBookPortViewController> searchDestroyBookPortView() const {
        return std::dynamic_pointer_cast<SearchDestroyBookPortViewController>(panelOf(5));
    }
    std::shared_ptr<SearchContractViewController> searchContractView() const {
        return std::dynamic_pointer_cast<SearchContractViewController>(panelOf(6));
    }
    std::shared_ptr<ContainerStationInfomationViewController> containerStationInfoVC() const;
    std::shared_ptr<InfoObjectViewController> infoPonCustom() const { return infoPonCustom_; }
    std::shared_ptr<MapPopupOpeners> openers() const { return openers_; }

    // ---- Buttons ---------------------------------------------------------
    std::shared_ptr<UIButton> directionsBtn() const { return directionsBtn_; }
    std::shared_ptr<UIButton> epConfirmBtn() const { return epConfirmBtn_; }
    std::shared_ptr<UIButton> confirmBtn() const { return confirmBtn_; }
    std::shared_ptr<UIButton> confirmLocationButton() const { return confirmLocationButton_; }

    // ---- Results ---------------------------------------------------------
    const std::string& imgUrlPON_ADSL_FTTH() const { return imgUrlPON_ADSL_FTTH_; }
    const std::string& flagScannedQRCode() const { return flagScannedQRCode_; }
    void setFlagScannedQRCode(const std::string& v) { flagScannedQRCode_ = v; }
    const std::string& flagScannedObject() const { return flagScannedObject_; }
    void setFlagScannedObject(const std::string& v) { flagScannedObject_ = v; }
    double desLatObj() const { return desLatObj_; }
    double desLongObj() const { return desLongObj_; }
    double desLatPOP() const { return desLatPOP_; }
    double desLongPOP() const { return desLongPOP_; }
    std::shared_ptr<GMSPolyline> polyline() const { return polyline_; }
    const std::string& latLngPoint_Acceptance() const { return latLngPoint_Acceptance_; }
    void setLatLngPoint_Acceptance(const std::string& v) { latLngPoint_Acceptance_ = v; }
    const std::vector<std::shared_ptr<ContainerStationRecord>>& arrListContainerStation() const {
        return arrListContainerStation_;
    }
    std::shared_ptr<GMSMarker> markerTapDiemDaCham() const { return markerTapDiemDaCham_; }

    // ---- Life cycle (SearchViewController.cpp) ----------------------------
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void loadMaps() override;
    void resetView() override;
    void createView() override;
    void setupMenuBarButtonItems() override;
    std::shared_ptr<UIBarButtonItem> leftMenuBarButtonItem() override;
    void backAction();
    void backButtonPressed() override;
    void buttondirectionsClicked();
    // Cancel the pole client's loads and end their state: the overlay goes,
    // "Loading" becomes NO. On the calling (main) thread.
    void stopGetPoleWithLocation();
    void stopGetLoadNearTapDiem();
    // Asks the side menu to retitle the screen (when it answers).
    void updateNaviControllerTitle(const std::string& title);
    // -1: popovers stay popovers on a phone.
    static int adaptivePresentationStyleForPresentationController() { return -1; }

    using BaseViewController::locationManager;
    void locationManager(CLLocationManager& manager, const CLLocation& didUpdateToLocation,
                         const std::optional<CLLocation>& fromLocation) override;
    void didChangeCameraPosition(const std::shared_ptr<GMSMapView>& mapView, const GMSCameraPosition& position) override;
    void willMove(const std::shared_ptr<GMSMapView>& mapView, bool gesture) override;
    void idleAtCameraPosition(const std::shared_ptr<GMSMapView>& mapView, const GMSCameraPosition& position) override;

    // ---- Modes and panels (SearchViewModes.cpp) ---------------------------
    void createSearchOption();
    void createSearchAddressOption();
    void createSearchCableOption();
    void createHelpOption();
    void createDestroyBookPortOption();
    void createSearchContractOption();

    // ---- Object results (SearchViewObjects.cpp) ---------------------------
    void searchObjectResult(const std::shared_ptr<ObjectRecord>& record) override;
    void searchObjectResultByRadius(const std::vector<std::shared_ptr<ObjectRecord>>& list, const std::string& latlng,
                                    const std::string& radius) override;
    void parseResultWithSearchDataInstance(const std::shared_ptr<ObjectRecord>& record);
    std::string getIMGPON(const std::string& spliter, const std::string& portTotal, const std::string& portFree) const;
    std::string getIMGADSL(const std::string& portTotal, const std::string& portFree, const std::string& type) const;
    std::string getIMGFTTH(const std::string& portTotal, const std::string& portFree, const std::string& type) const;
    void addPolyline(const std::shared_ptr<MapRecord>& route);
    static std::string replaceNull(const std::optional<std::string>& text);
    // The marker's title in a label over the icon, with the mode's arrow.
    std::shared_ptr<UIImage> imageWithView(const std::shared_ptr<GMSMarker>& marker, const std::shared_ptr<UIImage>& Image,
                                           const UIColor& color, const UIColor& colorImage) const;

    // ---- Checklist object, acceptance position, stations, pin
    //      (SearchViewPositions.cpp) ---------------------------------------
    void parseResultWithSearchDataInstancePOP(const std::shared_ptr<CheckListRecord>& record);
    void createViewGetLocationAcceptance();
    void epConfirmMethod();
    void layoutMarkerPin();
    void createLoadListContainerStation();
    void getListContainerStationSetCamera();
    void AddMarkerContainerSetCamera(const std::string& latlng, const std::string& ObjectId, const std::string& Name,
                                     const std::string& Description, const std::string& Address,
                                     const std::string& StarNumber, const std::string& Snipet,
                                     const std::string& Title);
    void LoadContainerStationDetailByContainerId(const std::string& containerId);

    // ---- Marker taps, popups, directions, scans (SearchViewTaps.cpp) ------
    // What a tap on a marker of a kind does, given the marker and its
    // snippet fields; the kinds are read from field 2. `fieldsNeeded`: the
    // fields the action reads (a shorter snippet does nothing).
    using MarkerAction = std::function<void(SearchViewController&, const std::shared_ptr<GMSMarker>&,
                                            const std::vector<std::string>& fields)>;
    static void registerMarkerKind(const std::string& kind, size_t fieldsNeeded, MarkerAction action);
    // Runs after the kind's action in the pole modes (the pole choice).
    static void registerPoleTapFollowUp(MarkerAction action);
    bool didTapMarker(const std::shared_ptr<GMSMapView>& mapView, const std::shared_ptr<GMSMarker>& marker) override;
    void didTapAtCoordinate(const std::shared_ptr<GMSMapView>& mapView, CLLocationCoordinate2D coordinate) override;
    // The object popup of a marker (title, cable type, object type) at the
    // position kept in desLatObj / desLongObj.
    void showInfoObject(const std::string& name, const std::string& cabtype, const std::string& type);
    void touchdirectionsBtnDelegate(const std::optional<std::string>& address) override;
    void touchcloseDirectionsInfoDelegate() override;
    void loadDirections(double latitude, double Long, const std::string& AddressDes);
    std::shared_ptr<DirectionsInfoViewController> directionsInfoVC() const { return directionsInfoVC_; }
    void CloseQRCodeReaderVC(const std::string& text) override;
    // Whether a scanned text reads as "code@type@kind".
    static bool isLabelText(const std::string& text);

    // ---- Places and contracts (SearchViewPlaces.cpp) -----------------------
    void searchAddressResult(const std::vector<std::string>& place) override;
    // Reverse geocoding of "lat,lng" into cityAddress and districtAddress;
    // `complete` runs once on every outcome (a failure leaves both "").
    void getAddressFromLocation(const std::string& latlng, std::function<void()> complete);
    void searchContractDelegateResult(const std::shared_ptr<ContractRecord>& record) override;
    void parseResultWithSearchContractInstance(const std::shared_ptr<ContractRecord>& record);
    void showInfoContractCustomWith(const std::string& name, const std::string& cabtype, const std::string& oDCCable,
                                    const std::string& address, const std::string& customerName);
    std::shared_ptr<InfoContractViewController> infoContractCustom() const {
        return openers_ ? openers_->infoContractCustom() : nullptr;
    }

    // ---- Port screens, opened from the object popup's actions: each is kept
    // by the screen's openers and shown over `viewController`.
    void bookPortAdslVC(const std::string& name, const std::string& cabType,
                        const std::shared_ptr<UIViewController>& viewController);
    void bookPortPonVC(const std::string& name, const std::string& cabType, double TapDiemLat, double TapDiemLong,
                       double CurrentLat, double CurrentLong, const std::shared_ptr<UIViewController>& viewController);
    void updateStatusPortVC(const std::string& name, const std::string& cabType,
                            const std::shared_ptr<UIViewController>& viewController);
    void upLinkVC(const std::string& name, const std::string& cabType,
                  const std::shared_ptr<UIViewController>& viewController);
    std::shared_ptr<InfoBookPortADSLViewController> infoBookPortAdslVC() const {
        return openers_ ? openers_->infoBookPortAdslVC() : nullptr;
    }
    std::shared_ptr<UpdateInfoPONViewController> updateInfoPonVC() const {
        return openers_ ? openers_->updateInfoPonVC() : nullptr;
    }
    std::shared_ptr<InfoPortPonViewController> infoPortPonVC() const {
        return openers_ ? openers_->infoPortPonVC() : nullptr;
    }
    std::shared_ptr<InfoPonUplinkViewController> infoPonUplinkVC() const {
        return openers_ ? openers_->infoPonUplinkVC() : nullptr;
    }

    // ---- Cables (SearchViewCables.cpp) -------------------------------------
    void searchCableResult(const std::shared_ptr<CableLineRecord>& record) override;
    void searchCabbleResultByRadius(const std::vector<std::shared_ptr<CableLineRecord>>& list,
                                    const std::string& latlng, const std::string& radius) override;
    void searchCableResultByRadius(const std::shared_ptr<CableLineRecord>& record);
    void parseResultWithCableInstance(const std::shared_ptr<CableLineRecord>& record);
    void showInfoCableCustomWith(const std::string& name, const std::string& inputId, const std::string& cabtype,
                                 const std::string& type);
    std::shared_ptr<InfoCableViewController> infoCableCustom() const { return openers_ ? openers_->infoCableCustom() : nullptr; }
    std::shared_ptr<GMSPolyline> testpolyline() const { return testpolyline_; }

    std::string screenName() const override { return "SearchViewController"; }

    // ---- Pole and project-point plotting ---------------------------------
    // Modes 7, 9, 10 and 11. These operations are defined by the plotting
    // library, which registers the modes' set-ups, the "electricpole" and
    // "proobj" marker kinds, the pole choice and the touch and drag hooks
    // below; nothing in the map calls them itself.
    SearchPlotting& plotting();
    // Poles (modes 10 and 11).
    void createMarkingLocationElectricPole();
    void createMarkingLocationElectricPole_Susscess();
    void openHistoryElectricPoleView();
    void resetParaandKeyPoleElection();
    void initIconLocationSelected(CLLocationCoordinate2D coordinate);
    void getPoleWithLocation();
    void getlistPoleLoadLatlog(const std::string& latlng, const std::string& City, const std::string& Dictrict,
                               const std::string& ward, std::function<void()> complete);
    void AddMarkerElectricPoleLoadNearBy(const std::shared_ptr<ElectricPoleInfoRecord>& pole,
                                         const std::string& poleOverStreet, const std::string& namePoleAhead,
                                         const std::string& nameSelected);
    void configUIElectionPole();
    void updateSuccess();
    void addPoleOverStreet();
    void selectPoleAhead(bool keep);
    void removePoleOverStreet(NSInteger index);
    void updateUIPoleOverStreet(bool isShow);
    void showListBranch();
    // The button "Danh sách chi nhánh" that opens the branch list.
    void layoutBranchListButton();
    void getElectricPoleListSetCamera(const std::string& branchId);
    void AddMarkerElectricPoleSetCamera(const std::string& latlng, const std::string& BranchId,
                                        const std::string& ObjectId, const std::string& PoleType,
                                        const std::string& Snipet, const std::string& Title);
    // The pole sheet.
    void initTimeLine(bool show, const std::shared_ptr<GMSMarker>& marker);
    void displayContentController(const std::shared_ptr<UIViewController>& content, const std::shared_ptr<UIView>& andView);
    void handleSingleTapTimeLine();
    // The sheet opened under the status bar or closed to its strip.
    void slideTimeLine(bool open);
    void timeLineTouchesBegan(const std::vector<UITouch>& touches);
    void timeLineTouchesMoved(const std::vector<UITouch>& touches);
    void timeLineTouchesEnded(const std::vector<UITouch>& touches);
    void layoutepConfirmBtn(bool hidden);
    void layoutComfirmLocationButton(bool hidden);
    void HidenAllButtonPoleElectric();
    void HandlerButton();
    // Pole details and moves.
    void getElectricPoleDetailByObjectId(const std::string& objectId, std::function<void(bool)> completion);
    void loadDataElectricPole(const std::shared_ptr<ElectricPoleInfoRecord>& pole, const std::shared_ptr<GMSMarker>& marker);
    void loadDataElectricPoleWith(const std::shared_ptr<GMSMarker>& marker);
    // Project points (modes 7 and 9).
    void createSearchProjectObjectOption();
    void openHistoryProjectObjectView();
    void initConfirmButton(bool show);
    void initButtonShowOptionCTD(bool show);
    void initButtonMenuChamtapdiem(bool show);
    void OpenMenuChamTapDiem();
    void initrightButtonDetailChamTapDiem();
    void ResetValueMenuOption();
    void confirmMethod();
    void getlistTapdiemWithLatlog(const std::string& latitude, const std::string& longitude, const std::string& branchId,
                                  const std::string& DistrictID, const std::string& radius,
                                  std::function<void(bool)> completion);
    void AddmarkerTapDiemWith(const std::shared_ptr<ObjectCTDModel>& point);
    void viewDetailChamTD();
    void showOptionHistoryCTD();
    void showButtonOption();
    void showAlertActionSheetViewControlerWithType(const std::string& type);
    void confirmButtonWith(const std::shared_ptr<ProjectObjRecord>& project);
    void InfoViewTD(const std::shared_ptr<ProjectObjRecord>& item, const std::string& actionType);
    void updateSuccessWithObject(const std::string& projectId, const std::string& projectName);
    void getProjectObjectListSetCamera(const std::string& projectId, const std::string& ProjectName);
    void AddMarkerHistoryCTDWith(const std::shared_ptr<ObjectCTDModel>& point, const std::string& ProjectId,
                                 const std::string& ProjectName);
    void getTDOfProjectInfo(const std::string& objectId, std::function<void(bool)> completion);
    void loadDataTDOfProjectWith(const std::string& projectId, const std::string& ProjectName,
                                 const std::shared_ptr<GMSMarker>& marker, const std::string& objectId);
    void loadDataTDOfProject(const std::shared_ptr<ProjectObjectRecord>& record, const std::string& ProjectId,
                             const std::string& ProjectName, const std::string& objectId);

    // Touches on the screen's view and marker drags, handed to the plotting
    // library (which registers them) after the base screen's own handling.
    struct PlottingHooks {
        std::function<void(SearchViewController&, const std::vector<UITouch>&)> touchesBegan, touchesMoved,
            touchesEnded;
        std::function<void(SearchViewController&, const std::shared_ptr<GMSMarker>&)> dragBegan, dragEnded;
        // A mode is taken down: what plotting put over the map goes.
        std::function<void(SearchViewController&)> reset;
    };
    static void registerPlottingHooks(PlottingHooks hooks);
    void touchesBegan(const std::vector<UITouch>& touches) override;
    void touchesMoved(const std::vector<UITouch>& touches) override;
    void touchesEnded(const std::vector<UITouch>& touches) override;
    void touchesCancelled(const std::vector<UITouch>& touches) override;
    void didBeginDraggingMarker(const std::shared_ptr<GMSMapView>& mapView,
                                const std::shared_ptr<GMSMarker>& marker) override;
    void didEndDraggingMarker(const std::shared_ptr<GMSMapView>& mapView,
                              const std::shared_ptr<GMSMarker>& marker) override;

protected:
    std::weak_ptr<SearchViewController> weakSearch();
    // A new marker on the map: pop appearance, tappable, not draggable.
    std::shared_ptr<GMSMarker> addResultMarker(CLLocationCoordinate2D position, const std::string& title,
                                               const std::string& snippet, const std::string& iconName,
                                               double iconHeight, int zIndex);
    // The pin icon of the pin modes (stem 8 while the camera moves, 18 at rest).
    void setPinIcon(double stemHeight);
    // Whether the centre pin follows the camera (modes 7, 10, 11, 12).
    bool pinMode() const;
    // The device position the panels take, "(%f, %f)" of the marker's.
    void handPositionToPanels(CLLocationCoordinate2D position);

private:
    std::shared_ptr<UIViewController> panelOf(uint64_t searchType) const;
    // Shows a panel of modes 1–6 by its placement (made once).
    std::shared_ptr<UIViewController> showPanel(uint64_t searchType);
    // The panel of the mode, made (with this screen as delegate) when there
    // is none yet; `made` tells whether it was made now.
    std::shared_ptr<UIViewController> makePanel(uint64_t searchType, bool* made);
    // Makes this screen the delegate of a panel just made.
    void attachPanel(const std::shared_ptr<UIViewController>& panel);
    void applyRightButton(RightButton button);
    void makeLocationMarker(CLLocationCoordinate2D position);
    void takeOffScreen(const std::shared_ptr<UIView>& view);
    void handOverRecord(const std::shared_ptr<CheckListRecord>& record);
    void addDirectionsButton();
    void drawContainerStations(const std::vector<std::shared_ptr<ContainerStationRecord>>& list);

    uint64_t search_type_ = 0;
    std::shared_ptr<SearchViewDelegate> delegateSearchView_;
    std::function<void()> completePushViewHandler_;
    std::function<void(const std::shared_ptr<CheckListRecord>&)> completedHandler_;
    std::shared_ptr<CheckListRecord> obj_;
    std::shared_ptr<CheckListRecord> item_;

    std::shared_ptr<GMSMarker> MarkerLocaltion_;
    double currentLat_ = 0;
    double currentLong_ = 0;
    std::shared_ptr<GMSMutablePath> polylinePath_;
    std::string cityAddress_, districtAddress_, wardAddress_;
    std::string latlogString_, stringAddresLocation_;

    std::shared_ptr<MapPopupOpeners> openers_;
    std::map<uint64_t, std::shared_ptr<UIViewController>> panels_;
    std::shared_ptr<InfoObjectViewController> infoPonCustom_;

    std::shared_ptr<UIButton> directionsBtn_;
    std::shared_ptr<UIButton> epConfirmBtn_;
    std::shared_ptr<UIButton> confirmBtn_;
    std::shared_ptr<UIButton> confirmLocationButton_;
    std::shared_ptr<UIButton> showListBranchBtn_;
    std::shared_ptr<UIButton> showListProjectBtn_;

    std::string imgUrlPON_ADSL_FTTH_;
    std::string flagScannedQRCode_ = "false";
    std::string flagScannedObject_ = "false";
    double desLatObj_ = 0, desLongObj_ = 0;
    double desLatPOP_ = 0, desLongPOP_ = 0;
    std::shared_ptr<GMSPolyline> polyline_;
    std::string latLngPoint_Acceptance_;
    std::vector<std::shared_ptr<ContainerStationRecord>> arrListContainerStation_;
    std::shared_ptr<GMSMarker> markerTapDiemDaCham_;
    std::shared_ptr<DirectionsInfoViewController> directionsInfoVC_;
    std::shared_ptr<GMSPolyline> testpolyline_;
    std::shared_ptr<SearchPlotting> plotting_;
};
