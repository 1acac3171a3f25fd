/*
 * Shows one network object as a popup of label and value rows, with directions buttons and, for
 * some kinds, footer buttons. The object's kind decides the lookup, the row table, the buttons and
 * the address, so a new kind needs a case in each of those switches. viewDidLoad starts the
 * lookup; lookUp stores the answer in the record slot of that kind, runs an optional hook and
 * reloads the table, whose cells are then built from the slot. User actions leave through the exit
 * handler or the delegate. The name and type inputs must be set before the view loads.
 */
#include "map/InfoObjectViewController.h"
#include "foundation/utilities/AlertTexts.h"

#include "foundation/helper/VeveHelper.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/SiUtils.h"
#include "map/InfoObjectsTableViewCell.h"
#include "objects/ObjectProxy.h"
#include "platform/graphics/UIImage.h"

namespace {

constexpr const char* kNoNetworkTitle = "Có lỗi xảy ra";
using AlertTexts::kNoNetworkMessage;
constexpr const char* kNoticeTitle = "Thông Báo";

// One table row: a fixed label and the record getter that supplies its value. The order of entries
// in the tables below is the order on screen.
template <class Record>
struct RowSpec {
    const char* label;
    const std::string& (Record::*field)() const;
};

// The port counts here come from the level 2 fields, while the TCPonRecord table uses level 1.
// Adding or removing an entry means changing the 10 in rowCount as well.
constexpr RowSpec<TDPonRecord> kPonTDRows[] = {
    {"Tên: ", &TDPonRecord::tdp_Name},
    {"Kế hoạch: ", &TDPonRecord::tdp_Plans},
    {"Port sử dụng: ", &TDPonRecord::tdp_pPortLevel2UsedCon},
    {"Port trống: ", &TDPonRecord::tdp_SumpPortLevel2FeeCon},
    {"Port bảo trì: ", &TDPonRecord::tdp_SumpPortLevel2Maintain},
    {"Port chết: ", &TDPonRecord::tdp_SumpPortLevel2Bad},
    {"Port khả dụng: ", &TDPonRecord::tdp_pPortKhaDung},
    {"Bộ chia 1: ", &TDPonRecord::tdp_Sump_BoChia1},
    {"Bộ chia 2: ", &TDPonRecord::tdp_Sump_BoChia2},
    {"Địa chỉ: ", &TDPonRecord::tdp_Address},
};

// Shared by ponTC and ponTCSurvey, which differ in their footer buttons but not in their rows;
// rowCount gives 9 for both.
constexpr RowSpec<TCPonRecord> kPonTCRows[] = {
    {"Tên: ", &TCPonRecord::tcp_Name},
    {"Kế hoạch: ", &TCPonRecord::tcp_Plans},
    {"Dung lượng: ", &TCPonRecord::tcp_SumpPortLevel1},
    {"Port sử dụng: ", &TCPonRecord::tcp_pPortLevel1UsedCon},
    {"Port trống: ", &TCPonRecord::tcp_SumpPortLevel1FeeCon},
    {"Port bảo trì: ", &TCPonRecord::tcp_SumpPortLevel1Maintain},
    {"Bộ chia 1: ", &TCPonRecord::tcp_SumpLevel1},
    {"Bộ chia 2: ", &TCPonRecord::tcp_SumpLevel2},
    {"Địa chỉ: ", &TCPonRecord::tcp_Address},
};

// Serves type "3" under cable types "0" and "1"; its 11 entries match rowCount.
constexpr RowSpec<TDRecord> kTDRows[] = {
    {"Tên: ", &TDRecord::td_Name},
    {"Dung lượng: ", &TDRecord::td_Capacity},
    {"Chi nhánh: ", &TDRecord::td_Branch},
    {"Port sử dụng: ", &TDRecord::td_UsedPort},
    {"Port hư: ", &TDRecord::td_BadPort},
    {"Port chết: ", &TDRecord::td_DiedPort},
    {"Port trống: ", &TDRecord::td_FreePort},
    {"Port bảo trì: ", &TDRecord::td_MaintainPort},
    {"Port khả dụng: ", &TDRecord::td_PortKhaDung},
    {"K/C POP-TD ", &TDRecord::td_Length},
    {"Địa chỉ: ", &TDRecord::td_Address},
};

// "Tổng cáp gốc: " shows the capacity field.
constexpr RowSpec<PopRecord> kPopRows[] = {
    {"Tên: ", &PopRecord::p_Name},
    {"Chi nhánh: ", &PopRecord::p_Branch},
    {"Tổng cáp gốc: ", &PopRecord::p_Capacity},
    {"Port sử dụng: ", &PopRecord::p_UsedPort},
    {"Port hư: ", &PopRecord::p_BadPort},
    {"Port chết: ", &PopRecord::p_DiedPort},
    {"Port trống: ", &PopRecord::p_FreePort},
    {"Port bảo trì: ", &PopRecord::p_MaintainPort},
    {"Số DSLAM: ", &PopRecord::p_DSLam},
    {"Số card: ", &PopRecord::p_UsedSlot},
    {"ALC: ", &PopRecord::p_ALC},
    {"SLC: ", &PopRecord::p_SLC},
    {"ELC: ", &PopRecord::p_ELC},
    {"VLC: ", &PopRecord::p_VLC},
    {"Slot free: ", &PopRecord::p_FreeSlot},
    {"Địa chỉ: ", &PopRecord::p_Address},
};

// "Port sử dụng: " shows the free-port field.
constexpr RowSpec<ManchonRecord> kManchonRows[] = {
    {"Tên: ", &ManchonRecord::m_Name},
    {"Chiều dài: ", &ManchonRecord::m_Length},
    {"Dung lượng: ", &ManchonRecord::m_Capacity},
    {"Port sử dụng: ", &ManchonRecord::m_PortFree},
    {"Port chết: ", &ManchonRecord::m_PortDied},
    {"Port hỏng: ", &ManchonRecord::m_PortFail},
    {"Ngày sử dụng: ", &ManchonRecord::m_Dateuse},
    {"Địa chỉ: ", &ManchonRecord::m_Address},
};

// "Dung lượng: " shows the total of root cable.
constexpr RowSpec<TCRecord> kTCRows[] = {
    {"Tên: ", &TCRecord::tc_Name},
    {"Dung lượng: ", &TCRecord::tc_TongCapGoc},
    {"Chi nhánh: ", &TCRecord::tc_Branch},
    {"Port sử dụng: ", &TCRecord::tc_TongUsePort},
    {"Port hư: ", &TCRecord::tc_BadPort},
    {"Port chết: ", &TCRecord::tc_DiedPort},
    {"Port trống: ", &TCRecord::tc_FreePort},
    {"Port bảo trì: ", &TCRecord::tc_MaintainPort},
    {"K/c Pop-TC: ", &TCRecord::tc_Length},
    {"Địa chỉ: ", &TCRecord::tc_Address},
};

// Used for cable type "4", whatever the object type; its 8 entries match rowCount.
constexpr RowSpec<HambeTCInfoModel> kUndergroundRows[] = {
    {"Tên: ", &HambeTCInfoModel::name},
    {"Mã kế hoạch: ", &HambeTCInfoModel::plan},
    {"Hình dạng: ", &HambeTCInfoModel::shape},
    {"Chất liệu : ", &HambeTCInfoModel::material},
    {"Kích thước: ", &HambeTCInfoModel::size},
    {"Tình trạng : ", &HambeTCInfoModel::status},
    {"Đơn vị quản lý: ", &HambeTCInfoModel::owner},
    {"Địa chỉ: ", &HambeTCInfoModel::address},
};

// Turns a record into display rows by calling each getter of the table in order. Row appears only
// in the return type and cannot be deduced, and because it is the last template parameter callers
// must spell out Record and N too.
template <class Record, size_t N, class Row>
std::optional<std::vector<Row>> rowsOf(const std::shared_ptr<Record>& record, const RowSpec<Record> (&spec)[N]) {
    // No value means that no record is loaded, which is different from a record whose fields are
    // empty strings.
    if (!record) return std::nullopt;
    std::vector<Row> rows;
    rows.reserve(N);
    // The outer parentheses are required: a call binds tighter than .*, so the getter must be
    // bound to the record before it is called.
    for (const auto& row : spec) rows.push_back({row.label, ((*record).*row.field)()});
    return rows;
}

// Dividing by 255.0 keeps the fraction; an integer division would turn every component below 255
// into 0. For example, 144 becomes about 0.565.
UIColor rgb(int r, int g, int b) { return UIColor::colorWithRed(r / 255.0, g / 255.0, b / 255.0, 1); }

}  // namespace

InfoObjectViewController::InfoObjectViewController() : UIViewController("InfoObjectViewController") {}

// The cable type is tested first, then the object type within it. An unlisted object type falls
// back to a cabinet kind rather than to none: "2" with "1" gives ponTC, and "0" with "2" gives tc.
// Cable type "4" ignores the object type, and any cable type outside "0", "1", "2" and "4" gives
// none.
InfoObjectViewController::Kind InfoObjectViewController::kindOf(const std::string& cabtype, const std::string& type) {
    if (cabtype == "2") {
        if (type == "3") return Kind::ponTD;
        if (type == "2" || type == "4") return Kind::ponTCSurvey;
        return Kind::ponTC;
    }
    if (cabtype == "0" || cabtype == "1") {
        if (type == "3") return Kind::td;
        if (type == "1") return Kind::pop;
        if (type == "4") return Kind::manchon;
        return Kind::tc;
    }
    if (cabtype == "4") return Kind::underground;
    return Kind::none;
}

// Fixed counts that must equal the lengths of the row tables above. With a count too small the
// last entries never show; with one too large there are blank rows at the end. The count does not
// depend on a loaded record, so the table has its full number of rows, still blank, while the
// lookup runs.
NSInteger InfoObjectViewController::rowCount(Kind kind) {
    switch (kind) {
        case Kind::ponTD: return 10;
        case Kind::ponTCSurvey:
        case Kind::ponTC: return 9;
        case Kind::td: return 11;
        case Kind::pop: return 16;
        case Kind::manchon: return 8;
        case Kind::tc: return 10;
        case Kind::underground: return 8;
        case Kind::none: return 9;
    }
    // Reached only if the value is none of the enumerators.
    return 0;
}

// Builds the view in code at 90 percent of the screen's width and 80 percent of its height. The
// table stops 50 points above the bottom to leave a strip for the directions buttons: on a screen
// 800 high the root is 640, the table ends at 590 and the buttons span 595 to 635.
void InfoObjectViewController::loadView() {
    CGSize screen = UIScreen::mainScreen().bounds().size;
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, screen.width * 0.9, screen.height * 0.8));
    root->setBackgroundColor(UIColor::whiteColor());
    auto table = std::make_shared<UITableView>(CGRectMake(0, 0, screen.width * 0.9, screen.height * 0.8 - 50),
                                               UITableViewStylePlain);
    table->setOutletName("tableView");
    root->addSubview(table);
    tableView_ = table;

    // The view holds the buttons and the buttons hold their actions, so a strong pointer here
    // would form a cycle that keeps the controller alive.
    std::weak_ptr<InfoObjectViewController> weak = sharedAs<InfoObjectViewController>();
    // The icon and the text button share this one action, so a tap on either does the same.
    auto directions = [weak] {
        if (auto self = weak.lock()) self->directionsBtnClick_touchUpInside();
    };
    directionsBtn_ = UIButton::buttonWithType(UIButtonTypeCustom);
    directionsBtn_->setFrame(CGRectMake(50, screen.height * 0.8 - 45, 120, 40));
    directionsBtn_->setTitle("Chỉ đường");
    directionsBtn_->setOutletName("directionsBtn");
    directionsBtn_->addTarget(directions, UIControlEventTouchUpInside);
    directionsImgBtn_ = UIButton::buttonWithType(UIButtonTypeCustom);
    directionsImgBtn_->setFrame(CGRectMake(10, screen.height * 0.8 - 45, 40, 40));
    directionsImgBtn_->setImage(UIImage::imageNamed("ic_directions"));
    directionsImgBtn_->setOutletName("directionsImgBtn");
    directionsImgBtn_->addTarget(directions, UIControlEventTouchUpInside);
    root->addSubview(directionsImgBtn_);
    root->addSubview(directionsBtn_);
    setView(root);
}

void InfoObjectViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    auto table = tableView();
    auto self = sharedAs<InfoObjectViewController>();
    table->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
    table->setDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
    // The class has to be registered under this identifier before cellForRowAtIndexPath dequeues a
    // cell with it.
    table->registerCellClass<InfoObjectsTableViewCell>(kCellIdentifier);

    // Starts at most one lookup. It must agree with loadedRows on which record slot belongs to a
    // kind, or the answer would land in a slot the rows never read.
    switch (kind()) {
        case Kind::ponTD: getTDPONInfo(); break;
        case Kind::ponTCSurvey: getTCPONInfo2(); break;
        case Kind::ponTC: getTCPONInfo1(); break;
        case Kind::td: getTDInfo(); break;
        case Kind::pop: getPopInfo(); break;
        case Kind::manchon: getManchonInfo(); break;
        case Kind::tc: getTCInfo(); break;
        case Kind::underground:
            // directionsAddress has only an empty string for this kind, so both buttons are
            // hidden.
            directionsBtn_->setHidden(true);
            directionsImgBtn_->setHidden(true);
            getTCNgamInfo(inputName_, Type_);
            break;
        case Kind::none: break;
    }

    auto layer = view()->layer();
    layer->setCornerRadius(7);
    layer->setBorderWidth(0.5);
    layer->setBorderColor(UIColor::lightGrayColor());
    // Lets the white of the rounded root view show through the table.
    table->setBackgroundColor(UIColor::clearColor());
}

// Places the popup at (20, 80) once it has appeared, replacing the frame it had until then. The
// size keeps the 0.9 and 0.8 proportions that loadView used for the table and the buttons.
void InfoObjectViewController::viewDidAppear(bool animated) {
    UIViewController::viewDidAppear(animated);
    CGSize screen = SiUtils::getScreenFrameSize();
    view()->setFrame(CGRectMake(20, 80, screen.width * 0.9f, screen.height * 0.8f));
}

// ---------------------------------------------------------------------------
// Rows

std::optional<std::vector<InfoObjectViewController::Row>> InfoObjectViewController::loadedRows() const {
    // Rows are rebuilt from the record at each call and never cached, so storing a new record and
    // reloading the table is enough to refresh them.
    switch (kind()) {
        case Kind::ponTD: return rowsOf<TDPonRecord, std::size(kPonTDRows), Row>(currentTDPonRecord_, kPonTDRows);
        case Kind::ponTCSurvey:
        case Kind::ponTC: return rowsOf<TCPonRecord, std::size(kPonTCRows), Row>(currentTCPonRecord_, kPonTCRows);
        case Kind::td: return rowsOf<TDRecord, std::size(kTDRows), Row>(currentTDRecord_, kTDRows);
        case Kind::pop: return rowsOf<PopRecord, std::size(kPopRows), Row>(currentPopRecord_, kPopRows);
        case Kind::manchon:
            return rowsOf<ManchonRecord, std::size(kManchonRows), Row>(currentManchonRecord_, kManchonRows);
        case Kind::tc: return rowsOf<TCRecord, std::size(kTCRows), Row>(currentTCRecord_, kTCRows);
        case Kind::underground:
            return rowsOf<::HambeTCInfoModel, std::size(kUndergroundRows), Row>(HambeTCInfoModel_field_,
                                                                                 kUndergroundRows);
        case Kind::none: return std::nullopt;
    }
    return std::nullopt;
}

NSInteger InfoObjectViewController::numberOfRowsInSection(const std::shared_ptr<UITableView>&, NSInteger) {
    return rowCount(kind());
}

std::shared_ptr<UITableViewCell> InfoObjectViewController::cellForRowAtIndexPath(
    const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) {
    auto cell = tableView->dequeueReusableCellWithIdentifier(kCellIdentifier, indexPath);
    auto info = std::dynamic_pointer_cast<InfoObjectsTableViewCell>(cell);
    auto rows = loadedRows();
    auto r = static_cast<size_t>(indexPath.row);
    // Row counts do not wait for the record, so cells are requested before it arrives; such a cell
    // is returned without its texts being set. The sign test comes ahead of the comparison because
    // a negative row cast to size_t becomes a huge number.
    if (info && rows && indexPath.row >= 0 && r < rows->size()) {
        info->lbl_Title()->setText((*rows)[r].label);
        info->lbl_Value()->setText((*rows)[r].value);
    }
    return cell;
}

void InfoObjectViewController::reloadTable() {
    if (auto table = tableView()) table->reloadData();
}

// ---------------------------------------------------------------------------
// Lookups

template <class Record, class Send>
void InfoObjectViewController::lookUp(
    bool checksNetwork, std::shared_ptr<Record> InfoObjectViewController::*slot, Send send,
    std::function<void(const std::shared_ptr<Record>&, const std::string&, const std::string&)> after) {
    // Common path of the lookups: optional network check, overlay, request, then store, hook and
    // reload. The early return comes before the overlay is shown, so there is nothing to hide.
    if (checksNetwork && !SiUtils::checkNetworkAvailable()) {
        showAlertBox(kNoNetworkTitle, kNoNetworkMessage);
        return;
    }
    showMBProcess();
    // The callbacks hold the popup weakly, so a pending request does not keep a closed one alive.
    std::weak_ptr<InfoObjectViewController> weak = sharedAs<InfoObjectViewController>();
    send(
        *ShareData::instance()->objectProxy(),
        [weak, slot, after](const std::shared_ptr<Record>& record, const std::string& code, const std::string& message) {
            // A reply for a popup that is gone is dropped. Otherwise this strong pointer keeps the
            // popup alive until the handler ends, even if the hook leads to its closing.
            auto self = weak.lock();
            if (!self) return;
            self->hideMBProcess();
            (*self).*slot = record;
            // Runs after the slot is written, so a hook can rely on the new record, and before the
            // reload. Callers that need no hook pass nullptr. A null record is stored like any
            // other and leaves the rows without texts.
            if (after) after(record, code, message);
            self->reloadTable();
        },
        [weak](const NSError& error) {
            if (auto self = weak.lock()) self->lookupFailed(error);
        });
}

// Failure end of lookUp. The overlay goes before the alert appears; the record slot is not touched
// and the table is not reloaded.
void InfoObjectViewController::lookupFailed(const NSError& error) {
    hideMBProcess();
    showAlertBox(kNoticeTitle, error.localizedDescription());
}

// The footer appears only once a record has arrived, so a failed lookup leaves the popup without
// these buttons.
void InfoObjectViewController::getTDPONInfo() {
    std::weak_ptr<InfoObjectViewController> weak = sharedAs<InfoObjectViewController>();
    std::string name = inputName_;
    lookUp<TDPonRecord>(
        true, &InfoObjectViewController::currentTDPonRecord_,
        [name](ObjectProxy& proxy, auto completion, auto error) { proxy.getTDPONInfo(name, completion, error); },
        [weak](const std::shared_ptr<TDPonRecord>& record, const std::string& code, const std::string& message) {
            auto self = weak.lock();
            if (!self) return;
            if (record) self->createButtons();
            // Tested apart from the record, so one answer can both create the buttons and raise
            // this message. Confirming it closes the popup.
            if (code == "2") {
                // The alert may outlive the popup, hence the second weak lock inside its action.
                VeveHelper::showAlertVCtrlYesNo(nullptr, kNoticeTitle, message, "OK", [weak] {
                    if (auto popup = weak.lock()) PopupPresenter::dismiss(popup, PopupViewAnimationFade);
                });
            }
        });
}

// The footer is created before the lookup, so its buttons are there even when the network check or
// the request fails.
void InfoObjectViewController::getTCPONInfo1() {
    createButtons();
    std::string name = inputName_;
    lookUp<TCPonRecord>(
        true, &InfoObjectViewController::currentTCPonRecord_,
        [name](ObjectProxy& proxy, auto completion, auto error) { proxy.getTCPONInfo(name, completion, error); },
        nullptr);
}

// Same request and same record slot; the survey kind differs through kind(), which createButtons
// reads.
void InfoObjectViewController::getTCPONInfo2() { getTCPONInfo1(); }

// Unlike getTDPONInfo, the hook does not look at the record: any answer that is not an error
// creates the buttons, and createButtons then limits them to cable type "1".
void InfoObjectViewController::getTDInfo() {
    std::weak_ptr<InfoObjectViewController> weak = sharedAs<InfoObjectViewController>();
    std::string name = inputName_, cab = cabtype_;
    lookUp<TDRecord>(
        true, &InfoObjectViewController::currentTDRecord_,
        [name, cab](ObjectProxy& proxy, auto completion, auto error) {
            proxy.getTDInfo(name, cab, completion, error);
        },
        [weak](const std::shared_ptr<TDRecord>&, const std::string&, const std::string&) {
            if (auto self = weak.lock()) self->createButtons();
        });
}

// The cable type is sent along because this kind occurs under both "0" and "1". No hook is needed,
// as createButtons has no footer for it.
void InfoObjectViewController::getPopInfo() {
    std::string name = inputName_, cab = cabtype_;
    lookUp<PopRecord>(
        true, &InfoObjectViewController::currentPopRecord_,
        [name, cab](ObjectProxy& proxy, auto completion, auto error) {
            proxy.getPopInfo(name, cab, completion, error);
        },
        nullptr);
}

// Passes false for the network check, so the overlay is shown and the request sent whatever the
// connection state.
void InfoObjectViewController::getManchonInfo() {
    std::string name = inputName_, cab = cabtype_;
    lookUp<ManchonRecord>(
        false, &InfoObjectViewController::currentManchonRecord_,
        [name, cab](ObjectProxy& proxy, auto completion, auto error) {
            proxy.GetManchonInfo(name, cab, completion, error);
        },
        nullptr);
}

// Also the lookup for object types kindOf does not list under cable types "0" and "1".
void InfoObjectViewController::getTCInfo() {
    std::string name = inputName_, cab = cabtype_;
    lookUp<TCRecord>(
        true, &InfoObjectViewController::currentTCRecord_,
        [name, cab](ObjectProxy& proxy, auto completion, auto error) {
            proxy.getTCInfo(name, cab, completion, error);
        },
        nullptr);
}

// Takes name and type as arguments instead of reading the fields, and skips the network check as
// getManchonInfo does.
void InfoObjectViewController::getTCNgamInfo(const std::string& name, const std::string& type) {
    lookUp<::HambeTCInfoModel>(
        false, &InfoObjectViewController::HambeTCInfoModel_field_,
        [name, type](ObjectProxy& proxy, auto completion, auto error) {
            // Every answer gives a model: an empty one when the answer
            // carried no dictionary.
            proxy.getTCDetailNgam(
                name, type,
                [completion](const nlohmann::json& result, const std::string& code, const std::string& message) {
                    // Converts the raw JSON into the model, so that the answer has the record,
                    // code and message form lookUp expects.
                    completion(::HambeTCInfoModel::pasreDataWithDictionary(result), code, message);
                },
                error);
        },
        nullptr);
}

// ---------------------------------------------------------------------------
// Buttons and actions

std::shared_ptr<UIButton> InfoObjectViewController::footerButton(const std::string& title, const CGRect& frame,
                                                                 const UIColor& colour,
                                                                 void (InfoObjectViewController::*action)()) {
    // The action is a pointer to a member function, which lets createButtons describe its buttons
    // as plain data.
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(frame);
    button->setTitle(title);
    button->setTitleColor(UIColor::whiteColor());
    button->setBackgroundColor(colour);
    button->layer()->setCornerRadius(3);
    button->layer()->setBorderWidth(0);
    button->setShowsTouchWhenHighlighted(true);
    // Weak for the same reason as in loadView: the button ends up inside this controller's own
    // view.
    std::weak_ptr<InfoObjectViewController> weak = sharedAs<InfoObjectViewController>();
    button->addTarget(
        [weak, action] {
            if (auto self = weak.lock()) ((*self).*action)();
        },
        UIControlEventTouchUpInside);
    return button;
}

// Builds the footer for the current kind and installs it in one step at the end. Kinds without
// buttons return earlier and leave the table's footer as it was.
void InfoObjectViewController::createButtons() {
    CGFloat w = SiUtils::getScreenFrameSize().width;
    using Self = InfoObjectViewController;
    struct Spec {
        const char* title;
        CGRect frame;
        void (Self::*action)();
        const char* outlet;
    };
    std::vector<Spec> specs;
    // Default size for a single row of 50-point buttons; cases with another layout override it.
    CGSize footer{300, 50};
    UIColor colour = rgb(30, 144, 255);
    switch (kind()) {
        case Kind::ponTD:
            // Two rows of 50 with a 5-point gap take 105 points, which leaves 5 below them.
            footer = {300, 110};
            // 0.45 * w is the middle of a popup 0.9 * w wide. On a screen 400 wide that is 180, so
            // the left column spans 38 to 163 and the right one 170 to 312.
            specs = {{"Cập nhật port", CGRectMake(0.45 * w - 142, 0, 125, 50), &Self::getUpdatePortPon, "getUpdatePortPon"},
                     {"Cập nhật thông tin", CGRectMake(0.45 * w - 10, 0, 142, 50), &Self::getBookPortPON, "getBookPortPON"},
                     {"Thông số Uplink", CGRectMake(0.45 * w - 142, 55, 125, 50), &Self::getInfoUplink, "getInfoUplink"},
                     {"Tạo ca khảo sát", CGRectMake(0.45 * w - 10, 55, 142, 50), &Self::taoCaKS, "taoCaKS"}};
            break;
        case Kind::ponTCSurvey:
            specs = {{"Cập nhật thông tin", CGRectMake(15, 0, 145, 50), &Self::getBookPortPON, "getBookPortPON"},
                     {"Tạo ca khảo sát", CGRectMake(170, 0, 145, 50), &Self::taoCaKS, "taoCaKS"}};
            break;
        case Kind::ponTC:
            specs = {{"Cập nhật thông tin", CGRectMake(90, 0, 150, 50), &Self::getBookPortPON, "getBookPortPON"}};
            break;
        case Kind::td:
            // Cable type "0" also maps to this kind but gets no footer.
            if (cabtype_ != "1") return;
            footer = {300, 33};
            colour = rgb(88, 169, 255);
            // The second button's offset follows the popup's current width: at 360 it starts at
            // 168, 18 points after the first one ends.
            specs = {{"Cập nhật thông tin", CGRectMake(0, 0, 150, 30), &Self::getBookPortPON, "getBookPortPON"},
                     {"Tạo ca khảo sát", CGRectMake(0.3 * view()->frame().size.width + 60, 0, 145, 30),
                      &Self::taoCaKS, "taoCaKS"}};
            break;
        default: return;
    }
    auto footerView = std::make_shared<UIView>(CGRectMake(0, 0, footer.width, footer.height));
    for (const auto& spec : specs) {
        auto button = footerButton(spec.title, spec.frame, colour, spec.action);
        button->setOutletName(spec.outlet);
        footerView->addSubview(button);
    }
    // Setting the footer replaces an earlier one, so calling this method again does not pile up
    // buttons.
    if (auto table = tableView()) table->setTableFooterView(footerView);
}

// Reports a user action to the popup's owner, who decides what follows; with no handler set
// nothing happens. taoCaKS passes an empty cable type and action, while the button methods below
// pass an action constant.
void InfoObjectViewController::exit(const std::string& name, const std::string& cabType, const std::string& action) {
    // A copy: the owner may replace the popup, and with it this handler.
    auto handler = exitInfoObjectVC_handler_;
    if (handler) handler(name, cabType, action);
}

// The action constant is what tells the owner which button was tapped. The cable type is a literal
// here, not cabtype_.
void InfoObjectViewController::getUpdatePortPon() { exit(inputName_, "2", kUpdatePort); }
void InfoObjectViewController::getBookPortPON() { exit(inputName_, "2", kBookPort); }
void InfoObjectViewController::getInfoUplink() { exit(inputName_, "2", kUpLink); }
void InfoObjectViewController::getBookPortADSL() { exit(inputName_, "0", kBookPort); }

// Three outcomes: no value while the kind's record is not loaded, the record's address once it is,
// and an empty string for kinds that offer no directions.
std::optional<std::string> InfoObjectViewController::directionsAddress() const {
    switch (kind()) {
        // Wrapping the address in std::optional gives both branches of the conditional a common
        // type; a plain string and nullopt would not compile.
        case Kind::ponTD: return currentTDPonRecord_ ? std::optional(currentTDPonRecord_->tdp_Address()) : std::nullopt;
        case Kind::ponTCSurvey:
        case Kind::ponTC: return currentTCPonRecord_ ? std::optional(currentTCPonRecord_->tcp_Address()) : std::nullopt;
        case Kind::td: return currentTDRecord_ ? std::optional(currentTDRecord_->td_Address()) : std::nullopt;
        case Kind::pop: return currentPopRecord_ ? std::optional(currentPopRecord_->p_Address()) : std::nullopt;
        case Kind::manchon:
            return currentManchonRecord_ ? std::optional(currentManchonRecord_->m_Address()) : std::nullopt;
        case Kind::tc: return currentTCRecord_ ? std::optional(currentTCRecord_->tc_Address()) : std::nullopt;
        case Kind::underground:
        case Kind::none: return std::string();
    }
    return std::nullopt;
}

void InfoObjectViewController::directionsBtnClick_touchUpInside() {
    // The address is read at the moment of the tap, so a tap before the answer arrives hands the
    // delegate an empty optional.
    if (auto d = delegate()) d->touchdirectionsBtnDelegate(directionsAddress());
}

// ---------------------------------------------------------------------------
// Overlay and alerts

void InfoObjectViewController::showMBProcess() {
    // The overlay covers the popup's own view, not the whole screen. It is kept in hud_ so that
    // hideMBProcess can reach it later.
    hud_ = ProgressHUD::showHUDAddedTo(view(), true);
    hud_->setLabelText("Loading");
}

void InfoObjectViewController::hideMBProcess() {
    // Does nothing if no overlay was ever shown.
    if (hud_) hud_->hide(true);
}

void InfoObjectViewController::showAlertBox(const std::string& title, const std::string& message) {
    // On the top-most screen, where the user sees it above the popup.
    VeveHelper::showAlertVCtrlYesNo(nullptr, title, message, "OK");
}
