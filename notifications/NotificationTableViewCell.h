// A row of the notification centre: the kind's icon and name, the title,
// the message and the creation time as a relative time; the card of an
// unseen notification is tinted.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIKit.h"

class NotificationModel;

class NotificationTableViewCell : public UITableViewCell {
public:
    static constexpr const char* kNibName = "NotificationTableViewCell";
    // The tint of an unseen notification's card (and of the kind filter).
    static UIColor unseenColor();

    NotificationTableViewCell();
    std::string className() const override { return kNibName; }

    std::shared_ptr<UIImageView> vImgLogo() const { return vImgLogo_.lock(); }
    std::shared_ptr<UIView> vContent() const { return vContent_.lock(); }
    std::shared_ptr<UILabel> notiTitlelbl() const { return notiTitlelbl_; }
    std::shared_ptr<UILabel> notiMessagelbl() const { return notiMessagelbl_; }
    std::shared_ptr<UILabel> notiCreatedDatelbl() const { return notiCreatedDatelbl_; }
    std::shared_ptr<UILabel> lblToolName() const { return lblToolName_.lock(); }
    std::shared_ptr<NotificationModel> data() const { return data_; }

    void bindingData(const std::shared_ptr<NotificationModel>& notification);

private:
    // The weak outlets are held by the view tree.
    std::weak_ptr<UIImageView> vImgLogo_;
    std::weak_ptr<UIView> vContent_;
    std::shared_ptr<UILabel> notiTitlelbl_;
    std::shared_ptr<UILabel> notiMessagelbl_;
    std::shared_ptr<UILabel> notiCreatedDatelbl_;
    std::weak_ptr<UILabel> lblToolName_;
    std::shared_ptr<NotificationModel> data_;
};
