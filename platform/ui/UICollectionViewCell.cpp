/*
 * Builds cells around a content view and finds the collection that holds them by walking up the
 * superviews.
 */
#include "platform/ui/UICollectionViewCell.h"

#include "platform/ui/UICollectionView.h"

UICollectionViewCell::UICollectionViewCell() : UICollectionViewCell(CGRectMake(0, 0, 50, 50)) {}

UICollectionViewCell::UICollectionViewCell(const CGRect& frame) : UICollectionReusableView(frame) {
    // Uses bounds, not frame, so the cell's position is not applied twice.
    contentView_ = std::make_shared<UIView>(bounds());
    addSubview(contentView_);
}

std::shared_ptr<UICollectionView> UICollectionViewCell::collectionView() const {
    for (auto p = superview(); p; p = p->superview())
        if (auto c = std::dynamic_pointer_cast<UICollectionView>(p)) return c;
    return nullptr;
}
