/*
 * Runs the popups that edit or confirm a weld or a material of an acceptance plan. A popup builds
 * its views in code, fills them from values set beforehand and, on save, sends a JSON body along
 * one shared path. That path keeps a submission handle from the start of the send until the answer
 * or failure has been worked through on the main queue. The outcome then goes to a weakly held
 * delegate. Callbacks hold the popup weakly too, so an answer that arrives after it is gone does
 * nothing.
 */
#include "acceptance/AcceptancePopups.h"

#include <regex>

#include <nlohmann/json.hpp>

#include "acceptance/AcceptanceListSupport.h"
#include "acceptance/AcceptanceModels.h"
#include "acceptance/BaseDataManager.h"
#include "foundation/controls/Submission.h"
#include "foundation/utilities/NSString.h"
#include "foundation/utilities/SiUtils.h"
#include "platform/core/Dispatch.h"

using nlohmann::json;
namespace als = AcceptanceListSupport;

namespace {

// Counts UTF-16 units, not bytes, so a letter such as "Đ" weighs 1 in the limits below although
// UTF-8 stores it in two bytes.
size_t popupLength(const std::string& text) { return UTF16::length(text); }

}  // namespace

// ==== Shared pattern ================================================================

void AcceptancePopupController::showAlertBox(const std::string& title, const std::string& message) {
    als::alert(title, message);
}

// The 190 matches the height WeldingPopupController::loadView gives popupRoot, which places the
// buttons from it; change both together.
CGRect AcceptancePopupController::weldPopupFrame() {
    return CGRectMake(0, 100, SiUtils::getScreenFrameSize().width, 190);
}

// Creates the two button members, so loadView must call it before viewDidLoad attaches their
// actions. On a 320-point width Cancel spans 20 to 150 and Save 170 to 300, both starting 50
// points above the bottom edge.
std::shared_ptr<UIView> AcceptancePopupController::popupRoot(CGFloat height) {
    CGFloat width = SiUtils::getScreenFrameSize().width;
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, width, height));
    root->setBackgroundColor(UIColor::whiteColor());
    bt_Cancel_ = als::part<UIButton>(root, "bt_Cancel", CGRectMake(20, height - 50, width / 2 - 30, 40));
    bt_Cancel_->setTitle("Hủy");
    bt_Save_ = als::part<UIButton>(root, "bt_Save", CGRectMake(width / 2 + 10, height - 50, width / 2 - 30, 40));
    bt_Save_->setTitle("Lưu");
    return root;
}

void AcceptancePopupController::viewDidLoad() {
    BaseFormViewController::viewDidLoad();
    initDimmissKeyboard();
    // The popup keeps the buttons and the buttons keep these closures; a strong capture would form
    // a cycle and the popup would never be released.
    std::weak_ptr<AcceptancePopupController> weak = sharedAs<AcceptancePopupController>();
    bt_Save_->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->bt_Save_touchUpInside();
        },
        UIControlEventTouchUpInside);
    bt_Cancel_->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->bt_Cancel_touchUpInside();
        },
        UIControlEventTouchUpInside);
}

// Splits the answer into two blocks on the main queue, which runs them in the order queued: first
// the refusal message, then the report to the caller. The code is passed on whatever it is, so
// `coded` must itself tell "0" from a refusal.
void AcceptancePopupController::answerSteps(const std::string& code, const std::string& message,
                                            std::function<void()> closeFirst, std::function<void()> coded) {
    std::weak_ptr<AcceptancePopupController> weak = sharedAs<AcceptancePopupController>();
    auto main = DispatchQueue::main();
    main->async([weak, code, message, closeFirst] {
        auto self = weak.lock();
        if (!self || code == "0") return;
        // Runs before the message goes up, so a caller that closes its popup here does not close
        // it over the message. The edit popups pass nullptr and only report in the second block.
        if (closeFirst) closeFirst();
        if (code == "3")
            self->showLostSessionOutcome();
        else
            self->submission_.showAnswer(code, kAlertTitle, message, kOk);
    });
    main->async([weak, coded] {
        auto self = weak.lock();
        if (!self) return;
        if (coded) coded();
        // An accepted update ends here; a message on show ends it when read.
        self->submission_.end();
    });
}

// Shows the fixed lost-session text in place of the service's message.
void AcceptancePopupController::showLostSessionOutcome() {
    submission_.showSignInOffer(kAlertTitle, als::kLostSession, Submission::Handle::SignInButton::last,
                                sharedAs<UIViewController>());
}

// The failure is shown at once while the submission is still open; closing the popup and ending
// the submission follow in a later pass of the main queue.
void AcceptancePopupController::failureSteps(const NSError& error, std::function<void()> close) {
    showSendFailure(submission_, error);
    std::weak_ptr<AcceptancePopupController> weak = sharedAs<AcceptancePopupController>();
    DispatchQueue::main()->async([weak, close] {
        auto self = weak.lock();
        if (!self) return;
        if (close) close();
        self->submission_.end();
    });
}

// Sends one update, given as a pointer to a BaseDataManager method so that welds and materials
// share the path. `coded` must be set: it is wrapped in a lambda below, so the null test in
// answerSteps sees the wrapper and not `coded` itself. `closeFirst` and `close` may be null.
void AcceptancePopupController::sendUpdate(Update update, const std::string& body, std::function<void()> closeFirst,
                                           std::function<void(const std::string& code)> coded,
                                           std::function<void()> close) {
    auto started = Submission::start(sharedAs<UIViewController>(), nibName());
    // Without a handle nothing is sent and none of the callbacks run.
    if (!started) return;
    // Stored before the request goes out, because both the answer and the failure steps work on
    // submission_.
    submission_ = std::move(started);
    std::weak_ptr<AcceptancePopupController> weak = sharedAs<AcceptancePopupController>();
    (als::client().*update)(
        body,
        [weak, closeFirst, coded](const std::string& code, const std::string& message) {
            if (auto self = weak.lock()) self->answerSteps(code, message, closeFirst, [coded, code] { coded(code); });
        },
        [weak, close](const NSError& error) {
            if (auto self = weak.lock()) self->failureSteps(error, close);
        });
}

std::string AcceptancePopupController::confirmationJson(const std::optional<std::string>& id) {
    return json{{"id", id.value_or("")}, {"status", "4"}}.dump();
}

// Confirms a stored record. `close` serves twice: before a refusal's message and after a failed
// send. For code "0" only `coded` runs; for a refusal such as "1" the order is close, message,
// coded("1").
void AcceptancePopupController::confirm(const std::optional<std::string>& id, const char* notStored, Update update,
                                        std::function<void()> close,
                                        std::function<void(const std::string& code)> coded) {
    // A record with no id cannot be named to the service, so the popup closes and the alert
    // explains why, with no request made.
    if (id.value_or("").empty()) {
        close();
        showAlertBox(kAlertTitle, notStored);
        return;
    }
    sendUpdate(update, confirmationJson(id), close, std::move(coded), close);
}

// ==== Welds =========================================================================

void WeldingPopupController::loadView() {
    // Within the 190 points the quantity field ends at 110 and the buttons begin at 140.
    auto root = popupRoot(190);
    CGFloat width = root->frame().size.width;
    lb_weldingPosition_ = als::part<UILabel>(root, "lb_weldingPosition", CGRectMake(20, 20, width - 40, 30));
    tf_weldingQuantity_ = als::part<UITextField>(root, "tf_weldingQuantity", CGRectMake(20, 70, width - 40, 40));
    setView(root);
}

void WeldingPopupController::viewDidLoad() {
    AcceptancePopupController::viewDidLoad();
    tf_weldingQuantity_->setDelegate(sharedAs<UITextFieldDelegate>());
    // createJson reads the weld's name back from this label, so its text must stay the bare
    // position, without any caption.
    lb_weldingPosition_->setText(weldingPosition_);
    tf_weldingQuantity_->setText(weldingQuantity_);
}

// Judges the length before the edit: "12" still takes a "3", while "123" takes only a deletion,
// which arrives as an empty replacement. The material confirmation popup uses the same rule.
bool EditWeldingNumberViewController::shouldChangeCount(const std::string& current, const std::string& replacement) {
    return popupLength(current) < 3 || replacement.empty();
}

bool EditWeldingNumberViewController::shouldChangeCharactersInRange(const std::shared_ptr<UITextField>& field, NSRange,
                                                                    const std::string& string) {
    if (field != tf_weldingQuantity_) return true;
    return shouldChangeCount(field->text(), string);
}

// The quantity is sent as the text typed, with no conversion to a number.
std::string EditWeldingNumberViewController::createJson() const {
    return json{{"planCode", planCode_},
                {"weldingName", lb_weldingPosition_->text()},
                {"numbWelding", tf_weldingQuantity_->text()},
                {"note", note_}}
        .dump();
}

void EditWeldingNumberViewController::bt_Save_touchUpInside() {
    std::weak_ptr<EditWeldingNumberViewController> weak = sharedAs<EditWeldingNumberViewController>();
    sendUpdate(
        &BaseDataManager::updateWeldingNumber, createJson(), nullptr,
        [weak](const std::string& code) {
            // The code is captured by reference, which relies on tellDelegate running the lambda
            // before it returns.
            tellDelegate(weak, [&code](EditWeldingNumberViewController& popup, EditWeldingNumberDelegate& target) {
                target.closePopupEditWeldingNumber(code, popup.tf_weldingQuantity_->text());
            });
        },
        [weak] {
            // A failed send reports through the same call without arguments as Cancel, so the
            // delegate gets no new quantity.
            tellDelegate(weak, [](auto&, EditWeldingNumberDelegate& target) { target.closePopupEditWeldingNumber(); });
        });
}

void EditWeldingNumberViewController::bt_Cancel_touchUpInside() {
    if (auto delegate = delegate_.lock()) delegate->closePopupEditWeldingNumber();
}

UpdateWeldingStatusViewController::UpdateWeldingStatusViewController()
    : ConfirmationPopup(kNibName, kNotStored, &BaseDataManager::updateWeldingStatus,
                        &UpdateWeldingStatusDelegate::closePopupUpdateWeldingStatus,
                        &UpdateWeldingStatusDelegate::closePopupUpdateWeldingStatus) {}

// ==== Materials =====================================================================

void MaterialPopupController::loadView() {
    auto root = popupRoot(330);
    CGFloat width = root->frame().size.width;
    lb_materialCode_ = als::part<UILabel>(root, "lb_materialCode", CGRectMake(20, 10, width - 40, 21));
    // The 107 taken off the width is repeated in getNumChar_View, which estimates how many
    // characters fit across this label; keep the two equal.
    lb_materialName_ = als::part<UILabel>(root, "lb_materialName", CGRectMake(20, 36, width - 107, 21));
    vBaseLine_ = als::part<UIView>(root, "vBaseLine", CGRectMake(0, 270, width, 1));
    tf_materialNumberInput_ =
        als::part<UITextField>(root, "tf_materialNumberInput", CGRectMake(20, 62, width - 40, 40));
    vMac_ = als::part<UIView>(root, "vMac", CGRectMake(0, 110, width, kBlockHeight));
    txtMac_ = als::part<UITextField>(vMac_, "txtMac", CGRectMake(20, 20, width - 40, 40));
    txtMac_->setPlaceholder("MAC");
    vSeri_ = als::part<UIView>(root, "vSeri", CGRectMake(0, 180, width, kBlockHeight));
    txtSeri_ = als::part<UITextField>(vSeri_, "txtSeri", CGRectMake(20, 20, width - 40, 40));
    txtSeri_->setPlaceholder("Serial");
    // These constraints are not attached to a view here. They carry the block heights that
    // showBlock sets and layoutBlocks reads.
    csH_ViewMac_ = std::make_shared<NSLayoutConstraint>(kBlockHeight);
    csH_ViewSeri_ = std::make_shared<NSLayoutConstraint>(kBlockHeight);
    setView(root);
}

void MaterialPopupController::viewDidLoad() {
    AcceptancePopupController::viewDidLoad();
    auto self = sharedAs<UITextFieldDelegate>();
    for (const auto& field : {tf_materialNumberInput_, txtMac_, txtSeri_}) field->setDelegate(self);
    lb_materialCode_->setText(inputs_.materialCode.value_or(""));
    lb_materialName_->setText(inputs_.materialName.value_or(""));
    tf_materialNumberInput_->setText(inputs_.materialNumber.value_or(""));
    // inputs_.mac and inputs_.seri are only flags for showing the blocks; the texts come from
    // macInput and seriInput. Each call lays the popup out again, so the positions are final after
    // the second.
    showViewMac(inputs_.mac);
    showViewSeri(inputs_.seri);
    view()->layoutIfNeeded();
}

// An absent flag also differs from "0", hence the second test: absent, "" and "0" hide the block,
// any other text shows it.
bool MaterialPopupController::flagShowsBlock(const std::optional<std::string>& flag) {
    return flag != "0" && !NSString::isNullOrEmpty(flag);
}

void MaterialPopupController::showBlock(const std::optional<std::string>& flag, const std::shared_ptr<UIView>& block,
                                        const std::shared_ptr<NSLayoutConstraint>& height,
                                        const std::shared_ptr<UITextField>& field,
                                        const std::optional<std::string>& input) {
    bool shown = flagShowsBlock(flag);
    // Hiding alone would leave a gap, since layoutBlocks adds this height whether or not the block
    // is visible.
    height->setConstant(shown ? kBlockHeight : 0);
    block->setHidden(!shown);
    // createJson and setModel read the fields without asking whether they are shown, so a hidden
    // field is emptied to make it count as "".
    field->setText(shown ? input.value_or("") : "");
    layoutBlocks();
}

void MaterialPopupController::showViewMac(const std::optional<std::string>& flag) {
    showBlock(flag, vMac_, csH_ViewMac_, txtMac_, inputs_.macInput);
}

void MaterialPopupController::showViewSeri(const std::optional<std::string>& flag) {
    showBlock(flag, vSeri_, csH_ViewSeri_, txtSeri_, inputs_.seriInput);
}

// The blocks stack under the quantity; the base line and the buttons follow.
void MaterialPopupController::layoutBlocks() {
    // Starts just below the quantity field, which ends at 102. With both blocks hidden y stays
    // 110, putting the buttons at 120 and the base line at 170; each block shown pushes them down
    // by its height.
    CGFloat y = 110;
    CGRect mac = vMac_->frame();
    mac.origin.y = y;
    mac.size.height = csH_ViewMac_->constant();
    vMac_->setFrame(mac);
    y += mac.size.height;
    CGRect seri = vSeri_->frame();
    seri.origin.y = y;
    seri.size.height = csH_ViewSeri_->constant();
    vSeri_->setFrame(seri);
    y += seri.size.height;
    for (const auto& button : {bt_Cancel_, bt_Save_}) {
        CGRect frame = button->frame();
        frame.origin.y = y + 10;
        button->setFrame(frame);
    }
    CGRect line = vBaseLine_->frame();
    line.origin.y = y + 60;
    vBaseLine_->setFrame(line);
}

// Allows 9 points per character: a 320-point screen leaves 213 points, hence 23 characters. The
// result can be 0 or negative on a very narrow screen, which getNumRowOfTitle_View handles.
int MaterialPopupController::getNumChar_View() {
    auto width = static_cast<int>(SiUtils::getScreenFrameSize().width - 107);
    return width / 9;
}

// Rounds up to whole rows: at 23 characters a line, 46 characters take 2 rows and 47 take 3. An
// empty text gives 0.
int MaterialPopupController::getNumRowOfTitle_View(const std::string& text) {
    int perLine = getNumChar_View();
    if (perLine <= 0) return 1;
    auto length = static_cast<int>(popupLength(text));
    return length / perLine + (length % perLine ? 1 : 0);
}

// Two limits apply: a text of 7 characters takes only deletions, and at most 5 characters may
// stand before a dot. From "123456", a dot typed at the end is refused (6 before it), but one
// typed after the 5 gives "12345.6" and passes. Without a dot the second limit does not apply.
bool EditMaterialNumberViewController::shouldChangeQuantity(const std::string& current, NSRange range,
                                                            const std::string& replacement) {
    if (popupLength(current) >= 7 && !replacement.empty()) return false;
    std::string next = UTF16::replace(current, range, replacement);
    size_t dot = next.find('.');
    return dot == std::string::npos || popupLength(next.substr(0, dot)) <= 5;
}

bool EditMaterialNumberViewController::shouldChangeMacSeri(const std::string& current, const std::string& replacement) {
    return popupLength(current) < 400 || replacement.empty();
}

// Returns what lies between the first dot and the next: "1.25" gives "25" and "1.2.3" gives "2".
// Both "5" and "5." give "", so a caller that must tell them apart has to look for the dot itself.
std::string EditMaterialNumberViewController::getStringAfterDot(const std::string& text) {
    size_t dot = text.find('.');
    if (dot == std::string::npos) return "";
    std::string after = text.substr(dot + 1);
    size_t next = after.find('.');
    return next == std::string::npos ? after : after.substr(0, next);
}

// The pattern also takes surrounding spaces, a sign and an exponent, so "-2.5e3" and ".5" pass
// while "" and "1,5" fail. It would accept "5." as well; the last test turns that down because
// nothing follows the dot.
bool EditMaterialNumberViewController::checkTextInputIsDecimalOrNot(const std::string& text) {
    static const std::regex decimal(R"(\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*)");
    if (!std::regex_match(text, decimal)) return false;
    return text.find('.') == std::string::npos || !getStringAfterDot(text).empty();
}

bool EditMaterialNumberViewController::shouldChangeCharactersInRange(const std::shared_ptr<UITextField>& field,
                                                                     NSRange range, const std::string& string) {
    if (field == tf_materialNumberInput_) return shouldChangeQuantity(field->text(), range, string);
    if (field == txtMac_ || field == txtSeri_) return shouldChangeMacSeri(field->text(), string);
    return true;
}

std::string EditMaterialNumberViewController::createJson() const {
    // An absent plan code or note is sent as "", so all six keys are present in the body.
    return json{{"planCode", planCode_.value_or("")},          {"code", lb_materialCode_->text()},
                {"numbInput", tf_materialNumberInput_->text()}, {"note", inputs_.note.value_or("")},
                {"mac", txtMac_->text()},                       {"seri", txtSeri_->text()}}
        .dump();
}

// Hands the delegate the values as entered, writing the one quantity, MAC and serial into both the
// KEL and the VOR fields. Fields not set here, such as ID and Status, stay absent, so the result
// is not a full copy of the material.
std::shared_ptr<MaterialModel> EditMaterialNumberViewController::setModel() const {
    auto model = std::make_shared<MaterialModel>();
    model->setPlanCode(planCode_);
    model->setCode(lb_materialCode_->text());
    model->setName(lb_materialName_->text());
    model->setNumKELConfirm(tf_materialNumberInput_->text());
    model->setNumVORInput(tf_materialNumberInput_->text());
    model->setNote(inputs_.note);
    model->setMacKel(txtMac_->text());
    model->setMacVor(txtMac_->text());
    model->setSeriKel(txtSeri_->text());
    model->setSeriVor(txtSeri_->text());
    return model;
}

void EditMaterialNumberViewController::bt_Save_touchUpInside() {
    // The typing rules limit length only, so letters, an empty field or "5." can still reach this
    // point. The popup stays open for a correction.
    if (!checkTextInputIsDecimalOrNot(tf_materialNumberInput_->text())) {
        showAlertBox(kAlertTitle, kInvalid);
        return;
    }
    std::weak_ptr<EditMaterialNumberViewController> weak = sharedAs<EditMaterialNumberViewController>();
    sendUpdate(
        &BaseDataManager::updateMaterialNumber, createJson(), nullptr,
        [weak](const std::string& code) {
            tellDelegate(weak, [&code](EditMaterialNumberViewController& popup, EditMaterialNumberDelegate& target) {
                // The record is built when the answer arrives, from the fields as they stand then.
                target.closePopupEditMaterialNumber(code, popup.setModel());
            });
        },
        [weak] {
            tellDelegate(weak,
                         [](auto&, EditMaterialNumberDelegate& target) { target.closePopupEditMaterialNumber(); });
        });
}

void EditMaterialNumberViewController::bt_Cancel_touchUpInside() {
    // Cancel sends nothing and passes no code or record; when the delegate is already gone it does
    // nothing.
    if (auto delegate = delegate_.lock()) delegate->closePopupEditMaterialNumber();
}

UpdateMaterialStatusViewController::UpdateMaterialStatusViewController()
    : ConfirmationPopup(kNibName, kNotStored, &BaseDataManager::updateMaterialStatus,
                        &UpdateMaterialStatusDelegate::closePopupUpdateMaterialStatus,
                        &UpdateMaterialStatusDelegate::closePopupUpdateMaterialStatus) {}

bool UpdateMaterialStatusViewController::shouldChangeCharactersInRange(const std::shared_ptr<UITextField>& field,
                                                                       NSRange, const std::string& string) {
    if (field != tf_materialNumberInput_) return true;
    // The quantity here follows the three-character weld rule, not the seven-character rule of the
    // material edit popup.
    return EditWeldingNumberViewController::shouldChangeCount(field->text(), string);
}

