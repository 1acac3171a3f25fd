/*
 * Builds the card's labels, mark and button in code, with fixed frames and empty label texts;
 * DiaryViewController fills them for an entry in cellForRowAtIndexPath. The mark is rounded at the
 * end of construction and again after that method has handed the card to the table.
 */
#include "diary/DiaryTableViewCell.h"

#include "diary/DiaryLayout.h"


DiaryTableViewCell::DiaryTableViewCell() {
    setReuseIdentifier(kNibName);
    auto content = contentView();
    lblNgay_ = DiaryLayout::label(content, "lblNgay", "", CGRectMake(12, 10, 60, 40));
    lblThangNam_ = DiaryLayout::label(content, "lblThangNam", "", CGRectMake(80, 10, 160, 20));
    lblGio_ = DiaryLayout::label(content, "lblGio", "", CGRectMake(250, 10, 60, 20));
    lblcurrentDay_ = DiaryLayout::label(content, "lblcurrentDay", "", CGRectMake(80, 32, 160, 20));
    lblMucDich_ = DiaryLayout::label(content, "lblMucDich", "", CGRectMake(12, 60, 300, 20));
    lblNhanVien_ = DiaryLayout::label(content, "lblNhanVien", "", CGRectMake(12, 84, 300, 20));
    lblTangGiam_ = DiaryLayout::label(content, "lblTangGiam", "", CGRectMake(12, 108, 300, 20));
    lblThayDoi_ = DiaryLayout::label(content, "lblThayDoi", "", CGRectMake(12, 132, 300, 20));
    btnStatus_ = UIButton::buttonWithType(UIButtonTypeCustom);
    btnStatus_->setFrame(CGRectMake(320, 14, 14, 14));
    btnStatus_->setOutletName("btnStatus");
    btnStatus_->setBackgroundColor(UIColor::colorWithRed(0.2, 0.6, 0.3, 1));
    content->addSubview(btnStatus_);
    btnDelete_ = std::make_shared<CustomButton>(CGRectMake(300, 128, 60, 28));
    btnDelete_->setOutletName("btnDelete");
    btnDelete_->setTitle("Xoá");
    content->addSubview(btnDelete_);
    roundStatusMark();
}

// Needs btnStatus_ with its frame already set, and has to run again when the width changes: 14
// wide gives a radius of 7, a full circle as the mark is also 14 high.
void DiaryTableViewCell::roundStatusMark() {
    btnStatus_->layer()->setCornerRadius(btnStatus_->frame().size.width / 2);
    btnStatus_->layer()->setMasksToBounds(true);
}
