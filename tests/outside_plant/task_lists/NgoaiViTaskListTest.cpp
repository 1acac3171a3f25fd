// The outside-plant task lists: first appearance, pages and the answers that
// arrive late, kept rows and the search, the rows, the category popup, and
// opening a task.
#include <map>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "foundation/registries/ShareData.h"
#include "objects/VeveDataDefault.h"
#include "platform/core/Dispatch.h"
#include "platform/graphics/UIImage.h"
#include "foundation/registries/Settings.h"
#include "foundation/store/CoreDataHandler.h"
#include "outside_plant/OutsidePlantScreens.h"
#include "outside_plant/task_lists/CustomFilterViewModal.h"
#include "outside_plant/task_lists/MainNgoaiViCell.h"
#include "outside_plant/task_lists/NgoaiViTaskListViewController.h"
#include "outside_plant/td_checklist/NgoaiViProxy.h"
#include "platform/location/Location.h"
#include "platform/ui/ProgressHUD.h"
#include "tests/checklists/hub/HubTestSupport.h"
#include "tests/outside_plant/task_lists/TaskListTestSupport.h"
#include "tests/support/TestEnvironment.h"

using nlohmann::json;
using hubtest::op;

namespace {

// Builds one row as the list service sends it, with every value as text. The defaults describe an
// open task, and the maintain code comes from the id, so "D1" appears on screen as "M-D1". The
// position is a single "(lat, lng)" string, which the distance cases below replace to place a task
// at a chosen spot.
json listTask(const std::string& id, const std::string& type, const std::string& name, const std::string& isActive = "0",
          const std::string& status = "Chưa thực hiện", const std::string& latlng = "(21.03, 105.85)") {
    return {{"checkListID", id},       {"type", type},         {"tdName", name},     {"title", "Đối tượng"},
            {"maintainCode", "M-" + id}, {"isActive", isActive}, {"isKSNV", "0"},     {"status", status},
            {"timeLine", "16/12/2026"}, {"checkListType", "Định kỳ"}, {"objLatLng", latlng}, {"cabType", "2"}};
}

// Wraps rows in the backend's envelope. The rows go in as dumped JSON text rather than as a nested
// array, so an empty vector arrives as "[]". Code "0" is the success answer; the paging case
// passes "7" with a message to play a server error.
FakeResponse listPage(const std::vector<json>& rows, const std::string& code = "0", const std::string& message = "") {
    return FakeResponse::json(FakeBackend::envelope(code, message, json(rows).dump()));
}

// Shared helpers for the cases below. Requests are compared by their full path, because the path
// carries the mode, category, tab, page and page size that the list chose.
class NgoaiViTaskListTest : public TaskListTest {
protected:
    void SetUp() override {
        TaskListTest::SetUp();
        // Gives the check-in service its own "/checkin" prefix on the same fake backend. A TD
        // check-in can then be told from a cabinet check-in, which arrives under the ordinary op()
        // path.
        Settings::set(SettingKey::ngoaiViCheckInBaseUrl, backend.baseUrl() + "/checkin");
    }
    // Returns the page requests of one mode in the order the backend recorded them. The tail of a
    // path reads category/tab/page/size, so "tapdiem/2/1/10" is the first ten rows of the done
    // tab.
    std::vector<std::string> pagePaths(const std::string& mode) {
        std::vector<std::string> paths;
        for (const auto& request : requestsStartingWith(op(mode + "_GetCheckListByUser/"))) paths.push_back(request.path);
        return paths;
    }
    // Reads the rows from the table itself, so a check on it covers the drawn list and not just
    // the arrays behind it.
    std::vector<std::string> shown() { return driver.tableRowTexts("tableView"); }
    // Queues answers that are handed out one per request in the given order. The position in the
    // vector therefore decides which page load gets which answer.
    void answerPages(const std::string& mode, const std::vector<FakeResponse>& answers) {
        backend.onGetPrefix(op(mode + "_GetCheckListByUser/"), answers);
    }
};

}  // namespace

// Tab 1 holds the open tasks and tab 2 the done ones. The list starts on tab 1; an upload reported
// by another screen moves it to tab 2 at the next appearance, and later appearances reload
// whatever tab is chosen.
TEST_F(NgoaiViTaskListTest, FirstAppearanceAsksForTheOpenTdPointsOfItsModeAndAfterAnUploadForTheDoneOnesOnce) {
    backend.onGetPrefix(op("BTNV_GetCheckListByUser/"), listPage({listTask("A1", "tapdiem", "TD-1")}));
    open("MainNgoaiViViewController", "BTNV");
    EXPECT_EQ(pagePaths("BTNV"), (std::vector<std::string>{op("BTNV_GetCheckListByUser/tapdiem/1/1/10")}));
    EXPECT_EQ(list->title(), "Bảo trì Ngoại vi");
    EXPECT_EQ(shown().size(), 1u);

    // The flag is the text "true", not a bool, and lives in the shared proxy, so it outlasts any
    // single screen. Calling viewDidAppear by hand stands for coming back from the upload.
    ShareData::instance()->ngoaiViProxy()->setFlagUploadChecklist_success("true");
    list->viewDidAppear(false);
    backend.waitForRequests(backend.requestCount());
    // The second request has to be recorded before the list appears again; otherwise the two
    // reloads could not be told apart by their index in the recorded paths.
    testenv::pumpUntil([&] { return pagePaths("BTNV").size() >= 2; });
    list->viewDidAppear(false);
    testenv::pumpUntil([&] { return pagePaths("BTNV").size() >= 3; });
    settle();
    auto paths = pagePaths("BTNV");
    EXPECT_EQ(paths[1], op("BTNV_GetCheckListByUser/tapdiem/2/1/10"));
    EXPECT_EQ(paths[2], op("BTNV_GetCheckListByUser/tapdiem/2/1/10")) << "the done tab stays the chosen one";
    // The list resets the flag once it has acted on it. If it stayed "true", every later
    // appearance would force the user back to the done tab.
    EXPECT_EQ(ShareData::instance()->ngoaiViProxy()->flagUploadChecklist_success(), "false");
}

// The inspection list uses the KSNV service and its own title, but the same path layout. The plus
// button depends on the category, so it is checked again after each change.
TEST_F(NgoaiViTaskListTest, TheInspectionListAsksItsOwnServiceAndHidesThePlusForCablesAndManholes) {
    backend.onGetPrefix(op("KSNV_GetCheckListByUser/"), listPage({}));
    open("MainKiemSoatNgoaiViViewController", "KSNV");
    EXPECT_EQ(pagePaths("KSNV"), (std::vector<std::string>{op("KSNV_GetCheckListByUser/tapdiem/1/1/10")}));
    EXPECT_EQ(list->title(), "Khảo sát Ngoại vi");
    EXPECT_TRUE(driver.exists("+"));
    auto categories = VeveDataDefault::lstFilterNgoaiVi();
    // The index points into the category list: 0 tapdiem, 1 manchon, 2 tucap, 3 cap, 4 hambe. The
    // two hiding categories come first, so the case for index 2 also proves that a hidden plus
    // comes back.
    struct Case {
        size_t index;
        bool plus;
    } cases[] = {{4, false}, {3, false}, {2, true}, {0, true}};
    for (const auto& c : cases) {
        // Calls the popup's answer method directly, which changes the category without opening the
        // popup.
        list->OKCloseFilterViewModal(true, {categories[c.index]});
        settle();
        EXPECT_EQ(driver.exists("+"), c.plus) << categories[c.index]->ID();
    }
}

// Follows one tab through four answers: a full page, a page with one row, an empty page and an
// error code. Rows are appended, so the list goes from 10 to 11 and stays at 11 when the empty
// page arrives.
TEST_F(NgoaiViTaskListTest, PagesAppendAnEmptyPageKeepsTheRowsAndAnotherCodeEmptiesBothTabs) {
    std::vector<json> first;
    for (int i = 0; i < 10; ++i) first.push_back(listTask("P" + std::to_string(i), "tapdiem", "TD-" + std::to_string(i)));
    answerPages("BTNV", {listPage(first), listPage({listTask("P10", "tapdiem", "TD-10")}), listPage({}), listPage({}, "7", "Lỗi máy chủ")});
    open("MainNgoaiViViewController", "BTNV");
    EXPECT_EQ(shown().size(), 10u);
    // The first round adds one row to the ten, giving 11. The second receives the empty page, so
    // the expected count is again 11: nothing is appended and nothing is cleared.
    for (size_t expected : {11u, 11u}) {
        driver.scrollToEnd("tableView");
        testenv::pumpUntil([&] { return !list->isLoadMore() || shown().size() == expected; });
        backend.waitForRequests(backend.requestCount());
        settle();
        EXPECT_EQ(shown().size(), expected);
    }
    auto paths = pagePaths("BTNV");
    ASSERT_EQ(paths.size(), 3u);
    // Only the page number moves between scrolls, 1 to 2 to 3; the tab and the page size of 10
    // stay the same.
    EXPECT_EQ(paths[1], op("BTNV_GetCheckListByUser/tapdiem/1/2/10"));
    EXPECT_EQ(paths[2], op("BTNV_GetCheckListByUser/tapdiem/1/3/10"));
    // The fourth page answers with code "7". Unlike an empty page, this clears the rows already
    // loaded and shows the server's own message in an alert.
    driver.scrollToEnd("tableView");
    testenv::pumpUntil([&] { return driver.topAlert().has_value(); });
    settle();
    EXPECT_EQ(pagePaths("BTNV").back(), op("BTNV_GetCheckListByUser/tapdiem/1/4/10"))
        << "the next scroll asks the page after the empty one";
    EXPECT_TRUE(list->arrDeActive().empty());
    EXPECT_TRUE(list->arrActive().empty());
    EXPECT_EQ(driver.topAlert()->message, "Lỗi máy chủ");
}

// An answer counts only if it belongs to what is shown when it arrives. The first half overtakes a
// slow tab request by switching tabs, the second overtakes a slow search by typing one more
// character.
TEST_F(NgoaiViTaskListTest, AnAnswerForATabOrSearchNoLongerShownChangesNothing) {
    FakeResponse late = listPage({listTask("OLD", "tapdiem", "TD-OLD")});
    // Long enough for the done tab's undelayed answer to come in first, so this one lands when tab
    // 1 is no longer shown.
    late.delaySeconds = 0.6;
    // Each tab's pages by its own path: the two taps' requests may reach the
    // server in either order.
    backend.onGetPrefix(op("BTNV_GetCheckListByUser/tapdiem/1/"), std::vector<FakeResponse>{listPage({}), late});
    backend.onGetPrefix(op("BTNV_GetCheckListByUser/tapdiem/2/"),
                        listPage({listTask("D1", "tapdiem", "TD-DONE", "1", "Đã duyệt")}));
    open("MainNgoaiViViewController", "BTNV");
    list->btDeActive_touchUpInside();  // its answer comes late
    list->btActive_touchUpInside();
    // Three requests are expected: the one from opening and one for each tap. Waiting for all of
    // them makes sure the late request is really under way before the result is judged.
    testenv::pumpUntil([&] { return pagePaths("BTNV").size() >= 3; });
    testenv::settle();
    settle();
    EXPECT_EQ(shown(), (std::vector<std::string>{"Đối tượng TD-DONE | Mã bảo trì: M-D1 | Thời gian: 16/12/2026 | Loại bảo trì: Định kỳ | Đã duyệt"}));
    // The late row must not be stored in the hidden tab's array either, or it would turn up when
    // the user goes back to that tab.
    EXPECT_TRUE(list->arrDeActive().empty());

    FakeResponse slow = listPage({listTask("S1", "tapdiem", "TD-ABC")});
    slow.delaySeconds = 0.6;
    // The done tab is still chosen here, so the search path carries tab 2. Each search text has
    // its own handler, which lets the shorter one answer after the longer one.
    backend.on("GET", op("BTNV_GetCheckListByMaintainCode/tapdiem/2/abc"), slow);
    backend.on("GET", op("BTNV_GetCheckListByMaintainCode/tapdiem/2/abcd"), listPage({listTask("S2", "tapdiem", "TD-ABCD")}));
    list->textDidChange(list->searchBar(), "abc");
    list->textDidChange(list->searchBar(), "abcd");
    testenv::settle();
    settle();
    // If the late answer for "abc" were accepted, S1 would replace or join S2; exactly one row
    // with id S2 rules out both.
    ASSERT_EQ(list->arrSearch().size(), 1u);
    EXPECT_EQ(list->arrSearch()[0]->ch_checkListID(), "S2");
}

// A task kept on the device is taken out of the server's rows, so it is not listed twice across
// the tabs. Cable tasks are the exception: they stay in the server's tab even when kept.
TEST_F(NgoaiViTaskListTest, KeptTdClosureAndCabinetTasksShowOnlyInTabThreeACableTaskInBoth) {
    hubtest::keep("K1", "NgoaiVi", "", "{}");
    auto store = CoreDataHandler::getInstance();
    // The store records the category beside the id, so each of these three tasks is kept under its
    // own type. K1 is kept through the hub helper instead.
    for (const auto& [id, type] : std::vector<std::pair<std::string, std::string>>{{"K2", "manchon"}, {"K3", "tucap"}, {"K4", "cap"}})
        ASSERT_TRUE(store->insertNgoaiViWithCheckListID(id, type, "{}", "", "", "", "X", "X", "", "BTNV", ""));
    // In every case the server sends two rows, one kept and one not. One row left means the kept
    // one was filtered out; two rows for "cap" mean it was not.
    struct Case {
        size_t category;
        std::string kept, other;
        size_t shownRows;
    } cases[] = {{0, "K1", "F0", 1}, {1, "K2", "F1", 1}, {2, "K3", "F2", 1}, {3, "K4", "F3", 2}};
    auto categories = VeveDataDefault::lstFilterNgoaiVi();
    backend.onGetPrefix(op("BTNV_GetCheckListByUser/"), listPage({}));
    open("MainNgoaiViViewController", "BTNV");
    for (const auto& c : cases) {
        std::string type = categories[c.category]->ID();
        // The new answer must be registered before the category changes, because the change itself
        // sends the page request.
        backend.onGetPrefix(op("BTNV_GetCheckListByUser/"), listPage({listTask(c.kept, type, "A"), listTask(c.other, type, "B")}));
        list->OKCloseFilterViewModal(true, {categories[c.category]});
        backend.waitForRequests(backend.requestCount());
        testenv::pumpUntil([&] { return !list->arrDeActive().empty(); });
        settle();
        EXPECT_EQ(list->arrDeActive().size(), c.shownRows) << type;
    }
}

// A search has three parts here: text under three characters stays on the device, results lose the
// tasks already kept, and an empty result is announced by a short notice.
TEST_F(NgoaiViTaskListTest, TheSearchDropsKeptRowsSendsOnlyThreeCharactersAndSaysWhenNothingIsFound) {
    hubtest::keep("K1", "NgoaiVi", "", "{}");
    hubtest::keep("K2", "NgoaiVi", "", "{}");
    backend.onGetPrefix(op("BTNV_GetCheckListByUser/"), listPage({}));
    open("MainNgoaiViViewController", "BTNV");
    // K1 and K2 are placed next to each other on purpose: a filter that removes while stepping
    // forward would skip the second of two neighbours.
    backend.onGetPrefix(op("BTNV_GetCheckListByMaintainCode/"),
                     std::vector<FakeResponse>{listPage({listTask("K1", "tapdiem", "A"), listTask("K2", "tapdiem", "B"),
                                                     listTask("F1", "tapdiem", "C")}),
                                               listPage({})});
    // Five characters as typed, but two once the blanks at the ends are gone, so no request is
    // sent. The list still enters search mode and shows the empty result array instead of the
    // tab's rows.
    list->textDidChange(list->searchBar(), "  ab ");
    settle();
    EXPECT_TRUE(requestsStartingWith(op("BTNV_GetCheckListByMaintainCode/")).empty());
    EXPECT_TRUE(list->isSearch());
    EXPECT_TRUE(shown().empty());
    list->textDidChange(list->searchBar(), "a/b c");
    testenv::pumpUntil([&] { return !list->arrSearch().empty(); });
    settle();
    auto searches = requestsStartingWith(op("BTNV_GetCheckListByMaintainCode/"));
    ASSERT_EQ(searches.size(), 1u);
    // The text is one segment of the path, so a slash inside it would split the segment. It is
    // sent as "@": "a/b c" becomes "a@b c".
    EXPECT_EQ(searches[0].path, op("BTNV_GetCheckListByMaintainCode/tapdiem/1/a@b c"));
    ASSERT_EQ(list->arrSearch().size(), 1u) << "two adjacent kept rows are both dropped";
    EXPECT_EQ(list->arrSearch()[0]->ch_checkListID(), "F1");

    list->textDidChange(list->searchBar(), "zzz");
    // Finds the notice by its text among all visible overlays, so a loading overlay on screen at
    // the same time is not mistaken for it.
    auto notice = [&]() -> std::shared_ptr<ProgressHUD> {
        for (const auto& overlay : ProgressHUD::visibleHUDs())
            if (overlay->labelText() == "Không tìm thấy kết quả !") return overlay;
        return nullptr;
    };
    testenv::pumpUntil([&] { return notice() != nullptr; });
    settle();
    ASSERT_TRUE(notice());
    EXPECT_EQ(notice()->mode(), ProgressHUDModeText);
    // Moves the test clock just past the notice's 1.5 s life, without a real wait.
    Clock::advance(1.6);
    settle();
    EXPECT_FALSE(notice()) << "gone after 1.5 s";
}

// Binds a cell directly, without a list, so each rule of the row can be checked alone: status and
// tab choose the icon and colour, while tab and category choose the buttons.
TEST_F(NgoaiViTaskListTest, ARowShowsItsTabAndStatusAndTheButtonsItsCategoryAllows) {
    // In tabs 1 and 2 the location button appears for tapdiem, manchon and tucap but not for cap
    // and hambe. The waiting-for-upload rows have delete in its place, under tab 3 as well as tab
    // 7. An open row with no status text gets the in-progress icon.
    struct Case {
        int tab;
        std::string status, type, icon;
        int red, green, blue;
        bool location, remove;
    } cases[] = {
        {1, "Chưa thực hiện", "tapdiem", "ic_deactive", 255, 200, 44, true, false},
        {1, "", "tucap", "ic_inprogress", 119, 211, 83, true, false},
        {2, "Đã hoàn thành", "manchon", "ic_active_wait_rating", 255, 144, 82, true, false},
        {2, "Đã hoàn thành (Chờ đánh giá)", "tapdiem", "ic_active_wait_rating", 255, 144, 82, true, false},
        {2, "Đã duyệt", "tapdiem", "ic_active", 6, 177, 84, true, false},
        {1, "Chưa thực hiện", "cap", "ic_deactive", 255, 200, 44, false, false},
        {2, "Đã duyệt", "hambe", "ic_active", 6, 177, 84, false, false},
        {3, "Chờ Upload", "tucap", "ic_wait_upload", 249, 95, 98, false, true},
        {7, "Chờ Upload 3 điểm", "cap", "ic_wait_upload", 249, 95, 98, false, true},
    };
    // Each icon name is registered with a one-pixel picture, so the cell can find it by name and
    // the check can read the name back. Names shared by several cases are registered once.
    std::map<std::string, std::shared_ptr<UIImage>> icons;
    for (const auto& c : cases) {
        if (icons.count(c.icon)) continue;
        icons[c.icon] = UIImage::imageWithRGBA(1, 1, {0, 0, 0, 255});
        UIImage::registerNamedImage(c.icon, icons[c.icon]);
    }
    for (const auto& c : cases) {
        auto cell = std::make_shared<MainNgoaiViCell>();
        auto record = std::make_shared<CheckListRecord>();
        record->setCh_status(c.status);
        record->setCh_type(c.type);
        record->setCh_maintainCode("KS-1");
        record->setCh_checkListType("Đột xuất");
        cell->bindingData(record, c.tab, "KSNV");
        SCOPED_TRACE(c.status + " " + c.type);
        EXPECT_EQ(cell->lblStatus()->text(), c.status);
        ASSERT_TRUE(cell->imgStatus()->image());
        EXPECT_EQ(cell->imgStatus()->image()->name(), c.icon);
        // The table lists channels from 0 to 255, while UIColor takes them from 0 to 1, hence the
        // division by 255.0; an integer division would turn every channel below 255 into 0.
        EXPECT_EQ(cell->lblStatus()->textColor(), UIColor::colorWithRed(c.red / 255.0, c.green / 255.0, c.blue / 255.0, 1));
        EXPECT_EQ(!cell->btnLocation()->isHidden(), c.location);
        EXPECT_EQ(!cell->btnDelete()->isHidden(), c.remove);
        // The mode passed to the binding picks the wording: "KSNV" gives "Mã khảo sát", whereas
        // the BTNV rows above read "Mã bảo trì".
        EXPECT_EQ(cell->lblCode()->text(), "Mã khảo sát: KS-1");
        EXPECT_EQ(cell->lblType()->text(), "Loại khảo sát: Đột xuất");
    }
}

// Opened from the list, the popup takes a single choice: it has no footer buttons, so tapping a
// row is both the answer and the close.
TEST_F(NgoaiViTaskListTest, TheCategoryPopupShowsFiveRowsUnderAThinTitleBarAndATapAnswersAndCloses) {
    backend.onGetPrefix(op("BTNV_GetCheckListByUser/"), listPage({}));
    open("MainNgoaiViViewController", "BTNV");
    ASSERT_TRUE(driver.tap("Lọc").ok);
    settle();
    auto popup = std::dynamic_pointer_cast<CustomFilterViewModal>(list->presentedViewController());
    ASSERT_TRUE(popup);
    // The header shrinks to a 12-point strip with its title hidden, and the footer takes no
    // height. With a cancel button, as in the later popup case, the header is 40 points.
    EXPECT_EQ(popup->csHHeader()->constant(), 12);
    EXPECT_EQ(popup->csHFooter()->constant(), 0);
    EXPECT_TRUE(popup->lblTitle()->isHidden());
    EXPECT_FALSE(popup->multipleSelected());
    auto rows = driver.tableRowTexts("tblData");
    EXPECT_EQ(rows, (std::vector<std::string>{"Tập Điểm", "Manchon", "Tủ Cáp", "Cáp", "Hầm bể"}));
    for (NSInteger i = 0; i < 5; ++i)
        EXPECT_EQ(popup->heightForRowAtIndexPath(popup->tblData(), NSIndexPath::indexPathForRow(i, 0)), 40);
    auto first = std::dynamic_pointer_cast<CustomFilterTableCell>(
        popup->cellForRowAtIndexPath(popup->tblData(), NSIndexPath::indexPathForRow(0, 0)));
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->btnSelected()->isHidden()) << "the current category is marked";
    ASSERT_TRUE(driver.selectRowWithText("Hầm bể", "tblData").ok);
    backend.waitForRequests(backend.requestCount());
    settle();
    EXPECT_FALSE(list->presentedViewController());
    EXPECT_EQ(list->category()->ID(), "hambe");
    // A new category starts over at tab 1, page 1. The choice is also written to the user
    // defaults, from where it can outlive the screen.
    EXPECT_EQ(pagePaths("BTNV").back(), op("BTNV_GetCheckListByUser/hambe/1/1/10"));
    EXPECT_EQ(NSUserDefaults::standardUserDefaults().stringForKey("type_ngoaivi").value_or(""), "hambe");
}

// Two cabinets sit just on either side of the distance limit. With the device at latitude 21.0, a
// task at 21.0018088 is about 201 m away and leads to the read-only question, while one at
// 21.0017986 is about 200 m away and checks in.
TEST_F(NgoaiViTaskListTest, ADoneCabinetFarAwayOpensReadOnlyAfterTheQuestionAndANearOneChecksInWithItsPosition) {
    // 0.0018 degrees of latitude are about 200.2 m; 0.00180 → 200 m, 0.00181 → 201 m.
    backend.onGetPrefix(op("BTNV_GetCheckListByUser/"), listPage({}));
    open("MainNgoaiViViewController", "BTNV");
    // The position has to be known before a row is tapped, since the distance is worked out from
    // it at that moment.
    LocationSimulator::setLocation(21.0, 105.8);
    settle();
    auto categories = VeveDataDefault::lstFilterNgoaiVi();
    backend.onGetPrefix(op("BTNV_GetCheckListByUser/"), listPage({listTask("C1", "tucap", "TC-1", "1", "Đã duyệt", "(21.0018088, 105.8)")}));
    list->OKCloseFilterViewModal(true, {categories[2]});
    list->btActive_touchUpInside();
    testenv::pumpUntil([&] { return !list->arrActive().empty(); });
    settle();
    backend.onGetPrefix(op("BTNV_GetCheckListDetail/"), FakeResponse::json(FakeBackend::envelope("0", "", json{{"data", "{}"}}.dump())));
    ASSERT_TRUE(driver.selectRow("tableView", 0, 0).ok);
    settle();
    auto question = driver.topAlert();
    ASSERT_TRUE(question);
    EXPECT_EQ(question->message, BaseNgoaiViViewController::kReadOnlyMessage);
    // Agreeing to the question leads to the detail request, and the task then opens without a
    // check-in.
    driver.pressAlertButton("Đồng ý");
    testenv::pumpUntil([&] { return !requestsStartingWith(op("BTNV_GetCheckListDetail/")).empty(); });
    settle();
    auto holder = ShareData::instance()->ngoaiViProxy();
    // The step screens read the opened task from this shared proxy, so id, name, position, type
    // and the edit flag must all describe the tapped row before the first step appears.
    EXPECT_FALSE(holder->isEdit());
    EXPECT_EQ(holder->globalCheckListId(), "C1");
    EXPECT_EQ(holder->checkListName(), "TC-1");
    EXPECT_EQ(holder->objLatLag(), "(21.0018088, 105.8)");
    EXPECT_EQ(holder->type(), "tucap");
    // The cabinet's first step opened read-only over the list; back to the list.
    auto navigation = list->navigationController();
    ASSERT_TRUE(navigation);
    EXPECT_EQ(navigation->topViewController()->screenName(), "NgoaiViTuCapStep1ViewController");
    navigation->popToRootViewControllerAnimated(false);
    settle();

    // A cabinet's check-in is answered under the ordinary service path, not under "/checkin" as
    // for a TD point.
    backend.onGetPrefix(op("BTNV_GetCheckiN/"), FakeResponse::json(FakeBackend::envelope("0", "Check-in thành công.")));
    backend.onGetPrefix(op("BTNV_GetCheckListByUser/"), listPage({listTask("C2", "tucap", "TC/2", "0", "Chưa thực hiện", "(21.0017986, 105.8)")}));
    list->btDeActive_touchUpInside();
    testenv::pumpUntil([&] { return !list->arrDeActive().empty(); });
    settle();
    ASSERT_TRUE(driver.selectRow("tableView", 0, 0).ok);
    testenv::pumpUntil([&] { return !requestsStartingWith(op("BTNV_GetCheckiN/")).empty(); });
    settle();
    auto checkIn = requestsStartingWith(op("BTNV_GetCheckiN/"));
    ASSERT_EQ(checkIn.size(), 1u);
    // The slash in "TC/2" is sent as "@". The longitude 105.8 arrives as 105.800003 because it
    // passes through a single-precision float and is printed with six decimals.
    EXPECT_EQ(checkIn[0].path, op("BTNV_GetCheckiN/TC@2/2/21.000000/105.800003/C2"));
}

// Both lists check in through the BTNV address. What follows differs: a row marked isKSNV "1" in
// the maintenance list asks for its detail first, while the other two combinations go straight to
// step one.
TEST_F(NgoaiViTaskListTest, ATdCheckInGoesToTheCheckInAddressInBothListsAndAFreshTaskOpensStepOne) {
    struct Case {
        std::string nib, mode, isKSNV;
        bool detail;
    } cases[] = {{"MainNgoaiViViewController", "BTNV", "0", false},
                 {"MainNgoaiViViewController", "BTNV", "1", true},
                 {"MainKiemSoatNgoaiViViewController", "KSNV", "1", false}};
    backend.onGetPrefix("/checkin/BTNV_GetCheckiN/", FakeResponse::json(FakeBackend::envelope("0", "OK")));
    // A failing detail answer ends that branch at an alert, which is enough to show that the
    // detail was asked for and that its message reaches the user.
    backend.onGetPrefix(op("BTNV_GetCheckListDetail/"), FakeResponse::json(FakeBackend::envelope("1", "Không có")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode + " " + c.isKSNV);
        auto row = listTask("T1", "tapdiem", "HNIP/01");
        row["isKSNV"] = c.isKSNV;
        backend.onGetPrefix(op(c.mode + "_GetCheckListByUser/"), listPage({row}));
        // Requests pile up over the loop, so each case notes the counts beforehand and looks for
        // growth instead of a fixed number.
        size_t checkIns = requestsStartingWith("/checkin/BTNV_GetCheckiN/").size();
        size_t details = requestsStartingWith(op("BTNV_GetCheckListDetail/")).size();
        open(c.nib, c.mode);
        LocationSimulator::setLocation(21.03, 105.85);
        settle();
        ASSERT_TRUE(driver.selectRow("tableView", 0, 0).ok);
        testenv::pumpUntil([&] { return requestsStartingWith("/checkin/BTNV_GetCheckiN/").size() > checkIns; });
        settle();
        auto sent = requestsStartingWith("/checkin/BTNV_GetCheckiN/").back();
        // Single-precision rounding again: 21.03 is printed as 21.030001 and 105.85 as 105.849998.
        EXPECT_EQ(sent.path, "/checkin/BTNV_GetCheckiN/HNIP@01/2/21.030001/105.849998/T1");
        if (c.detail) {
            testenv::pumpUntil([&] { return requestsStartingWith(op("BTNV_GetCheckListDetail/")).size() > details; });
            settle();
            EXPECT_EQ(driver.topAlert() ? driver.topAlert()->message : "", "Không có");
            driver.pressAlertButton("OK");
        } else {
            EXPECT_EQ(requestsStartingWith(op("BTNV_GetCheckListDetail/")).size(), details);
            EXPECT_EQ(navigation->topViewController()->screenName(), "NgoaiViStep1ViewController");
            // Mode and task id are also left in the user defaults when step one opens, besides the
            // shared proxy.
            EXPECT_EQ(NSUserDefaults::standardUserDefaults().stringForKey("type_checkList_ngoaivi").value_or(""), c.mode);
            EXPECT_EQ(NSUserDefaults::standardUserDefaults().stringForKey("checklistID").value_or(""), "T1");
        }
    }
}

// Checking in to a fresh task claims it on the server. Leaving step one without saving must undo
// that, even when no category was ever stored on the device.
TEST_F(NgoaiViTaskListTest, OnAFreshDeviceLeavingAFreshTdTaskReleasesItsCheckIn) {
    // The category filter was never used on this device.
    NSUserDefaults::standardUserDefaults().removeObjectForKey("type_ngoaivi");
    backend.onGetPrefix("/checkin/BTNV_GetCheckiN/", FakeResponse::json(FakeBackend::envelope("0", "OK")));
    backend.on("POST", op("BTNV_UpdateStatusCheckList"), FakeResponse::json(FakeBackend::envelope("0", "OK")));
    backend.onGetPrefix(op("BTNV_GetCheckListByUser/"), listPage({listTask("T1", "tapdiem", "HNIP/01")}));
    open("MainNgoaiViViewController", "BTNV");
    LocationSimulator::setLocation(21.03, 105.85);
    settle();
    ASSERT_TRUE(driver.selectRow("tableView", 0, 0).ok);
    // The check-in answer has to arrive before the first step is pushed, so the case waits for the
    // list to stop being the top screen.
    testenv::pumpUntil([&] { return navigation->topViewController() != list; });
    settle();
    ASSERT_EQ(navigation->topViewController()->screenName(), "NgoaiViStep1ViewController");
    ASSERT_TRUE(driver.tap("ic_prev"));
    Clock::advance(0.31);  // the back rule acts 0.3 s later
    testenv::pumpUntil([&] { return driver.topAlert().has_value(); });
    ASSERT_TRUE(driver.topAlert());
    EXPECT_EQ(driver.topAlert()->message, "Chưa lưu dữ liệu. Vẫn tiếp tục ?");
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    // Agreeing to leave sends one status update for the task, with status "1", and then returns to
    // the list.
    ASSERT_TRUE(testenv::pumpUntil([&] { return !backend.requestsTo("POST", op("BTNV_UpdateStatusCheckList")).empty(); }));
    auto sent = backend.requestsTo("POST", op("BTNV_UpdateStatusCheckList"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(json::parse(sent[0].body), (json{{"checkListId", "T1"}, {"status", "1"}}));
    settle();
    EXPECT_EQ(navigation->topViewController(), list);
}

// The popup's other form: with a cancel button it marks several rows, stays open while they are
// tapped, and closing it by cancel tells the delegate nothing.
TEST_F(NgoaiViTaskListTest, WithOnlyACancelTextThePopupMarksSeveralEntriesAndClosesWithoutAnswering) {
    // Counts the answers and ignores their content, since this case is about whether the delegate
    // is called at all.
    struct Listener : CustomFilterViewModalDelegate {
        int answers = 0;
        void OKCloseFilterViewModal(bool, const std::vector<std::shared_ptr<FilterModel>>&) override { ++answers; }
    };
    auto listener = std::make_shared<Listener>();
    auto entries = VeveDataDefault::lstFilterNgoaiVi();
    auto popup = CustomFilterViewModal::initWithTitle("Loại", entries, "Huỷ", "");
    popup->setDelegate(listener);
    showAbove(std::make_shared<UIViewController>(), std::make_shared<UIViewController>());
    navigation->topViewController()->presentViewController(popup, false);
    settle();
    EXPECT_TRUE(popup->multipleSelected());
    EXPECT_EQ(popup->csHHeader()->constant(), 40);
    // The cancel button takes the whole popup width and the OK button shrinks to nothing.
    EXPECT_EQ(popup->csWbtnCancel()->constant(), popup->size().width);
    EXPECT_EQ(popup->csWbtnOK()->constant(), 0);
    // Row 1 is tapped twice and ends unmarked, row 3 once and ends marked. Entry 0 is marked
    // without any tap.
    for (NSInteger row : {1, 3, 1})
        popup->didSelectRowAtIndexPath(popup->tblData(), NSIndexPath::indexPathForRow(row, 0));
    EXPECT_TRUE(entries[0]->selected());
    EXPECT_FALSE(entries[1]->selected()) << "tapped twice";
    EXPECT_TRUE(entries[3]->selected());
    // The list holds three entries after the three taps although entry 1 is unmarked again, so the
    // marks are to be read from selected(), not from this count.
    EXPECT_EQ(popup->lstSelect().size(), 3u);
    EXPECT_TRUE(popup->presentingViewController());
    popup->btnCancel_TouchUp();
    settle();
    EXPECT_FALSE(popup->presentingViewController());
    EXPECT_EQ(listener->answers, 0);
}

// No position is set here before the tap. The check-in handler is registered all the same, so a
// request sent by mistake would be recorded and caught by the check on "/checkin/".
TEST_F(NgoaiViTaskListTest, NoTdCheckInGoesOutBeforeTheFirstPositionFix) {
    backend.onGetPrefix(op("BTNV_GetCheckListByUser/"), listPage({listTask("T1", "tapdiem", "HNIP01")}));
    backend.onGetPrefix("/checkin/BTNV_GetCheckiN/", FakeResponse::json(FakeBackend::envelope("0", "OK")));
    open("MainNgoaiViViewController", "BTNV");
    ASSERT_TRUE(driver.selectRow("tableView", 0, 0).ok);
    settle();
    auto alert = driver.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, NgoaiViTaskListViewController::kNoFixMessage);
    EXPECT_TRUE(requestsStartingWith("/checkin/").empty());
    EXPECT_FALSE(list->hud()) << "no overlay is left";
}

// A task page or a search answered with a list past the record budget: the
// list says once that the answer was too large, nothing of the network nor
// that nothing was found, and keeps what it showed.
struct TaskListPastBudgetCase {
    const char* name;
    std::string nib, mode;
    // The long list answers a search (else a later page of the open tab).
    bool search;
    // GoogleTest finds this function through the type's own scope and prints the case name;
    // without it a failing case would be shown as raw bytes.
    friend void PrintTo(const TaskListPastBudgetCase& c, std::ostream* out) { *out << c.name; }
};

class NgoaiViTaskListPastBudgetTest : public NgoaiViTaskListTest,
                                      public ::testing::WithParamInterface<TaskListPastBudgetCase> {
protected:
    // Far more rows than the budget below takes.
    static FakeResponse longList() {
        // With the budget of 65536 bytes set below, 3000 rows are too many as soon as a record
        // counts for 22 bytes, while ten rows fit at up to 6553 bytes each.
        std::vector<json> rows;
        for (int i = 0; i < 3000; ++i) rows.push_back(listTask("L" + std::to_string(i), "tapdiem", "TD-L"));
        return listPage(rows);
    }
    // Any text the list shows on its own (the notice of an empty search).
    std::vector<std::string> notices() const {
        std::vector<std::string> texts;
        // Loading overlays have another mode and are left out, so an empty result means that no
        // text notice is showing.
        for (const auto& overlay : ProgressHUD::visibleHUDs())
            if (overlay->mode() == ProgressHUDModeText) texts.push_back(overlay->labelText());
        return texts;
    }
};

TEST_P(NgoaiViTaskListPastBudgetTest, SaysTheAnswerWasTooLargeOnceAndKeepsTheList) {
    const auto& c = GetParam();
    std::vector<json> first;
    for (int i = 0; i < 10; ++i)
        first.push_back(listTask("P" + std::to_string(i), "tapdiem", "TD-" + std::to_string(i)));
    // The second answer serves the page cases, where scrolling asks for page 2. The search cases
    // get their long list from a separate handler.
    answerPages(c.mode, {listPage(first), longList()});
    open(c.nib, c.mode);
    ASSERT_EQ(shown().size(), 10u);
    // Kept as drawn text, so the comparison at the end also notices changed order or changed
    // content, not just a different number of rows.
    auto before = shown();
    // Room for a few hundred small records: the first page fits, the long
    // list does not.
    Settings::set(SettingKey::answerRecordBudgetBytes, "65536");
    if (c.search) {
        backend.onGetPrefix(op(c.mode + "_GetCheckListByMaintainCode/"), longList());
        list->textDidChange(list->searchBar(), "TD-L");
    } else {
        driver.scrollToEnd("tableView");
    }
    ASSERT_TRUE(testenv::settle());
    ASSERT_TRUE(testenv::pumpUntil([&] { return driver.topAlert().has_value(); }));
    settle();
    auto alert = driver.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "Thông Báo");
    EXPECT_EQ(alert->message, "The answer is too large.");
    EXPECT_EQ(alert->buttons, std::vector<std::string>{"Đồng ý"});
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    // Lets work that is still pending finish after the alert is closed, so a second alert would
    // have the chance to appear before it is looked for.
    ASSERT_TRUE(testenv::settle());
    settle();
    auto after = driver.topAlert();
    // The text after << is evaluated only when the check fails, that is when an alert exists, so
    // reading its title does no harm in the passing case. The same holds for front() on the next
    // line.
    EXPECT_FALSE(after) << "said once, and not as a network fault: " << after->title << " / " << after->message;
    EXPECT_TRUE(notices().empty()) << "nor that nothing was found: " << notices().front();
    EXPECT_FALSE(list->hud()) << "the overlay is down";
    // An oversized search leaves an empty result on screen. The tab's rows come back only by
    // leaving the search, which asks for page 1 again, so that answer is registered first.
    if (c.search) {
        EXPECT_TRUE(list->arrSearch().empty()) << "no row of the long list";
        EXPECT_TRUE(shown().empty());
        // The tab's first page again, as leaving a search asks it.
        answerPages(c.mode, {listPage(first)});
        list->searchBarCancelButtonClicked(list->searchBar());
        ASSERT_TRUE(testenv::settle());
        settle();
    }
    EXPECT_EQ(shown(), before) << "the list as it was";
    // In the page cases this shows that the refused page added nothing to the ten loaded rows; in
    // the search cases, that the reload replaced them and did not append.
    EXPECT_EQ(list->arrDeActive().size(), 10u);
}

// Covers both lists with both ways of receiving a long answer. Case names may hold only letters,
// digits and underscores, so readable names with spaces pass through caseName.
INSTANTIATE_TEST_SUITE_P(
    PagesAndSearch, NgoaiViTaskListPastBudgetTest,
    ::testing::Values(TaskListPastBudgetCase{"maintenance page", "MainNgoaiViViewController", "BTNV", false},
                      TaskListPastBudgetCase{"inspection page", "MainKiemSoatNgoaiViViewController", "KSNV", false},
                      TaskListPastBudgetCase{"maintenance search", "MainNgoaiViViewController", "BTNV", true},
                      TaskListPastBudgetCase{"inspection search", "MainKiemSoatNgoaiViViewController", "KSNV", true}),
    [](const ::testing::TestParamInfo<TaskListPastBudgetCase>& info) { return testenv::caseName(info.param.name); });
