#include "acceptance/AcceptanceCells.h"

#include "foundation/controls/CustomControls.h"
#include "foundation/records/AcceptanceRecords.h"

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

WeldingsAcceptanceTableViewCell::WeldingsAcceptanceTableViewCell()
    : UITableViewCell(UITableViewCellStyleDefault, kNibName) {
    setFrame(CGRectMake(0, 0, 375, 45));
    view_main_ = acceptanceCellPart<UIView>(contentView(), "view_main", CGRectMake(0, 0, 375, 45));
    lb_title_ = acceptanceCellPart<UILabel>(view_main_, "lb_title", CGRectMake(10, 0, 150, 45));
    lb_quantity_VOR_ = acceptanceCellPart<UILabel>(view_main_, "lb_quantity_VOR", CGRectMake(160, 0, 50, 45));
    lb_quantity_KEL_ = acceptanceCellPart<UILabel>(view_main_, "lb_quantity_KEL", CGRectMake(210, 0, 50, 45));
    imgV_status_ = acceptanceCellPart<UIImageView>(view_main_, "imgV_status", CGRectMake(265, 10, 24, 24));
    lb_status_ = acceptanceCellPart<UILabel>(view_main_, "lb_status", CGRectMake(265, 0, 100, 45));
    btnDelete_ = acceptanceCellPart<CusButton>(view_main_, "btnDelete", CGRectMake(330, 5, 35, 35));
    btnDelete_->setTitle("Xoá");
    for (const auto& part : std::vector<std::shared_ptr<UIView>>{lb_quantity_VOR_, lb_quantity_KEL_, imgV_status_, lb_status_})
        part->setUserInteractionEnabled(false);
}

void WeldingsAcceptanceTableViewCell::setDelegate(std::weak_ptr<WeldingsAcceptanceCellDelegate> delegate) {
    delegate_ = std::move(delegate);
    if (btnDelete_->hasActionsForControlEvents(UIControlEventTouchUpInside)) return;
    std::weak_ptr<WeldingsAcceptanceTableViewCell> weak =
        std::static_pointer_cast<WeldingsAcceptanceTableViewCell>(shared_from_this());
    btnDelete_->addTarget(
        [weak](const std::shared_ptr<UIControl>& control) {
            auto self = weak.lock();
            auto button = std::dynamic_pointer_cast<CusButton>(control);
            if (self && button) self->btnDelete_Touchup(button);
        },
        UIControlEventTouchUpInside);
}

void WeldingsAcceptanceTableViewCell::bindingData(const std::shared_ptr<WeldingsModel>& record) {
    data_ = record;
    btnDelete_->setSender(record);
}

void WeldingsAcceptanceTableViewCell::btnDelete_Touchup(const std::shared_ptr<CusButton>& button) {
    if (auto delegate = delegate_.lock()) delegate->deleteItem(button);
}

MaterialAcceptanceTableViewCell::MaterialAcceptanceTableViewCell()
    : UITableViewCell(UITableViewCellStyleDefault, kNibName) {
    setFrame(CGRectMake(0, 0, 375, 44));
    const CGFloat lefts[5] = {0, 70, 230, 275, 320};
    const CGFloat widths[5] = {70, 160, 45, 45, 55};
    for (int i = 0; i < 5; ++i)
        views_[i] = acceptanceCellPart<UIView>(contentView(), ("view" + std::to_string(i + 1)).c_str(),
                                               CGRectMake(lefts[i], 0, widths[i], 44));
    lb_materialCode_ = acceptanceCellPart<UILabel>(views_[0], "lb_materialCode", CGRectMake(2, 0, 66, 44));
    lb_materialName_ = acceptanceCellPart<UILabel>(views_[1], "lb_materialName", CGRectMake(2, 0, 156, 21));
    lb_materialZANout_ = acceptanceCellPart<UILabel>(views_[2], "lb_materialZANout", CGRectMake(2, 0, 41, 44));
    lb_quantity_VOR_ = acceptanceCellPart<UILabel>(views_[3], "lb_quantity_VOR", CGRectMake(2, 0, 41, 44));
    lineKEL_ = acceptanceCellPart<UIView>(views_[4], "lineKEL", CGRectMake(0, 0, 1, 44));
    lb_quantity_KEL_ = acceptanceCellPart<UILabel>(views_[4], "lb_quantity_KEL", CGRectMake(2, 0, 40, 44));
    imgV_status_ = acceptanceCellPart<UIImageView>(views_[4], "imgV_status", CGRectMake(30, 10, 24, 24));
    height_materialName_ = std::make_shared<NSLayoutConstraint>(21);
    width_lb_quantity_KEL_ = std::make_shared<NSLayoutConstraint>(40);
    for (const auto& part : std::vector<std::shared_ptr<UIView>>{lb_quantity_VOR_, lb_quantity_KEL_, imgV_status_})
        part->setUserInteractionEnabled(false);
    awakeFromNib();
}

void MaterialAcceptanceTableViewCell::awakeFromNib() {
    for (const auto& box : views_) {
        box->layer()->setBorderColor(UIColor::lightGrayColor());
        box->layer()->setBorderWidth(0.5);
    }
}

void setRowTap(const std::shared_ptr<UIView>& view, const NSIndexPath& row,
               std::function<void(const std::shared_ptr<CusGesture>& gesture)> action) {
    for (auto recognizer : std::vector<std::shared_ptr<UIGestureRecognizer>>(view->gestureRecognizers()))
        view->removeGestureRecognizer(recognizer);
    view->setUserInteractionEnabled(action != nullptr);
    if (!action) return;
    auto tap = std::make_shared<CusGesture>();
    tap->setSender(row);
    tap->addTarget([action](const std::shared_ptr<UIGestureRecognizer>& recognizer) {
        if (auto gesture = std::dynamic_pointer_cast<CusGesture>(recognizer)) action(gesture);
    });
    view->addGestureRecognizer(tap);
}

AcceptanceUploadLaterTableViewCell::AcceptanceUploadLaterTableViewCell()
    : UITableViewCell(UITableViewCellStyleDefault, kNibName) {
    setFrame(CGRectMake(0, 0, 375, 70));
    planCodeLbl_ = acceptanceCellPart<UILabel>(contentView(), "planCodeLbl", CGRectMake(15, 8, 345, 24));
    tdNameLbl_ = acceptanceCellPart<UILabel>(contentView(), "tdNameLbl", CGRectMake(15, 38, 345, 24));
}
