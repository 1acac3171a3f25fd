// The two steps of writing or changing a diary entry, the sending and the
// done screen.
#include <gtest/gtest.h>

#include "diary/DiaryContentViewController1.h"
#include "diary/DiaryContentViewController2.h"
#include "diary/DiaryViewController.h"
#include "diary/MainDiaryViewController.h"
#include "diary/ObjectProxyDiary.h"
#include "platform/core/NSError.h"
#include "platform/ui/SideMenuContainer.h"
#include "tests/diary/DiaryTestSupport.h"
#include "tests/support/SubmissionChecks.h"
#include "tests/support/TestEnvironment.h"

using nlohmann::json;
using namespace diarytest;

namespace {

class DiaryEditorTest : public DiaryTest {
protected:
    void TearDown() override {
        UIScreen::mainScreen().reset();
        DiaryTest::TearDown();
    }
    // The start screen, the list and the first step (for the entry, or a new
    // one without).
    void open(const std::shared_ptr<DiaryRecord>& diary = nullptr) {
        backend.onGetPrefix("/DoriDararid.svc/MapGetRegionByUser", answer(json::array()));
        backend.onGetPrefix("/DoriDararid.svc/MapGetDiaryByPOP/", answer(json::array()));
        auto start = ScreenFactory::loadNibAs<MainDiaryViewController>(MainDiaryViewController::kNibName);
        list = DiaryViewController::initWithNibName(DiaryViewController::kNibName, "HNI-POP-01", "101");
        step1 = DiaryContentViewController1::initWithNibName(DiaryContentViewController1::kNibName, "HNI-POP-01", diary,
                                                             "101");
        show({start, list, step1});
        waitForRequests(2);
    }
    // A stored entry as the list reads it.
    static std::shared_ptr<DiaryRecord> stored(const json& content) {
        return ObjectProxyDiary::parseDiaryRecord(entry(9001, "2019-03-07 08:15:42", content));
    }
    void fillFirstRow(const std::string& name, const std::string& unit) {
        step1->txtNamePartner()->setText(name);
        step1->txtDonViPartner()->setText(unit);
    }
    std::shared_ptr<DiaryContentViewController2> next() {
        EXPECT_TRUE(driver.tap("ic_next"));
        settle();
        return std::dynamic_pointer_cast<DiaryContentViewController2>(topScreen());
    }
    std::shared_ptr<DiaryViewController> list;
    std::shared_ptr<DiaryContentViewController1> step1;
};

}  // namespace

TEST_F(DiaryEditorTest, CompanionRowsPassWhenBothOrNeitherIsFilled) {
    struct Case {
        std::string name, unit;
        bool passes;
    };
    const Case cases[] = {{"", "", true}, {"  ", "\t", true}, {"An", "KT", true}, {"An", "", false},
                          {"", "KT", false}, {"An", "  ", false}};
    for (const auto& c : cases) {
        for (bool addedRow : {false, true}) {
            SCOPED_TRACE(c.name + "|" + c.unit + (addedRow ? " in an added row" : " in the first row"));
            open();
            step1->txtView()->setText("Kiểm tra");
            fillFirstRow("Lan", "BT");
            auto name = step1->txtNamePartner();
            auto unit = step1->txtDonViPartner();
            if (addedRow) {
                ASSERT_TRUE(driver.tap("btnAdd"));
                name = step1->arrViewPartner().back().txtName;
                unit = step1->arrViewPartner().back().txtDonVi;
            }
            name->setText(c.name);
            unit->setText(c.unit);
            auto second = next();
            if (c.passes) {
                ASSERT_TRUE(second);
                EXPECT_EQ(step1->arrPartner().size(), addedRow ? 2u : 1u);
                EXPECT_EQ(step1->arrPartner().back()->p_ten(), c.name);
            } else {
                EXPECT_FALSE(second);
                EXPECT_EQ(alertText(), "Thông Báo / Vui lòng không để trống người đi cùng hoặc đơn vị");
                ASSERT_TRUE(driver.pressAlertButton("OK"));
            }
            TearDown();
            SetUp();
        }
    }
}

TEST_F(DiaryEditorTest, ABlankDescriptionIsRefused) {
    open();
    step1->txtView()->setText("  \t ");
    EXPECT_FALSE(next());
    EXPECT_EQ(alertText(), "Thông Báo / Vui lòng nhập mô tả");
}

TEST_F(DiaryEditorTest, RowsGrowAndShrinkTheForm) {
    open();
    CGFloat partner = step1->heightViewPartner()->constant();
    CGFloat form = step1->viewHeight()->constant();
    // Remove with only the layout's row does nothing.
    ASSERT_TRUE(driver.tap("btnSub"));
    EXPECT_EQ(step1->countTouch(), 1);
    EXPECT_DOUBLE_EQ(step1->viewHeight()->constant(), form);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(driver.tap("btnAdd"));
    ASSERT_TRUE(driver.tap("btnSub"));
    EXPECT_EQ(step1->countTouch(), 3);
    ASSERT_EQ(step1->arrViewPartner().size(), 2u);
    EXPECT_DOUBLE_EQ(step1->heightViewPartner()->constant(), partner + 76);
    EXPECT_DOUBLE_EQ(step1->viewHeight()->constant(), form + 76);
    // The first added row stands 8 points below the first line, the second
    // 46 below the first.
    const auto& rows = step1->arrViewPartner();
    CGFloat line = step1->txtNamePartner()->frame().origin.y + 30;
    EXPECT_DOUBLE_EQ(rows[0].txtName->frame().origin.y, line + 8);
    EXPECT_DOUBLE_EQ(rows[1].txtName->frame().origin.y, rows[0].txtName->frame().origin.y + 46);
    EXPECT_EQ(step1->txtNameFirst(), rows[0].txtName);
    ASSERT_TRUE(driver.tap("btnSub"));
    ASSERT_TRUE(driver.tap("btnSub"));
    EXPECT_EQ(step1->txtNameFirst(), nullptr);
    EXPECT_EQ(rows.size(), 0u);
}

TEST_F(DiaryEditorTest, AnEditedEntryFillsOneRowPerCompanion) {
    auto diary = stored(content("1", "0", {{"An", "KT"}, {"Bình", "BT"}, {"Chi", "VH"}}, "Kiểm tra nguồn"));
    open(diary);
    EXPECT_EQ(step1->txtView()->text(), "Kiểm tra nguồn");
    EXPECT_EQ(step1->countTouch(), 3);
    EXPECT_TRUE(step1->arrTempPartner().empty());
    EXPECT_EQ(step1->txtNamePartner()->text(), "An");
    ASSERT_EQ(step1->arrViewPartner().size(), 2u);
    EXPECT_EQ(step1->arrViewPartner()[0].txtDonVi->text(), "BT");
    EXPECT_EQ(step1->arrViewPartner()[1].txtName->text(), "Chi");
    step1->arrViewPartner()[0].txtName->setText("Bình An");
    ASSERT_TRUE(driver.tap("btnAdd"));
    EXPECT_EQ(step1->arrViewPartner()[2].txtName->text(), "");
    EXPECT_EQ(step1->arrViewPartner()[0].txtName->text(), "Bình An");
    // The next button changes the entry in place.
    auto second = next();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->diary(), diary);
    ASSERT_EQ(diary->d_data()->data_arrPartner().size(), 4u);
    EXPECT_EQ(diary->d_data()->data_arrPartner()[1]->p_ten(), "Bình An");
}

TEST_F(DiaryEditorTest, OnA568PointScreenTheFormStartsAt200) {
    ASSERT_TRUE(UIScreen::mainScreen().setPortraitSize(CGSizeMake(320, 568)));
    open();
    EXPECT_DOUBLE_EQ(step1->viewHeight()->constant(), 200);
    EXPECT_EQ(step1->title(), "POP HNI-POP-01");
}

TEST_F(DiaryEditorTest, ANewEntrysBodyAndTheDoneScreen) {
    open();
    backend.on("POST", "/DoriDararid.svc/MapUpdatePOPDiary", answer(json(), "0", "Thành công"));
    step1->txtView()->setText("Kiểm tra định kỳ");
    fillFirstRow("An", "KT");
    ASSERT_TRUE(driver.tap("btnAdd"));
    step1->arrViewPartner()[0].txtName->setText("Bình");
    step1->arrViewPartner()[0].txtDonVi->setText("BT");
    auto second = next();
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->chkTangGiam()->isOn());
    EXPECT_FALSE(second->txtTangGiam()->isEditable());
    ASSERT_TRUE(driver.tap("ic_next"));
    waitForRequests(3);
    auto saves = requestsTo("MapUpdatePOPDiary");
    ASSERT_EQ(saves.size(), 1u);
    json body = json::parse(saves[0].body);
    EXPECT_EQ(body["diaryId"], "0");
    EXPECT_EQ(body["branchId"], "101");
    EXPECT_EQ(body["popName"], "HNI-POP-01");
    json data = json::parse(body["data"].get<std::string>());
    EXPECT_EQ(data["mucdichvaopop"], "Mở cửa");
    EXPECT_EQ(data["mota"], "Kiểm tra định kỳ");
    EXPECT_EQ(data["tanggiamvattu_tt"], "0");
    EXPECT_EQ(data["thaydoitrongpop_tt"], "0");
    EXPECT_EQ(data["nguoidicung"],
              json::array({{{"ten", "An"}, {"donvi", "KT"}}, {{"ten", "Bình"}, {"donvi", "BT"}}}));
    auto done = std::dynamic_pointer_cast<DoneViewController>(topScreen());
    ASSERT_TRUE(done);
    EXPECT_EQ(done->title(), "POP HNI-POP-01");
    EXPECT_TRUE(done->navigationItem()->hidesBackButton());
    EXPECT_EQ(overlays(), 0u);
    // The done screen's button leads to the entry list, which loads again.
    ASSERT_TRUE(driver.tap("btnFinish"));
    waitForRequests(4);
    EXPECT_EQ(topScreen(), list);
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_EQ(requestsTo("MapGetDiaryByPOP").size(), 2u);
}

TEST_F(DiaryEditorTest, ARefusedSaveKeepsTheSecondStep) {
    open();
    backend.on("POST", "/DoriDararid.svc/MapUpdatePOPDiary", answer(json(), "5", "Không lưu được"));
    step1->txtView()->setText("Kiểm tra");
    auto second = next();
    ASSERT_TRUE(second);
    ASSERT_TRUE(driver.tap("ic_next"));
    waitForRequests(3);
    EXPECT_EQ(topScreen(), second);
    EXPECT_EQ(alertText(), "Thông Báo / Không lưu được");
    EXPECT_EQ(overlays(), 0u);
}

// A save answered "session lost" offers the sign-in again as its outcome,
// as every send does, not a plain notice: one copy went, and the second
// step stays with the entry for another try.
TEST_F(DiaryEditorTest, ASaveAnsweredSessionLostOffersTheSignIn) {
    open();
    backend.on("POST", testenv::mainServicePath("Login"), testenv::signInAccepted());
    backend.on("POST", "/DoriDararid.svc/MapUpdatePOPDiary", answer(json(), "3", "Hết phiên làm việc"));
    step1->txtView()->setText("Kiểm tra");
    auto second = next();
    ASSERT_TRUE(second);
    auto container = testenv::putInSideMenu(*window, navigation);
    settle();
    testenv::expectOutcomesInTurn({backend, driver, *container}, "/DoriDararid.svc/MapUpdatePOPDiary",
                                  [&] { ASSERT_TRUE(driver.tap("ic_next")); }, {{"Hết phiên làm việc", "Thử Lại"}});
    EXPECT_EQ(requestsTo("MapUpdatePOPDiary").size(), 1u);
    EXPECT_EQ(backend.requestsTo("POST", testenv::mainServicePath("Login")).size(), 1u) << "the sign-in went";
    EXPECT_EQ(topScreen(), second) << "the entry stays to be sent again";
    EXPECT_EQ(overlays(), 0u);
}

TEST_F(DiaryEditorTest, ASlowSendIsOneSubmissionUntilTheDoneScreenOrTheReadFailure) {
    struct Case {
        const char* name;
        FakeResponse answer;
        std::string outcome;  // "" when the done screen follows
    };
    const std::vector<Case> cases = {
        {"stored", answer(json(), "0", "Thành công"), ""},
        {"refused", answer(json(), "5", "Không lưu được"), "Không lưu được"},
        // The service answered and refused, without a message: it says so.
        {"refused without a message", answer(json(), "5", ""), "Dịch vụ từ chối yêu cầu (mã 5)."},
        {"HTTP 500", FakeResponse::withStatus(500), NSError::errorWithDomain(HTTPErrorDomain, 500).localizedDescription()},
    };
    for (const auto& c : cases) {
        open();
        backend.on("POST", "/DoriDararid.svc/MapUpdatePOPDiary", c.answer);
        step1->txtView()->setText("Kiểm tra");
        auto second = next();
        ASSERT_TRUE(second);
        auto container = testenv::putInSideMenu(*window, navigation);
        settle();

        testenv::SubmissionRow row;
        row.name = c.name;
        row.heldPath = "/DoriDararid.svc/MapUpdatePOPDiary";
        row.send = [&] { ASSERT_TRUE(driver.tap("ic_next")); };
        row.sendAgain = [&] { testenv::expectRefusedBySubmission(driver.tap("ic_next"), "a second start"); };
        row.outcome = c.outcome;
        if (c.outcome.empty())
            row.opens = [&] { return std::dynamic_pointer_cast<DoneViewController>(topScreen()) != nullptr; };
        row.afterOutcome = [&] {
            EXPECT_EQ(requestsTo("MapUpdatePOPDiary").size(), 1u);
            if (!c.outcome.empty()) {
                EXPECT_EQ(topScreen(), second) << "the entry stays to be sent again";
            }
            EXPECT_EQ(overlays(), 0u);
        };
        testenv::expectOneSubmission({backend, driver, *container}, row);
        backend.clearRequests();
    }
}

TEST_F(DiaryEditorTest, SwitchesAndTheirTexts) {
    open();
    step1->txtView()->setText("Kiểm tra");
    auto second = next();
    ASSERT_TRUE(second);
    // On with blanks is refused and nothing is sent.
    ASSERT_TRUE(driver.tap("chkTangGiam"));
    EXPECT_TRUE(second->txtTangGiam()->isEditable());
    second->txtTangGiam()->setText("   ");
    ASSERT_TRUE(driver.tap("ic_next"));
    EXPECT_EQ(alertText(), "Thông Báo / Vui lòng không để trống nội dung");
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    settle();
    EXPECT_TRUE(requestsTo("MapUpdatePOPDiary").empty());
    // Turned off, its text is emptied and cannot be edited.
    second->txtTangGiam()->setText("Thêm module");
    ASSERT_TRUE(driver.tap("chkTangGiam"));
    EXPECT_EQ(second->txtTangGiam()->text(), "");
    EXPECT_FALSE(second->txtTangGiam()->isEditable());
    // Going back and on again: the same second step, as the user left it,
    // with the entry built again from the first step.
    ASSERT_TRUE(driver.tap("chkThayDoi"));
    ASSERT_TRUE(driver.tapBackButton());
    settle();
    step1->txtView()->setText("Kiểm tra lại");
    EXPECT_EQ(next(), second);
    EXPECT_TRUE(second->chkThayDoi()->isOn());
    EXPECT_EQ(second->data()->data_mota(), "Kiểm tra lại");
}

TEST_F(DiaryEditorTest, AStoredEntryOpensWithItsFlags) {
    auto diary = stored(content("1", "0", {{"An", "KT"}}));
    open(diary);
    auto second = next();
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->chkTangGiam()->isOn());
    EXPECT_TRUE(second->txtTangGiam()->isEditable());
    EXPECT_EQ(second->txtTangGiam()->text(), "Thêm module");
    EXPECT_FALSE(second->chkThayDoi()->isOn());
    EXPECT_FALSE(second->txtThayDoi()->isEditable());
    // The stored id and branch go back in the kind they were read in.
    backend.on("POST", "/DoriDararid.svc/MapUpdatePOPDiary", answer(json()));
    ASSERT_TRUE(driver.tap("ic_next"));
    waitForRequests(3);
    json body = json::parse(requestsTo("MapUpdatePOPDiary").at(0).body);
    EXPECT_EQ(body["diaryId"], json(9001));
    EXPECT_EQ(body["branchId"], json(101));
}

TEST_F(DiaryEditorTest, TheKeyboardLiftsTheCompanionRowsOnly) {
    open();
    ASSERT_TRUE(driver.tap("txtNamePartner"));
    settle();
    EXPECT_EQ(step1->activeTextField(), step1->txtNamePartner());
    EXPECT_DOUBLE_EQ(step1->topSpace()->constant(), -UIKeyboardFrameOnScreen().size.height);
    ASSERT_TRUE(driver.endEditing());
    settle();
    EXPECT_EQ(step1->activeTextField(), nullptr);
    EXPECT_DOUBLE_EQ(step1->topSpace()->constant(), 40);
    // The description keeps the form where it is.
    ASSERT_TRUE(driver.tap("txtView"));
    settle();
    EXPECT_DOUBLE_EQ(step1->topSpace()->constant(), 40);
}
