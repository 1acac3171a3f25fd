// The printer settings popup (nib "BRSettingViewController"): tape width,
// number of copies, automatic cut, high resolution, and the printer
// connection check. Each change is written to the user defaults at once.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/UIKit.h"

// Forward declarations are enough here, as the class only holds shared pointers to these types.
class UIStepper;
class UISwitch;

// What the popup needs from its host. Both calls arrive on the main thread when the controls are
// used there.
class BRSettingViewControllerDelegate {
public:
    virtual ~BRSettingViewControllerDelegate() = default;
    virtual void closePopupBRSettingVC() = 0;
    // Runs while the checking overlay is shown. It returns nothing: the host reports a found
    // printer by setting namePrinter before it returns.
    virtual void setStatusPrinter() = 0;
};

class BRSettingViewController : public UIViewController {
public:
    static constexpr const char* kNibName = "BRSettingViewController";
    static constexpr const char* kCopiesFormat = "Bản sao %@";
    static constexpr const char* kCheckingText = "Đang kiểm tra kết nối máy in";

    BRSettingViewController();
    std::string screenName() const override { return kNibName; }

    // Starting values, read once in viewDidLoad, so they must be set before the view loads. The
    // handlers write later changes to the user defaults and do not update these fields.
    std::string strSavedPaperSize, strSavedNumberOfPaper, strSavedAutoCut, strSavedHighResolution;
    // No value leaves the printer label's text as it is.
    std::optional<std::string> namePrinter;
    void setDelegate(const std::shared_ptr<BRSettingViewControllerDelegate>& d) { delegate_ = d; }

    // This and the following accessors return null until loadView has created the controls.
    std::shared_ptr<UILabel> lblPaperSize() const { return lblPaperSize_; }
    std::shared_ptr<UILabel> lblNumberOfPaper() const { return lblNumberOfPaper_; }
    std::shared_ptr<UIStepper> stepper_nCopy() const { return stepper_nCopy_; }
    std::shared_ptr<UISwitch> switchAutoCut() const { return switchAutoCut_; }
    std::shared_ptr<UISwitch> switchHighResolution() const { return switchHighResolution_; }
    std::shared_ptr<UILabel> lblNamePrinter() const { return lblNamePrinter_; }

    void loadView() override;
    void viewDidLoad() override;
    void btnClose_touchUpInside();
    void btnChoosePaperSize_touchUpInside();
    void actionChoosePaperSize();
    void stepper_nCopy_valueChanged();
    void switchAutoCut_valueChanged();
    void switchHighResolution_valueChanged();
    void actionSetStatusPrinter();

private:
    std::weak_ptr<BRSettingViewController> weakSetting() { return sharedAs<BRSettingViewController>(); }
    static void writeSetting(const std::string& key, const std::string& value);
    // Weak, so the popup does not keep its host alive; it is locked before each call.
    std::weak_ptr<BRSettingViewControllerDelegate> delegate_;
    std::shared_ptr<UILabel> lblPaperSize_, lblNumberOfPaper_, lblNamePrinter_;
    std::shared_ptr<UIStepper> stepper_nCopy_;
    std::shared_ptr<UISwitch> switchAutoCut_, switchHighResolution_;
};
