// The cells and header views of the side menus.
//   - LeftSubMenuTableViewCell (nib "LeftSubMenuTableViewCell"): a row of
//     the side menu, also a row of the notification centre's type filter;
//   - MainHeaderTableViewCell (nib "MainHeaderTableViewCell"): the section
//     header the hub lists register on their tables;
//   - LeftMenuTableViewCell: the spare row cell of the menu's layout;
//   - SubMenuTableViewCell: a sub-entry row of the table-based menu, built in
//     code.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIKit.h"

class ListNotiToolModel;

class LeftSubMenuTableViewCell : public UITableViewCell {
public:
    LeftSubMenuTableViewCell();
    std::shared_ptr<UILabel> itemLeftSubMenuLbl() const { return itemLeftSubMenuLbl_; }
    std::shared_ptr<UIImageView> itemLeftSubMenuImg() const { return itemLeftSubMenuImg_; }
    std::shared_ptr<UIImageView> checkImageView() const { return checkImageView_; }
    std::shared_ptr<NSLayoutConstraint> widthImageMenu() const { return widthImageMenu_; }
    std::shared_ptr<NSLayoutConstraint> leadingTitleConstraint() const { return leadingTitleConstraint_; }

    // A row of the notification type filter: the kind's description, its
    // icon (none for "all") and a check mark when it is the selected type.
    void setDataNotificationWith(const std::shared_ptr<ListNotiToolModel>& item, const std::string& selectedType);
    std::string className() const override { return "LeftSubMenuTableViewCell"; }

private:
    std::shared_ptr<UILabel> itemLeftSubMenuLbl_;
    std::shared_ptr<UIImageView> itemLeftSubMenuImg_;
    std::shared_ptr<UIImageView> checkImageView_;
    std::shared_ptr<NSLayoutConstraint> widthImageMenu_;
    std::shared_ptr<NSLayoutConstraint> leadingTitleConstraint_;
};

class MainHeaderTableViewCell : public UITableViewHeaderFooterView {
public:
    MainHeaderTableViewCell();
    std::shared_ptr<UIImageView> imgIcon() const { return imgIcon_; }
    std::shared_ptr<UILabel> lblTitle() const { return lblTitle_; }
    std::string className() const override { return "MainHeaderTableViewCell"; }

private:
    std::shared_ptr<UIImageView> imgIcon_;
    std::shared_ptr<UILabel> lblTitle_;
};

class LeftMenuTableViewCell : public UITableViewCell {
public:
    LeftMenuTableViewCell();
    std::shared_ptr<UILabel> itemLeftMenuLbl() const { return itemLeftMenuLbl_; }
    std::shared_ptr<UIImageView> itemLeftMenuImg() const { return itemLeftMenuImg_; }
    std::string className() const override { return "LeftMenuTableViewCell"; }

private:
    std::shared_ptr<UILabel> itemLeftMenuLbl_;
    std::shared_ptr<UIImageView> itemLeftMenuImg_;
};

class SubMenuTableViewCell : public UITableViewCell {
public:
    SubMenuTableViewCell();
    std::shared_ptr<UIImageView> imv_Icon() const { return imv_Icon_; }
    std::shared_ptr<UILabel> lbl_SubMenu() const { return lbl_SubMenu_; }
    std::string className() const override { return "SubMenuTableViewCell"; }

private:
    std::shared_ptr<UIImageView> imv_Icon_;
    std::shared_ptr<UILabel> lbl_SubMenu_;
};
