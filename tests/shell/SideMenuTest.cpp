// The side menu: its rows, the dispatch of every id through the screen
// factory, the map search screen switched in place, logout and the badge.
#include "foundation/records/UserRecords.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Foundation.h"
#include "platform/location/Location.h"
#include "shell/InfoViewController.h"
#include "shell/LeftMenuViewController.h"
#include "shell/LoginViewController.h"
#include "shell/NotificationBadge.h"
#include "tests/shell/ShellTestSupport.h"

namespace {

class SideMenuTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        registerFakeFeatures();
    }
    // Opens the menu and taps the row showing the text.
    void choose(const std::string& row) {
        ASSERT_TRUE(driver.openLeftMenu());
        auto result = driver.selectRowWithText(row, "leftMenuTbl");
        ASSERT_TRUE(result) << result.message;
        UIDriver::settle();
    }
    std::shared_ptr<FakeSearchScreen> searchOnTop() const {
        return std::dynamic_pointer_cast<FakeSearchScreen>(centreTop());
    }
    // The badge's count source answers with this.
    void answerBadge(const std::string& code, std::optional<std::string> count) {
        NotificationBadge::setRequest([this, code, count](const std::string& user, NotificationBadge::Completion done,
                                                          NotificationBadge::ErrorHandler) {
            badgeUsers.push_back(user);
            done(count, code, code == "0" ? "" : "Lỗi thông báo");
        });
    }
    std::vector<std::string> badgeUsers;
};

TEST_F(SideMenuTest, RowsShowTheSubEntriesAndOneBlankRowForAnEntryWithout) {
    launchSignedIn();
    ASSERT_TRUE(driver.openLeftMenu());
    auto rows = driver.tableRowTexts("leftMenuTbl");
    ASSERT_EQ(rows.size(), 3u + 12u + 1u);
    EXPECT_EQ(rows[0], "Tìm kiếm đối tượng");
    EXPECT_EQ(rows[3], "Thông tin ứng dụng");
    EXPECT_EQ(rows.back(), "");
    auto table = leftMenu()->leftMenuTbl();
    EXPECT_DOUBLE_EQ(table->heightForHeaderInSection(0), 1.0);
    EXPECT_DOUBLE_EQ(table->heightForFooterInSection(0), 0.00001);
    // Only sub-entries show: the sections' own names appear nowhere.
    for (auto& row : rows) EXPECT_NE(row, "Tra cứu");
}

TEST_F(SideMenuTest, EachIdOpensItsScreenAndClosesTheMenu) {
    struct Case {
        std::string row;
        std::string screen;
        std::string title;
    };
    std::vector<Case> cases = {
        {"Checklist POP", "MainPOPViewController", ""},
        {"Thông tin ứng dụng", "InfoViewController", "Thông tin ứng dụng"},
        {"KPI cá nhân", "KPIUserMainViewController", "KPI cá nhân"},
        {"Tìm kiếm cáp", "SearchViewController", "Tìm kiếm cáp"},
        {"Thêm đại lý", "AgencyMapViewController", ""},
    };
    launchSignedIn();
    for (auto& c : cases) {
        SCOPED_TRACE(c.row);
        choose(c.row);
        auto root = centreRoot();
        ASSERT_TRUE(root);
        EXPECT_EQ(root->screenName(), c.screen);
        EXPECT_EQ(root->title(), c.title);
        auto navigation = std::dynamic_pointer_cast<UINavigationController>(container()->centerViewController());
        ASSERT_TRUE(navigation);
        EXPECT_EQ(navigation->viewControllers().size(), 1u);
        EXPECT_EQ(container()->menuState(), SideMenuStateClosed);
    }
}

TEST_F(SideMenuTest, AgencyEntriesSetTheActionType) {
    launchSignedIn();
    choose("Thêm đại lý");
    EXPECT_EQ(std::dynamic_pointer_cast<FakeAgencyMap>(centreRoot())->actionType, "insert");
    choose("Tìm đại lý");
    EXPECT_EQ(std::dynamic_pointer_cast<FakeAgencyMap>(centreRoot())->actionType, "Search");
}

TEST_F(SideMenuTest, IdsWithoutAScreenOpenNothing) {
    launchSignedIn();
    auto centre = container()->centerViewController();
    // 272's screen is not registered; 132 and 12 have no opener here; the
    // last row belongs to an entry without sub-entries.
    for (auto row : {"Nghiệm thu cáp", "Nhật ký POP", "Đo khoảng cách"}) {
        SCOPED_TRACE(row);
        choose(row);
        EXPECT_EQ(container()->centerViewController(), centre);
        EXPECT_EQ(container()->menuState(), SideMenuStateClosed);
    }
    ASSERT_TRUE(driver.openLeftMenu());
    ASSERT_TRUE(driver.selectRow("leftMenuTbl", 2, 0));
    UIDriver::settle();
    EXPECT_EQ(container()->centerViewController(), centre);
    EXPECT_EQ(container()->menuState(), SideMenuStateClosed);
}

TEST_F(SideMenuTest, MainNavigationStartsWithTheMapSearchInObjectsMode) {
    launchSignedIn();
    auto home = searchOnTop();
    ASSERT_TRUE(home);
    EXPECT_EQ(home->search_type(), 1u);
    EXPECT_EQ(home->title(), "");
}

TEST_F(SideMenuTest, MapSearchOnTopIsSwitchedInPlace) {
    launchSignedIn();
    choose("Checklist POP");
    choose("Tìm kiếm cáp");
    auto map = searchOnTop();
    ASSERT_TRUE(map);
    EXPECT_EQ(map->calls, (std::vector<std::string>{"search_type=3"}));
    auto navigation = map->navigationController();
    navigation->pushViewController(std::make_shared<FakeFeatureScreen>("Detail"), false);
    navigation->popViewControllerAnimated(false);
    UIDriver::settle();
    map->calls.clear();

    choose("Tìm kiếm đối tượng");
    EXPECT_EQ(searchOnTop(), map);
    EXPECT_EQ(map->navigationController(), navigation);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_EQ(map->calls, (std::vector<std::string>{"search_type=1", "resetView", "createView"}));
    EXPECT_EQ(map->search_type(), 1u);
    // The title is left to the screen.
    EXPECT_EQ(map->title(), "Tìm kiếm cáp");

    // From another feature, a new map screen with the mode's title.
    choose("Checklist POP");
    choose("Tìm kiếm địa điểm");
    ASSERT_TRUE(searchOnTop());
    EXPECT_NE(searchOnTop(), map);
    EXPECT_EQ(searchOnTop()->title(), "Tìm kiếm địa điểm");
    EXPECT_EQ(searchOnTop()->search_type(), 2u);
}

TEST_F(SideMenuTest, PoleModesNeverReuseAScreenThatIsLoading) {
    launchSignedIn();
    choose("Tìm kiếm cáp");
    auto map = searchOnTop();
    map->calls.clear();

    NSUserDefaults::standardUserDefaults().setBool("Loading", true);
    choose("Chấm trụ điện");
    auto fresh = searchOnTop();
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh, map);
    EXPECT_EQ(fresh->title(), "Chấm trụ điện");
    EXPECT_EQ(fresh->search_type(), 10u);
    EXPECT_EQ(fresh->delegateSearchView, std::static_pointer_cast<SearchViewDelegate>(leftMenu()));
    EXPECT_TRUE(map->calls.empty());

    NSUserDefaults::standardUserDefaults().setBool("Loading", false);
    fresh->calls.clear();
    choose("Lịch sử chấm trụ điện");
    EXPECT_EQ(searchOnTop(), fresh);
    EXPECT_EQ(fresh->calls,
              (std::vector<std::string>{"search_type=11", "delegateSearchView", "resetView", "createView"}));
    ASSERT_EQ(fresh->delegateSearchView, std::static_pointer_cast<SearchViewDelegate>(leftMenu()));
    // The map screen retitles itself through the menu.
    fresh->delegateSearchView->updateNaviControllerTitle("Chọn trụ băng đường", fresh);
    EXPECT_EQ(fresh->title(), "Chọn trụ băng đường");
}

TEST_F(SideMenuTest, ProjectPointModesStartWithoutASavedPoint) {
    launchSignedIn();
    auto& defaults = NSUserDefaults::standardUserDefaults();
    for (auto open : {&LeftMenuViewController::projectObject, &LeftMenuViewController::historyProjectObject}) {
        defaults.setBool("update_success_CTD", true);
        ((*leftMenu()).*open)();
        EXPECT_TRUE(defaults.hasKey("update_success_CTD"));
        EXPECT_FALSE(defaults.boolForKey("update_success_CTD"));
    }
    EXPECT_EQ(searchOnTop()->search_type(), 9u);
}

TEST_F(SideMenuTest, TaskListsGetTheirModeAndFlag) {
    launchSignedIn();
    choose("Bảo trì ngoại vi");
    auto maintenance = std::dynamic_pointer_cast<FakeTaskList>(centreRoot());
    ASSERT_TRUE(maintenance);
    EXPECT_EQ(maintenance->screenName(), "MainNgoaiViViewController");
    EXPECT_EQ(maintenance->isMaintenance, false);
    EXPECT_EQ(NSUserDefaults::standardUserDefaults().stringForKey("type_checkList_ngoaivi"), "BTNV");
    choose("Kiểm soát ngoại vi");
    auto inspection = std::dynamic_pointer_cast<FakeTaskList>(centreRoot());
    ASSERT_TRUE(inspection);
    EXPECT_EQ(inspection->screenName(), "MainKiemSoatNgoaiViViewController");
    EXPECT_EQ(inspection->isMaintenance, true);
    EXPECT_EQ(NSUserDefaults::standardUserDefaults().stringForKey("type_checkList_ngoaivi"), "KSNV");
}

TEST_F(SideMenuTest, DeniedLocationIsReportedAndTheScreenStillOpens) {
    launchSignedIn();
    LocationSimulator::setAuthorizationStatus(kCLAuthorizationStatusDenied);
    choose("Checklist POP");
    EXPECT_EQ(centreRoot()->screenName(), "MainPOPViewController");
    auto alert = driver.topAlert();
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->title, "Dịch vụ định vị đã tắt!");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"Đi tới cài đặt"}));
}

TEST_F(SideMenuTest, LogoutKeepsTheNameBlanksThePasswordAndLocksTheMenu) {
    launchSignedIn("tech01");
    ASSERT_TRUE(driver.openLeftMenu());
    ASSERT_TRUE(driver.tap("logoutBtn"));
    UIDriver::settle();
    EXPECT_EQ(container()->menuState(), SideMenuStateClosed);
    EXPECT_FALSE(container()->menuEnabled());
    ASSERT_TRUE(loginScreen());
    auto stored = VeveHelper::getUserDefaultInfo();
    EXPECT_EQ(stored->username(), "tech01");
    EXPECT_EQ(stored->password(), "");
    auto archived = VeveHelper::loadCustomObjectWithKey<UserDefaultInfoModel>("userDefauld");
    ASSERT_TRUE(archived);
    EXPECT_EQ(archived->username(), "");
    EXPECT_EQ(archived->token(), "");
    EXPECT_FALSE(driver.openLeftMenu());
    // The new sign-in screen fills the name in and signs in no one.
    ASSERT_TRUE(waitForRequestsTo("GET", op("GetVersion"), 2));
    ASSERT_TRUE(waitUntil([] { return ProgressHUD::visibleHUDs().empty(); }));
    EXPECT_EQ(loginScreen()->txt_userName()->text(), "tech01");
    EXPECT_EQ(backend.requestsTo("POST", op("Login")).size(), 1u);
    // No request went out for the logout itself.
    EXPECT_EQ(requestCountTo("POST", op("Logout")), 0u);
}

TEST_F(SideMenuTest, BadgeShowsTheCountUpToPlus99) {
    struct Case {
        std::string code;
        std::optional<std::string> count;
        std::optional<std::string> shown;
    };
    std::vector<Case> cases = {
        {"0", "99", "99"}, {"0", "100", "+99"}, {"0", "250", "+99"}, {"0", "1", "1"},
        {"0", "0", std::nullopt}, {"0", "-3", std::nullopt}, {"2", std::nullopt, std::nullopt},
    };
    storeCredentials("  tech01 ", "secret");
    launchSignedIn("tech01");
    auto menu = leftMenu();
    EXPECT_EQ(menu->numberNotiLbl()->alpha(), 0);
    for (auto& c : cases) {
        SCOPED_TRACE(c.count.value_or("none"));
        answerBadge(c.code, c.count);
        menu->getNumberNoti();
        Clock::advance(0.5);
        if (c.shown) {
            EXPECT_EQ(menu->numberNotiLbl()->alpha(), 1);
            EXPECT_EQ(menu->numberNotiLbl()->text(), *c.shown);
            EXPECT_TRUE(menu->imgBell()->layer()->animationForKey("animateTransform.rotation"));
        } else {
            EXPECT_EQ(menu->numberNotiLbl()->alpha(), 0);
        }
    }
    EXPECT_EQ(badgeUsers.front(), "tech01");
    EXPECT_FALSE(driver.topAlert().has_value());
}

TEST_F(SideMenuTest, MenuAnswersReplaceTheEntriesExceptAfterAnHttpError) {
    launchSignedIn();
    auto menu = leftMenu();
    ASSERT_EQ(menu->entriesMenuList().size(), 3u);
    backend.on("GET", op("GetMenuByUserRight"), FakeResponse::withStatus(500));
    menu->getMenu();
    ASSERT_TRUE(waitUntil([this] { return driver.topAlert().has_value(); }));
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    EXPECT_EQ(menu->entriesMenuList().size(), 3u);

    answerMenu("7", "null");
    menu->getMenu();
    ASSERT_TRUE(waitForRequestsTo("GET", op("GetMenuByUserRight"), 3));
    ASSERT_TRUE(waitUntil([menu] { return menu->entriesMenuList().empty(); }));
    EXPECT_TRUE(driver.tableRowTexts("leftMenuTbl").empty());
}

TEST_F(SideMenuTest, AgencyEntriesAreAddedAtPositionOne) {
    launchSignedIn();
    auto menu = leftMenu();
    menu->fakeMenu();
    ASSERT_EQ(menu->entriesMenuList().size(), 4u);
    EXPECT_EQ(menu->entriesMenuList()[1]->m_Id(), "4000");
    EXPECT_EQ(menu->entriesMenuList()[1]->m_SubMenu()[1]->m_Menuname(), "Quản lý đại lý");
    menu->setEntriesMenuList({});
    menu->fakeMenu();
    EXPECT_EQ(menu->entriesMenuList().size(), 1u);
}

TEST_F(SideMenuTest, BellPresentsTheNotificationList) {
    ScreenFactory::registerNib("NotificationViewController",
                               [] { return std::make_shared<FakeFeatureScreen>("NotificationViewController"); });
    launchSignedIn();
    ASSERT_TRUE(driver.openLeftMenu());
    ASSERT_TRUE(driver.tap("imgBell"));
    auto presented = std::dynamic_pointer_cast<UINavigationController>(container()->presentedViewController());
    ASSERT_TRUE(presented);
    EXPECT_EQ(presented->topViewController()->screenName(), "NotificationViewController");
    EXPECT_EQ(presented->modalPresentationStyle(), UIModalPresentationFullScreen);
    auto transition = std::dynamic_pointer_cast<CATransition>(
        UIApplication::sharedApplication().keyWindow()->layer()->animationForKey("transition"));
    ASSERT_TRUE(transition);
    EXPECT_EQ(transition->type, kCATransitionMoveIn);
    EXPECT_EQ(transition->subtype, kCATransitionFromRight);
}

}  // namespace
