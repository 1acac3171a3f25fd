/*
 * Builds the three row cells in code, giving each part the outlet name and frame its nib would.
 * Two templates of work repeat throughout: starCellPart makes a view and hangs it in a host,
 * starCellConstraint does the same for a constraint. The cell keeps the returned pointer in a
 * member, so the screens and the view tree reach one and the same object. Parts added later lie
 * above earlier ones.
 */
#include "star_rating/StarRateCells.h"

#include "platform/graphics/UIImage.h"

namespace {

// The frame is in the coordinates of the host, so a part moved to another host needs new numbers.
template <class View>
std::shared_ptr<View> starCellPart(const std::shared_ptr<UIView>& host, const char* outlet, CGRect frame) {
    auto view = std::make_shared<View>(frame);
    view->setOutletName(outlet);
    host->addSubview(view);
    return view;
}

std::shared_ptr<NSLayoutConstraint> starCellConstraint(const std::shared_ptr<UIView>& host, const char* outlet,
                                                       CGFloat constant) {
    auto constraint = std::make_shared<NSLayoutConstraint>(constant);
    constraint->setOutletName(outlet);
    host->addConstraint(constraint);
    return constraint;
}

}  // namespace

// The text rows start at y 8 and step by 26 (34, 60, 86, 112, 138), each 24 high. The height of
// 195 matches the row height the list screen returns for this cell.
MainPOPStarRateTableViewCell::MainPOPStarRateTableViewCell() : UITableViewCell(UITableViewCellStyleDefault, kNibName) {
    setFrame(CGRectMake(0, 0, 375, 195));
    auto content = contentView();
    imgChecklist_ = starCellPart<UIImageView>(content, "imgChecklist", CGRectMake(15, 15, 40, 40));
    lblPOP_ = starCellPart<UILabel>(content, "lblPOP", CGRectMake(70, 8, 250, 24));
    lblCode_ = starCellPart<UILabel>(content, "lblCode", CGRectMake(70, 34, 250, 24));
    lblTime_ = starCellPart<UILabel>(content, "lblTime", CGRectMake(70, 60, 250, 24));
    lblType_ = starCellPart<UILabel>(content, "lblType", CGRectMake(70, 86, 250, 24));
    // Shares its frame with lblObserver; showing both would draw one text over the other.
    lblType_->setHidden(true);
    lblObserver_ = starCellPart<UILabel>(content, "lblObserver", CGRectMake(70, 86, 250, 24));
    lblPhone_ = starCellPart<UILabel>(content, "lblPhone", CGRectMake(70, 112, 250, 24));
    lblStatus_ = starCellPart<UILabel>(content, "lblStatus", CGRectMake(70, 138, 250, 24));
    imgStatus_ = starCellPart<UIImageView>(content, "imgStatus", CGRectMake(15, 138, 24, 24));
    btnLocation_ = starCellPart<CustomButton>(content, "btnLocation", CGRectMake(325, 75, 40, 40));
    btnLocation_->setImage(UIImage::imageNamed("ic_location"));
    btnLocation_->setAccessibilityLabel("Bản đồ");
    // Has no size and is hidden, so it takes no taps as built.
    TouchUpInside_ = starCellPart<UIButton>(content, "TouchUpInside", CGRectMake(0, 0, 0, 0));
    TouchUpInside_->setHidden(true);
}

AttributeRateCell::AttributeRateCell() : UITableViewCell(UITableViewCellStyleDefault, kNibName) {
    setFrame(CGRectMake(0, 0, 375, 100));
    auto content = contentView();
    // Ends at x 300 (15 + 285), 10 short of the switch at 310.
    lb_title_ = starCellPart<UILabel>(content, "lb_title", CGRectMake(15, 10, 285, 21));
    height_lb_title_ = starCellConstraint(content, "height_lb_title", 21);
    switch_status_ = starCellPart<CusSwitch>(content, "switch_status", CGRectMake(310, 6, 51, 31));
    viewContainImageRate_ = starCellPart<UIView>(content, "viewContainImageRate", CGRectMake(15, 35, 90, 60));
    viewContainImageRate_->layer()->setBorderWidth(1);
    viewContainImageRate_->layer()->setBorderColor(UIColor::lightGrayColor());
    // Hosted by the bordered box, not the content view, so 0, 0 is the box's corner and 90 by 60
    // fills it.
    imageRate_ = starCellPart<UIImageView>(viewContainImageRate_, "imageRate", CGRectMake(0, 0, 90, 60));
    imageRate_->setAccessibilityLabel("Ảnh đánh giá");
    // Centred in the box: (90 - 24) / 2 = 33 and (60 - 24) / 2 = 18. It is added after the photo
    // and so lies above it.
    imageCamera_ = starCellPart<UIImageView>(viewContainImageRate_, "imageCamera", CGRectMake(33, 18, 24, 24));
    imageCamera_->setImage(UIImage::imageNamed("ic_camera"));
    bt_delete_ = starCellPart<CustomButton>(content, "bt_delete", CGRectMake(110, 35, 60, 24));
    bt_delete_->setTitle("Xoá ảnh");
}

AttributeRateOtherCell::AttributeRateOtherCell() : UITableViewCell(UITableViewCellStyleDefault, kNibName) {
    setFrame(CGRectMake(0, 0, 375, 100));
    auto content = contentView();
    // With no switch beside it, the title takes 345 points instead of the 285 of
    // AttributeRateCell.
    lb_title_ = starCellPart<UILabel>(content, "lb_title", CGRectMake(15, 8, 345, 21));
    height_lb_title_ = starCellConstraint(content, "height_lb_title", 21);
    tv_comment_ = starCellPart<UITextView>(content, "tv_comment", CGRectMake(15, 35, 345, 58));
    margin_bottom_tv_comment_ = starCellConstraint(content, "margin_bottom_tv_comment", 0);
}
