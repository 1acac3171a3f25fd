/*
 * Shows the side menu as a table and opens the screen behind the chosen entry. getMenu fetches the
 * entries into entriesMenuList_, which the table methods read: an entry is a section, and its
 * sub-entries are the rows, or the entry itself is the one row if it has none. A selection passes
 * the entry's id and level to openMenuId, which hands the work to MenuDispatch or to a method of
 * this class. layoutView adds the header with the user name and notification count, and the footer
 * with the sign-out button. The count label is kept in a static shared by all instances.
 */
#include "shell/LeftMenuTableViewController.h"

#include "foundation/utilities/NSString.h"
#include "foundation/registries/Settings.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/SiUtils.h"
#include "foundation/records/UserRecords.h"
#include "foundation/helper/VeveHelper.h"
#include "platform/core/Foundation.h"
#include "platform/graphics/UIImage.h"
#include "shell/AppProxy.h"
#include "shell/LeftMenuCells.h"
#include "shell/MenuDispatch.h"
#include "shell/NotificationBadge.h"

namespace {

// viewDidLoad registers the cell classes under these identifiers and cellForRowAtIndexPath
// dequeues by them, so both must use the same constants.
constexpr const char* kSubEntryCell = "LeftSubMenuIndefineCell";
constexpr const char* kEntryCell = "LeftMenuIndefineCell";
constexpr const char* kMenuFont = "STHeitiSC-Light";

// Null until headerTable first runs, and then the label of the most recently built header. It is
// an owning pointer, so the label lives on after its header or controller is gone.
std::shared_ptr<UILabel>& sharedBadge() {
    static std::shared_ptr<UILabel> badge;
    return badge;
}

UIColor nameColor() { return UIColor::colorWithRed(0.9137, 0.6863, 0.3333, 1); }

std::shared_ptr<UIImage> iconOfHeight(const std::string& name, double height) {
    return SiUtils::imageWithImageHeight(UIImage::imageNamed(name), height);
}

// Makes a new view for each call, since a view can have just one superview and could not serve
// several cells at once.
std::shared_ptr<UIView> selectedBackground() {
    auto view = std::make_shared<UIView>();
    view->setBackgroundColor(UIColor::colorWithWhite(1, 0.2));
    view->layer()->setBorderColor(UIColor::whiteColor());
    view->layer()->setBorderWidth(0.3);
    view->layer()->setCornerRadius(0);
    return view;
}

}  // namespace

LeftMenuTableViewController::LeftMenuTableViewController() {
    setStoryboardIdentifier("LeftMenuTableViewController");
}

LeftMenuTableViewController::~LeftMenuTableViewController() {
    // Removes the observer that viewDidLoad registered with this same pointer as its owner; the
    // two must stay paired.
    NSNotificationCenter::defaultCenter().removeObserverOwner(this);
}

std::weak_ptr<LeftMenuTableViewController> LeftMenuTableViewController::weakSelf() {
    return std::static_pointer_cast<LeftMenuTableViewController>(shared_from_this());
}

// Can return null, so callers have to check before they use the label.
std::shared_ptr<UILabel> LeftMenuTableViewController::badgeLabel() { return sharedBadge(); }

// Without a side menu container the width falls back to 270, the same width loadView gives the
// table.
CGFloat LeftMenuTableViewController::menuWidth() const {
    if (auto container = menuContainerViewController()) return container->leftMenuWidth();
    return 270;
}

void LeftMenuTableViewController::loadView() {
    CGRect bounds = UIScreen::mainScreen().bounds();
    tableView_ = std::make_shared<UITableView>(CGRectMake(0, 0, 270, bounds.size.height));
    tableView_->setOutletName("tableView");
    // The table is itself the controller's view, with no plain view around it. tableView_ is null
    // until this method has run.
    setView(tableView_);
}

void LeftMenuTableViewController::viewDidLoad() {
    tableView_->registerCellClass<SubMenuTableViewCell>(kSubEntryCell);
    tableView_->registerCellClass<UITableViewCell>(kEntryCell);
    // The table asks these interfaces for its content, so they are set before the reload at the
    // end of this method.
    tableView_->setDataSource(std::dynamic_pointer_cast<UITableViewDataSource>(shared_from_this()));
    tableView_->setDelegate(std::dynamic_pointer_cast<UITableViewDelegate>(shared_from_this()));
    auto weak = weakSelf();
    // The handler holds the controller weakly, so the registration does not keep it alive; the
    // owner argument at the end is what the destructor removes it by.
    NSNotificationCenter::defaultCenter().addObserverForName(
        SideMenuNewNotifyNotification,
        [weak](const NSNotification& note) {
            if (auto self = weak.lock()) self->pushNotiSuccess(note);
        },
        this);
    tableView_->reloadData();
}

void LeftMenuTableViewController::viewWillAppear(bool) {
    if (auto item = navigationItem()->rightBarButtonItem()) item->setEnabled(true);
}

// Replaces the whole list when the reply's code is "0". With another code, or when the request
// fails, the former entries stay on screen without a message.
void LeftMenuTableViewController::getMenu() {
    auto weak = weakSelf();
    ShareData::instance()->appProxy()->getMenu(
        [weak](const std::vector<std::shared_ptr<MenuRecord>>& list, const std::string& code, const std::string&) {
            // The reply may come after the controller is gone; it is then dropped.
            auto self = weak.lock();
            if (!self || code != "0") return;
            // The list is stored before the view is loaded, because loading runs viewDidLoad,
            // whose reload already reads it. The reload below is needed when the view existed
            // before.
            self->entriesMenuList_ = list;
            self->loadViewIfNeeded();
            self->tableView_->reloadData();
        },
        [](const NSError&) {});
}

void LeftMenuTableViewController::layoutView() {
    // The calls below use tableView_, which does not exist before the view is loaded.
    loadViewIfNeeded();
    tableView_->setBackgroundColor(UIColor::whiteColor());
    tableView_->setSeparatorColor(UIColor::clearColor());
    headerTable();
    footerTable();
}

// Builds a new header on every call and also requests the notification count, so calling it again
// both replaces the badge label and sends another request.
void LeftMenuTableViewController::headerTable() {
    auto header = std::make_shared<UIView>(CGRectMake(0, 0, menuWidth(), 44));
    auto userImage = std::make_shared<UIImageView>(CGRectMake(10, 5, 30, 30));
    userImage->setImage(iconOfHeight("ic_user", 30));
    userImage->setBackgroundColor(UIColor::whiteColor());
    // Half of the 30 side, which makes the square background corners round into a circle.
    userImage->layer()->setCornerRadius(15);
    header->addSubview(userImage);

    auto userName = std::make_shared<UILabel>(CGRectMake(50, 5, 200, 30));
    userName->setOutletName("userLbl");
    auto user = ShareData::instance()->currentUser();
    userName->setText(user ? user->userName() : "");
    userName->setTextColor(nameColor());
    header->addSubview(userName);

    auto bell = UIButton::buttonWithType(UIButtonTypeCustom);
    bell->setFrame(CGRectMake(200, 5, 36, 36));
    bell->setOutletName("imgBell");
    bell->setAccessibilityLabel("Thông báo");
    bell->setImage(UIImage::imageNamed("ic_notify"));
    // The button belongs to the table header, which the controller holds through its table, so a
    // strong capture would be a cycle.
    auto weak = weakSelf();
    bell->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->openNotificationView();
        },
        UIControlEventTouchUpInside);
    auto ellipse = std::make_shared<UIImageView>(CGRectMake(15, 5, 18, 18));
    ellipse->setImage(UIImage::imageNamed("Ellipse"));
    auto badge = std::make_shared<UILabel>(CGRectMake(5, 0, 20, 20));
    badge->setOutletName("numberNotiLbl");
    badge->setText("");
    badge->setTextColor(nameColor());
    badge->setFont(UIFont::boldSystemFontOfSize(10));
    ellipse->addSubview(badge);
    bell->addSubview(ellipse);
    header->addSubview(bell);
    // Must come before getNumberNoti below, because the reply is written to whatever label is
    // shared at that moment; otherwise it could land in the label of the former header.
    sharedBadge() = badge;

    tableView_->setTableHeaderView(header);
    getNumberNoti();
}

void LeftMenuTableViewController::footerTable() {
    CGFloat width = menuWidth();
    auto footer = std::make_shared<UIView>(CGRectMake(0, 0, width, 44));
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    // Leaves 30 on both sides: a menu width of 270 gives a button 210 wide.
    button->setFrame(CGRectMake(30, 5, width - 60, 35));
    button->setOutletName("logoutBtn");
    button->setAccessibilityLabel("Đăng xuất");
    button->setBackgroundColor(UIColor::orangeColor());
    button->layer()->setCornerRadius(15);
    button->layer()->setBorderWidth(1);
    button->layer()->setBorderColor(UIColor::lightTextColor());
    button->setShowsTouchWhenHighlighted(true);
    button->setTitle("Đăng xuất");
    auto weak = weakSelf();
    button->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->logout();
        },
        UIControlEventTouchUpInside);
    footer->addSubview(button);
    tableView_->setTableFooterView(footer);
}

// Asks for the count under the stored user name, trimmed, or under an empty name when nothing is
// stored. headerTable calls it for the first value and pushNotiSuccess for later ones.
void LeftMenuTableViewController::getNumberNoti() {
    auto stored = VeveHelper::getUserDefaultInfo();
    std::string userName = NSString::trimSpace(stored ? stored->username() : "");
    auto weak = weakSelf();
    NotificationBadge::getNumberOfNoti(
        userName,
        [weak](const std::optional<std::string>& count, const std::string& code, const std::string& message) {
            auto self = weak.lock();
            if (!self) return;
            if (code == "0") {
                // Reads the shared label now instead of capturing it with the request, so a header
                // rebuilt in the meantime still gets the number. A successful reply without a
                // count clears the text.
                if (auto badge = sharedBadge()) badge->setText(count.value_or(""));
            } else {
                // An error code brings up the reply's message; a request that fails outright is
                // passed over silently and leaves the former number.
                self->showAlertBox("Thông Báo", message);
            }
        },
        [](const NSError&) {});
}

// The notification's content is not used; its arrival alone triggers a fresh count.
void LeftMenuTableViewController::pushNotiSuccess(const NSNotification&) { getNumberNoti(); }

void LeftMenuTableViewController::openNotificationView() {
    auto list = ScreenFactory::loadNib("NotificationViewController");
    if (!list) {
        MenuDispatch::log("Side menu: the notification list is not available");
        return;
    }
    // The list gets its own navigation controller, so it can have a navigation bar and push
    // further screens while presented over the menu.
    presentViewController(UINavigationController::create(list), true);
}

void LeftMenuTableViewController::logout() {
    // Showing the sign-in screen may release the last other reference to this controller; this one
    // keeps it alive to the end of the method.
    auto keep = shared_from_this();
    auto sealed = SiUtils::encryptAESString("", Settings::get(SettingKey::credentialKey));
    // The defaults entry is rewritten only if encryption gave a result; the rest of the method
    // runs either way.
    if (sealed) {
        auto& defaults = NSUserDefaults::standardUserDefaults();
        defaults.setData("u_p", *sealed);
        defaults.synchronize();
    }
    auto container = menuContainerViewController();
    // The defaults have been handled by this point, so without a container just the screen change
    // is left out.
    if (!container) return;
    container->setMenuState(SideMenuStateClosed);
    MenuDispatch::showSignIn(container);
}

void LeftMenuTableViewController::showAlertBox(const std::string& title, const std::string& message) {
    VeveHelper::showAlertVCtrlYesNo(shared_from_this(), title, message, "OK");
}

void LeftMenuTableViewController::createDiaryPOP() {
    MenuDispatch::openPlain(menuContainerViewController(), "MainDiaryViewController");
}

// ---------------------------------------------------------------------------
// Table

NSInteger LeftMenuTableViewController::numberOfSectionsInTableView(const std::shared_ptr<UITableView>&) {
    return static_cast<NSInteger>(entriesMenuList_.size());
}

NSInteger LeftMenuTableViewController::numberOfRowsInSection(const std::shared_ptr<UITableView>&,
                                                             NSInteger section) {
    // A section outside the list gets no rows, which also keeps the index below in range.
    if (section < 0 || section >= static_cast<NSInteger>(entriesMenuList_.size())) return 0;
    auto count = static_cast<NSInteger>(entriesMenuList_[section]->m_SubMenu().size());
    // An entry with 3 sub-entries gives 3 rows; one with none still needs 1 row, as that row is
    // how the entry itself is shown and selected.
    return count > 0 ? count : 1;
}

std::shared_ptr<UITableViewCell> LeftMenuTableViewController::cellForRowAtIndexPath(
    const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) {
    // Unlike the neighbouring methods, which answer a bad section with a neutral value, at()
    // throws; the index must come from the counts reported above.
    const auto& entry = entriesMenuList_.at(indexPath.section);
    const auto& subs = entry->m_SubMenu();
    std::shared_ptr<UITableViewCell> cell;
    if (!subs.empty()) {
        auto row = std::dynamic_pointer_cast<SubMenuTableViewCell>(
            tableView->dequeueReusableCellWithIdentifier(kSubEntryCell, indexPath));
        // Also covers a dequeued cell of another class, for which the cast gives null.
        if (!row) row = std::make_shared<SubMenuTableViewCell>();
        if (indexPath.row < static_cast<NSInteger>(subs.size())) {
            const auto& sub = subs[indexPath.row];
            // Text and icon are both written for a valid row, so a reused cell shows nothing of
            // the entry it displayed before.
            row->lbl_SubMenu()->setText(sub->m_Menuname());
            row->imv_Icon()->setImage(iconOfHeight(sub->m_Icon(), 22));
        }
        row->setBackgroundColor(UIColor::clearColor());
        cell = row;
    } else {
        cell = tableView->dequeueReusableCellWithIdentifier(kEntryCell, indexPath);
        if (!cell) cell = std::make_shared<UITableViewCell>(UITableViewCellStyleDefault, kEntryCell);
        cell->textLabel()->setText(entry->m_Menuname());
        cell->textLabel()->setFont(UIFont::fontWithName(kMenuFont, 18));
        cell->textLabel()->setTextColor(UIColor::blackColor());
        cell->imageView()->setImage(iconOfHeight(entry->m_Icon(), 22));
    }
    cell->setSelectedBackgroundView(selectedBackground());
    return cell;
}

CGFloat LeftMenuTableViewController::heightForRowAtIndexPath(const std::shared_ptr<UITableView>&,
                                                             const NSIndexPath&) {
    // The same height as the frame and subviews of SubMenuTableViewCell; change them together.
    return 50;
}

CGFloat LeftMenuTableViewController::heightForHeaderInSection(const std::shared_ptr<UITableView>&,
                                                              NSInteger section) {
    if (section < 0 || section >= static_cast<NSInteger>(entriesMenuList_.size())) return 0;
    // Must agree with viewForHeaderInSection, which returns a view in exactly the cases that get
    // 60 here. An entry without sub-entries shows its name in its row, so a header would repeat
    // it.
    return entriesMenuList_[section]->m_SubMenu().empty() ? 0 : 60;
}

std::shared_ptr<UIView> LeftMenuTableViewController::viewForHeaderInSection(
    const std::shared_ptr<UITableView>& tableView, NSInteger section) {
    if (section < 0 || section >= static_cast<NSInteger>(entriesMenuList_.size())) return nullptr;
    const auto& entry = entriesMenuList_[section];
    if (entry->m_SubMenu().empty()) return nullptr;
    CGFloat width = tableView->frame().size.width;
    auto header = std::make_shared<UIView>(CGRectMake(0, 0, width, 60));
    auto icon = std::make_shared<UIImageView>(CGRectMake(16, 20, 22, 22));
    icon->setImage(iconOfHeight(entry->m_Icon(), 22));
    auto title = std::make_shared<UILabel>(CGRectMake(50, 0, width, 60));
    title->setText(entry->m_Menuname());
    title->setTextColor(UIColor::blackColor());
    title->setTextAlignment(NSTextAlignmentLeft);
    title->setFont(UIFont::fontWithName(kMenuFont, 18));
    header->addSubview(icon);
    header->addSubview(title);
    return header;
}

void LeftMenuTableViewController::didSelectRowAtIndexPath(const std::shared_ptr<UITableView>&,
                                                          const NSIndexPath& indexPath) {
    // Opening a screen can replace the one that holds this menu; the local reference keeps the
    // controller valid for the container call at the end.
    auto keep = shared_from_this();
    if (indexPath.section < 0 || indexPath.section >= static_cast<NSInteger>(entriesMenuList_.size())) return;
    // These references point into entriesMenuList_. They are not used after openMenuId, and should
    // not be, since a new menu reply would replace the list.
    const auto& entry = entriesMenuList_[indexPath.section];
    const auto& subs = entry->m_SubMenu();
    if (subs.empty()) {
        // The flag tells openMenuId the level, because the sub-entry and top-level ids are looked
        // up in separate tables.
        openMenuId(MenuDispatch::menuId(entry->m_Id()), false);
    } else if (indexPath.row >= 0 && indexPath.row < static_cast<NSInteger>(subs.size())) {
        openMenuId(MenuDispatch::menuId(subs[indexPath.row]->m_Id()), true);
    }
    // Closes the menu even if the id had no screen or the row was out of range; only a bad section
    // returns earlier and leaves it open.
    if (auto container = menuContainerViewController()) container->setMenuState(SideMenuStateClosed);
}

// Sub-entries: 32, 42, 52, 72, 92, 172, 182, 202, 212. Top-level entries
// without sub-entries: 12 and 22 (nothing), 62 (map mode 4 "Help"), 82, 122,
// 132 (the POP visit diary), 142, 152 (the maintenance list, no flag set).
void LeftMenuTableViewController::openMenuId(long menuId, bool isSubEntry) {
    auto container = menuContainerViewController();
    if (isSubEntry) {
        // An id counts only at its own level: 62 opens a map mode as a top-level entry, but as a
        // sub-entry it falls to the default and is logged. The handled cases all return, so the
        // code after the switches is reached just for unknown ids.
        switch (menuId) {
        case 32: MenuDispatch::openMapMode(container, {1, ""}); return;
        case 42: MenuDispatch::openMapMode(container, {3, "Tìm kiếm cáp"}); return;
        case 52: MenuDispatch::openMapMode(container, {2, "Tìm kiếm địa điểm"}); return;
        case 72:
            // This screen's title is set through the callback, since openPlain takes no title the
            // way the map mode pairs do.
            MenuDispatch::openPlain(container, "LoadCableViewController",
                                    [](const std::shared_ptr<UIViewController>& s) { s->setTitle("LoadCable"); });
            return;
        case 92: MenuDispatch::openMapMode(container, {6, "Tìm kiếm hợp đồng"}); return;
        case 172: MenuDispatch::openMapMode(container, {7, "Chấm tập điểm dự án"}); return;
        case 182: MenuDispatch::openMapMode(container, {9, "Lịch sử tập điểm dự án"}); return;
        case 202: MenuDispatch::openMapMode(container, {10, "Chấm trụ điện"}); return;
        case 212: MenuDispatch::openMapMode(container, {11, "Lịch sử chấm trụ điện"}); return;
        default: break;
        }
    } else {
        switch (menuId) {
        case 12: return measureDistance();
        case 22: return backboneUnit();
        case 62: MenuDispatch::openMapMode(container, {4, "Help"}); return;
        case 82: MenuDispatch::openMapMode(container, {5, "Thu hồi bookport"}); return;
        case 122: MenuDispatch::openPlain(container, "MainPOPViewController"); return;
        case 132: return createDiaryPOP();
        case 142: MenuDispatch::openPlain(container, "MainContainerViewController"); return;
        case 152: MenuDispatch::openPlain(container, "MainNgoaiViViewController"); return;
        default: break;
        }
    }
    // Keeps an id this code does not know harmless to the user: no screen opens, and the number is
    // logged so a newly added menu entry can be traced.
    MenuDispatch::log("Side menu: no screen for the menu id " + std::to_string(menuId));
}
