/*
 * Builds and runs the side menu: a fixed-width panel with a header, a table of menu entries and a
 * logout button. getMenu fetches the entries into entriesMenuList_, which the table callbacks read
 * by section and row, so the table must be reloaded after the list changes. A tap on a row turns
 * the sub-entry's id into a number, openMenuId picks the opener for it, and the opener passes the
 * container and a map mode or nib name to MenuDispatch. Callbacks that can outlive a call hold the
 * controller weakly and do nothing once it is gone.
 */
#include "shell/LeftMenuViewController.h"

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

// Length in seconds of the animation that makes the badge grow into view.
constexpr double kBadgeAnimation = 0.5;

}  // namespace

// No handlers are set up here: weakSelf needs a shared_ptr that already owns the object, and that
// does not exist during construction.
LeftMenuViewController::LeftMenuViewController() { setStoryboardIdentifier("LeftMenuViewController"); }

// viewDidLoad registers its observer with this as the owner, so removing by the same pointer takes
// that registration out of the notification center.
LeftMenuViewController::~LeftMenuViewController() { NSNotificationCenter::defaultCenter().removeObserverOwner(this); }

// The object must already be held by a shared_ptr, otherwise shared_from_this throws. The static
// cast goes down from the base class to this class, which is always the object's real type or a
// base of it.
std::weak_ptr<LeftMenuViewController> LeftMenuViewController::weakSelf() {
    return std::static_pointer_cast<LeftMenuViewController>(shared_from_this());
}

void LeftMenuViewController::loadView() {
    // The panel has a fixed width but follows the screen height. At a height of 667 the table runs
    // from 100 to 607 and the logout button from 617 to 652, which leaves a gap of 10 above the
    // button and 15 below it.
    CGRect bounds = UIScreen::mainScreen().bounds();
    CGFloat width = 270;
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, width, bounds.size.height));
    root->setBackgroundColor(UIColor::whiteColor());

    viewBlur_ = std::make_shared<UIView>(CGRectMake(0, 0, width, 100));
    viewBlur_->setOutletName("viewBlur");
    viewBlur_->setBackgroundColor(UIColor::whiteColor());
    root->addSubview(viewBlur_);

    // The label spans 15 to 205 of the 270 wide panel and so ends 10 points before the bell at
    // 215. Changing the width keeps this gap, since both are measured from the right edge.
    userLbl_ = std::make_shared<UILabel>(CGRectMake(15, 40, width - 80, 30));
    userLbl_->setOutletName("userLbl");
    viewBlur_->addSubview(userLbl_);

    imgBell_ = UIButton::buttonWithType(UIButtonTypeCustom);
    imgBell_->setFrame(CGRectMake(width - 55, 35, 36, 36));
    imgBell_->setOutletName("imgBell");
    imgBell_->setAccessibilityLabel("Thông báo");
    imgBell_->setImage(UIImage::imageNamed("ic_notify"));
    viewBlur_->addSubview(imgBell_);

    // The badge covers x 235 to 259 and y 30 to 44, overlapping the upper right corner of the bell
    // (215 to 251, 35 to 71). It is added after the bell so that it is drawn on top of it.
    numberNotiLbl_ = std::make_shared<UILabel>(CGRectMake(width - 35, 30, 24, 14));
    numberNotiLbl_->setOutletName("numberNotiLbl");
    numberNotiLbl_->setTextAlignment(NSTextAlignmentCenter);
    numberNotiLbl_->setFont(UIFont::boldSystemFontOfSize(10));
    numberNotiLbl_->setTextColor(UIColor::whiteColor());
    numberNotiLbl_->setBackgroundColor(UIColor::redColor());
    viewBlur_->addSubview(numberNotiLbl_);

    leftMenuTbl_ = std::make_shared<UITableView>(CGRectMake(0, 100, width, bounds.size.height - 160));
    leftMenuTbl_->setOutletName("leftMenuTbl");
    leftMenuTbl_->setRowHeight(44);
    root->addSubview(leftMenuTbl_);

    logoutBtn_ = UIButton::buttonWithType(UIButtonTypeCustom);
    logoutBtn_->setFrame(CGRectMake(30, bounds.size.height - 50, width - 60, 35));
    logoutBtn_->setOutletName("logoutBtn");
    logoutBtn_->setAccessibilityLabel("Đăng xuất");
    logoutBtn_->setTitle("Đăng xuất");
    root->addSubview(logoutBtn_);

    // The controller owns the buttons and the buttons own their handlers. A strong pointer in a
    // handler would close that circle and keep the controller alive for good.
    auto weak = weakSelf();
    logoutBtn_->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->logoutBtn_touchUpInside();
        },
        UIControlEventTouchUpInside);
    imgBell_->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->notifyBtn_touchUpInside();
        },
        UIControlEventTouchUpInside);
    // The root becomes the controller's view only when all outlets exist, so viewDidLoad can use
    // them without null checks.
    setView(root);
}

void LeftMenuViewController::viewDidLoad() {
    leftMenuTbl_->registerNib("LeftSubMenuTableViewCell", "LeftSubMenuTableViewCell");
    // The data source and delegate types are sibling bases of UIViewController, so a dynamic cast
    // is needed to cross over from the pointer that shared_from_this returns.
    leftMenuTbl_->setDataSource(std::dynamic_pointer_cast<UITableViewDataSource>(shared_from_this()));
    leftMenuTbl_->setDelegate(std::dynamic_pointer_cast<UITableViewDelegate>(shared_from_this()));
    // The badge starts out invisible; getNumberNoti shows it once there is a count of at least 1.
    numberNotiLbl_->setAlpha(0);
    auto weak = weakSelf();
    // The last argument names this controller as owner of the registration, which the destructor
    // relies on to remove it.
    NSNotificationCenter::defaultCenter().addObserverForName(
        SideMenuNewNotifyNotification,
        [weak](const NSNotification& note) {
            if (auto self = weak.lock()) self->pushNotiSuccess(note);
        },
        this);
    VeveHelper::shadowWithView(imgBell_, UIColor::grayColor(), false, 1.5);
    VeveHelper::shadowWithView(viewBlur_, UIColor::grayColor(), false, 1.5);
    // Shows entries that were set before the view was loaded.
    leftMenuTbl_->reloadData();
}

// Asks for the entries and returns at once; the table changes when the answer arrives. A
// successful answer replaces the whole list, so entries added locally, such as those of fakeMenu,
// are dropped.
void LeftMenuViewController::getMenu() {
    auto weak = weakSelf();
    ShareData::instance()->appProxy()->getMenu(
        [weak](const std::vector<std::shared_ptr<MenuRecord>>& list, const std::string&, const std::string&) {
            auto self = weak.lock();
            if (!self) return;
            self->entriesMenuList_ = list;
            // The answer can arrive before the menu was ever shown. Loading the view first makes
            // sure that the table exists before it is reloaded.
            self->loadViewIfNeeded();
            self->leftMenuTbl_->reloadData();
        },
        [](const NSError&) {
            // The entries shown stay as they were.
        });
}

// Can be called before the menu is on screen, because it loads the view itself. With no current
// user the name label is emptied, so the name of an earlier user does not remain.
void LeftMenuViewController::layoutView() {
    loadViewIfNeeded();
    // The radius is half of the badge's height of 14, which gives fully round ends. Clipping makes
    // the red background follow that outline.
    numberNotiLbl_->layer()->setCornerRadius(7.0);
    numberNotiLbl_->setClipsToBounds(true);
    auto user = ShareData::instance()->currentUser();
    userLbl_->setText(user ? user->userName() : "");
}

// ---------------------------------------------------------------------------
// Logout, notifications, badge

void LeftMenuViewController::logout() {
    // Showing the sign-in screen may release the menu from its container; this pointer keeps the
    // controller alive until the method returns.
    auto keep = shared_from_this();
    // The stored password is blanked; the user name stays for the next
    // sign-in.
    auto sealed = SiUtils::encryptAESString("", Settings::get(SettingKey::credentialKey));
    if (sealed) {
        auto& defaults = NSUserDefaults::standardUserDefaults();
        defaults.setData("u_p", *sealed);
        defaults.synchronize();
    }
    // The saved user record is overwritten with empty fields instead of being removed.
    auto blank = std::make_shared<UserDefaultInfoModel>();
    blank->setUsername("");
    blank->setPassword("");
    blank->setToken("");
    blank->saveCustomObject();
    // The container is looked up only after the stored data have been blanked, so that part of the
    // logout also happens when the menu sits in no container. Only closing the menu and showing
    // the sign-in screen depend on it.
    auto container = menuContainerViewController();
    if (!container) return;
    container->setMenuState(SideMenuStateClosed);
    MenuDispatch::showSignIn(container);
}

void LeftMenuViewController::logoutBtn_touchUpInside() { logout(); }

void LeftMenuViewController::notifyBtn_touchUpInside() { openNotificationView(); }

// Presents the notification list in a navigation controller of its own, over the full screen. If
// the nib gives no screen, a line is logged and nothing is presented.
void LeftMenuViewController::openNotificationView() {
    auto list = ScreenFactory::loadNib("NotificationViewController");
    if (!list) {
        MenuDispatch::log("Side menu: the notification list is not available");
        return;
    }
    auto navigation = UINavigationController::create(list);
    navigation->setModalPresentationStyle(UIModalPresentationFullScreen);
    // The slide from the right is put on the window's layer, since a modal presentation would by
    // default come from below. Without a key window the list still appears, just without the
    // slide.
    if (auto window = UIApplication::sharedApplication().keyWindow()) {
        auto transition = CATransition::animation();
        transition->duration = 0.5;
        transition->type = kCATransitionMoveIn;
        transition->subtype = kCATransitionFromRight;
        transition->timingFunction = kCAMediaTimingFunctionEaseInEaseOut;
        window->layer()->addAnimation(transition, "transition");
    }
    // Not animated, because the window transition already supplies the movement and a second
    // animation would run on top of it.
    presentViewController(navigation, false);
}

// Hides the badge first and shows it again only for a usable count. A failed request, a code other
// than "0", a missing count or a count below 1 therefore all leave it hidden, and an old number is
// not shown while the request runs.
void LeftMenuViewController::getNumberNoti() {
    loadViewIfNeeded();
    numberNotiLbl_->setAlpha(0);
    auto stored = VeveHelper::getUserDefaultInfo();
    // The name is trimmed before it is sent, and a missing user record gives an empty name.
    std::string userName = NSString::trimSpace(stored ? stored->username() : "");
    auto weak = weakSelf();
    NotificationBadge::getNumberOfNoti(
        userName,
        [weak](const std::optional<std::string>& count, const std::string& code, const std::string&) {
            auto self = weak.lock();
            if (!self || code != "0" || !count) return;
            // The count comes as text; menuId is used here simply to turn that text into a number.
            long number = MenuDispatch::menuId(*count);
            if (number < 1) return;
            auto badge = self->numberNotiLbl_;
            // Up to 99 the text is shown as it was received; larger counts are cut to fit the
            // small label. For example, "7" shows "7", while "100" shows "+99".
            badge->setText(number < 100 ? *count : "+99");
            // The badge is shrunk to nothing before the animation starts, so that it grows to its
            // normal size while it fades in. The block holds the label itself and does not need
            // the controller.
            badge->setTransform(CGAffineTransformMakeScale(0, 0));
            UIView::animateWithDuration(kBadgeAnimation, [badge] {
                badge->setTransform(CGAffineTransformIdentity);
                badge->setAlpha(1);
            });
            VeveHelper::animateTransform(self->imgBell_, 20, 1);
        },
        [](const NSError&) {});
}

void LeftMenuViewController::pushNotiSuccess(const NSNotification&) {
    // The badge and the entries stay as they are.
}

void LeftMenuViewController::updateNaviControllerTitle(const std::string& title,
                                                       const std::shared_ptr<UIViewController>& Controller) {
    // A null screen is ignored, so the caller need not check for one.
    if (Controller) Controller->setTitle(title);
}

void LeftMenuViewController::showAlertBox(const std::string& title, const std::string& message) {
    VeveHelper::showAlertVCtrlYesNo(shared_from_this(), title, message, "OK");
}

// ---------------------------------------------------------------------------
// Table

NSInteger LeftMenuViewController::numberOfSectionsInTableView(const std::shared_ptr<UITableView>&) {
    // Each top-level entry is a section, so the section number is also the index into
    // entriesMenuList_.
    return static_cast<NSInteger>(entriesMenuList_.size());
}

NSInteger LeftMenuViewController::numberOfRowsInSection(const std::shared_ptr<UITableView>&, NSInteger section) {
    // The bounds check comes before the list is indexed, as a section that the table still
    // remembers may be gone from the list.
    if (section < 0 || section >= static_cast<NSInteger>(entriesMenuList_.size())) return 0;
    auto count = static_cast<NSInteger>(entriesMenuList_[section]->m_SubMenu().size());
    // An entry with three sub-entries gets three rows; one with none still gets a single row.
    // cellForRowAtIndexPath leaves that row blank, and tapping it opens no screen.
    return count > 0 ? count : 1;
}

std::shared_ptr<UITableViewCell> LeftMenuViewController::cellForRowAtIndexPath(
    const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) {
    // A new cell is loaded for each request instead of taking a used one from the table, so no
    // text or icon of another row can linger. If the nib gives nothing, a plain cell stands in,
    // and the result is never null.
    auto cell = ScreenFactory::loadViewNibAs<LeftSubMenuTableViewCell>("LeftSubMenuTableViewCell");
    if (!cell) cell = std::make_shared<LeftSubMenuTableViewCell>();
    (void)tableView;
    // The list can change without a reload, for example through setEntriesMenuList, so a section
    // past its end gets an unfilled cell.
    if (indexPath.section >= static_cast<NSInteger>(entriesMenuList_.size())) return cell;
    const auto& subs = entriesMenuList_[indexPath.section]->m_SubMenu();
    // False for the placeholder row of an entry without sub-entries, as row 0 is not below size 0.
    if (indexPath.row < static_cast<NSInteger>(subs.size())) {
        const auto& sub = subs[indexPath.row];
        cell->itemLeftSubMenuLbl()->setText(sub->m_Menuname());
        cell->itemLeftSubMenuImg()->setImage(UIImage::imageNamed(sub->m_Icon()));
    }
    return cell;
}

CGFloat LeftMenuViewController::heightForHeaderInSection(const std::shared_ptr<UITableView>&, NSInteger) {
    // Leaves a thin gap of one point above each section to set the entries apart.
    return 1.0;
}

CGFloat LeftMenuViewController::heightForFooterInSection(const std::shared_ptr<UITableView>&, NSInteger) {
    // Almost zero rather than zero, because UIKit can take a zero height in a grouped table as a
    // request for its default footer height.
    return 0.00001;
}

void LeftMenuViewController::didSelectRowAtIndexPath(const std::shared_ptr<UITableView>&,
                                                     const NSIndexPath& indexPath) {
    // Opening a screen changes what the container shows, so the controller keeps itself alive to
    // the end of the method.
    auto keep = shared_from_this();
    // A section outside the list ends the tap here: nothing is opened and the menu is not closed.
    if (indexPath.section < 0 || indexPath.section >= static_cast<NSInteger>(entriesMenuList_.size())) return;
    // Copying the shared pointer keeps the entry and its sub-entries alive even if the list is
    // replaced while the screen is being opened.
    auto entry = entriesMenuList_[indexPath.section];
    // A denied location access is reported; the screen opens all the same.
    VeveHelper::checkPermitionLocation(shared_from_this());
    const auto& subs = entry->m_SubMenu();
    if (!subs.empty() && indexPath.row >= 0 && indexPath.row < static_cast<NSInteger>(subs.size())) {
        auto sub = subs[indexPath.row];
        // For example, the id "42" becomes 42, and openMenuId then calls searchCable, which opens
        // map mode 3.
        openMenuId(MenuDispatch::menuId(sub->m_Id()), sub);
    }
    // Runs for each tap in a valid section, even if the row has no sub-entry or its id has no
    // screen.
    if (auto container = menuContainerViewController()) container->setMenuState(SideMenuStateClosed);
}

// ---------------------------------------------------------------------------
// Dispatch
//
//   id   opener                          opens
//   32   searchObject                    map mode 1 (objects), no title
//   42   searchCable                     map mode 3, "Tìm kiếm cáp"
//   52   searchLocaltion                 map mode 2, "Tìm kiếm địa điểm"
//   62   createHelp                      InfoViewController
//   72   createRingTruc                  LoadCableViewController, "LoadCable"
//   82   destroyBookPort                 map mode 5, "Thu hồi bookport"
//   92   searchContract                  map mode 6, "Tìm kiếm hợp đồng"
//   122  createPOP                       MainPOPViewController
//   142  createContainer                 MainContainerViewController
//   152  createNgoaiVi                   MainNgoaiViViewController (BTNV)
//   172  projectObject                   map mode 7, "Chấm tập điểm dự án"
//   182  historyProjectObject            map mode 9, "Lịch sử tập điểm dự án"
//   202  electricPole                    map mode 10, "Chấm trụ điện"
//   212  historyElectricPole             map mode 11, "Lịch sử chấm trụ điện"
//   222  createKSNgoaiVi                 MainKiemSoatNgoaiViViewController (KSNV)
//   232  createQRCode                    QRCodeViewController
//   242  createAcceptance                AcceptanceGeneralViewController
//   252  containerStation                map mode 13, "Đài trạm container"
//   272  createCableAcceptance           nib "CableAcepptanceStepOneView"
//   282  createListPopEvaluate           ListPopEvaluateViewController
//   292  createListPopConfirmFromObserver ListPopConfirmFromObserverViewController
//   302  createWeldingsAcceptance        WeldingsAcceptanceGeneralViewController
//   312  createMaterialAcceptance        MaterialAcceptanceViewController
//   362  openControllerKPIUserWtihTitle  KPIUserMainViewController, the entry's name
//   382  createAgentManagement "insert"  AgencyMapViewController
//   392  createAgentManagement "Search"  AgencyMapViewController

void LeftMenuViewController::openMenuId(long menuId, const std::shared_ptr<MenuRecord>& subEntry) {
    // Each case returns the call of a void method, which ends the switch without a break. Menu ids
    // and map modes are separate numberings: id 42 opens mode 3 and id 52 opens mode 2, so a new
    // entry needs both values chosen.
    switch (menuId) {
    case 32: return searchObject();
    case 42: return searchCable();
    case 52: return searchLocaltion();
    case 62: return createHelp();
    case 72: return createRingTruc();
    case 82: return destroyBookPort();
    case 92: return searchContract();
    case 122: return createPOP();
    case 142: return createContainer();
    case 152: return createNgoaiVi();
    case 172: return projectObject();
    case 182: return historyProjectObject();
    case 202: return electricPole();
    case 212: return historyElectricPole();
    case 222: return createKSNgoaiVi();
    case 232: return createQRCode();
    case 242: return createAcceptance();
    case 252: return containerStation();
    case 272: return createCableAcceptance();
    case 282: return createListPopEvaluate();
    case 292: return createListPopConfirmFromObserver();
    case 302: return createWeldingsAcceptance();
    case 312: return createMaterialAcceptance();
    // The only case that uses the record itself; a null record gives an empty title.
    case 362: return openControllerKPIUserWtihTitle(subEntry ? subEntry->m_Menuname() : "");
    // Ids 382 and 392 open the same screen and differ only in the action text, which is passed on
    // exactly as spelled here.
    case 382: return createAgentManagement("insert");
    case 392: return createAgentManagement("Search");
    default:
        // An unknown id is only logged, so a menu entry this app has no screen for does no more
        // than close the menu.
        MenuDispatch::log("Side menu: no screen for the menu id " + std::to_string(menuId));
        return;
    }
}

// The braces fill the search type and the title of a MapMode. The other fields keep the values
// MapMode gives them; openPoleMode is the opener that sets them itself.
void LeftMenuViewController::searchObject() { MenuDispatch::openMapMode(menuContainerViewController(), {1, ""}); }
void LeftMenuViewController::searchCable() {
    MenuDispatch::openMapMode(menuContainerViewController(), {3, "Tìm kiếm cáp"});
}
void LeftMenuViewController::searchLocaltion() {
    MenuDispatch::openMapMode(menuContainerViewController(), {2, "Tìm kiếm địa điểm"});
}
void LeftMenuViewController::createHelp() { MenuDispatch::openPlain(menuContainerViewController(), "InfoViewController"); }
void LeftMenuViewController::createRingTruc() {
    // The third argument of openPlain is a function that receives the screen, used here to give it
    // its title.
    MenuDispatch::openPlain(menuContainerViewController(), "LoadCableViewController",
                            [](const std::shared_ptr<UIViewController>& screen) { screen->setTitle("LoadCable"); });
}
void LeftMenuViewController::destroyBookPort() {
    MenuDispatch::openMapMode(menuContainerViewController(), {5, "Thu hồi bookport"});
}
void LeftMenuViewController::searchContract() {
    MenuDispatch::openMapMode(menuContainerViewController(), {6, "Tìm kiếm hợp đồng"});
}
void LeftMenuViewController::createPOP() { MenuDispatch::openPlain(menuContainerViewController(), "MainPOPViewController"); }
void LeftMenuViewController::createContainer() {
    MenuDispatch::openPlain(menuContainerViewController(), "MainContainerViewController");
}

void LeftMenuViewController::openMaintenanceList(const std::string& nibName, bool isMaintenance,
                                                 const std::string& mode) {
    // Both steps run inside the callback, so the mode is stored only when openPlain hands over a
    // screen. The values are captured by copy and do not depend on the caller's arguments staying
    // alive.
    MenuDispatch::openPlain(menuContainerViewController(), nibName,
                            [isMaintenance, mode](const std::shared_ptr<UIViewController>& screen) {
                                // A screen that is not a MaintenanceListScreen is opened without
                                // the flag, but the mode is stored all the same.
                                if (auto list = std::dynamic_pointer_cast<MaintenanceListScreen>(screen))
                                    list->setIsMaintenance(isMaintenance);
                                auto& defaults = NSUserDefaults::standardUserDefaults();
                                // Both lists write the same key, so it holds the mode of the list
                                // opened last: "BTNV" after createNgoaiVi, "KSNV" after
                                // createKSNgoaiVi.
                                defaults.setString("type_checkList_ngoaivi", mode);
                                defaults.synchronize();
                            });
}

// The maintenance list is opened with isMaintenance NO and the inspection
// list with YES; the lists pass the flag on with their requests.
void LeftMenuViewController::createNgoaiVi() { openMaintenanceList("MainNgoaiViViewController", false, "BTNV"); }
void LeftMenuViewController::createKSNgoaiVi() {
    openMaintenanceList("MainKiemSoatNgoaiViViewController", true, "KSNV");
}

void LeftMenuViewController::projectObject() {
    MenuDispatch::openMapMode(menuContainerViewController(), {7, "Chấm tập điểm dự án"});
}
void LeftMenuViewController::historyProjectObject() {
    MenuDispatch::openMapMode(menuContainerViewController(), {9, "Lịch sử tập điểm dự án"});
}

// A map search screen loading near-by poles ("Loading") is never reused.
void LeftMenuViewController::openPoleMode(uint64_t searchType, const std::string& title) {
    MenuDispatch::MapMode mode{searchType, title};
    // Read anew at each opening. If "Loading" is true, reuse is forbidden; a key that was never
    // set reads as false and so allows reuse.
    mode.reuseAllowed = !NSUserDefaults::standardUserDefaults().boolForKey("Loading");
    // The pole modes are the ones that pass this controller on as SearchViewDelegate; the other
    // map openers here name no delegate.
    mode.delegate = std::dynamic_pointer_cast<SearchViewDelegate>(shared_from_this());
    MenuDispatch::openMapMode(menuContainerViewController(), mode);
}

// Ids 202 and 212 share openPoleMode, so marking poles and their history follow the same reuse
// rule and differ only in mode and title.
void LeftMenuViewController::electricPole() { openPoleMode(10, "Chấm trụ điện"); }
void LeftMenuViewController::historyElectricPole() { openPoleMode(11, "Lịch sử chấm trụ điện"); }
void LeftMenuViewController::createQRCode() { MenuDispatch::openPlain(menuContainerViewController(), "QRCodeViewController"); }
void LeftMenuViewController::createAcceptance() {
    MenuDispatch::openPlain(menuContainerViewController(), "AcceptanceGeneralViewController");
}
void LeftMenuViewController::containerStation() {
    MenuDispatch::openMapMode(menuContainerViewController(), {13, "Đài trạm container"});
}
void LeftMenuViewController::createCableAcceptance() {
    MenuDispatch::openPlain(menuContainerViewController(), "CableAcepptanceStepOneView");
}
void LeftMenuViewController::createListPopEvaluate() {
    MenuDispatch::openPlain(menuContainerViewController(), "ListPopEvaluateViewController");
}
void LeftMenuViewController::createListPopConfirmFromObserver() {
    MenuDispatch::openPlain(menuContainerViewController(), "ListPopConfirmFromObserverViewController");
}
void LeftMenuViewController::createWeldingsAcceptance() {
    MenuDispatch::openPlain(menuContainerViewController(), "WeldingsAcceptanceGeneralViewController");
}
void LeftMenuViewController::createMaterialAcceptance() {
    MenuDispatch::openPlain(menuContainerViewController(), "MaterialAcceptanceViewController");
}

void LeftMenuViewController::openControllerKPIUserWtihTitle(const std::string& title) {
    // The title is the sub-entry's name, so the screen is headed by whatever the menu list calls
    // it. It is captured by copy for the callback.
    MenuDispatch::openPlain(menuContainerViewController(), "KPIUserMainViewController",
                            [title](const std::shared_ptr<UIViewController>& screen) { screen->setTitle(title); });
}

void LeftMenuViewController::createAgentManagement(const std::string& actionType) {
    MenuDispatch::openPlain(menuContainerViewController(), "AgencyMapViewController",
                            [actionType](const std::shared_ptr<UIViewController>& screen) {
                                // The action reaches only a screen that implements
                                // AgencyActionScreen; another one would open without it.
                                if (auto map = std::dynamic_pointer_cast<AgencyActionScreen>(screen))
                                    map->setActionType(actionType);
                            });
}

void LeftMenuViewController::demedetailController() {
    MenuDispatch::openPlain(menuContainerViewController(), "AgencyDetailViewController");
}

void LeftMenuViewController::createDemoVCtrl() { MenuDispatch::openPlain(menuContainerViewController(), "MainViewCtrl"); }

// Builds new records on each call, so calling it twice adds the group twice.
void LeftMenuViewController::fakeMenu() {
    auto entry = std::make_shared<MenuRecord>();
    entry->setM_Id("4000");
    entry->setM_Menuname("Đại lý");
    auto add = std::make_shared<MenuRecord>();
    add->setM_Id("4001");
    add->setM_Menuname("Thêm mới đại lý");
    add->setM_Icon("ic_agency_add");
    auto search = std::make_shared<MenuRecord>();
    search->setM_Id("4002");
    search->setM_Menuname("Quản lý đại lý");
    search->setM_Icon("ic_agency_search");
    // The order here is the row order in the section: adding an agency comes first, managing them
    // second.
    entry->setM_SubMenu({add, search});
    // Position 1, or the end of a shorter list.
    size_t at = std::min<size_t>(1, entriesMenuList_.size());
    // With three entries the group goes in at index 1, behind the first one; with an empty list it
    // goes in at index 0, as inserting past the end would be undefined.
    entriesMenuList_.insert(entriesMenuList_.begin() + static_cast<std::ptrdiff_t>(at), entry);
}
