/*
 * The screen creates its table in loadView, and viewDidLoad then builds a source that attaches
 * itself to that table and answers its questions about row count, cells and height. loadView has
 * to run first, since the table pointer is null until then.
 */
#include "shell/DemoScreens.h"

DemoViewCell::DemoViewCell() : UITableViewCell(UITableViewCellStyleDefault, "DemoViewCell") {
    setFrame(CGRectMake(0, 0, 375, 60));
    // The label starts at 15 and is 345 wide, ending at 360 and leaving an equal margin of 15 in
    // the 375-wide cell.
    lblTitle_ = std::make_shared<UILabel>(CGRectMake(15, 0, 345, 60));
    lblTitle_->setOutletName("lblTitle");
    contentView()->addSubview(lblTitle_);
}

void DemoViewCell::BindData(const std::string& text) { lblTitle_->setText(text); }

std::shared_ptr<DemoTableViewSource> DemoTableViewSource::initWithTableView(
    const std::shared_ptr<UITableView>& tableView, std::vector<std::string> dataList) {
    auto source = std::make_shared<DemoTableViewSource>();
    source->_cellIdentifier = "DemoViewCell";
    tableView->registerNib("DemoViewCell", source->_cellIdentifier);
    source->_tableView = tableView;
    // The list must be in place before the reload below, because the row count comes from its
    // size.
    source->_dataList = std::move(dataList);
    tableView->setDataSource(source);
    tableView->setDelegate(source);
    tableView->reloadData();
    return source;
}

NSInteger DemoTableViewSource::numberOfRowsInSection(const std::shared_ptr<UITableView>&, NSInteger) {
    return static_cast<NSInteger>(_dataList.size());
}

std::shared_ptr<UITableViewCell> DemoTableViewSource::cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                                            const NSIndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<DemoViewCell>(
        tableView->dequeueReusableCellWithIdentifier(_cellIdentifier, indexPath));
    // The cast gives null for a missing cell or one of another type, so a new cell is made and
    // BindData has an object to work on.
    if (!cell) cell = std::make_shared<DemoViewCell>();
    // The list only sizes the table; every row reads the same text.
    cell->BindData("cell");
    return cell;
}

CGFloat DemoTableViewSource::heightForRowAtIndexPath(const std::shared_ptr<UITableView>&, const NSIndexPath&) {
    // Matches the frame height set in the cell's constructor; change both together, or the label
    // no longer fills the row.
    return 60;
}

void MainViewCtrl::loadView() {
    auto root = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
    root->setBackgroundColor(UIColor::whiteColor());
    tblDemo_ = std::make_shared<UITableView>(root->bounds());
    tblDemo_->setOutletName("tblDemo");
    root->addSubview(tblDemo_);
    setView(root);
}

void MainViewCtrl::viewDidLoad() {
    // Duplicates count: these four strings give four rows, 4 x 60 = 240 points of content.
    TblSource_ = DemoTableViewSource::initWithTableView(tblDemo_, {"person1", "person2", "person3", "person3"});
    tblDemo_->reloadData();
}
