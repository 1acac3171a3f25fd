/*
 * Builds the fixed layouts of the two table rows in code, in place of a nib. The label row creates
 * its views once in the constructor, adds them to the content view and keeps them as members, for
 * its getters to hand out.
 */
#include "qr_labels/QRCodeCells.h"

namespace {
// Creates a view, names its outlet and adds it to the content view; the returned pointer lets the
// cell keep it as a member.
template <class View>
std::shared_ptr<View> qrCellPart(const std::shared_ptr<UIView>& content, const char* outlet, CGRect frame) {
    auto view = std::make_shared<View>(frame);
    view->setOutletName(outlet);
    content->addSubview(view);
    return view;
}
}  // namespace

QRCodeTableViewCell::QRCodeTableViewCell() : UITableViewCell(UITableViewCellStyleDefault, kNibName) {
    setFrame(CGRectMake(0, 0, 375, 175));
    setSelectionStyle(UITableViewCellSelectionStyleNone);
    auto content = contentView();
    // The image takes 10 to 160 across, and the texts start at 170 with a width of 195, which ends
    // at 365 and leaves a margin of 10 in the 375 wide row.
    imgQRCode_ = qrCellPart<UIImageView>(content, "imgQRCode", CGRectMake(10, 10, 150, 150));
    lblValue_ = qrCellPart<UILabel>(content, "lblValue", CGRectMake(170, 15, 195, 24));
    lblCreateDate_ = qrCellPart<UILabel>(content, "lblCreateDate", CGRectMake(170, 45, 195, 24));
    imgStatus_ = qrCellPart<UIImageView>(content, "imgStatus", CGRectMake(170, 80, 20, 20));
    lblStatus_ = qrCellPart<UILabel>(content, "lblStatus", CGRectMake(195, 78, 170, 24));
    btnPrintItem_ = UIButton::buttonWithType(UIButtonTypeCustom);
    btnPrintItem_->setFrame(CGRectMake(170, 120, 80, 36));
    btnPrintItem_->setOutletName("btnPrintItem");
    btnPrintItem_->setTitle("In");
    content->addSubview(btnPrintItem_);
}

QRCodeSearchTableViewCell::QRCodeSearchTableViewCell() : UITableViewCell(UITableViewCellStyleDefault, kNibName) {
    setFrame(CGRectMake(0, 0, 375, 44));
}
