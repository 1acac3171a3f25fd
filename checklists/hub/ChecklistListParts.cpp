/*
 * Builds the screen of a three-tab checklist list and supplies the steps that fill, size and
 * refresh it. No state is kept here: buildListLayout creates the views and returns them in a
 * ListOutlets, so it has to run before the functions that take those views. Tabs are numbered 1 to
 * 3 throughout; the number a button reports is the one paintTabs and fillRowCell expect. Stored
 * checklists are turned into the same record type as other rows, so one cell filler and one map
 * function can take both.
 */
#include "checklists/hub/ChecklistListParts.h"

#include <algorithm>
#include <cstdio>

#include "checklists/hub/ChecklistMapScreen.h"
#include "checklists/hub/MainPOPTableViewCell.h"
#include "platform/graphics/UIImage.h"
#include "foundation/helper/SignInSession.h"
#include "foundation/helper/VeveHelper.h"
#include "foundation/requests/BaseProxy.h"
#include "foundation/utilities/AppLog.h"
#include "foundation/utilities/ShareFunctions.h"
#include "foundation/utilities/SiUtils.h"
#include "platform/ui/UIRefreshControl.h"

namespace {

// These repeat kTabHeight and kTabTop from the header. buildListLayout places the tabs with this
// pair while sizeTabs places the bar with the header's pair, so change both together or the bar
// shifts away from the buttons.
constexpr CGFloat kListTabHeight = 43;
constexpr CGFloat kListTabTop = 64;

// Dividing by 255.0 rather than 255 keeps the fraction; integer division would turn every
// component below 255 into 0.
UIColor listRgb(int red, int green, int blue) {
    return UIColor::colorWithRed(red / 255.0, green / 255.0, blue / 255.0, 1);
}

}  // namespace

namespace ChecklistListParts {

ListOutlets buildListLayout(const std::string& searchBarOutlet, std::function<void(int32_t tab)> tabPressed) {
    ListOutlets o;
    CGRect bounds = UIScreen::mainScreen().bounds();
    CGFloat width = bounds.size.width;
    o.root = std::make_shared<UIView>(bounds);
    o.root->setBackgroundColor(UIColor::whiteColor());
    o.viewOrange = std::make_shared<UIView>(CGRectMake(0, kListTabTop, width / 3, kListTabHeight));
    o.viewOrange->setOutletName("viewOrange");
    o.root->addSubview(o.viewOrange);
    // The three arrays run in parallel: index i is tab i + 1, so reordering one means reordering
    // all of them, as well as the array in paintTabs.
    const char* outlets[] = {"btDeActive", "btActive", "btWaitUpload"};
    const char* titles[] = {"Chưa thực hiện", "Đã thực hiện", "Chờ Upload"};
    std::shared_ptr<UIButton>* buttons[] = {&o.btDeActive, &o.btActive, &o.btWaitUpload};
    for (int32_t i = 0; i < 3; ++i) {
        auto button = UIButton::buttonWithType(UIButtonTypeCustom);
        // On a width of 375 the buttons start at 0, 125 and 250 and are 123 wide. That leaves two
        // points free after each, where the one-point separators at 124 and 249 stand.
        button->setFrame(CGRectMake(i * width / 3, kListTabTop, width / 3 - 2, kListTabHeight));
        button->setOutletName(outlets[i]);
        button->setTitle(titles[i]);
        button->setTitleColor(UIColor::whiteColor());
        // The button holds its own copy of the callback. A callback that owned the screen strongly
        // would keep it alive through its own views, which is why tabHandlers captures it weakly.
        button->addTarget(
            [tabPressed, i] {
                if (tabPressed) tabPressed(i + 1);
            },
            UIControlEventTouchUpInside);
        o.root->addSubview(button);
        *buttons[i] = button;
    }
    o.line1 = std::make_shared<UIView>(CGRectMake(width / 3 - 1, kListTabTop, 1, kListTabHeight));
    o.line1->setOutletName("line1");
    o.line2 = std::make_shared<UIView>(CGRectMake(2 * width / 3 - 1, kListTabTop, 1, kListTabHeight));
    o.line2->setOutletName("line2");
    o.root->addSubview(o.line1);
    o.root->addSubview(o.line2);
    // Starts at the same width as the button frames above; sizeTabs later sets it by the same
    // formula.
    o.width_bt_Active = std::make_shared<NSLayoutConstraint>(width / 3 - 2);
    o.width_bt_Active->setOutletName("width_bt_Active");
    o.root->addConstraint(o.width_bt_Active);
    o.searchBar = std::make_shared<CustomUISearchbar>(CGRectMake(0, kListTabTop + kListTabHeight, width, 44));
    o.searchBar->setOutletName(searchBarOutlet);
    o.searchBar->setPlaceholder("Mã bảo trì");
    o.root->addSubview(o.searchBar);
    // With the tabs at 64, 43 high, and a search bar of 44, the list starts at 151.
    CGFloat listTop = kListTabTop + kListTabHeight + 44;
    o.tableView = std::make_shared<UITableView>(CGRectMake(0, listTop, width, bounds.size.height - listTop));
    o.tableView->setOutletName("tableView");
    o.root->addSubview(o.tableView);
    // Shares the list's top edge and is added after it, so the results cover the list once shown.
    // It starts with no height; sizeSearchTable gives it one but does not unhide it.
    o.tb_search = std::make_shared<UITableView>(CGRectMake(0, listTop, width, 0));
    o.tb_search->setOutletName("tb_search");
    o.tb_search->setHidden(true);
    o.root->addSubview(o.tb_search);
    o.height_tb_search = std::make_shared<NSLayoutConstraint>(0);
    o.height_tb_search->setOutletName("height_tb_search");
    o.root->addConstraint(o.height_tb_search);
    return o;
}

// Moves the bar back to the first tab whichever tab is current, so it suits loading rather than a
// tab change.
void sizeTabs(const std::shared_ptr<NSLayoutConstraint>& width_bt_Active, const std::shared_ptr<UIView>& viewOrange) {
    CGFloat width = SiUtils::getScreenFrameSize().width;
    width_bt_Active->setConstant(width / 3 - 2);
    viewOrange->setFrame(CGRectMake(0, kTabTop, width / 3, kTabHeight));
}

std::shared_ptr<UIActivityIndicatorView> addListIndicator(const ListOutlets& outlets, const std::string& outlet) {
    // Half the indicator's width of 20 is taken off the screen's middle to centre it.
    auto indicator = std::make_shared<UIActivityIndicatorView>(
        CGRectMake(UIScreen::mainScreen().bounds().size.width / 2 - 10, outlets.tableView->frame().origin.y, 20, 20));
    indicator->setOutletName(outlet);
    outlets.root->addSubview(indicator);
    return indicator;
}

// A tab outside 1 to 3 matches no button, so all three get the unselected colour.
void paintTabs(const ListOutlets& outlets, int32_t tab) {
    const std::shared_ptr<UIButton> buttons[] = {outlets.btDeActive, outlets.btActive, outlets.btWaitUpload};
    for (int32_t i = 0; i < 3; ++i)
        buttons[i]->setBackgroundColor(i + 1 == tab ? listRgb(255, 186, 92) : listRgb(70, 159, 198));
}

void installPullToRefresh(const std::shared_ptr<UITableView>& table, std::function<void()> pulled) {
    auto refresh = std::make_shared<UIRefreshControl>();
    refresh->setOutletName("refreshControl");
    refresh->setAttributedTitle(NSAttributedString("Pulling to refresh events...", std::nullopt, UIColor::whiteColor()));
    refresh->addTarget(
        [pulled] {
            if (pulled) pulled();
        },
        UIControlEventValueChanged);
    table->setAlwaysBounceVertical(true);
    table->setRefreshControl(refresh);
}

void showRefreshing(const std::shared_ptr<UITableView>& table) {
    // A table that never went through installPullToRefresh may have no control, and is then left
    // alone.
    if (auto refresh = table->refreshControl()) {
        refresh->setAttributedTitle(NSAttributedString("Refreshing data...", std::nullopt, UIColor::blueColor()));
        refresh->endRefreshing();
    }
}

std::shared_ptr<CLLocationManager> startListLocation(const std::shared_ptr<CLLocationManagerDelegate>& delegate) {
    auto manager = std::make_shared<CLLocationManager>();
    // The delegate is set before updates start, so that the first position has a receiver. The
    // caller owns the returned manager.
    manager->setDelegate(delegate);
    manager->setDistanceFilter(kCLDistanceFilterNone);
    manager->setDesiredAccuracy(kCLLocationAccuracyHundredMeters);
    manager->startUpdatingLocation();
    return manager;
}

void fillRowCell(const std::shared_ptr<UITableViewCell>& shown, const std::shared_ptr<CheckListRecord>& row,
                 int32_t tab, const NSIndexPath& indexPath, const RowLook& look,
                 std::function<void(const std::shared_ptr<CustomButton>& button)> mapPressed) {
    // A null cell, or one of another class, fails the cast and is left as it was.
    auto cell = std::dynamic_pointer_cast<MainPOPTableViewCell>(shown);
    if (!cell || !row) return;
    cell->setSelectionStyle(UITableViewCellSelectionStyleNone);
    cell->imgChecklist()->setImage(UIImage::imageNamed(look.icon));
    cell->lblPOP()->setText(row->ch_namePop() + look.nameSeparator + row->ch_popName());
    cell->lblCode()->setText("Mã bảo trì: " + row->ch_maintainCode());
    cell->lblTime()->setText("Thời gian: " + row->ch_timeLine());
    cell->lblType()->setText("Loại bảo trì: " + row->ch_checkListType());
    cell->lblStatus()->setText(row->ch_status());
    // The status function is called without a check, and an empty std::function throws, so every
    // RowLook must supply one.
    auto [colour, image] = look.status(tab, row->ch_status());
    cell->lblStatus()->setTextColor(colour);
    cell->imgStatus()->setImage(UIImage::imageNamed(image));
    auto button = cell->btnLocation();
    // Set on every fill, not just for tab 3, because a reused cell may still carry the state of
    // another tab.
    button->setHidden(tab == 3);
    button->setIndex(indexPath);
    // Without this a reused cell would gather one handler per fill, and a single press would call
    // mapPressed several times.
    button->removeAllTargets();
    // The button owns this handler, so a strong capture would be a cycle that never frees it.
    std::weak_ptr<CustomButton> weakButton = button;
    button->addTarget(
        [mapPressed, weakButton] {
            if (auto pressed = weakButton.lock(); pressed && mapPressed) mapPressed(pressed);
        },
        UIControlEventTouchUpInside);
}

std::shared_ptr<UITableViewCell> searchResultCell(const std::shared_ptr<UITableView>& table,
                                                  const std::vector<std::shared_ptr<CheckListRecord>>& results,
                                                  const NSIndexPath& indexPath) {
    const char* identifier = "SimpleTableItem";
    auto cell = table->dequeueReusableCellWithIdentifier(identifier);
    if (!cell) cell = std::make_shared<UITableViewCell>(UITableViewCellStyleDefault, identifier);
    // The size is cast to the signed type so that a negative row fails the test instead of
    // becoming a huge index. A row out of range still gets a cell, with its text untouched.
    if (indexPath.row >= 0 && indexPath.row < static_cast<NSInteger>(results.size()))
        cell->textLabel()->setText(results[static_cast<size_t>(indexPath.row)]->ch_maintainCode());
    return cell;
}

void logFix(const CLLocation& fix, const std::optional<CLLocation>& old) {
    char line[96];
    // Without an earlier position the old coordinates are logged as 0.000000 0.000000.
    std::snprintf(line, sizeof line, "OldLocation %f %f", old ? old->coordinate().latitude : 0.0,
                  old ? old->coordinate().longitude : 0.0);
    AppLog::log(line);
    std::snprintf(line, sizeof line, "NewLocation %f %f", fix.coordinate().latitude, fix.coordinate().longitude);
    AppLog::log(line);
}

// The status is not copied, so fillRowCell hands the record's initial status to the look's status
// function along with the tab.
std::shared_ptr<CheckListRecord> keptRow(const DataBuilding& kept) {
    auto row = std::make_shared<CheckListRecord>();
    row->setCh_checkListID(kept.checklistID());
    row->setCh_typePop(kept.typePop());
    row->setCh_namePop(kept.objectTitle());
    row->setCh_popName(kept.objectName());
    row->setCh_maintainCode(kept.maintainCode());
    row->setCh_timeLine(kept.timeLine());
    row->setCh_checkListType(kept.checkListType());
    return row;
}

void showRowOnMap(const std::shared_ptr<UINavigationController>& navigation,
                  const std::shared_ptr<CheckListRecord>& row, const std::string& owner) {
    if (!ChecklistMapScreen::pushShowing(navigation, row))
        AppLog::log(owner + ": the map search screen is not available; nothing opens");
}

std::pair<std::string, std::string> detailFailureAlert(const NSError& error) {
    // Both parts must match, since an error code has meaning only within its domain.
    if (error.domain == NoAnswerErrorDomain && error.code == NoDocumentErrorCode)
        return {"Thông Báo", kNoAnswerMessage};
    return {"Có lỗi xảy ra", "Vui lòng kiểm tra kết nối mạng và thử lại"};
}

void showAlertBoxLostSession(const std::shared_ptr<UIViewController>& screen, const std::string& title,
                             const std::string& message) {
    // The alert's handler may run after the screen has gone; the weak pointer avoids keeping it
    // alive, and lock then yields null.
    std::weak_ptr<UIViewController> weak = screen;
    VeveHelper::showAlertVCtrlYesNo(
        screen, title, message, "Đăng nhập",
        [weak] { SignInSession::endAndPresentSignIn(weak.lock()); },
        std::string("Cancel"));
}

void sizeSearchTable(const std::shared_ptr<UITableView>& table, const std::shared_ptr<NSLayoutConstraint>& height,
                     size_t rows) {
    CGSize screen = SiUtils::getScreenFrameSize();
    double wanted = static_cast<double>(rows) * ShareFunctions::resizeByScreen(44);
    double bottom = (screen.height == 812 || screen.height == 896) ? 220 : 160;
    double navigation = 44, status = 20;
    // On a screen 812 high with the table at 151, this leaves 812 - 151 - 44 - 20 - 220 = 377. If
    // a row scales to 44, five rows take 220 and fit, while ten would need 440 and are cut to 377,
    // the rest being reached by scrolling. The cast to long drops any fraction.
    double available = static_cast<double>(
        static_cast<long>(screen.height - table->frame().origin.y - navigation - status - bottom));
    double shown = std::min(wanted, available);
    // Constraint and frame get the same height, so the two do not disagree at the next layout.
    height->setConstant(shown);
    auto frame = table->frame();
    frame.size.height = shown;
    table->setFrame(frame);
}

}  // namespace ChecklistListParts
