/*
 * Builds a 320 by 28 header or footer view whose content view exists from construction, so the
 * label can be added to it on first use.
 */
#include "platform/ui/UITableViewHeaderFooterView.h"

UITableViewHeaderFooterView::UITableViewHeaderFooterView() : UITableViewHeaderFooterView("") {}

UITableViewHeaderFooterView::UITableViewHeaderFooterView(const std::string& reuseIdentifier)
    : UIView(CGRectMake(0, 0, 320, 28)), reuseIdentifier_(reuseIdentifier) {
    contentView_ = std::make_shared<UIView>(bounds());
    addSubview(contentView_);
}

std::shared_ptr<UILabel> UITableViewHeaderFooterView::textLabel() {
    if (!textLabel_) {
        // At the starting size this gives 290 by 28, inset 15 points on each side.
        textLabel_ = std::make_shared<UILabel>(CGRectMake(15, 0, frame().size.width - 30, frame().size.height));
        textLabel_->setOutletName("textLabel");
        contentView_->addSubview(textLabel_);
    }
    return textLabel_;
}
