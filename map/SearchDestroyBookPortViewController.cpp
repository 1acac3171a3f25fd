/*
 * Builds the recovery panel in code, checks the typed registration code and sends it with the
 * selected line type as one guarded submission. The button and the keyboard's return key end in
 * the same handler, so both pass the same checks: not empty first, then letters, marks and numbers
 * only. To judge letters of any script, the text is decoded from UTF-8 into code points and each
 * is tested by itself. The submission outlives the panel in the request's callbacks, so the
 * outcome is reported even when the panel has gone.
 */
#include "map/SearchDestroyBookPortViewController.h"

#include <clocale>
#include <cwctype>

#include <locale.h>

#include "foundation/controls/Submission.h"
#include "foundation/helper/VeveHelper.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/AppLog.h"
#include "objects/ObjectProxy.h"

namespace {

constexpr const char* kBookportNotice = "Thông Báo";

// The code points of a UTF-8 text; nothing for text that is not UTF-8.
std::optional<std::vector<char32_t>> codePoints(const std::string& text) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < text.size();) {
        auto byte = static_cast<unsigned char>(text[i]);
        // The leading bits of the first byte tell the length of the sequence: 110 means 2 bytes,
        // 1110 means 3 and 11110 means 4. A continuation byte in first place matches none of them,
        // gets 0 and is rejected.
        size_t length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : (byte >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size()) return std::nullopt;
        // Keeps only the payload bits of the first byte. For "é", bytes C3 A9, the mask is 0xFF >>
        // 3 = 0x1F and leaves 3; the loop then adds the low six bits of A9, giving (3 << 6) | 0x29
        // = 0xE9.
        char32_t point = length == 1 ? byte : byte & (0xFF >> (length + 1));
        for (size_t k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next >> 6) != 0x2) return std::nullopt;
            point = (point << 6) | (next & 0x3F);
        }
        out.push_back(point);
        i += length;
    }
    return out;
}

// Combining marks (Unicode category M) of the blocks that Latin and
// Vietnamese text use.
bool isCombiningMark(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F);
}

bool isLetterOrNumber(char32_t c) {
    // Created once and kept for the life of the process. A locale object of its own lets letters
    // be classified as Unicode without touching the global locale.
    static locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    // ASCII is decided by plain ranges and so does not depend on any locale.
    if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    // Decomposed text writes "ế" as e followed by two marks. The marks are not letters themselves
    // and have to be let through, or such a code would be refused.
    if (isCombiningMark(c)) return true;
    // If the system does not offer the locale, the pointer is null and every character beyond
    // ASCII other than a mark is refused.
    return utf8 && iswalnum_l(static_cast<wint_t>(c), utf8);
}

}  // namespace

SearchDestroyBookPortViewController::SearchDestroyBookPortViewController()
    : SearchOptionViewController("SearchDestroyBookPortViewController") {}

bool SearchDestroyBookPortViewController::isRegistrationCode(const std::string& code) {
    auto points = codePoints(code);
    // Text that is not valid UTF-8 is refused. An empty text has no code points and comes out as
    // true, so callers test for emptiness themselves.
    if (!points) return false;
    for (char32_t c : *points)
        if (!isLetterOrNumber(c)) return false;
    return true;
}

void SearchDestroyBookPortViewController::loadView() {
    CGFloat width = UIScreen::mainScreen().bounds().size.width;
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, width, 94));
    root->setBackgroundColor(UIColor::whiteColor());
    // The handlers are kept by controls the panel owns, so a strong pointer in them would keep the
    // panel alive for good.
    auto weak = weakSelf();
    auto on = [weak](void (SearchDestroyBookPortViewController::*action)()) {
        return [weak, action] {
            if (auto self = weak.lock()) ((*self).*action)();
        };
    };
    auto radio = [&](const char* outlet, const char* title, CGFloat x) {
        auto r = RadioButton::radioButton();
        r->setFrame(CGRectMake(x, 4, 120, 30));
        r->setTitle(title);
        r->setOutletName(outlet);
        r->addTarget(on(&SearchDestroyBookPortViewController::onRadioTouch_Inside), UIControlEventTouchUpInside);
        root->addSubview(r);
        return r;
    };
    rdBtn_ADSL_ = radio("rdBtn_ADSL", "ADSL", 10);
    rdBtn_PON_ = radio("rdBtn_PON", "PON", 140);
    RadioButton::group({rdBtn_ADSL_, rdBtn_PON_});
    // ADSL is the starting choice; viewDidLoad reads it into cable type "0".
    rdBtn_ADSL_->setSelected(true);
    // At a screen width of 320 the field runs from 10 to 160, the recovery button from 165 to 235
    // and the cancel button from 240 to 310.
    txtContractName_ = std::make_shared<UITextField>(CGRectMake(10, 44, width - 170, 40));
    txtContractName_->setOutletName("txtContractName");
    txtContractName_->setPlaceholder("Nhập phiếu đăng ký");
    // The keyboard's return key sends the code as the button does.
    txtContractName_->addTarget(on(&SearchDestroyBookPortViewController::doneKeyboard),
                                UIControlEventEditingDidEndOnExit);
    root->addSubview(txtContractName_);
    auto button = [&](const char* outlet, const char* title, CGFloat x,
                      void (SearchDestroyBookPortViewController::*action)()) {
        auto b = UIButton::buttonWithType(UIButtonTypeCustom);
        b->setFrame(CGRectMake(x, 47, 70, 34));
        b->setTitle(title);
        b->setOutletName(outlet);
        b->addTarget(on(action), UIControlEventTouchUpInside);
        root->addSubview(b);
        return b;
    };
    btnDestroy_ = button("btnDestroy", "Thu hồi", width - 155,
                         &SearchDestroyBookPortViewController::btnDestroy_TouchUpInside);
    btnCancelDestroy_ = button("btnCancelDestroy", "Huỷ", width - 80,
                               &SearchDestroyBookPortViewController::btnCancel_TouchInside);
    setView(root);
}

void SearchDestroyBookPortViewController::viewDidLoad() {
    SearchOptionViewController::viewDidLoad();
    layoutView();
    // Takes the panel off the screen until its owner shows it; the table does not exist yet, hence
    // the check in dismiss.
    dismiss();
    btnDestroy_->setBackgroundColor(UIColor::colorWithRed(23 / 255.0, 125 / 255.0, 1, 1));
    for (const auto& b : {btnDestroy_, btnCancelDestroy_}) {
        b->layer()->setCornerRadius(7);
        b->layer()->setBorderWidth(1);
        b->layer()->setBorderColor(UIColor::lightTextColor());
    }
    CGRect field = txtContractName_->frame();
    createTableView(CGRectMake(field.origin.x, field.origin.y + field.size.height, view()->frame().size.width,
                               field.size.height));
    hiddenTableObjectName(true);
    returnCurrentCableType();
}

void SearchDestroyBookPortViewController::menuStateEventOccurred(const NSNotification&) {
    txtContractName_->endEditing(true);
}

void SearchDestroyBookPortViewController::returnCurrentCableType() {
    // Any button of the group can name the selected one. If it is neither of the two, the type set
    // earlier stays.
    auto selected = rdBtn_ADSL_->selectedButton();
    if (selected == rdBtn_ADSL_) setCurrentCableType("0");
    else if (selected == rdBtn_PON_) setCurrentCableType("2");
}

void SearchDestroyBookPortViewController::onRadioTouch_Inside() {
    returnCurrentCableType();
    hiddenTableObjectName(true);
}

void SearchDestroyBookPortViewController::btnDestroy_TouchUpInside() {
    const std::string code = txtContractName_->text();
    // Tested before the character check, which would accept an empty code.
    if (code.empty()) {
        showAlertBox(kBookportNotice, "Bạn chưa nhập phiếu đăng ký");
        return;
    }
    // A code such as "AB 12" stops here because of the blank, while "AB12" goes on to the request.
    if (!isRegistrationCode(code)) {
        AppLog::log("Special charaters!");
        showAlertBox(kBookportNotice, "Phiếu đăng ký không có khoảng trắng hoặc ký tự đặc biệt");
        return;
    }
    getDestroyBookPort(currentCableType(), code);
}

void SearchDestroyBookPortViewController::btnCancel_TouchInside() {
    txtContractName_->resignFirstResponder();
    dismiss();
}

// The keyboard goes first, so that a warning from the checks does not appear with it still open.
void SearchDestroyBookPortViewController::doneKeyboard() {
    cancelKeyboard();
    btnDestroy_TouchUpInside();
}

void SearchDestroyBookPortViewController::cancelKeyboard() { txtContractName_->resignFirstResponder(); }

void SearchDestroyBookPortViewController::dismiss() {
    txtContractName_->endEditing(true);
    if (tableView()) tableView()->setHidden(true);
    view()->removeFromSuperview();
}

void SearchDestroyBookPortViewController::showMBProcess() { showLoading(); }

void SearchDestroyBookPortViewController::hideMBProcess() { stopLoading(); }

void SearchDestroyBookPortViewController::getDestroyBookPort(const std::string& cabType, const std::string& regCode) {
    // Checked before the submission starts, so that none is opened for a request that cannot be
    // sent.
    if (!VeveHelper::checkNetworkAvailableRootVCtrl()) return;
    // The recovery is one submission from the tap to its answered outcome.
    auto submission = Submission::start(sharedAs<UIViewController>(), "bookport recovery " + regCode);
    // Without a submission nothing is sent.
    if (!submission) return;
    // The two captures differ on purpose: the panel may disappear while the request runs, but the
    // copied submission must last until the outcome is shown.
    auto weak = weakSelf();
    ShareData::instance()->objectProxy()->GetDestroyBookPort(
        cabType, regCode,
        [weak, submission](const std::optional<std::string>&, const std::string& code, const std::string& message) {
            if (auto self = weak.lock()) {
                // Only an accepted recovery clears the field; after a refusal the code stays for
                // correction.
                if (code == "0") self->txtContractName_->setText("");
                self->cancelKeyboard();
            }
            // Outside the check on the panel, so the service's message appears whether or not the
            // panel still exists.
            submission.showAnswer(code, kBookportNotice, message, "OK");
        },
        [submission](const NSError& error) {
            // There is no answer code on this path, so the failure text is shown and the
            // submission is told that no answer came. The typed code stays in the field.
            submission.showOutcome("Thông Báo", failureText(error), "OK", Submission::Told::noAnswer());
        });
}
