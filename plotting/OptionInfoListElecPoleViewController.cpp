/*
 * Shows the records handed in as a one-column table and reports the tapped one. actionType_ serves
 * twice: it selects the header text and goes back to the delegate with the choice. Set the list,
 * the name and the chosen id before the table is shown, since the setters do not reload it.
 */
#include "plotting/OptionInfoListElecPoleViewController.h"

#include "plotting/PoleChoices.h"

OptionInfoListElecPoleViewController::OptionInfoListElecPoleViewController()
    : UIViewController("OptionInfoListElecPoleViewController") {}

// Looks the name up among the pole choices and takes that choice's list title; a name without an
// index gives an empty title.
std::string OptionInfoListElecPoleViewController::headerTitle(const std::string& listName) {
    auto choice = PoleChoices::indexOf(listName);
    return choice ? PoleChoices::all()[*choice].listTitle : std::string();
}

void OptionInfoListElecPoleViewController::loadView() {
    CGRect bounds = UIScreen::mainScreen().bounds();
    // The sheet's content takes half the screen height, and the table fills it.
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, bounds.size.width, bounds.size.height / 2));
    root->setBackgroundColor(UIColor::whiteColor());
    listTableView_ = std::make_shared<UITableView>(root->bounds(), UITableViewStylePlain);
    listTableView_->setOutletName("listTableView");
    root->addSubview(listTableView_);
    setView(root);
}

void OptionInfoListElecPoleViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    // The cell class must be registered before the table asks for a cell under this identifier.
    listTableView_->registerCellClass<UITableViewCell>(kCellIdentifier);
    auto self = sharedAs<OptionInfoListElecPoleViewController>();
    listTableView_->setDataSource(self);
    listTableView_->setDelegate(self);
}

NSInteger OptionInfoListElecPoleViewController::numberOfRowsInSection(const std::shared_ptr<UITableView>&,
                                                                     NSInteger) {
    return static_cast<NSInteger>(arrObjList_.size());
}

std::shared_ptr<UITableViewCell> OptionInfoListElecPoleViewController::cellForRowAtIndexPath(
    const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) {
    auto cell = tableView->dequeueReusableCellWithIdentifier(kCellIdentifier, indexPath);
    if (!cell) return nullptr;
    size_t row = static_cast<size_t>(indexPath.row);
    // A row past the end or a null record gives a blank cell without a check mark.
    auto entry = row < arrObjList_.size() ? arrObjList_[row] : nullptr;
    cell->textLabel()->setText(entry ? entry->p_Name() : std::string());
    bool chosen = entry && entry->p_ID() == idItem_;
    // Cells are reused, so the mark is set or cleared each time; otherwise it could stay on a cell
    // that now shows another record.
    cell->setAccessoryType(chosen ? UITableViewCellAccessoryCheckmark : UITableViewCellAccessoryNone);
    return cell;
}

std::optional<std::string> OptionInfoListElecPoleViewController::titleForHeaderInSection(
    const std::shared_ptr<UITableView>&, NSInteger) {
    return headerTitle(actionType_);
}

void OptionInfoListElecPoleViewController::didSelectRowAtIndexPath(const std::shared_ptr<UITableView>&,
                                                                   const NSIndexPath& indexPath) {
    size_t row = static_cast<size_t>(indexPath.row);
    // A tap on a blank row is ignored and leaves the sheet open.
    if (row >= arrObjList_.size() || !arrObjList_[row]) return;
    auto entry = arrObjList_[row];
    // The completion runs after the sheet has closed, when this controller may be gone. It
    // therefore captures copies and not the controller, and the weak delegate is checked only at
    // that moment.
    auto delegate = delegate_;
    auto listName = actionType_;
    // The sheet goes first; the form then takes the choice.
    dismissViewControllerAnimated(true, [delegate, entry, listName] {
        if (auto d = delegate.lock()) d->selectItemWithObj(entry, listName);
    });
}
