/*
 * Shows one task's area outline and points on a Google map, lets the user confirm, add or list
 * points, and follows whether any work is still pending. A reload asks the server for the task's
 * detail and puts the parsed answer into the shared map model. The drawing chain then copies that
 * model into arrListObject_, merges in the points kept on the device, and redraws everything from
 * the merged list. The merged list goes back to the shared model and is also the object handed to
 * the point list screen, so it is changed in place and not replaced. Task id, type_ and
 * isTypeMain_ decide which kept rows count, and isTypeMain_ and type_ decide which buttons show.
 */
#include "outside_plant/object_checklists/CableMapViewController.h"

#include <algorithm>

#include "foundation/helper/SignInSession.h"
#include "foundation/helper/VeveHelper.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/AppLog.h"
#include "foundation/utilities/SiUtils.h"
#include "objects/ObjectProxy.h"
#include "outside_plant/object_checklists/ObjectChecklistHolders.h"
#include "outside_plant/task_lists/KeptPointUploader.h"
#include "outside_plant/td_checklist/NgoaiViRecords.h"
#include "platform/core/NSError.h"
#include "platform/graphics/UIImage.h"

namespace {

constexpr const char* kMarkerImage = "ic_cotdon.png";
constexpr double kMarkerImageHeight = 14;
constexpr float kZoom = 14;
constexpr CGFloat kMapTypeButtonSize = 40;
constexpr CGFloat kMapTypePanelHeight = 145;
constexpr CGFloat kMaintenanceInset = 10;

UIColor rgb(int red, int green, int blue, CGFloat alpha = 1) {
    return UIColor::colorWithRed(red / 255.0, green / 255.0, blue / 255.0, alpha);
}

// "(lat,lng)" or "lat,lng" as a coordinate; an empty text is 0, 0 and a
// text without "," is none.
std::optional<CLLocationCoordinate2D> coordinateOf(const std::string& text) {
    // Brackets go first so both spellings parse alike: "(10.5,106.7)" becomes "10.5,106.7", which
    // splits at its first comma into 10.5 and 106.7.
    std::string plain = text;
    plain.erase(std::remove_if(plain.begin(), plain.end(), [](char c) { return c == '(' || c == ')'; }), plain.end());
    if (plain.empty()) return CLLocationCoordinate2D{0, 0};
    auto comma = plain.find(',');
    if (comma == std::string::npos) return std::nullopt;
    // std::stod throws on text with no leading number and on values out of range; either gives 0
    // for that half only, so "10.5,abc" is 10.5, 0. It stops at the first character that doesn't
    // fit, so trailing text after a number is ignored.
    auto number = [](const std::string& part) {
        try {
            return std::stod(part);
        } catch (...) {
            return 0.0;
        }
    };
    return CLLocationCoordinate2D{number(plain.substr(0, comma)), number(plain.substr(comma + 1))};
}

// Strips brackets but keeps the result as text, for writing back into a point's location. The
// marker snippet and later parses then see the plain "lat,lng" form.
std::string withoutBrackets(const std::string& text) {
    std::string plain = text;
    plain.erase(std::remove_if(plain.begin(), plain.end(), [](char c) { return c == '(' || c == ')'; }), plain.end());
    return plain;
}

// The key window's bottom safe-area inset: the simulated device has no home
// indicator.
CGFloat bottomSafeAreaInset() { return 0; }

}  // namespace

CableMapViewController::CableMapViewController() : BaseNgoaiViViewController(kNibName) {}

// Read from the user defaults at each call, so the answer follows whichever task was opened last.
// With nothing stored it is "", which is then compared with kept rows and sent to the server like
// any other id.
std::string CableMapViewController::openTaskId() {
    return NSUserDefaults::standardUserDefaults().stringForKey(NgoaiViSettings::kChecklistIdKey).value_or("");
}

// ==== Life cycle ===================================================================

void CableMapViewController::loadView() {
    CGRect bounds = UIScreen::mainScreen().bounds();
    auto root = std::make_shared<UIView>(bounds);
    root->setBackgroundColor(UIColor::whiteColor());
    // contentView_ is the parent that loadMapViewWithLat adds the map to, so it has to exist
    // before viewDidLoad runs.
    contentView_ = std::make_shared<UIView>(bounds);
    contentView_->setOutletName("contentView");
    root->addSubview(contentView_);
    bottomContentViewConstraint_ = std::make_shared<NSLayoutConstraint>(0);
    bottomContentViewConstraint_->setOutletName("bottomContentViewConstraint");
    setView(root);
}

// The order matters. The points are read first so that the camera can centre on the first of them;
// the map view doesn't exist yet, so the drawing at the end of that step returns at once. The
// button bar comes last and lays itself out from the points already read. Markers appear with the
// first redraw in viewWillAppear.
void CableMapViewController::viewDidLoad() {
    BaseNgoaiViViewController::viewDidLoad();
    bottomContentViewConstraint_->setConstant(bottomContentViewConstraint_->constant() -
                                              bottomSafeAreaInset());
    arrCoreDataLocal_.clear();
    arrCoreDataLocalJsonData_.clear();
    arrListPointLocal_.clear();
    setupMenuBarButtonItemsCable();
    setupTitleNaviControler();
    getPolyGonsAndMarkerWithObect();
    loadMapViewWithLat(*arrListObject_);
    initButtonWithType(isTypeMain_, type_);
}

void CableMapViewController::viewWillAppear(bool animated) {
    BaseNgoaiViViewController::viewWillAppear(animated);
    // The task's completion and its kept points go for the task the map was
    // opened for: another task opened meanwhile would take its place. The
    // task list keeps its map for the next task, so the claim ends when the
    // map is left (viewDidDisappear).
    claimOpenTask();
    isLoading_ = true;
    setupMenuBarButtonItemsCable();
    setupTitleNaviControler();
    // Kept rows are read and drawn from the local store straight away, so they show before the
    // server answers. A missing store or a query without a result counts as no rows.
    auto store = CoreDataHandler::getInstance();
    arrCoreDataLocal_ = store ? store->getListNgoaiViWaitUpload(type_).value_or(std::vector<NgoaiVi>{})
                              : std::vector<NgoaiVi>{};
    getdataFromLocalWithdata(arrCoreDataLocal_);
    reloadAndRedraw(true);
}

// Leaving reloads as well, so the shared model is refreshed for whatever reads it next. The
// callbacks hold the map weakly: if it is gone by then, the model is still updated and only the
// redraw is skipped.
void CableMapViewController::viewWillDisappear(bool animated) {
    BaseNgoaiViViewController::viewWillDisappear(animated);
    reloadAndRedraw(true);
}

void CableMapViewController::viewDidDisappear(bool animated) {
    BaseNgoaiViViewController::viewDidDisappear(animated);
    // A screen pushed or presented over the map also makes it disappear, but then it still has its
    // navigation controller and is not moving from its parent, so the claim stays for the return.
    if (isMovingFromParentViewController() || !navigationController()) releaseHolder();
}

// Empties the list in place, so a point list screen holding the same object sees it empty too.
// getPolyGonsAndMarkerWithObect fills it again from the shared model.
void CableMapViewController::didReceiveMemoryWarning() { arrListObject_->clear(); }

// redrawAlways decides what a failed load does: true redraws from the model already stored plus
// the kept points, false leaves the map as it is. A successful load redraws either way.
void CableMapViewController::reloadAndRedraw(bool redrawAlways) {
    // Signed out, the map goes because the sign-in screen takes its place:
    // nothing loads for someone who is signed out.
    if (!SignInSession::signedIn()) return;
    auto weak = weakMap();
    getPolygonsAndObjectCheckInWith(openTaskId(), type_, [weak, redrawAlways](bool loaded) {
        auto self = weak.lock();
        if (self && (loaded || redrawAlways)) self->getPolyGonsAndMarkerWithObect();
    });
}

// ==== Navigation bar =================================================================

void CableMapViewController::setupMenuBarButtonItemsCable() {
    // The bar item is owned by the map's own navigation item, so a strong capture here would be a
    // cycle that keeps the map alive.
    auto weak = weakMap();
    auto item = barButton("ic_prev", [weak] {
        if (auto self = weak.lock()) self->backButtonPressed();
    });
    navigationItem()->setLeftBarButtonItem(item);
}

void CableMapViewController::backButtonPressed() {
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// Any mode other than maintenance gets the survey wording. A type other than "cap" or "hambe"
// gives an empty title.
std::string CableMapViewController::titleFor(const std::string& mode, const std::string& type) {
    bool maintenance = mode == NgoaiViSettings::kMaintenance;
    if (type == "cap") return maintenance ? "Bảo Trì Cáp" : "Khảo Sát Cáp";
    if (type == "hambe") return maintenance ? "Bảo Trì Hầm Bể" : "Khảo Sát Hầm Bể";
    return "";
}

void CableMapViewController::setupTitleNaviControler() {
    navigationItem()->setTitleView(VeveHelper::lableTitleNavi(titleFor(NgoaiViSettings::mode(), type_)));
}

// ==== Loading and drawing ===============================================================

void CableMapViewController::getPolygonsAndObjectCheckInWith(const std::string& checkListID, const std::string& type,
                                                             std::function<void(bool)> completion) {
    // Each outcome of the request stops the loading indicator, provided the map still exists.
    showLoading();
    auto weak = weakMap();
    ShareData::instance()->objectProxy()->getDetailObjectWithCheckListID(
        checkListID, type, NgoaiViSettings::mode(),
        [weak, type, completion](const nlohmann::json& result, const std::string& code, const std::string&) {
            auto self = weak.lock();
            if (self) self->stopLoading();
            // Success is the text "0". Any other code reports false and leaves the shared model
            // untouched, so a redraw after it uses the earlier data.
            if (code != "0") {
                if (completion) completion(false);
                return;
            }
            // The model is stored before the completion runs, because the completion redraws from
            // it.
            if (auto answer = ResultReponse::parseModel(result, type))
                ShareData::instance()->ngoaiViMap()->setMapModel(answer->mapModel());
            if (completion) completion(true);
        },
        [weak, completion](const NSError& error) {
            // The completion runs before the alert, so a redraw from stored data is already done
            // when the message appears.
            if (completion) completion(false);
            auto self = weak.lock();
            if (!self) return;
            self->stopLoading();
            self->showAlertBox(kAlertTitle, error.localizedDescription());
        });
}

// Refills outline and points from the shared model, then hands the waiting rows to
// getdataFromLocalWithdata, which merges and draws. Without a model both lists end up empty, so
// nothing of an earlier task remains.
void CableMapViewController::getPolyGonsAndMarkerWithObect(const std::string&) {
    if (mapView_) mapView_->clear();
    auto model = ShareData::instance()->ngoaiViMap()->mapModel();
    arrPolyGons_ = model ? model->polyGonsArrayList() : std::vector<std::string>{};
    // The same list object throughout, so the point list shown keeps up.
    *arrListObject_ = model ? model->arrListObject() : PointList{};
    auto store = CoreDataHandler::getInstance();
    arrCoreDataLocal_ = store ? store->getListNgoaiViWaitUpload(type_).value_or(std::vector<NgoaiVi>{})
                              : std::vector<NgoaiVi>{};
    getdataFromLocalWithdata(arrCoreDataLocal_);
}

void CableMapViewController::getdataFromLocalWithdata(const std::vector<NgoaiVi>& rows) {
    // Rebuilt from scratch on each call: leftovers would be merged again, and pointsPending would
    // stay true after an upload, since one kept point is enough for it.
    arrListPointLocal_.clear();
    std::string taskId = openTaskId();
    for (const auto& row : rows) {
        // The rows were fetched by type_ alone, so they can belong to other tasks or to the other
        // mode; both must match before their points are used.
        if (row.checkListID() != taskId || row.typeChecklist() != isTypeMain_) {
            AppLog::log("Not GetdataFromLocal");
            continue;
        }
        // A point list that is no JSON list adds nothing.
        auto list = VeveHelper::parseObjectWithString(row.dataPointObject());
        if (!list || !list->is_array()) continue;
        for (const auto& entry : *list)
            if (entry.is_object()) arrListPointLocal_.push_back(NgoaiViMapSubModel::parseDataWith(entry));
    }
    // Points are matched by name. With A and B from the server and B and C kept, B is marked "-1"
    // here, C is appended below, and the list becomes A, B, C.
    for (auto& point : *arrListObject_) {
        for (const auto& kept : arrListPointLocal_)
            if (point && kept && point->name() == kept->name()) point->setStatus("-1");
    }
    for (const auto& kept : arrListPointLocal_) {
        if (!kept) continue;
        // The search runs over the growing list, so two kept points with the same new name are
        // added once.
        bool known = std::any_of(arrListObject_->begin(), arrListObject_->end(),
                                 [&](const auto& point) { return point && point->name() == kept->name(); });
        if (!known) arrListObject_->push_back(kept);
    }
    // With no rows waiting, the list is taken again from the shared model. This counts when
    // viewWillAppear calls directly, without the refill that getPolyGonsAndMarkerWithObect does.
    // It has to come before the write back below, or the old list would overwrite the model.
    if (rows.empty()) {
        auto model = ShareData::instance()->ngoaiViMap()->mapModel();
        *arrListObject_ = model ? model->arrListObject() : PointList{};
    }
    // The merged points stay in the shared model until a reload replaces it.
    if (auto model = ShareData::instance()->ngoaiViMap()->mapModel()) model->setArrListObject(*arrListObject_);
    // Drawing comes last, once the kept points are merged and their statuses set, because colours
    // and buttons depend on both.
    flowLayoutMapView();
}

// The first call creates the map view; later calls keep it and only move the camera and repeat the
// settings. The camera centres on the first point, or on 0, 0 when there is none or its location
// can't be parsed.
void CableMapViewController::loadMapViewWithLat(const PointList& points) {
    CLLocationCoordinate2D target{0, 0};
    if (!points.empty() && points.front()) {
        points.front()->setLocation(withoutBrackets(points.front()->location()));
        target = coordinateOf(points.front()->location()).value_or(target);
    }
    pathMap_ = GMSMutablePath::path();
    if (auto manager = locationManager()) {
        // No distance filter means that any movement is reported, while the hundred-metre accuracy
        // keeps the demand on the hardware low.
        manager->setDistanceFilter(kCLDistanceFilterNone);
        manager->setDesiredAccuracy(kCLLocationAccuracyHundredMeters);
        manager->startUpdatingLocation();
    }
    auto camera = GMSCameraPosition::cameraWithTarget(target, kZoom);
    if (!mapView_) {
        CGRect screen = UIScreen::mainScreen().bounds();
        CGFloat navigationHeight = 0;
        if (auto navigation = navigationController()) navigationHeight = navigation->navigationBar()->frame().size.height;
        // What is left under the bars: a 667 point screen with a 44 point navigation bar and a 20
        // point status bar gives a map 603 points high.
        CGFloat height = screen.size.height - navigationHeight -
                         UIApplication::sharedApplication().statusBarFrame().size.height +
                         bottomSafeAreaInset();
        mapView_ = GMSMapView::mapWithFrame(CGRectMake(0, 0, screen.size.width, height), camera);
        mapView_->setOutletName("mapView");
    } else {
        mapView_->setCamera(camera);
    }
    mapView_->setDelegate(sharedAs<GMSMapViewDelegate>());
    // The my-location button set below is shown only while this is on.
    mapView_->setMyLocationEnabled(true);
    mapView_->settings().compassButton = true;
    mapView_->settings().myLocationButton = true;
    mapView_->settings().consumesGesturesInView = true;
    if (mapView_->superview() != contentView_) contentView_->addSubview(mapView_);
    // Padding lifts the map's own controls above the button bar. With isActiveKhaoSat_ set,
    // initButtonWithType makes no bar, so no room is needed here.
    if (!isActiveKhaoSat_) mapView_->setPadding(UIEdgeInsetsMake(0, 0, kBarHeight, 0));
    init_btn_changeMapType();
}

// coordinateOf reads empty text as 0, 0, which would drag the outline to that spot, so the comma
// is checked first. Vertices join the outline in the order they are added.
void CableMapViewController::addPathpolyGons(const std::string& vertex) {
    // A vertex without both parts is left out.
    if (vertex.find(',') == std::string::npos) return;
    if (auto coordinate = coordinateOf(vertex)) pathMap_->addCoordinate(*coordinate);
}

void CableMapViewController::addpolyGonsWithPath(const std::shared_ptr<GMSMutablePath>& path) {
    // The polygon closes itself from the last vertex to the first. The 0.25 alpha keeps the map
    // readable beneath the fill, while the outline uses the same red at full strength.
    rectangle_ = GMSPolygon::polygonWithPath(path);
    rectangle_->setFillColor(rgb(163, 24, 24, 0.25));
    rectangle_->setStrokeWidth(1);
    rectangle_->setStrokeColor(rgb(163, 24, 24));
    rectangle_->setMap(mapView_);
}

void CableMapViewController::addmarkerWithLatitudeWithObject(const std::shared_ptr<NgoaiViMapSubModel>& point,
                                                             const std::string& isSelect, const std::string& isUpload) {
    if (!point) return;
    auto image = SiUtils::imageWithImageHeight(UIImage::imageNamed(kMarkerImage), kMarkerImageHeight);
    point->setLocation(withoutBrackets(point->location()));
    // A position without both parts is not drawn.
    auto position = coordinateOf(point->location());
    if (!position) return;
    auto marker = GMSMarker::markerWithPosition(*position);
    marker->setTitle(point->name());
    // Four parts joined by "/" in the order id, location, status, type, for example
    // "7/10.5,106.7/0/cap". Whoever splits the snippet depends on this order and on the location
    // being free of brackets.
    marker->setSnippet(point->idObject() + "/" + point->location() + "/" + point->status() + "/" + point->type());
    markerCap_ = marker;
    UIColor colour = UIColor::blueColor();
    // Green is tested first, so a point that has just been uploaded turns green by its name even
    // while its status is still "-1". Other kept points are grey with their own z-index, and the
    // rest are blue.
    if ((isSelect == point->name() && isUpload == kUploaded) || point->status() == "1") {
        colour = UIColor::greenColor();
    } else if (point->status() == "-1") {
        colour = rgb(94, 94, 94);
        marker->setZIndex(kKeptZIndex);
    }
    marker->setIcon(SiUtils::imageWithView(point->name(), image, UIColor::whiteColor(), colour));
    marker->setIconName(kMarkerImage);
    marker->setIconColor(colour);
    // Setting the map is what puts the marker on screen, so it follows the icon and texts.
    marker->setMap(mapView_);
}

// True while a kept point exists or a listed point has status "0" or "-1". layoutButtons hides the
// confirm button for as long as this holds; an empty task has nothing pending.
bool CableMapViewController::pointsPending() const {
    if (!arrListPointLocal_.empty()) return true;
    return std::any_of(arrListObject_->begin(), arrListObject_->end(), [](const auto& point) {
        return point && (point->status() == "0" || point->status() == "-1");
    });
}

// Clears and redraws the whole map instead of updating single markers, so it can be repeated
// without leaving duplicates. Before the map view exists it does nothing.
void CableMapViewController::flowLayoutMapView() {
    if (!mapView_) return;
    mapView_->clear();
    pathMap_ = GMSMutablePath::path();
    for (const auto& vertex : arrPolyGons_) addPathpolyGons(vertex);
    addpolyGonsWithPath(pathMap_);
    for (const auto& point : *arrListObject_) addmarkerWithLatitudeWithObject(point, isSelectedName_, UploadSuccess_);
    bool pending = pointsPending();
    // This sets the visibility of the buttons anew, so the maintenance hiding at the end has to
    // come after it.
    layoutButtons(pending);
    // A maintenance task with pending points keeps the padding it has. Otherwise the bar's height
    // is reserved, and isMaintenance_ then hides the buttons and swaps that for the small inset.
    if (isTypeMain_ == NgoaiViSettings::kMaintenance && pending && !isMaintenance_) return;
    mapView_->setPadding(UIEdgeInsetsMake(0, 0, kBarHeight, 0));
    if (isMaintenance_) isHiddenButtonWithMaintenance(true);
}

// ==== Button bar ==============================================================================

std::shared_ptr<UIButton> CableMapViewController::makeBarButton(const std::string& title, const UIColor& colour,
                                                                void (CableMapViewController::*action)()) {
    CGRect screen = UIScreen::mainScreen().bounds();
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    // Each button starts across the full width at the bottom; layoutButtons later gives it its
    // share.
    button->setFrame(CGRectMake(0, screen.size.height - kBarHeight, screen.size.width, kBarHeight));
    button->setBackgroundColor(colour);
    button->setTitle(title, UIControlStateNormal);
    // The view owns the button and the button owns this closure, so a strong capture of the map
    // would keep all three alive.
    auto weak = weakMap();
    button->addTarget(
        [weak, action] {
            if (auto self = weak.lock()) ((*self).*action)();
        },
        UIControlEventTouchUpInside);
    view()->addSubview(button);
    return button;
}

void CableMapViewController::initButtonWithType(const std::string& isTypeMain, const std::string& type) {
    // Without a bar listButton_ stays null, and layoutButtons takes that as its sign to do
    // nothing.
    if (isActiveKhaoSat_) return;
    confirmBtn_ = makeBarButton(NgoaiViSettings::mode() == NgoaiViSettings::kInspection ? "Hoàn tất KS" : "Hoàn tất BT",
                                rgb(30, 144, 255), &CableMapViewController::ConfirmButtonMethod);
    confirmBtn_->setOutletName("confirmBtn");
    if (isTypeMain != NgoaiViSettings::kMaintenance && type == "cap") {
        createDiem_ = makeBarButton("Tạo điểm", rgb(51, 166, 76), &CableMapViewController::createDiemButtonMethod);
        createDiem_->setOutletName("createDiem");
    }
    listButton_ = makeBarButton("Danh sách", rgb(255, 181, 112), &CableMapViewController::listPointDefault);
    listButton_->setOutletName("listButton");
    layoutButtons(pointsPending());
}

// Shares the width equally among the buttons that show. At 375 points wide, confirm, create and
// list get 125 each, starting at 0, 125 and 250; with points pending and no create button, the
// list button takes all 375.
void CableMapViewController::layoutButtons(bool pending) {
    if (!listButton_) return;
    // A map first opened for a manhole or maintenance task and reused for
    // an inspection cable task still offers "Tạo điểm".
    if (!createDiem_ && isTypeMain_ != NgoaiViSettings::kMaintenance && type_ == "cap") {
        createDiem_ = makeBarButton("Tạo điểm", rgb(51, 166, 76), &CableMapViewController::createDiemButtonMethod);
        createDiem_->setOutletName("createDiem");
    }
    CGRect screen = UIScreen::mainScreen().bounds();
    CGFloat width = screen.size.width, top = screen.size.height - kBarHeight;
    // The create button shows in an inspection cable task only, whatever
    // task first made the bar.
    bool create = createDiem_ && isTypeMain_ != NgoaiViSettings::kMaintenance && type_ == "cap";
    std::vector<std::shared_ptr<UIButton>> shown;
    if (!pending) shown.push_back(confirmBtn_);
    if (create) shown.push_back(createDiem_);
    shown.push_back(listButton_);
    // Visibility is set on all three, not just the shown ones, because a button shown for an
    // earlier task or state must disappear again.
    for (const auto& button : {confirmBtn_, createDiem_, listButton_})
        if (button) button->setHidden(std::find(shown.begin(), shown.end(), button) == shown.end());
    CGFloat part = width / static_cast<CGFloat>(shown.size());
    for (size_t i = 0; i < shown.size(); ++i)
        if (shown[i]) shown[i]->setFrame(CGRectMake(part * static_cast<CGFloat>(i), top, part, kBarHeight));
}

// Used after layoutButtons, whose result it overrides for all the buttons. Its inset replaces the
// bar's height, as no bar covers the map's edge.
void CableMapViewController::isHiddenButtonWithMaintenance(bool hidden) {
    for (const auto& button : {confirmBtn_, createDiem_, listButton_})
        if (button) button->setHidden(hidden);
    if (mapView_) mapView_->setPadding(UIEdgeInsetsMake(0, 0, kMaintenanceInset, 0));
}

void CableMapViewController::listPointDefault() {
    auto list = std::make_shared<ListDanhSachViewController>();
    CGRect screen = UIScreen::mainScreen().bounds();
    list->setPreferredContentSize(CGSizeMake(screen.size.width / 1.5, screen.size.height / 2));
    list->setModalPresentationStyle(UIModalPresentationPopover);
    // The list object itself is passed, not a copy, so later merges and reloads reach the open
    // list.
    list->setArrayRecord(arrListObject_);
    list->setListDanhSachdelegate(sharedAs<ListDanhSachDelegate>());
    auto& popover = list->popoverPresentationController();
    popover.permittedArrowDirections = UIPopoverArrowDirectionDown;
    popover.sourceView = view();
    popover.backgroundColor = UIColor::whiteColor();
    CGRect source = listButton_ ? listButton_->frame() : CGRectZero;
    // When the list button fills the bar, widening the source moves its centre to the right: at
    // 375 points the width becomes 562.5 and the centre goes from 187.5 to 281.25.
    if (source.size.width >= screen.size.width) source.size.width *= 1.5;
    popover.sourceRect = source;
    popover.barButtonItem = navigationItem()->rightBarButtonItem();
    presentViewController(list, false);
}

// ==== Map type =================================================================================

void CableMapViewController::init_btn_changeMapType() {
    // loadMapViewWithLat can run more than once on the same map view, so the button is added just
    // the first time.
    if (!mapView_ || mapTypeButton_) return;
    CGFloat width = UIScreen::mainScreen().bounds().size.width;
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    // On a 375 point screen the button spans 320 to 360, leaving 15 points at the right edge. Half
    // its size as corner radius makes it a circle.
    button->setFrame(CGRectMake(width - 55, 20, kMapTypeButtonSize, kMapTypeButtonSize));
    button->setImage(UIImage::imageNamed("ic_layer"), UIControlStateNormal);
    button->setBackgroundColor(UIColor::whiteColor());
    button->layer()->setCornerRadius(kMapTypeButtonSize / 2);
    button->setClipsToBounds(true);
    button->setOutletName("btn_changeMapType");
    button->setAccessibilityLabel("Loại bản đồ");
    auto weak = weakMap();
    button->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->btn_changeMapType();
        },
        UIControlEventTouchUpInside);
    mapView_->addSubview(button);
    mapTypeButton_ = button;
}

void CableMapViewController::btn_changeMapType() {
    // The panel is loaded on first use and then reused. If the factory gives nothing, no popup
    // opens.
    if (!mapTypeVC_) mapTypeVC_ = ScreenFactory::loadNibAs<MapTypeViewController>("MapTypeViewController");
    if (!mapTypeVC_) return;
    mapTypeVC_->setDelegate(sharedAs<MapTypeViewControllerDelegate>());
    presentPopupViewController(mapTypeVC_, PopupViewAnimationFade);
    CGRect screen = UIScreen::mainScreen().bounds();
    // Docks the panel to the bottom edge: on a 667 point screen it starts at 522 and is 145 high.
    mapTypeVC_->view()->setFrame(
        CGRectMake(0, screen.size.height - kMapTypePanelHeight, screen.size.width, kMapTypePanelHeight));
}

// The names must match the panel's texts exactly as spelled here. An unknown name leaves the
// current map type in place.
void CableMapViewController::changeMapType(const std::string& type) {
    if (!mapView_) return;
    if (type == "default")
        mapView_->setMapType(kGMSTypeNormal);
    else if (type == "satellite")
        mapView_->setMapType(kGMSTypeSatellite);
    else if (type == "terrian")
        mapView_->setMapType(kGMSTypeTerrain);
}

void CableMapViewController::closeMapTypeVC() {
    // Only dismisses the popup; mapTypeVC_ is kept for the next opening.
    if (mapTypeVC_) dismissPopupViewController(mapTypeVC_, PopupViewAnimationFade);
}

// ==== Platform callbacks ==============================================================================

void CableMapViewController::locationManager(CLLocationManager&, const CLLocation& didUpdateToLocation,
                                             const std::optional<CLLocation>&) {
    // Each update overwrites the last one, so these two fields hold just the newest position and
    // no track.
    currentLat_ = didUpdateToLocation.coordinate().latitude;
    currentLong_ = didUpdateToLocation.coordinate().longitude;
}

// Has to run before ScreenFactory is asked for the map by its nib name. The factory function makes
// a new controller at each call, and the point list's screens are registered along with it.
void registerCableMapScreens() {
    ScreenFactory::registerNib(CableMapViewController::kNibName, [] { return std::make_shared<CableMapViewController>(); });
    registerListDanhSachScreens();
}
