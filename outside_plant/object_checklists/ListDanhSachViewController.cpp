/*
 * Shows the points of a cable or manhole task as a table and hands the chosen one back to the task
 * map. loadView builds the table, viewDidLoad connects it, and the table then pulls its rows from
 * the vector shared with the opener. Setting that vector does not reload the table, so it has to
 * be in place before the view loads. A tap closes the list first and reports the point afterwards,
 * through a weak receiver.
 */
#include "outside_plant/object_checklists/ListDanhSachViewController.h"

#include "platform/graphics/UIImage.h"
#include "platform/ui/ScreenFactory.h"

namespace {
constexpr CGFloat kMarkSize = 24;
}  // namespace

// ==== Row ======================================================================

CapNgoaiViCell::CapNgoaiViCell() : UITableViewCell(UITableViewCellStyleDefault, kNibName) {
    // The frames add up to the 60-point row: the title spans 5 to 55, and the 24-point mark starts
    // at 18 and leaves 18 below it, so both sit centred. A change of kRowHeight or kMarkSize needs
    // these numbers changed too.
    setFrame(CGRectMake(0, 0, 320, ListDanhSachViewController::kRowHeight));
    auto title = std::make_shared<UILabel>(CGRectMake(15, 5, 250, 50));
    title->setOutletName("titleLable");
    title->setFont(UIFont::boldSystemFontOfSize(18));
    title->setLineBreakMode(NSLineBreakByWordWrapping);
    title->setNumberOfLines(0);
    contentView()->addSubview(title);
    auto mark = std::make_shared<UIImageView>(CGRectMake(280, 18, kMarkSize, kMarkSize));
    mark->setOutletName("checkinImageView");
    contentView()->addSubview(mark);
    // Only weak pointers are kept, so the views must already be in the content view, which owns
    // them once this constructor returns.
    titleLable_ = title;
    checkinImageView_ = mark;
}

UIColor CapNgoaiViCell::doneColour() { return UIColor::colorWithRed(51 / 255.0, 166 / 255.0, 76 / 255.0, 1); }

UIColor CapNgoaiViCell::pendingColour() { return UIColor::colorWithRed(94 / 255.0, 94 / 255.0, 94 / 255.0, 1); }

// A null point returns before anything is touched, so a reused row would keep its former name and
// mark. Each branch below sets the image, the background and the spoken label together, because a
// reused row still carries those of the point it showed before.
void CapNgoaiViCell::setdataWithTitle(const std::shared_ptr<NgoaiViMapSubModel>& point) {
    auto title = titleLable();
    auto mark = checkinImageView();
    if (!point || !title || !mark) return;
    title->setText(point->name());
    title->setNumberOfLines(2);
    // The mark keeps its circle whatever it shows, so a reused row that
    // turns from a point to do into a done one stays round.
    mark->layer()->setCornerRadius(mark->frame().size.width / 2);
    mark->setClipsToBounds(true);
    if (point->status() == "1") {
        auto check = UIImage::imageNamed("ic_checkok_green");
        // The template mode makes the image take the tint colour set below instead of its own
        // colours.
        mark->setImage(check ? check->imageWithRenderingMode(UIImageRenderingMode::AlwaysTemplate) : nullptr);
        mark->setTintColor(doneColour());
        mark->setBackgroundColor(UIColor::whiteColor());
        mark->setAccessibilityLabel("Đã thực hiện");
    } else if (point->status() == "0") {
        mark->setImage(nullptr);
        mark->setBackgroundColor(UIColor::redColor());
        mark->setAccessibilityLabel("Chưa thực hiện");
    } else {
        // A kept point, status "-1" on the task map, ends up here, as does any status other than
        // "1" and "0".
        mark->setImage(nullptr);
        mark->setBackgroundColor(pendingColour());
        mark->setAccessibilityLabel("Chờ Upload");
    }
}

// ==== List =======================================================================

ListDanhSachViewController::ListDanhSachViewController() : BaseNgoaiViViewController(kNibName) {}

void ListDanhSachViewController::loadView() {
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, 250, 333));
    root->setBackgroundColor(UIColor::whiteColor());
    auto table = std::make_shared<UITableView>(root->bounds(), UITableViewStylePlain);
    table->setOutletName("tableViewDanhSach");
    table->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    root->addSubview(table);
    tableViewDanhSach_ = table;
    setView(root);
}

void ListDanhSachViewController::viewDidLoad() {
    BaseNgoaiViViewController::viewDidLoad();
    layoutTableView();
}

void ListDanhSachViewController::layoutTableView() {
    auto table = tableViewDanhSach();
    if (!table) return;
    registerCell(table, CapNgoaiViCell::kNibName);
    table->setDelegate(sharedAs<UITableViewDelegate>());
    table->setDataSource(sharedAs<UITableViewDataSource>());
    table->setSeparatorInset(UIEdgeInsetsMake(0, 15, 0, 15));
}

NSInteger ListDanhSachViewController::numberOfRowsInSection(const std::shared_ptr<UITableView>&, NSInteger) {
    // A list that was never set gives an empty table.
    return arrayRecord_ ? static_cast<NSInteger>(arrayRecord_->size()) : 0;
}

std::shared_ptr<UITableViewCell> ListDanhSachViewController::cellForRowAtIndexPath(
    const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<CapNgoaiViCell>(
        tableView->dequeueReusableCellWithIdentifier(CapNgoaiViCell::kNibName));
    if (!cell) cell = std::make_shared<CapNgoaiViCell>();
    auto index = static_cast<size_t>(indexPath.row);
    // The index is checked against the shared vector at the moment of drawing, since its other
    // holder can change it after the rows were counted. A negative row turns into a huge size_t
    // and fails the same check.
    if (arrayRecord_ && index < arrayRecord_->size()) cell->setdataWithTitle((*arrayRecord_)[index]);
    cell->setSelectionStyle(UITableViewCellSelectionStyleGray);
    return cell;
}

CGFloat ListDanhSachViewController::heightForRowAtIndexPath(const std::shared_ptr<UITableView>&, const NSIndexPath&) {
    return kRowHeight;
}

CGFloat ListDanhSachViewController::heightForFooterInSection(const std::shared_ptr<UITableView>&, NSInteger) {
    return 0.001;
}

void ListDanhSachViewController::didSelectRowAtIndexPath(const std::shared_ptr<UITableView>&,
                                                         const NSIndexPath& indexPath) {
    std::shared_ptr<NgoaiViMapSubModel> point;
    auto index = static_cast<size_t>(indexPath.row);
    if (arrayRecord_ && index < arrayRecord_->size()) point = (*arrayRecord_)[index];
    // The point and the weak receiver are copied into the completion, which therefore does not
    // need this screen to be alive when it runs. A row out of range leaves the point null, and the
    // list then closes without reporting anything.
    auto receiver = delegate_;
    // The task map gets the point once the list is gone.
    dismissViewControllerAnimated(true, [receiver, point] {
        auto target = receiver.lock();
        if (target && point && target->respondsToViewDetail()) target->viewDetailWithIndex(point);
    });
}

void registerListDanhSachScreens() {
    ScreenFactory::registerNib(ListDanhSachViewController::kNibName,
                               [] { return std::make_shared<ListDanhSachViewController>(); });
    ScreenFactory::registerViewNib(CapNgoaiViCell::kNibName, [] { return std::make_shared<CapNgoaiViCell>(); });
}
