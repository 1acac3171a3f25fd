// The rows of the QR label list and of the object search.
#pragma once

#include <memory>

#include "platform/ui/UIKit.h"

// A row that holds views but no record: its getters give out the subviews, so the code that shows
// the row must fill in the image, texts and status and attach the button's action. As cells are
// reused, these should be set again for each row shown.
class QRCodeTableViewCell : public UITableViewCell {
public:
    static constexpr const char* kNibName = "QRCodeTableViewCell";
    QRCodeTableViewCell();
    std::string className() const override { return kNibName; }
    std::shared_ptr<UIImageView> imgQRCode() const { return imgQRCode_; }
    std::shared_ptr<UILabel> lblValue() const { return lblValue_; }
    std::shared_ptr<UILabel> lblStatus() const { return lblStatus_; }
    std::shared_ptr<UILabel> lblCreateDate() const { return lblCreateDate_; }
    std::shared_ptr<UIImageView> imgStatus() const { return imgStatus_; }
    std::shared_ptr<UIButton> btnPrintItem() const { return btnPrintItem_; }

private:
    std::shared_ptr<UIImageView> imgQRCode_, imgStatus_;
    std::shared_ptr<UILabel> lblValue_, lblStatus_, lblCreateDate_;
    std::shared_ptr<UIButton> btnPrintItem_;
};

// Adds no views of its own. The search screen writes the object name into the inherited text label
// and marks a chosen row with the accessory tick.
class QRCodeSearchTableViewCell : public UITableViewCell {
public:
    static constexpr const char* kNibName = "QRCodeSearchTableViewCell";
    QRCodeSearchTableViewCell();
    std::string className() const override { return kNibName; }
};
