/*
 * Builds the menu rows and the section header in code: the constructors create the subviews at
 * fixed frames, name them as outlets and add them to the content view. Callers then fill them
 * through the accessors, except for the notification filter row, which fills itself from a model.
 * Rows can be reused, so whatever sets their content has to overwrite what the previous use left.
 */
#include "shell/LeftMenuCells.h"

#include "foundation/records/NotificationRecords.h"
#include "objects/VeveDataDefault.h"
#include "platform/graphics/UIImage.h"

LeftSubMenuTableViewCell::LeftSubMenuTableViewCell() : UITableViewCell(UITableViewCellStyleDefault, "") {
    setFrame(CGRectMake(0, 0, 270, 44));
    itemLeftSubMenuImg_ = std::make_shared<UIImageView>(CGRectMake(15, 11, 22, 22));
    itemLeftSubMenuImg_->setOutletName("itemLeftSubMenuImg");
    itemLeftSubMenuImg_->setContentMode(UIViewContentModeCenter);
    // The title starts at 52, which is the icon's 15 margin, its 22 width and a gap of 15; the two
    // constraints below start with that same width and gap.
    itemLeftSubMenuLbl_ = std::make_shared<UILabel>(CGRectMake(52, 0, 180, 44));
    itemLeftSubMenuLbl_->setOutletName("itemLeftSubMenuLbl");
    checkImageView_ = std::make_shared<UIImageView>(CGRectMake(238, 12, 20, 20));
    checkImageView_->setOutletName("checkImageView");
    contentView()->addSubview(itemLeftSubMenuImg_);
    contentView()->addSubview(itemLeftSubMenuLbl_);
    contentView()->addSubview(checkImageView_);
    widthImageMenu_ = std::make_shared<NSLayoutConstraint>(22);
    widthImageMenu_->setOutletName("widthImageMenu");
    leadingTitleConstraint_ = std::make_shared<NSLayoutConstraint>(15);
    leadingTitleConstraint_->setOutletName("leadingTitleConstraint");
    addConstraint(widthImageMenu_);
    addConstraint(leadingTitleConstraint_);
}

// Can be called again on a reused row. The constraints are reset before the null check, so a null
// item restores the layout but leaves the earlier text and images in place.
void LeftSubMenuTableViewCell::setDataNotificationWith(const std::shared_ptr<ListNotiToolModel>& item,
                                                       const std::string& selectedType) {
    widthImageMenu_->setConstant(22);
    leadingTitleConstraint_->setConstant(15);
    if (!item) return;
    itemLeftSubMenuLbl_->setText(item->_description());
    // Setting null for an unselected row clears a check mark left from earlier use.
    checkImageView_->setImage(selectedType == item->type() ? UIImage::imageNamed("ic_check") : nullptr);
    // The "all" row has no icon, so its icon width and title gap shrink to 0 and the text can move
    // left. Both branches set the image, which keeps an old icon from staying.
    if (item->type() == "all") {
        widthImageMenu_->setConstant(0);
        leadingTitleConstraint_->setConstant(0);
        itemLeftSubMenuImg_->setImage(nullptr);
    } else {
        itemLeftSubMenuImg_->setImage(UIImage::imageNamed(VeveDataDefault::notiImgIconBy(item->type())));
    }
}

MainHeaderTableViewCell::MainHeaderTableViewCell() : UITableViewHeaderFooterView("MainHeaderTableViewCell") {
    setFrame(CGRectMake(0, 0, 375, 40));
    imgIcon_ = std::make_shared<UIImageView>(CGRectMake(15, 9, 22, 22));
    imgIcon_->setOutletName("imgIcon");
    // 47 is the icon's 15 margin, its 22 width and a gap of 10.
    lblTitle_ = std::make_shared<UILabel>(CGRectMake(47, 0, 300, 40));
    lblTitle_->setOutletName("lblTitle");
    contentView()->addSubview(imgIcon_);
    contentView()->addSubview(lblTitle_);
}

LeftMenuTableViewCell::LeftMenuTableViewCell() : UITableViewCell(UITableViewCellStyleDefault, "LeftMenuTableViewCell") {
    setFrame(CGRectMake(0, 0, 270, 44));
    itemLeftMenuImg_ = std::make_shared<UIImageView>(CGRectMake(15, 11, 22, 22));
    itemLeftMenuImg_->setOutletName("itemLeftMenuImg");
    itemLeftMenuLbl_ = std::make_shared<UILabel>(CGRectMake(52, 0, 200, 44));
    itemLeftMenuLbl_->setOutletName("itemLeftMenuLbl");
    contentView()->addSubview(itemLeftMenuImg_);
    contentView()->addSubview(itemLeftMenuLbl_);
}

// The identifier equals the one LeftMenuTableViewController registers and dequeues this class
// under; keep the two the same.
SubMenuTableViewCell::SubMenuTableViewCell() : UITableViewCell(UITableViewCellStyleDefault, "LeftSubMenuIndefineCell") {
    setFrame(CGRectMake(0, 0, 375, 50));
    imv_Icon_ = std::make_shared<UIImageView>(CGRectMake(30, 0, 50, 50));
    imv_Icon_->setOutletName("imv_Icon");
    // Centre mode draws the image at its own size, so a 22 high icon sits in the 50 high box with
    // 14 above and below.
    imv_Icon_->setContentMode(UIViewContentModeCenter);
    lbl_SubMenu_ = std::make_shared<UILabel>(CGRectMake(85, 0, 280, 50));
    lbl_SubMenu_->setOutletName("lbl_SubMenu");
    lbl_SubMenu_->setText("");
    lbl_SubMenu_->setFont(UIFont::fontWithName("STHeitiSC-Light", 18));
    lbl_SubMenu_->setTextColor(UIColor::blackColor());
    contentView()->addSubview(imv_Icon_);
    contentView()->addSubview(lbl_SubMenu_);
}
