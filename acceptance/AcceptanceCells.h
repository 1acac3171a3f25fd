// The row cells of the acceptance lists and the base of the acceptance
// step-two screens.
#pragma once

#include <memory>
#include <string>

#include "foundation/controls/BaseFormViewController.h"
#include "platform/ui/UIKit.h"

class CusButton;
class CusGesture;
class WeldingsModel;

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

// A cable line or a plan-code suggestion of the cable and material screens.
class CableAcceptanceStepOneCellController : public AcceptanceStepOneCellController {
public:
    static constexpr const char* kNibName = "CableAcepptanceStepOneCellView";
    CableAcceptanceStepOneCellController() : AcceptanceStepOneCellController(kNibName) {}
};

class WeldingsAcceptanceCellDelegate {
public:
    virtual ~WeldingsAcceptanceCellDelegate() = default;
    virtual void deleteItem(const std::shared_ptr<CusButton>& button) = 0;
};

// A weld row: name, the two counts, the status icon and a delete button.
// Its labels and icon take no taps until the list's role rules enable them.
class WeldingsAcceptanceTableViewCell : public UITableViewCell {
public:
    static constexpr const char* kNibName = "WeldingsAcceptanceTableViewCell";
    WeldingsAcceptanceTableViewCell();
    std::string className() const override { return kNibName; }

    std::shared_ptr<UILabel> lb_title() const { return lb_title_; }
    std::shared_ptr<UILabel> lb_quantity_VOR() const { return lb_quantity_VOR_; }
    std::shared_ptr<UILabel> lb_quantity_KEL() const { return lb_quantity_KEL_; }
    std::shared_ptr<UIImageView> imgV_status() const { return imgV_status_; }
    std::shared_ptr<UILabel> lb_status() const { return lb_status_; }
    std::shared_ptr<UIView> view_main() const { return view_main_; }
    std::shared_ptr<CusButton> btnDelete() const { return btnDelete_; }
    std::shared_ptr<WeldingsModel> data() const { return data_; }
    void setDelegate(std::weak_ptr<WeldingsAcceptanceCellDelegate> delegate);

    // Keeps the record and makes it the delete button's sender.
    void bindingData(const std::shared_ptr<WeldingsModel>& record);
    void btnDelete_Touchup(const std::shared_ptr<CusButton>& button);

private:
    std::shared_ptr<UILabel> lb_title_, lb_quantity_VOR_, lb_quantity_KEL_, lb_status_;
    std::shared_ptr<UIImageView> imgV_status_;
    std::shared_ptr<UIView> view_main_;
    std::shared_ptr<CusButton> btnDelete_;
    std::shared_ptr<WeldingsModel> data_;
    std::weak_ptr<WeldingsAcceptanceCellDelegate> delegate_;
};

// A material row: code, name with unit, issued, VOR and KEL quantities and
// the status icon, in five bordered boxes.
class MaterialAcceptanceTableViewCell : public UITableViewCell {
public:
    static constexpr const char* kNibName = "MaterialAcceptanceTableViewCell";
    MaterialAcceptanceTableViewCell();
    std::string className() const override { return kNibName; }

    std::shared_ptr<UIView> view1() const { return views_[0]; }
    std::shared_ptr<UIView> view5() const { return views_[4]; }
    std::shared_ptr<UILabel> lb_materialCode() const { return lb_materialCode_; }
    std::shared_ptr<UILabel> lb_materialZANout() const { return lb_materialZANout_; }
    std::shared_ptr<UILabel> lb_quantity_VOR() const { return lb_quantity_VOR_; }
    std::shared_ptr<UILabel> lb_quantity_KEL() const { return lb_quantity_KEL_; }
    std::shared_ptr<UILabel> lb_materialName() const { return lb_materialName_; }
    std::shared_ptr<NSLayoutConstraint> height_materialName() const { return height_materialName_; }
    std::shared_ptr<NSLayoutConstraint> width_lb_quantity_KEL() const { return width_lb_quantity_KEL_; }
    std::shared_ptr<UIView> lineKEL() const { return lineKEL_; }
    std::shared_ptr<UIImageView> imgV_status() const { return imgV_status_; }

    void awakeFromNib();

private:
    std::shared_ptr<UIView> views_[5];
    std::shared_ptr<UILabel> lb_materialCode_, lb_materialZANout_, lb_quantity_VOR_, lb_quantity_KEL_, lb_materialName_;
    std::shared_ptr<NSLayoutConstraint> height_materialName_, width_lb_quantity_KEL_;
    std::shared_ptr<UIView> lineKEL_;
    std::shared_ptr<UIImageView> imgV_status_;
};

// Replaces the view's tap recognisers by one carrying the row (nothing:
// the view takes no taps).
void setRowTap(const std::shared_ptr<UIView>& view, const NSIndexPath& row,
               std::function<void(const std::shared_ptr<CusGesture>& gesture)> action);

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

// The base of the acceptance step-two screens and the kept-acceptance
// list. The overlay and the alerts are those of the one form base; the
// screens keep their class names.
class BaseController : public BaseFormViewController {
public:
    explicit BaseController(const std::string& nibName) : BaseFormViewController(nibName, Naming::ByClass) {}
};
