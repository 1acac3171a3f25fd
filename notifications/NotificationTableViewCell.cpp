/*
 * Builds the row of a notification in code and fills it from a record. The constructor creates the
 * card and its labels once; bindingData then overwrites their contents each time the table reuses
 * the cell, and keeps the record so that the list can read it back when the row is tapped.
 */
#include "notifications/NotificationTableViewCell.h"

#include "foundation/records/NotificationRecords.h"
#include "foundation/utilities/DatetimeConvert.h"
#include "objects/VeveDataDefault.h"
#include "platform/graphics/UIImage.h"

UIColor NotificationTableViewCell::unseenColor() { return UIColor::colorWithRed(0, 166 / 255.0, 1.0, 0.1); }

NotificationTableViewCell::NotificationTableViewCell() {
    auto content = contentView();
    content->setBackgroundColor(UIColor::whiteColor());
    auto card = std::make_shared<UIView>(CGRectMake(8, 4, 359, 72));
    card->setOutletName("vContent");
    content->addSubview(card);
    // The weak outlet is set from a local shared pointer; once the constructor returns, the
    // parent's subview list is what keeps the card alive, so it must be added to the tree.
    vContent_ = card;
    auto logo = std::make_shared<UIImageView>(CGRectMake(8, 8, 30, 30));
    logo->setOutletName("vImgLogo");
    card->addSubview(logo);
    vImgLogo_ = logo;
    auto tool = std::make_shared<UILabel>(CGRectMake(46, 4, 200, 16));
    tool->setOutletName("lblToolName");
    card->addSubview(tool);
    lblToolName_ = tool;
    notiCreatedDatelbl_ = std::make_shared<UILabel>(CGRectMake(250, 4, 105, 16));
    notiCreatedDatelbl_->setOutletName("notiCreatedDatelbl");
    card->addSubview(notiCreatedDatelbl_);
    notiTitlelbl_ = std::make_shared<UILabel>(CGRectMake(46, 22, 305, 20));
    notiTitlelbl_->setOutletName("notiTitlelbl");
    card->addSubview(notiTitlelbl_);
    notiMessagelbl_ = std::make_shared<UILabel>(CGRectMake(46, 44, 305, 24));
    notiMessagelbl_->setOutletName("notiMessagelbl");
    card->addSubview(notiMessagelbl_);
}

void NotificationTableViewCell::bindingData(const std::shared_ptr<NotificationModel>& notification) {
    data_ = notification;
    // A null record clears data_ but leaves the old texts standing; a tap on such a row is then
    // ignored by the list.
    if (!notification) return;
    notiTitlelbl_->setText(notification->title());
    notiMessagelbl_->setText(notification->des());
    // Both colours are set explicitly because a reused cell may still carry the tint of the record
    // it showed before.
    if (auto card = vContent()) card->setBackgroundColor(notification->seen() ? UIColor::whiteColor() : unseenColor());
    notiCreatedDatelbl_->setText(DatetimeConvert::defaultTimeFormat().convertTimeString(notification->created_date()));
    VeveDataDefault::notiImgINameBy(notification->type(), [this](const std::string& name, const std::string& icon) {
        if (auto tool = lblToolName()) tool->setText(name);
        if (auto logo = vImgLogo()) logo->setImage(UIImage::imageNamed(icon));
    });
}
