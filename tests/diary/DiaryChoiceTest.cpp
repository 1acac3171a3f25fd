// The diary's start screen: region and branch from the picker, the POP found
// by typing, and the way on to the POP's entries.
#include <gtest/gtest.h>

#include "diary/DiaryViewController.h"
#include "diary/MainDiaryViewController.h"
#include "foundation/requests/BaseProxy.h"
#include "tests/diary/DiaryTestSupport.h"

using nlohmann::json;
using namespace diarytest;

namespace {

class DiaryChoiceTest : public DiaryTest {
protected:
    void open(const json& regions = items({{"1", "Miền Bắc"}, {"3", "Miền Nam"}})) {
        backend.onGetPrefix("/DoriDararid.svc/MapGetRegionByUser", answer(regions));
        screen = ScreenFactory::loadNibAs<MainDiaryViewController>(MainDiaryViewController::kNibName);
        ASSERT_TRUE(screen);
        show(screen);
        waitForRequests(1);
    }
    void answerBranches() {
        backend.onGetPrefix("/DoriDararid.svc/MapGetBranchByRegion/1", answer(items({{"101", "Hà Nội 1"}, {"102", "Hà Nội 2"}})));
        backend.onGetPrefix("/DoriDararid.svc/MapGetBranchByRegion/3", answer(json::array()));
    }
    // Region 1 chosen from the picker: its first branch comes with it.
    void chooseRegion(const std::string& name = "Miền Bắc") {
        answerBranches();
        ASSERT_TRUE(driver.tap("txtRegion"));
        size_t before = backend.requestCount();
        ASSERT_TRUE(driver.selectRowWithText(name));
        waitForRequests(before + 1);
    }
    std::vector<std::string> pickerRows() {
        std::vector<std::string> rows;
        auto picker = screen->pickerView();
        for (NSInteger r = 0; r < picker->numberOfRowsInComponent(0); ++r) rows.push_back(picker->titleForRow(r, 0));
        return rows;
    }
    void searchAnswers() {
        backend.onGetPrefix("/DoriDararid.svc/MapGetPOPByBranch/101/",
                            answer(items({{"5001", "HNI-POP-01"}, {"5002", "HNI-POP-02"}})));
    }
    std::shared_ptr<MainDiaryViewController> screen;
};

}  // namespace

TEST_F(DiaryChoiceTest, OpeningShowsTheFirstRegionWithoutChoosingIt) {
    open();
    EXPECT_EQ(screen->title(), "Nhật ký POP");
    EXPECT_EQ(screen->txtRegion()->text(), "Miền Bắc");
    EXPECT_EQ(screen->region(), "");
    EXPECT_EQ(screen->arrData(), screen->arrRegion());
    EXPECT_TRUE(screen->pickerView()->isHidden());
    EXPECT_EQ(overlays(), 0u);
    ASSERT_TRUE(driver.tap("txtRegion"));
    EXPECT_FALSE(screen->pickerView()->isHidden());
    EXPECT_EQ(pickerRows(), (std::vector<std::string>{"Miền Bắc", "Miền Nam"}));
    EXPECT_FALSE(screen->txtRegion()->isFirstResponder());
}

TEST_F(DiaryChoiceTest, WithoutRegionsTheBranchFieldAsksNothing) {
    open(json::array());
    EXPECT_EQ(screen->txtRegion()->text(), "");
    ASSERT_TRUE(driver.tap("txtBranch"));
    settle();
    EXPECT_EQ(backend.requestCount(), 1u);
}

TEST_F(DiaryChoiceTest, ARegionChoiceAsksItsBranchesAndTakesTheFirst) {
    open();
    screen->txtPOP()->setText("HNI");
    chooseRegion();
    EXPECT_EQ(requestsTo("MapGetBranchByRegion/1").size(), 1u);
    EXPECT_EQ(screen->region(), "1");
    EXPECT_EQ(screen->txtBranch()->text(), "Hà Nội 1");
    EXPECT_EQ(screen->branch(), "101");
    EXPECT_EQ(screen->txtPOP()->text(), "");
    EXPECT_TRUE(screen->pickerView()->isHidden());
    EXPECT_EQ(overlays(), 0u);
    // The branches are kept: the branch field shows them without a request.
    ASSERT_TRUE(driver.tap("txtBranch"));
    EXPECT_EQ(pickerRows(), (std::vector<std::string>{"Hà Nội 1", "Hà Nội 2"}));
    EXPECT_EQ(requestsTo("MapGetBranchByRegion").size(), 1u);
    ASSERT_TRUE(driver.selectRowWithText("Hà Nội 2"));
    EXPECT_EQ(screen->branch(), "102");
    EXPECT_EQ(screen->txtBranch()->text(), "Hà Nội 2");
}

TEST_F(DiaryChoiceTest, ARegionWithoutBranchesLeavesTheBranchEmpty) {
    open();
    chooseRegion();
    chooseRegion("Miền Nam");
    EXPECT_EQ(screen->txtBranch()->text(), "");
    EXPECT_EQ(screen->branch(), "");
}

TEST_F(DiaryChoiceTest, ABranchTapBeforeAnyBranchAsksThemForTheFirstRegion) {
    open(items({{"3", "Miền Nam"}, {"1", "Miền Bắc"}}));
    answerBranches();
    backend.onGetPrefix("/DoriDararid.svc/MapGetBranchByRegion/3", answer(items({{"301", "Sài Gòn"}})));
    ASSERT_TRUE(driver.tap("txtBranch"));
    waitForRequests(2);
    EXPECT_EQ(requestsTo("MapGetBranchByRegion/3").size(), 1u);
    EXPECT_EQ(screen->region(), "3");
    EXPECT_EQ(screen->arrData(), screen->arrBranch());
    EXPECT_EQ(pickerRows(), std::vector<std::string>{"Sài Gòn"});
    // The branch field waits for the user's choice.
    EXPECT_EQ(screen->txtBranch()->text(), "");
    EXPECT_EQ(screen->branch(), "");
}

TEST_F(DiaryChoiceTest, ATapInTheSelectedRowsBandChoosesIt) {
    open();
    chooseRegion();
    ASSERT_TRUE(driver.tap("txtBranch"));
    screen->pickerView()->selectRow(1, 0, false);
    // A tap above the band chooses nothing.
    auto picker = screen->pickerView();
    std::shared_ptr<UIGestureRecognizer> pickerTap;
    for (const auto& r : picker->gestureRecognizers()) pickerTap = r;
    ASSERT_TRUE(pickerTap);
    ASSERT_TRUE(pickerTap->simulate(CGPointMake(10, 5)));
    EXPECT_EQ(screen->branch(), "101");
    // The driver taps the picker's centre.
    ASSERT_TRUE(driver.tap("pickerView"));
    EXPECT_EQ(screen->branch(), "102");
    EXPECT_EQ(screen->txtBranch()->text(), "Hà Nội 2");
    EXPECT_TRUE(picker->isHidden());
    EXPECT_EQ(screen->arrData(), nullptr);
}

TEST_F(DiaryChoiceTest, APOPMustBeChosenFromTheListAfterTheLastEdit) {
    open();
    chooseRegion();
    searchAnswers();
    ASSERT_TRUE(driver.tap("txtPOP"));
    ASSERT_TRUE(driver.replaceText("txtPOP", "HNI-POP-01"));
    waitForRequests(3);
    EXPECT_EQ(requestsTo("MapGetPOPByBranch/101/HNI-POP-01").size(), 1u);
    EXPECT_FALSE(screen->pickerView()->isHidden());
    // Typed in full but not chosen.
    ASSERT_TRUE(driver.tap("btnNext"));
    EXPECT_EQ(alertText(), "Thông Báo / Vui lòng chọn POP");
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    // Chosen, then edited again.
    ASSERT_TRUE(driver.selectRowWithText("HNI-POP-01"));
    EXPECT_EQ(screen->popName(), "HNI-POP-01");
    ASSERT_TRUE(driver.endEditing());
    ASSERT_TRUE(driver.tap("txtPOP"));
    EXPECT_EQ(screen->popName(), "");
    ASSERT_TRUE(driver.tap("btnNext"));
    EXPECT_EQ(alertText(), "Thông Báo / Vui lòng chọn POP");
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    // The picker lists nothing until a search answers; chosen then: the
    // entry list of the POP and its branch.
    EXPECT_EQ(screen->arrData(), nullptr);
    EXPECT_TRUE(pickerRows().empty());
    ASSERT_TRUE(driver.replaceText("txtPOP", "HNI-POP"));
    waitForRequests(4);
    ASSERT_TRUE(driver.selectRowWithText("HNI-POP-02"));
    backend.onGetPrefix("/DoriDararid.svc/MapGetDiaryByPOP/", answer(json::array()));
    ASSERT_TRUE(driver.tap("btnNext"));
    settle();
    auto list = std::dynamic_pointer_cast<DiaryViewController>(topScreen());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->namePOP(), "HNI-POP-02");
    EXPECT_EQ(list->branchId(), "101");
    EXPECT_TRUE(screen->pickerView()->isHidden());
}

TEST_F(DiaryChoiceTest, TypingWithoutABranchAsksNothing) {
    open();
    ASSERT_TRUE(driver.tap("txtPOP"));
    ASSERT_TRUE(driver.typeText("txtPOP", "HN"));
    settle();
    EXPECT_EQ(backend.requestCount(), 1u);
    EXPECT_TRUE(screen->pickerView()->isHidden());
}

TEST_F(DiaryChoiceTest, OnlyTheLatestKeywordsAnswerFillsTheList) {
    open();
    chooseRegion();
    backend.onGetPrefix("/DoriDararid.svc/MapGetPOPByBranch/101/OLD",
                        answer(items({{"1", "HN-OLD"}})).withDelay(0.6));
    backend.onGetPrefix("/DoriDararid.svc/MapGetPOPByBranch/101/NEW", answer(items({{"2", "HNI-NEW"}})));
    ASSERT_TRUE(driver.tap("txtPOP"));
    ASSERT_TRUE(driver.replaceText("txtPOP", "OLD"));
    ASSERT_TRUE(driver.replaceText("txtPOP", "NEW"));
    // Each search lays its own overlay.
    EXPECT_EQ(overlays(), 2u);
    waitForRequests(4);
    settle();
    EXPECT_EQ(pickerRows(), std::vector<std::string>{"HNI-NEW"});
    EXPECT_EQ(overlays(), 0u);
}

TEST_F(DiaryChoiceTest, AFailedLookupShowsLoi) {
    backend.onGetPrefix("/DoriDararid.svc/MapGetRegionByUser", FakeResponse::json("{}"));
    screen = ScreenFactory::loadNibAs<MainDiaryViewController>(MainDiaryViewController::kNibName);
    show(screen);
    waitForRequests(1);
    EXPECT_EQ(alertText(), std::string("Lỗi / ") + kNoAnswerMessage);
    EXPECT_EQ(overlays(), 0u);
    ASSERT_TRUE(driver.pressAlertButton("OK"));
}
