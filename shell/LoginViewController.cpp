/*
 * Builds the sign-in form in code and drives a sign-in from the version check to the main
 * navigation. viewDidLoad wires the fields and asks for the version; an answer other than "0"
 * leads to doLoginIfUserIsExist, which can press the button for the user. The button, the return
 * key and that automatic press meet in btn_login_touchUpInside; handleLogin then checks the fields
 * and doLogin sends the request, while a "303" goes through registerIMEI back to handleLogin.
 * attemptRunning_ and registrationsLeft_ carry the attempt across these callbacks, and
 * finishAttempt closes it. The service callbacks hold the screen weakly and do nothing once it is
 * gone.
 */
#include "shell/LoginViewController.h"

#include "foundation/helper/SignInSession.h"
#include "foundation/requests/BaseProxy.h"
#include "foundation/utilities/AlertTexts.h"
#include "foundation/utilities/NSString.h"
#include "foundation/registries/ShareData.h"
#include "foundation/requests/UserProxy.h"
#include "foundation/records/UserRecords.h"
#include "platform/core/Foundation.h"
#include "shell/AppProxy.h"
#include "shell/CrashReporter.h"
#include "shell/PushRegistration.h"
#include "shell/SearchViewDelegate.h"
#include "shell/ShellScreens.h"

namespace {

constexpr const char* kLoginAlertTitle = "Thông Báo";
constexpr const char* kNoAnswer = "Không thấy phản hồi từ server.(Service's busy)";

// Form distances of the design, before the keyboard moves the form.
constexpr double kTopDesign = 110;
constexpr double kTopDesignTall = 130;
constexpr double kBottomDesign = 50;

// Heights are compared exactly, in points. A height in neither list, such as 667 or 844, counts as
// neither tall nor small and gets the default distances.
bool isTallScreen(double height) { return height == 812 || height == 896; }
bool isSmallScreen(double height) { return height == 568 || height == 480; }

UIColor lineDefaultColor() { return UIColor::lightGrayColor(); }
UIColor lineActiveColor() { return UIColor::colorWithRed(0, 152.0 / 255, 1, 1); }

}  // namespace

LoginViewController::LoginViewController() : loading_(std::make_shared<VeveHelper>()) {}

// The keyboard observers were added with this as their owner, so one call removes both.
LoginViewController::~LoginViewController() { NSNotificationCenter::defaultCenter().removeObserverOwner(this); }

// Needs a shared_ptr that already owns the screen: shared_from_this throws without one, so this
// cannot be called from the constructor.
std::weak_ptr<LoginViewController> LoginViewController::weakSelf() {
    return std::static_pointer_cast<LoginViewController>(shared_from_this());
}

std::shared_ptr<UITextFieldDelegate> LoginViewController::fieldDelegate() {
    // The delegate interface is a second base beside UIViewController, so the pointer has to be
    // cast across the bases, which a static cast cannot do.
    return std::dynamic_pointer_cast<UITextFieldDelegate>(shared_from_this());
}

// The border starts in the inactive colour; textFieldDidBeginEditing recolours it later. The frame
// has no position yet, so the caller sets one.
std::shared_ptr<UIView> LoginViewController::makeFieldFrame(const std::string& outlet) {
    auto frame = std::make_shared<UIView>();
    frame->setOutletName(outlet);
    frame->layer()->setBorderWidth(1);
    frame->layer()->setCornerRadius(4);
    frame->layer()->setBorderColor(lineDefaultColor());
    return frame;
}

void LoginViewController::loadView() {
    CGRect bounds = UIScreen::mainScreen().bounds();
    auto root = std::make_shared<UIView>(bounds);
    root->setBackgroundColor(UIColor::whiteColor());
    CGFloat width = bounds.size.width;

    auto form = std::make_shared<UIView>(CGRectMake(0, kTopDesign, width, 300));
    root->addSubview(form);

    vUserName_ = makeFieldFrame("vUserName");
    vUserName_->setFrame(CGRectMake(30, 0, width - 60, 44));
    // The field sits 8 points inside its frame on both sides. On a 375 point wide screen the frame
    // is 315 wide and the field 299, which leaves 8 on the right.
    txt_userName_ = std::make_shared<UITextField>(CGRectMake(8, 0, width - 76, 44));
    txt_userName_->setOutletName("txt_userName");
    txt_userName_->setAccessibilityLabel("Tên đăng nhập");
    txt_userName_->setPlaceholder("Tên đăng nhập");
    txt_userName_->setAutocapitalizationType(UITextAutocapitalizationTypeNone);
    txt_userName_->setAutocorrectionType(UITextAutocorrectionTypeNo);
    vUserName_->addSubview(txt_userName_);
    form->addSubview(vUserName_);

    vUpassword_ = makeFieldFrame("vUpassword");
    vUpassword_->setFrame(CGRectMake(30, 60, width - 60, 44));
    txt_password_ = std::make_shared<UITextField>(CGRectMake(8, 0, width - 76, 44));
    txt_password_->setOutletName("txt_password");
    txt_password_->setAccessibilityLabel("Mật khẩu");
    txt_password_->setPlaceholder("Mật khẩu");
    txt_password_->setSecureTextEntry(true);
    vUpassword_->addSubview(txt_password_);
    form->addSubview(vUpassword_);

    btn_login_ = UIButton::buttonWithType(UIButtonTypeCustom);
    btn_login_->setFrame(CGRectMake(30, 130, width - 60, 44));
    btn_login_->setOutletName("btn_login");
    btn_login_->setAccessibilityLabel("Đăng nhập");
    btn_login_->setTitle("Đăng nhập");
    btn_login_->setBackgroundColor(UIColor::colorWithRed(17.0 / 255, 105.0 / 255, 176.0 / 255, 1));
    form->addSubview(btn_login_);

    btnCopy_ = UIButton::buttonWithType(UIButtonTypeCustom);
    btnCopy_->setFrame(CGRectMake(30, 190, width - 60, 30));
    btnCopy_->setOutletName("btnCopyIMEI");
    btnCopy_->setAccessibilityLabel("Sao chép mã thiết bị");
    btnCopy_->setTitle("Sao chép mã thiết bị");
    form->addSubview(btnCopy_);

    lblVersion_ = std::make_shared<UILabel>(CGRectMake(0, bounds.size.height - 30, width, 20));
    lblVersion_->setOutletName("lblVersion");
    lblVersion_->setTextAlignment(NSTextAlignmentCenter);
    root->addSubview(lblVersion_);

    // The constants start at the unscaled design values. iniTextFeild and the keyboard handlers
    // change them later through these two members.
    contrac_top_login_ = std::make_shared<NSLayoutConstraint>(kTopDesign);
    contrac_top_login_->setOutletName("contrac_top_login");
    contract_bottom_login_ = std::make_shared<NSLayoutConstraint>(kBottomDesign);
    contract_bottom_login_->setOutletName("contract_bottom_login");
    root->addConstraint(contrac_top_login_);
    root->addConstraint(contract_bottom_login_);

    // The screen owns the buttons and the buttons keep their actions. A strong pointer in the
    // actions would close a cycle, and the screen would never be freed.
    auto weak = weakSelf();
    btn_login_->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->btn_login_touchUpInside();
        },
        UIControlEventTouchUpInside);
    btnCopy_->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->btnCopyIMEI();
        },
        UIControlEventTouchUpInside);
    setView(root);
}

void LoginViewController::viewDidLoad() {
    lblVersion_->setText(VeveHelper::getVesion());
    // Delegates and observers are set before the version request goes out, because its answer may
    // fill the fields and start a sign-in.
    iniTextFeild();
    // Without a network there is no version check and therefore no automatic sign-in either; the
    // user can still press the button later.
    if (VeveHelper::checkNetworkAvailableRootVCtrl()) getversion();
    auto gradient = gradientLayerTopBottom(UIColor::whiteColor(),
                                           UIColor::colorWithRed(17.0 / 255, 105.0 / 255, 176.0 / 255, 1));
    // Replaces the two colours and the vertical axis given by the factory. With the stops spread
    // evenly, as is the default for a gradient layer, three whites and one blue keep the first two
    // thirds white and blend to blue over the last third.
    gradient->setColors({UIColor::whiteColor(), UIColor::whiteColor(), UIColor::whiteColor(),
                         UIColor::colorWithRed(17.0 / 255, 105.0 / 255, 176.0 / 255, 1)});
    gradient->setStartPoint(CGPointMake(0.85, 0));
    gradient->setEndPoint(CGPointMake(0.6, 1));
    gradient->setFrame(view()->bounds());
    // Index 0 puts the gradient beneath the layers of the form, which would otherwise be covered.
    view()->layer()->insertSublayer(gradient, 0);
}

void LoginViewController::iniTextFeild() {
    auto weak = weakSelf();
    auto& center = NSNotificationCenter::defaultCenter();
    center.addObserverForName(
        UIKeyboardWillShowNotification,
        [weak](const NSNotification& note) {
            if (auto self = weak.lock()) self->keyboardWillShown(note);
        },
        this);
    center.addObserverForName(
        UIKeyboardWillHideNotification,
        [weak](const NSNotification& note) {
            if (auto self = weak.lock()) self->keyboardWillHide(note);
        },
        this);
    txt_userName_->setReturnKeyType(UIReturnKeyNext);
    // The tags tell the two fields apart in the delegate methods: 0 is the user name, 1 the
    // password. textFieldShouldReturn and textFieldDidBeginEditing depend on these values.
    txt_userName_->setTag(0);
    txt_password_->setReturnKeyType(UIReturnKeyDone);
    txt_password_->setTag(1);
    txt_userName_->setDelegate(fieldDelegate());
    txt_password_->setDelegate(fieldDelegate());
    // Other screens keep the 110 set in loadView. On a 414 × 896 screen the width rule applies,
    // and 130 becomes 130 × 414 / 375 = 143.52.
    if (isTallScreen(UIScreen::mainScreen().bounds().size.height))
        contrac_top_login_->setConstant(resizeByScreen(kTopDesignTall));
}

// ---------------------------------------------------------------------------
// Version check and automatic sign-in

void LoginViewController::getversion() {
    loading_->showLoadingWith(view());
    auto weak = weakSelf();
    ShareData::instance()->appProxy()->getVesion(
        [weak](const std::vector<std::string>& result, const std::string& code, const std::string&) {
            auto self = weak.lock();
            if (!self) return;
            self->loading_->stopLoadingWith(self->view());
            // Here "0" means that a newer version exists, and the first result is its link. The
            // automatic sign-in is then left out; it starts on any other code.
            if (code == "0") {
                self->showAlertGetVersionWithLink(result.empty() ? "" : result.front());
            } else {
                self->doLoginIfUserIsExist();
            }
        },
        [weak](const NSError& error) {
            auto self = weak.lock();
            if (!self) return;
            self->loading_->stopLoadingWith(self->view());
            // A failed check ends in an alert, without an automatic sign-in. The form stays
            // usable.
            self->handlerError(error);
        });
}

// The link is captured by value, since the alert's button can be pressed long after the caller's
// string is gone.
void LoginViewController::showAlertGetVersionWithLink(const std::string& link) {
    VeveHelper::showAlertVCtrlYesNo(shared_from_this(), "Đã có phiên bản mới", "Xin vui lòng cập nhật ngay", "OK",
                                    [link] { UIApplication::sharedApplication().openURL(link); });
}

void LoginViewController::doLoginIfUserIsExist() {
    auto stored = VeveHelper::getUserDefaultInfo();
    if (!stored) {
        // Nothing stored (a new installation): the press only moves the
        // focus to the user name.
        btn_login_touchUpInside();
        return;
    }
    // Trimmed as handleLogin does it, so the field shows the name that will be sent: " u01 "
    // appears as "u01".
    std::string userName = NSString::trimSpace(stored->username());
    txt_userName_->setText(userName);
    // With a name but no password, the name stays filled in and nothing is pressed, so the user
    // has just the password to type.
    if (userName.empty() || stored->password().empty()) return;
    txt_password_->setText(stored->password());
    btn_login_touchUpInside();
}

// ---------------------------------------------------------------------------
// Signing in

void LoginViewController::btn_login_touchUpInside() {
    // Stops a second press while a request or a device registration is under way. The repeat after
    // a registration calls handleLogin directly, because the flag is still set then and this check
    // would swallow it.
    if (attemptRunning_) return;
    // Allows one registration per press. A first "303" takes the count from 1 to 0 and registers;
    // a second "303" in the same attempt finds 0 and shows the message.
    registrationsLeft_ = 1;
    handleLogin();
}

// Entered from a press and again after a successful registration. The fields are read afresh on
// both occasions, so the repeat sends what they hold at that moment.
void LoginViewController::handleLogin() {
    UIApplication::sharedApplication().setNetworkActivityIndicatorVisible(true);
    std::string userName = NSString::trimSpace(txt_userName_->text());
    // The password is not trimmed: spaces in it are sent as typed, and a password made of spaces
    // alone passes the check for empty.
    std::string password = txt_password_->text();
    if (userName.empty()) {
        // Needed although no request went out: it turns off the indicator switched on above and,
        // when this is the repeat after a registration, clears attemptRunning_ and takes the
        // overlay down.
        finishAttempt();
        txt_userName_->becomeFirstResponder();
    } else if (password.empty()) {
        finishAttempt();
        txt_password_->becomeFirstResponder();
    } else {
        doLogin(userName, password);
    }
}

// Common end of an attempt, whether it succeeded, was refused or failed. It can also be called
// when no attempt is running, as the checks for empty fields do. An ending that skips it would
// leave attemptRunning_ set, and the button would stay dead.
void LoginViewController::finishAttempt() {
    attemptRunning_ = false;
    // The overlay kept up through a device registration comes down with
    // whatever ends the attempt.
    if (isViewLoaded()) loading_->stopLoadingWith(view());
    UIApplication::sharedApplication().setNetworkActivityIndicatorVisible(false);
}

void LoginViewController::doLogin(const std::string& userName, const std::string& password) {
    // Checked before attemptRunning_ is set. On the repeat after a registration the flag is
    // already set, so finishAttempt is needed here as well.
    if (!VeveHelper::checkNetworkAvailableRootVCtrl()) {
        finishAttempt();
        return;
    }
    std::string deviceIdentifier = UIDevice::currentDevice().identifierForVendor();
    // Set before the request is sent, so that the callbacks find the attempt marked as running
    // however soon they come.
    attemptRunning_ = true;
    loading_->showLoadingWith(view());
    auto weak = weakSelf();
    // Name, password and identifier are copied into the callback, so a success stores exactly what
    // was sent, even if the fields were edited in the meantime.
    ShareData::instance()->userProxy()->doLogin(
        userName, password, deviceIdentifier,
        [weak, userName, password, deviceIdentifier](std::shared_ptr<UserRecord> record, const std::string& code,
                                                     const std::string& message) {
            auto self = weak.lock();
            if (!self) return;
            // The overlay stays up while the device is registered and the
            // sign-in sent again: the attempt goes on.
            bool registering = code == "303" && self->registrationsLeft_ > 0;
            if (!registering) self->loading_->stopLoadingWith(self->view());
            if (code == "0") {
                // The person is the account the service answered for.
                std::string account = record && !record->userName().empty() ? record->userName() : userName;
                // Asked before SignInSession::began is told of the new account, so the comparison
                // is made against the state from before this sign-in. loginSuccess reads the
                // result.
                self->anotherPerson_ = SignInSession::isAnotherPerson(account);
                SignInSession::began(account);
                ShareData::instance()->setCurrentUser(record);
                // Stores the name as sent, not the account from the record; doLoginIfUserIsExist
                // puts these values back into the fields on a later load.
                VeveHelper::saveUserDefaultInfo(userName, password, deviceIdentifier);
                CrashReporter::sharedInstance().setUserID(userName);
                // The attempt is finished after the screens have been exchanged, so a press during
                // the exchange is still ignored.
                self->loginSuccess();
                self->finishAttempt();
            } else if (code == "303") {
                if (self->registrationsLeft_ > 0) {
                    // Counted down before the registration is sent: its success leads back into
                    // doLogin, which must then find nothing left, or a server that keeps answering
                    // "303" would cause an endless loop.
                    --self->registrationsLeft_;
                    self->registerIMEI(deviceIdentifier);
                } else {
                    // Registered just now and still refused: the server says why.
                    self->finishAttempt();
                    self->showAlertMessage(message, code);
                }
            } else if (code == "304") {
                self->finishAttempt();
                self->view()->endEditing(true);
                // The alert's button holds the screen weakly, so an open alert does not keep it
                // alive.
                std::weak_ptr<LoginViewController> again = self;
                VeveHelper::showAlertVCtrlYesNo(self, kLoginAlertTitle, message + " IMEI:" + deviceIdentifier, "OK",
                                                [again, deviceIdentifier] {
                                                    if (auto screen = again.lock())
                                                        VeveHelper::copyShowTextProgess(screen->view(),
                                                                                        deviceIdentifier);
                                                });
            } else {
                self->finishAttempt();
                self->showAlertMessage(message, code);
            }
        },
        [weak](const NSError& error) {
            auto self = weak.lock();
            if (!self) return;
            self->finishAttempt();
            self->handlerError(error);
            self->loading_->stopLoadingWith(self->view());
        });
}

void LoginViewController::registerIMEI(const std::string& deviceIdentifier) {
    auto weak = weakSelf();
    // The field's text as typed: the registration is for the name as the
    // user wrote it.
    ShareData::instance()->userProxy()->registerIMEI(
        txt_userName_->text(), deviceIdentifier,
        [weak, deviceIdentifier](const std::string& code, const std::string& message) {
            auto self = weak.lock();
            if (!self) return;
            if (code == "0") {
                // Goes to handleLogin and not to the button's method, which would return early and
                // would also grant another registration.
                self->handleLogin();
            } else {
                self->finishAttempt();
                // The identifier follows the message in brackets, so the user can read out which
                // device was refused.
                self->showAlertMessage(message + " (" + deviceIdentifier + ")", code);
            }
        },
        [weak](const NSError& error) {
            auto self = weak.lock();
            if (!self) return;
            self->finishAttempt();
            self->handlerError(error);
        });
}

void LoginViewController::loginSuccess() {
    // Replacing the container's centre drops this screen: keep it alive
    // until the end.
    auto keep = shared_from_this();
    // Set when this screen sits inside the side-menu container, and null when it was presented
    // over the application.
    auto container = menuContainerViewController();
    // Another person signed in over the screens of the one before: nothing
    // of those stays, and the side menu is loaded for the new account, as on
    // a first sign-in.
    std::shared_ptr<UIViewController> root;
    // For the same person returning over the application, container and root stay null: the
    // screens below are kept as they are and the sign-in screen is just dismissed.
    if (!container && anotherPerson_) {
        auto window = UIApplication::sharedApplication().keyWindow();
        root = window ? window->rootViewController() : nullptr;
        container = std::dynamic_pointer_cast<SideMenuContainer>(root);
    }
    if (container) {
        container->setMenuEnabled(true);
        auto navigation = ScreenFactory::instantiateViewControllerWithIdentifier(kMainStoryboard, "NavigationController");
        // If the main navigation cannot be made, the centre stays as it was, but the menu is still
        // enabled and loaded.
        auto left = container->leftMenuViewController();
        if (navigation) container->setCenterViewController(navigation);
        container->setLeftMenuViewController(left);
        // A left controller of another type is put back without being loaded.
        if (auto menu = std::dynamic_pointer_cast<LeftMenuScreen>(left)) {
            menu->getMenu();
            menu->layoutView();
        }
    }
    // root is set only for another person. Dismissing from the window's root closes everything
    // presented above it, this screen included; the other branch closes this screen alone.
    if (root && root->presentedViewController())
        root->dismissViewControllerAnimated(true);
    else if (presentingViewController())
        dismissViewControllerAnimated(true);
    // Runs last, once the new screens are in place, and hands over the pointer that has kept this
    // screen alive.
    PushRegistration::didSignIn(std::static_pointer_cast<LoginViewController>(keep));
}

void LoginViewController::handlerError(const NSError& error) {
    // Errors of these two domains get the text about a busy server; errors of other domains get
    // the one about a failed connection.
    bool noAnswer = error.domain == HTTPErrorDomain || error.domain == NoAnswerErrorDomain;
    VeveHelper::showAlertVCtrlYesNo(shared_from_this(), kLoginAlertTitle, noAnswer ? kNoAnswer : AlertTexts::kConnectionFailed, "OK");
}

// The code is accepted but not shown; the user sees the message alone.
void LoginViewController::showAlertMessage(const std::string& message, const std::string&) {
    VeveHelper::showAlertVCtrlYesNo(shared_from_this(), kLoginAlertTitle, message, "OK");
}

// ---------------------------------------------------------------------------
// Keyboard and fields

void LoginViewController::keyboardWillShown(const NSNotification&) {
    // Keyboard notifications reach all observers in the application. The window check ignores
    // those that arrive while this screen is not on display.
    if (!isViewLoaded() || !view()->window()) return;
    double height = UIScreen::mainScreen().bounds().size.height;
    double top = 50, bottom = -20;
    // The less room there is, the further the form moves up. At 320 × 568 the height rule applies,
    // and 10 and -70 become about 8.5 and -59.6.
    if (isSmallScreen(height)) {
        top = 10;
        bottom = -70;
    } else if (isTallScreen(height)) {
        top = 90;
    }
    auto root = view();
    auto topConstraint = contrac_top_login_;
    auto bottomConstraint = contract_bottom_login_;
    // The block copies the view, both constraints and the numbers, not the screen itself, so it
    // stays valid if the screen goes away during the animation.
    UIView::animateWithDuration(0.3, [=] {
        topConstraint->setConstant(resizeByScreen(top));
        bottomConstraint->setConstant(resizeByScreen(bottom));
        // Laying out inside the block is what animates the move; otherwise the new constants would
        // take effect in a single jump at the next layout pass.
        root->layoutIfNeeded();
    });
}

void LoginViewController::keyboardWillHide(const NSNotification&) {
    if (!isViewLoaded() || !view()->window()) return;
    double height = UIScreen::mainScreen().bounds().size.height;
    // Returns to the resting distances. At 375 × 667 these are 110 and 50 unchanged; at 375 × 812
    // the top is 130.
    double top = isTallScreen(height) ? kTopDesignTall : kTopDesign;
    auto root = view();
    auto topConstraint = contrac_top_login_;
    auto bottomConstraint = contract_bottom_login_;
    UIView::animateWithDuration(0.3, [=] {
        topConstraint->setConstant(resizeByScreen(top));
        bottomConstraint->setConstant(resizeByScreen(kBottomDesign));
        root->layoutIfNeeded();
    });
}

bool LoginViewController::textFieldShouldReturn(const std::shared_ptr<UITextField>& textField) {
    if (textField->tag() == 0) {
        txt_password_->becomeFirstResponder();
    } else if (textField->tag() == 1) {
        // The return key takes the same path as the button, so it is also ignored while an attempt
        // is running.
        btn_login_touchUpInside();
    }
    return true;
}

void LoginViewController::textFieldDidBeginEditing(const std::shared_ptr<UITextField>& textField) {
    if (!textField->isEditing()) return;
    auto weak = weakSelf();
    // Both the screen and the field are held weakly; if either is gone when the block runs, no
    // border is changed.
    std::weak_ptr<UITextField> field = textField;
    UIView::animateWithDuration(0.5, 0.4, UIViewAnimationOptionCurveEaseOut, [weak, field] {
        auto self = weak.lock();
        auto edited = field.lock();
        if (!self || !edited) return;
        // Both frames go back to grey first, so that just the field being edited is highlighted.
        self->setLineTextFileDefault();
        auto frame = edited->tag() == 0 ? self->vUserName_ : self->vUpassword_;
        frame->layer()->setBorderColor(lineActiveColor());
    });
}

void LoginViewController::setLineTextFileDefault() {
    vUserName_->layer()->setBorderColor(lineDefaultColor());
    vUpassword_->layer()->setBorderColor(lineDefaultColor());
}

void LoginViewController::btnCopyIMEI() {
    // Copies the same identifier that doLogin sends, so it matches what the server checks.
    VeveHelper::copyShowTextProgess(view(), UIDevice::currentDevice().identifierForVendor());
}

void LoginViewController::touchesEnded(const std::vector<UITouch>&) { view()->endEditing(true); }

// ---------------------------------------------------------------------------
// Gradients and sizes

std::shared_ptr<CAGradientLayer> LoginViewController::gradientLayerTopBottom(const UIColor& top,
                                                                              const UIColor& bottom) {
    auto layer = CAGradientLayer::layer();
    layer->setColors({top, bottom});
    // Points are in the layer's unit square, where y = 0 is the top edge and y = 1 the bottom, so
    // the axis runs straight down whatever the layer's size.
    layer->setStartPoint(CGPointMake(0.5, 0));
    layer->setEndPoint(CGPointMake(0.5, 1));
    return layer;
}

std::shared_ptr<CAGradientLayer> LoginViewController::gradientLayerLeftRight(const UIColor& left,
                                                                              const UIColor& right) {
    auto layer = CAGradientLayer::layer();
    layer->setColors({left, right});
    // The same unit square with the axis lying flat at half height: x = 0 is the left edge and x =
    // 1 the right.
    layer->setStartPoint(CGPointMake(0, 0.5));
    layer->setEndPoint(CGPointMake(1, 0.5));
    return layer;
}

double LoginViewController::resizeByWidthScreen(double size) {
    // On a 414 point wide screen, 50 becomes 414 / 375 × 50 = 55.2.
    return UIScreen::mainScreen().bounds().size.width / 375.0 * size;
}

double LoginViewController::resizeByHeightScreen(double size) {
    return UIScreen::mainScreen().bounds().size.height / 667.0 * size;
}

double LoginViewController::resizeByScreen(double size) {
    CGSize screen = UIScreen::mainScreen().bounds().size;
    // Picks the smaller of the two scales. At 414 × 896 the ratio 0.462 is below 0.562, so the
    // width scale of 1.104 is used instead of 1.343. At 375 × 667 the ratios are equal, and the
    // height rule returns the size unchanged.
    if (screen.width / screen.height < 375.0 / 667.0) return resizeByWidthScreen(size);
    return resizeByHeightScreen(size);
}
