#include "outside_plant/task_lists/MainNgoaiViCell.h"

#include "platform/graphics/UIImage.h"

namespace {

UIColor rowRgb(int red, int green, int blue) {
    return UIColor::colorWithRed(red / 255.0, green / 255.0, blue / 255.0, 1);
}

}  // namespace

MainNgoaiViCell::MainNgoaiViCell() : UITableViewCell(UITableViewCellStyleDefault, kNibName) {
    setFrame(CGRectMake(0, 0, 375, 166));
    auto label = [this](const char* outlet, CGFloat y) {
        auto view = std::make_shared<UILabel>(CGRectMake(70, y, 250, 24));
        view->setOutletName(outlet);
        contentView()->addSubview(view);
        return view;
    };
    auto image = [this](const char* outlet, CGRect frame) {
        auto view = std::make_shared<UIImageView>(frame);
        view->setOutletName(outlet);
        contentView()->addSubview(view);
        return view;
    };
    auto button = [this](const char* outlet, const char* icon, const char* caption, CGFloat y) {
        auto view = std::make_shared<CustomButton>(CGRectMake(325, y, 40, 40));
        view->setOutletName(outlet);
        view->setImage(UIImage::imageNamed(icon));
        view->setAccessibilityLabel(caption);
        contentView()->addSubview(view);
        return view;
    };
    imgChecklist_ = image("imgChecklist", CGRectMake(15, 15, 40, 40));
    lblPOP_ = label("lblPOP", 10);
    lblCode_ = label("lblCode", 38);
    lblTime_ = label("lblTime", 66);
    lblType_ = label("lblType", 94);
    lblStatus_ = label("lblStatus", 122);
    imgStatus_ = image("imgStatus", CGRectMake(15, 120, 24, 24));
    btnLocation_ = button("btnLocation", "ic_location", "Bản đồ", 40);
    btnDelete_ = button("btnDelete", "ic_delete", "Xoá", 90);
}

MainNgoaiViCell::Look MainNgoaiViCell::lookOf(int tab, const std::string& status) {
    if (tab == 1) {
        if (status == "Chưa thực hiện") return {true, false, rowRgb(255, 200, 44), "ic_deactive"};
        return {true, false, rowRgb(119, 211, 83), "ic_inprogress"};
    }
    if (tab == 2) {
        if (status == "Đã hoàn thành" || status == "Đã hoàn thành (Chờ đánh giá)")
            return {true, false, rowRgb(255, 144, 82), "ic_active_wait_rating"};
        return {true, false, rowRgb(6, 177, 84), "ic_active"};
    }
    return {false, true, rowRgb(249, 95, 98), "ic_wait_upload"};
}

void MainNgoaiViCell::bindingData(const std::shared_ptr<CheckListRecord>& record, int withTabActice,
                                  const std::string& typeNgoaiVi) {
    data_ = record ? record : std::make_shared<CheckListRecord>();
    lblPOP_->setText(data_->ch_namePop() + " " + data_->ch_popName());
    lblTime_->setText("Thời gian: " + data_->ch_timeLine());
    bool maintenance = typeNgoaiVi == "BTNV";
    lblCode_->setText(std::string(maintenance ? "Mã bảo trì: " : "Mã khảo sát: ") + data_->ch_maintainCode());
    lblType_->setText(std::string(maintenance ? "Loại bảo trì: " : "Loại khảo sát: ") + data_->ch_checkListType());
    lblStatus_->setText(data_->ch_status());
    Look look = lookOf(withTabActice, data_->ch_status());
    lblStatus_->setTextColor(look.statusColour);
    imgStatus_->setImage(UIImage::imageNamed(look.statusIcon));
    bool noPosition = data_->ch_type() == "cap" || data_->ch_type() == "hambe";
    btnLocation_->setHidden(!look.locationShown || noPosition);
    btnDelete_->setHidden(!look.deleteShown);
    std::weak_ptr<MainNgoaiViCell> weak = std::static_pointer_cast<MainNgoaiViCell>(shared_from_this());
    btnLocation_->removeAllTargets();
    btnLocation_->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->btnLocaion_Touchup();
        },
        UIControlEventTouchUpInside);
    btnDelete_->removeAllTargets();
    btnDelete_->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->btnDelete_Touchup();
        },
        UIControlEventTouchUpInside);
}

void MainNgoaiViCell::btnLocaion_Touchup() {
    if (auto delegate = cellDelegate()) delegate->mainCellLocation(data_);
}

void MainNgoaiViCell::btnDelete_Touchup() {
    if (auto delegate = cellDelegate()) delegate->mainCellDelete(data_);
}
