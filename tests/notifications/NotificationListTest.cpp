// The notification list: pages and their triggers, the kind filter and its
// picker, the rows, and the seen-marking of a tapped row.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "foundation/registries/ShareData.h"
#include "foundation/utilities/DatetimeConvert.h"
#include "notifications/NotificationTableViewCell.h"
#include "platform/core/Foundation.h"
#include "platform/graphics/UIImage.h"
#include "shell/LeftMenuCells.h"
#include "tests/notifications/NotificationTestSupport.h"
#include "tests/support/TestEnvironment.h"

using nlohmann::json;

namespace {

// Used both to set the answers and to count the requests, so the two sides cannot drift apart.
const std::string kListPath = notitest::kService + "/list";

// Ids run from prefix0 to prefix9, so the pages built with "a" and "b" share none. The third
// argument of notification is the seen flag, passed here as true.
std::vector<json> tenUnseenSystemNotifications(const std::string& prefix) {
    std::vector<json> docs;
    for (int i = 0; i < 10; ++i) docs.push_back(notitest::notification(prefix + std::to_string(i), "system", true));
    return docs;
}

class NotificationListTest : public NotificationTest {
protected:
    // Bodies come back in the order they were recorded, so index 0 is the load made when the list
    // opens. A body that is not valid JSON throws here and fails the test.
    std::vector<json> listBodies() const {
        std::vector<json> bodies;
        for (const auto& request : backend.requestsTo("POST", kListPath)) bodies.push_back(json::parse(request.body));
        return bodies;
    }
    // Needs a settled list on screen. The tap is checked with EXPECT because gtest's ASSERT macros
    // return without a value and do not compile in a function that returns one.
    std::shared_ptr<OptionListViewController> openPicker(NotificationViewController& list) {
        EXPECT_TRUE(driver.tap("OptionButton"));
        settle();
        return list.optionViewControler();
    }
};

}  // namespace

TEST_F(NotificationListTest, PagesLoadAtAppearanceAndAtTheEndWhileTheServiceHasMore) {
    // Two answers for two requests: ids a0 to a9 first, then b0 to b9. The 2 in both is the page
    // total that totalPage() reports below.
    backend.on("POST", kListPath,
               {notitest::page(tenUnseenSystemNotifications("a"), 2), notitest::page(tenUnseenSystemNotifications("b"), 2)});
    auto list = openList();
    ASSERT_EQ(NotificationViewController::lstNotiAll().size(), 10u);
    EXPECT_EQ(list->totalPage(), 2);

    ASSERT_TRUE(driver.scrollToEnd("notificationTableView"));
    // A recorded request only shows that page two was asked for. The settle that follows lets its
    // answer reach the table before the rows are counted.
    ASSERT_TRUE(testenv::pumpUntil([&] { return backend.requestsTo("POST", kListPath).size() == 2; }));
    settle();
    EXPECT_EQ(driver.tableRowTexts("notificationTableView").size(), 20u);
    // The last page is there: the end of the list asks for nothing more.
    ASSERT_TRUE(driver.scrollToEnd("notificationTableView"));
    settle();

    auto bodies = listBodies();
    // Still two after a second scroll to the end: with the current page 2 equal to the total 2, no
    // third page is requested.
    ASSERT_EQ(bodies.size(), 2u);
    // "all" sends no kind; pages and their size are numbers.
    EXPECT_EQ(bodies[0], (json{{"tave_account", ""}, {"page_num", 1}, {"per_page", 10}}));
    EXPECT_EQ(bodies[1]["page_num"], 2);
    EXPECT_EQ(list->currentPage(), 2);
}

TEST_F(NotificationListTest, AChosenKindIsSentAndAnAnswerForTheKindBeforeIsDropped) {
    // Answers the load at opening. It is replaced further down, before a kind is picked, so the
    // two later answers go to the two picks.
    backend.on("POST", kListPath, notitest::page({notitest::notification("n-1", "system", true)}, 1));
    backend.on("GET", notitest::kService + "/listTool",
               notitest::answer("0", "",
                                json::array({{{"_id", "1"}, {"type", "all"}, {"description", "Tất cả"}},
                                             {{"_id", "2"}, {"type", "bt-pop"}, {"description", "Bảo Trì POP"}},
                                             {{"_id", "3"}, {"type", "system"}, {"description", "Hệ Thống"}}})));
    auto list = openList();
    // The first kind's page answers late, after the second kind's.
    backend.on("POST", kListPath,
               {notitest::page({notitest::notification("late", "bt-pop", true)}, 1).withDelay(0.6),
                notitest::page({notitest::notification("sys", "system", true)}, 1)});
    openPicker(*list);
    ASSERT_TRUE(driver.selectRowWithText("Bảo Trì POP", "optionTableView"));
    settle();
    openPicker(*list);
    ASSERT_TRUE(driver.selectRowWithText("Hệ Thống", "optionTableView"));
    settle();

    // Three bodies are expected: the opening load, then one for each pick. The late answer must
    // not lead to a further request.
    auto bodies = listBodies();
    ASSERT_EQ(bodies.size(), 3u);
    EXPECT_EQ(bodies[1]["type"], "bt-pop");
    EXPECT_EQ(bodies[2]["type"], "system");
    EXPECT_EQ(list->type_notification(), "system");
    EXPECT_EQ(list->OptionButton()->currentTitle(), "Hệ Thống");
    // If the delayed page were accepted, "late" would stand in the list instead of or beside
    // "sys", although the button and the kind already say "system".
    ASSERT_EQ(NotificationViewController::lstNotiAll().size(), 1u);
    EXPECT_EQ(NotificationViewController::lstNotiAll()[0]->notification_id(), "sys");
}

TEST_F(NotificationListTest, AnEmptyFirstPageSaysSoAndAPullAsksForPageOneAgain) {
    // No list answer is set by this test before opening; it relies on the list starting out empty,
    // with a page total of 0.
    auto list = openList();
    EXPECT_TRUE(driver.tableRowTexts("notificationTableView").empty());
    // The cast gives null when there is no background view or it is not a label, so the assertion
    // has to come before its text is read.
    auto background = std::dynamic_pointer_cast<UILabel>(list->notificationTableView()->backgroundView());
    ASSERT_TRUE(background);
    EXPECT_EQ(background->text(), "Không có thông báo mới!");
    EXPECT_EQ(list->totalPage(), 0);

    backend.on("POST", kListPath, notitest::page({notitest::notification("n-1", "system", true)}, 1));
    ASSERT_TRUE(driver.pullToRefresh("notificationTableView"));
    // The count includes the opening load, so 2 means that the pull sent exactly one request.
    ASSERT_TRUE(testenv::pumpUntil([&] { return backend.requestsTo("POST", kListPath).size() == 2; }));
    settle();
    // Page 1 again and not 2: a pull starts the paging over. The refresh flag must also be down
    // once the answer has been handled.
    EXPECT_EQ(listBodies()[1]["page_num"], 1);
    EXPECT_EQ(driver.tableRowTexts("notificationTableView").size(), 1u);
    EXPECT_FALSE(list->isRefresh());
}

TEST_F(NotificationListTest, ARowShowsItsKindTimeAndTextsAndTintsAnUnseenCard) {
    // One row of the table gives a kind with the name and icon expected for it. The unknown kind
    // "khac" gets an empty name and the general icon "image".
    struct Case {
        std::string type;
        bool seen;
        std::string name;
        std::string icon;
    };
    const std::vector<Case> cases = {
        {"bt-pop", false, "Bảo Trì POP", "ic_baotri_pop"},
        {"nghiemthu-cap", true, "Nghiệm Thu Cáp", "ic_nt_cap"},
        // Named regardless of letter case.
        {"BT-Container", true, "Bảo Trì Container", "ic_baotri_container"},
        {"khac", false, "", "image"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // The cell is filled directly, without a table or a request, so a failure here points to
        // bindingData or the model's reader.
        NotificationTableViewCell cell;
        auto model = NotificationModel::parseModel(notitest::notification("n", c.type, c.seen, nullptr, "Tiêu đề"));
        model->setCreated_date("2000-01-02T08:30:00.000+0000");
        cell.bindingData(model);
        EXPECT_EQ(cell.notiTitlelbl()->text(), "Tiêu đề");
        EXPECT_EQ(cell.notiMessagelbl()->text(), "Nội dung n");
        // The expected time comes from the same converter, so the time zone of the machine does
        // not matter. The next check is needed because two empty texts would also be equal.
        EXPECT_EQ(cell.notiCreatedDatelbl()->text(), DatetimeConvert::defaultTimeFormat().convertTimeString(
                                                         "2000-01-02T08:30:00.000+0000"));
        EXPECT_FALSE(cell.notiCreatedDatelbl()->text().empty());
        EXPECT_EQ(cell.lblToolName()->text(), c.name);
        // Rules out a missing image first; otherwise a cell without an image could equal a failed
        // lookup by name.
        ASSERT_TRUE(cell.vImgLogo()->image());
        EXPECT_EQ(cell.vImgLogo()->image(), UIImage::imageNamed(c.icon));
        auto card = cell.vContent()->backgroundColor();
        ASSERT_TRUE(card);
        EXPECT_EQ(*card, c.seen ? UIColor::whiteColor() : NotificationTableViewCell::unseenColor());
    }
}

TEST_F(NotificationListTest, ThePickerMarksTheChosenKindShowsNoIconForAllAndLoadsOnce) {
    backend.on("GET", notitest::kService + "/listTool",
               notitest::answer("0", "",
                                json::array({{{"_id", "1"}, {"type", "all"}, {"description", "Tất cả"}},
                                             {{"_id", "2"}, {"type", "bt-pop"}, {"description", "Bảo Trì POP"}}})));
    auto list = openList();
    auto picker = openPicker(*list);
    ASSERT_TRUE(picker);
    // Fetches the cell anew at each call, so it shows the state after a reload. It gives null for
    // a row without a cell or with a cell of another class.
    auto rowCell = [&](NSInteger row) {
        return std::dynamic_pointer_cast<LeftSubMenuTableViewCell>(
            picker->optionTableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0)));
    };
    ASSERT_TRUE(rowCell(0) && rowCell(1));
    EXPECT_TRUE(rowCell(0)->checkImageView()->image());
    EXPECT_FALSE(rowCell(1)->checkImageView()->image());
    // For "all" the icon's width constraint shrinks to 0, which closes the gap; a real kind keeps
    // 22.
    EXPECT_EQ(rowCell(0)->widthImageMenu()->constant(), 0);
    EXPECT_EQ(rowCell(1)->widthImageMenu()->constant(), 22);

    ASSERT_TRUE(driver.selectRowWithText("Bảo Trì POP", "optionTableView"));
    settle();
    EXPECT_FALSE(driver.topAlert());
    // The returned picker is dropped here, so rowCell still reads the one from the first opening.
    // The moved check mark must therefore show on that same object.
    openPicker(*list);
    EXPECT_FALSE(rowCell(0)->checkImageView()->image());
    EXPECT_TRUE(rowCell(1)->checkImageView()->image());
    // One request over two openings: the kinds are kept after the first load.
    EXPECT_EQ(requestsTo(notitest::kService + "/listTool").size(), 1u);

    // Cancelling the sheet chooses nothing.
    ASSERT_TRUE(driver.pressAlertButton("Huỷ"));
    settle();
    EXPECT_EQ(list->type_notification(), "bt-pop");
}

TEST_F(NotificationListTest, OnlyAnUnseenRowIsMarkedSeenAndItsRowIsRedrawn) {
    backend.on("POST", kListPath,
               notitest::page({notitest::notification("n-unseen", "other-kind", false),
                               notitest::notification("n-seen", "other-kind", true)},
                              1));
    auto list = openList();
    int announced = 0;
    // The block holds a reference to the local counter, so the observer is removed at the end of
    // the test, before the counter goes away.
    auto observer = NSNotificationCenter::defaultCenter().addObserverForName(
        NotificationViewController::kNewNotify, [&](const NSNotification&) { ++announced; });

    // The row already seen is tapped first, while the request and announcement counts are still
    // zero; after the other tap, zero could no longer be expected.
    ASSERT_TRUE(driver.selectRow("notificationTableView", 0, 1));
    settle();
    EXPECT_TRUE(requestsTo(notitest::kService + "/updateStatus").empty());
    EXPECT_EQ(announced, 0);

    ASSERT_TRUE(driver.selectRow("notificationTableView", 0, 0));
    ASSERT_TRUE(testenv::pumpUntil([&] { return announced == 1; }));
    auto marks = requestsTo(notitest::kService + "/updateStatus");
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(json::parse(marks[0].body), (json{{"_id", "n-unseen"}}));
    EXPECT_TRUE(NotificationViewController::lstNotiAll()[0]->seen());
    // The cell is asked for again after the announcement, so its colour is that of the redrawn
    // row. White is the colour of a seen card.
    auto cell = std::dynamic_pointer_cast<NotificationTableViewCell>(
        list->notificationTableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(*cell->vContent()->backgroundColor(), UIColor::whiteColor());
    NSNotificationCenter::defaultCenter().removeObserver(observer);
}
