/*
 * Runs the booking of a port with two forms, ADSL and PON, on a common base, and a picker for
 * their choices. A list button calls askOpener, which hands the list's name to exitHandler_; the
 * picker loads the list named in its inputAction_ and gives the chosen row to handler_. A booking
 * goes from book through the checks and startSending to the subclass's sendBooking, and comes back
 * in bookingAnswered or bookingFailed. In between booking_ is true, and further taps on the button
 * are ignored.
 */
#include "map/PortBookingViewControllers.h"

#include "foundation/controls/Submission.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/AppLog.h"
#include "map/InfoObjectsTableViewCell.h"
#include "objects/AnswerPatterns.h"
#include "objects/ObjectProxy.h"

namespace {
constexpr CGFloat kFormRowHeight = 44;
// Shared by the picker's list and the comparison in typeServiceCode, so the text offered and the
// text tested cannot drift apart.
constexpr const char* kVdsl = "VDSL";
const std::vector<std::string>& typeServices() {
    static const std::vector<std::string> list = {"ADSL", kVdsl};
    return list;
}
}  // namespace

// ---------------------------------------------------------------------------
// The booking forms

InfoBookPortFormViewController::InfoBookPortFormViewController(const std::string& nibName)
    : MapTablePopup(nibName, "tbViewBookPort", 0.9, 0.6) {}

CGFloat InfoBookPortFormViewController::tableWidth() const {
    auto table = tableView();
    return table ? table->frame().size.width : 0;
}

// Makes a button that opens a list. `action` is called on the form at tap time, if the form still
// lives; the weak reference avoids a cycle, as the form keeps the button itself.
std::shared_ptr<UIButton> InfoBookPortFormViewController::listButton(
    const std::string& title, const std::string& outlet, void (InfoBookPortFormViewController::*action)()) {
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setTitle(title);
    button->setOutletName(outlet);
    button->setTitleColor(UIColor::blackColor());
    button->titleLabel()->setFont(UIFont::fontWithName("STHeitiSC-Light", 13));
    button->setBackgroundColor(UIColor::colorWithRed(244 / 255.0, 244 / 255.0, 244 / 255.0, 1));
    std::weak_ptr<InfoBookPortFormViewController> weak = sharedAs<InfoBookPortFormViewController>();
    button->addTarget(
        [weak, action] {
            if (auto self = weak.lock()) ((*self).*action)();
        },
        UIControlEventTouchUpInside);
    return button;
}

// Creates the controls the other methods rely on: hideKeyboard, failedCheck and the sendBooking
// methods use the text fields without a null check, so they may only run once the view is loaded.
void InfoBookPortFormViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    attachTable();
    auto table = tableView();
    table->registerCellClass<InfoObjectsTableViewCell>(kCellIdentifier);
    CGFloat width = tableWidth();
    auto footer = std::make_shared<UIView>(CGRectMake(123, 12, width - 128, 40));
    btnBookPortPON_ = UIButton::buttonWithType(UIButtonTypeCustom);
    btnBookPortPON_->setFrame(CGRectMake(0, 0, 92, 30));
    btnBookPortPON_->setOutletName("btnBookPortPON");
    btnBookPortPON_->setBackgroundColor(UIColor::colorWithRed(88 / 255.0, 169 / 255.0, 1, 1));
    btnBookPortPON_->layer()->setCornerRadius(3);
    btnBookPortPON_->layer()->setBorderWidth(0);
    btnBookPortPON_->layer()->setBorderColor(UIColor::lightTextColor());
    btnBookPortPON_->setShowsTouchWhenHighlighted(true);
    btnBookPortPON_->setTitle("BookPort");
    std::weak_ptr<InfoBookPortFormViewController> weak = sharedAs<InfoBookPortFormViewController>();
    btnBookPortPON_->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->book();
        },
        UIControlEventTouchUpInside);
    footer->addSubview(btnBookPortPON_);
    table->setTableFooterView(footer);
    table->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>([weak] {
        if (auto self = weak.lock()) self->hideKeyboard();
    }));

    btnPortList_ = listButton(kNoPort, "btnPortList", &InfoBookPortFormViewController::getPortFreeRealList);
    btnBranchList_ = listButton(kNoBranch, "btnBranchList", &InfoBookPortFormViewController::getBranchList);
    auto field = [this](const std::string& placeholder, const std::string& outlet) {
        auto text = std::make_shared<UITextField>(CGRectZero);
        text->setPlaceholder(placeholder);
        text->setOutletName(outlet);
        text->setAutocorrectionType(UITextAutocorrectionTypeNo);
        text->setClearButtonMode(UITextFieldViewModeWhileEditing);
        text->setFont(UIFont::fontWithName("STHeitiSC-Light", 13));
        text->setDelegate(std::static_pointer_cast<UITextFieldDelegate>(sharedAs<InfoBookPortFormViewController>()));
        return text;
    };
    txtContractName_ = field("Nhập PĐK ?", "txtContractName");
    txtSaletName_ = field("Nhập tên sale ?", "txtSaletName");
}

void InfoBookPortFormViewController::getPortFreeRealList() { askOpener(kPortList); }
void InfoBookPortFormViewController::getBranchList() { askOpener(kBranchList); }

// A sale can only be looked up once a branch is chosen; until then the person gets a message and
// the opener is not asked.
void InfoBookPortFormViewController::getSaleList() {
    if (lbl_branchID_.empty()) {
        showMessage("Vui lòng chọn chi nhánh!");
        return;
    }
    askOpener(kSaleList);
}

void InfoBookPortFormViewController::hideKeyboard() {
    txtContractName_->resignFirstResponder();
    txtSaletName_->resignFirstResponder();
}

bool InfoBookPortFormViewController::textFieldShouldReturn(const std::shared_ptr<UITextField>& textField) {
    textField->resignFirstResponder();
    return true;
}

// The one description of the form: the row count and the cells both come from it, so a subclass
// adds a row by overriding it. The rows are rebuilt on each call, but the controls in them are the
// form's own objects. For a table 351 wide, w is 223 and the buttons span 123 to 346.
std::vector<InfoBookPortFormViewController::FormRow> InfoBookPortFormViewController::formRows() const {
    CGFloat w = tableWidth() - 128;
    return {{"Tập điểm:", inputName_, nullptr, CGRectZero},
            {"Số port: ", "", btnPortList_, CGRectMake(123, 7, w, 30)},
            {"Phiếu ĐK:", "", txtContractName_, CGRectMake(133, 7, w, 30)},
            {"Chi nhánh:", "", btnBranchList_, CGRectMake(123, 2, w, 30)},
            {"Sale:", "", txtSaletName_, CGRectMake(133, 7, w, 30)}};
}

NSInteger InfoBookPortFormViewController::numberOfRowsInSection(const std::shared_ptr<UITableView>&, NSInteger) {
    return static_cast<NSInteger>(formRows().size());
}

CGFloat InfoBookPortFormViewController::heightForRowAtIndexPath(const std::shared_ptr<UITableView>&,
                                                                const NSIndexPath&) {
    return kFormRowHeight;
}

std::shared_ptr<UITableViewCell> InfoBookPortFormViewController::cellForRowAtIndexPath(
    const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) {
    auto cell = tableView->dequeueReusableCellWithIdentifier(kCellIdentifier, indexPath);
    auto info = std::dynamic_pointer_cast<InfoObjectsTableViewCell>(cell);
    auto rows = formRows();
    if (!info || indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= rows.size()) return cell;
    const auto& row = rows[static_cast<size_t>(indexPath.row)];
    info->setSelectionStyle(UITableViewCellSelectionStyleNone);
    info->lbl_Title()->setText(row.title);
    info->lbl_Value()->setText(row.value);
    // The control is a single object that moves to the cell now showing its row, so its title or
    // typed text survives when cells are reused.
    if (row.control) {
        row.control->removeFromSuperview();
        row.control->setFrame(row.frame);
        info->contentView()->addSubview(row.control);
    }
    return cell;
}

// Gives the message for the first gap found, from the top of the form down, or nothing when the
// booking may go out. Port and branch are judged by their stored ids, not by the button titles;
// the typed texts only have to be non-empty.
std::optional<std::string> InfoBookPortFormViewController::failedCheck() const {
    if (lbl_portID_.empty()) return "Vui lòng chọn số port!";
    if (txtContractName_->text().empty()) return "Vui lòng nhập phiếu đăng ký!";
    if (lbl_branchID_.empty()) return "Vui lòng chọn chi nhánh!";
    if (txtSaletName_->text().empty()) return "Vui lòng nhập tên sale!";
    return std::nullopt;
}

void InfoBookPortFormViewController::book() {
    if (booking_) return;
    if (auto failed = failedCheck()) {
        showMessage(*failed);
        return;
    }
    // The booking is one submission from the tap to its answered outcome.
    if (!startSending("port booking " + inputName_ + " " + lbl_portID_)) return;
    // Set only after startSending has agreed. Set earlier, a refusal would leave the form locked,
    // since booking_ is cleared only by an answer or a failure.
    booking_ = true;
    sendBooking();
}

// booking_ is cleared for every code, so a refused booking can be corrected and sent again. After
// code "0" the port and branch ids are emptied as well: the next tap stops in failedCheck until a
// port is chosen anew, which keeps the same port from being booked twice. The typed texts stay.
void InfoBookPortFormViewController::bookingAnswered(const std::string& code, const std::string& message) {
    booking_ = false;
    if (code == "0") {
        lbl_portID_.clear();
        lbl_branchID_.clear();
    }
    showSendOutcome(code, message);
}

// Nothing chosen or typed is cleared, so another tap sends the same booking again.
void InfoBookPortFormViewController::bookingFailed(const NSError& error) {
    booking_ = false;
    reportFailure(error);
}


// ---------------------------------------------------------------------------
// ADSL

InfoBookPortADSLViewController::InfoBookPortADSLViewController()
    : InfoBookPortFormViewController("InfoBookPortADSLViewController") {}

void InfoBookPortADSLViewController::viewDidLoad() {
    InfoBookPortFormViewController::viewDidLoad();
    // The cast lets a method of this class pass as one of the base, which is what listButton
    // takes. It is valid because the button calls it on this same object, an ADSL form.
    btnTypeService_ = listButton(kNoTypeService, "btnTypeService",
                                 static_cast<void (InfoBookPortFormViewController::*)()>(
                                     &InfoBookPortADSLViewController::getTypeServiceList));
}

void InfoBookPortADSLViewController::getTypeServiceList() { askOpener(kTypeServiceList); }

// Puts the service in third place, between the port and the contract, which makes six rows. The
// base has to supply at least two rows for this insertion point to exist.
std::vector<InfoBookPortFormViewController::FormRow> InfoBookPortADSLViewController::formRows() const {
    auto rows = InfoBookPortFormViewController::formRows();
    rows.insert(rows.begin() + 2, FormRow{"Loại dịch vụ:", "", btnTypeService_, CGRectMake(123, 2, tableWidth() - 128, 30)});
    return rows;
}

// Any title other than "VDSL" counts as "1", and so does a button not yet created. failedCheck
// does not ask for a service, so a booking can go out with this default.
std::string InfoBookPortADSLViewController::typeServiceCode() const {
    return btnTypeService_ && btnTypeService_->currentTitle() == kVdsl ? "2" : "1";
}

void InfoBookPortADSLViewController::getBookPortADSL() { book(); }

void InfoBookPortADSLViewController::askOpener(const std::string& list) {
    if (exitHandler_) exitHandler_(list);
}

// Both handlers reach the form only while it lives: if it is gone before the answer, neither
// bookingAnswered nor bookingFailed runs.
void InfoBookPortADSLViewController::sendBooking() {
    auto self = sharedAs<InfoBookPortADSLViewController>();
    ShareData::instance()->objectProxy()->GetBookPort_ADSL(
        inputName_, lbl_portID_, typeServiceCode(), txtContractName_->text(), lbl_branchID_, txtSaletName_->text(),
        whileAlive(self, [](InfoBookPortADSLViewController& form, const std::optional<std::string>&,
                            const std::string& code, const std::string& message) { form.bookingAnswered(code, message); }),
        whileAlive(self, [](InfoBookPortADSLViewController& form, const NSError& error) { form.bookingFailed(error); }));
}

// ---------------------------------------------------------------------------
// PON

InfoBookPortPONViewController::InfoBookPortPONViewController()
    : InfoBookPortFormViewController("InfoBookPortPONViewController") {}

void InfoBookPortPONViewController::getBookPortPON() { book(); }

void InfoBookPortPONViewController::hideKeyboard() {
    AppLog::log("dismissKeyboard");
    InfoBookPortFormViewController::hideKeyboard();
}

void InfoBookPortPONViewController::askOpener(const std::string& list) {
    if (exitHandler_) exitHandler_(list);
}

// The order differs from the ADSL call: the port comes first and inputName_ third, and neither
// service nor branch is passed.
void InfoBookPortPONViewController::sendBooking() {
    auto self = sharedAs<InfoBookPortPONViewController>();
    ShareData::instance()->objectProxy()->GetBookPort_PON(
        lbl_portID_, txtContractName_->text(), inputName_, txtSaletName_->text(),
        whileAlive(self, [](InfoBookPortPONViewController& form, const std::optional<std::string>&,
                            const std::string& code, const std::string& message) { form.bookingAnswered(code, message); }),
        whileAlive(self, [](InfoBookPortPONViewController& form, const NSError& error) { form.bookingFailed(error); }));
}

// ---------------------------------------------------------------------------
// The picker

InfoPreBookPortViewController::InfoPreBookPortViewController()
    : MapTablePopup("InfoPreBookPortViewController", "tbViewObjList", 0.9, 0.6) {}

// inputAction_ and the other inputs have to be set before the view loads, as the list is chosen
// here. A name that matches none of the four leaves the table empty.
void InfoPreBookPortViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    attachTable();
    arrObjList_.clear();
    if (inputAction_ == InfoBookPortFormViewController::kPortList) {
        loadFreePorts(inputCabType_ == "0");
    } else if (inputAction_ == InfoBookPortFormViewController::kBranchList) {
        loadList(true);
    } else if (inputAction_ == InfoBookPortFormViewController::kSaleList) {
        loadList(false);
    } else if (inputAction_ == InfoBookPortFormViewController::kTypeServiceList) {
        // The service types need no request and carry no id: picking the second row hands over "",
        // "VDSL" and the cable type.
        for (const auto& type : typeServices()) arrObjList_.emplace_back("", type);
        tableView()->reloadData();
    }
}

// Replaces the rows rather than adding to them, and a missing list empties the table. The first of
// each pair is the id handed back, the second the text shown.
void InfoPreBookPortViewController::showEntries(
    const std::optional<std::vector<std::shared_ptr<BookPortRecord>>>& list) {
    arrObjList_.clear();
    if (list)
        for (const auto& entry : *list) arrObjList_.emplace_back(entry->lbl_objID(), entry->lbl_objName());
    tableView()->reloadData();
}

// The lookup uses two codes only, "0" for ADSL and "2" for everything else. An answer without
// ports hands this code back, while a tapped row hands back inputCabType_ as it came in.
void InfoPreBookPortViewController::loadFreePorts(bool adsl) {
    showMBProcess();
    auto self = sharedAs<InfoPreBookPortViewController>();
    std::string cabType = adsl ? "0" : "2";
    // No free port, or a refusal: back to the form with no port chosen, and
    // the reason said; a port "0" is never handed back.
    auto answered = whileAlive(self, [cabType](InfoPreBookPortViewController& picker,
                                               const std::optional<std::vector<std::shared_ptr<BookPortRecord>>>& list,
                                               const std::string& code, const std::string& message) {
        picker.hideMBProcess();
        if (list && !list->empty()) {
            picker.showEntries(list);
            return;
        }
        // whileAlive holds the picker for the whole call, so the handler may let go of it, and
        // showMessage is static and does not need it. Code "0" with an empty list shows
        // kNoDataMessage; another code with a text shows that text.
        if (picker.handler_) picker.handler_("", "", cabType);
        showMessage(code == "0" || message.empty() ? AnswerPatterns::kNoDataMessage : message);
    });
    // The ADSL lookup takes the TD name as it is; the PON one as the
    // service writes it, "/" as "@" (the client's rule for each).
    auto proxy = ShareData::instance()->objectProxy();
    if (adsl) proxy->GetPortFreeRealList_ADSL(inputObjName_, cabType, answered, failureHandler(self));
    else proxy->GetPortFreeRealList_PON(inputObjName_, cabType, answered, failureHandler(self));
}

// One loader for two lists with different keys: branches by inputCabType_, sales by inputObjID_.
// Unlike the port lookup, an answer without entries only leaves an empty table, with no message
// and no call to handler_.
void InfoPreBookPortViewController::loadList(bool branches) {
    showMBProcess();
    auto self = sharedAs<InfoPreBookPortViewController>();
    auto answered = whileAlive(self, [](InfoPreBookPortViewController& picker,
                                        const std::optional<std::vector<std::shared_ptr<BookPortRecord>>>& list,
                                        const std::string&, const std::string&) {
        picker.hideMBProcess();
        picker.showEntries(list);
    });
    auto proxy = ShareData::instance()->objectProxy();
    if (branches) proxy->GetBranchList(inputCabType_, answered, failureHandler(self));
    else proxy->GetSaleList(inputObjID_, answered, failureHandler(self));
}

NSInteger InfoPreBookPortViewController::numberOfRowsInSection(const std::shared_ptr<UITableView>&, NSInteger) {
    return static_cast<NSInteger>(arrObjList_.size());
}

std::shared_ptr<UITableViewCell> InfoPreBookPortViewController::cellForRowAtIndexPath(
    const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) {
    auto cell = tableView->dequeueReusableCellWithIdentifier(kCellIdentifier);
    // Without an index path the dequeue may return null when there is no cell to reuse, so one is
    // made here.
    if (!cell) cell = std::make_shared<UITableViewCell>(UITableViewCellStyleDefault, kCellIdentifier);
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= arrObjList_.size()) return cell;
    cell->textLabel()->setText(arrObjList_[static_cast<size_t>(indexPath.row)].second);
    cell->textLabel()->setTextAlignment(NSTextAlignmentCenter);
    cell->textLabel()->setFont(UIFont::fontWithName("STHeitiSC-Light", 13));
    return cell;
}

void InfoPreBookPortViewController::didSelectRowAtIndexPath(const std::shared_ptr<UITableView>&,
                                                           const NSIndexPath& indexPath) {
    // A row outside the list or a missing handler makes the tap do nothing. The picker does not
    // close itself here; what follows a choice is up to the handler.
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= arrObjList_.size() || !handler_) return;
    const auto& entry = arrObjList_[static_cast<size_t>(indexPath.row)];
    handler_(entry.first, entry.second, inputCabType_);
}
