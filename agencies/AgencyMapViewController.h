// The sales agencies of one province on the map. The side menu opens it
// adding an agency ("insert", "Thêm mới đại lý") or finding agencies
// ("Search", "Tìm kiếm đại lý"); every set-up opens the province choice.
//
// Adding: a pin follows the map's centre; "Xác nhận vị trí" fixes it when it
// lies within 50 m of the device, "ic_next" opens the detail panel over the
// map. Finding: the province's agencies as labelled markers, the search
// panel on top; a marker opens its detail, from which the agency is saved,
// recalled or moved (the floating "Xác nhận vị trí" accepts a new position
// within 300 m of the stored one). Without a device fix (or with a stored
// position that cannot be read) the distance rules refuse instead of
// measuring from (0, 0).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "agencies/AgencyDetailViewController.h"
#include "agencies/BaseAgencyViewController.h"
#include "agencies/ChooseInfoAgencyViewController.h"
#include "agencies/SearchAgencyViewController.h"
#include "map/MapTypeViewController.h"
#include "platform/maps/GMSMapView.h"
#include "shell/SearchViewDelegate.h"

class AgencyMapViewController : public BaseAgencyViewController,
                                public AgencyActionScreen,
                                public ChooseInfoAgencyDelegate,
                                public SearchAgencyDelegate,
                                public AgencyDetailDelegate,
                                public MapTypeViewControllerDelegate,
                                public GMSMapViewDelegate,
                                public CLLocationManagerDelegate {
public:
    static constexpr int kPinOrder = 1000;
    static constexpr double kPlaceLimit = 50;
    static constexpr double kMoveLimit = 300;

    AgencyMapViewController();
    void loadView() override;
    void viewDidLoad() override;
    std::string screenName() const override { return "AgencyMapViewController"; }

    void setActionType(const std::string& actionType) override { actionType_ = actionType; }
    const std::string& actionType() const { return actionType_; }
    const std::shared_ptr<GMSMapView>& mapView() const { return mapView_; }
    const std::shared_ptr<GMSMarker>& MarkerLocaltion() const { return MarkerLocaltion_; }
    const std::shared_ptr<GMSMarker>& markerSelected() const { return markerSelected_; }
    double currentLat() const { return currentLat_; }
    double currentLong() const { return currentLong_; }
    const std::string& locationString() const { return locationString_; }
    bool updatePin() const { return updatePin_; }
    const std::vector<std::shared_ptr<ListAgencyMode>>& makerList() const { return makerList_; }
    const std::shared_ptr<AgencyDetailViewController>& agencyDetail() const { return agencyDetail_; }
    const std::shared_ptr<ChooseInfoAgencyViewController>& chooseInfoAgencyVCtrl() const { return chooseInfoAgencyVCtrl_; }
    const std::shared_ptr<SearchAgencyViewController>& searchVctrl() const { return searchVctrl_; }
    const std::shared_ptr<UIView>& vSearch() const { return vSearch_; }
    const std::shared_ptr<UIView>& vDetail() const { return vDetail_; }
    const std::shared_ptr<UIButton>& btnConfirmLocation() const { return btnConfirmLocation_; }
    const std::shared_ptr<UIButton>& btnFillterInfo() const { return btnFillterInfo_; }
    const std::shared_ptr<UIButton>& updateButton() const { return updateButton_; }
    const std::shared_ptr<UILabel>& lblTitleDetail() const { return lblTitleDetail_; }

    // ---- Set-up and pin ----------------------------------------------------------
    void setUpScreen();
    void placePin();
    void configBtnConfirm(bool free, bool animated = true);
    std::shared_ptr<UIBarButtonItem> rightMenuBarButtonItem();

    // ---- Actions -------------------------------------------------------------------
    void btnFillterInfoTouchUp();
    void btn_changeMapType();
    void btnConfirmTouchUp();
    void nextButtonPressed();
    void btnUploadTouchUp();
    void btnDeleteTouchUp();
    void btnBackTouchUp();
    void handleSingleTapTimeLine();
    void changedLocation();
    void updateLocation();
    void addSearchVctrl();
    void getListAgnecy(const std::string& provinceId, std::optional<std::string> rememberedId = std::nullopt);
    void drawAgencies(const std::vector<std::shared_ptr<ListAgencyMode>>& list,
                      const std::optional<std::string>& rememberedId);
    void initViewDetailWithType(const std::string& type);
    // The agency marker image: the title in a label above "ic_Agency_pin".
    static std::shared_ptr<UIImage> imageWithView(const std::string& title, const UIColor& color,
                                                  const UIColor& borderColor);

    // ---- Reports -------------------------------------------------------------------
    void cancelButton() override;
    void confirmButtonWith(const std::string& text) override;
    void searchAutoComplete(bool show) override;
    void searchSelected(const std::shared_ptr<ListAgencyMode>& agency) override;
    void CancleAction() override;
    void EditLocationActionWithLocation(const std::shared_ptr<ListAgencyMode>& agency, const std::string&) override;
    void uploadSuccessWithActionType(const std::string& type) override;
    void changeMapType(const std::string& type) override;
    void closeMapTypeVC() override;
    void willMove(const std::shared_ptr<GMSMapView>& mapView, bool gesture) override;
    void didChangeCameraPosition(const std::shared_ptr<GMSMapView>& mapView, const GMSCameraPosition& position) override;
    void idleAtCameraPosition(const std::shared_ptr<GMSMapView>& mapView, const GMSCameraPosition& position) override;
    bool didTapMarker(const std::shared_ptr<GMSMapView>& mapView, const std::shared_ptr<GMSMarker>& marker) override;
    void locationManager(CLLocationManager& manager, const std::vector<CLLocation>& didUpdateLocations) override;

private:
    std::optional<CLLocationCoordinate2D> deviceFix() const;
    std::shared_ptr<GMSMarker> agencyMarker(const std::shared_ptr<ListAgencyMode>& agency, const std::string& snippet,
                                            CLLocationCoordinate2D position);
    void styleAgencyMarker(const std::shared_ptr<GMSMarker>& marker, bool highlighted);
    void moveCamera(CLLocationCoordinate2D target, float zoom);
    // The position pin's picture with a stem of that many points.
    static void setPinIcon(const std::shared_ptr<GMSMarker>& pin, double stem);
    void collapseDetail();
    void hideDetail();
    void dropDetail();
    std::shared_ptr<UIButton> makeButton(const std::string& outlet, const std::string& title, CGRect frame,
                                         void (AgencyMapViewController::*action)());

    std::string actionType_;
    std::shared_ptr<GMSMapView> mapView_;
    std::shared_ptr<CLLocationManager> locationManager_;
    std::shared_ptr<GMSMarker> MarkerLocaltion_;
    std::shared_ptr<GMSMarker> markerSelected_;
    double currentLat_ = 0;
    double currentLong_ = 0;
    std::string locationString_;
    bool updatePin_ = false;
    std::vector<std::shared_ptr<ListAgencyMode>> makerList_;
    int zoom_ = 16;
    double heightMinSearch_ = 50;
    double heightMaxSearch_ = 300;
    double btnConfirmMinBottom_ = 20;
    double btnConfirmMaxBottom_ = 60;
    CGPoint pointDetaiDefault_{0, 0};
    std::shared_ptr<ChooseInfoAgencyViewController> chooseInfoAgencyVCtrl_;
    std::shared_ptr<SearchAgencyViewController> searchVctrl_;
    std::shared_ptr<AgencyDetailViewController> agencyDetail_;
    std::shared_ptr<MapTypeViewController> mapTypeVC_;
    std::shared_ptr<UIButton> updateButton_;

    std::shared_ptr<UIView> vSearch_;
    std::shared_ptr<UIView> vContentMap_;
    std::shared_ptr<UIButton> btnFillterInfo_;
    std::shared_ptr<UIButton> btnMapType_;
    std::shared_ptr<UIButton> btnConfirmLocation_;
    std::shared_ptr<UIView> vDetail_;
    std::shared_ptr<UIView> vHeaderDetail_;
    std::shared_ptr<UILabel> lblTitleDetail_;
    std::shared_ptr<UIButton> btnDelete_;
    std::shared_ptr<UIButton> btnUpload_;
    std::shared_ptr<UIButton> btnBack_;
    std::shared_ptr<UIImageView> arrowImageTimeLine_;
    double headerHeight_ = 44;
    // Whether the pin started at a device fix; a first fix after set-up
    // moves a pin that started without one.
    bool startedAtFix_ = false;
};
