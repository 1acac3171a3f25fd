/*
 * Builds the checklist row in code, with fixed frames inside a 375 by 160 cell. Views get an
 * outlet name and join the content view, and the members keep them for whoever fills the row
 * later. No checklist data is set here.
 */
#include "checklists/hub/MainPOPTableViewCell.h"

#include "platform/graphics/UIImage.h"

MainPOPTableViewCell::MainPOPTableViewCell() : UITableViewCell(UITableViewCellStyleDefault, kNibName) {
    setFrame(CGRectMake(0, 0, 375, 160));
    // Shared by the five labels, which step down 28 points from 10 to 122. Each ends at x 320, 5
    // points before the location button.
    auto label = [this](const char* outlet, CGFloat y) {
        auto view = std::make_shared<UILabel>(CGRectMake(70, y, 250, 24));
        view->setOutletName(outlet);
        contentView()->addSubview(view);
        return view;
    };
    imgChecklist_ = std::make_shared<UIImageView>(CGRectMake(15, 15, 40, 40));
    imgChecklist_->setOutletName("imgChecklist");
    contentView()->addSubview(imgChecklist_);
    lblPOP_ = label("lblPOP", 10);
    lblCode_ = label("lblCode", 38);
    lblTime_ = label("lblTime", 66);
    lblType_ = label("lblType", 94);
    lblStatus_ = label("lblStatus", 122);
    imgStatus_ = std::make_shared<UIImageView>(CGRectMake(15, 120, 24, 24));
    imgStatus_->setOutletName("imgStatus");
    contentView()->addSubview(imgStatus_);
    btnLocation_ = std::make_shared<CustomButton>(CGRectMake(325, 60, 40, 40));
    btnLocation_->setOutletName("btnLocation");
    btnLocation_->setImage(UIImage::imageNamed("ic_location"));
    btnLocation_->setAccessibilityLabel("Bản đồ");
    contentView()->addSubview(btnLocation_);
    // Zero-sized and hidden, so it is reachable by its outlet name but takes no taps from the row.
    TouchUpInside_ = std::make_shared<UIButton>(CGRectMake(0, 0, 0, 0));
    TouchUpInside_->setOutletName("TouchUpInside");
    TouchUpInside_->setHidden(true);
    contentView()->addSubview(TouchUpInside_);
}
