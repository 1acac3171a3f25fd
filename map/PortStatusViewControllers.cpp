#include "map/PortStatusViewControllers.h"

#include "foundation/registries/ShareData.h"
#include "foundation/utilities/SiUtils.h"
#include "objects/ObjectProxy.h"

namespace {
struct PortStatus {
    const char* text;
    const char* code;
};
constexpr PortStatus kPortStatuses[] = {
    {"Free", "1"}, {"Chết", "3"}, {"Suy hao cao", "5"}, {"Mất tín hiệu", "6"}, {"Hạ tầng", "9"}, {"Vu hồi", "10"},
};
constexpr NSInteger kPortStatusCount = static_cast<NSInteger>(sizeof kPortStatuses / sizeof kPortStatuses[0]);
// Every status goes with the PON cable type.
constexpr const char* kPonCabType = "2";
}  // namespace

// ---------------------------------------------------------------------------
// Port row

InfoPortPonTableViewCell::InfoPortPonTableViewCell() {
    CGFloat width = SiUtils::getScreenFrameSize().width;
    lbl_portNum_ = MapTablePopup::lightLabel(CGRectMake(10, 0, 30, 45), 10, 2);
    lbl_portStatus_ = MapTablePopup::lightLabel(CGRectMake((width - 130) * 0.9 * 0.5, 0, 60, 45), 10, 3);
    lbl_portStatus_->setTextAlignment(NSTextAlignmentRight);
    lbl_contractName_ = MapTablePopup::lightLabel(CGRectMake(width - 205, 0, 150, 45), 10, 3);
    lbl_contractName_->setTextAlignment(NSTextAlignmentRight);
    for (const auto& label : {lbl_portNum_, lbl_portStatus_, lbl_contractName_}) contentView()->addSubview(label);
}

// ---------------------------------------------------------------------------
// Port list

InfoPortPonViewController::InfoPortPonViewController() : MapTablePopup("InfoPortPonViewController", "tbv_portPon") {}

void InfoPortPonViewController::buildView(const std::shared_ptr<UIView>& root) {
    lbl_TDName_ = std::make_shared<UILabel>(CGRectMake(10, 0, root->bounds().size.width - 20, 30));
    lbl_TDName_->setOutletName("lbl_TDName");
    root->addSubview(lbl_TDName_);
    auto table = tableView();
    CGRect bounds = root->bounds();
    table->setFrame(CGRectMake(0, 30, bounds.size.width, bounds.size.height - 30));
}

void InfoPortPonViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    attachTable();
    tableView()->registerCellClass<InfoPortPonTableViewCell>(kCellIdentifier);
    GetPortPonInfo();
}

void InfoPortPonViewController::GetPortPonInfo() {
    showMBProcess();
    auto self = sharedAs<InfoPortPonViewController>();
    // The client sends each "/" of the name as "@".
    ShareData::instance()->objectProxy()->GetListPortPon(
        inputId_, kPonCabType,
        whileAlive(self,
                   [](InfoPortPonViewController& list,
                      const std::optional<std::vector<std::shared_ptr<PortPonRecord>>>& ports, const std::string&,
                      const std::string&) {
                       list.hideMBProcess();
                       list.arrayPort_ = ports ? *ports : std::vector<std::shared_ptr<PortPonRecord>>{};
                       list.lbl_TDName_->setText(list.inputId_);
                       list.tableView()->reloadData();
                   }),
        failureHandler(self));
}

NSInteger InfoPortPonViewController::numberOfRowsInSection(const std::shared_ptr<UITableView>&, NSInteger) {
    return arrayPort_ ? static_cast<NSInteger>(arrayPort_->size()) : 0;
}

std::shared_ptr<UITableViewCell> InfoPortPonViewController::cellForRowAtIndexPath(
    const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) {
    auto cell = tableView->dequeueReusableCellWithIdentifier(kCellIdentifier, indexPath);
    auto row = std::dynamic_pointer_cast<InfoPortPonTableViewCell>(cell);
    if (!row || !arrayPort_ || indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= arrayPort_->size())
        return cell;
    const auto& port = (*arrayPort_)[static_cast<size_t>(indexPath.row)];
    row->lbl_portNum()->setText(port->p_portNum());
    row->lbl_portStatus()->setText(port->p_portStatus());
    row->lbl_contractName()->setText(port->p_contractName());
    return cell;
}

void InfoPortPonViewController::didSelectRowAtIndexPath(const std::shared_ptr<UITableView>&,
                                                        const NSIndexPath& indexPath) {
    if (!arrayPort_ || indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= arrayPort_->size()) return;
    if (exitHandler_) exitHandler_((*arrayPort_)[static_cast<size_t>(indexPath.row)]->p_portID());
}

// ---------------------------------------------------------------------------
// Status popup

InfoPonUpdateStatusViewController::InfoPonUpdateStatusViewController()
    : MapTablePopup("InfoPonUpdateStatusViewController", "tbv_portList", 0.8, 0.5) {}

void InfoPonUpdateStatusViewController::buildView(const std::shared_ptr<UIView>& root) {
    lbl_port_ = std::make_shared<UILabel>(CGRectMake(10, 0, root->bounds().size.width - 20, 30));
    lbl_port_->setOutletName("lbl_port");
    lbl_port_->setText("Trạng thái");
    root->addSubview(lbl_port_);
    CGRect bounds = root->bounds();
    tableView()->setFrame(CGRectMake(0, 30, bounds.size.width, bounds.size.height - 30));
}

std::optional<std::string> InfoPonUpdateStatusViewController::statusCode(NSInteger row) {
    if (row < 0 || row >= kPortStatusCount) return std::nullopt;
    return kPortStatuses[row].code;
}

void InfoPonUpdateStatusViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    arrPortStatus_.clear();
    for (const auto& status : kPortStatuses) arrPortStatus_.emplace_back(status.text);
    attachTable();
}

NSInteger InfoPonUpdateStatusViewController::numberOfRowsInSection(const std::shared_ptr<UITableView>&, NSInteger) {
    return static_cast<NSInteger>(arrPortStatus_.size());
}

std::shared_ptr<UITableViewCell> InfoPonUpdateStatusViewController::cellForRowAtIndexPath(
    const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) {
    auto cell = tableView->dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) cell = std::make_shared<UITableViewCell>(UITableViewCellStyleDefault, kCellIdentifier);
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= arrPortStatus_.size()) return cell;
    cell->textLabel()->setText(arrPortStatus_[static_cast<size_t>(indexPath.row)]);
    cell->textLabel()->setTextAlignment(NSTextAlignmentCenter);
    cell->textLabel()->setFont(UIFont::fontWithName("STHeitiSC-Light", 15));
    cell->setAccessoryType(checkedRow_ == indexPath.row ? UITableViewCellAccessoryCheckmark
                                                        : UITableViewCellAccessoryNone);
    return cell;
}

void InfoPonUpdateStatusViewController::didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                                const NSIndexPath& indexPath) {
    auto code = statusCode(indexPath.row);
    if (!code) return;
    checkedRow_ = indexPath.row;
    tableView->reloadData();
    if (updateType_ == kUpdateStatusPort) updateStatusPortPon(inputId_, *code, kPonCabType);
    else if (updateType_ == kUpdateStatusCore) updateStatusCorePon(inputId_, *code, kPonCabType);
}

void InfoPonUpdateStatusViewController::showAlertMessage(const std::string& message) { showMessage(message); }

void InfoPonUpdateStatusViewController::updateStatusPortPon(const std::string& portId, const std::string& status,
                                                            const std::string& cabType) {
    sendStatus(false, portId, status, cabType);
}

void InfoPonUpdateStatusViewController::updateStatusCorePon(const std::string& coreId, const std::string& status,
                                                            const std::string& cabType) {
    sendStatus(true, coreId, status, cabType);
}

void InfoPonUpdateStatusViewController::sendStatus(bool core, const std::string& id, const std::string& status,
                                                   const std::string& cabType) {
    if (!startSending((core ? "core status " : "port status ") + id)) return;
    auto self = sharedAs<InfoPonUpdateStatusViewController>();
    // A port's popup leaves through its opener's exit handler; a core's
    // closes itself. Either leaves once the person read the answer.
    auto answered = whileAlive(self, [core](InfoPonUpdateStatusViewController& popup, const std::optional<std::string>&,
                                            const std::string& code, const std::string& message) {
        std::weak_ptr<InfoPonUpdateStatusViewController> weak = popup.sharedAs<InfoPonUpdateStatusViewController>();
        // An answer without a message reads as what its code says happened.
        popup.showSendOutcome(code, message, [weak, core] {
            auto self = weak.lock();
            if (!self) return;
            if (core) PopupPresenter::dismiss(self, PopupViewAnimationSlideTopBottom);
            else if (self->exitHandler_) self->exitHandler_();
        });
    });
    auto failed = whileAlive(self, [](InfoPonUpdateStatusViewController& popup, const NSError& error) {
        popup.reportFailure(error);
    });
    auto proxy = ShareData::instance()->objectProxy();
    if (core) proxy->getUpdateStatusCoreCabPon(id, status, cabType, answered, failed);
    else proxy->getUpdateStatusPortPon(id, status, cabType, answered, failed);
}
