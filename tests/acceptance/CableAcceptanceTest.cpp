// Cable acceptance: step 1's line rows, refill rule, stored acceptance and
// notification plan; step 2's checks, typing limit, document and answers.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "acceptance/CableAcepptanceStepOneController.h"
#include "acceptance/CableAcepptanceStepTwoController.h"
#include "foundation/records/AcceptanceRecords.h"
#include "foundation/registries/ShareValues.h"
#include "foundation/utilities/ShareFunctions.h"
#include "platform/core/Dispatch.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/SideMenuContainer.h"
#include "tests/acceptance/AcceptanceTestSupport.h"
#include "tests/support/SubmissionChecks.h"
#include "tests/support/TestEnvironment.h"

using nlohmann::json;

namespace {

const std::string kLinesPath = "/DoriDararid.svc/NghiemThuHT_Cap_GetListByPlan/";
const std::string kInfoPath = "/DoriDararid.svc/NghiemThuHT_Cap_GetInfor/";
const std::string kUpdatePath = "/DoriDararid.svc/NghiemThuHT_Cap_UpdateInfo";

using acctest::cableLine;

class CableAcceptanceTest : public AcceptanceTest {
protected:
    void SetUp() override {
        AcceptanceTest::SetUp();
        ShareValues::instance()->setCableAcceptanceModel(std::make_shared<CableAcceptanceModel>());
    }
    std::shared_ptr<CableAcepptanceStepOneController> open(bool notification = false, const std::string& plan = "") {
        auto step = ScreenFactory::loadNibAs<CableAcepptanceStepOneController>(CableAcepptanceStepOneController::kNibName);
        EXPECT_TRUE(step) << "cable step 1 did not load";
        if (!step) return nullptr;
        step->setIsNotification(notification);
        if (notification) step->setPlanCode(plan);
        show(step);
        settle();
        return step;
    }
    std::shared_ptr<CableAcepptanceStepTwoController> stepTwo() const {
        return std::dynamic_pointer_cast<CableAcepptanceStepTwoController>(navigation->topViewController());
    }
    std::shared_ptr<CableAcceptanceModel> form() const { return ShareValues::instance()->cableAcceptanceModel(); }
    std::vector<std::string> pagesAsked() const {
        std::vector<std::string> out;
        for (const auto& request : requestsStartingWith(kLinesPath)) out.push_back(request.path.substr(kLinesPath.size()));
        return out;
    }
    void pressNext(const std::shared_ptr<CableAcepptanceStepOneController>& step) {
        step->nextButtonPressed();
        settle();
    }
    // Plan KH-01 with line A=>B: step 1 chooses it, and step 2 has its
    // indexes and estimated length typed, ready to upload; none when a step
    // of it failed.
    std::shared_ptr<CableAcepptanceStepOneController> openTypedStepTwo() {
        backend.onGetPrefix(kLinesPath, acctest::answer("0", "", json::array({cableLine("7", "A=>B", "0")})));
        ShareFunctions::savePlanData("KH-01");
        std::shared_ptr<CableAcepptanceStepOneController> ready;
        [&] {
            auto step = open();
            ASSERT_TRUE(step);
            ASSERT_TRUE(driver.selectRow("tb_points", 0, 0));
            pressNext(step);
            ASSERT_TRUE(stepTwo());
            ASSERT_TRUE(driver.typeText("tf_firstPointIndex", "1"));
            ASSERT_TRUE(driver.typeText("tf_lastPointIndex", "2"));
            ASSERT_TRUE(driver.typeText("tf_cableLengthEstimate", "30"));
            ready = step;
        }();
        return ready;
    }
    void upload() {
        ASSERT_TRUE(driver.tap("ic_upload"));
        Clock::advance(0.4);  // the checks run 0.3 s after the press
        settle();
    }
};

}  // namespace

TEST(CableLineTitleTest, TheNameSplitsAtTheArrow) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"TD01=>TD02", "TD01 =>TD02"}, {"TD01", "TD01 =>"}, {"", " =>"}, {"A=>B=>C", "A =>B"}};
    for (const auto& [name, title] : cases) EXPECT_EQ(CableAcepptanceStepOneController::lineTitle(name), title) << name;
}

TEST_F(CableAcceptanceTest, RowsShowBothEndsAndTheState) {
    backend.onGetPrefix(kLinesPath, acctest::answer("0", "", json::array({cableLine("1", "A=>B", "0"),
                                                                          cableLine("2", "C=>D", "1"),
                                                                          cableLine("3", "E", "7")})));
    ShareFunctions::savePlanData("KH-01");
    auto step = open();
    ASSERT_TRUE(step);
    EXPECT_EQ(step->title(), "Nghiệm thu cáp");
    EXPECT_EQ(step->navigationItem()->leftBarButtonItem()->outletName(), "ic_menu_left");
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"KH-01/1/10"}));
    EXPECT_EQ(driver.tableRowTexts("tb_points"),
              (std::vector<std::string>{"A =>B | Chưa cập nhật", "C =>D | Đã cập nhật", "E => | Đã cập nhật"}));
    EXPECT_FALSE(step->navigationItem()->rightBarButtonItem()->isEnabled());
}

TEST_F(CableAcceptanceTest, ASlowTokenShowsOneOverlayHoweverOftenItIsAskedAndNoneAfterItsAnswer) {
    auto token = backend.hold("/gw/token/GenerateToken");
    auto step = ScreenFactory::loadNibAs<CableAcepptanceStepOneController>(CableAcepptanceStepOneController::kNibName);
    // Shown as show() does, without waiting for the held answer.
    navigation = UINavigationController::create(step);
    window = std::make_shared<UIWindow>();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    ASSERT_TRUE(token.waitForArrival(1));
    EXPECT_EQ(ProgressHUD::allHUDsForView(step->view()).size(), 1u);
    // Asked again while the load runs (as a stored acceptance's fetch does).
    step->showLoading();
    EXPECT_EQ(ProgressHUD::allHUDsForView(step->view()).size(), 1u) << "the second ask shows nothing more";
    EXPECT_EQ(ProgressHUD::visibleHUDs().size(), 1u);
    token.release();
    settle();
    EXPECT_TRUE(ProgressHUD::allHUDsForView(step->view()).empty());
    EXPECT_TRUE(ProgressHUD::visibleHUDs().empty());
    EXPECT_EQ(ShareFunctions::getTokenPlan().value_or(""), "gw-token");
}

TEST_F(CableAcceptanceTest, NextKeepsWhatStepTwoLeftUntilALineIsTappedAgain) {
    backend.onGetPrefix(kLinesPath, acctest::answer("0", "", json::array({cableLine("7", "A=>B", "0")})));
    ShareFunctions::savePlanData("KH-01");
    auto step = open();
    ASSERT_TRUE(step);
    ASSERT_TRUE(driver.selectRow("tb_points", 0, 0));
    EXPECT_TRUE(step->navigationItem()->rightBarButtonItem()->isEnabled());
    pressNext(step);
    ASSERT_TRUE(stepTwo());
    EXPECT_EQ(form()->cableId(), "7");
    EXPECT_EQ(form()->code(), "C-7");
    EXPECT_EQ(form()->firstPointPosition(), "S-7");
    EXPECT_EQ(form()->cableType(), "24FO");
    EXPECT_EQ(stepTwo()->lb_firstPointName()->text(), "A");
    EXPECT_EQ(stepTwo()->lb_lastPointName()->text(), "B");
    ASSERT_TRUE(driver.typeText("tf_firstPointIndex", "12"));
    ASSERT_TRUE(driver.typeText("tv_note", "ghi"));
    ASSERT_TRUE(driver.tapBackButton());
    settle();

    // Back and Next: the typed values stay.
    pressNext(step);
    ASSERT_TRUE(stepTwo());
    EXPECT_EQ(stepTwo()->tf_firstPointIndex()->text(), "12");
    EXPECT_EQ(form()->note(), "ghi");
    ASSERT_TRUE(driver.tapBackButton());
    settle();

    // The same line tapped again refills the form from the list.
    ASSERT_TRUE(driver.selectRow("tb_points", 0, 0));
    pressNext(step);
    ASSERT_TRUE(stepTwo());
    EXPECT_EQ(stepTwo()->tf_firstPointIndex()->text(), "");
    EXPECT_EQ(form()->note(), "");
    EXPECT_TRUE(backend.requestsTo("GET", kInfoPath + "7").empty());
}

// Whatever field is being typed in when the person goes back to step 1, what
// it holds is kept: Next shows it again and "Upload" sends it.
TEST_F(CableAcceptanceTest, AFieldTypedInWhenLeavingStepTwoIsKeptAndSent) {
    struct Case {
        const char* field;
        std::string typed;
        const char* key;  // in the document
    } cases[] = {
        {"tf_cableLengthEstimate", "45", "estimateLength"},
        {"tf_firstPointIndex", "3", "startIndex"},
        {"tf_lastPointIndex", "4", "endIndex"},
        {"tv_firstPointPosition", " cột 1", "startAddress"},
        {"tv_lastPointPosition", " cột 2", "endAddress"},
        {"tv_note", "ghi chú", "note"},
    };
    backend.on("POST", kUpdatePath, acctest::answer("0", "Đã lưu."));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        backend.clearRequests();
        ShareValues::instance()->setCableAcceptanceModel(std::make_shared<CableAcceptanceModel>());
        auto step = openTypedStepTwo();
        ASSERT_TRUE(stepTwo());
        auto findText = [&](const std::string& name) {
            auto view = driver.find(name);
            if (auto field = std::dynamic_pointer_cast<UITextField>(view)) return field->text();
            if (auto text = std::dynamic_pointer_cast<UITextView>(view)) return text->text();
            return std::string("?");
        };
        const std::string expected = findText(c.field) + c.typed;
        ASSERT_TRUE(driver.typeText(c.field, c.typed));
        ASSERT_TRUE(driver.tapBackButton()) << "back while typing";
        settle();
        ASSERT_EQ(navigation->topViewController(), step);

        pressNext(step);
        ASSERT_TRUE(stepTwo());
        EXPECT_EQ(findText(c.field), expected) << "step 2 shows it again";
        upload();
        auto sent = backend.requestsTo("POST", kUpdatePath);
        ASSERT_EQ(sent.size(), 1u) << alertText();
        EXPECT_EQ(json::parse(sent[0].body)[c.key], expected);
        ASSERT_TRUE(driver.pressAlertButton("OK"));
        settle();
    }
}

TEST_F(CableAcceptanceTest, AnAcceptedLineOpensItsStoredAcceptance) {
    backend.onGetPrefix(kLinesPath, acctest::answer("0", "", json::array({cableLine("9", "A=>B", "1")})));
    backend.on("GET", kInfoPath + "9",
               acctest::answer("0", "", json{{"id", "9"}, {"planCode", "KH-01"}, {"name", "A=>B"}, {"code", "C-9"},
                                             {"startAddress", "S"}, {"startIndex", "11"}, {"endAddress", "E"},
                                             {"endIndex", "22"}, {"estimateLength", "33"}, {"note", "cũ"}}));
    ShareFunctions::savePlanData("KH-01");
    auto step = open();
    ASSERT_TRUE(step);
    ASSERT_TRUE(driver.selectRow("tb_points", 0, 0));
    pressNext(step);
    ASSERT_EQ(backend.requestsTo("GET", kInfoPath + "9").size(), 1u);
    ASSERT_TRUE(stepTwo());
    EXPECT_EQ(stepTwo()->tf_lastPointIndex()->text(), "22");
    EXPECT_EQ(stepTwo()->tf_cableLengthEstimate()->text(), "33");
    EXPECT_EQ(form()->cableType(), "24FO");
    EXPECT_EQ(stepTwo()->tf_cabType()->text(), "24FO");
}

TEST_F(CableAcceptanceTest, AnAcceptedLineWithoutStoredAcceptanceShowsTheMessageAndKeepsTheForm) {
    backend.onGetPrefix(kLinesPath, acctest::answer("0", "", json::array({cableLine("9", "A=>B", "1")})));
    backend.on("GET", kInfoPath + "9", acctest::answer("2", "Không có dữ liệu"));
    ShareFunctions::savePlanData("KH-01");
    auto step = open();
    ASSERT_TRUE(step);
    form()->setNote(std::string("giữ"));
    ASSERT_TRUE(driver.selectRow("tb_points", 0, 0));
    pressNext(step);
    EXPECT_EQ(alertText(), "Thông Báo / Không có dữ liệu");
    EXPECT_EQ(navigation->topViewController(), step);
    EXPECT_EQ(form()->note(), "giữ");
    EXPECT_TRUE(step->navigationItem()->rightBarButtonItem()->isEnabled());
}

TEST_F(CableAcceptanceTest, ANotificationTakesItsPlanCodeAndGoesBack) {
    backend.onGetPrefix(kLinesPath, acctest::answer("0", "", json::array()));
    ShareFunctions::savePlanData("KH-OTHER");
    auto step = open(true, "KH-N");
    ASSERT_TRUE(step);
    EXPECT_EQ(step->navigationItem()->leftBarButtonItem()->outletName(), "ic_prev");
    EXPECT_EQ(step->tf_ke_hoach()->text(), "KH-N");
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"KH-N/1/10"}));
}

TEST(CableStepTwoRulesTest, ChecksInOrder) {
    struct Case {
        std::vector<std::string> fields;  // first position, first index, last position, last index, length
        int check;
    };
    const std::vector<Case> cases = {
        {{"", "", "", "", ""}, 1},           {{"P", "", "", "", ""}, 2},          {{"P", "1", "", "", ""}, 3},
        {{"P", "1", "Q", "", ""}, 4},        {{"P", "1", "Q", "2", ""}, 5},       {{"P", "12345", "Q", "2", "3"}, 6},
        {{"P", "1", "Q", "12345", "3"}, 7},  {{"P", "1", "Q", "2", "12345"}, 8}, {{"P", "1234", "Q", "abcd", "9999"}, 0},
    };
    for (const auto& c : cases) {
        const auto& f = c.fields;
        int check = CableAcepptanceStepTwoController::checkFinishStepTwo(f[0], f[1], f[2], f[3], f[4]);
        EXPECT_EQ(check, c.check) << f[0] << "/" << f[1] << "/" << f[2] << "/" << f[3] << "/" << f[4];
    }
    EXPECT_EQ(CableAcepptanceStepTwoController::lackInfoMessage(8),
              "Chiều dài cáp nhập không được quá 4 ký tự, vui lòng cập nhật lại!");
    EXPECT_EQ(CableAcepptanceStepTwoController::lackInfoMessage(9), "");
}

TEST(CableStepTwoRulesTest, NumberFieldsStopAtSevenCharactersButDelete) {
    EXPECT_TRUE(CableAcepptanceStepTwoController::shouldChangeNumber("123456", "7"));
    EXPECT_FALSE(CableAcepptanceStepTwoController::shouldChangeNumber("1234567", "8"));
    EXPECT_TRUE(CableAcepptanceStepTwoController::shouldChangeNumber("1234567", ""));
    EXPECT_TRUE(CableAcepptanceStepTwoController::shouldChangeNumber("12", "123456789"));
}

TEST(CableStepTwoRulesTest, TheDocumentHasTenStringMembersWithoutTheCableType) {
    CableAcceptanceModel cable;
    cable.setCableId(std::string("7"));
    cable.setPlanCode(std::string("KH-01"));
    cable.setCableName(std::string("A=>B"));
    cable.setFirstPointIndex(std::string("12"));
    cable.setCableType(std::string("24FO"));
    cable.setCode(std::nullopt);
    auto document = json::parse(CableAcepptanceStepTwoController::createJSON(cable));
    EXPECT_EQ(document, (json{{"id", "7"}, {"planCode", "KH-01"}, {"name", "A=>B"}, {"code", ""},
                              {"startAddress", ""}, {"startIndex", "12"}, {"endAddress", ""}, {"endIndex", ""},
                              {"estimateLength", ""}, {"note", ""}}));
    EXPECT_EQ(CableAcepptanceStepTwoController::createJSON(cable).find(' '), std::string::npos);
}

TEST_F(CableAcceptanceTest, OnlyASuccessEmptiesTheFormAndReturnsToTheRoot) {
    backend.on("POST", kUpdatePath, {acctest::answer("5", "Tuyến cáp đang khoá."), acctest::answer("0", "Đã lưu.")});
    auto step = openTypedStepTwo();
    ASSERT_TRUE(step);
    ASSERT_TRUE(stepTwo());

    upload();
    ASSERT_EQ(backend.requestsTo("POST", kUpdatePath).size(), 1u) << alertText();
    auto sent = json::parse(backend.requestsTo("POST", kUpdatePath)[0].body);
    EXPECT_EQ(sent["estimateLength"], "30");
    EXPECT_EQ(sent["planCode"], "KH-01");
    EXPECT_EQ(alertText(), "Thông Báo / Tuyến cáp đang khoá.");
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    EXPECT_TRUE(stepTwo());
    EXPECT_EQ(form()->cableLengthEstimate(), "30");

    upload();
    EXPECT_EQ(alertText(), "Thông Báo / Đã lưu.");
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    settle();
    EXPECT_EQ(navigation->topViewController(), step);
    EXPECT_EQ(form()->cableLengthEstimate(), "");
    EXPECT_EQ(form()->cableName(), "");
    EXPECT_EQ(form()->planCode(), "KH-01");
}

TEST_F(CableAcceptanceTest, ATransportErrorReturnsToTheRootKeepingTheForm) {
    backend.onGetPrefix(kLinesPath, acctest::answer("0", "", json::array({cableLine("7", "A=>B", "0")})));
    backend.on("POST", kUpdatePath, FakeResponse::withStatus(500));
    ShareFunctions::savePlanData("KH-01");
    auto step = open();
    ASSERT_TRUE(step);
    ASSERT_TRUE(driver.selectRow("tb_points", 0, 0));
    pressNext(step);
    for (const auto& [field, text] : std::vector<std::pair<std::string, std::string>>{
             {"tf_firstPointIndex", "1"}, {"tf_lastPointIndex", "2"}, {"tf_cableLengthEstimate", "30"}})
        ASSERT_TRUE(driver.typeText(field, text));
    ASSERT_TRUE(driver.tap("ic_upload"));
    Clock::advance(0.4);  // the checks run 0.3 s after the press
    settle();
    EXPECT_EQ(alertText().rfind("Có lỗi xảy ra / ", 0), 0u) << alertText();
    EXPECT_EQ(navigation->topViewController(), step);
    EXPECT_EQ(form()->cableLengthEstimate(), "30");
    EXPECT_EQ(form()->cableName(), "A=>B");
}

TEST_F(CableAcceptanceTest, TheLineTableLeavesTheKeyboardsRoomOnlyWhileItShows) {
    json lines = json::array();
    for (int i = 0; i < 30; ++i) lines.push_back(cableLine(std::to_string(i), "A" + std::to_string(i) + "=>B", "0"));
    backend.onGetPrefix(kLinesPath, acctest::answer("0", "", lines));
    ShareFunctions::savePlanData("KH-01");
    auto step = open();
    ASSERT_TRUE(step);
    ASSERT_EQ(step->arrPointShow().size(), 30u);
    const CGFloat screen = UIScreen::mainScreen().bounds().size.height;
    auto bottom = [&] { return step->tb_points()->frame().origin.y + step->tb_points()->frame().size.height; };
    EXPECT_FALSE(step->isKeyboardShown());
    EXPECT_EQ(step->keyboardHeight(), 300) << "before any keyboard";
    const CGFloat hiddenBottom = bottom();
    EXPECT_LE(hiddenBottom, screen - 10);
    EXPECT_LT(step->tb_points()->frame().size.height, 30 * ShareFunctions::resizeByScreen(65)) << "thirty rows do not fit";

    ASSERT_TRUE(driver.tap("tf_points"));
    settle();
    const CGFloat keyboard = static_cast<CGFloat>(static_cast<long>(UIKeyboardFrameOnScreen().size.height));
    EXPECT_TRUE(step->isKeyboardShown());
    EXPECT_EQ(step->keyboardHeight(), keyboard);
    EXPECT_NEAR(bottom(), hiddenBottom - keyboard, 1);

    step->view()->endEditing(true);
    settle();
    EXPECT_FALSE(step->isKeyboardShown());
    EXPECT_NEAR(bottom(), hiddenBottom, 1);
}

// Answers without a message say what happened: an empty refusal that the
// service refused, with its code; the service's usual success, code "0"
// and no message, the acceptance screens' success text. One request each.
TEST_F(CableAcceptanceTest, AnAnswerWithoutAMessageSaysWhatHappened) {
    backend.on("POST", kUpdatePath, {acctest::answer("5", ""), acctest::answer("0", "")});
    auto step = openTypedStepTwo();
    ASSERT_TRUE(step);
    ASSERT_TRUE(stepTwo());

    upload();
    EXPECT_EQ(backend.requestsTo("POST", kUpdatePath).size(), 1u);
    EXPECT_EQ(alertText(), "Thông Báo / Dịch vụ từ chối yêu cầu (mã 5).");
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    EXPECT_TRUE(stepTwo()) << "the form stays for another try";

    upload();
    EXPECT_EQ(backend.requestsTo("POST", kUpdatePath).size(), 2u);
    EXPECT_EQ(alertText(), "Thông Báo / Cập nhật thông tin thành công");
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    settle();
    EXPECT_EQ(navigation->topViewController(), step);
}

TEST_F(CableAcceptanceTest, ASlowSendIsOneSubmission) {
    backend.onGetPrefix(kLinesPath, acctest::answer("0", "", json::array({cableLine("7", "A=>B", "0")})));
    backend.on("POST", kUpdatePath, acctest::answer("0", "Đã lưu."));
    ShareFunctions::savePlanData("KH-01");
    auto step = open();
    ASSERT_TRUE(step);
    ASSERT_TRUE(driver.selectRow("tb_points", 0, 0));
    pressNext(step);
    auto two = stepTwo();
    ASSERT_TRUE(two);
    for (const auto& [field, text] : std::vector<std::pair<std::string, std::string>>{
             {"tf_firstPointIndex", "1"}, {"tf_lastPointIndex", "2"}, {"tf_cableLengthEstimate", "30"}})
        ASSERT_TRUE(driver.typeText(field, text));
    auto container = testenv::putInSideMenu(*window, navigation);
    settle();

    testenv::SubmissionRow row;
    row.name = "cable line";
    row.heldPath = kUpdatePath;
    // The checks run 0.3 s after the press.
    testenv::sendByDelayedButton(row, driver, "ic_upload", [&] { two->uploadPressed(); });
    row.outcome = "Đã lưu.";
    row.afterOutcome = [&] {
        EXPECT_EQ(navigation->topViewController(), step) << "back at the lines once the answer was read";
        EXPECT_EQ(form()->cableLengthEstimate(), "");
        EXPECT_EQ(backend.requestsTo("POST", kUpdatePath).size(), 1u);
    };
    testenv::expectOneSubmission({backend, driver, *container}, row);
}
