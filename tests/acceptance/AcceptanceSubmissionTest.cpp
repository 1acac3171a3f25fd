// The acceptance sends made from a list: the weld and material popups and
// the "Upload sau" list of kept point-set acceptances, each as one
// submission while its answer is slow; and every acceptance send (the steps
// two of a point set and of a cable line too) answered "session lost".
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "acceptance/AcceptanceGeneralViewController.h"
#include "acceptance/AcceptanceModels.h"
#include "acceptance/AcceptancePopups.h"
#include "acceptance/AcceptanceUpload.h"
#include "acceptance/AcceptanceUploadLaterViewController.h"
#include "acceptance/AcepptanceStepTwoController.h"
#include "acceptance/CableAcepptanceStepOneController.h"
#include "acceptance/MaterialAcceptanceViewController.h"
#include "acceptance/WeldingsLists.h"
#include "foundation/controls/Submission.h"
#include "foundation/records/AcceptanceRecords.h"
#include "foundation/registries/ShareValues.h"
#include "foundation/store/CoreDataHandler.h"
#include "foundation/utilities/ShareFunctions.h"
#include "platform/core/Dispatch.h"
#include "platform/core/NSError.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/SideMenuContainer.h"
#include "tests/acceptance/AcceptanceTestSupport.h"
#include "tests/support/DamagedKeptCopies.h"
#include "tests/support/SubmissionChecks.h"
#include "tests/support/TestEnvironment.h"

namespace acceptance_sends {

using nlohmann::json;

using acctest::kMaterialPages;
using acctest::kMaterialStatus;
using acctest::kMaterialUpdate;
using acctest::kWeldCount;
using acctest::kWeldPages;
using acctest::kWeldStatus;
const std::string kUpdate = "/DoriDararid.svc/NghiemThuHT_UpdateInfo";

// One popup send: the list it is opened from, the row part tapped by the
// role, what is typed, and the answer.
struct PopupCase {
    const char* name;
    bool welds;  // the weld list, else the material list
    std::string role, tapped, held;
    FakeResponse answer;
    std::string typed;    // the count or quantity typed before Save ("" none)
    std::string outcome;  // "" when the answer shows no alert
    std::string button;   // the outcome's button to answer with
};

class AcceptanceSubmissionTest : public AcceptanceTest {
protected:
    // The list of the case in the centre of the side-menu container.
    void openList(const PopupCase& c, const std::string& status) {
        backend.onGetPrefix(acctest::kUserRole, acctest::answer("0", "", json{{"userRole", c.role}}));
        std::shared_ptr<UIViewController> list;
        if (c.welds) {
            backend.onGetPrefix(kWeldPages, acctest::answer("0", "", json::array({acctest::weldRow("W1", status)})));
            ShareFunctions::savePlanData_Welding("KH-01");
            welds = ScreenFactory::loadNibAs<WeldingsAcceptanceGeneralViewController>(
                WeldingsAcceptanceGeneralViewController::kNibName);
            list = welds;
        } else {
            backend.onGetPrefix(kMaterialPages,
                                acctest::answer("0", "", json::array({acctest::materialRow("M1", "Cáp", status)})));
            ShareFunctions::savePlanData_Material("KH-01");
            materials =
                ScreenFactory::loadNibAs<MaterialAcceptanceViewController>(MaterialAcceptanceViewController::kNibName);
            list = materials;
        }
        showInContainer(list);
        // Rows drawn before the role arrived are drawn again.
        std::dynamic_pointer_cast<UITableView>(driver.find(c.welds ? "tb_weldingsAdvancedInfo" : "tb_materials"))
            ->reloadData();
    }
    void showInContainer(const std::shared_ptr<UIViewController>& screen) {
        show(screen);
        container = testenv::putInSideMenu(*window, navigation);
        settle();
    }
    // The weld or material of the list's only row.
    std::string rowText(bool weldsList) const {
        if (weldsList) {
            const auto& w = *welds->weldingsAdvancedVC()->arrPointShow().front();
            return w.Status().value_or("") + " " + w.VorNumbWelding().value_or("") + "/" +
                   w.KelNumbWelding().value_or("");
        }
        const auto& m = *materials->arrMaterialsShow().front();
        return m.Status().value_or("") + " " + m.NumVORInput().value_or("") + "/" + m.NumKELConfirm().value_or("");
    }
    void openPopup(const PopupCase& c) {
        ASSERT_TRUE(driver.tap(c.tapped));
        settle();
        popup = std::dynamic_pointer_cast<AcceptancePopupController>(PopupPresenter::topPopup());
        ASSERT_TRUE(popup) << c.tapped << " opens a popup";
        if (!c.typed.empty()) {
            ASSERT_TRUE(driver.replaceText(c.welds ? "tf_weldingQuantity" : "tf_materialNumberInput", c.typed));
        }
    }
    void closeList() {
        window->setRootViewController(nullptr);
        PopupPresenter::reset();
        welds.reset();
        materials.reset();
        popup.reset();
        backend.clearRequests();
    }

    std::shared_ptr<SideMenuContainer> container;
    std::shared_ptr<WeldingsAcceptanceGeneralViewController> welds;
    std::shared_ptr<MaterialAcceptanceViewController> materials;
    std::shared_ptr<AcceptancePopupController> popup;
};

// A refused or failed Save: the message is the outcome, the popup closes and
// the row keeps its values.
TEST_F(AcceptanceSubmissionTest, ASlowPopupSaveIsOneSubmission) {
    const std::string http500 = NSError::errorWithDomain(HTTPErrorDomain, 500).localizedDescription();
    const std::vector<PopupCase> cases = {
        {"weld count refused", true, "KEL", "lb_quantity_KEL@0.0", kWeldCount,
         acctest::answer("5", "Đã khoá sổ"), "9", "Đã khoá sổ", ""},
        {"weld confirmation failing", true, "KEL", "imgV_status@0.0", kWeldStatus, FakeResponse::withStatus(500), "",
         http500, ""},
        {"material quantity refused", false, "VOR", "lb_quantity_VOR@0.0", kMaterialUpdate,
         acctest::answer("7", "Số lượng vượt quá xuất kho"), "8", "Số lượng vượt quá xuất kho", ""},
        {"material confirmation with the session lost", false, "KEL", "imgV_status@0.0", kMaterialStatus,
         acctest::answer("3", "hết phiên"), "", "Mất session, vui lòng đăng nhập lại!", "Cancel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend.on("POST", c.held, c.answer);
        openList(c, "1");
        const std::string before = rowText(c.welds);
        openPopup(c);
        testenv::SubmissionRow row;
        row.name = c.name;
        row.heldPath = c.held;
        row.send = [&] { ASSERT_TRUE(driver.tap("bt_Save")); };
        row.sendAgain = [&] { popup->bt_Save_touchUpInside(); };
        row.outcome = c.outcome;
        row.button = c.button;
        row.afterOutcome = [&] {
            EXPECT_EQ(backend.requestsTo("POST", c.held).size(), 1u);
            EXPECT_EQ(PopupPresenter::topPopup(), nullptr) << "the popup closed";
            EXPECT_EQ(rowText(c.welds), before) << "the row keeps its values";
        };
        testenv::expectOneSubmission({backend, driver, *container}, row);
        closeList();
    }
}

// A kept point set whose four photographs are still to go.
void keepWholePointSet() {
    json images = json::array();
    for (const auto& label : AcceptanceUpload::slotLabels())
        images.push_back({{"image", keptcopies::jpegText(8)}, {"label", label}, {"name", "IOS_" + label}});
    json kept = {{"branchID", "0"},         {"planCode", "KH-01"}, {"tdName", "TD1"},     {"power", "-7"},
                 {"latlng", "21.03,105.85"}, {"note", ""},          {"images", images}, {"userID", "0"}};
    for (const auto& row : AcceptanceKeptCopies::rows()) AcceptanceKeptCopies::remove(row);
    ASSERT_TRUE(CoreDataHandler::getInstance()->insertAcceptance(kept.dump()));
}

// A send answered "session lost" while a tapped banner waits, given up by
// "Đăng nhập" on the sign-in it offers: the overlay is on the screen that
// sent until the answer, then the sign-in screen is on top and stays there,
// and the banner of the session that ended opens nothing. The popups say
// their own text; the updates say the service's, readable when it is empty.
TEST_F(AcceptanceSubmissionTest, ASendWhoseSessionIsGivenUpLeavesTheSignInScreenOnTop) {
    const std::string lines = "/DoriDararid.svc/NghiemThuHT_Cap_GetListByPlan/";
    const std::string cableUpdate = "/DoriDararid.svc/NghiemThuHT_Cap_UpdateInfo";
    auto openPopupOf = [&](bool weldsList) {
        PopupCase c{"", weldsList, "KEL", "imgV_status@0.0", "", acctest::answer("0", ""), "", "", ""};
        openList(c, "1");
        openPopup(c);
    };
    auto openHome = [&](bool keptPage) {
        keepWholePointSet();
        backend.on("POST", "/files/upload", acctest::stored("k"));
        backend.onGetPrefix("/DoriDararid.svc/NghiemThuHT_GetListTDOfPlanCode/",
                            acctest::answer("0", "", json::array({acctest::point("TD1", "0")})));
        ShareFunctions::savePlanData("KH-01");
        showInContainer(
            ScreenFactory::loadNibAs<AcceptanceGeneralViewController>(AcceptanceGeneralViewController::kNibName));
        if (keptPage) {
            ASSERT_TRUE(driver.selectSegment("acceptanceSegment", 1));
        } else {
            ASSERT_TRUE(driver.selectRow("tb_points", 0, 0));
        }
        settle();
    };
    auto openStepTwo = [&] {
        auto form = acctest::sendableForm();
        ShareValues::instance()->setAcceptanceModel(form);
        backend.on("POST", "/files/upload", acctest::stored("k"));
        show(std::make_shared<UIViewController>());
        navigation->pushViewController(
            ScreenFactory::loadNibAs<AcepptanceStepTwoController>(AcepptanceStepTwoController::kNibName), false);
        container = testenv::putInSideMenu(*window, navigation);
        settle();
    };
    auto openCableStepTwo = [&] {
        ShareValues::instance()->setCableAcceptanceModel(std::make_shared<CableAcceptanceModel>());
        backend.onGetPrefix(lines, acctest::answer("0", "",
                                                   json::array({acctest::cableLine("7", "A=>B")})));
        ShareFunctions::savePlanData("KH-01");
        auto step = ScreenFactory::loadNibAs<CableAcepptanceStepOneController>(CableAcepptanceStepOneController::kNibName);
        show(step);
        settle();
        ASSERT_TRUE(driver.selectRow("tb_points", 0, 0));
        step->nextButtonPressed();
        settle();
        for (const auto& [field, text] : std::vector<std::pair<std::string, std::string>>{
                 {"tf_firstPointIndex", "1"}, {"tf_lastPointIndex", "2"}, {"tf_cableLengthEstimate", "30"}})
            ASSERT_TRUE(driver.typeText(field, text));
        container = testenv::putInSideMenu(*window, navigation);
        settle();
    };
    auto tapSave = [&] { ASSERT_TRUE(driver.tap("bt_Save")); };
    // Step two checks its values 0.3 s after the press.
    auto tapUpload = [&] {
        ASSERT_TRUE(driver.tap("ic_upload"));
        Clock::advance(0.4);
    };
    auto uploadKeptRow = [&] {
        ASSERT_TRUE(driver.selectRow("acceptanceUploadLaterTbl", 0, 0));
        ASSERT_TRUE(driver.pressAlertButton("Upload"));
    };
    auto uploadKeptPoint = [&] {
        ASSERT_TRUE(driver.tap("ic_upload"));
        settle();
        ASSERT_TRUE(driver.pressAlertButton("Upload"));
    };
    struct Case {
        const char* name;
        std::string held;
        std::string message;  // the service's
        std::function<void()> open, send;
        std::string prompt;
    };
    const std::vector<Case> cases = {
        {"weld confirmation", kWeldStatus, "hết phiên", [&] { openPopupOf(true); }, tapSave,
         "Mất session, vui lòng đăng nhập lại!"},
        {"material confirmation", kMaterialStatus, "hết phiên", [&] { openPopupOf(false); }, tapSave,
         "Mất session, vui lòng đăng nhập lại!"},
        {"point set, step two", kUpdate, "Phiên đăng nhập hết hạn", openStepTwo, tapUpload, "Phiên đăng nhập hết hạn"},
        {"kept point set, from the kept list", kUpdate, "Phiên đăng nhập hết hạn", [&] { openHome(true); },
         uploadKeptRow, "Phiên đăng nhập hết hạn"},
        {"kept point set, from step one", kUpdate, "Phiên đăng nhập hết hạn", [&] { openHome(false); },
         uploadKeptPoint, "Phiên đăng nhập hết hạn"},
        {"cable line, step two", cableUpdate, "Phiên đăng nhập hết hạn", openCableStepTwo, tapUpload,
         "Phiên đăng nhập hết hạn"},
        {"cable line, step two, without a message", cableUpdate, "", openCableStepTwo, tapUpload,
         Submission::kNotAnEnvelope},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend.on("POST", c.held, acctest::answer("3", c.message));
        container.reset();
        c.open();
        EXPECT_TRUE(container) << "the screen that sends is open";
        if (container)
            testenv::expectSessionGivenUp({backend, driver, *container}, c.held, c.send, {{c.prompt, "Đăng nhập"}});
        closeList();
        // A row that failed may leave its send running: the next starts clean.
        Submission::resetForTesting();
    }
}

// An accepted Save shows no alert: the row takes the new values with the
// toast, and the submission ends at once.
TEST_F(AcceptanceSubmissionTest, AnAcceptedPopupSaveEndsWithTheToast) {
    const std::vector<PopupCase> cases = {
        {"weld count", true, "VOR", "lb_quantity_VOR@0.0", kWeldCount, acctest::answer("0", ""), "9", "", ""},
        {"weld confirmation", true, "KEL", "imgV_status@0.0", kWeldStatus, acctest::answer("0", ""), "", "", ""},
        {"material quantity", false, "KEL", "lb_quantity_KEL@0.0", kMaterialUpdate, acctest::answer("0", ""), "8", "",
         ""},
        {"material confirmation", false, "KEL", "imgV_status@0.0", kMaterialStatus, acctest::answer("0", ""), "", "",
         ""},
    };
    const std::vector<std::string> after = {"1 9/9", "4 4/2", "3 4/8", "4 4/3"};
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        backend.on("POST", c.held, c.answer);
        openList(c, "1");
        openPopup(c);
        auto held = backend.hold(c.held);
        ASSERT_TRUE(driver.tap("bt_Save"));
        ASSERT_TRUE(held.waitForArrival());
        testenv::drain();
        EXPECT_TRUE(Submission::isRunning());
        EXPECT_TRUE(testenv::progressOverlayShown());
        held.release();
        settle();
        EXPECT_FALSE(Submission::isRunning()) << "an accepted save ends without an alert";
        EXPECT_FALSE(driver.topAlert());
        EXPECT_EQ(PopupPresenter::topPopup(), nullptr);
        EXPECT_EQ(rowText(c.welds), after[i]);
        EXPECT_TRUE(acctest::overlayShown("Cập nhật thông tin thành công"));
        closeList();
    }
}

// "Upload" on a kept point set, from the "Upload sau" list or from its row
// on step one: the photographs, then the acceptance, as one submission; the
// kept copy goes once the answer was read.
TEST_F(AcceptanceSubmissionTest, ASlowKeptUploadIsOneSubmission) {
    for (bool fromStepOne : {false, true}) {
        keepWholePointSet();
        backend.on("POST", "/files/upload", acctest::stored("k"));
        backend.on("POST", kUpdate, acctest::answer("0", "Cập nhật thành công"));
        backend.onGetPrefix("/DoriDararid.svc/NghiemThuHT_GetListTDOfPlanCode/",
                            acctest::answer("0", "", json::array({acctest::point("TD1", "0")})));
        ShareFunctions::savePlanData("KH-01");
        auto home = ScreenFactory::loadNibAs<AcceptanceGeneralViewController>(AcceptanceGeneralViewController::kNibName);
        showInContainer(home);
        auto list = home->acceptanceUploadLaterVC();
        auto step = home->acceptanceStepOneVC();
        testenv::SubmissionRow row;
        row.heldPath = kUpdate;
        if (fromStepOne) {
            row.name = "kept point set, from step one";
            ASSERT_TRUE(driver.selectRow("tb_points", 0, 0));
            row.send = [&] {
                ASSERT_TRUE(driver.tap("ic_upload"));
                settle();
                ASSERT_TRUE(driver.pressAlertButton("Upload"));
            };
            row.sendAgain = [&] { step->startUploadLaterAcceptance(step->pointSellect()); };
        } else {
            row.name = "kept point set, from the kept list";
            ASSERT_TRUE(driver.selectSegment("acceptanceSegment", 1));
            settle();
            row.send = [&] {
                ASSERT_TRUE(driver.selectRow("acceptanceUploadLaterTbl", 0, 0));
                ASSERT_TRUE(driver.pressAlertButton("Upload"));
            };
            row.sendAgain = [&] { testenv::expectRefusedBySubmission(driver.selectRow("acceptanceUploadLaterTbl", 0, 0), "a second start"); };
        }
        row.outcome = "Cập nhật thành công";
        row.afterOutcome = [&] {
            EXPECT_EQ(backend.requestsTo("POST", "/files/upload").size(), 4u);
            EXPECT_EQ(backend.requestsTo("POST", kUpdate).size(), 1u);
            EXPECT_TRUE(AcceptanceKeptCopies::rows().empty());
        };
        testenv::expectOneSubmission({backend, driver, *container}, row);
        if (!fromStepOne) {
            EXPECT_TRUE(list->arrayAcceptanceUploadLater().empty());
        }
        closeList();
    }
}

}  // namespace acceptance_sends
