// The table-based side menu, the demonstration screen, the menu cell of the
// notification filter and the crash reports' user context.
#include "foundation/records/UserRecords.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Foundation.h"
#include <nlohmann/json.hpp>

#include "foundation/records/NotificationRecords.h"
#include "platform/graphics/UIImage.h"
#include "shell/CrashReporter.h"
#include "shell/DemoScreens.h"
#include "shell/LeftMenuCells.h"
#include "shell/VeveCrashlytics.h"
#include "shell/LeftMenuTableViewController.h"
#include "shell/NotificationBadge.h"
#include "tests/shell/ShellTestSupport.h"

namespace {

// Launches the app against scripted answers and compares what the menu's rows open with the screen
// at the centre. SetUp prepares the menu registration and the badge request, signIn scripts the
// answers and launches, and choose taps a row by its text. The badge request reads the fixture's
// two badge fields when it is called, so a test can change the next answer halfway. Further down,
// the filter cell and the crash context are built without the app, and the last test relaunches it
// for each value of a setting.
class TableMenuTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        registerFakeFeatures();
        // The table-based menu stands as the container's left screen.
        ScreenFactory::registerStoryboardScreen("MainStoryboard", "LeftMenuViewController",
                                                [] { return std::make_shared<LeftMenuTableViewController>(); });
        NotificationBadge::setRequest(
            [this](const std::string&, NotificationBadge::Completion done, NotificationBadge::ErrorHandler) {
                // A count goes out with code "0" alone. Code "4" gives no count, "4" and the
                // message that the alert then shows.
                done(badgeCode == "0" ? std::optional<std::string>(badgeCount) : std::nullopt, badgeCode,
                     badgeCode == "0" ? "" : "Không lấy được số thông báo");
            });
    }
    void signIn() {
        storeCredentials("tech01", "secret");
        answerVersion("1");
        answerLogin({FakeResponse::json(FakeBackend::envelope("0", "", loginResult("tech01")))});
        // The entries differ in shape: a filled SubMenu, an empty one and two without the key. Id
        // 152 stands both as a sub entry and at the top level, where the two behave differently.
        answerMenu("0", R"json([
          {"ParentID": 30, "Icon": "ic_search", "ParentMenuName": "Tra cứu", "SubMenu": [
            {"SubID": 42, "Icon": "ic_cable", "SubMenuName": "Tìm kiếm cáp"},
            {"SubID": 152, "Icon": "ic_btnv", "SubMenuName": "Bảo trì (mục con)"}]},
          {"ParentID": 132, "Icon": "ic_diary", "ParentMenuName": "Nhật ký POP", "SubMenu": []},
          {"ParentID": 62, "Icon": "ic_help", "ParentMenuName": "Trợ giúp"},
          {"ParentID": 152, "Icon": "ic_btnv", "ParentMenuName": "Bảo trì ngoại vi"}
        ])json");
        launch();
        // The entries arrive some time after launch, and until the table menu is on the left
        // menu() is null, hence the check before its list is read.
        ASSERT_TRUE(waitUntil([this] { return menu() && !menu()->entriesMenuList().empty(); }));
    }
    std::shared_ptr<LeftMenuTableViewController> menu() const {
        return std::dynamic_pointer_cast<LeftMenuTableViewController>(container()->leftMenuViewController());
    }
    // Settles at the end, so a caller can look at the centre screen at once. A failed ASSERT
    // leaves only this helper, and the calling test runs on.
    void choose(const std::string& row) {
        ASSERT_TRUE(driver.openLeftMenu());
        auto result = driver.selectRowWithText(row, "tableView");
        ASSERT_TRUE(result) << result.message;
        UIDriver::settle();
    }
    std::string badgeCode = "0";
    std::string badgeCount = "250";
};

TEST_F(TableMenuTest, EntriesWithoutSubEntriesShowAsTheirOwnRows) {
    signIn();
    ASSERT_TRUE(driver.openLeftMenu());
    // Four top-level entries give five rows: "Tra cứu" is missing because it heads its two sub
    // entries, while the other three, having none, stand as rows themselves.
    EXPECT_EQ(driver.tableRowTexts("tableView"),
              (std::vector<std::string>{"Tìm kiếm cáp", "Bảo trì (mục con)", "Nhật ký POP", "Trợ giúp",
                                        "Bảo trì ngoại vi"}));
    auto table = menu()->tableView();
    EXPECT_DOUBLE_EQ(table->heightForHeaderInSection(0), 60);
    // Section 1 is "Nhật ký POP", which is already its own row, so its header takes no height.
    EXPECT_DOUBLE_EQ(table->heightForHeaderInSection(1), 0);
    EXPECT_DOUBLE_EQ(table->heightForRow({1, 0}), 50);
}

TEST_F(TableMenuTest, TopLevelIdsOpenTheirScreens) {
    signIn();
    choose("Nhật ký POP");
    EXPECT_EQ(centreRoot()->screenName(), "MainDiaryViewController");
    EXPECT_EQ(container()->menuState(), SideMenuStateClosed);
    // 62 here is the map search screen in its information mode.
    choose("Trợ giúp");
    auto map = std::dynamic_pointer_cast<FakeSearchScreen>(centreRoot());
    ASSERT_TRUE(map);
    EXPECT_EQ(map->search_type(), 4u);
    EXPECT_EQ(map->title(), "Help");
    choose("Bảo trì ngoại vi");
    auto list = std::dynamic_pointer_cast<FakeTaskList>(centreRoot());
    ASSERT_TRUE(list);
    // The optional tells "never set" from false: the menu must open the list without touching this
    // flag.
    EXPECT_FALSE(list->isMaintenance.has_value());
}

TEST_F(TableMenuTest, SubEntry152OpensNothing) {
    signIn();
    auto centre = container()->centerViewController();
    // The same id at the top level opens the task list. As a sub entry it leaves the very same
    // centre object in place, yet the menu still closes.
    choose("Bảo trì (mục con)");
    EXPECT_EQ(container()->centerViewController(), centre);
    EXPECT_EQ(container()->menuState(), SideMenuStateClosed);
}

TEST_F(TableMenuTest, BadgeShowsTheCountAsReceived) {
    signIn();
    auto badge = LeftMenuTableViewController::badgeLabel();
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->text(), "250");
    badgeCount = "0";
    // The posted notification makes the menu ask for the count again; a zero is written as "0",
    // not blanked.
    NSNotificationCenter::defaultCenter().postNotificationName(SideMenuNewNotifyNotification);
    EXPECT_EQ(badge->text(), "0");
    badgeCode = "4";
    menu()->getNumberNoti();
    ASSERT_TRUE(driver.topAlert().has_value());
    EXPECT_EQ(driver.topAlert()->title, "Thông Báo");
    EXPECT_EQ(driver.topAlert()->message, "Không lấy được số thông báo");
}

TEST_F(TableMenuTest, AnAnswerOfAnotherCodeKeepsTheEntries) {
    signIn();
    answerMenu("3", "null");
    menu()->getMenu();
    // The first of the two requests is the one made during signIn, so the count of 2 shows that
    // getMenu asked again.
    ASSERT_TRUE(waitForRequestsTo("GET", op("GetMenuByUserRight"), 2));
    EXPECT_EQ(menu()->entriesMenuList().size(), 4u);
}

TEST_F(TableMenuTest, LogoutBlanksThePasswordAndLocksTheMenu) {
    signIn();
    ASSERT_TRUE(driver.openLeftMenu());
    ASSERT_TRUE(driver.tap("logoutBtn"));
    EXPECT_FALSE(container()->menuEnabled());
    EXPECT_TRUE(loginScreen());
    // Logging out empties the stored password but leaves the user name.
    EXPECT_EQ(VeveHelper::getUserDefaultInfo()->password(), "");
    EXPECT_EQ(VeveHelper::getUserDefaultInfo()->username(), "tech01");
}

class DemoScreenTest : public ShellTest {};

TEST_F(DemoScreenTest, ShowsOneRowPerEntryEachReadingCell) {
    auto screen = ScreenFactory::loadNibAs<MainViewCtrl>("MainViewCtrl");
    ASSERT_TRUE(screen);
    UIApplication::sharedApplication().showRootViewController(UINavigationController::create(screen));
    UIDriver::settle();
    // Four copies of "cell", so four rows are expected, each with that text.
    EXPECT_EQ(driver.tableRowTexts("tblDemo"), (std::vector<std::string>(4, "cell")));
    EXPECT_DOUBLE_EQ(screen->tblDemo()->heightForRow({0, 0}), 60);
    EXPECT_TRUE(driver.selectRow("tblDemo", 0, 2));
}

TEST_F(DemoScreenTest, AnEmptyListGivesAnEmptyTable) {
    auto table = std::make_shared<UITableView>(CGRectMake(0, 0, 320, 400));
    auto source = DemoTableViewSource::initWithTableView(table, {});
    EXPECT_EQ(source->_cellIdentifier, "DemoViewCell");
    // An empty list still leaves one section; it just has no rows.
    EXPECT_EQ(table->numberOfSections(), 1);
    EXPECT_EQ(table->numberOfRowsInSection(0), 0);
}

}  // namespace

namespace {

// A row of the notification centre's type filter.
TEST(LeftSubMenuCellTest, FilterRowShowsTheKindItsIconAndTheCheckMark) {
    auto check = UIImage::imageWithRGBA(1, 1, {0, 0, 0, 255});
    auto icon = UIImage::imageWithRGBA(1, 1, {255, 0, 0, 255});
    // The cell finds its pictures by name, so both must be registered before it is filled.
    UIImage::registerNamedImage("ic_check", check);
    UIImage::registerNamedImage("ic_baotri_pop", icon);
    auto cell = std::make_shared<LeftSubMenuTableViewCell>();
    auto item = ListNotiToolModel::pasreDataWith(nlohmann::json{{"_id", "1"}, {"type", "bt-pop"}, {"description", "Bảo trì POP"}});
    // The second argument is the kind now chosen. It equals the item's type "bt-pop", so the check
    // mark shows.
    cell->setDataNotificationWith(item, "bt-pop");
    EXPECT_EQ(cell->itemLeftSubMenuLbl()->text(), "Bảo trì POP");
    ASSERT_TRUE(cell->checkImageView()->image());
    EXPECT_EQ(cell->checkImageView()->image()->name(), "ic_check");
    ASSERT_TRUE(cell->itemLeftSubMenuImg()->image());
    EXPECT_EQ(cell->itemLeftSubMenuImg()->image()->name(), "ic_baotri_pop");
    EXPECT_EQ(cell->widthImageMenu()->constant(), 22);
    EXPECT_EQ(cell->leadingTitleConstraint()->constant(), 15);

    auto all = ListNotiToolModel::pasreDataWith(nlohmann::json{{"_id", "0"}, {"type", "all"}, {"description", "Tất cả"}});
    // The same cell is filled again, as a table does when it reuses cells, so whatever the first
    // filling set must be undone. "all" differs from the chosen "bt-pop" and has no icon: both
    // pictures go, and the icon's width and the title's indent fall from 22 and 15 to 0.
    cell->setDataNotificationWith(all, "bt-pop");
    EXPECT_EQ(cell->checkImageView()->image(), nullptr);
    EXPECT_EQ(cell->itemLeftSubMenuImg()->image(), nullptr);
    EXPECT_EQ(cell->widthImageMenu()->constant(), 0);
    EXPECT_EQ(cell->leadingTitleConstraint()->constant(), 0);
}

TEST(VeveCrashlyticsTest, ReportsCarryTheStoredUserAndTheDevice) {
    // The reporter is shared by the whole process, so lines and errors left by earlier tests would
    // upset the exact comparisons below.
    CrashReporter::sharedInstance().reset();
    VeveCrashlytics context;  // reads the stored login now: none
    context.logCustom("mở bản đồ");
    // The empty user name leaves two blanks before the first dash.
    EXPECT_EQ(CrashReporter::sharedInstance().logLines(),
              (std::vector<std::string>{"Username :  - " + VeveHelper::getDeviceInfo() + " - mở bản đồ"}));
    context.customCrashlytics("Không tải được", "loadMap");
    auto errors = CrashReporter::sharedInstance().recordedErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, 111111);
    EXPECT_EQ(errors[0].userInfo.at("Method"), "loadMap");
    EXPECT_EQ(errors[0].userInfo.at("NSLocalizedFailureReason"), "Không tải được");
    EXPECT_EQ(CrashReporter::sharedInstance().customValues().at("Device info"),
              "Username :  - " + VeveHelper::getDeviceInfo());
}

}  // namespace

namespace {
class LeftMenuSettingTest : public ShellTest {};
}  // namespace

TEST_F(LeftMenuSettingTest, TheSettingChoosesTheMenuOnTheLeft) {
    struct Case {
        const char* identifier;
        const char* installed;
    };
    const Case cases[] = {{"LeftMenuViewController", "LeftMenuViewController"},
                          {"LeftMenuTableViewController", "LeftMenuTableViewController"},
                          // A name the storyboard lacks falls back to the standard menu.
                          {"NoSuchMenu", "LeftMenuViewController"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identifier);
        // Must be set before launch(), which puts the menu in place.
        Settings::set(SettingKey::leftMenuIdentifier, c.identifier);
        answerVersion("1");
        launch();
        ASSERT_TRUE(container());
        ASSERT_TRUE(container()->leftMenuViewController());
        EXPECT_EQ(container()->leftMenuViewController()->screenName(), c.installed);
        // Run by hand so that each case starts from a fresh app. The closing SetUp also leaves a
        // prepared fixture for the TearDown that the test framework runs after the last case.
        TearDown();
        SetUp();
    }
}
