// The pole form's code searches (POP, cabinet, tap point, entry pole) and the
// suggestions for the pole ahead.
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

// ==== Code search ====================================================================

std::shared_ptr<UITextField> ElectricPoleInformationViewController::fieldOfType(NSInteger type) const {
    // These numbers are shared with searchButtonOfType, with the tab types and tags set in
    // configSeachBtn and with the type given to the search screen, so a renumbering has to reach
    // all of them. Any other number gives nullptr, which btnSearchTouchup and didSearchData test
    // for.
    switch (type) {
        case 0: return txtPop_;
        case 1: return txtTuCap_;
        case 2: return txtTapDiem_;
        case 3: return txtTruNhapDai_;
        default: return nullptr;
    }
}

// Must pair with fieldOfType: the same number has to give the button standing beside that field.
// configSeachBtn uses the result for 0 to 3 without a null test, so loadView must have built all
// four buttons first.
std::shared_ptr<CustomUIButton> ElectricPoleInformationViewController::searchButtonOfType(NSInteger type) const {
    switch (type) {
        case 0: return btnSearchPop_;
        case 1: return btnSearchTuCap_;
        case 2: return btnSearchTapDiem_;
        case 3: return btnSearchTruNhapDai_;
        default: return nullptr;
    }
}

void ElectricPoleInformationViewController::configSeachBtn() {
    for (NSInteger type = 0; type <= 3; ++type) {
        searchButtonOfType(type)->setTabType(type);
        fieldOfType(type)->setTag(type);
        configSearchTextField(searchButtonOfType(type), fieldOfType(type));
    }
    // Type 4 lies outside the range fieldOfType knows, so this button can never clear or fill one
    // of the four code fields by its number. Its press goes to btnAheadPoleTouchup instead of
    // btnSearchTouchup.
    btnAheadPole_->setTabType(4);
    configSearchTextField(btnAheadPole_, txtAheadPoleCode_);
    auto weak = weakSelf();
    // The two content views carry the same type as the field lying over them, so a tap on either
    // opens the same search.
    const std::pair<std::shared_ptr<UIView>, NSInteger> tapped[] = {
        {txtPop_, 0}, {txtTuCap_, 1}, {tuCapContentView_, 1}, {txtTapDiem_, 2}, {tapdiemContentView_, 2},
        {txtTruNhapDai_, 3}};
    for (const auto& [view, type] : tapped) {
        // A view that already has a recognizer is left as it is. A second run would otherwise add
        // a second tap, and one touch would push the search screen twice.
        if (!view->gestureRecognizers().empty()) continue;
        auto tap = std::make_shared<CustomUITapGestureRecognizer>();
        tap->setTabType(type);
        // The recognizer holds this action, so capturing it strongly would make it keep itself
        // alive. The form is held weakly for the same reason, since it owns the views that own the
        // recognizers.
        std::weak_ptr<CustomUITapGestureRecognizer> weakTap = tap;
        tap->addTarget([weak, weakTap] {
            auto self = weak.lock();
            auto t = weakTap.lock();
            if (self && t) self->searchTextTouchUp(t);
        });
        view->addGestureRecognizer(tap);
    }
}

void ElectricPoleInformationViewController::searchTextTouchUp(const std::shared_ptr<CustomUITapGestureRecognizer>& tap) {
    if (tap) txtTouchDown(tap->tabType());
}

// Derives the button's role from the field's text, so it has to run after each change of that text
// made in code. Text such as "A1" gives action 3 and the clear icon; an empty field gives action 4
// and the search icon. btnSearchTouchup later reads only the action type, not the field.
void ElectricPoleInformationViewController::configSearchTextField(const std::shared_ptr<CustomUIButton>& button,
                                                                  const std::shared_ptr<UITextField>& textField) {
    if (!button || !textField) return;
    bool clear = !textField->text().empty();
    button->setActionType(clear ? 3 : 4);
    button->setImage(UIImage::imageNamed(clear ? "ic_clear_normal" : "ic_search"));
    // The pole-ahead button keeps the label loadView gave it, because its press opens the choice
    // on the map whether or not the field is filled.
    if (button != btnAheadPole_) button->setAccessibilityLabel(clear ? "Xoá " + textField->placeholder()
                                                                     : "Tìm " + textField->placeholder());
}

void ElectricPoleInformationViewController::txtTouchDown(NSInteger type) {
    // The type is checked before a screen is built for it. Without a navigation controller there
    // is nothing to push onto, so the tap is dropped. The form sets itself as delegate before the
    // push, so that a choice can come back to it.
    if (!ElectricPoleSearchVCtrl::isValidType(type)) return;
    auto nav = navigationController();
    if (!nav) return;
    auto search = std::make_shared<ElectricPoleSearchVCtrl>();
    search->setElectricSearchType(type);
    search->setDelegate(sharedAs<ElectricPoleInformationViewController>());
    nav->pushViewController(search, true);
}

void ElectricPoleInformationViewController::btnSearchTouchup(const std::shared_ptr<CustomUIButton>& button) {
    // Anything but action 3 means search. With action 3 the press empties the field and sets the
    // button up again, so the next press on the same button opens the search.
    if (button->actionType() != 3) {
        txtTouchDown(button->tabType());
        return;
    }
    auto field = fieldOfType(button->tabType());
    if (!field) return;
    field->setText("");
    configSearchTextField(button, field);
}

void ElectricPoleInformationViewController::didSearchData(const std::shared_ptr<ElectricPoleSearchModel>& found,
                                                          NSInteger type) {
    auto field = fieldOfType(type);
    if (!field || !found) return;
    // Types 0 and 3 hold a single code. appenSearch writes such a value only into an empty field,
    // so the old code has to go first or the new one would be ignored. Types 1 and 2 keep their
    // text, because new codes are added to it.
    if (type == 0 || type == 3) field->setText("");
    appenSearch(field, found->name(), type);
    // These two fields hold a comma-joined list that grows with each choice, so the text shrinks
    // to fit the width.
    if (type == 1 || type == 2) field->setAdjustsFontSizeToFitWidth(true);
    configSearchTextField(searchButtonOfType(type), field);
}

void ElectricPoleInformationViewController::appenSearch(const std::shared_ptr<UITextField>& field,
                                                        const std::string& value, NSInteger type) {
    bool listed = type == 1 || type == 2;
    // The codes are those in the field now: a code cleared and chosen
    // again is written again.
    std::vector<std::string> codes;
    if (listed) {
        std::string text = field->text();
        size_t start = 0;
        // Splits the field's text at the commas. "A,B" gives "A" from position 0, then start moves
        // to 2 and the rest, "B", ends the loop. An empty text gives no codes at all rather than
        // one empty code, while "A," gives "A" and an empty code, because start may equal the
        // size.
        while (!text.empty() && start <= text.size()) {
            size_t comma = text.find(',', start);
            codes.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        (type == 1 ? arrayListTuCap_ : arrayListTapDiem_) = codes;
    }
    // The first code goes in without a comma. For a listed type the list was just rebuilt from the
    // empty text, so it ends up holding this value alone, in step with the field.
    if (field->text().empty()) {
        field->setText(value);
        if (listed) (type == 1 ? arrayListTuCap_ : arrayListTapDiem_).push_back(value);
        return;
    }
    if (!listed) return;
    auto& list = type == 1 ? arrayListTuCap_ : arrayListTapDiem_;
    // A code already listed is not added twice. With "A,B" in the field, choosing "B" changes
    // nothing and choosing "C" gives "A,B,C". The comparison is exact, so a difference in case or
    // blanks counts as another code.
    if (std::find(list.begin(), list.end(), value) != list.end()) return;
    field->setText(field->text() + "," + value);
    list.push_back(value);
}

void ElectricPoleInformationViewController::btnAheadPoleTouchup() {
    if (auto d = delegate()) d->selectPoleAhead(true);
}

// ==== Pole ahead suggestions ==========================================================

void ElectricPoleInformationViewController::CreateAutocompleteAhead() {
    CGSize screen = SiUtils::getScreenFrameSize();
    bool tallScreen = screen.height == 812 || screen.height == 896;
    // The field sits on a page inside the scroll view, so its own frame is not a position in the
    // form's view and has to be converted. A field ending at 200 puts the table's top at 250, or
    // at 270 on the two listed screen heights.
    CGRect field = txtAheadPoleCode_->convertRectToView(txtAheadPoleCode_->bounds(), view());
    CGFloat top = field.origin.y + field.size.height + (tallScreen ? 70 : 50);
    createTableView(CGRectMake(0, top, screen.width, view()->frame().size.height));
    tableView()->setHidden(true);
}

void ElectricPoleInformationViewController::hiddenTableObjectName(bool hide) {
    auto table = tableView();
    if (!table) return;
    if (hide) {
        table->setHidden(true);
        return;
    }
    auto v = view();
    CGRect frame = v->frame();
    CGFloat tableHeight = table->frame().size.height;
    v->setFrame(CGRectMake(frame.origin.x, frame.origin.y, frame.size.width, frame.size.height + tableHeight));
    UIEdgeInsets inset = table->contentInset();
    inset.bottom = tableHeight;
    table->setContentInset(inset);
    table->setHidden(false);
}

void ElectricPoleInformationViewController::searchBeforePoleCodeByText(const std::string& text) {
    // Without a network no request is sent; the keyboard is closed and the earlier suggestions
    // stay untouched.
    if (!SiUtils::checkNetworkAvailable()) {
        txtAheadPoleCode_->resignFirstResponder();
        return;
    }
    // The table is built at the first search and then reused. It must exist before the request
    // goes out, because both replies reload it without a null test.
    if (!tableView()) CreateAutocompleteAhead();
    showLoading();
    // The reply may arrive after the form has closed, so each callback locks this pointer first
    // and gives up when the form is gone.
    auto weak = weakSelf();
    ShareData::instance()->epProxy()->searchPowerPoleNameByTextInput(
        text,
        [weak](const std::optional<std::vector<std::string>>& names, const std::string& code, const std::string&) {
            auto self = weak.lock();
            if (!self) return;
            self->stopLoading();
            // Only code "0" together with a list of names counts as a result. Any other reply
            // empties the suggestions, and the empty list then hides the table below.
            self->poleCodeList_ = code == "0" && names ? *names : std::vector<std::string>{};
            self->isSearchPoleAhead_ = true;
            // The rows are reloaded before the table is shown, so names from an earlier search do
            // not flash up.
            self->tableView()->reloadData();
            self->hiddenTableObjectName(self->poleCodeList_.empty());
        },
        [weak](const NSError&) {
            auto self = weak.lock();
            if (!self) return;
            self->stopLoading();
            // A failed request drops the earlier names too, since they belong to another text.
            self->poleCodeList_.clear();
            self->tableView()->reloadData();
            self->hiddenTableObjectName(true);
            self->txtAheadPoleCode_->resignFirstResponder();
        });
}
