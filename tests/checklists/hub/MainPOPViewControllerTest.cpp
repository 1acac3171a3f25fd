// The checklist hub as the engineer uses it: its three tabs, paging, the
// check-in of a not-done checklist and the resume of a started one.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "checklists/hub/MainPOPTableViewCell.h"
#include "checklists/hub/PopHolders.h"
#include "foundation/registries/ShareData.h"
#include "foundation/store/CoreDataHandler.h"
#include "platform/location/Location.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ScreenFactory.h"
#include "tests/checklists/hub/HubTestSupport.h"
#include "tests/support/TestEnvironment.h"

using nlohmann::json;
using hubtest::op;
using hubtest::row;
using hubtest::rows;

namespace {

// The first step of a wizard, as a later subsystem registers it.
class FirstStepScreen : public UIViewController {
public:
    explicit FirstStepScreen(std::string name) : name_(std::move(name)) {}
    std::string screenName() const override { return name_; }

private:
    std::string name_;
};

class MainPOPViewControllerTest : public HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        // The nib name and the screen name must stay the same string: the factory finds the screen
        // by the first, and the outcome tables below compare the second with topScreen().
        ScreenFactory::registerNib("POPRoomStep1ViewController",
                                   [] { return std::make_shared<FirstStepScreen>("POPRoomStep1ViewController"); });
        ScreenFactory::registerNib("BuildingStep1ViewController",
                                   [] { return std::make_shared<FirstStepScreen>("BuildingStep1ViewController"); });
    }

    // Reads the top of the navigation stack, so it gives "MainPOPViewController" as long as no
    // wizard has been opened over the hub.
    std::string topScreen() const { return navigation->topViewController()->screenName(); }
    // Counts the check-ins in the backend's request log, so a loop that reuses the backend has to
    // clear the log before it relies on a count of 1.
    size_t checkIns() const { return requestsStartingWith(op("GetCheckInPOP/")).size(); }
};

TEST_F(MainPOPViewControllerTest, AKeptChecklistShowsOnlyInTheWaitingTabAndOtherFeaturesAreIgnored) {
    // CL2 is kept twice with different names and CL1 is kept for another feature. The first pair
    // shows that runs are not merged by id, the other that the feature counts as well as the id
    // when the hub hides a listed row.
    hubtest::keep("CL2", "Pop", "4", "{}", "TDN-02");
    hubtest::keep("CL2", "Pop", "4", "{}", "TDN-02b");
    hubtest::keep("CL1", "Container", "", "{}", "CT-01");
    // The answer has to be in place before openHub(), which triggers the first list request. Of
    // its three rows, CL1 stays in the not-done list, CL2 is hidden because a run of it is kept,
    // and CL3 carries "1" and lands in arrActive.
    backend.onGetPrefix(op("GetCheckListByUser2/"),
                        rows({row("CL1", "1", "0"), row("CL2", "4", "0"), row("CL3", "2", "1", "Đã hoàn thành")}));
    openHub();
    // The opening request has 0 where the later requests of the not-done tab have 1, and its
    // single answer fills both arrDeActive and arrActive. The next number is the page.
    EXPECT_EQ(requestsStartingWith(op("GetCheckListByUser2/")).front().segments(),
              (std::vector<std::string>{"DoriDararid.svc", "GetCheckListByUser2", "0", "1", "10"}));
    ASSERT_EQ(hub->arrDeActive().size(), 1u) << "a container row of the same id hides nothing";
    EXPECT_EQ(hub->arrDeActive()[0]->ch_checkListID(), "CL1");
    ASSERT_EQ(hub->arrActive().size(), 1u);

    ASSERT_TRUE(driver.tap("btWaitUpload"));
    ASSERT_EQ(hub->arrUploadLater().size(), 2u) << "two kept runs of one id are two rows";
    // Row 1 is the second kept run, which is why the name expected below is "TDN-02b" and not
    // "TDN-02".
    auto cell = std::dynamic_pointer_cast<MainPOPTableViewCell>(
        hub->tableView()->cellForRowAtIndexPath({0, 1}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->lblStatus()->text(), "Chờ Upload");
    // The divisors are written as 255.0 because 249 / 255 in integers is 0, which would turn the
    // expected colour into another one.
    EXPECT_EQ(cell->lblStatus()->textColor(), UIColor::colorWithRed(249 / 255.0, 95 / 255.0, 98 / 255.0, 1));
    EXPECT_TRUE(cell->btnLocation()->isHidden());
    EXPECT_EQ(cell->lblPOP()->text(), "Tủ TDN-02b");
    EXPECT_EQ(cell->lblCode()->text(), "Mã bảo trì: BT-CL2");
    EXPECT_EQ(hub->btWaitUpload()->backgroundColor(), UIColor::colorWithRed(1, 186 / 255.0, 92 / 255.0, 1));
}

TEST_F(MainPOPViewControllerTest, ALaterPageIsAddedAndAnOlderAnswerArrivingLastIsDropped) {
    // The prefix answer serves the opening request, while the two full paths below give pages 2
    // and 3 their own answers.
    backend.onGetPrefix(op("GetCheckListByUser2/"), rows({row("CL1", "1", "0")}));
    // The delay makes the page 2 answer arrive after the one for page 3, which was asked for
    // later. Without it the answers would come in order and nothing would be dropped.
    backend.on("GET", op("GetCheckListByUser2/1/2/10"), rows({row("CL2", "1", "0")}).withDelay(0.6));
    backend.on("GET", op("GetCheckListByUser2/1/3/10"), rows({row("CL3", "1", "0")}));
    openHub();
    // Two scroll ends in a row, with no pumping between them, move the page from 1 to 3 while page
    // 2 is still unanswered.
    hub->scrollViewDidEndDecelerating(hub->tableView());
    hub->scrollViewDidEndDecelerating(hub->tableView());
    testenv::pumpUntil([&] { return requestsStartingWith(op("GetCheckListByUser2/1/2")).size() == 1; });
    // The wait above ends once page 2 has been requested, not once it is answered. The late answer
    // must also be in before the rows are read, or its being dropped would go untested.
    testenv::settle();
    settle();
    EXPECT_EQ(hub->currentPageDeActive_Pop(), 3);
    std::vector<std::string> ids;
    for (const auto& r : hub->arrDeActive()) ids.push_back(r->ch_checkListID());
    EXPECT_EQ(ids, (std::vector<std::string>{"CL1", "CL3"})) << "page 2 answered after page 3 was asked for";
    // The dropped answer must take its progress display down too, or the hub would stay covered
    // after a load whose rows it ignores.
    EXPECT_TRUE(ProgressHUD::visibleHUDs().empty());
}

TEST_F(MainPOPViewControllerTest, AnEmptyLaterPageKeepsTheRowsAndTheNextPageAddsToThem) {
    std::vector<json> first;
    // Ten rows, CL1 to CL10, make a first page as long as the 10 in the request path.
    for (int i = 1; i <= 10; ++i) first.push_back(row("CL" + std::to_string(i), "1", "0"));
    backend.onGetPrefix(op("GetCheckListByUser2/"), rows(first));
    backend.on("GET", op("GetCheckListByUser2/1/2/10"), rows({}));
    backend.on("GET", op("GetCheckListByUser2/1/3/10"), rows({row("CL11", "1", "0")}));
    openHub();
    ASSERT_EQ(shownRows().size(), 10u);
    ASSERT_TRUE(driver.scrollToEnd("tableView"));
    // The request is awaited before the progress display is, because "no display visible" can
    // already be true before the load has begun.
    testenv::pumpUntil([&] { return requestsStartingWith(op("GetCheckListByUser2/1/2/")).size() == 1; });
    testenv::pumpUntil([] { return ProgressHUD::visibleHUDs().empty(); });
    settle();
    EXPECT_EQ(hub->arrDeActive().size(), 10u) << "an empty page changes nothing";
    // This scroll has to ask for page 3. An empty page 2 therefore still moves the page number on,
    // although it adds no rows.
    ASSERT_TRUE(driver.scrollToEnd("tableView"));
    testenv::pumpUntil([&] { return requestsStartingWith(op("GetCheckListByUser2/1/3/")).size() == 1; });
    testenv::pumpUntil([] { return ProgressHUD::visibleHUDs().empty(); });
    settle();
    // 10 rows from page 1, none from page 2 and one from page 3 make 11, with the new row at the
    // end.
    ASSERT_EQ(hub->arrDeActive().size(), 11u);
    EXPECT_EQ(hub->arrDeActive().front()->ch_checkListID(), "CL1");
    EXPECT_EQ(hub->arrDeActive().back()->ch_checkListID(), "CL11");
    // The list and the table are checked separately, since rows added to the list without a table
    // reload would pass the checks above.
    EXPECT_EQ(shownRows().size(), 11u);
}

TEST_F(MainPOPViewControllerTest, CheckInOutcomes) {
    struct Case {
        const char* name;
        FakeResponse answer;
        std::string alert;  // "" none
        // The screen expected on top once any alert has been dismissed. Only the accepted answer
        // leaves the hub.
        std::string top;
    } cases[] = {
        {"accepted", FakeResponse::json(FakeBackend::envelope("0", "OK")), "", "POPRoomStep1ViewController"},
        {"refused", FakeResponse::json(FakeBackend::envelope("1", "Bạn đang ở xa POP")), "Bạn đang ở xa POP",
         "MainPOPViewController"},
        {"session lost", FakeResponse::json(FakeBackend::envelope("3", "Hết phiên")), "Hết phiên",
         "MainPOPViewController"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the second case would start with the first case's check-in in the log, and
        // the wait for checkIns() == 1 would end before its own request was sent.
        backend.clearRequests();
        backend.onGetPrefix(op("GetCheckListByUser2/"), rows({row("CL1", "1", "0")}));
        backend.onGetPrefix(op("GetCheckInPOP/"), c.answer);
        openHub();
        // The position must have reached the hub before the row is tapped, because a tap without a
        // fix sends no check-in, as the next test shows.
        LocationSimulator::setLocation(10.7769, 106.7009);
        settle();
        // Set to true first, so that reading false after the tap proves that opening a not-done
        // checklist resets the flag.
        ShareData::instance()->setIsPopActive(true);
        ASSERT_TRUE(driver.selectRow("tableView", 0, 0));
        testenv::pumpUntil([&] { return checkIns() == 1; });
        settle();
        auto request = requestsStartingWith(op("GetCheckInPOP/")).front();
        // The path holds the POP name, latitude, longitude and checklist id, in that order. As a
        // float 106.7009 becomes about 106.700897, which six decimals make visible; 10.7769 still
        // prints as 10.776900.
        EXPECT_EQ(request.segments(), (std::vector<std::string>{"DoriDararid.svc", "GetCheckInPOP", "POP-CL1",
                                                                "10.776900", "106.700897", "CL1"}))
            << "the position as single-precision numbers";
        EXPECT_FALSE(ShareData::instance()->isPopActive());
        auto alert = driver.topAlert();
        if (c.alert.empty()) {
            EXPECT_FALSE(alert);
        } else {
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->title, "Thông Báo");
            EXPECT_EQ(alert->message, c.alert);
            // A lost session is treated like a refusal here: the server's message with a plain OK,
            // and no sign-in button as in the resume and list cases.
            EXPECT_EQ(alert->buttons, std::vector<std::string>{"OK"});
            driver.pressAlertButton("OK");
        }
        EXPECT_EQ(topScreen(), c.top);
        if (c.top != "MainPOPViewController") {
            // An accepted check-in hands the chosen row to the wizard through this shared holder,
            // so the id, name and not-done mark must be there when the first step opens.
            auto holder = ShareData::instance()->poproomProxy();
            EXPECT_EQ(holder->checkListId(), "CL1");
            EXPECT_EQ(holder->checkListName(), "POP-CL1");
            EXPECT_EQ(holder->isActive(), "0");
            // The empty text alone could also come from a field that was never set. Together with
            // hasValue() it shows that the field was set to an empty string.
            EXPECT_EQ(holder->rst1Record()->text("rst1_cp"), "");
            EXPECT_TRUE(holder->rst1Record()->hasValue("rst1_cp")) << "the opener cleared the records";
        }
        // Takes this case's hub off the window, so that the next openHub() starts from a fresh
        // one.
        window->setRootViewController(nullptr);
    }
}

TEST_F(MainPOPViewControllerTest, NoCheckInBeforeTheFirstFixAndAnUnknownKindOpensNothing) {
    // CL1 has a kind that opens a wizard and CL5 has kind "7", which has none. Both are not done,
    // so both go through the check-in.
    backend.onGetPrefix(op("GetCheckListByUser2/"), rows({row("CL1", "1", "0"), row("CL5", "7", "0")}));
    backend.onGetPrefix(op("GetCheckInPOP/"), FakeResponse::json(FakeBackend::envelope("0", "OK")));
    openHub();
    ASSERT_TRUE(driver.selectRow("tableView", 0, 0));
    settle();
    EXPECT_EQ(checkIns(), 0u);
    // The tap is answered with an alert, so the engineer is told why nothing opens.
    ASSERT_TRUE(driver.topAlert());
    // Dismissed now so that the later check for no alert speaks only of the second tap.
    driver.pressAlertButton("OK");

    LocationSimulator::setLocation(10.7769, 106.7009);
    settle();
    ASSERT_TRUE(driver.selectRow("tableView", 0, 1));
    // The kind does not hold back the check-in: the request for CL5 is sent and accepted, and only
    // then does the hub find nothing to open.
    testenv::pumpUntil([&] { return checkIns() == 1; });
    settle();
    EXPECT_FALSE(driver.topAlert());
    EXPECT_EQ(topScreen(), "MainPOPViewController");
}

TEST_F(MainPOPViewControllerTest, ResumeOutcomes) {
    // One alert shared by the cases where the answer was dropped, had status 500 or could not be
    // parsed, since the engineer sees the same message for each.
    const AlertInfo networkAlert{"Có lỗi xảy ra", "Vui lòng kiểm tra kết nối mạng và thử lại", {"OK"}, {}, false};
    // Each value is followed into the building records below: nhietDoPop "26" comes back as
    // bst1_nd, the one hinhAnh entry as one url, and thongSoDoKiemAccu1 "12.9" as the only accu
    // entry. In the answer the document is a string inside the data member, so it is dumped once
    // by itself and again with the object around it.
    json detail = {{"step1", {{"soDoDien", "1"}, {"nhietDoPop", "26"}, {"ghiChu", "ổn"},
                              {"hinhAnh", {{{"link", "key-1"}, {"label", "nhietKe"}}}}}},
                   {"step5", {{"thongSoDoKiemAccu1", "12.9"}}}};
    struct Case {
        const char* name;
        FakeResponse answer;
        std::string top;
        // No value means that no alert may appear, which is checked as strictly as a wrong text.
        std::optional<AlertInfo> alert;
        // The flag is raised only when a document was really loaded, so a failed resume must leave
        // it false.
        bool popActive;
    } cases[] = {
        {"document", FakeResponse::json(FakeBackend::envelope("0", "", json{{"data", detail.dump()}}.dump())),
         "BuildingStep1ViewController", std::nullopt, true},
        {"2901", FakeResponse::json(FakeBackend::envelope("2901", "Đang cập nhật")), "MainPOPViewController",
         AlertInfo{"Thông Báo", "Đang cập nhật", {"OK"}, {}, false}, false},
        {"session lost", FakeResponse::json(FakeBackend::envelope("3", "Hết phiên")), "MainPOPViewController",
         AlertInfo{"Thông Báo", "Hết phiên", {"Đăng nhập", "Cancel"}, {}, false}, false},
        // A document that cannot be had is said, never an empty wizard nor
        // silence: the list's failure alert, or the missing answer.
        {"transport failure", FakeResponse::dropped(), "MainPOPViewController", networkAlert, false},
        {"status 500", FakeResponse::withStatus(500), "MainPOPViewController", networkAlert, false},
        {"nested too deep",
         FakeResponse::json(R"({"ResponseResult": {"ErrorCode": "0", "Message": "", "Result": )" +
                            std::string(100000, '[') + std::string(100000, ']') + "}}"),
         "MainPOPViewController", networkAlert, false},
        // An answer without the envelope is the request layer's lost session.
        {"not an object", FakeResponse::json("[1, 2]"), "MainPOPViewController",
         AlertInfo{"Thông Báo", "Mất session, vui lòng đăng nhập lại!", {"Đăng nhập", "Cancel"}, {}, false}, false},
        {"0 without document", FakeResponse::json(FakeBackend::envelope("0", "", json{{"data", "[1]"}}.dump())),
         "MainPOPViewController",
         AlertInfo{"Thông Báo", "Không thấy phản hồi từ server.(Service's busy)", {"OK"}, {}, false}, false},
        {"0 without data", FakeResponse::json(FakeBackend::envelope("0", "", "null")), "MainPOPViewController",
         AlertInfo{"Thông Báo", "Không thấy phản hồi từ server.(Service's busy)", {"OK"}, {}, false}, false},
    };
    // Error code 0 is not enough for a resume: data must hold a JSON object. The text "[1]" parses
    // but is an array, and a null result has no data, so both end in the busy message. The deeply
    // nested answer is well-formed, with 100000 brackets opened and closed, yet has to end as a
    // network failure and not exhaust the parser.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend.clearRequests();
        backend.onGetPrefix(op("GetCheckListByUser2/"), rows({row("CL4", "3", "1", "Đã hoàn thành")}));
        backend.onGetPrefix(op("GetCheckListDetail/"), c.answer);
        // The first case leaves the flag true, so without this reset the later cases would read
        // its value and fail.
        ShareData::instance()->setIsPopActive(false);
        openHub();
        // The row is marked done, so it is found in this tab and not in the one the hub opens
        // with.
        ASSERT_TRUE(driver.tap("btActive"));
        settle();
        ASSERT_TRUE(driver.selectRow("tableView", 0, 0));
        testenv::pumpUntil([&] { return requestsStartingWith(op("GetCheckListDetail/CL4")).size() == 1; });
        settle();
        EXPECT_EQ(checkIns(), 0u) << "a done checklist opens without a check-in";
        EXPECT_EQ(topScreen(), c.top);
        EXPECT_EQ(ShareData::instance()->isPopActive(), c.popActive);
        EXPECT_TRUE(ProgressHUD::visibleHUDs().empty());
        auto alert = driver.topAlert();
        // This has to stop the test on a mismatch, because the lines below read c.alert whenever
        // an alert is showing.
        ASSERT_EQ(alert.has_value(), c.alert.has_value());
        if (alert) {
            EXPECT_EQ(alert->title, c.alert->title);
            EXPECT_EQ(alert->message, c.alert->message);
            // The buttons tell the two kinds of failure apart: a lost session offers the sign-in
            // beside Cancel, while the others can only be acknowledged.
            EXPECT_EQ(alert->buttons, c.alert->buttons);
        }
        auto holder = ShareData::instance()->buildingProxy();
        // The global id is set even when the resume fails, so it names the row last tapped and
        // does not prove that a document was loaded.
        EXPECT_EQ(holder->globalCheckListId(), "CL4");
        if (c.popActive) {
            EXPECT_EQ(holder->checkListId(), "CL4");
            EXPECT_EQ(holder->bst1Record()->text("bst1_nd"), "26");
            EXPECT_EQ(holder->bst1Record()->url().size(), 1u);
            EXPECT_EQ(holder->bst5Record()->accu(), std::vector<std::string>{"12.9"});
        } else {
            // The document case, which runs first, left one photograph in the building records. An
            // empty url here shows that a failed resume does not keep the previous checklist's
            // data.
            EXPECT_TRUE(holder->bst1Record()->url().empty());
        }
        window->setRootViewController(nullptr);
    }
}

}  // namespace

namespace {

TEST_F(MainPOPViewControllerTest, AKeptRowCanBeDeletedFromTheWaitingTab) {
    hubtest::keep("CL2", "Pop", "4", "{}", "TDN-02");
    hubtest::keep("CL3", "Pop", "1", "{}", "POP-03");
    // The server lists nothing, so the rows of the waiting tab can only come from the local store.
    backend.onGetPrefix(op("GetCheckListByUser2/"), rows({}));
    openHub();
    ASSERT_TRUE(driver.tap("btWaitUpload"));
    // Row 0 is CL2, the first one kept, so CL3 must be what remains.
    ASSERT_TRUE(hub->tableView()->simulateCommitDelete({0, 0}));
    settle();
    // The store is checked as well as the list on screen, since a row removed only from the table
    // would be back the next time the hub opens.
    auto kept = CoreDataHandler::getInstance()->getListPopWaitUpload();
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->size(), 1u);
    EXPECT_EQ(kept->front().checklistID(), "CL3");
    ASSERT_EQ(hub->arrUploadLater().size(), 1u);
    EXPECT_EQ(hub->arrUploadLater()[0]->ch_checkListID(), "CL3");
}

TEST_F(MainPOPViewControllerTest, SearchByMaintenanceCodeChoosingAResultAndLeavingItReloadsTheTab) {
    backend.onGetPrefix(op("GetCheckListByUser2/"), rows({row("CL1", "1", "0")}));
    backend.onGetPrefix(op("GetCheckListByMaintainCode/"), rows({row("CL7", "2", "0"), row("CL8", "3", "0")}));
    openHub();
    // Changing the text is enough to start the search; no search button is pressed.
    ASSERT_TRUE(driver.replaceText("searchBar_checkListPop", "BT"));
    testenv::pumpUntil([&] { return !requestsStartingWith(op("GetCheckListByMaintainCode/")).empty(); });
    settle();
    auto searches = requestsStartingWith(op("GetCheckListByMaintainCode/"));
    ASSERT_FALSE(searches.empty());
    // The last search is the one compared, so the test holds whether the typing sends one request
    // or several.
    EXPECT_EQ(searches.back().segments(),
              (std::vector<std::string>{"DoriDararid.svc", "GetCheckListByMaintainCode", "1", "BT"}));
    EXPECT_FALSE(hub->tb_search()->isHidden());
    EXPECT_EQ(driver.tableRowTexts("tb_search"), (std::vector<std::string>{"BT-CL7", "BT-CL8"}));
    // Row 1 is CL8. Choosing it closes the results, puts that single checklist in place of the
    // tab's rows and writes its full code into the search bar.
    ASSERT_TRUE(driver.selectRow("tb_search", 0, 1));
    EXPECT_TRUE(hub->tb_search()->isHidden());
    ASSERT_EQ(hub->arrDeActive().size(), 1u);
    EXPECT_EQ(hub->arrDeActive()[0]->ch_checkListID(), "CL8");
    EXPECT_EQ(hub->searchBar_checkListPop()->text(), "BT-CL8");

    // Opening the hub has already sent list requests, so the reload is recognised as one more than
    // this count.
    size_t lists = requestsStartingWith(op("GetCheckListByUser2/")).size();
    hub->searchBarCancelButtonClicked(hub->searchBar_checkListPop());
    testenv::pumpUntil([&] { return requestsStartingWith(op("GetCheckListByUser2/")).size() == lists + 1; });
    settle();
    // Leaving the search loads the tab again from page 1, which brings CL1 back in place of the
    // chosen result.
    EXPECT_EQ(requestsStartingWith(op("GetCheckListByUser2/")).back().path, op("GetCheckListByUser2/1/1/10"));
    EXPECT_EQ(hub->arrDeActive()[0]->ch_checkListID(), "CL1");
}

TEST_F(MainPOPViewControllerTest, ALostSessionOffersTheSignInAndAFailedListTheNetworkMessage) {
    struct Case {
        const char* name;
        FakeResponse answer;
        AlertInfo alert;
    } cases[] = {
        {"code 3", rows({}, "3"),
         {"Thông Báo", "Mất session, vui lòng đăng nhập lại!", {"Đăng nhập", "Cancel"}, {}, false}},
        {"status 500", FakeResponse::withStatus(500),
         {"Có lỗi xảy ra", "Vui lòng kiểm tra kết nối mạng và thử lại", {"OK"}, {}, false}},
    };
    // An empty list with code 3 has to be taken as a lost session and not as a tab without rows,
    // which is why the code must be looked at before the rows.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend.onGetPrefix(op("GetCheckListByUser2/"), c.answer);
        openHub();
        auto alert = driver.topAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title, c.alert.title);
        EXPECT_EQ(alert->message, c.alert.message);
        EXPECT_EQ(alert->buttons, c.alert.buttons);
        EXPECT_TRUE(ProgressHUD::visibleHUDs().empty());
        window->setRootViewController(nullptr);
    }
}

}  // namespace
