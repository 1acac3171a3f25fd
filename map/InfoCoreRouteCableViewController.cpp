/*
 * Shows fibre cores in a table under two heading rows, and on a tap opens a status popup for the
 * tapped core. viewDidLoad reads type_ and inputId_ to choose the request, so both must be set
 * before the view loads. Both requests go through load, whose reply handler fills arrayCore_, the
 * heading labels and the table. The table callbacks read nothing but arrayCore_ and type_, and
 * each checks the row against the current array.
 */
#include "map/InfoCoreRouteCableViewController.h"

#include "foundation/registries/ShareData.h"
#include "map/MapPopupLoad.h"
#include "objects/ObjectProxy.h"

namespace {
// Room for two 30-point heading rows: device names at y 0, core column headings at y 30.
constexpr CGFloat kCoreHeaderHeight = 60;

std::shared_ptr<UILabel> headerLabel(const CGRect& frame, const std::string& outlet, const std::string& text) {
    auto label = std::make_shared<UILabel>(frame);
    label->setOutletName(outlet);
    label->setText(text);
    return label;
}
}  // namespace

// The start and end core labels sit at x 38 and 86, the same offsets buildView gives the headings
// above them, so move both together.
InfoCoreRouteCableTableViewCell::InfoCoreRouteCableTableViewCell() {
    lbl_core_ = MapTablePopup::lightLabel(CGRectMake(3, 0, 30, 45), 10, 2);
    lbl_StartCore_ = MapTablePopup::lightLabel(CGRectMake(38, 0, 40, 45), 10, 2);
    lbl_EndCore_ = MapTablePopup::lightLabel(CGRectMake(86, 0, 40, 45), 10, 2);
    lbl_status_ = MapTablePopup::lightLabel(CGRectMake(128, 0, 60, 45), 10, 3);
    lbl_purpose_ = MapTablePopup::lightLabel(CGRectMake(182, 0, 100, 45), 10, 3);
    lbl_purpose_->setLineBreakMode(NSLineBreakByWordWrapping);
    for (const auto& label : {lbl_core_, lbl_StartCore_, lbl_EndCore_, lbl_status_, lbl_purpose_})
        contentView()->addSubview(label);
}

InfoCoreRouteCableViewController::InfoCoreRouteCableViewController()
    : MapTablePopup("InfoCoreRouteCableViewController", "tbv_core") {}

// Each device name takes half the width with a 10-point outer margin: at width 300 the first spans
// 10 to 150 and the second 150 to 290.
void InfoCoreRouteCableViewController::buildView(const std::shared_ptr<UIView>& root) {
    CGFloat width = root->bounds().size.width;
    lbl_head_ = headerLabel(CGRectMake(10, 0, width / 2 - 10, 30), "lbl_head", "Điểm đầu");
    lbl_Tail_ = headerLabel(CGRectMake(width / 2, 0, width / 2 - 10, 30), "lbl_Tail", "Điểm cuối");
    lbl_StartCore_ = headerLabel(CGRectMake(38, 30, 45, 30), "lbl_StartCore", "Đầu");
    lbl_endCore_ = headerLabel(CGRectMake(86, 30, 45, 30), "lbl_endCore", "Cuối");
    for (const auto& label : {lbl_head_, lbl_Tail_, lbl_StartCore_, lbl_endCore_}) root->addSubview(label);
    CGRect bounds = root->bounds();
    // The table gets what is left under the headings, so a root 400 points high gives it 340.
    tableView()->setFrame(
        CGRectMake(0, kCoreHeaderHeight, bounds.size.width, bounds.size.height - kCoreHeaderHeight));
}

void InfoCoreRouteCableViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    attachTable();
    tableView()->registerCellClass<InfoCoreRouteCableTableViewCell>(kCellIdentifier);
    // Any type other than "0" or "1" sends no request and leaves the table empty.
    if (type_ == "0") GetCoreRouteCableInfo(inputId_);
    else if (type_ == "1") GetCoreCableInfo(inputId_);
}

void InfoCoreRouteCableViewController::GetCoreRouteCableInfo(const std::string& id) { load(false, id); }

void InfoCoreRouteCableViewController::GetCoreCableInfo(const std::string& id) { load(true, id); }

// The flag picks both the proxy call and the heading handling. It is captured by value because the
// handler may run after this method has returned.
void InfoCoreRouteCableViewController::load(bool cable, const std::string& id) {
    showMBProcess();
    auto self = sharedAs<InfoCoreRouteCableViewController>();
    auto answered = whileAlive(self, [cable](InfoCoreRouteCableViewController& list,
                                             const std::optional<std::vector<std::shared_ptr<CoreRouteCableRecord>>>& cores,
                                             const std::string&, const std::string&) {
        list.hideMBProcess();
        if (cable) {
            bool routeMode = list.type_ == "0";
            list.lbl_StartCore_->setText(routeMode ? "S-Core" : "S-Port");
            list.lbl_endCore_->setText(routeMode ? "E-Core" : "E-Port");
        }
        // Stored as received: an absent list and an empty one both give zero rows, and either
        // replaces the earlier cores.
        list.arrayCore_ = cores;
        // The device names come from the first core alone. With no cores the labels keep the text
        // they had.
        if (cores && !cores->empty()) {
            list.lbl_head_->setText(cores->front()->c_StartDeviceName());
            list.lbl_Tail_->setText(cores->front()->c_EndDeviceName());
        }
        list.tableView()->reloadData();
    });
    auto proxy = ShareData::instance()->objectProxy();
    if (cable) proxy->GetCoreCableInfo(id, answered, failureHandler(self));
    else proxy->GetCoreRouteCableInfo(id, answered, failureHandler(self));
}

NSInteger InfoCoreRouteCableViewController::numberOfRowsInSection(const std::shared_ptr<UITableView>&, NSInteger) {
    return arrayCore_ ? static_cast<NSInteger>(arrayCore_->size()) : 0;
}

std::shared_ptr<UITableViewCell> InfoCoreRouteCableViewController::cellForRowAtIndexPath(
    const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) {
    auto cell = tableView->dequeueReusableCellWithIdentifier(kCellIdentifier, indexPath);
    auto row = std::dynamic_pointer_cast<InfoCoreRouteCableTableViewCell>(cell);
    // A cell of another class, or a row outside the current array, goes back without being filled
    // in.
    if (!row || !arrayCore_ || indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= arrayCore_->size())
        return cell;
    const auto& core = *(*arrayCore_)[static_cast<size_t>(indexPath.row)];
    row->lbl_core()->setText(core.c_Core());
    row->lbl_StartCore()->setText(core.c_StartCore());
    row->lbl_EndCore()->setText(core.c_EndCore());
    row->lbl_status()->setText(core.c_pStatus());
    // The reader gives "" for a missing or null purpose; "<null>" never shows.
    row->lbl_purpose()->setText(core.c_Purpose() == "<null>" ? std::string() : core.c_Purpose());
    return cell;
}

void InfoCoreRouteCableViewController::didSelectRowAtIndexPath(const std::shared_ptr<UITableView>&,
                                                              const NSIndexPath& indexPath) {
    // Taps count in mode "1" only; the row is checked again before it is used as an index.
    if (type_ != "1" || !arrayCore_ || indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= arrayCore_->size())
        return;
    auto status = MapPopupLoad::load<InfoPonUpdateStatusViewController>("InfoPonUpdateStatusViewController", "Cores");
    // Without a popup to show, infoCorePonUpdate_ keeps its earlier value.
    if (!status) return;
    infoCorePonUpdate_ = status;
    // The core id and update type are handed over before the popup is presented.
    status->setInputId((*arrayCore_)[static_cast<size_t>(indexPath.row)]->c_CoreID());
    status->setUpdateType(updateType_);
    presentPopupViewController(status, PopupViewAnimationSlideBottomTop);
}
