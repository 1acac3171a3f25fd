/*
 * Shows two popups, each a table of label and value rows. The cable popup starts one of two
 * lookups in viewDidLoad, chosen by cable type; the reply stores a record and reloads the table,
 * which then asks for row counts, heights and cells. The contract popup shows strings it was
 * given. Both read their inputs while the view loads, so these must be set before that.
 */
#include "map/InfoCableViewController.h"

#include "foundation/helper/VeveHelper.h"
#include "foundation/registries/ShareData.h"
#include "map/InfoObjectsTableViewCell.h"
#include "map/MapTablePopup.h"
#include "foundation/utilities/AppLog.h"
#include "objects/ObjectProxy.h"
#include "platform/core/Foundation.h"

namespace {
constexpr CGFloat kRowHeight = 45;
// Index of the "Thông số cáp: " entry in ngamRows. It must follow that entry if the list is
// reordered, because both the row height and the label layout test it.
constexpr NSInteger kParameterRow = 4;

struct Row {
    std::string label;
    std::string value;
};

// The position in this list is the table row, and numberOfRowsInSection repeats its size as 11.
// Adding or removing an entry means changing both.
std::vector<Row> haTangRows(const CableHaTangRecord& r) {
    return {{"Tên cáp: ", r.cht_Name()},
            {"Mã: ", r.cht_Code()},
            {"Kế hoạch: ", r.cht_Plans()},
            {"Điểm đầu: ", r.cht_HeadPoint()},
            {"Điểm cuối: ", r.cht_TailPoint()},
            {"Dung lượng: ", r.cht_Capacity()},
            {"Chiều dài: ", r.cht_Length()},
            {"Chỉ số mét cuối: ", r.cht_EndCountCable()},
            {"Chỉ số mét đầu: ", r.cht_StartCountCable()},
            {"Đơn vị quản lý: ", r.cht_ManagerUnit()},
            // The reader already turns an absent value and "<null>" into "".
            {"Phương thức lắp đặt: ", r.cht_Method() == "<null>" ? std::string() : r.cht_Method()}};
}

// Seven entries, matched by the 7 in numberOfRowsInSection; the parameters entry must stay at
// kParameterRow.
std::vector<Row> ngamRows(const CableNgamRecord& r) {
    return {{"Tên cáp: ", r.cableN_name()},
            {"Điểm đầu: ", r.cableN_headPoint()},
            {"Điểm cuối: ", r.cableN_tailPoint()},
            {"Chiều dài đoạn ngầm: ", r.cableN_length()},
            {"Thông số cáp: ", r.cableN_oDCCableType()},
            {"Ngày tạo: ", r.cableN_createDate()},
            {"Người tạo: ", r.cableN_createBy()}};
}

// A table of label–value rows filling a popup's view.
std::shared_ptr<UITableView> addTable(const std::shared_ptr<UIView>& root) {
    auto table = std::make_shared<UITableView>(root->bounds(), UITableViewStylePlain);
    table->setOutletName("tableView");
    // The root's hold on its subview keeps the table alive, since the controllers store it in weak
    // pointers.
    root->addSubview(table);
    return table;
}

std::shared_ptr<UIView> popupRoot(CGFloat width, CGFloat height) {
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, width, height));
    root->setBackgroundColor(UIColor::whiteColor());
    return root;
}

// Replaces from left to right and resumes after the inserted text, so a replacement that contains
// the search text is not matched again. The search text must not be empty, or the loop would never
// end.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}
}  // namespace

// ---------------------------------------------------------------------------
// Cable popup

InfoCableViewController::InfoCableViewController() : UIViewController("InfoCableViewController") {}

void InfoCableViewController::loadView() {
    CGSize screen = UIScreen::mainScreen().bounds().size;
    auto root = popupRoot(screen.width * 0.9, screen.height * 0.8);
    tableView_ = addTable(root);
    setView(root);
}

// The data source, delegate and cell class are in place before the lookup starts, so the reply can
// reload the table at once. Until a record arrives the row count is 0.
void InfoCableViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    auto table = tableView();
    auto self = sharedAs<InfoCableViewController>();
    table->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
    table->setDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
    table->registerCellClass<InfoObjectsTableViewCell>(kCellIdentifier);
    if (cabtype_ == "4") getCableNgam(inputName_);
    else getCableHaTang(inputId_, cabtype_);
}

namespace {
// A transport failure of a cable lookup: said to the user; the table stays
// empty.
void reportLookupFailure(const NSError& error) {
    VeveHelper::showAlertVCtrlYesNo(nullptr, "Thông Báo", error.localizedDescription(), "OK");
}
}  // namespace

void InfoCableViewController::getCableNgam(const std::string& name) {
    // The reply may come after the popup is gone; the weak pointer then fails to lock and the
    // reply is dropped. A null record leaves this popup with no underground rows to count.
    std::weak_ptr<InfoCableViewController> weak = sharedAs<InfoCableViewController>();
    ShareData::instance()->objectProxy()->getCableNgamInfo(
        name,
        [weak](const std::shared_ptr<CableNgamRecord>& record, const std::string&, const std::string&) {
            auto self = weak.lock();
            if (!self) return;
            self->currentCableNgamRecord_ = record;
            if (auto table = self->tableView()) table->reloadData();
        },
        reportLookupFailure);
}

// Works like getCableNgam but fills the infrastructure record, which numberOfRowsInSection checks
// first.
void InfoCableViewController::getCableHaTang(const std::string& cableId, const std::string& cabType) {
    std::weak_ptr<InfoCableViewController> weak = sharedAs<InfoCableViewController>();
    ShareData::instance()->objectProxy()->getCableHatangInfo(
        cableId, cabType,
        [weak](const std::shared_ptr<CableHaTangRecord>& record, const std::string&, const std::string&) {
            auto self = weak.lock();
            if (!self) return;
            self->currentCableHaTangRecord_ = record;
            if (auto table = self->tableView()) table->reloadData();
        },
        reportLookupFailure);
}

CGFloat InfoCableViewController::parameterRowHeight(const std::string& text) {
    NSUInteger length = UTF16::length(text);
    // Integer division rounds up to whole groups of 20, so it must happen before the cast: 20
    // units give 39 / 20 * 20 = 20, 21 give 40, and 45 give 60. Empty text gives a height of 0.
    return static_cast<CGFloat>((length + 19) / 20 * 20);
}

NSInteger InfoCableViewController::numberOfRowsInSection(const std::shared_ptr<UITableView>&, NSInteger) {
    if (currentCableHaTangRecord_) return 11;
    if (currentCableNgamRecord_) return 7;
    return 0;
}

CGFloat InfoCableViewController::heightForRowAtIndexPath(const std::shared_ptr<UITableView>&,
                                                         const NSIndexPath& indexPath) {
    // Repeats the precedence of numberOfRowsInSection: an infrastructure record, when present,
    // decides the layout and all its rows keep the fixed height.
    if (!currentCableHaTangRecord_ && currentCableNgamRecord_ && indexPath.row == kParameterRow)
        return parameterRowHeight(currentCableNgamRecord_->cableN_oDCCableType());
    return kRowHeight;
}

std::shared_ptr<UITableViewCell> InfoCableViewController::cellForRowAtIndexPath(
    const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) {
    auto cell = tableView->dequeueReusableCellWithIdentifier(kCellIdentifier, indexPath);
    auto info = std::dynamic_pointer_cast<InfoObjectsTableViewCell>(cell);
    if (!info) return cell;
    info->setSelectionStyle(UITableViewCellSelectionStyleNone);
    // Runs for each cell requested, so the footer appears once a row is shown, and a lookup
    // without a record adds no button. Repeated calls are harmless because setPonFooter stops when
    // a footer exists.
    if (cabtype_ == "2") setPonFooter();
    std::vector<Row> rows;
    bool underground = false;
    if (cabtype_ == "4" && currentCableNgamRecord_) {
        rows = ngamRows(*currentCableNgamRecord_);
        underground = true;
    } else if (cabtype_ != "4" && currentCableHaTangRecord_) {
        rows = haTangRows(*currentCableHaTangRecord_);
    }
    auto r = static_cast<size_t>(indexPath.row);
    // The list is empty when the record for this cable type is missing. The cell is then returned
    // without new text instead of reading past the end.
    if (indexPath.row < 0 || r >= rows.size()) return cell;
    info->lbl_Title()->setText(rows[r].label);
    auto value = info->lbl_Value();
    value->setText(rows[r].value);
    if (underground && indexPath.row == kParameterRow) {
        // As many lines as the parameters need.
        value->setNumberOfLines(0);
        // Keeps the label's x and width, and takes its height from the same formula as
        // heightForRowAtIndexPath, so label and row agree: 45 units give 60 points in both.
        CGRect frame = value->frame();
        value->setFrame(CGRectMake(frame.origin.x, 0, frame.size.width, parameterRowHeight(rows[r].value)));
    }
    return cell;
}

void InfoCableViewController::setPonFooter() {
    auto table = tableView();
    if (!table || table->tableFooterView()) return;
    CGFloat width = view()->frame().size.width;
    std::weak_ptr<InfoCableViewController> weak = sharedAs<InfoCableViewController>();
    // Margins of 20 percent centre the button: a view 300 wide gives x 60 and width 180. The
    // action holds the controller weakly because the controller's own view tree holds the footer.
    table->setTableFooterView(MapTablePopup::coreButtonFooter(CGRectMake(0.2 * width, 5, 0.6 * width, 35), [weak] {
        if (auto self = weak.lock()) self->getInfoCore();
    }));
}

void InfoCableViewController::getInfoCore() {
    InfoCoreRouteCable_ = ScreenFactory::loadNib(kCoreListNib);
    // The cast fails both when no screen was loaded and when the screen does not implement
    // CoreListInput. Either way the member is cleared, so InfoCoreRouteCable() does not return an
    // unusable screen.
    auto list = std::dynamic_pointer_cast<CoreListInput>(InfoCoreRouteCable_);
    if (!list) {
        InfoCoreRouteCable_.reset();
        AppLog::log(std::string("Cable: the screen ") + kCoreListNib + " is not available; nothing opens");
        return;
    }
    // The inputs are handed over before presenting, so the list has them when it appears.
    list->setInputId(inputId_);
    list->setType("1");
    list->setUpdateType("updateStatusCore");
    presentPopupViewController(InfoCoreRouteCable_, PopupViewAnimationSlideBottomTop);
}

// ---------------------------------------------------------------------------
// Contract popup

InfoContractViewController::InfoContractViewController() : UIViewController("InfoContractViewController") {}

void InfoContractViewController::loadView() {
    CGSize screen = UIScreen::mainScreen().bounds().size;
    // 4 * 45 + 20 gives a height of 200, whatever the screen's height.
    auto root = popupRoot(screen.width * 0.9, 4 * kRowHeight + 20);
    tableView_ = addTable(root);
    setView(root);
}

void InfoContractViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    // The map sends "/" in these values as "@".
    address_ = replaceAll(address_, "@", "/");
    // The restored text overwrites the member, so the getter also returns "12/3" for "12@3" from
    // here on. A value set after this point is shown unconverted.
    oDCCable_ = replaceAll(oDCCable_, "@", "/");
    auto table = tableView();
    table->setDataSource(std::static_pointer_cast<UITableViewDataSource>(sharedAs<InfoContractViewController>()));
    table->registerCellClass<InfoObjectsTableViewCell>(kCellIdentifier);
}

NSInteger InfoContractViewController::numberOfRowsInSection(const std::shared_ptr<UITableView>&, NSInteger) {
    // Must equal the number of entries in the rows array of cellForRowAtIndexPath and the bound
    // checked there.
    return 4;
}

std::shared_ptr<UITableViewCell> InfoContractViewController::cellForRowAtIndexPath(
    const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) {
    auto cell = tableView->dequeueReusableCellWithIdentifier(kCellIdentifier, indexPath);
    auto info = std::dynamic_pointer_cast<InfoObjectsTableViewCell>(cell);
    if (!info) return cell;
    const Row rows[] = {{"Số hợp đồng:", inputName_},
                        {"Tên khách hàng:", customerName_},
                        {"Địa chỉ:", address_},
                        {"Thông số thi công:", oDCCable_}};
    if (indexPath.row < 0 || indexPath.row >= 4) return cell;
    info->lbl_Title()->setText(rows[indexPath.row].label);
    info->lbl_Value()->setText(rows[indexPath.row].value);
    // Lets a line end at any character, so a long run of parameters without spaces can still wrap.
    if (indexPath.row == 3) info->lbl_Value()->setLineBreakMode(NSLineBreakByCharWrapping);
    return cell;
}
