/*
 * Runs a popup form for correcting a TD's details and position. viewDidLoad asks for the recorded
 * details and starts location updates; the answer is stored in fields, and reloading the one-row
 * table builds the form from them. Tapping the position link opens a full-screen map, where a pin
 * follows the camera and confirming writes its position into the form. From then on the form's own
 * texts are the state: updateInfoTD_BTNV checks them and sends them, and exitHandler_ is called
 * once a successful answer has been shown.
 */
#include "map/UpdateInfoPONViewController.h"

#include <cstdio>

#include "foundation/helper/VeveHelper.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/AppLog.h"
#include "foundation/utilities/SiUtils.h"
#include "map/LatLngText.h"
#include "map/MapPopupOpeners.h"
#include "map/MarkerIcon.h"
#include "map/TextNumbers.h"
#include "objects/ObjectProxy.h"

namespace {
constexpr CGFloat kTdFormRowHeight = 350;

// "%f" gives six decimals, so 21.0278 becomes "21.027800", where TextNumbers::decimalText would
// give "21.0278".
std::string sixDecimals(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

void showLink(const std::shared_ptr<UILabel>& label, const std::string& text) {
    label->setText(text);
    label->setTextColor(UIColor::blueColor());
}

std::shared_ptr<UITextView> formText(CGFloat y, const std::string& outlet) {
    auto text = std::make_shared<UITextView>(CGRectMake(110, y, 200, 40));
    text->setOutletName(outlet);
    return text;
}

std::shared_ptr<UILabel> formLabel(CGRect frame, const std::string& outlet, const std::string& text = "") {
    auto label = std::make_shared<UILabel>(frame);
    label->setOutletName(outlet);
    label->setText(text);
    return label;
}
}  // namespace

// ---------------------------------------------------------------------------
// The form row

UpdateInfoTDTableViewCell::UpdateInfoTDTableViewCell() {
    // Fields start at x 110, beside captions that end at 105, and a caption shares its field's y;
    // moving a field means moving its caption too.
    auto content = contentView();
    tdLbl_ = formLabel(CGRectMake(110, 5, 200, 30), "tdLbl");
    dctdTxt_ = formText(45, "dctdTxt");
    idtrTxt_ = formText(95, "idtrTxt");
    dctrTxt_ = formText(145, "dctrTxt");
    tdtdLbl_ = formLabel(CGRectMake(110, 195, 200, 30), "tdtdLbl");
    tdGPShtLbl_ = formLabel(CGRectMake(110, 235, 200, 30), "tdGPShtLbl");
    capNhatVtLbl_ = formLabel(CGRectMake(10, 235, 95, 30), "capNhatVtLbl", "Vị trí mới:");
    const std::pair<const char*, CGFloat> captions[] = {
        {"Tập điểm:", 5}, {"Địa chỉ TĐ:", 45}, {"ID trụ:", 95}, {"Địa chỉ trụ:", 145}, {"Vị trí TĐ:", 195}};
    for (const auto& [caption, y] : captions) content->addSubview(formLabel(CGRectMake(10, y, 95, 30), "", caption));
    for (const std::shared_ptr<UIView>& v : std::initializer_list<std::shared_ptr<UIView>>{
             tdLbl_, dctdTxt_, idtrTxt_, dctrTxt_, tdtdLbl_, tdGPShtLbl_, capNhatVtLbl_})
        content->addSubview(v);
}

// ---------------------------------------------------------------------------
// The screen

UpdateInfoPONViewController::UpdateInfoPONViewController()
    : MapTablePopup("UpdateInfoPONViewController", "tbViewUpdateInfo", 0.9, 0.6) {}

UpdateInfoPONViewController::~UpdateInfoPONViewController() {
    if (locationManager_) locationManager_->stopUpdatingLocation();
}

void UpdateInfoPONViewController::buildView(const std::shared_ptr<UIView>& root) {
    CGRect bounds = root->bounds();
    tableView()->setFrame(CGRectMake(0, 0, bounds.size.width, bounds.size.height - 50));
    updateBtn_ = UIButton::buttonWithType(UIButtonTypeCustom);
    updateBtn_->setFrame(CGRectMake(bounds.size.width / 2 - 60, bounds.size.height - 45, 120, 40));
    updateBtn_->setOutletName("updateBtn");
    updateBtn_->setTitle("Cập nhật");
    updateBtn_->setBackgroundColor(UIColor::colorWithRed(30 / 255.0, 144 / 255.0, 1, 1));
    root->addSubview(updateBtn_);
}

void UpdateInfoPONViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    attachTable();
    getTDInfoBTNV();
    updateBtn_->layer()->setCornerRadius(2);
    updateBtn_->layer()->setMasksToBounds(true);
    std::weak_ptr<UpdateInfoPONViewController> weak = sharedAs<UpdateInfoPONViewController>();
    updateBtn_->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->updateBtn_touchUpInside();
        },
        UIControlEventTouchUpInside);
    view()->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>([weak] {
        if (auto self = weak.lock()) self->dismissKeyboard();
    }));
    locationManager_ = std::make_shared<CLLocationManager>();
    locationManager_->setDelegate(std::static_pointer_cast<CLLocationManagerDelegate>(sharedAs<UpdateInfoPONViewController>()));
    locationManager_->setDistanceFilter(kCLDistanceFilterNone);
    locationManager_->setDesiredAccuracy(100);
    locationManager_->startUpdatingLocation();
}

void UpdateInfoPONViewController::dismissKeyboard() { view()->endEditing(true); }

void UpdateInfoPONViewController::locationManager(CLLocationManager&, const CLLocation& didUpdateToLocation,
                                                  const std::optional<CLLocation>&) {
    // confirmMethod writes these same two fields, and the next fix overwrites them; the picked
    // position is kept as the text of tdGPShtLbl, which is what gets sent.
    currentLat_ = didUpdateToLocation.coordinate().latitude;
    currentLong_ = didUpdateToLocation.coordinate().longitude;
    hasFix_ = true;
}

void UpdateInfoPONViewController::getTDInfoBTNV() {
    if (!SiUtils::checkNetworkAvailable()) {
        VeveHelper::showAlertVCtrlYesNo(nullptr, "Có lỗi xảy ra", "Vui lòng kiểm tra kết nối mạng và thử lại", "OK");
        return;
    }
    auto self = sharedAs<UpdateInfoPONViewController>();
    // The client sends each "/" of the name as "@".
    ShareData::instance()->objectProxy()->getTDInfo_BTNV(
        inputName_, cabType_,
        whileAlive(self,
                   [](UpdateInfoPONViewController& screen, const std::shared_ptr<NgoaiViTDRecord>& record,
                      const std::string&, const std::string&) {
                       screen.currentBTNV_TDRecord_ = record;
                       // Without a record all four fields become empty optionals, so nothing of an
                       // earlier answer stays and the position falls back to the marker's.
                       auto copy = [&record](const std::string& (NgoaiViTDRecord::*field)() const) -> std::optional<std::string> {
                           if (!record) return std::nullopt;
                           return ((*record).*field)();
                       };
                       screen.address_ = copy(&NgoaiViTDRecord::btnv_td_Address);
                       screen.idTru_ = copy(&NgoaiViTDRecord::btnv_td_IDTru);
                       screen.addressTru_ = copy(&NgoaiViTDRecord::btnv_td_AddressTru);
                       screen.latlng_ = copy(&NgoaiViTDRecord::btnv_td_LatLng);
                       // The reload makes the table ask for its row again, and
                       // cellForRowAtIndexPath then builds a new form from the fields set above,
                       // so they have to be set first.
                       screen.tableView()->reloadData();
                   }),
        failureHandler(self));
}

NSInteger UpdateInfoPONViewController::numberOfRowsInSection(const std::shared_ptr<UITableView>&, NSInteger) {
    return 1;
}

CGFloat UpdateInfoPONViewController::heightForRowAtIndexPath(const std::shared_ptr<UITableView>&, const NSIndexPath&) {
    return kTdFormRowHeight;
}

std::shared_ptr<UITableViewCell> UpdateInfoPONViewController::cellForRowAtIndexPath(const std::shared_ptr<UITableView>&,
                                                                                    const NSIndexPath&) {
    // The form is kept in cell_ because confirmMethod, failedCheck and updateInfoTD_BTNV read or
    // write its texts later. Each call makes a new one, so what must outlast a reload has to live
    // in the screen's fields.
    cell_ = std::make_shared<UpdateInfoTDTableViewCell>();
    cell_->tdLbl()->setText(inputName_);
    auto fill = [](const std::shared_ptr<UITextView>& text, const std::optional<std::string>& value) {
        // A missing value can also arrive as the text "<null>"; leaving the box blank makes
        // failedCheck ask for it instead of sending that text back.
        if (value && *value != "<null>") text->setText(*value);
    };
    fill(cell_->dctdTxt(), address_);
    fill(cell_->idtrTxt(), idTru_);
    fill(cell_->dctrTxt(), addressTru_);
    std::string recorded = TextNumbers::decimalText(markerLat_) + "," + TextNumbers::decimalText(markerLong_);
    // The recorded position wins when there is one; otherwise the marker's stands, for example
    // "21.0278,106".
    if (latlng_ && !latlng_->empty() && *latlng_ != "<null>") recorded = *latlng_;
    cell_->tdtdLbl()->setText(recorded);
    auto link = cell_->tdGPShtLbl();
    // This text doubles as the sign that no new position has been picked; failedCheck compares
    // against it, so both must use kPickLink.
    showLink(link, kPickLink);
    link->setUserInteractionEnabled(true);
    std::weak_ptr<UpdateInfoPONViewController> weak = sharedAs<UpdateInfoPONViewController>();
    link->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>([weak] {
        if (auto self = weak.lock()) self->loadMapView();
    }));
    cell_->setSelectionStyle(UITableViewCellSelectionStyleNone);
    return cell_;
}

CLLocationCoordinate2D UpdateInfoPONViewController::tdPosition() const {
    // A recorded text that doesn't yield a coordinate falls through to the marker's position, so
    // the caller has a place for the TD either way.
    if (latlng_ && *latlng_ != "<null>")
        if (auto recorded = LatLngText::coordinate(*latlng_)) return *recorded;
    return {markerLat_, markerLong_};
}

void UpdateInfoPONViewController::loadMapView() {
    CLLocationCoordinate2D td = tdPosition();
    // Before the first fix the picker starts at the TD.
    CLLocationCoordinate2D start = hasFix_ ? CLLocationCoordinate2D{currentLat_, currentLong_} : td;
    CGSize screen = UIScreen::mainScreen().bounds().size;
    // The map is made once and kept, so `start` sets the camera at the first opening alone; later
    // openings resume at the camera's last place.
    if (!mapView_field_)
        mapView_field_ = GMSMapView::mapWithFrame(CGRectMake(0, 0, screen.width, screen.height),
                                                  GMSCameraPosition::cameraWithTarget(start, 15));
    auto map = mapView_field_;
    map->setDelegate(std::static_pointer_cast<GMSMapViewDelegate>(sharedAs<UpdateInfoPONViewController>()));
    map->setMyLocationEnabled(true);
    map->settings().compassButton = true;
    map->settings().myLocationButton = true;
    map->setPadding(UIEdgeInsets{0, 0, 10, 0});
    // The popup grows to the whole screen so the map fits inside it; closePicker puts the popup's
    // frame back.
    view()->setFrame(CGRectMake(0, 0, screen.width, screen.height));
    map->setFrame(CGRectMake(0, 0, screen.width, screen.height));
    view()->addSubview(map);

    // Made anew at each opening, since a record may have arrived and changed the position in
    // between; closePicker takes the old one off the map.
    tdMarker_ = GMSMarker::markerWithPosition(td);
    MarkerIcon::set(tdMarker_, imgTdName_, 15);
    tdMarker_->setTitle(inputName_);
    tdMarker_->setMap(map);
    if (!pin_) {
        pin_ = GMSMarker::markerWithPosition(start);
        MarkerIcon::set(pin_, "ic_pin.png", 60);
        pin_->setTitle("pin");
    }
    pin_->setMap(map);

    std::weak_ptr<UpdateInfoPONViewController> weak = sharedAs<UpdateInfoPONViewController>();
    backButton_ = UIButton::buttonWithType(UIButtonTypeCustom);
    backButton_->setFrame(CGRectMake(20, screen.height - 55, 40, 40));
    backButton_->setBackgroundColor(UIColor::colorWithRed(163 / 255.0, 163 / 255.0, 117 / 255.0, 1));
    backButton_->layer()->setCornerRadius(3);
    backButton_->setImage(UIImage::imageNamed("ic_arrow_back_white.png"));
    backButton_->setOutletName("cancelMethod");
    backButton_->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->cancelMethod();
        },
        UIControlEventTouchUpInside);
    // On a screen 375 wide the button is 150 wide at x 112.5, clear of the back button, which ends
    // at 60.
    CGFloat width = screen.width / 2.5;
    confirmButton_ = UIButton::buttonWithType(UIButtonTypeCustom);
    confirmButton_->setFrame(CGRectMake((screen.width - width) / 2, screen.height - 55, width, 40));
    confirmButton_->setBackgroundColor(UIColor::colorWithRed(30 / 255.0, 144 / 255.0, 1, 1));
    confirmButton_->layer()->setCornerRadius(3);
    confirmButton_->setTitle("Cập nhật vị trí");
    confirmButton_->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->confirmMethod();
        },
        UIControlEventTouchUpInside);
    // Added after the map, so the buttons lie on top of it and get the taps.
    view()->addSubview(backButton_);
    view()->addSubview(confirmButton_);
}

void UpdateInfoPONViewController::didChangeCameraPosition(const std::shared_ptr<GMSMapView>&,
                                                          const GMSCameraPosition& position) {
    // The pin stays at the camera's target while the person drags the map, so picking means moving
    // the map. Once the map is off the screen, camera changes no longer move the pin.
    if (pin_ && mapView_field_ && mapView_field_->superview()) pin_->setPosition(position.target());
}

void UpdateInfoPONViewController::idleAtCameraPosition(const std::shared_ptr<GMSMapView>&, const GMSCameraPosition&) {
    storedCamera_.reset();
}

// Undoes what loadMapView put on screen but keeps the map and the pin for the next opening. The
// null checks let it run when no picker was ever opened.
void UpdateInfoPONViewController::closePicker() {
    view()->setFrame(MapPopupOpeners::tdUpdateFrame());
    if (mapView_field_) mapView_field_->removeFromSuperview();
    if (tdMarker_) tdMarker_->setMap(nullptr);
    if (backButton_) backButton_->removeFromSuperview();
    if (confirmButton_) confirmButton_->removeFromSuperview();
}

// Leaves the form's link text as it was, so an earlier pick still counts.
void UpdateInfoPONViewController::cancelMethod() { closePicker(); }

void UpdateInfoPONViewController::confirmMethod() {
    closePicker();
    if (!pin_) return;
    currentLat_ = pin_->position().latitude;
    currentLong_ = pin_->position().longitude;
    AppLog::log("lat result: " + sixDecimals(currentLat_));
    AppLog::log("lng result: " + sixDecimals(currentLong_));
    // Replacing the link text is what lets failedCheck pass, and the new text, such as
    // "21.027800,106.000000", is sent as the new position.
    if (cell_) showLink(cell_->tdGPShtLbl(), sixDecimals(currentLat_) + "," + sixDecimals(currentLong_));
}

// Gives the message for the first gap in form order, or nothing when the form can be sent. Without
// a form it also gives nothing, which is why the caller tests cell_ itself.
std::optional<std::string> UpdateInfoPONViewController::failedCheck() const {
    if (!cell_) return std::nullopt;
    if (cell_->dctdTxt()->text().empty()) return "Vui lòng nhập địa chỉ tập điểm!";
    if (cell_->idtrTxt()->text().empty()) return "Vui lòng nhập ID trụ!";
    if (cell_->dctrTxt()->text().empty()) return "Vui lòng nhập địa chỉ trụ!";
    if (cell_->tdGPShtLbl()->text() == kPickLink) return "Vui lòng cập nhật lại vị trí mới!";
    return std::nullopt;
}

void UpdateInfoPONViewController::updateInfoTD_BTNV() {
    if (updating_ || !cell_) return;
    if (auto failed = failedCheck()) {
        showMessage(*failed);
        return;
    }
    if (!SiUtils::checkNetworkAvailable()) {
        VeveHelper::showAlertVCtrlYesNo(nullptr, "Có lỗi xảy ra", "Vui lòng kiểm tra kết nối mạng và thử lại", "OK");
        return;
    }
    if (!startSending("TD update " + inputName_)) return;
    // Set after the last early return; set sooner, a failed check would leave it true and block
    // later tries. Both callbacks clear it.
    updating_ = true;
    auto self = sharedAs<UpdateInfoPONViewController>();
    // The recorded and the new position are read from the labels, so the request carries just what
    // the person sees in the form.
    ShareData::instance()->objectProxy()->updateInfoTD_BTNV(
        inputName_, cabType_, cell_->dctdTxt()->text(), cell_->idtrTxt()->text(), cell_->dctrTxt()->text(),
        cell_->tdtdLbl()->text(), cell_->tdGPShtLbl()->text(),
        whileAlive(self,
                   [](UpdateInfoPONViewController& screen, const std::optional<std::string>&, const std::string& code,
                      const std::string& message) {
                       screen.updating_ = false;
                       // Stays empty unless the code is "0", so after a refusal nothing calls
                       // exitHandler_ and the form stays for another try.
                       std::function<void()> leave;
                       if (code == "0") {
                           // The opener closes the popup once the person read the answer.
                           std::weak_ptr<UpdateInfoPONViewController> weak = screen.sharedAs<UpdateInfoPONViewController>();
                           // Runs later, after the outcome is shown, so it holds the popup weakly
                           // and looks again whether it is still there.
                           leave = [weak] {
                               auto popup = weak.lock();
                               if (popup && popup->exitHandler_) popup->exitHandler_(kExitAction);
                           };
                       }
                       screen.showSendOutcome(code, message, std::move(leave));
                   }),
        whileAlive(self, [](UpdateInfoPONViewController& screen, const NSError& error) {
            screen.updating_ = false;
            screen.reportFailure(error);
        }));
}
