// The poles across the street: their rows and the list the pole form keeps.
#include "plotting/ElectricPoleInformationViewController.h"
#include "foundation/utilities/AlertTexts.h"

#include <cstdio>

#include "foundation/helper/VeveHelper.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/photos/UploadImageVaultrixProxy.h"
#include "foundation/records/MapRecords.h"
#include "foundation/registries/Settings.h"
#include "foundation/registries/ShareData.h"
#include "foundation/registries/ShareValues.h"
#include "foundation/utilities/DatetimeConvert.h"
#include "foundation/utilities/NSString.h"
#include "foundation/utilities/SiUtils.h"
#include "foundation/controls/ImageCollectionViewCell.h"
#include "foundation/controls/PhotoViewers.h"
#include "platform/core/Foundation.h"
#include "platform/graphics/UIImage.h"
#include "platform/location/Location.h"
#include "platform/ui/PopupPresenter.h"
#include "plotting/ElectricPoleInfoProxy.h"
#include "plotting/ElectricPoleProxy.h"
#include "plotting/InfoViewViewController.h"
#include "plotting/PhotoSlotStrip.h"
#include "plotting/UploadImageQueuePole.h"

namespace {
using AlertTexts::kAlertTitle;
}  // namespace

// ==== Across-street row ========================================================

PoleOverStreetTableViewCell::PoleOverStreetTableViewCell() : UITableViewCell(UITableViewCellStyleDefault, kIdentifier) {
    // The label spans x 15 to 255 and the button starts at 260, which leaves a gap of 5. A longer
    // label would run under the button.
    titleLabel_ = std::make_shared<UILabel>(CGRectMake(15, 0, 240, 40));
    titleLabel_->setOutletName("titleLabel");
    contentView()->addSubview(titleLabel_);
    deleteButton_ = UIButton::buttonWithType(UIButtonTypeCustom);
    deleteButton_->setFrame(CGRectMake(260, 5, 30, 30));
    deleteButton_->setOutletName("deleteButton");
    contentView()->addSubview(deleteButton_);
    // The cell is built in code, so this call is made by hand. It has to come last because
    // initlayout() uses the button made above.
    awakeFromNib();
}

void PoleOverStreetTableViewCell::awakeFromNib() { initlayout(); }

void PoleOverStreetTableViewCell::initlayout() {
    deleteButton_->setImage(UIImage::imageNamed("ic_deleteLine"));
    deleteButton_->setTintColor(UIColor::redColor());
    // Old targets are cleared first; otherwise running the layout twice would leave two targets,
    // and one tap would ask for two deletions.
    deleteButton_->removeAllTargets();
    // The button lives inside the cell: the cell outlives every tap on it.
    deleteButton_->addTarget([this] { deleteObjectWithIndex(); }, UIControlEventTouchUpInside);
}

void PoleOverStreetTableViewCell::setDataWithTitle(const std::string& title) {
    titleLabel_->setText(title);
    // The pole's title is part of the spoken label so that the delete buttons of different rows
    // can be told apart: "T1" gives "Xoá T1".
    deleteButton_->setAccessibilityLabel("Xoá " + title);
}

void PoleOverStreetTableViewCell::deleteObjectWithIndex() {
    // The delegate is held weakly, so a tap after the form is gone does nothing. The row is the
    // one set when the cell was last filled, so the table must be reloaded after a removal for the
    // numbers to match the list.
    if (auto delegate = cellDelegate_.lock()) delegate->deleteObjectWithIndex(indexPath_);
}

// ==== Poles across the street =========================================================

void ElectricPoleInformationViewController::addPoleOverStreet() {
    auto d = delegate();
    if (!d) return;
    // The limit is tested before the delegate is asked, so a full list adds nothing. The alert
    // text spells out 10, so a change of the constant needs a change of the text.
    if (arrayListPoleOverStrert_->size() >= kMaxPolesOverStreet) {
        SearchOptionViewController::showAlertBox(kAlertTitle, "Số trụ băng đường tối đa là 10");
        return;
    }
    d->addPoleOverStreet();
}

void ElectricPoleInformationViewController::deleteObjectWithIndex(NSInteger row) {
    // The form does not touch its list here; the delegate is asked to do the removal.
    if (auto d = delegate()) d->removePoleOverStreet(row);
}

void ElectricPoleInformationViewController::chkCheckBox_Touchup(const std::shared_ptr<CustomUICheckbox>& box) {
    // The box has already flipped itself under the user's tap.
    chkCheckBox(box);
}

void ElectricPoleInformationViewController::chkCheckBox(const std::shared_ptr<CustomUICheckbox>& box) {
    // Just the box with tag 5 controls the across-street part; a null box or another tag is
    // ignored.
    if (!box || box->tag() != 5) return;
    // The view is hidden or shown before the delegate is called because the call passes on the
    // view's hidden state. That is the reverse of the tick: a checked box passes false.
    vElectricPoleCross_->setHidden(!box->isChecked());
    if (auto d = delegate()) d->updateUIPoleOverStreet(arrayListPoleOverStrert_, vElectricPoleCross_->isHidden());
}

NSInteger ElectricPoleInformationViewController::numberOfRowsInSection(const std::shared_ptr<UITableView>& tableView,
                                                                      NSInteger section) {
    // One data source serves several tables: the across-street table is tested first, then the
    // pole code search, then the base class. cellForRowAtIndexPath() must decide in the same way,
    // or the row count would belong to a different list than the cells.
    if (tableView == tableViewOverStreet_) return static_cast<NSInteger>(arrayListPoleOverStrert_->size());
    if (isSearchPoleAhead_) return static_cast<NSInteger>(poleCodeList_.size());
    return SearchOptionViewController::numberOfRowsInSection(tableView, section);
}

std::shared_ptr<UITableViewCell> ElectricPoleInformationViewController::cellForRowAtIndexPath(
    const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) {
    if (tableView != tableViewOverStreet_ && isSearchPoleAhead_) {
        auto cell = tableView->dequeueReusableCellWithIdentifier(kNameCellIdentifier, indexPath);
        size_t row = static_cast<size_t>(indexPath.row);
        // A row past the end gets an empty text, which also wipes what a reused cell showed
        // before.
        if (cell) cell->textLabel()->setText(row < poleCodeList_.size() ? poleCodeList_[row] : std::string());
        return cell;
    }
    if (tableView != tableViewOverStreet_) return SearchOptionViewController::cellForRowAtIndexPath(tableView, indexPath);
    auto cell = std::dynamic_pointer_cast<PoleOverStreetTableViewCell>(
        tableView->dequeueReusableCellWithIdentifier(PoleOverStreetTableViewCell::kIdentifier, indexPath));
    // The cast gives null both when there is no cell and when the cell is of another type.
    if (!cell) return nullptr;
    size_t row = static_cast<size_t>(indexPath.row);
    cell->setSelectionStyle(UITableViewCellSelectionStyleNone);
    // Cells are reused for other rows, so the delegate, the row and the title are set on every
    // fill.
    cell->setCellDelegate(sharedAs<ElectricPoleInformationViewController>());
    cell->setIndexPath(indexPath.row);
    cell->setDataWithTitle(row < arrayListPoleOverStrert_->size() ? (*arrayListPoleOverStrert_)[row] : "");
    return cell;
}

void ElectricPoleInformationViewController::didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                                   const NSIndexPath& indexPath) {
    // An across-street row changes nothing when tapped.
    if (tableView == tableViewOverStreet_ || !isSearchPoleAhead_) return;
    // A negative row turns into a very large number in this conversion, so the single comparison
    // below rejects it as well.
    size_t row = static_cast<size_t>(indexPath.row);
    if (row >= poleCodeList_.size()) return;
    hiddenTableObjectName(true);
    // The code goes into the text field alone; the record receives it when saveData() reads the
    // field.
    txtAheadPoleCode_->setText(poleCodeList_[row]);
}
