// The card of one diary entry in a POP's entry list (nib
// "DiaryTableViewCell"): day, month and year, time, name of the day,
// purpose, writer, the two change flags, a round mark and the delete
// button, which carries the card's index path.
#pragma once

#include <memory>

#include "foundation/controls/CustomControls.h"
#include "platform/ui/UIKit.h"

class DiaryTableViewCell : public UITableViewCell {
public:
    static constexpr const char* kNibName = "DiaryTableViewCell";
    DiaryTableViewCell();
    std::string className() const override { return kNibName; }

    // Makes btnStatus round (corner radius half its width, clipped).
    void roundStatusMark();

    std::shared_ptr<UILabel> lblNgay() const { return lblNgay_; }
    std::shared_ptr<UILabel> lblThangNam() const { return lblThangNam_; }
    std::shared_ptr<UILabel> lblGio() const { return lblGio_; }
    std::shared_ptr<UILabel> lblcurrentDay() const { return lblcurrentDay_; }
    std::shared_ptr<UILabel> lblMucDich() const { return lblMucDich_; }
    std::shared_ptr<UILabel> lblNhanVien() const { return lblNhanVien_; }
    std::shared_ptr<UILabel> lblTangGiam() const { return lblTangGiam_; }
    std::shared_ptr<UILabel> lblThayDoi() const { return lblThayDoi_; }
    std::shared_ptr<UIButton> btnStatus() const { return btnStatus_; }
    std::shared_ptr<CustomButton> btnDelete() const { return btnDelete_; }

private:
    std::shared_ptr<UILabel> lblNgay_, lblThangNam_, lblGio_, lblcurrentDay_, lblMucDich_, lblNhanVien_,
        lblTangGiam_, lblThayDoi_;
    std::shared_ptr<UIButton> btnStatus_;
    std::shared_ptr<CustomButton> btnDelete_;
};
