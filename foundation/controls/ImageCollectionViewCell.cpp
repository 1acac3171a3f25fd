/*
 * Builds a photo-grid cell in code: a square photo with a delete button, an add picture over it
 * and a caption below. The constructor creates the subviews, awakeFromNib then styles them, and
 * setDataWithModelImage fills in the photo.
 */
#include "foundation/controls/ImageCollectionViewCell.h"

#include "foundation/photos/PhotoRecords.h"
#include "platform/graphics/UIImage.h"

ImageCollectionViewCell::ImageCollectionViewCell() : UICollectionViewCell(CGRectMake(0, 0, 100, 130)) {
    auto content = contentView();
    imageView_ = std::make_shared<UIImageView>(CGRectMake(0, 0, 100, 100));
    imageView_->setOutletName("imageView");
    imageView_->setContentMode(UIViewContentModeScaleAspectFill);
    // Aspect fill scales a non-square photo past the frame; clipping keeps it off the caption.
    imageView_->setClipsToBounds(true);
    content->addSubview(imageView_);

    // 76 + 24 = 100, so the button sits flush in the photo's top right corner.
    btnDelete_ = std::make_shared<CustomButton>(CGRectMake(76, 0, 24, 24));
    btnDelete_->setOutletName("btnDelete");
    content->addSubview(btnDelete_);

    lblTitle_ = std::make_shared<UILabel>(CGRectMake(0, 100, 100, 30));
    lblTitle_->setOutletName("lblTitle");
    lblTitle_->setTextAlignment(NSTextAlignmentCenter);
    content->addSubview(lblTitle_);

    imageAdd_ = std::make_shared<UIImageView>(UIImage::imageNamed("add"));
    // Centred on the photo: (100 - 30) / 2 = 35 on both axes.
    imageAdd_->setFrame(CGRectMake(35, 35, 30, 30));
    imageAdd_->setOutletName("imageAdd");
    content->addSubview(imageAdd_);
}

void ImageCollectionViewCell::awakeFromNib() {
    lblTitle_->setLineBreakMode(NSLineBreakByWordWrapping);
    lblTitle_->setNumberOfLines(0);
    lblTitle_->setFont(UIFont::fontWithName("Arial", 16));
    imageView_->layer()->setBorderWidth(1);
    imageView_->layer()->setBorderColor(UIColor::blackColor());
}

void ImageCollectionViewCell::setDataWithModelImage(const std::shared_ptr<ImageResult>& item) {
    // Returns before touching the view, so a picture already shown stays.
    if (!item) return;
    imageView_->setImage(item->image());
}
