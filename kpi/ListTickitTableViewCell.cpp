/*
 * Builds the card's views once, in the constructor, and refills them from a ticket record at each
 * setDataWithObject call, so one cell can serve many rows. The record's status picks the colour of
 * the status label and, with the owner's e-mail, whether the delete button shows. A tap on that
 * button travels to the delegate with the index stored by setIndex, so a host sets index and
 * delegate besides the data.
 */
#include "kpi/ListTickitTableViewCell.h"

#include "kpi/KpiLayout.h"
#include "platform/graphics/UIImage.h"

namespace {

void styleTicketCard(const std::shared_ptr<UIView>& view, const UIColor& border) {
    auto layer = view->layer();
    layer->setCornerRadius(10);
    layer->setBorderWidth(1);
    layer->setBorderColor(border);
    // A layer that clips to its bounds would cut off its own shadow, which is drawn outside them.
    layer->setMasksToBounds(false);
    layer->setShadowColor(UIColor::grayColor());
    layer->setShadowOffset(CGSizeMake(1, -1));
    layer->setShadowRadius(5);
    layer->setShadowOpacity(0.9f);
}

}  // namespace

ListTickitTableViewCell::ListTickitTableViewCell() : UITableViewCell(UITableViewCellStyleDefault, kNibName) {
    using KpiLayout::part;
    setFrame(CGRectMake(0, 0, 375, kHeight));
    auto content = contentView();
    // The heights add up to kHeight: 20 above the card, 195 of card and 5 below make 220. Frames
    // further down are relative to their parent, so the labels count from viewContent's corner,
    // not the cell's.
    viewContainer_ = part<UIView>(content, "viewContainer", CGRectMake(10, 20, 355, 195));
    viewContent_ = part<UIView>(viewContainer_, "viewContent", CGRectMake(5, 5, 345, 185));
    idTickitLabel_ = part<UILabel>(viewContent_, "idTickitLabel", CGRectMake(10, 8, 280, 24));
    deleteButton_ = part<UIButton>(viewContent_, "deleteButton", CGRectMake(300, 6, 36, 36));
    deleteButton_->setImage(UIImage::imageNamed("ic_delete"));
    deleteButton_->setAccessibilityLabel("Xoá phiếu");
    jobNameLabel_ = part<UILabel>(viewContent_, "jobNameLabel", CGRectMake(10, 40, 325, 24));
    emailValueLabel_ = part<UILabel>(viewContent_, "emailValueLabel", CGRectMake(10, 70, 325, 24));
    fromDateLabel_ = part<UILabel>(viewContent_, "fromDateLabel", CGRectMake(10, 100, 160, 24));
    toDateLabel_ = part<UILabel>(viewContent_, "toDateLabel", CGRectMake(175, 100, 160, 24));
    statusTickitLabel_ = part<UILabel>(viewContent_, "statusTickitLabel", CGRectMake(10, 135, 325, 24));
    topViewContentConstraint_ = KpiLayout::constraint(content, "topViewContentConstraint", 20);
    bottomViewContentConstraint_ = KpiLayout::constraint(content, "bottomViewContentConstraint", 5);
    // Styling of the card, once.
    deleteButton_->layer()->setCornerRadius(deleteButton_->frame().size.width / 2);
    styleTicketCard(viewContainer_, UIColor::clearColor());
    styleTicketCard(viewContent_, UIColor::whiteColor());
    jobNameLabel_->setAdjustsFontSizeToFitWidth(true);
    deleteButton_->addTarget(
        [this] {
            // The cell owns the button: it lives while the button does.
            deleteButton_touchupinSide();
        },
        UIControlEventTouchUpInside);
}

std::optional<UIColor> ListTickitTableViewCell::colorOfStatus(const std::string& status) {
    if (status == KpiStatus::kInProgress || status == KpiStatus::kDoneAgain) return KpiLayout::rgb(255, 163, 0);
    if (status == KpiStatus::kWaitingRating) return KpiLayout::rgb(70, 159, 198);
    if (status == KpiStatus::kRatedNotOk) return KpiLayout::rgb(249, 95, 98);
    if (status == KpiStatus::kRatedOk) return KpiLayout::rgb(20, 159, 0);
    return std::nullopt;
}

void ListTickitTableViewCell::setDataWithObject(const std::shared_ptr<ListTickitModel>& row, bool isDetail) {
    object_ = row;
    // A null row clears object_ but leaves the labels and the button as they were.
    if (!row) return;
    bool ownUnrated = !KpiStatus::isRated(row->status()) && row->email() == KpiDefaults::text(KpiDefaults::kEmailUser);
    // Set on each call, hidden or shown, because a reused cell still carries the previous row's
    // choice.
    deleteButton_->setHidden(!ownUnrated);
    topViewContentConstraint_->setConstant(isDetail ? 5 : 20);
    bottomViewContentConstraint_->setConstant(5);
    // The frame is moved along with the constraint's constant; only y changes. With isDetail the
    // card spans 5 to 200, otherwise 20 to 215.
    CGRect card = viewContainer_->frame();
    card.origin.y = topViewContentConstraint_->constant();
    viewContainer_->setFrame(card);
    emailValueLabel_->setText(row->email());
    fromDateLabel_->setText(row->fromDate());
    toDateLabel_->setText(row->toDate());
    idTickitLabel_->setText(row->tickitName());
    jobNameLabel_->setText(row->jobName());
    statusTickitLabel_->setText(row->statusText());
    if (auto colour = colorOfStatus(row->status())) statusTickitLabel_->setTextColor(*colour);
}

void ListTickitTableViewCell::deleteButton_touchupinSide() {
    // The delegate is held weakly, so a tap after the host is gone does nothing.
    if (auto delegate = delegete_.lock()) delegate->deleteData(index_);
}
