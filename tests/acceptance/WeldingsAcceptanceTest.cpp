// Weld acceptance: the role-and-status rule, the two weld lists (name
// lookup per tab, deletion, popups by role) and the two weld popups.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "acceptance/AcceptancePopups.h"
#include "acceptance/AcceptanceRoles.h"
#include "acceptance/WeldingsLists.h"
#include "foundation/utilities/ShareFunctions.h"
#include "platform/core/Dispatch.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ScreenFactory.h"
#include "tests/acceptance/AcceptanceTestSupport.h"
#include "tests/support/SubmissionChecks.h"
#include "tests/support/TestEnvironment.h"

using nlohmann::json;

namespace {

using acctest::kWeldCount;
using acctest::kWeldPages;
using acctest::kWeldStatus;
using acctest::weldRow;
// Paths for a lookup end in the name and the plan, as in ".../N1/KH-01", so the tests answer them
// by prefix. The delete path carries nothing after it, and its plan and name travel in the POST
// body.
const std::string kWeldByName = "/DoriDararid.svc/NghiemThuHT_Cap_HN_GetWeldingInfoByName/";
const std::string kWeldSearch = "/DoriDararid.svc/NghiemThuHT_Cap_HN_SearchWelding/";
const std::string kWeldDelete = "/DoriDararid.svc/NghiemThuHT_Cap_HN_DeleteNumbWelding";

// Fixture for tests that drive the whole weld screen against the fake backend, with the second
// tab's list as the default subject.
class WeldingsListTest : public AcceptanceTest {
protected:
    // The role, the page and the stored plan must be in place before the screen is loaded and
    // shown, because opening it sends the requests that use them. The settle lets those answers
    // land, so a caller may check rows at once. Looping tests call this again with another role or
    // page and rely on the newer answer being served.
    std::shared_ptr<WeldingsAcceptanceGeneralViewController> open(const std::string& role, const json& page) {
        backend.onGetPrefix(acctest::kUserRole, acctest::answer("0", "", json{{"userRole", role}}));
        // Answering by prefix gives the same page whatever plan or page number the request names;
        // a test that cares about the path has to check it itself.
        backend.onGetPrefix(kWeldPages, acctest::answer("0", "", page));
        ShareFunctions::savePlanData_Welding("KH-01");
        auto container = ScreenFactory::loadNibAs<WeldingsAcceptanceGeneralViewController>(
            WeldingsAcceptanceGeneralViewController::kNibName);
        show(container);
        settle();
        return container;
    }
    // A row comes back as one string with its texts joined, such as "W1 | 4 | 2 | Xoá". Pass
    // another table name to read the first tab.
    std::vector<std::string> rows(const std::string& table = "tb_weldingsAdvancedInfo") const {
        return driver.tableRowTexts(table);
    }
};

// Stands in for the owner of either popup. Each callback is stored together with the alert text at
// that very moment, so a test can tell whether the popup reported before or after its alert went
// up. An empty pair of brackets means that no alert was showing yet.
struct RecordingWeldDelegate : EditWeldingNumberDelegate, UpdateWeldingStatusDelegate {
    std::vector<std::string> calls;
    // Must be set before a popup can call back: calling an empty std::function throws.
    std::function<std::string()> alertNow;
    void closePopupEditWeldingNumber(const std::string& code, const std::string& count) override {
        calls.push_back("edit " + code + " " + count + " [" + alertNow() + "]");
    }
    // The overload without arguments is the close that carries no result code, and it is recorded
    // differently from the one with a code.
    void closePopupEditWeldingNumber() override { calls.push_back("edit close [" + alertNow() + "]"); }
    void closePopupUpdateWeldingStatus(const std::string& code) override {
        calls.push_back("status " + code + " [" + alertNow() + "]");
    }
    void closePopupUpdateWeldingStatus() override { calls.push_back("status close [" + alertNow() + "]"); }
};

class WeldPopupTest : public AcceptanceTest {
protected:
    void SetUp() override {
        AcceptanceTest::SetUp();
        // The lambda reads the alert through the fixture, so it is valid only while the test
        // object lives.
        delegate->alertNow = [this] { return alertText(); };
    }
    // Created as a member initializer, so it already exists when SetUp fills in its alert reader.
    // Popups get this same object, and the tests read the calls from it.
    std::shared_ptr<RecordingWeldDelegate> delegate = std::make_shared<RecordingWeldDelegate>();
};

}  // namespace

// ==== Role and status =============================================================

TEST(AcceptanceRoleTest, WhoMayDoWhatByStatus) {
    // One row holds what both roles may do, the icon shown and the status stored after a save. An
    // icon of nullopt means that no icon is chosen.
    struct Case {
        const char* role;
        const char* status;
        bool vor, kel;
        std::optional<std::string> icon, after;
    };
    // VOR may edit at 0 and 1 and a save gives 1; from 2 on it is shut out and the status stays.
    // KEL may edit up to 3 and a save gives 3, while 4 is final. A status that is no number, "x",
    // still allows editing but has no icon. An empty role may edit nothing and leaves the status
    // alone.
    const std::vector<Case> cases = {
        {"VOR", "0", true, false, "ic_checkok", "1"},       {"VOR", "1", true, false, "ic_checkok_green", "1"},
        {"VOR", "2", false, false, "ic_checkok_green", "2"}, {"VOR", "3", false, false, "ic_checkok_green", "3"},
        {"VOR", "4", false, false, "ic_checkok_green", "4"}, {"VOR", "x", true, false, std::nullopt, "1"},
        {"KEL", "0", false, true, "ic_edit_gray", "3"},      {"KEL", "1", false, true, "ic_edit_gray", "3"},
        {"KEL", "2", false, true, "ic_edit_gray", "3"},      {"KEL", "3", false, true, "ic_edit_blue", "3"},
        {"KEL", "4", false, false, "ic_checkok_green", "4"}, {"KEL", "x", false, true, std::nullopt, "3"},
        {"", "0", false, false, "ic_checkok", "0"},
    };
    for (const auto& c : cases) {
        std::optional<std::string> role = std::string(c.role);
        std::optional<std::string> status = std::string(c.status);
        SCOPED_TRACE(std::string(c.role) + " " + c.status);
        EXPECT_EQ(AcceptanceRole::vorMayEdit(role, status), c.vor);
        EXPECT_EQ(AcceptanceRole::kelMayEdit(role, status), c.kel);
        EXPECT_EQ(AcceptanceRole::statusIcon(role, status), c.icon);
        EXPECT_EQ(AcceptanceRole::statusAfterSave(role, status), c.after);
    }
    // This is why a VOR save of 9 shows up in both counts in the saved-count test below, while a
    // KEL save changes its own count only.
    EXPECT_TRUE(AcceptanceRole::saveCopiesIntoKel(std::string("VOR")));
    EXPECT_FALSE(AcceptanceRole::saveCopiesIntoKel(std::string("KEL")));
    // Leading digits are read and the rest is ignored, so "3 cái" gives 3. A missing status counts
    // as 0.
    EXPECT_EQ(AcceptanceRole::statusValue(std::string("3 cái")), 3);
    EXPECT_EQ(AcceptanceRole::statusValue(std::string("-1")), -1);
    EXPECT_EQ(AcceptanceRole::statusValue(std::nullopt), 0);
}

// ==== Lists =======================================================================

TEST_F(WeldingsListTest, TabTwoShowsThePlanOfTheStoredChoice) {
    auto container = open("KEL", json::array({weldRow("W1", "0"), weldRow("W2", "3")}));
    EXPECT_EQ(container->title(), "Nghiệm thu hàn nối");
    // Index 1 is the second tab, which the screen opens on without a tap.
    EXPECT_EQ(container->weldingsAcceptanceSegment()->selectedSegmentIndex(), 1);
    EXPECT_EQ(container->navigationItem()->rightBarButtonItem(), nullptr);
    // The stored plan ends up in the path, and opening the screen loads the list exactly once.
    EXPECT_EQ(backend.requestsTo("GET", kWeldPages + "KH-01/1/10").size(), 1u);
    // Both rows offer deletion although their statuses differ, 0 and 3.
    EXPECT_EQ(rows(), (std::vector<std::string>{"W1 | 4 | 2 | Xoá", "W2 | 4 | 2 | Xoá"}));
    EXPECT_EQ(container->weldingsAdvancedVC()->userRole(), "KEL");
}

TEST_F(WeldingsListTest, TheListAreaEndsAboveTheKeyboardWhileItShows) {
    auto container = open("KEL", json::array({weldRow("W1", "0"), weldRow("W2", "3")}));
    auto tab = container->weldingsAdvancedVC();
    ASSERT_TRUE(tab);
    // Two screen heights get larger margins: 50 instead of 22 with the keyboard hidden, and 40
    // instead of 20 above it when shown.
    const bool tall = UIScreen::mainScreen().bounds().size.height == 812 ||
                      UIScreen::mainScreen().bounds().size.height == 896;
    EXPECT_EQ(tab->bottom_view_contain()->constant(), tall ? 50 : 22);
    // Taken before the keyboard appears, as the base for both height checks below.
    const CGFloat hiddenHeight = tab->view_contain()->frame().size.height;

    ASSERT_TRUE(driver.tap("tf_ke_hoach"));
    settle();
    // The cast through long drops any fraction, because the expected constraint is built from
    // whole points.
    const CGFloat keyboard = static_cast<CGFloat>(static_cast<long>(UIKeyboardFrameOnScreen().size.height));
    EXPECT_TRUE(tab->isKeyboardShown());
    EXPECT_EQ(tab->bottom_view_contain()->constant(), keyboard + (tall ? 40 : 20));
    // The area shrinks by the change of the bottom constant, not by the full keyboard height. With
    // a keyboard of 300 on a screen that is not tall, that is 300 + 20 - 22 = 298.
    EXPECT_NEAR(tab->view_contain()->frame().size.height,
                hiddenHeight - (keyboard + (tall ? 40 : 20) - (tall ? 50 : 22)), 1);

    tab->view()->endEditing(true);
    settle();
    EXPECT_FALSE(tab->isKeyboardShown());
    // Since the height survives hiding, only isKeyboardShown tells whether the keyboard is up.
    EXPECT_EQ(tab->keyboardHeight(), keyboard) << "the last height is kept";
    EXPECT_NEAR(tab->view_contain()->frame().size.height, hiddenHeight, 1);
}

TEST_F(WeldingsListTest, ANameLookupByTab) {
    struct Case {
        int segment;
        json record;
        std::vector<std::string> names;  // the list afterwards
        std::string toast;
    };
    // The second tab replaces its list when the weld belongs to the open plan, puts a weld of
    // another plan in front, and refuses a name already listed. The first tab accepts only welds
    // of the open plan. The last record has a name and a plan but no other fields, and counts as
    // no data.
    const std::vector<Case> cases = {
        {1, weldRow("N1", "0", "KH-01", "9"), {"N1"}, ""},
        {1, weldRow("N1", "0", "KH-02", "9"), {"N1", "W1", "W2"}, ""},
        {1, weldRow("W2", "0", "KH-02", "9"), {"W1", "W2"}, "Vị trí hàn nối đã tồn tại"},
        {0, weldRow("N1", "0", "KH-02", "9"), {"W1", "W2"}, "Không tìm thấy"},
        {0, weldRow("N1", "0", "KH-01", "9"), {"N1"}, ""},
        {1, json{{"name", "N1"}, {"planCode", "KH-01"}}, {"W1", "W2"}, "Không có dữ liệu trả về"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.segment) + " " + c.record.dump());
        // The suggestion is always N1, even where the record that follows is W2; the request is
        // made with the suggested name, while the duplicate check goes by the returned one.
        backend.onGetPrefix(kWeldSearch, acctest::answer("0", "", json::array({{{"id", 9}, {"name", "N1"}}})));
        backend.onGetPrefix(kWeldByName, acctest::answer("0", "", json::array({c.record})));
        auto container = open("KEL", json::array({weldRow("W1", "0"), weldRow("W2", "3")}));
        std::string field = c.segment == 1 ? "tf_points" : "tf_weldings";
        std::string table = c.segment == 1 ? "tb_weldingsAdvancedInfo" : "tb_weldingsInfo";
        if (c.segment == 0) {
            ASSERT_TRUE(driver.selectSegment("weldingsAcceptanceSegment", 0));
            // The first tab needs its list loaded for the plan explicitly here, so that W1 and W2
            // are there when the lookup fails.
            container->weldingsVorDevelopmentVC()->reloadDataTableWeldingsInfo("KH-01");
            settle();
        }
        // Typing brings up the suggestion table, so the settle after it has to run before a row
        // can be selected.
        ASSERT_TRUE(driver.typeText(field, "N"));
        settle();
        ASSERT_TRUE(driver.selectRow("tb_weldingsName", 0, 0));
        settle();
        // Both tabs' controllers share one list base, which lets the same checks run on either.
        auto list = c.segment == 1 ? std::static_pointer_cast<WeldingsListController>(container->weldingsAdvancedVC())
                                   : std::static_pointer_cast<WeldingsListController>(container->weldingsVorDevelopmentVC());
        std::vector<std::string> names;
        for (const auto& weld : list->arrPointShow()) names.push_back(weld->Name().value_or(""));
        EXPECT_EQ(names, c.names);
        if (!c.toast.empty()) {
            EXPECT_TRUE(acctest::overlayShown(c.toast));
        }
        // A weld that came from a lookup is marked local, the mark that goes with a deletion that
        // sends no request.
        if (c.names.front() == "N1") {
            EXPECT_EQ(list->arrPointShow().front()->local(), "1");
        }
        // The path holds the open plan even when the returned weld belongs to KH-02. The count of
        // one holds per case because the requests are cleared at the end of each pass.
        EXPECT_EQ(backend.requestsTo("GET", kWeldByName + "N1/KH-01").size(), 1u);
        // Takes down this pass's screen, popup and message; a toast left over could otherwise
        // satisfy the next case's check.
        window->setRootViewController(nullptr);
        PopupPresenter::reset();
        ProgressHUD::hideAllHUDsForView(container->view(), false);
        backend.clearRequests();
    }
}

TEST_F(WeldingsListTest, ALocalWeldIsDroppedWithoutARequestAndAListedOneSendsItsName) {
    backend.onGetPrefix(kWeldSearch, acctest::answer("0", "", json::array({{{"id", 9}, {"name", "N/1"}}})));
    backend.onGetPrefix(kWeldByName, acctest::answer("0", "", json::array({weldRow("N/1", "0", "KH-02", "9")})));
    backend.on("POST", kWeldDelete, acctest::answer("0", ""));
    auto container = open("KEL", json::array({weldRow("W1", "0")}));
    ASSERT_TRUE(driver.typeText("tf_points", "N/"));
    settle();
    // The slash typed by the user goes out as "@", since a raw one would read as another path
    // segment.
    EXPECT_EQ(backend.requestsTo("GET", kWeldSearch + "N@").size(), 1u);
    ASSERT_TRUE(driver.selectRow("tb_weldingsName", 0, 0));
    settle();
    ASSERT_EQ(rows().size(), 2u);
    // The looked-up weld was put in front, so row 0 is the local one and W1 is row 1.
    ASSERT_TRUE(driver.tap("btnDelete@0.0"));
    settle();
    EXPECT_TRUE(backend.requestsTo("POST", kWeldDelete).empty());
    EXPECT_EQ(rows(), (std::vector<std::string>{"W1 | 4 | 2 | Xoá"}));
    // With the local weld gone, the same button name now belongs to W1, which came from the
    // server.
    ASSERT_TRUE(driver.tap("btnDelete@0.0"));
    settle();
    ASSERT_EQ(backend.requestsTo("POST", kWeldDelete).size(), 1u);
    EXPECT_EQ(json::parse(backend.requestsTo("POST", kWeldDelete)[0].body),
              (json{{"planCode", "KH-01"}, {"weldingName", "W1"}}));
    // The row stays until the list is loaded again.
    EXPECT_EQ(rows(), (std::vector<std::string>{"W1 | 4 | 2 | Xoá"}));
}

TEST_F(WeldingsListTest, RowsTakeTapsByRoleAndStatus) {
    struct Case {
        std::string role, status, tapped;
        bool opens;
    };
    // KEL opens its popup from its own count or from the status image until status 4. VOR opens
    // one only from its own count at a status it may edit: the image does nothing for it even at
    // 0, and neither role can use the other's count.
    const std::vector<Case> cases = {
        {"KEL", "3", "lb_quantity_KEL@0.0", true},  {"KEL", "3", "imgV_status@0.0", true},
        {"KEL", "4", "lb_quantity_KEL@0.0", false}, {"KEL", "0", "lb_quantity_VOR@0.0", false},
        {"VOR", "1", "lb_quantity_VOR@0.0", true},  {"VOR", "2", "lb_quantity_VOR@0.0", false},
        {"VOR", "0", "imgV_status@0.0", false},     {"VOR", "0", "lb_quantity_KEL@0.0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.role + " " + c.status + " " + c.tapped);
        open(c.role, json::array({weldRow("W1", c.status)}));
        // Rows drawn before the role arrived are drawn again.
        driver.find("tb_weldingsAdvancedInfo");
        std::dynamic_pointer_cast<UITableView>(driver.find("tb_weldingsAdvancedInfo"))->reloadData();
        // The tap's result is left unchecked because five of the eight cases expect nothing to
        // happen; whether a popup is on top decides.
        driver.tap(c.tapped);
        settle();
        EXPECT_EQ(PopupPresenter::topPopup() != nullptr, c.opens);
        window->setRootViewController(nullptr);
        PopupPresenter::reset();
    }
}

TEST_F(WeldingsListTest, ASavedCountFollowsTheRoleRule) {
    struct Case {
        std::string role, status, vor, kel, after;
    };
    // Rows start with 4 for VOR and 2 for KEL, and 9 is typed in each case. KEL ends with 4 and 9,
    // VOR with 9 and 9.
    const std::vector<Case> cases = {
        {"KEL", "1", "4", "9", "3"},
        {"KEL", "3", "4", "9", "3"},
        {"VOR", "0", "9", "9", "1"},
        {"VOR", "1", "9", "9", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.role + " " + c.status);
        // The answer carries no weld data, so the new counts and status checked below are worked
        // out on the device.
        backend.on("POST", kWeldCount, acctest::answer("0", ""));
        auto container = open(c.role, json::array({weldRow("W1", c.status)}));
        std::dynamic_pointer_cast<UITableView>(driver.find("tb_weldingsAdvancedInfo"))->reloadData();
        ASSERT_TRUE(driver.tap(c.role == "KEL" ? "lb_quantity_KEL@0.0" : "lb_quantity_VOR@0.0"));
        settle();
        auto popup = std::dynamic_pointer_cast<EditWeldingNumberViewController>(PopupPresenter::topPopup());
        ASSERT_TRUE(popup);
        // The field starts with the count of the role that opened it, not the other one's.
        EXPECT_EQ(popup->tf_weldingQuantity()->text(), c.role == "KEL" ? "2" : "4");
        EXPECT_EQ(popup->view()->frame().origin.y, 100);
        ASSERT_TRUE(driver.replaceText("tf_weldingQuantity", "9"));
        ASSERT_TRUE(driver.tap("bt_Save"));
        settle();
        EXPECT_EQ(PopupPresenter::topPopup(), nullptr);
        const auto& weld = *container->weldingsAdvancedVC()->arrPointShow().front();
        EXPECT_EQ(weld.VorNumbWelding(), c.vor);
        EXPECT_EQ(weld.KelNumbWelding(), c.kel);
        EXPECT_EQ(weld.Status(), c.after);
        EXPECT_TRUE(acctest::overlayShown("Cập nhật thông tin thành công"));
        window->setRootViewController(nullptr);
        PopupPresenter::reset();
        ProgressHUD::hideAllHUDsForView(container->view(), false);
    }
}

// ==== Popups ======================================================================

TEST(WeldCountRuleTest, ThreeCharactersThenOnlyDeletions) {
    // The rule looks at the text already there: "12" still takes a character, "123" takes none,
    // and an empty replacement is a deletion, which stays allowed.
    EXPECT_TRUE(EditWeldingNumberViewController::shouldChangeCount("12", "3"));
    EXPECT_FALSE(EditWeldingNumberViewController::shouldChangeCount("123", "4"));
    EXPECT_TRUE(EditWeldingNumberViewController::shouldChangeCount("123", ""));
    // The length of the result is not part of the rule, so pasting into "1" passes although it
    // gives six characters.
    EXPECT_TRUE(EditWeldingNumberViewController::shouldChangeCount("1", "23456"));
}

TEST_F(WeldPopupTest, TheCountIsSentAndALostSessionStillReportsTheCode) {
    backend.on("POST", kWeldCount, acctest::answer("3", "hết phiên"));
    auto popup = std::make_shared<EditWeldingNumberViewController>();
    popup->setDelegate(delegate);
    popup->setPlanCode("KH-01");
    popup->setWeldingPosition("W1");
    popup->setWeldingQuantity("7");
    popup->setNote("n");
    presentPopup(popup);
    ASSERT_TRUE(driver.tap("bt_Save"));
    settle();
    ASSERT_EQ(backend.requestsTo("POST", kWeldCount).size(), 1u);
    EXPECT_EQ(json::parse(backend.requestsTo("POST", kWeldCount)[0].body),
              (json{{"planCode", "KH-01"}, {"weldingName", "W1"}, {"numbWelding", "7"}, {"note", "n"}}));
    // The alert is already up when the delegate hears of code 3, and the count sent is passed
    // along with the code.
    EXPECT_EQ(delegate->calls,
              (std::vector<std::string>{"edit 3 7 [Thông Báo / Mất session, vui lòng đăng nhập lại!]"}));
    EXPECT_EQ(driver.topAlert()->buttons, (std::vector<std::string>{"Cancel", "Đăng nhập"}));
}

TEST_F(WeldPopupTest, ATransportErrorClosesWithoutACode) {
    backend.on("POST", kWeldCount, FakeResponse::withStatus(500));
    auto popup = std::make_shared<EditWeldingNumberViewController>();
    popup->setDelegate(delegate);
    presentPopup(popup);
    ASSERT_TRUE(driver.tap("bt_Save"));
    settle();
    ASSERT_EQ(delegate->calls.size(), 1u);
    // rfind with position 0 is a starts-with test; the alert's title is fixed, while the text
    // after the slash may vary.
    EXPECT_EQ(delegate->calls[0].rfind("edit close [Có lỗi xảy ra / ", 0), 0u) << delegate->calls[0];
}

TEST_F(WeldPopupTest, AConfirmationWithoutIdSendsNothing) {
    auto popup = std::make_shared<UpdateWeldingStatusViewController>();
    popup->setDelegate(delegate);
    popup->set_id(std::string(""));
    presentPopup(popup);
    ASSERT_TRUE(driver.tap("bt_Save"));
    settle();
    // The popup reports its close first, with no alert showing yet, and the alert checked next
    // appears after that.
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"status close []"}));
    EXPECT_EQ(alertText(), "Thông Báo / Hàn nối chưa được cập nhật");
    EXPECT_TRUE(backend.requestsTo("POST", kWeldStatus).empty());
}

TEST_F(WeldPopupTest, ARefusedConfirmationClosesThenSaysWhyThenReportsTheCode) {
    backend.on("POST", kWeldStatus, acctest::answer("5", "Đã khoá"));
    auto popup = std::make_shared<UpdateWeldingStatusViewController>();
    popup->setDelegate(delegate);
    popup->set_id(std::string("12"));
    popup->setWeldingQuantity("3");
    presentPopup(popup);
    ASSERT_TRUE(driver.tap("bt_Save"));
    settle();
    // The body holds only the id and the status to set; the quantity given to the popup is not
    // sent.
    EXPECT_EQ(json::parse(backend.requestsTo("POST", kWeldStatus)[0].body), (json{{"id", "12"}, {"status", "4"}}));
    // Two callbacks come for one refusal: the plain close before the alert, then the code once the
    // alert shows the server's reason.
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"status close []", "status 5 [Thông Báo / Đã khoá]"}));
}

// A deletion answered "session lost" while a tapped banner waits, given up
// by "Đăng nhập": the sign-in screen is on top and stays there, and the
// banner of the session that ended opens nothing.
TEST_F(WeldingsListTest, ADeletionWhoseSessionIsGivenUpLeavesTheSignInScreenOnTop) {
    backend.on("POST", kWeldDelete, acctest::answer("3", "hết phiên"));
    open("KEL", json::array({weldRow("W1", "0")}));
    // The screen is already open when it is moved into the side menu, and the settle lets that
    // change finish before the delete is tapped.
    auto container = testenv::putInSideMenu(*window, navigation);
    settle();
    // An ASSERT inside the lambda leaves only the lambda, so a missed tap is recorded as a failure
    // but does not stop the helper by itself.
    testenv::expectSessionGivenUp({backend, driver, *container}, kWeldDelete,
                                  [&] { ASSERT_TRUE(driver.tap("btnDelete@0.0")); },
                                  {{"Mất session, vui lòng đăng nhập lại!", "Đăng nhập"}});
}

TEST_F(WeldingsListTest, ASlowDeletionIsOneSubmissionUntilItsAnswerIsIn) {
    // A refusal leaves W1 in place, and its message is the outcome the row below waits for.
    backend.on("POST", kWeldDelete, acctest::answer("5", "Mối hàn đã nghiệm thu"));
    open("KEL", json::array({weldRow("W1", "0")}));
    auto container = testenv::putInSideMenu(*window, navigation);
    settle();

    testenv::SubmissionRow row;
    row.name = "welding delete";
    // Names the request whose answer is held back, which gives the second tap a time window in
    // which the first deletion is still open.
    row.heldPath = kWeldDelete;
    row.send = [&] { ASSERT_TRUE(driver.tap("btnDelete@0.0")); };
    row.sendAgain = [&] {
        // The repeated tap has to be turned away while the answer is pending.
        testenv::expectRefusedBySubmission(driver.tap("btnDelete@0.0"), "the weld's delete tapped again");
    };
    row.outcome = "Mối hàn đã nghiệm thu";
    // Counted again after the answer is in, so a second tap that was merely put off and sent later
    // would also fail the test.
    row.afterOutcome = [&] { EXPECT_EQ(backend.requestsTo("POST", kWeldDelete).size(), 1u); };
    testenv::expectOneSubmission({backend, driver, *container}, row);
}
