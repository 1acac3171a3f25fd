// The TD update screen (nib "UpdateInfoPONViewController"): the recorded
// details of a TD point ("BTNV_GetInfoTapDiem") in one form row, edited by
// the engineer, with a new position picked on a map inside the screen, and
// sent back ("BTNV_UpdateInfoTapDiem"). Only an accepted update ("0") ends
// the screen through its exit handler; a refusal shows its message and
// keeps the form. The update button waits for its answer.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "map/MapTablePopup.h"
#include "objects/PortRecords.h"
#include "platform/location/Location.h"
#include "platform/maps/GMSMapView.h"

// The whole form lives in one cell whose accessors hand out the controls themselves, so the
// controller can fill them and read the typed text straight from the row. Each returned pointer
// shares ownership: a control held outside stays valid even after its cell is gone.
class UpdateInfoTDTableViewCell : public UITableViewCell {
public:
    UpdateInfoTDTableViewCell();
    std::shared_ptr<UILabel> tdLbl() const { return tdLbl_; }
    std::shared_ptr<UITextView> dctdTxt() const { return dctdTxt_; }
    std::shared_ptr<UITextView> idtrTxt() const { return idtrTxt_; }
    std::shared_ptr<UITextView> dctrTxt() const { return dctrTxt_; }
    std::shared_ptr<UILabel> tdtdLbl() const { return tdtdLbl_; }
    std::shared_ptr<UILabel> tdGPShtLbl() const { return tdGPShtLbl_; }
    std::shared_ptr<UILabel> capNhatVtLbl() const { return capNhatVtLbl_; }
    std::string className() const override { return "UpdateInfoTDTableViewCell"; }

private:
    std::shared_ptr<UILabel> tdLbl_;
    std::shared_ptr<UITextView> dctdTxt_;
    std::shared_ptr<UITextView> idtrTxt_;
    std::shared_ptr<UITextView> dctrTxt_;
    std::shared_ptr<UILabel> tdtdLbl_;
    std::shared_ptr<UILabel> tdGPShtLbl_;
    std::shared_ptr<UILabel> capNhatVtLbl_;
};

// Table, location and camera callbacks all arrive on this one object, so the form and the position
// picker work on the same fields. A change to the fields the picker uses has to keep the form's
// update in mind, since both read them from here.
class UpdateInfoPONViewController : public MapTablePopup,
                                    public CLLocationManagerDelegate,
                                    public GMSMapViewDelegate {
public:
    static constexpr const char* kExitAction = "updateInfoTD_BTNV";
    // The new-position link before a position was confirmed.
    static constexpr const char* kPickLink = "Cập nhật lại vị trí mới";

    UpdateInfoPONViewController();
    ~UpdateInfoPONViewController() override;

    // ---- Set by the opener
    const std::string& inputName() const { return inputName_; }
    void setInputName(const std::string& v) { inputName_ = v; }
    const std::string& cabType() const { return cabType_; }
    void setCabType(const std::string& v) { cabType_ = v; }
    const std::string& imgTdName() const { return imgTdName_; }
    void setImgTdName(const std::string& v) { imgTdName_ = v; }
    double markerLat() const { return markerLat_; }
    // Used with markerLong as the fallback of tdPosition(). Both start at 0, so an opener that
    // sets neither leaves the point 0, 0 as the fallback.
    void setMarkerLat(double v) { markerLat_ = v; }
    double markerLong() const { return markerLong_; }
    void setMarkerLong(double v) { markerLong_ = v; }
    // Kept, not used by the screen.
    const std::string& lbl_portID() const { return lbl_portID_; }
    void setLbl_portID(const std::string& v) { lbl_portID_ = v; }
    const std::string& lbl_branchID() const { return lbl_branchID_; }
    void setLbl_branchID(const std::string& v) { lbl_branchID_ = v; }
    const std::function<void(const std::string&)>& existUpdateInfoPonVC_handler() const { return exitHandler_; }
    // Taken by value and moved into place. The screen owns the handler, so one that captures a
    // shared pointer to this screen would keep the screen alive; capture weakly. An unset handler
    // is an empty std::function, which throws when called and has to be tested first.
    void setExistUpdateInfoPonVC_handler(std::function<void(const std::string&)> h) { exitHandler_ = std::move(h); }
    // Kept for the opener; never called by the screen.
    const std::function<void()>& existUpdateInfoPonVC_Action_handler() const { return actionHandler_; }
    void setExistUpdateInfoPonVC_Action_handler(std::function<void()> h) { actionHandler_ = std::move(h); }

    // ---- Loaded and picked
    std::shared_ptr<NgoaiViTDRecord> currentBTNV_TDRecord() const { return currentBTNV_TDRecord_; }
    // The four optional texts tell "nothing there yet" apart from an empty text. They are returned
    // by reference to the members, so a reference must not outlive the screen.
    const std::optional<std::string>& address() const { return address_; }
    const std::optional<std::string>& idTru() const { return idTru_; }
    const std::optional<std::string>& addressTru() const { return addressTru_; }
    const std::optional<std::string>& latlng() const { return latlng_; }
    double currentLat() const { return currentLat_; }
    double currentLong() const { return currentLong_; }
    std::shared_ptr<CLLocationManager> locationManager() const { return locationManager_; }
    // The accessor already uses the name mapView_, and a class cannot give a function and a field
    // the same name, hence the field's longer name.
    std::shared_ptr<GMSMapView> mapView_() const { return mapView_field_; }
    std::shared_ptr<GMSMarker> pin() const { return pin_; }
    std::shared_ptr<UpdateInfoTDTableViewCell> cell() const { return cell_; }
    // No table is kept by this class; the call goes to the one of the base class.
    std::shared_ptr<UITableView> tbViewUpdateInfo() const { return tableView(); }
    std::shared_ptr<UIButton> updateBtn() const { return updateBtn_; }
    bool isUpdating() const { return updating_; }

    void viewDidLoad() override;
    void getTDInfoBTNV();
    void loadMapView();
    void cancelMethod();
    void confirmMethod();
    void updateBtn_touchUpInside() { updateInfoTD_BTNV(); }
    void updateInfoTD_BTNV();
    void dismissKeyboard();
    // The position the picker shows the TD at: the recorded one when it
    // reads as a position, else the opener's marker.
    CLLocationCoordinate2D tdPosition() const;

    using CLLocationManagerDelegate::locationManager;
    // The accessor locationManager() has the same name as this callback and would hide the
    // delegate's overloads, which the using-declaration brings back into the class. The earlier
    // location is optional because a first fix has none before it.
    void locationManager(CLLocationManager& manager, const CLLocation& didUpdateToLocation,
                         const std::optional<CLLocation>& fromLocation) override;
    // Runs repeatedly while the camera moves, so work done here has to stay light.
    void didChangeCameraPosition(const std::shared_ptr<GMSMapView>& mapView,
                                 const GMSCameraPosition& position) override;
    // Runs once the camera has come to rest, which makes it the place for work that needs the
    // final position and not each step on the way.
    void idleAtCameraPosition(const std::shared_ptr<GMSMapView>& mapView, const GMSCameraPosition& position) override;

    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                    const NSIndexPath& indexPath) override;

protected:
    void buildView(const std::shared_ptr<UIView>& root) override;

private:
    // Back from the picker to the form.
    void closePicker();
    std::optional<std::string> failedCheck() const;

    std::string inputName_;
    std::string cabType_;
    std::string imgTdName_;
    double markerLat_ = 0;
    double markerLong_ = 0;
    std::string lbl_portID_;
    std::string lbl_branchID_;
    std::function<void(const std::string&)> exitHandler_;
    std::function<void()> actionHandler_;
    // Null until a record is loaded, so callers of currentBTNV_TDRecord() have to test it.
    std::shared_ptr<NgoaiViTDRecord> currentBTNV_TDRecord_;
    std::optional<std::string> address_;
    std::optional<std::string> idTru_;
    std::optional<std::string> addressTru_;
    std::optional<std::string> latlng_;
    double currentLat_ = 0;
    double currentLong_ = 0;
    // A separate flag because 0 is a real latitude and longitude: currentLat_ and currentLong_
    // start at 0 and cannot show by themselves whether a position has arrived.
    bool hasFix_ = false;
    std::shared_ptr<CLLocationManager> locationManager_;
    std::shared_ptr<GMSMapView> mapView_field_;
    std::shared_ptr<GMSMarker> pin_;
    // A second marker beside pin_. It has no accessor, so other classes cannot reach it through
    // this one.
    std::shared_ptr<GMSMarker> tdMarker_;
    std::shared_ptr<UIButton> backButton_;
    std::shared_ptr<UIButton> confirmButton_;
    // The controller holds the row itself, so its typed text can be read without asking the table
    // for the cell. Null until the row is built.
    std::shared_ptr<UpdateInfoTDTableViewCell> cell_;
    std::shared_ptr<UIButton> updateBtn_;
    // Empty until a camera has been stored, so it must be tested before the map is set back to it.
    std::optional<GMSCameraPosition> storedCamera_;
    // Starts false and can be read outside through isUpdating(); there is no setter, so only the
    // screen changes it.
    bool updating_ = false;
};
