// A POP's entry list: the cards, opening an entry, and deletion after a
// confirmation.
#include <gtest/gtest.h>

#include "diary/DiaryContentViewController1.h"
#include "diary/DiaryTableViewCell.h"
#include "diary/DiaryViewController.h"
#include "diary/MainDiaryViewController.h"
#include "tests/diary/DiaryTestSupport.h"
#include "tests/support/SubmissionChecks.h"

using nlohmann::json;
using namespace diarytest;

namespace {

class DiaryListTest : public DiaryTest {
protected:
    void open(const json& list) {
        backend.onGetPrefix("/DoriDararid.svc/MapGetRegionByUser", answer(json::array()));
        backend.onGetPrefix("/DoriDararid.svc/MapGetDiaryByPOP/", answer(list));
        auto start = ScreenFactory::loadNibAs<MainDiaryViewController>(MainDiaryViewController::kNibName);
        screen = DiaryViewController::initWithNibName(DiaryViewController::kNibName, "HNI-POP-01", "101");
        ASSERT_TRUE(screen);
        show({start, screen});
        waitForRequests(2);
    }
    std::shared_ptr<DiaryTableViewCell> card(NSInteger section) {
        return std::dynamic_pointer_cast<DiaryTableViewCell>(screen->tableView()->cellForRowAtIndexPath({section, 0}));
    }
    json twoEntries() {
        return json::array({entry(9001, "2019-03-07 08:15:42", content("1", "0", {{"An", "KT"}})),
                            entry(9003, "2019-04-01 14:05:10", json())});
    }
    std::shared_ptr<DiaryViewController> screen;
};

}  // namespace

TEST_F(DiaryListTest, CardsShowTheEntriesInTheServicesOrder) {
    open(twoEntries());
    EXPECT_EQ(screen->title(), "POP HNI-POP-01");
    EXPECT_EQ(requestsTo("MapGetDiaryByPOP/HNI-POP-01").size(), 1u);
    auto table = screen->tableView();
    ASSERT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(table->numberOfRowsInSection(1), 1);
    EXPECT_DOUBLE_EQ(table->heightForHeaderInSection(0), 30);
    EXPECT_DOUBLE_EQ(table->heightForFooterInSection(0), 0);
    EXPECT_DOUBLE_EQ(table->heightForRow({0, 0}), screen->view()->frame().size.height / 3.5);
    auto first = card(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->lblNgay()->text(), "07");
    EXPECT_EQ(first->lblThangNam()->text(), "Tháng 03,năm 2019");
    EXPECT_EQ(first->lblGio()->text(), "08:15");
    EXPECT_EQ(first->lblcurrentDay()->text(), "Thứ năm");
    EXPECT_EQ(first->lblMucDich()->text(), "Mở cửa");
    EXPECT_EQ(first->lblNhanVien()->text(), "tech01");
    EXPECT_EQ(first->lblTangGiam()->text(), "Tăng giảm vật tư:     Có");
    EXPECT_EQ(first->lblThayDoi()->text(), "Thay đổi vật tư:        Không");
    EXPECT_EQ(first->btnDelete()->index(), (NSIndexPath{0, 0}));
    // Without content: "Không" on both lines and no purpose.
    auto second = card(1);
    EXPECT_EQ(second->lblTangGiam()->text(), "Tăng giảm vật tư:     Không");
    EXPECT_EQ(second->lblThayDoi()->text(), "Thay đổi vật tư:        Không");
    EXPECT_EQ(second->lblMucDich()->text(), "");
    EXPECT_EQ(second->btnDelete()->index(), (NSIndexPath{1, 0}));
    settle();
    EXPECT_DOUBLE_EQ(first->btnStatus()->layer()->cornerRadius(), first->btnStatus()->frame().size.width / 2);
}

TEST_F(DiaryListTest, ACardOpensItsEntryAndPlusANewOne) {
    open(twoEntries());
    ASSERT_TRUE(driver.selectRow("tableView", 0, 0));
    auto editor = std::dynamic_pointer_cast<DiaryContentViewController1>(topScreen());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->diary(), (*screen->arrResult())[0]);
    EXPECT_EQ(editor->branchId(), "101");
    ASSERT_TRUE(driver.tapBackButton());
    settle();
    ASSERT_TRUE(driver.tap("+"));
    auto fresh = std::dynamic_pointer_cast<DiaryContentViewController1>(topScreen());
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->diary(), nullptr);
    EXPECT_EQ(fresh->namePOP(), "HNI-POP-01");
}

TEST_F(DiaryListTest, HuySendsNothing) {
    open(twoEntries());
    ASSERT_TRUE(driver.tapView(card(0)->btnDelete()));
    auto alert = driver.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "Thông Báo");
    EXPECT_EQ(alert->message, "Bạn có thực sự muốn xoá nhật ký?");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"Huỷ", "Đồng ý"}));
    ASSERT_TRUE(driver.pressAlertButton("Huỷ"));
    settle();
    EXPECT_TRUE(requestsTo("MapDeletePOPDiary").empty());
}

// A refused deletion says so, with the service's message or, without one,
// its code; once read, the list is loaded again and still holds the entry.
TEST_F(DiaryListTest, ARefusedDeletionSaysSoAndTheEntryStays) {
    struct Case {
        const char* message;
        std::string shown;
    } cases[] = {
        {"Không thể xoá", "Không thể xoá"},
        {"", "Dịch vụ từ chối yêu cầu (mã 1)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        backend.clearRequests();
        open(twoEntries());
        backend.on("POST", "/DoriDararid.svc/MapDeletePOPDiary", answer(json(), "1", c.message));
        ASSERT_TRUE(driver.tapView(card(1)->btnDelete()));
        ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
        waitForRequests(3);
        auto deletes = requestsTo("MapDeletePOPDiary");
        ASSERT_EQ(deletes.size(), 1u);
        EXPECT_EQ(json::parse(deletes[0].body), (json{{"diaryId", 9003}}));
        testenv::expectAlertSaying(driver, "Thông Báo", c.shown, {"OK"});
        EXPECT_EQ(overlays(), 0u);
        ASSERT_TRUE(driver.pressAlertButton("OK"));
        waitForRequests(4);
        EXPECT_EQ(requestsTo("MapGetDiaryByPOP").size(), 2u) << "the list is loaded again";
        EXPECT_FALSE(driver.topAlert().has_value());
        EXPECT_EQ(screen->tableView()->numberOfSections(), 2);
        EXPECT_FALSE(Submission::isRunning());
    }
}

// A deletion answered "session lost" offers the sign-in again as its
// outcome, as every send does; one deletion went, and the entry is listed.
TEST_F(DiaryListTest, ADeletionAnsweredSessionLostOffersTheSignIn) {
    open(twoEntries());
    backend.on("POST", testenv::mainServicePath("Login"), testenv::signInAccepted());
    backend.on("POST", "/DoriDararid.svc/MapDeletePOPDiary", answer(json(), "3", "Hết phiên làm việc"));
    auto container = testenv::putInSideMenu(*window, navigation);
    settle();
    testenv::expectOutcomesInTurn({backend, driver, *container}, "/DoriDararid.svc/MapDeletePOPDiary",
                                  [&] {
                                      ASSERT_TRUE(driver.tapView(card(1)->btnDelete()));
                                      ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
                                  },
                                  {{"Hết phiên làm việc", "Thử Lại"}});
    EXPECT_EQ(requestsTo("MapDeletePOPDiary").size(), 1u);
    EXPECT_EQ(backend.requestsTo("POST", testenv::mainServicePath("Login")).size(), 1u) << "the sign-in went";
    EXPECT_EQ(topScreen(), screen);
    EXPECT_EQ(screen->tableView()->numberOfSections(), 2);
}

TEST_F(DiaryListTest, AnotherCodeShowsAnEmptyListAndAFailureLoi) {
    backend.onGetPrefix("/DoriDararid.svc/MapGetRegionByUser", answer(json::array()));
    backend.onGetPrefix("/DoriDararid.svc/MapGetDiaryByPOP/", {answer(json::array(), "2"), FakeResponse::withStatus(503)});
    auto start = ScreenFactory::loadNibAs<MainDiaryViewController>(MainDiaryViewController::kNibName);
    screen = DiaryViewController::initWithNibName(DiaryViewController::kNibName, "HNI-POP-01", "101");
    show({start, screen});
    waitForRequests(2);
    EXPECT_EQ(screen->tableView()->numberOfSections(), 0);
    EXPECT_FALSE(driver.topAlert().has_value());
    screen->getData();
    waitForRequests(3);
    auto alert = driver.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "Lỗi");
    EXPECT_EQ(alert->buttons, std::vector<std::string>{"OK"});
}

TEST_F(DiaryListTest, ASlowDeletionIsOneSubmissionUntilTheListIsLoadedAgain) {
    open(twoEntries());
    backend.on("POST", "/DoriDararid.svc/MapDeletePOPDiary", answer(json(), "0", "Đã xoá"));
    auto container = testenv::putInSideMenu(*window, navigation);
    settle();

    testenv::SubmissionRow row;
    row.name = "diary delete";
    row.heldPath = "/DoriDararid.svc/MapDeletePOPDiary";
    row.send = [&] {
        ASSERT_TRUE(driver.tapView(card(1)->btnDelete()));
        ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    };
    row.sendAgain = [&] {
        testenv::expectRefusedBySubmission(driver.tapView(card(1)->btnDelete()), "the entry's delete tapped again");
    };
    // The outcome is the list loaded again.
    row.opens = [&] { return requestsTo("MapGetDiaryByPOP").size() == 2u; };
    row.afterOutcome = [&] {
        EXPECT_EQ(requestsTo("MapDeletePOPDiary").size(), 1u);
        EXPECT_EQ(overlays(), 0u);
    };
    testenv::expectOneSubmission({backend, driver, *container}, row);
}

TEST_F(DiaryListTest, ADeletionThatFailsSaysSoThroughItsSubmission) {
    open(twoEntries());
    backend.on("POST", "/DoriDararid.svc/MapDeletePOPDiary", FakeResponse::dropped());
    auto container = testenv::putInSideMenu(*window, navigation);
    settle();
    testenv::expectOutcomesInTurn({backend, driver, *container}, "/DoriDararid.svc/MapDeletePOPDiary",
                                  [&] {
                                      ASSERT_TRUE(driver.tapView(card(1)->btnDelete()));
                                      ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
                                  },
                                  {{"The network connection was lost.", "OK"}});
    EXPECT_EQ(screen->tableView()->numberOfSections(), 2);
}
