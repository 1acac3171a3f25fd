// The battery reading cell of the container wizard's battery grid (nib
// "AccuCollectionViewCell"): the battery's name and a field for its reading.
// The cell keeps nothing: the step owning the grid fills it by index from
// its own battery and reading lists (the field's tag is the item index).
#pragma once

#include <memory>

#include "platform/ui/UIKit.h"

class AccuCollectionViewCell : public UICollectionViewCell {
public:
    static constexpr const char* kNibName = "AccuCollectionViewCell";
    static constexpr const char* kReuseIdentifier = "AccuCollectionViewCellIdentifier";
    AccuCollectionViewCell();
    std::shared_ptr<UILabel> seriAccuLbl() const { return seriAccuLbl_; }
    std::shared_ptr<UITextField> valueAccuTxt() const { return valueAccuTxt_; }
    std::string className() const override { return "AccuCollectionViewCell"; }

private:
    std::shared_ptr<UILabel> seriAccuLbl_;
    std::shared_ptr<UITextField> valueAccuTxt_;
};
