// The backbone route map "Tuyến trục" (nib "LoadCableViewController", side
// menu id 72): one route chosen in the chooser bar under the navigation bar,
// drawn page by page: its cable segments as red lines with a marker at each
// segment's middle, the devices at the segments' ends, and the pillars along
// it; the route's star band at the bottom. A marker tap opens the popup of
// its kind, named by the fourth field of its snippet.
//
// Positions are read by LatLngText; a segment point that is not a position
// is left out (a segment without any is not drawn), a device without a
// position is said, a pillar without one is left out. A page chain ends when
// a page's last row says no more rows follow, or its row count does not grow
// over the previous page's (a service repeating a page never loops).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "map/BaseViewController.h"
#include "map/RingCableViewController.h"
#include "map/RouteInfoPopups.h"
#include "map/ShowStarRateViewController.h"
#include "objects/NetworkRecords.h"

class LoadCableViewController : public BaseViewController, public RingTrucCableDelegate {
public:
    // Marker kinds, the snippet's fourth field.
    static constexpr const char* kSegmentKind = "RingTrucCableInfo";
    static constexpr const char* kPillarKind = "pillarInfo";
    static constexpr const char* kDeviceKind = "objectInfo";
    static constexpr const char* kSegmentIcon = "ic_info_slide_selected";

    LoadCableViewController();

    std::shared_ptr<RingCableViewController> ringCableViewController() const { return ringCableViewController_; }
    std::shared_ptr<InfoRingTrucCableViewController> InfoRingTrucCable() const { return InfoRingTrucCable_; }
    std::shared_ptr<InfoPillarRouteCableViewController> InfoPillarRouteCable() const { return InfoPillarRouteCable_; }
    std::shared_ptr<InfoDeviceRouteCableViewController> InfoDeviceRouteCable() const { return InfoDeviceRouteCable_; }
    std::shared_ptr<ShowStarRateViewController> showStarRateVC() const { return showStarRateVC_; }
    const std::string& ringCableId() const { return ringCableId_; }
    const std::string& ringCableName() const { return ringCableName_; }
    const std::string& ID() const { return ID_; }
    const std::string& pageCurrent() const { return pageCurrent_; }
    const std::string& pageCurrentPil() const { return pageCurrentPil_; }
    std::shared_ptr<UIButton> btn_moreCabble() const { return btn_moreCabble_; }
    std::shared_ptr<UIButton> btn_morePillar() const { return btn_morePillar_; }
    std::shared_ptr<UIButton> starButton() const { return starButton_; }

    // The icons of the tables: nothing outside them (the default marker).
    static std::optional<std::string> getIMG(const std::string& type);
    static std::optional<std::string> getIMGPillar(const std::string& type);
    // A null or empty value becomes "0".
    static std::string replaceNull(const std::string& value) { return value.empty() ? "0" : value; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void init_btn_changeMapType() override;
    void menuStateEventOccurred(const NSNotification& notification) override;
    void didTapAtCoordinate(const std::shared_ptr<GMSMapView>& mapView, CLLocationCoordinate2D coordinate) override;
    bool didTapMarker(const std::shared_ptr<GMSMapView>& mapView, const std::shared_ptr<GMSMarker>& marker) override;

    // ---- The chooser's delegate
    void searchRouteCableID(const std::vector<std::shared_ptr<RouterCableByIDRecord>>& list, const std::string& page,
                            const std::string& id) override;
    void searchDeviceRouteCableID(const std::vector<std::shared_ptr<DeviceRouteCableRecord>>& list,
                                  const std::string& page, const std::string& id) override;
    void createShowStarRateVC(const std::string& name, const std::string& RouteCableId) override;
    void showMBProcess() override { showLoading(); }
    void hideMBProcess() override { stopLoading(); }
    void clearMap() override { BaseViewController::clearMap(); }

    // ---- Drawing and paging
    void createInfoOption();
    void parseResultWithRingTrucDataInstance(const std::shared_ptr<RouterCableByIDRecord>& record);
    void parseResultWithSearchDataInstance(const std::shared_ptr<ObjectRecord>& record);
    void parsePillarResultWithSearchDataInstance(const std::shared_ptr<DeviceRouteCableRecord>& record);
    void drawMarkerViewMore(const RouterCableByIDRecord& last, const std::string& page, const std::string& id);
    void drawMarkerViewMorePillar(const DeviceRouteCableRecord& last, const std::string& page, const std::string& id);
    void getStarRateByRouteCableId() { showRingCableStar(); }
    void showRingCableStar();
    void init_btn_moreCabble();
    void init_btn_morePillar();
    void getMoreCable();
    void getMorePillar();

    std::string screenName() const override { return "LoadCableViewController"; }

private:
    std::shared_ptr<GMSMarker> routeMarker(CLLocationCoordinate2D position, const std::string& title,
                                           const std::string& snippet, const std::optional<std::string>& icon,
                                           double iconHeight);
    // Whether a page's last row count says more rows follow, and grew over
    // the previous page's of the same chain.
    static bool pageAnnouncesMore(const std::string& rowCount, const std::string& rowTotal, const std::string& page,
                                  std::optional<int64_t>& previousCount);
    std::shared_ptr<UIButton> pagingButton(const std::string& title, CGFloat y, void (LoadCableViewController::*action)());
    void showStarButton();

    std::shared_ptr<RingCableViewController> ringCableViewController_;
    bool chooserShown_ = false;
    std::shared_ptr<InfoRingTrucCableViewController> InfoRingTrucCable_;
    std::shared_ptr<InfoPillarRouteCableViewController> InfoPillarRouteCable_;
    std::shared_ptr<InfoDeviceRouteCableViewController> InfoDeviceRouteCable_;
    std::shared_ptr<ShowStarRateViewController> showStarRateVC_;
    std::string ringCableId_;
    std::string ringCableName_;
    std::string ID_;
    std::string pageCurrent_;
    std::string pageCurrentPil_;
    std::optional<int64_t> lastCabRowCount_;
    std::optional<int64_t> lastPilRowCount_;
    std::shared_ptr<UIButton> btn_moreCabble_;
    std::shared_ptr<UIButton> btn_morePillar_;
    std::shared_ptr<UIButton> starButton_;
};
