/*
 * Shows one record of a route object as a table of caption and value rows. RouteObjectPopup runs
 * the common path: viewDidLoad prepares the table and sends the lookup, the answer is stored in
 * the subclass's record_ and the table reloads, and the data source methods then read rows(). A
 * subclass supplies only the proxy call, the captions and, for the segment, a footer button
 * through rowBuilt. inputId_ must be set before the view loads, because it is read once there.
 */
#include "map/RouteInfoPopups.h"

#include "foundation/helper/VeveHelper.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/AppLog.h"
#include "foundation/utilities/SiUtils.h"
#include "map/InfoCoreRouteCableViewController.h"
#include "map/MapPopupLoad.h"
#include "objects/ObjectProxy.h"

// ---------------------------------------------------------------------------
// The shared design

RouteObjectPopup::RouteObjectPopup(const std::string& nibName, std::string cellIdentifier)
    : MapTablePopup(nibName, "tableView", 0.9, 0.6), cellIdentifier_(std::move(cellIdentifier)) {}

void RouteObjectPopup::viewDidLoad() {
    // Names UIViewController directly, so the call goes past MapTablePopup; the table is attached
    // explicitly by the next statement.
    UIViewController::viewDidLoad();
    attachTable();
    // Has to come before the first reload with data: dequeueing by identifier and index path needs
    // a class registered under the same cellIdentifier_.
    tableView()->registerCellClass<InfoObjectsTableViewCell>(cellIdentifier_);
    // Stops before the progress display starts, since no answer would arrive to end it. The popup
    // stays open with an empty table behind the alert.
    if (!networkReady()) return;
    showMBProcess();
    requestRecord(inputId_);
}

bool RouteObjectPopup::networkReady() {
    if (SiUtils::checkNetworkAvailable()) return true;
    showAlertBox("Thông Báo", "Vui lòng kiểm tra kết nối mạng và thử lại");
    return false;
}

void RouteObjectPopup::showAlertBox(const std::string& title, const std::string& Message) {
    VeveHelper::showAlertVCtrlYesNo(nullptr, title, Message, "OK");
}

NSInteger RouteObjectPopup::numberOfRowsInSection(const std::shared_ptr<UITableView>&, NSInteger) {
    // Zero until the record arrives, because rows() returns an empty list for a null record_. The
    // reload in recordHandler is what makes the table ask again.
    return static_cast<NSInteger>(rows().size());
}

std::shared_ptr<UITableViewCell> RouteObjectPopup::cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                                         const NSIndexPath& indexPath) {
    return fillRow(tableView->dequeueReusableCellWithIdentifier(cellIdentifier_, indexPath), indexPath.row);
}

std::shared_ptr<UITableViewCell> RouteObjectPopup::fillRow(const std::shared_ptr<UITableViewCell>& cell,
                                                           NSInteger row) {
    auto info = std::dynamic_pointer_cast<InfoObjectsTableViewCell>(cell);
    Rows shown = rows();
    // The sign is tested before the cast to size_t, where -1 would become a huge index. With six
    // rows, 0 to 5 are filled; for any other row, or a cell of another class, the cell goes back
    // unchanged.
    if (!info || row < 0 || static_cast<size_t>(row) >= shown.size()) return cell;
    info->lbl_Title()->setText(shown[static_cast<size_t>(row)].first);
    info->lbl_Value()->setText(shown[static_cast<size_t>(row)].second);
    // Runs only after a row was really filled, so a subclass can take this hook as a sign that its
    // record is there.
    rowBuilt();
    return cell;
}

// ---------------------------------------------------------------------------
// Segment

InfoRingTrucCableViewController::InfoRingTrucCableViewController()
    : RouteObjectPopup("InfoRingTrucCableViewController", "InfoRingTrucIndefineCell") {}

void InfoRingTrucCableViewController::viewDidLoad() {
    AppLog::log("Route segment: " + inputId_);
    RouteObjectPopup::viewDidLoad();
}

void InfoRingTrucCableViewController::requestRecord(const std::string& id) {
    auto self = sharedAs<InfoRingTrucCableViewController>();
    // recordHandler gets a pointer to the member record_, which lets the one template in the base
    // class store a different record type for each popup.
    ShareData::instance()->objectProxy()->GetRouteCableInfo(
        id, recordHandler(self, &InfoRingTrucCableViewController::record_), failureHandler(self));
}

RouteObjectPopup::Rows InfoRingTrucCableViewController::rows() const {
    // The list is rebuilt on each call, and its order is the order on screen. Both the row count
    // and the cell texts come from it, so adding a row here needs no other change.
    if (!record_) return {};
    const auto& r = *record_;
    return {{"Tên cáp: ", r.r_Name()},
            {"Mã: ", r.r_Code()},
            {"Điểm đầu: ", r.r_StartdeviceName()},
            {"Điểm cuối: ", r.r_EndDeviceName()},
            {"Dung lượng: ", r.r_Capacity()},
            {"Chiều dài: ", r.r_Length()},
            {"Thông số mét cáp đầu: ", r.r_StartLength()},
            {"Thông số mét cáp cuối: ", r.r_EndLength()},
            {"Loại cáp: ", r.r_Type()},
            {"Đơn vị quản lý: ", r.r_ManagerUnit()}};
}

void InfoRingTrucCableViewController::rowBuilt() {
    auto table = tableView();
    // The hook fires for each filled row, but the footer is set once: after row 0 the table has
    // one and rows 1 to 9 return here. The button therefore appears only when a record is shown.
    if (!table || table->tableFooterView()) return;
    // The popup's table holds the footer and the footer holds this callback. A strong pointer in
    // it would close a cycle and keep the popup alive.
    std::weak_ptr<InfoRingTrucCableViewController> weak = sharedAs<InfoRingTrucCableViewController>();
    table->setTableFooterView(coreButtonFooter(CGRectMake(30, 5, 200, 35), [weak] {
        if (auto self = weak.lock()) self->getInfoCore();
    }));
}

void InfoRingTrucCableViewController::getInfoCore() {
    auto list = MapPopupLoad::load<InfoCoreRouteCableViewController>("InfoCoreRouteCableViewController", "Route");
    // Nothing opens if the popup cannot be loaded, and the previously kept one stays in
    // InfoCoreRouteCable_.
    if (!list) return;
    InfoCoreRouteCable_ = list;
    // The id and type are handed over before presenting, so they are in place by the time the new
    // popup appears. The id is this segment's own.
    list->setInputId(inputId_);
    list->setType("0");
    presentPopupViewController(list, PopupViewAnimationSlideBottomTop);
}

// ---------------------------------------------------------------------------
// Pillar

InfoPillarRouteCableViewController::InfoPillarRouteCableViewController()
    : RouteObjectPopup("InfoPillarRouteCableViewController", "InfoPillarRouteCableIndefineCell") {}

void InfoPillarRouteCableViewController::requestRecord(const std::string& id) {
    auto self = sharedAs<InfoPillarRouteCableViewController>();
    ShareData::instance()->objectProxy()->GetPillarRouteCableInfo(
        id, recordHandler(self, &InfoPillarRouteCableViewController::record_), failureHandler(self));
}

RouteObjectPopup::Rows InfoPillarRouteCableViewController::rows() const {
    // No rows before the answer, which also keeps the dereference below valid.
    if (!record_) return {};
    const auto& r = *record_;
    return {{"Tên trụ: ", r.p_Name()},           {"Mã trụ: ", r.p_Code()},
            {"Dự trữ cáp đầu A: ", r.p_ReserveA()}, {"Dữ liệu cáp đầu B: ", r.p_ReserveB()},
            {"Trạng thái: ", r.p_Status()},       {"Trang bị: ", r.p_Equipment()},
            {"Đơn vị quản lý", r.p_ManagerUnit()}};
}

// ---------------------------------------------------------------------------
// Device

InfoDeviceRouteCableViewController::InfoDeviceRouteCableViewController()
    : RouteObjectPopup("InfoDeviceRouteCableViewController", "InfoDeviceRouteCableIndefineCell") {}

void InfoDeviceRouteCableViewController::requestRecord(const std::string& id) {
    auto self = sharedAs<InfoDeviceRouteCableViewController>();
    // The answer takes the same way as in the other popups: stored in record_, then shown by a
    // table reload that calls rows() below.
    ShareData::instance()->objectProxy()->GetDeviceRouteCableInfo(
        id, recordHandler(self, &InfoDeviceRouteCableViewController::record_), failureHandler(self));
}

RouteObjectPopup::Rows InfoDeviceRouteCableViewController::rows() const {
    if (!record_) return {};
    const auto& r = *record_;
    return {{"Tên thiết bị: ", r.dr_Name()},     {"Mã: ", r.dr_Code()},
            {"Dung lượng: ", r.dr_Capacity()},    {"Chi Nhánh: ", r.dr_BranchName()},
            {"Địa chỉ: ", r.dr_Address()},        {"Đơn vị quản lý: ", r.dr_ManagerUnit()}};
}
