/*
 * Builds the device popup and the table row that shows a device. The popup's buttons lead to two
 * handlers, and both end in the same delegate call, with a record for save and null for close. The
 * delegate is held weakly, so once it is gone neither button has an effect beyond the messages for
 * missing text.
 */
#include "checklists/container/AddThietBiViewController.h"

#include "platform/graphics/UIImage.h"

AddThietBiViewController::AddThietBiViewController() : BaseContainerViewController(kNibName) {}

void AddThietBiViewController::loadView() {
    CGFloat width = UIScreen::mainScreen().bounds().size.width;
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, width, 150));
    auto field = [&](const char* outlet, const char* placeholder, CGFloat y) {
        auto text = std::make_shared<UITextField>(CGRectMake(15, y, width - 30, 34));
        text->setOutletName(outlet);
        text->setPlaceholder(placeholder);
        text->setBorderStyle(UITextBorderStyleRoundedRect);
        root->addSubview(text);
        return text;
    };
    tenTbTxt_ = field("tenTbTxt", "Tên thiết bị", 10);
    soLuongTxt_ = field("soLuongTxt", "Số lượng", 54);
    // The button actions outlive loadView and are owned by the popup's own views, so they hold the
    // popup weakly to avoid a cycle.
    std::weak_ptr<AddThietBiViewController> self = sharedAs<AddThietBiViewController>();
    auto button = [&](const char* outlet, const char* title, CGFloat x, std::function<void()> action) {
        auto b = UIButton::buttonWithType(UIButtonTypeSystem);
        // On a screen 320 points wide each button is 130 wide, the first from 15 to 145 and the
        // second from 175 to 305.
        b->setFrame(CGRectMake(x, 100, width / 2 - 30, 40));
        b->setOutletName(outlet);
        b->setTitle(title);
        b->setAccessibilityLabel(title);
        b->addTarget(std::move(action), UIControlEventTouchUpInside);
        root->addSubview(b);
    };
    button("saveThietBiBtn", "Lưu", 15, [self] {
        if (auto popup = self.lock()) popup->saveThietBiBtn_touchUpInside();
    });
    button("closeAddThietBiBtn", "Đóng", width / 2 + 15, [self] {
        if (auto popup = self.lock()) popup->closeAddThietBiBtn_touchUpInside();
    });
    setView(root);
}

void AddThietBiViewController::saveThietBiBtn_touchUpInside() {
    // Before loadView has run the fields are null and count as empty, which leads to the message
    // for both missing.
    std::string name = tenTbTxt_ ? tenTbTxt_->text() : "";
    std::string quantity = soLuongTxt_ ? soLuongTxt_->text() : "";
    if (name.empty() || quantity.empty()) {
        // The name is tested first: with no name, the quantity decides between the message for
        // both and the one for the name; with a name, only the quantity can be missing.
        showAlertBox(kAlertTitle, name.empty() ? (quantity.empty() ? kBothMissing : kNameMissing) : kQuantityMissing);
        return;
    }
    auto thietBi = std::make_shared<ThietBiRecord>();
    thietBi->setTentb(name);
    thietBi->setSoluong(quantity);
    if (auto owner = delegate()) owner->ClosePopupAddThietBi(thietBi);
}

void AddThietBiViewController::closeAddThietBiBtn_touchUpInside() {
    if (auto owner = delegate()) owner->ClosePopupAddThietBi(nullptr);
}

// The columns follow the screen width when the cell is made. At 320 points the name spans 15 to
// 191, the quantity 192 to 272 and the delete button 275 to 303.
ThietBiCell::ThietBiCell() : UITableViewCell(UITableViewCellStyleDefault, kNibName) {
    CGFloat width = UIScreen::mainScreen().bounds().size.width;
    setFrame(CGRectMake(0, 0, width, 32));
    tenTbLbl_ = std::make_shared<UILabel>(CGRectMake(15, 4, width * 0.55, 24));
    tenTbLbl_->setOutletName("tenTbLbl");
    soLuongLbl_ = std::make_shared<UILabel>(CGRectMake(width * 0.6, 4, width * 0.25, 24));
    soLuongLbl_->setOutletName("soLuongLbl");
    deleteBtn_ = std::make_shared<CustomButton>(CGRectMake(width - 45, 2, 28, 28));
    deleteBtn_->setOutletName("deleteBtn");
    deleteBtn_->setImage(UIImage::imageNamed("ic_delete"));
    deleteBtn_->setAccessibilityLabel("Xoá");
    contentView()->addSubview(tenTbLbl_);
    contentView()->addSubview(soLuongLbl_);
    contentView()->addSubview(deleteBtn_);
}
