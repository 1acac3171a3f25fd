#include "acceptance/AcceptanceCells.h"

#include "foundation/helper/VeveHelper.h"
#include "platform/ui/ProgressHUD.h"

namespace {

template <class T>
std::shared_ptr<T> acceptanceCellPart(const std::shared_ptr<UIView>& parent, const char* outlet, CGRect frame) {
    auto part = std::make_shared<T>(frame);
    part->setOutletName(outlet);
    parent->addSubview(part);
    return part;
}

}  // namespace

AcceptanceStepOneCellController::AcceptanceStepOneCellController(const std::string& nibName)
    : UITableViewCell(UITableViewCellStyleDefault, nibName), nibName_(nibName) {
    setFrame(CGRectMake(0, 0, 375, 45));
    view_main_ = acceptanceCellPart<UIView>(contentView(), "view_main", CGRectMake(0, 0, 375, 45));
    lb_title_ = acceptanceCellPart<UILabel>(view_main_, "lb_title", CGRectMake(10, 0, 255, 45));
    lb_status_ = acceptanceCellPart<UILabel>(view_main_, "lb_status", CGRectMake(265, 0, 100, 45));
}

AcceptanceUploadLaterTableViewCell::AcceptanceUploadLaterTableViewCell()
    : UITableViewCell(UITableViewCellStyleDefault, kNibName) {
    setFrame(CGRectMake(0, 0, 375, 70));
    planCodeLbl_ = acceptanceCellPart<UILabel>(contentView(), "planCodeLbl", CGRectMake(15, 8, 345, 24));
    tdNameLbl_ = acceptanceCellPart<UILabel>(contentView(), "tdNameLbl", CGRectMake(15, 38, 345, 24));
}

void BaseController::showLoading() { hud_ = ProgressHUD::showHUDAddedTo(view(), true); }

void BaseController::hideLoading() {
    ProgressHUD::hideAllHUDsForView(view(), true);
    if (hud_) hud_->removeFromSuperview();
    hud_.reset();
}

void BaseController::showAlertBox(const std::string& title, const std::string& message) {
    VeveHelper::showAlertVCtrlYesNo(sharedAs<UIViewController>(), title, message, "OK");
}
