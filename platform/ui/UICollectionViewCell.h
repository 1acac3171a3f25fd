/*
 * Declares a collection's cell: a reusable view with a content view inside it and stored selection
 * and highlight flags. The collection changes the selected flag through the virtual setter, so a
 * subclass can override it to change its look.
 */
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UICollectionReusableView.h"

class UICollectionView;

class UICollectionViewCell : public UICollectionReusableView {
public:
    UICollectionViewCell();
    explicit UICollectionViewCell(const CGRect& frame);
    std::shared_ptr<UIView> contentView() const { return contentView_; }
    std::shared_ptr<UIView> backgroundView() const { return backgroundView_; }
    // Only stores the view; it is not added as a subview here.
    void setBackgroundView(std::shared_ptr<UIView> v) { backgroundView_ = std::move(v); }
    std::shared_ptr<UIView> selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(std::shared_ptr<UIView> v) { selectedBackgroundView_ = std::move(v); }
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool s) { selected_ = s; }
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool h) { highlighted_ = h; }
    // Searches the whole chain of superviews, while relatedCollection() stops after two levels;
    // null when the cell is in no collection.
    std::shared_ptr<UICollectionView> collectionView() const;
    // The collection holding the cell: its superview, or that view's
    // superview, when it is a collection; nothing otherwise.
    std::shared_ptr<UICollectionView> relatedCollection() const;
    std::string className() const override { return "UICollectionViewCell"; }

private:
    std::shared_ptr<UIView> contentView_;
    std::shared_ptr<UIView> backgroundView_;
    std::shared_ptr<UIView> selectedBackgroundView_;
    bool selected_ = false;
    bool highlighted_ = false;
};
