// The information screen "Thông tin ứng dụng" (nib "InfoViewController"):
// the application's version, the per-device identifier that sign-in sends
// (with a copy button), the system version, a notice line and the support
// contacts, whose phone numbers and mail address open the phone and mail
// applications. Users of outside accounts do not see the password change.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/UIKit.h"

class InfoViewController : public UIViewController {
public:
    InfoViewController();

    std::shared_ptr<UILabel> lblVersion() const { return lblVersion_; }
    std::shared_ptr<UILabel> lblIMEI() const { return lblIMEI_; }
    std::shared_ptr<UILabel> lblIOSVersion() const { return lblIOSVersion_; }
    std::shared_ptr<UILabel> lblCopyright() const { return lblCopyright_; }
    std::shared_ptr<UIButton> btnChangePass() const { return btnChangePass_; }
    std::shared_ptr<UIButton> phoneCallButton() const { return phoneCallButton_; }
    std::shared_ptr<UILabel> phoneCallLable() const { return phoneCallLable_; }
    std::shared_ptr<UILabel> phoneCallLable2() const { return phoneCallLable2_; }
    std::shared_ptr<UILabel> ipPhone1() const { return ipPhone1_; }
    std::shared_ptr<UILabel> ipPhone2() const { return ipPhone2_; }
    std::shared_ptr<UILabel> phoneSupport1() const { return phoneSupport1_; }
    std::shared_ptr<UILabel> phoneSupport2() const { return phoneSupport2_; }
    std::shared_ptr<UILabel> IpPhoneSupport1() const { return IpPhoneSupport1_; }
    std::shared_ptr<UILabel> ipPhoneSupport2() const { return ipPhoneSupport2_; }
    std::shared_ptr<UILabel> mailLable() const { return mailLable_; }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override {}

    void setupMenuBarButtonItems();
    std::shared_ptr<UIBarButtonItem> leftMenuBarButtonItem();
    void leftSideMenuButtonPressed();
    void btnCopyImei();
    void tapBtnChangePass_touchUpInside();
    // Takes the screen's view off the screen.
    void dismiss();

    // The link family: each set-up makes its label a link to its action.
    void setupLinkCallPhone();
    void setupLinkCallPhone2();
    void setupLinkCall_IPPhone1();
    void setupLinkCall_IPPhone2();
    void setupLinkImail();
    void setupLinkCallPhoneSupport1();
    void setupLinkCallPhoneSupport2();
    void setupLinkCallSuport_IPPhone1();
    void setupLinkCallSuport_IPPhone2();
    void goToCallView();
    void goToCallView2();
    void goToCallView_IPPhone1();
    void goToCallView_IPPhone2();
    void gotoCallSupport1View();
    void gotoCallSupport2View();
    void gotoCallSupportView_IPPhone1();
    void gotoCallSupportView_IPPhone2();
    void gotoMailView();

    // The addresses the actions open: "telprompt://<number>" without any
    // blank, and "mailto:<address>?subject=&body=" percent-encoded for a
    // query; nothing when the text cannot form an address.
    static std::optional<std::string> phoneAddress(const std::string& text);
    static std::optional<std::string> mailAddress(const std::string& text);

    std::string screenName() const override { return "InfoViewController"; }

private:
    std::weak_ptr<InfoViewController> weakSelf();
    void setupLink(const std::shared_ptr<UILabel>& label, void (InfoViewController::*action)());
    void callNumberOf(const std::shared_ptr<UILabel>& label);

    std::shared_ptr<UILabel> lblVersion_;
    std::shared_ptr<UILabel> lblIMEI_;
    std::shared_ptr<UILabel> lblIOSVersion_;
    std::shared_ptr<UILabel> lblCopyright_;
    std::shared_ptr<UIButton> btnChangePass_;
    std::shared_ptr<UIButton> btnCopy_;
    std::shared_ptr<UIButton> phoneCallButton_;
    std::shared_ptr<UILabel> phoneCallLable_;
    std::shared_ptr<UILabel> phoneCallLable2_;
    std::shared_ptr<UILabel> ipPhone1_;
    std::shared_ptr<UILabel> ipPhone2_;
    std::shared_ptr<UILabel> phoneSupport1_;
    std::shared_ptr<UILabel> phoneSupport2_;
    std::shared_ptr<UILabel> IpPhoneSupport1_;
    std::shared_ptr<UILabel> ipPhoneSupport2_;
    std::shared_ptr<UILabel> mailLable_;
};
