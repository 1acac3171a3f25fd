#include "shell/ChangePasswordViewController.h"

#include "foundation/controls/Submission.h"
#include "foundation/helper/SignInSession.h"
#include "foundation/registries/ShareData.h"
#include "foundation/requests/BaseProxy.h"
#include "foundation/requests/UserProxy.h"
#include "foundation/utilities/AlertTexts.h"
#include "foundation/records/UserRecords.h"
#include "platform/graphics/UIImage.h"

namespace {

constexpr const char* kTitle = "Thông Báo";

std::shared_ptr<UITextField> makePasswordField(const std::string& outlet, const std::string& label, CGFloat y,
                                               CGFloat width) {
    auto field = std::make_shared<UITextField>(CGRectMake(20, y, width - 40, 44));
    field->setOutletName(outlet);
    field->setAccessibilityLabel(label);
    field->setPlaceholder(label);
    field->setSecureTextEntry(true);
    field->setBorderStyle(UITextBorderStyleRoundedRect);
    return field;
}

}  // namespace

ChangePasswordViewController::ChangePasswordViewController()
    : UIViewController("ChangePasswordViewController") {}

std::weak_ptr<ChangePasswordViewController> ChangePasswordViewController::weakSelf() {
    return std::static_pointer_cast<ChangePasswordViewController>(shared_from_this());
}

void ChangePasswordViewController::loadView() {
    CGRect bounds = UIScreen::mainScreen().bounds();
    auto root = std::make_shared<UIView>(bounds);
    root->setBackgroundColor(UIColor::whiteColor());
    CGFloat width = bounds.size.width;
    txtCurrentPass_ = makePasswordField("txtCurrentPass", "Mật khẩu hiện tại", 90, width);
    txtNewPass_ = makePasswordField("txtNewPass", "Mật khẩu mới", 150, width);
    txtConfirmPass_ = makePasswordField("txtConfirmPass", "Nhập lại mật khẩu mới", 210, width);
    btnFinish_ = UIButton::buttonWithType(UIButtonTypeCustom);
    btnFinish_->setFrame(CGRectMake(20, 280, width - 40, 44));
    btnFinish_->setOutletName("btnFinish");
    btnFinish_->setAccessibilityLabel("Đổi mật khẩu");
    btnFinish_->setTitle("Đổi mật khẩu");
    for (auto& v : std::vector<std::shared_ptr<UIView>>{txtCurrentPass_, txtNewPass_, txtConfirmPass_, btnFinish_})
        root->addSubview(v);
    auto weak = weakSelf();
    btnFinish_->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->tapBtnFinish_touchUpInside();
        },
        UIControlEventTouchUpInside);
    setView(root);
}

void ChangePasswordViewController::viewDidLoad() {
    btnFinish_->layer()->setCornerRadius(4.0);
    setTitle("Đổi mật khẩu");
    navigationItem()->setLeftBarButtonItem(leftMenuBarButtonItem());
    addTapGesDismissKeyboard();
}

std::shared_ptr<UIBarButtonItem> ChangePasswordViewController::leftMenuBarButtonItem() {
    auto weak = weakSelf();
    auto item = UIBarButtonItem::itemWithImage(UIImage::imageNamed("ic_prev"), UIBarButtonItemStylePlain, [weak] {
        if (auto self = weak.lock()) self->leftButtonPressedBase();
    });
    item->setOutletName("ic_prev");
    item->setAccessibilityLabel("Quay lại");
    return item;
}

void ChangePasswordViewController::leftButtonPressedBase() {
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void ChangePasswordViewController::addTapGesDismissKeyboard() {
    auto weak = weakSelf();
    auto tap = std::make_shared<UITapGestureRecognizer>(std::function<void()>([weak] {
        if (auto self = weak.lock()) self->dismissKeyboard();
    }));
    tap->setDelegate(std::dynamic_pointer_cast<UIGestureRecognizerDelegate>(shared_from_this()));
    view()->addGestureRecognizer(tap);
}

void ChangePasswordViewController::showAlertBox(const std::string& title, const std::string& message) {
    VeveHelper::showAlertVCtrlYesNo(shared_from_this(), title, message, "OK");
}

void ChangePasswordViewController::tapBtnFinish_touchUpInside() {
    // Compared exactly as typed: blanks and case are part of a password.
    const std::string& current = txtCurrentPass_->text();
    const std::string& fresh = txtNewPass_->text();
    const std::string& confirm = txtConfirmPass_->text();
    if (current.empty()) return showAlertBox(kTitle, "Vui lòng nhập mật khẩu hiện tại!");
    if (fresh.empty()) return showAlertBox(kTitle, "Vui lòng nhập mật khẩu mới!");
    if (confirm.empty()) return showAlertBox(kTitle, "Vui lòng confirm mật khẩu mới!");
    if (fresh == current) return showAlertBox(kTitle, "Mật khẩu mới và cũ không được trùng nhau!");
    if (confirm != fresh) return showAlertBox(kTitle, "Nhập lại mật khẩu mới không chính xác!");
    changePasswordWithCurrentPass(current, fresh);
}

void ChangePasswordViewController::changePasswordWithCurrentPass(const std::string& password,
                                                                 const std::string& Newpassword) {
    if (!VeveHelper::checkNetworkAvailableRootVCtrl()) return;
    // One submission from the tap to the answered outcome: a second tap
    // meanwhile sends nothing.
    auto submission = Submission::start(shared_from_this(), "password change");
    if (!submission) return;
    auto weak = weakSelf();
    // Whose password changes: the account signed in as the change was sent.
    auto stored = VeveHelper::getUserDefaultInfo();
    std::string userName = stored ? stored->username() : "";
    if (userName.empty())
        if (auto user = ShareData::instance()->currentUser()) userName = user->userName();
    // Whose session the change is sent in.
    std::string person = SignInSession::account();
    ShareData::instance()->userProxy()->changePassword(
        password, Newpassword,
        [weak, userName, person, Newpassword, submission](const std::string&, const std::string& code,
                                                          const std::string& message) {
            if (code != "0") {
                submission.showAnswer(code, kTitle, message, "OK");
                return;
            }
            // The stored sign-in follows the account whether or not the
            // screen is still there, so the next automatic sign-in does not
            // fail with the old password; but only while that account is
            // the one signed in: stored under another person's sign-in, the
            // next automatic sign-in would hand the phone to the one before.
            if (!userName.empty() && SignInSession::signedIn() && SignInSession::account() == person)
                VeveHelper::saveUserDefaultInfo(userName, Newpassword);
            submission.showAnswer("0", kTitle, message, "OK", [weak] {
                if (auto screen = weak.lock()) screen->leftButtonPressedBase();
            });
        },
        [submission](const NSError& error) {
            // An HTTP error has had its shared alert already, answered by
            // now: it was the outcome. An answer that is not the service's
            // envelope (an error page) says the service did not answer; a
            // request that got no answer at all (hung up on, timed out)
            // says so in the sign-in screen's words: the user cannot
            // otherwise tell whether the password changed. The screen and
            // its fields stay for another try.
            if (error.domain == HTTPErrorDomain) return submission.end();
            submission.showOutcome(kTitle,
                                    error.domain == NoAnswerErrorDomain ? kNoAnswerMessage : AlertTexts::kConnectionFailed,
                                    "OK", Submission::Told::noAnswer());
        });
}
