/*
 * Builds a 320 by 44 cell around one content view, which the constructor creates first because the
 * lazy getters add their labels and image view to it. The accessory view is attached to the cell
 * itself, beside the content view. The table is not stored but found by walking up the superviews.
 */
#include "platform/ui/UITableViewCell.h"

#include "platform/ui/UITableView.h"

UITableViewCell::UITableViewCell() : UITableViewCell(UITableViewCellStyleDefault, "") {}

UITableViewCell::UITableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UIView(CGRectMake(0, 0, 320, 44)), style_(style), reuseIdentifier_(reuseIdentifier) {
    contentView_ = std::make_shared<UIView>(bounds());
    addSubview(contentView_);
}

std::shared_ptr<UILabel> UITableViewCell::textLabel() {
    if (!textLabel_) {
        // At the starting size of 320 by 44 the label is 290 wide, leaving 15 points on each side;
        // the frame comes from the cell's size at first use.
        textLabel_ = std::make_shared<UILabel>(CGRectMake(15, 0, frame().size.width - 30, frame().size.height));
        textLabel_->setOutletName("textLabel");
        contentView_->addSubview(textLabel_);
    }
    return textLabel_;
}

std::shared_ptr<UILabel> UITableViewCell::detailTextLabel() {
    // Null for the default style, so callers must check before using it.
    if (style_ == UITableViewCellStyleDefault) return nullptr;
    if (!detailTextLabel_) {
        detailTextLabel_ = std::make_shared<UILabel>();
        detailTextLabel_->setOutletName("detailTextLabel");
        contentView_->addSubview(detailTextLabel_);
    }
    return detailTextLabel_;
}

std::shared_ptr<UIImageView> UITableViewCell::imageView() {
    if (!imageView_) {
        imageView_ = std::make_shared<UIImageView>();
        imageView_->setOutletName("imageView");
        // Index 0 puts the image behind labels made earlier.
        contentView_->insertSubview(imageView_, 0);
    }
    return imageView_;
}

void UITableViewCell::setAccessoryView(std::shared_ptr<UIView> v) {
    if (accessoryView_) accessoryView_->removeFromSuperview();
    accessoryView_ = std::move(v);
    if (accessoryView_) addSubview(accessoryView_);
}

void UITableViewCell::setSelected(bool selected, bool) { selected_ = selected; }
void UITableViewCell::setHighlighted(bool h, bool) { highlighted_ = h; }
void UITableViewCell::setEditing(bool e, bool) { editing_ = e; }

std::shared_ptr<UITableView> UITableViewCell::tableView() const {
    for (auto p = superview(); p; p = p->superview())
        if (auto t = std::dynamic_pointer_cast<UITableView>(p)) return t;
    return nullptr;
}
