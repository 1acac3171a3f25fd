// The photo-slot cell of the photo grids (nib "ImageCollectionViewCell").
#pragma once

#include <memory>
#include <string>

#include "foundation/controls/CustomControls.h"
#include "platform/ui/UICollectionViewCell.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

class ImageResult;

class ImageCollectionViewCell : public UICollectionViewCell {
public:
    static constexpr const char* kNibName = "ImageCollectionViewCell";

    // Outlets in the nib's order, each named as its outlet. The add picture
    // is the asset "add".
    ImageCollectionViewCell();
    std::shared_ptr<UIImageView> imageView() const { return imageView_; }
    std::shared_ptr<CustomButton> btnDelete() const { return btnDelete_; }
    std::shared_ptr<UILabel> lblTitle() const { return lblTitle_; }
    std::shared_ptr<UIImageView> imageAdd() const { return imageAdd_; }

    // The caption wraps words on any number of lines in "Arial" 16; the
    // photo gets a black 1-point border.
    void awakeFromNib() override;
    // Shows the item's image in the photo unless the item is the empty
    // marker (no item).
    void setDataWithModelImage(const std::shared_ptr<ImageResult>& item);
    std::string className() const override { return "ImageCollectionViewCell"; }

private:
    std::shared_ptr<UIImageView> imageView_;
    std::shared_ptr<CustomButton> btnDelete_;
    std::shared_ptr<UILabel> lblTitle_;
    std::shared_ptr<UIImageView> imageAdd_;
};
