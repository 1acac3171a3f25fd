// Material acceptance: the list (KEL column, name lines, taps by role, the
// saved quantity) and the quantity and confirmation popups.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "acceptance/AcceptanceCells.h"
#include "acceptance/AcceptanceModels.h"
#include "acceptance/AcceptancePopups.h"
#include "acceptance/MaterialAcceptanceViewController.h"
#include "foundation/utilities/ShareFunctions.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ScreenFactory.h"
#include "tests/acceptance/AcceptanceTestSupport.h"
#include "tests/support/TestEnvironment.h"

using nlohmann::json;

namespace {

using acctest::kMaterialPages;
using acctest::kMaterialStatus;
using acctest::kMaterialUpdate;
using acctest::materialRow;

class MaterialListTest : public AcceptanceTest {
protected:
    std::shared_ptr<MaterialAcceptanceViewController> open(const std::string& role, const json& page) {
        backend.onGetPrefix(acctest::kUserRole, acctest::answer("0", "", json{{"userRole", role}}));
        backend.onGetPrefix(kMaterialPages, acctest::answer("0", "", page));
        ShareFunctions::savePlanData_Material("KH-01");
        auto screen =
            ScreenFactory::loadNibAs<MaterialAcceptanceViewController>(MaterialAcceptanceViewController::kNibName);
        show(screen);
        settle();
        // Rows drawn before the role arrived are drawn again.
        screen->tb_materials()->reloadData();
        return screen;
    }
    void close(const std::shared_ptr<MaterialAcceptanceViewController>& screen) {
        window->setRootViewController(nullptr);
        PopupPresenter::reset();
        ProgressHUD::hideAllHUDsForView(screen->view(), false);
    }
};

struct RecordingMaterialDelegate : EditMaterialNumberDelegate, UpdateMaterialStatusDelegate {
    std::vector<std::string> calls;
    std::shared_ptr<MaterialModel> model;
    std::function<std::string()> alertNow;
    void closePopupEditMaterialNumber(const std::string& code, const std::shared_ptr<MaterialModel>& handed) override {
        model = handed;
        calls.push_back("edit " + code + " [" + alertNow() + "]");
    }
    void closePopupEditMaterialNumber(const std::string& code, const std::string& number) override {
        calls.push_back("edit " + code + " " + number);
    }
    void closePopupEditMaterialNumber() override { calls.push_back("edit close [" + alertNow() + "]"); }
    void closePopupUpdateMaterialStatus(const std::string& code) override {
        calls.push_back("status " + code + " [" + alertNow() + "]");
    }
    void closePopupUpdateMaterialStatus() override { calls.push_back("status close [" + alertNow() + "]"); }
};

class MaterialPopupTest : public AcceptanceTest {
protected:
    void SetUp() override {
        AcceptanceTest::SetUp();
        delegate->alertNow = [this] { return alertText(); };
    }
    std::shared_ptr<RecordingMaterialDelegate> delegate = std::make_shared<RecordingMaterialDelegate>();
};

}  // namespace

// ==== List ========================================================================

TEST_F(MaterialListTest, RowsShowTheThreeQuantitiesAndTheKelColumnFollowsVorCompletion) {
    struct Case {
        std::string role, vorCompleted;
        bool kelShown;
    };
    const std::vector<Case> cases = {{"VOR", "0", false}, {"VOR", "1", true}, {"KEL", "0", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.role + " " + c.vorCompleted);
        auto screen = open(c.role, json::array({materialRow("M1", "Cáp", "0", c.vorCompleted)}));
        EXPECT_EQ(screen->title(), "Nghiệm thu vật tư POP");
        EXPECT_EQ(backend.requestsTo("GET", kMaterialPages + "KH-01/1/10").size(), 1u);
        auto cell = std::dynamic_pointer_cast<MaterialAcceptanceTableViewCell>(
            screen->tb_materials()->cellForRowAtIndexPath(NSIndexPath{0, 0}));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->lb_materialName()->text(), "Cáp (cái)");
        EXPECT_EQ(cell->lb_materialZANout()->text(), "5");
        EXPECT_EQ(cell->width_lb_quantity_KEL()->constant(), c.kelShown ? 40 : 0);
        EXPECT_EQ(cell->lineKEL()->isHidden(), !c.kelShown);
        EXPECT_EQ(screen->width_lb_title_KEL()->constant(), c.kelShown ? 40 : 0);
        EXPECT_EQ(screen->line_title_KEL()->isHidden(), !c.kelShown);
        EXPECT_EQ(screen->lb_status_planCodeComplete()->text(), "T");
        close(screen);
        backend.clearRequests();
    }
}

TEST_F(MaterialListTest, ANameExpandsToItsLinesAndCollapsesAgain) {
    // 25 characters with the unit: 11 a line at width 375, three lines.
    auto screen = open("KEL", json::array({materialRow("M1", "Dây nhảy quang SC/", "0"), materialRow("M2", "Ốc", "0")}));
    ASSERT_EQ(MaterialAcceptanceViewController::nameText(*screen->arrMaterialsShow()[0]).size() > 0, true);
    EXPECT_EQ(MaterialAcceptanceViewController::getNumChar(), 11);
    EXPECT_EQ(MaterialAcceptanceViewController::getNumRowOfTitle("Dây nhảy quang SC/ (cái)x"), 3);
    ASSERT_TRUE(driver.tap("lb_materialName@0.0"));
    ASSERT_TRUE(driver.tap("lb_materialName@0.1"));
    auto table = screen->tb_materials();
    int lines = MaterialAcceptanceViewController::getNumRowOfTitle(
        MaterialAcceptanceViewController::nameText(*screen->arrMaterialsShow()[0]));
    EXPECT_EQ(table->delegate()->heightForRowAtIndexPath(table, NSIndexPath{0, 0}), 21 * lines);
    // A short name expanded keeps one line but the row is 21 high.
    EXPECT_EQ(table->delegate()->heightForRowAtIndexPath(table, NSIndexPath{0, 1}), 21);
    auto cell = std::dynamic_pointer_cast<MaterialAcceptanceTableViewCell>(table->cellForRowAtIndexPath(NSIndexPath{0, 0}));
    EXPECT_EQ(cell->height_materialName()->constant(), 21 * lines);
    ASSERT_TRUE(driver.tap("lb_materialName@0.0"));
    EXPECT_EQ(table->delegate()->heightForRowAtIndexPath(table, NSIndexPath{0, 0}), ShareFunctions::resizeByScreen(44));
}

TEST(MaterialLinesTest, TwentyFiveCharactersAtWidth375MakeThreeLinesAndARow63High) {
    std::string name(25, 'a');
    EXPECT_EQ(MaterialAcceptanceViewController::getNumRowOfTitle(name), 3);
    EXPECT_EQ(MaterialAcceptanceViewController::kNameLine * MaterialAcceptanceViewController::getNumRowOfTitle(name), 63);
    EXPECT_EQ(MaterialAcceptanceViewController::getNumRowOfTitle("ab"), 1);
    EXPECT_EQ(MaterialPopupController::getNumChar_View(), 29);
}

TEST_F(MaterialListTest, RowsTakeTapsByRole) {
    struct Case {
        std::string role, status, tapped;
        std::string popup;  // "" none
    };
    const std::vector<Case> cases = {
        {"KEL", "3", "lb_quantity_KEL@0.0", EditMaterialNumberViewController::kNibName},
        {"KEL", "2", "imgV_status@0.0", UpdateMaterialStatusViewController::kNibName},
        {"KEL", "4", "lb_quantity_KEL@0.0", ""},
        {"VOR", "1", "lb_quantity_VOR@0.0", EditMaterialNumberViewController::kNibName},
        {"VOR", "2", "lb_quantity_VOR@0.0", ""},
        {"VOR", "0", "imgV_status@0.0", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.role + " " + c.status + " " + c.tapped);
        auto screen = open(c.role, json::array({materialRow("M1", "Cáp", c.status)}));
        driver.tap(c.tapped);
        settle();
        auto popup = PopupPresenter::topPopup();
        EXPECT_EQ(popup ? popup->screenName() : "", c.popup);
        if (auto quantity = std::dynamic_pointer_cast<EditMaterialNumberViewController>(popup)) {
            bool checker = c.role == "KEL";
            EXPECT_EQ(quantity->tf_materialNumberInput()->text(), checker ? "3" : "4");
            EXPECT_EQ(quantity->txtMac()->text(), checker ? "MK" : "MV");
            EXPECT_TRUE(quantity->vSeri()->isHidden());
        }
        close(screen);
    }
}

TEST_F(MaterialListTest, ASavedQuantityFillsThePartyAndMovesTheStatus) {
    struct Case {
        std::string role, status, vor, kel, mac, after;
    };
    const std::vector<Case> cases = {
        {"KEL", "2", "4", "8", "MK2", "3"},
        {"KEL", "3", "4", "8", "MK2", "3"},
        {"VOR", "0", "8", "8", "MK2", "1"},
        {"VOR", "1", "8", "8", "MK2", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.role + " " + c.status);
        backend.on("POST", kMaterialUpdate, acctest::answer("0", ""));
        auto screen = open(c.role, json::array({materialRow("M1", "Cáp", c.status)}));
        ASSERT_TRUE(driver.tap(c.role == "KEL" ? "lb_quantity_KEL@0.0" : "lb_quantity_VOR@0.0"));
        settle();
        ASSERT_TRUE(driver.replaceText("tf_materialNumberInput", "8"));
        ASSERT_TRUE(driver.replaceText("txtMac", "MK2"));
        ASSERT_TRUE(driver.tap("bt_Save"));
        settle();
        EXPECT_EQ(PopupPresenter::topPopup(), nullptr);
        const auto& material = *screen->arrMaterialsShow().front();
        EXPECT_EQ(material.NumVORInput(), c.vor);
        EXPECT_EQ(material.NumKELConfirm(), c.kel);
        EXPECT_EQ(c.role == "KEL" ? material.macKel() : material.macVor(), c.mac);
        EXPECT_EQ(material.Status(), c.after);
        EXPECT_TRUE(acctest::overlayShown("Cập nhật thông tin thành công"));
        close(screen);
    }
}

TEST_F(MaterialListTest, ANotificationWithoutPlanAsksNothing) {
    backend.onGetPrefix(acctest::kUserRole, acctest::answer("0", "", json{{"userRole", "KEL"}}));
    backend.onGetPrefix(kMaterialPages, acctest::answer("0", "", json::array()));
    ShareFunctions::savePlanData_Material("KH-01");
    auto screen = ScreenFactory::loadNibAs<MaterialAcceptanceViewController>(MaterialAcceptanceViewController::kNibName);
    screen->setIsNotification(true);
    show(screen);
    settle();
    EXPECT_EQ(screen->navigationItem()->leftBarButtonItem()->outletName(), "ic_prev");
    EXPECT_TRUE(requestsStartingWith(kMaterialPages).empty());
    EXPECT_EQ(ShareFunctions::getPlanData_Material(), "KH-01");
}

TEST_F(MaterialListTest, TheListLeavesTheKeyboardsRoomOnlyWhileItShows) {
    auto screen = open("KEL", json::array({materialRow("M1", "Cáp", "0"), materialRow("M2", "Ốc", "0")}));
    auto bottom = [&] { return screen->tb_materials()->frame().origin.y + screen->tb_materials()->frame().size.height; };
    EXPECT_EQ(screen->keyboardHeight(), 300) << "before any keyboard";
    EXPECT_EQ(screen->bottom_tb_materials()->constant(), 0);
    const CGFloat hiddenBottom = bottom();

    ASSERT_TRUE(driver.tap("tf_points"));
    settle();
    const CGFloat keyboard = static_cast<CGFloat>(static_cast<long>(UIKeyboardFrameOnScreen().size.height));
    EXPECT_TRUE(screen->isKeyboardShown());
    EXPECT_EQ(screen->bottom_tb_materials()->constant(), keyboard);
    EXPECT_NEAR(bottom(), hiddenBottom - keyboard, 1);

    screen->view()->endEditing(true);
    settle();
    EXPECT_FALSE(screen->isKeyboardShown());
    EXPECT_EQ(screen->bottom_tb_materials()->constant(), 0);
    EXPECT_NEAR(bottom(), hiddenBottom, 1);
}

// ==== Popups ======================================================================

TEST(MaterialQuantityRuleTest, TypingAndValidation) {
    EXPECT_TRUE(EditMaterialNumberViewController::shouldChangeQuantity("123456", NSMakeRange(6, 0), "7"));
    EXPECT_FALSE(EditMaterialNumberViewController::shouldChangeQuantity("1234567", NSMakeRange(7, 0), "8"));
    EXPECT_TRUE(EditMaterialNumberViewController::shouldChangeQuantity("1234567", NSMakeRange(6, 1), ""));
    EXPECT_FALSE(EditMaterialNumberViewController::shouldChangeQuantity("123456", NSMakeRange(6, 0), "."));
    EXPECT_TRUE(EditMaterialNumberViewController::shouldChangeQuantity("12345", NSMakeRange(5, 0), "."));
    EXPECT_TRUE(EditMaterialNumberViewController::shouldChangeQuantity("12345.", NSMakeRange(6, 0), "6"));
    EXPECT_FALSE(EditMaterialNumberViewController::shouldChangeMacSeri(std::string(400, 'a'), "b"));
    EXPECT_TRUE(EditMaterialNumberViewController::shouldChangeMacSeri(std::string(399, 'a'), "b"));

    const std::vector<std::pair<std::string, bool>> cases = {
        {"12", true}, {"12.5", true}, {" 3 ", true}, {"12.", false}, {"abc", false}, {"", false}, {"1.2.3", false},
        {"1a", false}};
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(EditMaterialNumberViewController::checkTextInputIsDecimalOrNot(text), valid) << text;
    EXPECT_EQ(EditMaterialNumberViewController::getStringAfterDot("1.25.3"), "25");
}

TEST_F(MaterialPopupTest, HiddenBlocksSendEmptyTextsAndTheModelFillsBothParties) {
    backend.on("POST", kMaterialUpdate, acctest::answer("0", ""));
    auto popup = std::make_shared<EditMaterialNumberViewController>();
    popup->setDelegate(delegate);
    popup->setPlanCode(std::string("KH-01"));
    popup->setInputs({std::string("M1"), std::string("Cáp"), std::string("2"), std::string("n"), std::string("0"),
                      std::string("(null)"), std::string("MAC"), std::string("SERI")});
    presentPopup(popup);
    EXPECT_TRUE(popup->vMac()->isHidden());
    EXPECT_TRUE(popup->vSeri()->isHidden());
    EXPECT_EQ(popup->csH_ViewMac()->constant(), 0);
    ASSERT_TRUE(driver.replaceText("tf_materialNumberInput", "12.5"));
    ASSERT_TRUE(driver.tap("bt_Save"));
    settle();
    ASSERT_EQ(backend.requestsTo("POST", kMaterialUpdate).size(), 1u);
    EXPECT_EQ(json::parse(backend.requestsTo("POST", kMaterialUpdate)[0].body),
              (json{{"planCode", "KH-01"}, {"code", "M1"}, {"numbInput", "12.5"}, {"note", "n"}, {"mac", ""},
                    {"seri", ""}}));
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"edit 0 []"}));
    ASSERT_TRUE(delegate->model);
    EXPECT_EQ(delegate->model->NumKELConfirm(), "12.5");
    EXPECT_EQ(delegate->model->NumVORInput(), "12.5");
    EXPECT_EQ(delegate->model->macKel(), "");
    EXPECT_EQ(delegate->model->PlanCode(), "KH-01");
    EXPECT_FALSE(delegate->model->Status());
}

TEST_F(MaterialPopupTest, AnInvalidQuantitySendsNothing) {
    auto popup = std::make_shared<EditMaterialNumberViewController>();
    popup->setDelegate(delegate);
    presentPopup(popup);
    ASSERT_TRUE(driver.replaceText("tf_materialNumberInput", "12."));
    ASSERT_TRUE(driver.tap("bt_Save"));
    settle();
    EXPECT_EQ(alertText(), "Thông Báo / Vui lòng nhập giá trị hợp lệ cho Thông số thực tế!");
    EXPECT_TRUE(backend.requestsTo("POST", kMaterialUpdate).empty());
    EXPECT_TRUE(delegate->calls.empty());
}

TEST_F(MaterialPopupTest, AConfirmationWithoutIdClosesAndSendsNothing) {
    auto popup = std::make_shared<UpdateMaterialStatusViewController>();
    popup->setDelegate(delegate);
    presentPopup(popup);
    ASSERT_TRUE(driver.tap("bt_Save"));
    settle();
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"status close []"}));
    EXPECT_EQ(alertText(), "Thông Báo / Vật tư chưa được cập nhật");
    EXPECT_TRUE(backend.requestsTo("POST", kMaterialStatus).empty());
}

TEST_F(MaterialPopupTest, ARefusedConfirmationClosesThenSaysWhyThenReportsTheCode) {
    backend.on("POST", kMaterialStatus, acctest::answer("5", "Đã khoá"));
    auto popup = std::make_shared<UpdateMaterialStatusViewController>();
    popup->setDelegate(delegate);
    popup->set_id(std::string("31"));
    popup->setInputs({std::string("M1"), std::string("Cáp"), std::string("3"), std::string("n"), std::string("0"),
                      std::string("1"), std::string("MK"), std::string("SK")});
    presentPopup(popup);
    EXPECT_TRUE(popup->vMac()->isHidden());
    EXPECT_FALSE(popup->vSeri()->isHidden());
    EXPECT_EQ(popup->txtSeri()->text(), "SK");
    ASSERT_TRUE(driver.tap("bt_Save"));
    settle();
    EXPECT_EQ(json::parse(backend.requestsTo("POST", kMaterialStatus)[0].body), (json{{"id", "31"}, {"status", "4"}}));
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"status close []", "status 5 [Thông Báo / Đã khoá]"}));
}
