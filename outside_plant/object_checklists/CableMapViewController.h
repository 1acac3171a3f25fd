// The map of one cable ("cap") or manhole ("hambe") task (nib
// "CableMapViewController"): the task's area as a red polygon, its check-in
// points as markers (blue to do, green done, grey kept on the device and
// drawn above the others), the points kept on the device merged in by name,
// and a bar at the bottom: complete the task ("Hoàn tất BT" / "Hoàn tất
// KS", only while no point is pending), create a point ("Tạo điểm",
// inspection cable tasks) and the point list ("Danh sách").
//
// Every appearance and disappearance reloads the task (the setting
// "checklistID") and redraws it from the shared map model
// (ShareData::ngoaiViMap), which outlives the screen.
//
// Point actions (CableMapPointActions.cpp): a point to do checks in within
// 200 m and opens its checklist; a done one opens editable within 200 m,
// read-only farther after a question; a kept one offers "Up Load" (the task
// lists' point uploader) or "Xoá"; a new point is made only inside the area.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/records/MapRecords.h"
#include "foundation/store/CoreDataHandler.h"
#include "foundation/utilities/AlertTexts.h"
#include "map/MapTypeViewController.h"
#include "objects/CheckListRecord.h"
#include "outside_plant/NgoaiViTaskMapScreen.h"
#include "outside_plant/TaskMapMarks.h"
#include "outside_plant/object_checklists/ListDanhSachViewController.h"
#include "outside_plant/td_checklist/BaseNgoaiViViewController.h"
#include "platform/maps/GMSMapView.h"
#include "platform/ui/UIKit.h"

class KeptPointUploader;

class CableMapViewController : public BaseNgoaiViViewController,
                               public GMSMapViewDelegate,
                               public MapTypeViewControllerDelegate,
                               public ListDanhSachDelegate,
                               public NgoaiViTaskMapScreen,
                               public TaskMapMarks {
public:
    static constexpr const char* kNibName = "CableMapViewController";
    static constexpr const char* kOutsideArea = "Không được tạo điểm nằm ngoài khu vực cho phép !";
    static constexpr const char* kNoChecklist = "Vui lòng kiểm tra kết nối mạng và thử lại";
    static constexpr const char* kPointMenuTitle = "Vui Lòng Chọn ";
    static constexpr const char* kUploadAction = "Up Load";
    // "Up Load" of a kept point whose stored checklist is missing.
    static constexpr const char* kKeptPointMissing = AlertTexts::kKeptCopyDamaged;
    static constexpr const char* kDeleteAction = "Xoá";
    static constexpr const char* kUploaded = "Upload";
    static constexpr const char* kKeptLater = "Upload_Later";
    static constexpr CGFloat kBarHeight = 40;
    static constexpr int kKeptZIndex = 10;
    using PointList = ListDanhSachViewController::PointList;

    CableMapViewController();
    std::string screenName() const override { return kNibName; }

    // ---- Set by the opener ----------------------------------------------------
    const std::string& isTypeMain() const { return isTypeMain_; }
    void setIsTypeMain(const std::string& mode) override { isTypeMain_ = mode; }
    const std::string& type() const { return type_; }
    void setType(const std::string& category) override { type_ = category; }
    std::shared_ptr<CheckListRecord> obj() const { return obj_; }
    void setObj(std::shared_ptr<CheckListRecord> row) { obj_ = std::move(row); }
    bool isMaintenance() const { return isMaintenance_; }
    void setIsMaintenance(bool doneTab) override { isMaintenance_ = doneTab; }
    bool isActiveKhaoSat() const { return isActiveKhaoSat_; }
    void setIsActiveKhaoSat(bool active) override { isActiveKhaoSat_ = active; }

    // ---- Set by the screens that return here ---------------------------------------
    const std::string& isSelectedName() const { return isSelectedName_; }
    void setIsSelectedName(const std::string& name) override { isSelectedName_ = name; }
    const std::string& UploadSuccess() const { return UploadSuccess_; }
    void setUploadSuccess(const std::string& v) override { UploadSuccess_ = v; }
    const std::string& UploadLater() const { return UploadLater_; }
    void setUploadLater(const std::string& v) override { UploadLater_ = v; }
    bool isLoading() const { return isLoading_; }
    void setIsLoading(bool v) override { isLoading_ = v; }

    // ---- State ------------------------------------------------------------------------
    std::shared_ptr<GMSMapView> mapView() const { return mapView_; }
    std::shared_ptr<GMSMutablePath> pathMap() const { return pathMap_; }
    std::shared_ptr<GMSPolygon> rectangle() const { return rectangle_; }
    std::shared_ptr<GMSMarker> markerCap() const { return markerCap_; }
    const std::vector<std::string>& arrPolyGons() const { return arrPolyGons_; }
    // The points drawn (the list the point list shows).
    std::shared_ptr<PointList> arrListObject() const { return arrListObject_; }
    const PointList& arrListPointLocal() const { return arrListPointLocal_; }
    const std::vector<NgoaiVi>& arrCoreDataLocal() const { return arrCoreDataLocal_; }
    const std::vector<DataObjectNgoaiVi>& arrCoreDataLocalJsonData() const { return arrCoreDataLocalJsonData_; }
    double currentLat() const { return currentLat_; }
    double currentLong() const { return currentLong_; }
    std::shared_ptr<UIButton> confirmBtn() const { return confirmBtn_; }
    std::shared_ptr<UIButton> createDiem() const { return createDiem_; }
    std::shared_ptr<UIButton> listButton() const { return listButton_; }
    std::shared_ptr<UIButton> mapTypeButton() const { return mapTypeButton_; }
    std::shared_ptr<MapTypeViewController> mapTypeVC() const { return mapTypeVC_; }
    std::shared_ptr<UIAlertController> alertController() const { return alertController_; }
    std::shared_ptr<UIView> contentView() const { return contentView_; }
    std::shared_ptr<NSLayoutConstraint> bottomContentViewConstraint() const { return bottomContentViewConstraint_; }

    // ---- Life cycle -----------------------------------------------------------------
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void didReceiveMemoryWarning() override;

    // ---- Navigation bar -------------------------------------------------------------
    void setupMenuBarButtonItemsCable();
    // Pops the screen at once, no question.
    void backButtonPressed() override;
    void setupTitleNaviControler();
    // "Bảo Trì Cáp", "Khảo Sát Cáp", "Bảo Trì Hầm Bể", "Khảo Sát Hầm Bể" or "".
    static std::string titleFor(const std::string& mode, const std::string& type);

    // ---- Loading and drawing ------------------------------------------------------------
    // Reloads the task into the shared map model: completion(YES) on "0";
    // other codes end quietly; a transport failure alerts.
    void getPolygonsAndObjectCheckInWith(const std::string& checkListID, const std::string& type,
                                         std::function<void(bool)> completion);
    // Redraws from the shared map model and the points kept on the device.
    void getPolyGonsAndMarkerWithObect(const std::string& unused = "");
    // Merges the kept points of the open task and mode into the points drawn,
    // then draws.
    void getdataFromLocalWithdata(const std::vector<NgoaiVi>& rows);
    void loadMapViewWithLat(const PointList& points);
    void flowLayoutMapView();
    void addPathpolyGons(const std::string& vertex);
    void addpolyGonsWithPath(const std::shared_ptr<GMSMutablePath>& path);
    void addmarkerWithLatitudeWithObject(const std::shared_ptr<NgoaiViMapSubModel>& point, const std::string& isSelect,
                                         const std::string& isUpload);
    // Whether a point is to do ("0") or kept ("-1"), or any point is kept.
    bool pointsPending() const;

    // ---- Button bar ------------------------------------------------------------------
    void initButtonWithType(const std::string& isTypeMain, const std::string& type);
    void layoutButtons(bool pending);
    void isHiddenButtonWithMaintenance(bool hidden);
    void listPointDefault();

    // ---- Map type --------------------------------------------------------------------------
    void init_btn_changeMapType();
    void btn_changeMapType();
    void changeMapType(const std::string& type) override;
    void closeMapTypeVC() override;

    // ---- Platform callbacks ---------------------------------------------------------------
    using BaseNgoaiViViewController::locationManager;
    void locationManager(CLLocationManager& manager, const CLLocation& didUpdateToLocation,
                         const std::optional<CLLocation>& fromLocation) override;
    bool didTapMarker(const std::shared_ptr<GMSMapView>& mapView, const std::shared_ptr<GMSMarker>& marker) override;

    // ---- Point actions (CableMapPointActions.cpp) ------------------------------------------
    void viewDetailWithIndex(const std::shared_ptr<NgoaiViMapSubModel>& point) override;
    void checkInPointWithLat(double latitude, double lng, const std::shared_ptr<NgoaiViMapSubModel>& pointID);
    // The point's checklist (the overlay is shown here and hidden on the
    // answer); a transport failure leaves the completion uncalled.
    void loadDataNgoaiVi(const std::string& checkListId, const std::string& type,
                         std::function<void(bool)> completion) override;
    void setupDataWithResult(const nlohmann::json& result, const std::string& type) override;
    void pushToControllerWithType(const std::string& type, const std::string& latlng, const std::string& status);
    void createDiemButtonMethod();
    void initAlertforUploadSauWithObject(const std::shared_ptr<NgoaiViMapSubModel>& point);
    void alertControllerBackgroundTapped();
    void uploadLocalDataLaterWith(const std::shared_ptr<NgoaiViMapSubModel>& point);
    void deletedataPointObjectLocalDataWithTitle(const std::shared_ptr<NgoaiViMapSubModel>& point);
    void deleteJsonDataLocalWithIdObject(const std::shared_ptr<NgoaiViMapSubModel>& point);
    void ConfirmButtonMethod();

    // The open task's id (the setting "checklistID").
    static std::string openTaskId();

private:
    std::shared_ptr<UIButton> makeBarButton(const std::string& title, const UIColor& colour, void (CableMapViewController::*action)());
    std::weak_ptr<CableMapViewController> weakMap() { return sharedAs<CableMapViewController>(); }
    // Reloads the task and, when that succeeded, redraws it.
    void reloadAndRedraw(bool redrawAlways);
    // The 200 m rule's position of a point.
    static std::optional<CLLocation> positionOf(const std::string& location);
    static void writeUploadLater(bool on);
    // Pushes a point's first step (a new one each time).
    void openPointStep(const std::string& nib, bool isCheckIn, const std::string& latlng, bool isCreatCap);

    std::string isTypeMain_;
    std::string type_;
    std::shared_ptr<CheckListRecord> obj_;
    bool isMaintenance_ = false;
    bool isActiveKhaoSat_ = false;
    std::string isSelectedName_;
    std::string UploadSuccess_;
    std::string UploadLater_;
    bool isLoading_ = false;

    std::shared_ptr<GMSMapView> mapView_;
    std::shared_ptr<GMSMutablePath> pathMap_;
    std::shared_ptr<GMSPolygon> rectangle_;
    std::shared_ptr<GMSMarker> markerCap_;
    std::vector<std::string> arrPolyGons_;
    std::shared_ptr<PointList> arrListObject_ = std::make_shared<PointList>();
    PointList arrListPointLocal_;
    std::vector<NgoaiVi> arrCoreDataLocal_;
    std::vector<DataObjectNgoaiVi> arrCoreDataLocalJsonData_;
    double currentLat_ = 0;
    double currentLong_ = 0;
    std::shared_ptr<UIButton> confirmBtn_;
    std::shared_ptr<UIButton> createDiem_;
    std::shared_ptr<UIButton> listButton_;
    std::shared_ptr<UIButton> mapTypeButton_;
    std::shared_ptr<MapTypeViewController> mapTypeVC_;
    std::shared_ptr<UIAlertController> alertController_;
    std::shared_ptr<UIView> contentView_;
    std::shared_ptr<NSLayoutConstraint> bottomContentViewConstraint_;
    std::shared_ptr<KeptPointUploader> pointUploader_;
};

void registerCableMapScreens();
