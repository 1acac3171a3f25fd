/*
 * Builds an information screen in code, fills it from stored and device data, and turns the
 * contact labels into tappable links. loadView creates the views and gives the contact labels
 * their texts; viewDidLoad then fills the rest and runs the link set-ups, which need those labels
 * and texts to exist. A tap goes through the recognizer added by setupLink to a small action,
 * which has phoneAddress or mailAddress turn the label's current text into an address and opens it
 * only if one came back. Callbacks hold the controller weakly, because it owns the views they are
 * attached to.
 */
#include "shell/InfoViewController.h"

#include <cstdlib>

#include "foundation/controls/BarButtons.h"
#include "foundation/registries/ShareData.h"
#include "foundation/records/UserRecords.h"
#include "foundation/helper/VeveHelper.h"
#include "platform/graphics/UIImage.h"
#include "shell/ChangePasswordViewController.h"

namespace {

// Texts of the build: the notice line and the support contacts.
constexpr const char* kNoticeLine = "Bản quyền thuộc về Trung tâm Hạ tầng Kỹ thuật";
constexpr const char* kPhone1 = "028 7300 0001";
constexpr const char* kPhone2 = "028 7300 0002";
constexpr const char* kIpPhone1 = "10 01";
constexpr const char* kIpPhone2 = "10 02";
constexpr const char* kSupportPhone1 = "0900 000 001";
constexpr const char* kSupportPhone2 = "0900 000 002";
constexpr const char* kSupportIpPhone1 = "20 01";
constexpr const char* kSupportIpPhone2 = "20 02";
constexpr const char* kSupportMail = "hotro.hatang@operator.invalid";

// The label starts at x = 20 and is 40 narrower than the screen, which leaves equal margins: a
// width of 375 gives a label from 20 to 355.
std::shared_ptr<UILabel> makeLabel(const std::string& outlet, const std::string& text, CGFloat y, CGFloat width) {
    auto label = std::make_shared<UILabel>(CGRectMake(20, y, width - 40, 22));
    label->setOutletName(outlet);
    label->setText(text);
    return label;
}

// The text read as the platform reads an integer from text: leading blanks,
// an optional sign and digits; anything else reads as 0.
long integerValue(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10); }

// phoneAddress drops just these two characters; a line break is not among them and makes the whole
// text fail there.
bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Characters an address may hold as they are.
bool isAddressCharacter(unsigned char c) {
    // Control characters, the space, DEL and every byte of a non-ASCII UTF-8 character fall
    // outside this range, so accented text is refused rather than escaped.
    if (c <= 0x20 || c >= 0x7f) return false;
    static const std::string forbidden = "\"<>\\^`{|}";
    return forbidden.find(static_cast<char>(c)) == std::string::npos;
}

// The characters a URL query allows unescaped.
bool isQueryAllowed(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    // A character listed here or matched above goes into the mail address unchanged. The ':', '?',
    // '&' and '=' must stay in the list, since mailAddress passes its own "mailto:" and
    // "?subject=&body=" through the same test.
    static const std::string allowed = "-._~!$&'()*+,;=:@/?";
    return allowed.find(static_cast<char>(c)) != std::string::npos;
}

}  // namespace

InfoViewController::InfoViewController() : UIViewController("InfoViewController") {}

// Relies on shared_from_this, so a shared_ptr must already own the controller; a call from the
// constructor would fail. The static cast is unchecked but holds, because the object is an
// InfoViewController.
std::weak_ptr<InfoViewController> InfoViewController::weakSelf() {
    return std::static_pointer_cast<InfoViewController>(shared_from_this());
}

void InfoViewController::loadView() {
    CGRect bounds = UIScreen::mainScreen().bounds();
    CGFloat width = bounds.size.width;
    auto root = std::make_shared<UIView>(bounds);
    root->setBackgroundColor(UIColor::whiteColor());

    lblVersion_ = makeLabel("lblVersion", "", 80, width);
    lblIMEI_ = makeLabel("lblIMEI", "", 110, width);
    btnCopy_ = UIButton::buttonWithType(UIButtonTypeCustom);
    // Lies over the right end of lblIMEI_ in the same row: at a width of 375 the button covers 315
    // to 355, ending where the label ends.
    btnCopy_->setFrame(CGRectMake(width - 60, 110, 40, 22));
    btnCopy_->setOutletName("btnCopyImei");
    btnCopy_->setAccessibilityLabel("Sao chép mã thiết bị");
    btnCopy_->setTitle("Copy");
    lblIOSVersion_ = makeLabel("lblIOSVersion", "", 140, width);
    btnChangePass_ = UIButton::buttonWithType(UIButtonTypeCustom);
    btnChangePass_->setFrame(CGRectMake(20, 175, width - 40, 40));
    btnChangePass_->setOutletName("btnChangePass");
    btnChangePass_->setAccessibilityLabel("Đổi mật khẩu");
    btnChangePass_->setTitle("Đổi mật khẩu");
    phoneCallButton_ = UIButton::buttonWithType(UIButtonTypeCustom);
    phoneCallButton_->setFrame(CGRectMake(20, 230, 30, 30));
    phoneCallButton_->setOutletName("phoneCallButton");
    phoneCallButton_->setImage(UIImage::imageNamed("ic_phone"));
    phoneCallLable_ = makeLabel("phoneCallLable", kPhone1, 235, width);
    phoneCallLable2_ = makeLabel("phoneCallLable2", kPhone2, 260, width);
    ipPhone1_ = makeLabel("ipPhone1", kIpPhone1, 285, width);
    ipPhone2_ = makeLabel("ipPhone2", kIpPhone2, 310, width);
    phoneSupport1_ = makeLabel("phoneSupport1", kSupportPhone1, 345, width);
    phoneSupport2_ = makeLabel("phoneSupport2", kSupportPhone2, 370, width);
    IpPhoneSupport1_ = makeLabel("IpPhoneSupport1", kSupportIpPhone1, 395, width);
    ipPhoneSupport2_ = makeLabel("ipPhoneSupport2", kSupportIpPhone2, 420, width);
    mailLable_ = makeLabel("mailLable", kSupportMail, 455, width);
    lblCopyright_ = makeLabel("lblCopyright", "", bounds.size.height - 40, width);
    lblCopyright_->setTextAlignment(NSTextAlignmentCenter);

    // Later subviews are drawn above earlier ones, so btnCopy_ has to follow lblIMEI_ here; the
    // other way round the label would cover the button.
    for (auto& v : std::vector<std::shared_ptr<UIView>>{
             lblVersion_, lblIMEI_, btnCopy_, lblIOSVersion_, btnChangePass_, phoneCallButton_, phoneCallLable_,
             phoneCallLable2_, ipPhone1_, ipPhone2_, phoneSupport1_, phoneSupport2_, IpPhoneSupport1_,
             ipPhoneSupport2_, mailLable_, lblCopyright_})
        root->addSubview(v);

    // One weak pointer serves both button handlers. A strong one would form a cycle of controller,
    // button and handler, and the controller would never be freed.
    auto weak = weakSelf();
    btnCopy_->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->btnCopyImei();
        },
        UIControlEventTouchUpInside);
    btnChangePass_->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->tapBtnChangePass_touchUpInside();
        },
        UIControlEventTouchUpInside);
    setView(root);
}

void InfoViewController::viewDidLoad() {
    setupMenuBarButtonItems();
    lblCopyright_->setText(kNoticeLine);
    btnChangePass_->layer()->setCornerRadius(5.0);
    auto user = ShareData::instance()->currentUser();
    // The account text is compared as a number: "1" hides the button, while "0", an empty text or
    // a word reads as 0 and shows it. The button also stays visible when there is no current user.
    btnChangePass_->setHidden(user && integerValue(user->userisInsideAccount()) != 0);
    lblVersion_->setText("Phiên Bản: " + VeveHelper::getVesion());
    setupLinkCallPhone();
    setupLinkCallPhone2();
    setupLinkCall_IPPhone1();
    setupLinkCall_IPPhone2();
    setupLinkImail();
    setupLinkCallPhoneSupport1();
    setupLinkCallPhoneSupport2();
    setupLinkCallSuport_IPPhone1();
    setupLinkCallSuport_IPPhone2();
    auto stored = VeveHelper::getUserDefaultInfo();
    // Nothing stored gives an empty label, and btnCopyImei then copies that empty text, as it
    // takes its value from the label.
    lblIMEI_->setText(stored ? stored->deviceIMEI() : "");
    lblIOSVersion_->setText(UIDevice::currentDevice().systemVersion());
}

void InfoViewController::setupMenuBarButtonItems() {
    setTitle("Thông tin ứng dụng");
    navigationItem()->setLeftBarButtonItem(leftMenuBarButtonItem());
}

std::shared_ptr<UIBarButtonItem> InfoViewController::leftMenuBarButtonItem() {
    return BarButtons::leftMenuButton(weakSelf());
}

void InfoViewController::leftSideMenuButtonPressed() {
    BarButtons::toggleLeftMenuAndSetUp(weakSelf());
}

void InfoViewController::btnCopyImei() { VeveHelper::copyShowTextProgess(view(), lblIMEI_->text()); }

void InfoViewController::tapBtnChangePass_touchUpInside() {
    auto screen = ScreenFactory::loadNib("ChangePasswordViewController");
    auto navigation = navigationController();
    // Needs both the loaded screen and a navigation controller around this one; if either is
    // missing the tap does nothing.
    if (screen && navigation) navigation->pushViewController(screen, true);
}

void InfoViewController::dismiss() {
    auto root = view();
    // The block captures the root view itself, not the controller, so the view stays alive until
    // the block has run even if the controller goes first.
    UIView::animateWithDuration(3.0, [root] { root->removeFromSuperview(); });
}

// ---------------------------------------------------------------------------
// Links

void InfoViewController::setupLink(const std::shared_ptr<UILabel>& label, void (InfoViewController::*action)()) {
    // A UILabel ignores touches by default; without this the recognizer added below would never
    // fire.
    label->setUserInteractionEnabled(true);
    auto weak = weakSelf();
    label->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>(std::function<void()>([weak, action] {
        if (auto self = weak.lock()) ((*self).*action)();
    })));
    // The link is made from the text the label holds now, so the text must be set before this
    // call. Calling the method again for the same label adds another recognizer.
    std::string text = label->text();
    NSAttributedString link(text, UIFont::systemFontOfSize(14), UIColor::blueColor());
    // The range runs over the attributed string's own length, so the underline covers the text
    // whatever the unit of that length is.
    link.addUnderline(NSMakeRange(0, link.length()));
    label->setAttributedText(link);
}

void InfoViewController::setupLinkCallPhone() { setupLink(phoneCallLable_, &InfoViewController::goToCallView); }
void InfoViewController::setupLinkCallPhone2() { setupLink(phoneCallLable2_, &InfoViewController::goToCallView2); }
void InfoViewController::setupLinkCall_IPPhone1() { setupLink(ipPhone1_, &InfoViewController::goToCallView_IPPhone1); }
void InfoViewController::setupLinkCall_IPPhone2() { setupLink(ipPhone2_, &InfoViewController::goToCallView_IPPhone2); }
void InfoViewController::setupLinkImail() { setupLink(mailLable_, &InfoViewController::gotoMailView); }
void InfoViewController::setupLinkCallPhoneSupport1() {
    setupLink(phoneSupport1_, &InfoViewController::gotoCallSupport1View);
}
void InfoViewController::setupLinkCallPhoneSupport2() {
    setupLink(phoneSupport2_, &InfoViewController::gotoCallSupport2View);
}
void InfoViewController::setupLinkCallSuport_IPPhone1() {
    setupLink(IpPhoneSupport1_, &InfoViewController::gotoCallSupportView_IPPhone1);
}
void InfoViewController::setupLinkCallSuport_IPPhone2() {
    setupLink(ipPhoneSupport2_, &InfoViewController::gotoCallSupportView_IPPhone2);
}

// Shared end of the phone actions. The number comes from the label at the time of the tap, so a
// changed label text changes what is dialled.
void InfoViewController::callNumberOf(const std::shared_ptr<UILabel>& label) {
    if (auto address = phoneAddress(label->text())) UIApplication::sharedApplication().openURL(*address);
}

void InfoViewController::goToCallView() { callNumberOf(phoneCallLable_); }
void InfoViewController::goToCallView2() { callNumberOf(phoneCallLable2_); }
void InfoViewController::goToCallView_IPPhone1() { callNumberOf(ipPhone1_); }
void InfoViewController::goToCallView_IPPhone2() { callNumberOf(ipPhone2_); }
void InfoViewController::gotoCallSupport1View() { callNumberOf(phoneSupport1_); }
void InfoViewController::gotoCallSupport2View() { callNumberOf(phoneSupport2_); }
void InfoViewController::gotoCallSupportView_IPPhone1() { callNumberOf(IpPhoneSupport1_); }
void InfoViewController::gotoCallSupportView_IPPhone2() { callNumberOf(ipPhoneSupport2_); }

void InfoViewController::gotoMailView() {
    if (auto address = mailAddress(mailLable_->text())) UIApplication::sharedApplication().openURL(*address);
}

std::optional<std::string> InfoViewController::phoneAddress(const std::string& text) {
    std::string address;
    for (char c : "telprompt://" + text)
        if (!isBlank(c)) address.push_back(c);
    // With the blanks gone, a length equal to the prefix alone means the text was empty or all
    // blanks, so there is no number to call.
    if (address.size() == std::string("telprompt://").size()) return std::nullopt;
    for (char c : address)
        if (!isAddressCharacter(static_cast<unsigned char>(c))) return std::nullopt;
    return address;
}

std::optional<std::string> InfoViewController::mailAddress(const std::string& text) {
    if (text.empty()) return std::nullopt;
    static const char* hex = "0123456789ABCDEF";
    std::string address;
    for (char ch : "mailto:" + text + "?subject=&body=") {
        // The cast matters where char is signed: a byte such as 0xC3 would be negative, and the
        // shift below would index in front of the hex table.
        auto c = static_cast<unsigned char>(ch);
        if (isQueryAllowed(c)) {
            address.push_back(ch);
        } else {
            address.push_back('%');
            // The high four bits come first, then the low four: byte 0xC3 gives 'C' and '3', so
            // "é" in UTF-8 (C3 A9) is written as %C3%A9.
            address.push_back(hex[c >> 4]);
            address.push_back(hex[c & 15]);
        }
    }
    return address;
}
