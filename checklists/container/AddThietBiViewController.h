// The entry of one further device of step 9: a popup with the device's name
// (tenTbTxt) and quantity (soLuongTxt). Save with both texts typed hands a
// new ThietBiRecord (texts as typed, the quantity never read as a number)
// to the delegate; a missing text shows its message under "Thông Báo" and
// the popup stays with what was typed. Close hands nothing. The delegate,
// not the popup, dismisses it.
//
// ThietBiCell is the row that shows one device: its name (tenTbLbl), its
// quantity (soLuongLbl) and its delete button (deleteBtn, whose index the
// table's owner sets).
#pragma once

#include <memory>
#include <string>

#include "checklists/container/BaseContainerViewController.h"
#include "checklists/hub/KeyValueModel.h"
#include "foundation/controls/CustomControls.h"
#include "platform/ui/UIKit.h"

class AddThietBiDelegate {
public:
    virtual ~AddThietBiDelegate() = default;
    // The new device, or nothing when the popup was closed.
    virtual void ClosePopupAddThietBi(const std::shared_ptr<ThietBiRecord>& thietBi) = 0;
};

class AddThietBiViewController : public BaseContainerViewController {
public:
    static constexpr const char* kNibName = "AddThietBiViewController";
    static constexpr const char* kBothMissing = "Vui lòng nhập Tên thiết bị và Số lượng!";
    static constexpr const char* kNameMissing = "Vui lòng nhập Tên thiết bị!";
    static constexpr const char* kQuantityMissing = "Vui lòng nhập Số lượng!";

    AddThietBiViewController();
    std::string screenName() const override { return kNibName; }
    void loadView() override;

    std::shared_ptr<UITextField> tenTbTxt() const { return tenTbTxt_; }
    std::shared_ptr<UITextField> soLuongTxt() const { return soLuongTxt_; }
    std::shared_ptr<AddThietBiDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<AddThietBiDelegate>& delegate) { delegate_ = delegate; }

    void saveThietBiBtn_touchUpInside();
    void closeAddThietBiBtn_touchUpInside();

private:
    std::shared_ptr<UITextField> tenTbTxt_;
    std::shared_ptr<UITextField> soLuongTxt_;
    std::weak_ptr<AddThietBiDelegate> delegate_;
};

class ThietBiCell : public UITableViewCell {
public:
    static constexpr const char* kNibName = "ThietBiCell";
    ThietBiCell();
    std::shared_ptr<UILabel> tenTbLbl() const { return tenTbLbl_; }
    std::shared_ptr<UILabel> soLuongLbl() const { return soLuongLbl_; }
    std::shared_ptr<CustomButton> deleteBtn() const { return deleteBtn_; }

private:
    std::shared_ptr<UILabel> tenTbLbl_;
    std::shared_ptr<UILabel> soLuongLbl_;
    std::shared_ptr<CustomButton> deleteBtn_;
};
