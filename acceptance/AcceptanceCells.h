// The row cells of the acceptance lists and the base of the acceptance
// step screens.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIKit.h"

class ProgressHUD;

// A row of the plan-code, point and cable-line tables (nib
// "AcepptanceStepOneCellView"; the cable lists use the nib
// "CableAcepptanceStepOneCellView" of the same layout).
class AcceptanceStepOneCellController : public UITableViewCell {
public:
    static constexpr const char* kNibName = "AcepptanceStepOneCellView";
    explicit AcceptanceStepOneCellController(const std::string& nibName = kNibName);
    std::string className() const override { return nibName_; }

    std::shared_ptr<UILabel> lb_title() const { return lb_title_; }
    std::shared_ptr<UILabel> lb_status() const { return lb_status_; }
    std::shared_ptr<UIView> view_main() const { return view_main_; }

private:
    std::string nibName_;
    std::shared_ptr<UILabel> lb_title_, lb_status_;
    std::shared_ptr<UIView> view_main_;
};

// A row of the kept-acceptance list.
class AcceptanceUploadLaterTableViewCell : public UITableViewCell {
public:
    static constexpr const char* kNibName = "AcceptanceUploadLaterTableViewCell";
    AcceptanceUploadLaterTableViewCell();
    std::string className() const override { return kNibName; }

    std::shared_ptr<UILabel> planCodeLbl() const { return planCodeLbl_; }
    std::shared_ptr<UILabel> tdNameLbl() const { return tdNameLbl_; }

private:
    std::shared_ptr<UILabel> planCodeLbl_, tdNameLbl_;
};

// The base of the acceptance step screens: one progress overlay and the
// screens' alerts.
class BaseController : public UIViewController {
public:
    using UIViewController::UIViewController;

    std::shared_ptr<ProgressHUD> hud() const { return hud_; }
    // A progress overlay on the view, kept in `hud`.
    void showLoading();
    // Hides every overlay of the view and forgets `hud`.
    void hideLoading();
    // An alert with one "OK" button.
    void showAlertBox(const std::string& title, const std::string& message);
    void showError(const std::string& message) { showAlertBox("Có lỗi xảy ra", message); }
    void showErrorNotNetWork() { showError(kNoNetwork); }

    static constexpr const char* kNoNetwork = "Vui lòng kiểm tra kết nối mạng và thử lại!";

protected:
    std::shared_ptr<ProgressHUD> hud_;
};
