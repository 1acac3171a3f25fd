// The two rating lists: pages and filters, the tabs, the search, and the
// opening of a rating in its mode.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "foundation/registries/ShareData.h"
#include "platform/ui/ScreenFactory.h"
#include "star_rating/StarRateListViewController.h"
#include "tests/star_rating/StarTestSupport.h"
#include "tests/support/TestEnvironment.h"

using nlohmann::json;

namespace {

// Prefix of the user list's requests. What follows it in the path is the filter, the page and a
// last part of 10, as in "2/1/10"; the observer list also puts its search text behind the filter,
// as in "2/P".
const std::string kStarUserList = "/DoriDararid.svc/StarPOP_GetListByUser/";
const std::string kStarObserverList = "/DoriDararid.svc/StarPOP_GetListByQSV/";

// Shared steps for both lists: open() brings a list on screen with its first request made, and
// listTargets() reduces the recorded requests to the part that differs between them.
class StarRateListTest : public StarTest {
protected:
    // The wait ends on any recorded request with this prefix, including one left from an earlier
    // list. A test that opens several lists therefore has to clear the requests between them, or
    // the wait is over before the new list has asked.
    std::shared_ptr<StarRateListViewController> open(const std::string& nib, const std::string& listPath) {
        auto list = ScreenFactory::loadNibAs<StarRateListViewController>(nib);
        show(list);
        testenv::pumpUntil([&] { return !requestsStartingWith(listPath).empty(); });
        settle();
        return list;
    }
    // Cuts the prefix off each recorded path, so "/DoriDararid.svc/StarPOP_GetListByUser/0/2/10"
    // becomes "0/2/10". The order of the requests is kept, which lets a test compare the whole
    // sequence at once.
    std::vector<std::string> listTargets(const std::string& listPath) const {
        std::vector<std::string> out;
        for (const auto& request : requestsStartingWith(listPath)) out.push_back(request.path.substr(listPath.size()));
        return out;
    }
};

}  // namespace

TEST_F(StarRateListTest, EachTriggerAsksForItsFilterAndPage) {
    // The same two rows answer whatever filter and page is asked. The rows are sorted by their
    // state: "0" goes to arrDeActive and "1" to arrActive, hence one in each after opening.
    backend.onGetPrefix(kStarUserList, startest::rows({startest::row("SP-1", "0"), startest::row("SP-9", "1")}));
    auto list = open("ListPopEvaluateViewController", kStarUserList);
    EXPECT_EQ(list->arrDeActive().size(), 1u);
    EXPECT_EQ(list->arrActive().size(), 1u);
    // The order matters, because each trigger starts from the tab and page the one before it left.
    // Scrolling asks for the next page of the current tab; a tap on a tab or a pull to refresh
    // starts again at page 1.
    const std::vector<std::function<DriverResult()>> triggers = {
        [&] { return driver.scrollToEnd("tableView"); }, [&] { return driver.scrollToEnd("tableView"); },
        [&] { return driver.tap("btActive"); },          [&] { return driver.pullToRefresh("tableView"); },
        [&] { return driver.scrollToEnd("tableView"); }, [&] { return driver.tap("btDeActive"); },
    };
    for (const auto& trigger : triggers) {
        // The count is taken before the trigger, so the wait needs a new request and is not met by
        // an old one. Settling afterwards lets the answer in before the next trigger builds on it.
        size_t before = requestsStartingWith(kStarUserList).size();
        ASSERT_TRUE(trigger());
        ASSERT_TRUE(testenv::pumpUntil([&] { return requestsStartingWith(kStarUserList).size() > before; }));
        settle();
    }
    // Opening asks with filter 2, the inactive tab with 0 and the active tab with 1. The two
    // scrolls before any tab is tapped already use filter 0 and go to pages 2 and 3; the last tap
    // on btDeActive returns to page 1 instead of going on to page 4.
    EXPECT_EQ(listTargets(kStarUserList), (std::vector<std::string>{"2/1/10", "0/2/10", "0/3/10", "1/1/10", "1/1/10",
                                                                "1/2/10", "0/1/10"}));
}

TEST_F(StarRateListTest, ALateAnswerForTheOtherTabChangesNothing) {
    backend.on("GET", kStarUserList + "2/1/10", startest::rows({startest::row("SP-1", "0")}));
    auto list = open("ListPopEvaluateViewController", kStarUserList);
    // The delay keeps this answer out while the other tab is tapped and answered. SP-LATE2 has
    // state "1", so it would show up among the active rows if the late answer were merely sorted
    // by state instead of being dropped.
    backend.on("GET", kStarUserList + "0/1/10",
               startest::rows({startest::row("SP-LATE", "0"), startest::row("SP-LATE2", "1")}).withDelay(0.6));
    backend.on("GET", kStarUserList + "1/1/10", startest::rows({startest::row("SP-9", "1")}));
    // Nothing settles between the two taps: the request for 0/1/10 has to be still unanswered when
    // the active tab asks for 1/1/10.
    ASSERT_TRUE(driver.tap("btDeActive"));
    ASSERT_TRUE(driver.tap("btActive"));
    settle();
    ASSERT_EQ(list->arrActive().size(), 1u);
    EXPECT_EQ(list->arrActive()[0]->ch_code(), "SP-9");
    // The rows behind the table and the table itself are checked too, since a late answer could
    // leave arrActive alone and still change what is shown.
    EXPECT_EQ(list->arr().size(), 1u);
    EXPECT_EQ(driver.tableRowTexts("tableView").size(), 1u);
}

TEST_F(StarRateListTest, ARowOpensInTheModeOfItsListTabAndState) {
    // One row of the list and the mode it must open in. State "0" is not complete, and waits for
    // the observer only when opened from the observer list; states "1" and "2" are complete in
    // both lists. State "2" is found under the inactive tab.
    struct Case {
        std::string nib;
        std::string listPath;
        std::string tab;
        std::string isActive;
        bool complete;
        bool waiting;
    };
    const std::vector<Case> cases = {
        {"ListPopEvaluateViewController", kStarUserList, "btDeActive", "0", false, false},
        {"ListPopEvaluateViewController", kStarUserList, "btDeActive", "2", true, false},
        {"ListPopEvaluateViewController", kStarUserList, "btActive", "1", true, false},
        {"ListPopConfirmFromObserverViewController", kStarObserverList, "btDeActive", "0", false, true},
        {"ListPopConfirmFromObserverViewController", kStarObserverList, "btDeActive", "2", true, false},
        {"ListPopConfirmFromObserverViewController", kStarObserverList, "btActive", "1", true, false},
    };
    // Every case gets the same document, so the differences in mode can come only from the list,
    // the tab and the state of the row.
    backend.on("GET", "/apis/starpop/starPopDetail", startest::detail(startest::rating("SP-1", {})));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nib + " " + c.tab + " isActive " + c.isActive);
        backend.onGetPrefix(c.listPath, startest::rows({startest::row("SP-1", c.isActive)}));
        // Both flags start as the opposite of what is expected. They live in a shared instance, so
        // a flag that opening a row failed to write would otherwise pass on the value left by the
        // case before.
        ShareData::instance()->setIsStarPopComplete(!c.complete);
        ShareData::instance()->setIsStarPopWaitingObserverConfirm(!c.waiting);
        auto list = open(c.nib, c.listPath);
        ASSERT_TRUE(driver.tap(c.tab));
        settle();
        ASSERT_TRUE(driver.selectRow("tableView", 0, 0));
        // Two controllers are the list and the rating step pushed on it; the title checked below
        // shows that this is the first step.
        ASSERT_TRUE(testenv::pumpUntil([&] { return navigation->viewControllers().size() == 2; }));
        settle();
        EXPECT_EQ(ShareData::instance()->isStarPopComplete(), c.complete);
        EXPECT_EQ(ShareData::instance()->isStarPopWaitingObserverConfirm(), c.waiting);
        EXPECT_EQ(navigation->topViewController()->title(), "I. Bên ngoài POP:");
        // Takes the list off the window and forgets its requests, so that open() in the next case
        // waits for a request of its own.
        window->setRootViewController(nullptr);
        backend.clearRequests();
    }
}

TEST_F(StarRateListTest, OnlyADocumentOpensARating) {
    struct Case {
        FakeResponse answer;
        std::string alert;
    };
    // Code "3" replaces the message of the service, here "x", with the text for a lost session,
    // while "2901" and "7" show their message as it came. A plain status 500 expects an empty
    // alert text.
    const std::vector<Case> cases = {
        {startest::answer("2901", "Đang được cập nhật"), "Thông Báo / Đang được cập nhật"},
        {startest::answer("7", "Không có đánh giá"), "Thông Báo / Không có đánh giá"},
        {startest::answer("3", "x"), "Thông Báo / Mất session, vui lòng đăng nhập lại!"},
        {FakeResponse::withStatus(500), ""},
    };
    backend.onGetPrefix(kStarUserList, startest::rows({startest::row("SP-1", "0")}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alert);
        backend.on("GET", "/apis/starpop/starPopDetail", c.answer);
        auto list = open("ListPopEvaluateViewController", kStarUserList);
        ASSERT_TRUE(driver.selectRow("tableView", 0, 0));
        // Waits for the request for the document to go out, then settles, so the checks below see
        // the state after the answer. The requests cleared at the end of each pass keep an earlier
        // one from ending this wait.
        ASSERT_TRUE(testenv::pumpUntil([&] { return !requestsStartingWith("/apis/starpop/").empty(); }));
        settle();
        EXPECT_EQ(alertText(), c.alert);
        // A single controller means that no step was pushed: the list is still the one on top.
        EXPECT_EQ(navigation->viewControllers().size(), 1u);
        EXPECT_EQ(list->hud(), nullptr) << "the overlay comes down";
        window->setRootViewController(nullptr);
        backend.clearRequests();
    }
}

TEST_F(StarRateListTest, ASearchShowsTheHitsOfTheTabAndAChosenHitBecomesTheOnlyRow) {
    backend.onGetPrefix(kStarObserverList, startest::rows({startest::row("SQ-1", "0"), startest::row("SQ-2", "0")}));
    // The search goes out with filter 2 whichever tab is chosen, and its hit has state "1". The
    // active tab is tapped first, so that this hit belongs to the tab being shown.
    backend.on("GET", kStarObserverList + "2/P", startest::rows({startest::row("SP-1", "1")}));
    auto list = open("ListPopConfirmFromObserverViewController", kStarObserverList);
    ASSERT_TRUE(driver.tap("btActive"));
    settle();
    // Drops the requests of opening and of the tab, leaving those of the search to be looked at.
    backend.clearRequests();
    ASSERT_TRUE(driver.typeText("searchBar_checkListPopConfirm", "P"));
    ASSERT_TRUE(testenv::pumpUntil([&] { return list->arrSearch().size() == 1; }));
    settle();
    EXPECT_EQ(backend.lastRequest().segments(),
              (std::vector<std::string>{"DoriDararid.svc", "StarPOP_GetListByQSV", "2", "P"}));
    // The hit is picked in the search table, not in the list. It then stands alone in arrActive
    // and in the main table, and the search table is hidden again.
    ASSERT_TRUE(driver.selectRowWithText("SP-1", "tb_search"));
    EXPECT_EQ(list->arrActive().size(), 1u);
    EXPECT_EQ(driver.tableRowTexts("tableView").size(), 1u);
    EXPECT_TRUE(list->tb_search()->isHidden());
}

TEST(StarRateListSearchTable, HeightFitsTheHitsUpToTheRoomLeft) {
    // Three hits at 44 each need 132 and fit. Twelve would need 528, more than the room on either
    // screen, so the height stops at 404 on the one 812 high and at 343 on the one 667 high.
    EXPECT_EQ(StarRateListViewController::searchTableHeight(812, 100, 44, 44, 44, 3), 132);
    EXPECT_EQ(StarRateListViewController::searchTableHeight(812, 100, 44, 44, 44, 12), 404);
    EXPECT_EQ(StarRateListViewController::searchTableHeight(667, 100, 44, 20, 44, 12), 343);
}
