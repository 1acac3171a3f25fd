// The bookport recovery panel of the map search screen (nib
// "SearchDestroyBookPortViewController"): a registration code and the kind
// of line (ADSL "0", PON "2"; ADSL to start with) release the ports booked
// under the code ("DestroyBookPort"); the service's message is shown.
#pragma once

#include <memory>
#include <string>

#include "map/SearchOptionViewController.h"

class SearchDestroyBookPortDelegate {
public:
    virtual ~SearchDestroyBookPortDelegate() = default;
};

class SearchDestroyBookPortViewController : public SearchOptionViewController {
public:
    SearchDestroyBookPortViewController();

    std::shared_ptr<RadioButton> rdBtn_ADSL() const { return rdBtn_ADSL_; }
    std::shared_ptr<RadioButton> rdBtn_PON() const { return rdBtn_PON_; }
    std::shared_ptr<UITextField> txtContractName() const { return txtContractName_; }
    std::shared_ptr<UIButton> btnDestroy() const { return btnDestroy_; }
    std::shared_ptr<UIButton> btnCancelDestroy() const { return btnCancelDestroy_; }
    std::shared_ptr<SearchDestroyBookPortDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<SearchDestroyBookPortDelegate>& d) { delegate_ = d; }

    // Whether a registration code holds only letters, marks and numbers of
    // any script (no blank, no other sign).
    static bool isRegistrationCode(const std::string& code);

    void loadView() override;
    void viewDidLoad() override;
    void menuStateEventOccurred(const NSNotification& notification) override;
    void returnCurrentCableType();
    void onRadioTouch_Inside();
    void btnDestroy_TouchUpInside();
    void btnCancel_TouchInside();
    void doneKeyboard();
    void cancelKeyboard();
    void dismiss();
    void showMBProcess();
    void hideMBProcess();
    void getDestroyBookPort(const std::string& cabType, const std::string& regCode);

    std::string screenName() const override { return "SearchDestroyBookPortViewController"; }

private:
    std::weak_ptr<SearchDestroyBookPortViewController> weakSelf() {
        return sharedAs<SearchDestroyBookPortViewController>();
    }

    std::shared_ptr<RadioButton> rdBtn_ADSL_;
    std::shared_ptr<RadioButton> rdBtn_PON_;
    std::shared_ptr<UITextField> txtContractName_;
    std::shared_ptr<UIButton> btnDestroy_;
    std::shared_ptr<UIButton> btnCancelDestroy_;
    std::weak_ptr<SearchDestroyBookPortDelegate> delegate_;
};
