/*
 * Builds a popup list of options that are ticked by tapping, and reports the result through the
 * three hooks a concrete picker supplies. The view is laid out in code, wired up and pre-ticked
 * once when it loads, and its frames are recomputed at each layout pass. The Flag on each option
 * object is the single record of what is ticked: pre-selection and taps write it, while the cells
 * and the save step read it. Options and pre-selection therefore have to be set before the view
 * loads.
 */
#include "checklists/hub/OptionPickerViewController.h"

#include <algorithm>

#include "platform/ui/ScreenFactory.h"

// The cell builds its own label, so it can also stand in for the nib version when that cannot be
// loaded.
OptionCell::OptionCell() {
    optionLbl_ = std::make_shared<UILabel>(CGRectMake(15, 0, 300, OptionPickerViewController::kRowHeight));
    optionLbl_->setOutletName("optionLbl");
    addSubview(optionLbl_);
    setBackgroundColor(UIColor::clearColor());
    setSelectionStyle(UITableViewCellSelectionStyleNone);
}

OptionPickerViewController::OptionPickerViewController(std::string nibName, std::string title)
    : nibName_(std::move(nibName)), title_(std::move(title)) {}

// These frames are starting values that viewDidLayoutSubviews replaces. With a width of 320 both
// buttons are 140 wide: close spans 15 to 155 and save 165 to 305, which leaves a margin of 15 on
// each side.
void OptionPickerViewController::loadView() {
    CGRect bounds = UIScreen::mainScreen().bounds();
    CGFloat width = bounds.size.width;
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, width, 300));
    root->setBackgroundColor(UIColor::whiteColor());
    titleLabel_ = std::make_shared<UILabel>(CGRectMake(15, 5, width - 30, 30));
    titleLabel_->setOutletName("titleLbl");
    titleLabel_->setText(title_);
    tableView_ = std::make_shared<UITableView>(CGRectMake(0, 40, width, 200));
    tableView_->setOutletName("tableView");
    saveButton_ = std::make_shared<UIButton>(CGRectMake(width / 2 + 5, 250, width / 2 - 20, 40));
    saveButton_->setOutletName("saveBtn");
    saveButton_->setTitle(kSaveTitle, UIControlStateNormal);
    closeButton_ = std::make_shared<UIButton>(CGRectMake(15, 250, width / 2 - 20, 40));
    closeButton_->setOutletName("closeBtn");
    closeButton_->setTitle(kCloseTitle, UIControlStateNormal);
    for (const auto& view : std::vector<std::shared_ptr<UIView>>{titleLabel_, tableView_, saveButton_, closeButton_})
        root->addSubview(view);
    setView(root);
}

void OptionPickerViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    auto self = sharedAs<OptionPickerViewController>();
    // The button handlers hold the picker weakly, because the picker owns the buttons and a strong
    // capture would form a cycle that keeps it alive.
    std::weak_ptr<OptionPickerViewController> weak = self;
    tableView_->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
    tableView_->setRowHeight(kRowHeight);
    saveButton_->addTarget(
        [weak] {
            if (auto picker = weak.lock()) picker->saveSelectedOptions();
        },
        UIControlEventTouchUpInside);
    closeButton_->addTarget(
        [weak] {
            if (auto picker = weak.lock()) picker->closePicker();
        },
        UIControlEventTouchUpInside);
    // Ticks go onto the options before the reload, so the first rows drawn already show their
    // checkmarks. This runs once; the two setters just store their lists, so a later call neither
    // ticks anything nor redraws the table.
    applyPreSelection();
    tableView_->reloadData();
}

// The popup takes the frame its opener gives it: the buttons keep to the
// bottom and the table fills the rest.
void OptionPickerViewController::viewDidLayoutSubviews() {
    UIViewController::viewDidLayoutSubviews();
    CGRect bounds = view()->bounds();
    CGFloat width = bounds.size.width, height = bounds.size.height;
    titleLabel_->setFrame(CGRectMake(15, 5, width - 30, 30));
    // The 95 is the 40 above the table plus 55 for the button strip. At a height of 300 the table
    // is 205 high and ends at 245, just above the buttons at 250. Below 95 the height is held at 0
    // instead of going negative.
    tableView_->setFrame(CGRectMake(0, 40, width, std::max<CGFloat>(0, height - 95)));
    closeButton_->setFrame(CGRectMake(15, height - 50, width / 2 - 20, 40));
    saveButton_->setFrame(CGRectMake(width / 2 + 5, height - 50, width / 2 - 20, 40));
}

// Sets flags but does not clear them, so an option already flagged "1" stays ticked even when the
// pre-selection lacks it. Without a pre-selection the flags stay as they came.
void OptionPickerViewController::applyPreSelection() {
    if (!arraySelectedOptions_) return;
    for (const auto& option : arrayOptions_) {
        if (!option) continue;
        for (const auto& chosen : *arraySelectedOptions_)
            if (chosen && chosen->Key() == option->Key()) option->setFlag("1");
    }
}

NSInteger OptionPickerViewController::numberOfRowsInSection(const std::shared_ptr<UITableView>&, NSInteger) {
    return static_cast<NSInteger>(arrayOptions_.size());
}

std::shared_ptr<UITableViewCell> OptionPickerViewController::cellForRowAtIndexPath(const std::shared_ptr<UITableView>&,
                                                                                   const NSIndexPath& indexPath) {
    // Each row's cell is made afresh from its nib.
    auto cell = ScreenFactory::loadViewNibAs<OptionCell>(OptionCell::kNibName);
    if (!cell) cell = std::make_shared<OptionCell>();
    // Row numbers are indexes into arrayOptions_. A null entry still takes a row, drawn blank and
    // unticked, so that the rows after it keep matching their options.
    auto option = arrayOptions_.at(static_cast<size_t>(indexPath.row));
    cell->optionLbl()->setText(option ? option->Values() : "");
    cell->setAccessoryType(option && option->Flag() == "1" ? UITableViewCellAccessoryCheckmark
                                                           : UITableViewCellAccessoryNone);
    return cell;
}

void OptionPickerViewController::didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                         const NSIndexPath& indexPath) {
    auto option = arrayOptions_.at(static_cast<size_t>(indexPath.row));
    if (!option) return;
    // Any flag other than "1" counts as unticked, including an empty one, so the first tap on a
    // fresh option ticks it.
    option->setFlag(option->Flag() == "1" ? "0" : "1");
    if (tableView) tableView->reloadData();
}

// Collects from arrayOptions_ rather than from the earlier selection, so a pre-selected option
// that has no counterpart in the list drops out of the result. Without a delegate it returns first
// and arraySelectedOptions_ keeps its old value.
void OptionPickerViewController::saveSelectedOptions() {
    if (!hasDelegate()) return;
    OptionList ticked;
    for (const auto& option : arrayOptions_)
        if (option && option->Flag() == "1") ticked.push_back(option);
    // The copy has to come before the send, which moves the list away. When nothing is ticked the
    // picker itself keeps an empty list, while the delegate receives nullopt.
    arraySelectedOptions_ = ticked;
    if (ticked.empty()) sendSaved(std::nullopt);
    else sendSaved(std::move(ticked));
}

// Sends no options and leaves the flags alone, so ticks changed before closing remain on the
// shared option objects.
void OptionPickerViewController::closePicker() {
    if (hasDelegate()) sendClosed();
}
