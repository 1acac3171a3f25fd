/*
 * Leads through three dependent choices, region, branch and POP, and then opens the diary of the
 * POP. One picker serves all three lists: arrData_ points at the list on show, and comparing that
 * pointer with arrRegion_ and arrBranch_ tells which choice a row belongs to. Regions load with
 * the view, branches when a region is chosen or the branch field is tapped with no branches
 * loaded, and POPs as the POP text changes. The id in branch_ goes into the POP search and on to
 * DiaryViewController, and next needs popName_, which is filled by choosing a POP row.
 */
#include "diary/MainDiaryViewController.h"

#include "diary/DiaryViewController.h"
#include "diary/ObjectProxyDiary.h"
#include "foundation/controls/BarButtons.h"
#include "platform/core/Foundation.h"

namespace {

constexpr CGFloat kChoiceFieldHeight = 40;
constexpr CGFloat kPickerHeight = 216;

// On a width of 375 the field runs from 16 to 359, which leaves 16 on both sides. The callers step
// y by 52, the height of 40 and a gap of 12.
std::shared_ptr<UITextField> makeField(const std::shared_ptr<UIView>& in, const char* outlet, const char* placeholder,
                                       CGFloat y, CGFloat width) {
    auto field = std::make_shared<UITextField>(CGRectMake(16, y, width - 32, kChoiceFieldHeight));
    field->setOutletName(outlet);
    field->setPlaceholder(placeholder);
    field->setBorderStyle(UITextBorderStyleRoundedRect);
    in->addSubview(field);
    return field;
}

}  // namespace

// The keyboard observer was added with this as its owner and is removed by the same pointer, so
// that the notification center keeps no entry for a screen that is gone.
MainDiaryViewController::~MainDiaryViewController() { NSNotificationCenter::defaultCenter().removeObserverOwner(this); }

void MainDiaryViewController::loadView() {
    CGRect bounds = UIScreen::mainScreen().bounds();
    CGFloat width = bounds.size.width;
    auto root = std::make_shared<UIView>(bounds);
    root->setBackgroundColor(UIColor::whiteColor());
    setView(root);
    contentView_ = std::make_shared<UIView>(CGRectMake(0, 0, width, 240));
    contentView_->setOutletName("contentView");
    root->addSubview(contentView_);
    txtRegion_ = makeField(contentView_, "txtRegion", "Vùng", 20, width);
    txtBranch_ = makeField(contentView_, "txtBranch", "Chi nhánh", 72, width);
    txtPOP_ = makeField(contentView_, "txtPOP", "Tên POP", 124, width);
    btnNext_ = UIButton::buttonWithType(UIButtonTypeSystem);
    btnNext_->setFrame(CGRectMake(16, 180, width - 32, kChoiceFieldHeight));
    btnNext_->setOutletName("btnNext");
    btnNext_->setTitle("Tiếp tục");
    contentView_->addSubview(btnNext_);
    // Sits on the bottom edge: on a screen 667 high it starts at 667 - 216 = 451.
    pickerView_ = std::make_shared<UIPickerView>(CGRectMake(0, bounds.size.height - kPickerHeight, width, kPickerHeight));
    pickerView_->setOutletName("pickerView");
    pickerView_->setHidden(true);
    root->addSubview(pickerView_);
}

void MainDiaryViewController::viewDidLoad() {
    BaseDiaryViewController::viewDidLoad();
    auto weak = weakAs<MainDiaryViewController>();
    auto self = weak.lock();
    for (const auto& field : {txtRegion_, txtBranch_, txtPOP_})
        field->setDelegate(std::static_pointer_cast<UITextFieldDelegate>(self));
    pickerView_->setDataSource(std::static_pointer_cast<UIPickerViewDataSource>(self));
    pickerView_->setDelegate(std::static_pointer_cast<UIPickerViewDelegate>(self));
    txtPOP_->addTarget([weak] {
        if (auto screen = weak.lock()) screen->txtChange();
    }, UIControlEventEditingChanged);
    btnNext_->addTarget([weak] {
        if (auto screen = weak.lock()) screen->next();
    }, UIControlEventTouchUpInside);

    setupMenuBarButtonItems();
    // The lists must exist before a field is tapped, as textFieldShouldBeginEditing and next look
    // into them without a null check.
    initArr();
    auto tap = std::make_shared<UITapGestureRecognizer>([weak] {
        if (auto screen = weak.lock()) screen->dismissKeyboard();
    });
    // This recognizer covers the whole view; without this line it would cancel the touches meant
    // for the fields and btnNext_.
    tap->setCancelsTouchesInView(false);
    view()->addGestureRecognizer(tap);
    NSNotificationCenter::defaultCenter().addObserverForName(
        UIKeyboardDidShowNotification,
        [weak](const NSNotification&) {
            if (auto screen = weak.lock()) screen->keyboardDidShow();
        },
        this);
    auto pickerTap = std::make_shared<UITapGestureRecognizer>(
        [weak](const std::shared_ptr<UIGestureRecognizer>& gesture) {
            if (auto screen = weak.lock()) screen->tappedToSelectRow(gesture);
        });
    // Leaves the touches to the wheel as well, so that it can still be turned.
    pickerTap->setCancelsTouchesInView(false);
    pickerTap->setDelegate(std::static_pointer_cast<UIGestureRecognizerDelegate>(self));
    pickerView_->addGestureRecognizer(pickerTap);
    getData();
}

void MainDiaryViewController::setupMenuBarButtonItems() {
    setTitle(kTitle);
    navigationItem()->setLeftBarButtonItem(leftMenuBarButtonItem());
}

std::shared_ptr<UIBarButtonItem> MainDiaryViewController::leftMenuBarButtonItem() {
    return BarButtons::leftMenuButton(weakAs<MainDiaryViewController>());
}

void MainDiaryViewController::leftSideMenuButtonPressed() {
    BarButtons::toggleLeftMenuAndSetUp(weakAs<MainDiaryViewController>());
}

// Four separate objects even while empty, because the lists are told apart by pointer and not by
// content.
void MainDiaryViewController::initArr() {
    arrRegion_ = std::make_shared<ItemList>();
    arrBranch_ = std::make_shared<ItemList>();
    arrPOP_ = std::make_shared<ItemList>();
    arrData_ = std::make_shared<ItemList>();
}

void MainDiaryViewController::reloadPicker() { pickerView_->reloadAllComponents(); }

void MainDiaryViewController::getData() {
    showOverlay();
    auto weak = weakAs<MainDiaryViewController>();
    ObjectProxyDiary::shared()->getRegionByUser(
        [weak](const std::optional<ItemList>& list, const std::string&, const std::string&) {
            auto self = weak.lock();
            if (!self) return;
            self->removeOverlayLater();
            // An answer without a list becomes an empty list, so that later code can look into it
            // without a null check.
            self->arrRegion_ = std::make_shared<ItemList>(list.value_or(ItemList{}));
            self->arrData_ = self->arrRegion_;
            self->reloadPicker();
            // Only the name is shown here; region_ is set when a row is chosen or when the branch
            // field has to load its list.
            if (!self->arrRegion_->empty()) self->txtRegion_->setText(self->arrRegion_->front()->i_Name());
        },
        [weak](const NSError& error) {
            auto self = weak.lock();
            if (!self) return;
            self->removeOverlayLater();
            self->showAlertBox(DiaryAlerts::kError, error.localizedDescription());
        });
}

// After a region was chosen, chooseFirst is true: the first branch is taken at once, the POP text
// is cleared and the picker closes. When the branch field was tapped it is false, and the list is
// only put into the picker for the user to choose from.
void MainDiaryViewController::loadBranches(const std::string& regionId, bool chooseFirst) {
    showOverlay();
    auto weak = weakAs<MainDiaryViewController>();
    ObjectProxyDiary::shared()->getBranchByRegion(
        regionId,
        [weak, chooseFirst](const std::optional<ItemList>& list, const std::string&, const std::string&) {
            auto self = weak.lock();
            if (!self) return;
            self->removeOverlayLater();
            self->arrBranch_ = std::make_shared<ItemList>(list.value_or(ItemList{}));
            self->arrData_ = self->arrBranch_;
            if (chooseFirst) {
                auto first = self->arrBranch_->empty() ? nullptr : self->arrBranch_->front();
                // With no branches both the field and branch_ become empty, and the empty field
                // keeps txtChange from searching.
                self->txtBranch_->setText(first ? first->i_Name() : "");
                self->branch_ = first ? first->i_Id() : "";
                self->txtPOP_->setText("");
                self->pickerView_->setHidden(true);
            }
            self->reloadPicker();
        },
        [weak](const NSError& error) {
            auto self = weak.lock();
            if (!self) return;
            self->removeOverlayLater();
            self->showAlertBox(DiaryAlerts::kError, error.localizedDescription());
        });
}

void MainDiaryViewController::getPOP(const std::string& branchId, const std::string& keyword) {
    showOverlay();
    // Numbers the searches so that only the latest one counts. If "a" is search 1 and "ab" search
    // 2, an answer to 1 that arrives after "ab" was typed finds searchSerial_ at 2 and is dropped,
    // and so is its error.
    uint64_t serial = ++searchSerial_;
    auto weak = weakAs<MainDiaryViewController>();
    ObjectProxyDiary::shared()->getPOPByBranch(
        branchId, keyword,
        [weak, serial](const std::optional<ItemList>& list, const std::string&, const std::string&) {
            auto self = weak.lock();
            if (!self) return;
            // Comes before the serial check because a dropped search has put up the overlay too.
            self->removeOverlayLater();
            // An answer to an older keyword would list POPs the field no
            // longer names.
            if (serial != self->searchSerial_) return;
            self->arrPOP_ = std::make_shared<ItemList>(list.value_or(ItemList{}));
            self->arrData_ = self->arrPOP_;
            self->reloadPicker();
            self->pickerView_->setHidden(false);
        },
        [weak, serial](const NSError& error) {
            auto self = weak.lock();
            if (!self) return;
            self->removeOverlayLater();
            if (serial != self->searchSerial_) return;
            self->showAlertBox(DiaryAlerts::kError, error.localizedDescription());
        });
}

void MainDiaryViewController::txtChange() {
    // Without a keyword or a branch no search is sent.
    if (txtPOP_->text().empty() || txtBranch_->text().empty()) return;
    getPOP(branch_, txtPOP_->text());
}

void MainDiaryViewController::next() {
    // A typed text is not enough: popName_ is cleared when editing of the POP field begins and
    // filled when a POP row is chosen, so a row must have been picked since. The screen opened
    // gets the field's text and branch_.
    if (!txtPOP_->text().empty() && !arrPOP_->empty() && !popName_.empty()) {
        auto list = DiaryViewController::initWithNibName(DiaryViewController::kNibName, txtPOP_->text(), branch_);
        if (auto navigation = navigationController(); navigation && list) navigation->pushViewController(list, true);
        pickerView_->setHidden(true);
        view()->endEditing(true);
        return;
    }
    showAlertBox(DiaryAlerts::kNotice, kChoosePOP);
}

void MainDiaryViewController::dismissKeyboard() {
    view()->endEditing(true);
    pickerView_->setHidden(true);
}

void MainDiaryViewController::keyboardDidShow() {
    // Of the three fields only txtPOP_ lets the keyboard come up, and its picker is of use only
    // once a branch is named.
    pickerView_->setHidden(txtBranch_->text().empty());
}

// Takes the row in the middle of the picker on a tap. The wheel reports a row only when it is
// turned, so without this a row that is already in the middle, such as the first one, could not be
// chosen.
void MainDiaryViewController::tappedToSelectRow(const std::shared_ptr<UIGestureRecognizer>& gesture) {
    if (!arrData_ || arrData_->empty() || pickerView_->numberOfRowsInComponent(0) == 0) return;
    CGRect bounds = pickerView_->bounds();
    CGFloat rowHeight = pickerView_->rowSizeForComponent(0).height;
    // The band is the middle row alone: with a picker 216 high and rows of 32, the inset is 92 and
    // the band runs from 92 to 124. Taps above or below it are ignored.
    CGFloat inset = (bounds.size.height - rowHeight) / 2;
    CGRect band = CGRectMake(bounds.origin.x, bounds.origin.y + inset, bounds.size.width, bounds.size.height - 2 * inset);
    CGPoint at = gesture->locationInView(pickerView_);
    if (!CGRectContainsPoint(band, at)) return;
    NSInteger row = pickerView_->selectedRowInComponent(0);
    if (row < 0) return;
    didSelectRow(pickerView_, row, 0);
    // A tap on a branch ends that choice, while turning the wheel only stores the branch and
    // leaves the picker open. The POP text is cleared as it was typed for the former branch, and
    // the null list leaves the picker without rows until a search answers.
    if (arrData_ == arrBranch_) {
        pickerView_->setHidden(true);
        txtPOP_->setText("");
        arrData_ = nullptr;
    }
}

NSInteger MainDiaryViewController::numberOfRowsInComponent(const std::shared_ptr<UIPickerView>&, NSInteger) {
    return arrData_ ? static_cast<NSInteger>(arrData_->size()) : 0;
}

std::optional<std::string> MainDiaryViewController::titleForRow(const std::shared_ptr<UIPickerView>&, NSInteger row,
                                                                NSInteger) {
    // The picker may still ask by an older row count, as arrData_ can be swapped or set to null
    // before the picker is reloaded.
    if (!arrData_ || row < 0 || row >= static_cast<NSInteger>(arrData_->size())) return std::nullopt;
    return (*arrData_)[static_cast<size_t>(row)]->i_Name();
}

void MainDiaryViewController::didSelectRow(const std::shared_ptr<UIPickerView>&, NSInteger row, NSInteger) {
    if (!arrData_ || row < 0 || row >= static_cast<NSInteger>(arrData_->size())) return;
    auto item = (*arrData_)[static_cast<size_t>(row)];
    // Choosing a region starts a load that replaces the branch and clears the POP, so the later
    // choices never belong to another region. A branch is only stored, by name and id.
    if (arrData_ == arrRegion_) {
        txtRegion_->setText(item->i_Name());
        region_ = item->i_Id();
        loadBranches(region_, true);
    } else if (arrData_ == arrBranch_) {
        txtBranch_->setText(item->i_Name());
        branch_ = item->i_Id();
    } else {
        // The diary knows a POP by its name.
        txtPOP_->setText(item->i_Name());
        popName_ = item->i_Name();
    }
}

// The region and branch fields return false, so they never take the keyboard and are filled from
// the picker alone; only the POP field can be typed in.
bool MainDiaryViewController::textFieldShouldBeginEditing(const std::shared_ptr<UITextField>& textField) {
    pickerView_->setHidden(false);
    if (textField == txtRegion_) {
        arrData_ = arrRegion_;
        reloadPicker();
        return false;
    }
    if (textField == txtBranch_) {
        if (!arrBranch_->empty()) {
            txtPOP_->setText("");
            // The branch field never becomes first responder itself, so the POP field has to be
            // told to give up the keyboard.
            txtPOP_->resignFirstResponder();
            arrData_ = arrBranch_;
            reloadPicker();
        } else if (!arrRegion_->empty()) {
            txtPOP_->setText("");
            txtPOP_->resignFirstResponder();
            region_ = arrRegion_->front()->i_Id();
            // With no branches loaded yet, those of the first region are fetched; passing false
            // leaves the choice to the user and the picker open.
            loadBranches(region_, false);
        }
        return false;
    }
    // A new edit voids the POP chosen before, so next asks for a choice again.
    popName_.clear();
    if (!txtBranch_->text().empty()) {
        // Empties the picker, so that it does not offer regions or branches while a POP is typed;
        // getPOP puts its list in when the answer comes.
        arrData_ = nullptr;
    } else {
        pickerView_->setHidden(true);
    }
    reloadPicker();
    return true;
}
