/*
 * Loads the splitter levels that feed a TD point and lists them as table sections. The set-up and
 * the segmented control both go through getTDUplinkInfo, whose answer replaces the rows and the
 * remembered segment together and then reloads the table. The table methods read nothing but that
 * stored list, so a change to it needs a reload. The input name must be set before the view loads,
 * because viewDidLoad sends the first request at once.
 */
#include "map/InfoPonUplinkViewController.h"

#include <algorithm>

#include "foundation/registries/ShareData.h"
#include "objects/ObjectProxy.h"

namespace {
constexpr NSInteger kUplinkRows = 5;
constexpr NSInteger kCableRow = 4;
constexpr CGFloat kUplinkRowHeight = 40;
// The cable row of the second and third sections has this fixed height; its text is not measured
// as in the first section.
constexpr CGFloat kLaterCableRowHeight = 160;
// Sections 0 to 2 get texts; a later one still has its five rows, but they stay blank at the
// normal height.
constexpr NSInteger kNamedLevels = 3;
constexpr CGFloat kSegmentHeight = 30;
}  // namespace

InfoPonUplinkTableViewCell::InfoPonUplinkTableViewCell() {
    lbl_Title_ = MapTablePopup::lightLabel(CGRectMake(10, 0, 285, 40), 10, 0);
    lbl_Title_->setTextColor(UIColor::blueColor());
    lbl_Title_->setLineBreakMode(NSLineBreakByWordWrapping);
    contentView()->addSubview(lbl_Title_);
}

InfoPonUplinkViewController::InfoPonUplinkViewController()
    : MapTablePopup("InfoPonUplinkViewController", "tableView") {}

// The layout is fixed from the top: the control takes 5 to 35, the caption 40 to 60, and the table
// the rest from 65 down.
void InfoPonUplinkViewController::buildView(const std::shared_ptr<UIView>& root) {
    CGFloat width = root->bounds().size.width;
    segmentedControl_ = std::make_shared<UISegmentedControl>(std::vector<std::string>{"Bộ chia 1", "Bộ chia 2"});
    segmentedControl_->setFrame(CGRectMake(10, 5, width - 20, kSegmentHeight));
    segmentedControl_->setOutletName("segmentedControl");
    // The first load is the splitter type "2": the control shows it chosen,
    // so "Bộ chia 1" is a change that loads the type "1".
    segmentedControl_->setSelectedSegmentIndex(1);
    root->addSubview(segmentedControl_);
    lblUplinkInfo_ = std::make_shared<UILabel>(CGRectMake(10, 40, width - 20, 20));
    lblUplinkInfo_->setText("Thông tin uplink");
    root->addSubview(lblUplinkInfo_);
    for (int i = 0; i < 3; ++i) lblUpLink_[i] = std::make_shared<UILabel>(CGRectZero);
    CGRect bounds = root->bounds();
    tableView()->setFrame(CGRectMake(0, 65, bounds.size.width, bounds.size.height - 65));
}

CGFloat InfoPonUplinkViewController::cableRowHeight(const std::string& text) {
    // The division drops the remainder before the cast: 34 units give 0, raised to 1, so 20
    // points; 80 units give 2, so 40 points.
    auto lines = static_cast<CGFloat>(UTF16::length(text) / 35);
    return 20 * std::max<CGFloat>(1, lines);
}

void InfoPonUplinkViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    attachTable();
    tableView()->registerCellClass<InfoPonUplinkTableViewCell>(kCellIdentifier);
    // The popup owns the control and the control owns this closure, so a strong pointer here would
    // keep both alive for good.
    std::weak_ptr<InfoPonUplinkViewController> weak = sharedAs<InfoPonUplinkViewController>();
    segmentedControl_->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->segmentedControlAction();
        },
        UIControlEventValueChanged);
    getTDUplinkInfo(inputName_, "2");
    view()->layer()->setCornerRadius(7);
    view()->layer()->setBorderColor(UIColor::lightGrayColor());
    view()->layer()->setBorderWidth(0.5);
    tableView()->setBackgroundColor(UIColor::clearColor());
}

void InfoPonUplinkViewController::segmentedControlAction() {
    getTDUplinkInfo(inputName_, segmentedControl_->selectedSegmentIndex() == 0 ? "1" : "2");
}

void InfoPonUplinkViewController::getTDUplinkInfo(const std::string& tdName, const std::string& splitter) {
    showMBProcess();
    auto self = sharedAs<InfoPonUplinkViewController>();
    // The segment travels with the request, since the user may move the control before the answer
    // comes; shownSegment_ has to name the level the rows came from.
    const NSInteger segment = splitter == "1" ? 0 : 1;
    // The client sends each "/" of the name as "@".
    ShareData::instance()->objectProxy()->getTDUplinkInfo(
        tdName, splitter,
        whileAlive(self,
                   [segment](InfoPonUplinkViewController& popup,
                             const std::optional<std::vector<std::shared_ptr<TDUpLinkRecord>>>& list,
                             const std::string&, const std::string& message) {
                       popup.hideMBProcess();
                       // An absent list is stored too, which gives the table no sections. The
                       // segment still changes with it, as the empty table is then the answer for
                       // that level.
                       popup.dataEntries_ = list;
                       popup.shownSegment_ = segment;
                       popup.tableView()->reloadData();
                       if (!list && !message.empty()) showMessage(message);
                   }),
        // A failed load leaves the rows of the level shown before: the
        // control goes back to that level, so choosing the other one loads
        // it again.
        whileAlive(self, [](InfoPonUplinkViewController& popup, const NSError& error) {
            popup.segmentedControl_->setSelectedSegmentIndex(popup.shownSegment_);
            popup.reportFailure(error);
        }));
}

NSInteger InfoPonUplinkViewController::numberOfSectionsInTableView(const std::shared_ptr<UITableView>&) {
    return dataEntries_ ? static_cast<NSInteger>(dataEntries_->size()) : 0;
}

NSInteger InfoPonUplinkViewController::numberOfRowsInSection(const std::shared_ptr<UITableView>&, NSInteger) {
    return kUplinkRows;
}

CGFloat InfoPonUplinkViewController::heightForRowAtIndexPath(const std::shared_ptr<UITableView>&,
                                                             const NSIndexPath& indexPath) {
    // The tests run from general to special: rows 0 to 3 and sections past the third get 40, the
    // cable row of sections 1 and 2 gets 160, and only section 0 measures its text.
    if (indexPath.row != kCableRow || indexPath.section >= kNamedLevels || !dataEntries_) return kUplinkRowHeight;
    if (indexPath.section > 0) return kLaterCableRowHeight;
    if (dataEntries_->empty()) return kUplinkRowHeight;
    return cableRowHeight(dataEntries_->front()->uplinkODCCableType());
}

std::shared_ptr<UITableViewCell> InfoPonUplinkViewController::cellForRowAtIndexPath(
    const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) {
    auto cell = tableView->dequeueReusableCellWithIdentifier(kCellIdentifier, indexPath);
    auto row = std::dynamic_pointer_cast<InfoPonUplinkTableViewCell>(cell);
    if (!row || !dataEntries_ || indexPath.section < 0 ||
        static_cast<size_t>(indexPath.section) >= dataEntries_->size())
        return cell;
    auto label = row->lbl_Title();
    // A reused cell still holds the text of its former row, so it is cleared first; the sections
    // that return just below rely on this to stay blank.
    label->setText("");
    if (indexPath.section >= kNamedLevels) return cell;
    const auto& level = *(*dataEntries_)[static_cast<size_t>(indexPath.section)];
    switch (indexPath.row) {
        case 0:
            // Sections count from 0 and the shown splitter numbers from 1, so section 0 reads "Tên
            // bộ chia 1".
            label->setText("Tên bộ chia " + std::to_string(indexPath.section + 1) + ": " + level.splitName());
            break;
        case 1: label->setText("Dung lượng: " + level.capacity()); break;
        case 2: label->setText("Công nghệ: " + level.technology()); break;
        case 3: label->setText("Thông tin uplink"); break;
        default: label->setText(level.uplinkODCCableType()); break;
    }
    // In the first section the label follows the row height, so a cable text of 105 units gets a
    // label of 60 points instead of the 40 set at construction.
    if (indexPath.section == 0)
        label->setFrame(CGRectMake(10, 0, 285, heightForRowAtIndexPath(tableView, indexPath)));
    return cell;
}
