// Opening a checklist from a notification: the holder's header, the saved
// document read back by the wizard's own reader, the first step; the task
// map of the family; the rating detail and its button.
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "checklists/container/ContainerProxy.h"
#include "checklists/hub/PopHolders.h"
#include "foundation/registries/ShareData.h"
#include "notifications/NotificationDetailViewController.h"
#include "objects/CheckListRecord.h"
#include "outside_plant/td_checklist/NgoaiViProxy.h"
#include "platform/core/Foundation.h"
#include "platform/ui/Device.h"
#include "platform/ui/ScreenFactory.h"
#include "tests/notifications/NotificationTestSupport.h"
#include "tests/support/TestEnvironment.h"

using nlohmann::json;

namespace {

// The id is fixed to CL1, which is why the tests look for texts such as "POP-CL1", "TD-CL1" and
// "BT-CL1". An empty type selects the reader for POPs and containers, any other the one for
// outside-plant records.
std::shared_ptr<CheckListRecord> openerState(const std::string& typePop, const std::string& isActive,
                                             const std::string& type = "") {
    // The POP-type and container families' reader names the POP; the
    // outside-plant one the TD point.
    json read = notitest::state("CL1", "3", isActive, typePop, type);
    return type.empty() ? CheckListRecord::parseModelWithPOP(read) : CheckListRecord::parseModel(read);
}

class NotificationOpenersTest : public NotificationTest {
protected:
    // The rating detail of a finished POP room checklist, pushed.
    std::shared_ptr<NotificationDetailViewController> openDetail(const std::string& content,
                                                                 const std::string& again) {
        // The rating is put on the model by hand instead of being read from the notification's
        // data. The state is POP type 1 with isActive "0", so the detail's button can later open
        // the first step without a saved document. The result is null if another screen ends up on
        // top.
        auto model = NotificationModel::parseModel(notitest::notification("n-1", "bt-pop", true));
        model->setRaringRecord(RatingRecord::pasreDataWithDict(notitest::rating("CL1", "4", content, again)));
        list->ViewDetailNotificationWith(model, openerState("1", "0"));
        settle();
        return std::dynamic_pointer_cast<NotificationDetailViewController>(navigation->topViewController());
    }
    std::shared_ptr<NotificationViewController> list;
    // The base fixture has to be ready before the list can open. Opening the list sends requests
    // of its own, so they are cleared here; tests that expect a request count of 0 depend on it.
    void SetUp() override {
        NotificationTest::SetUp();
        list = openList();
        backend.clearRequests();
    }
};

// The text of an uploaded-photo entry: its label and link, or the bare text.
std::string photoText(const UploadedPhoto& entry) {
    // An entry is either a labelled image or a bare text. Label "anh1" with link "k-1" gives
    // "anh1=k-1", and a label without a link ends in the equals sign.
    if (auto image = std::get_if<std::shared_ptr<ImageResult>>(&entry))
        return (*image)->imgLabel() + "=" + (*image)->imgLink();
    return std::get<std::string>(entry);
}

}  // namespace

TEST_F(NotificationOpenersTest, AStartedPopTypeChecklistOpensWithItsHeaderAndSavedDocument) {
    // Each case saves one answer of step 1 under the service's key and names the wizard's field
    // that must hold it, such as "cuaPhong" read back as "rst1_cp".
    struct Case {
        std::string typePop;
        std::string nib;
        json document;
        std::string field;
        std::string value;
    };
    const std::vector<Case> cases = {
        {"1", "POPRoomStep1ViewController", {{"step1", {{"cuaPhong", "1"}}}}, "rst1_cp", "1"},
        {"2", "OutdoorStep1ViewController", {{"step1", {{"voTu", "0"}}}}, "ost1_vt", "0"},
        {"3", "BuildingStep1ViewController", {{"step1", {{"nhietKe", "1"}}}}, "bst1_nk", "1"},
        {"4", "TudaunhayStep1ViewController", {{"step1", {{"kiemTraRoRiDien", "0"}}}}, "fst1_ktrrd", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typePop);
        // The flag lives in the shared registry and stays set from the previous case. Lowering it
        // first makes the later check prove that this opening raised it.
        ShareData::instance()->setIsPopActive(false);
        // The document travels as JSON text inside the JSON answer, so the opener has to parse
        // twice: the answer first, then its "data" text.
        backend.onGetPrefix(notitest::op("GetCheckListDetail"),
                            notitest::answer("0", "", {{"data", c.document.dump()}}));
        list->checkCell(openerState(c.typePop, "1"));
        settle();
        EXPECT_EQ(topScreen(), c.nib);
        // The holder is looked up by POP type, so the checks also show that the header went to the
        // holder belonging to the wizard that opened.
        auto holder = PopHolders::holderOfType(c.typePop);
        EXPECT_EQ(holder->globalCheckListId(), "CL1");
        EXPECT_EQ(holder->checkListId(), "CL1");
        EXPECT_EQ(holder->checkListName(), "POP-CL1");
        EXPECT_EQ(holder->isActive(), "1");
        EXPECT_EQ(holder->typePop(), c.typePop);
        EXPECT_EQ(holder->maintainCode(), "BT-CL1");
        EXPECT_EQ(holder->timeLine(), "01/12/2026 - 31/12/2026");
        EXPECT_EQ(holder->checkListType(), "Bảo trì định kỳ");
        // Records are addressed by step number, so record(1) is the one filled from "step1".
        EXPECT_EQ(holder->record(1)->text(c.field), c.value);
        EXPECT_TRUE(ShareData::instance()->isPopActive());
        EXPECT_EQ(requestsTo(notitest::op("GetCheckListDetail/CL1")).size(), 1u);
        // The next case needs the list as the only screen and an empty request log, or its count
        // of one detail request would include this one.
        navigation->popToRootViewControllerAnimated(false);
        backend.clearRequests();
    }
}

// A code other than "0" and a dropped connection end alike: one fixed alert, in which the
// service's own message does not appear. Only the container path has a different wording.
TEST_F(NotificationOpenersTest, OnlyADocumentOpensAStartedChecklist) {
    struct Case {
        std::string name;
        bool container;
        FakeResponse answer;
        std::string alert;
    };
    const std::vector<Case> cases = {
        {"2901", false, notitest::answer("2901", "Đang cập nhật"), "Thông Báo / Lỗi lấy thông tin POP"},
        {"other code", false, notitest::answer("5", "x"), "Thông Báo / Lỗi lấy thông tin POP"},
        {"unreachable", false, FakeResponse::dropped(), "Thông Báo / Lỗi lấy thông tin POP"},
        {"container", true, notitest::answer("5", "x"), "Thông Báo / Lỗi lấy thông tin Container"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The container flag picks both the operation that is answered and the opener that is
        // called below; the two have to match or the answer would not be used.
        backend.onGetPrefix(notitest::op(c.container ? "Cont_GetCheckListDetail" : "GetCheckListDetail"), c.answer);
        if (c.container)
            list->checkCellContainer(openerState("", "1"));
        else
            list->checkCell(openerState("1", "1"));
        settle();
        EXPECT_EQ(alertText(), c.alert);
        // One controller means that just the list is on the stack. The progress view must be gone
        // too, although the load failed.
        EXPECT_EQ(navigation->viewControllers().size(), 1u);
        EXPECT_EQ(list->hud(), nullptr);
        // The alert is closed before the next case, so that alertText() cannot read the old one.
        ASSERT_TRUE(driver.pressAlertButton("OK"));
        settle();
    }
}

TEST_F(NotificationOpenersTest, AKindWithoutAWizardOpensNothingAndANotStartedOneNeedsNoRequest) {
    // Neither type "2901" nor an empty type has a wizard, even for a started checklist. The
    // request count at the end of the test covers these two calls as well, so they must give up
    // before asking the service.
    list->checkCell(openerState("2901", "1"));
    list->checkCell(openerState("", "1"));
    settle();
    EXPECT_EQ(navigation->viewControllers().size(), 1u);

    // With isActive "0" there is no saved document to fetch, so the first step opens at once. The
    // header still has to reach the holder.
    list->checkCell(openerState("2", "0"));
    settle();
    EXPECT_EQ(topScreen(), "OutdoorStep1ViewController");
    EXPECT_EQ(ShareData::instance()->outdoorProxy()->checkListId(), "CL1");
    EXPECT_EQ(backend.requestCount(), 0u);
}

TEST_F(NotificationOpenersTest, AStartedContainerChecklistKeepsItsListsAsObjectsAndIsActive) {
    // Covers three shapes: a list of chosen options next to a plain text in step 1, a list of
    // named readings in step 8, and labelled photos in step 11.
    json document = {{"step1", {{"voCont", json::array({{{"id", "3"}, {"name", "Tốt"}}})}, {"khoaMTCuaCont", "1"}}},
                     {"step8", {{"dienApTungAccu", json::array({{{"name", "A1"}, {"value", "13.1"}},
                                                                {{"name", "A2"}, {"value", "13.0"}}})}}},
                     {"step11", {{"hinhAnh", json::array({{{"label", "anh1"}, {"link", "k-1"}}})}}}};
    backend.onGetPrefix(notitest::op("Cont_GetCheckListDetail"),
                        notitest::answer("0", "", {{"data", document.dump()}}));
    // Lowered first because the registry outlives a test; otherwise an earlier opening could make
    // the check for an active container pass.
    ShareData::instance()->setIsContainerActive(false);
    list->checkCellContainer(openerState("", "1"));
    settle();
    EXPECT_EQ(topScreen(), "ContainerStep1ViewController");
    EXPECT_TRUE(ShareData::instance()->isContainerActive());
    auto holder = ShareData::instance()->containerProxy();
    EXPECT_EQ(holder->checkListName(), "POP-CL1");
    ASSERT_EQ(holder->record(1)->list("cst1_vocontainer").size(), 1u);
    // std::get throws if the entry is held as another alternative, so this line checks both that
    // the option stayed a JSON object and that its content is whole.
    EXPECT_EQ(std::get<json>(holder->record(1)->list("cst1_vocontainer")[0]), (json{{"id", "3"}, {"name", "Tốt"}}));
    ASSERT_EQ(holder->record(8)->list("cst8_accu").size(), 2u);
    EXPECT_EQ(std::get<json>(holder->record(8)->list("cst8_accu")[1]), (json{{"name", "A2"}, {"value", "13.0"}}));
    ASSERT_EQ(holder->record(11)->url().size(), 1u);
    EXPECT_EQ(photoText(holder->record(11)->url()[0]), "anh1=k-1");
}

TEST_F(NotificationOpenersTest, TheLoadersReadReadingsToTheirBoundAndBothPhotoForms) {
    // Readings 1, 3 and 500 are taken, 501 lies past the bound and the padded "02" is not a valid
    // number form. The missing reading 2 leaves no blank: the result is 13.1, 13.3, 12.5.
    json pop = {{"step8",
                 {{"thongSoDoKiemAccu1", "13.1"}, {"thongSoDoKiemAccu3", "13.3"}, {"thongSoDoKiemAccu500", "12.5"},
                  {"thongSoDoKiemAccu501", "9"}, {"thongSoDoKiemAccu02", "9"},
                  {"hinhAnh", json::array({{{"label", "dongHoDien"}}})}}},
                {"step9", {{"hinhAnh", json::array({"link-a", "link-b"})}}}};
    auto poproom = ShareData::instance()->poproomProxy();
    // The holder is shared, so data from another opening must be cleared or it could mix with the
    // lists compared here. The loader is then called directly, without a screen or a request.
    poproom->clearAllData();
    NotificationViewController::SetupDataForPOPRoom(pop);
    EXPECT_EQ(poproom->record(8)->accu(), (std::vector<std::string>{"13.1", "13.3", "12.5"}));
    ASSERT_EQ(poproom->record(8)->url().size(), 1u);
    EXPECT_EQ(photoText(poproom->record(8)->url()[0]), "dongHoDien=");
    ASSERT_EQ(poproom->record(9)->url().size(), 2u);
    // A photo saved as a bare text stays a text and is not turned into an image with an empty
    // label.
    EXPECT_EQ(photoText(poproom->record(9)->url()[1]), "link-b");

    // The bound differs by kind of checklist: a cabinet takes reading 24 and ignores 25, where the
    // POP room goes up to 500.
    json outdoor = {{"step6", {{"thongSoDoKiemAccu24", "12.9"}, {"thongSoDoKiemAccu25", "9"}}}};
    auto cabinet = ShareData::instance()->outdoorProxy();
    cabinet->clearAllData();
    NotificationViewController::SetupDataForOutDoor(outdoor);
    EXPECT_EQ(cabinet->record(6)->accu(), (std::vector<std::string>{"12.9"}));
}

TEST_F(NotificationOpenersTest, OutsidePlantChecklistsOpenByCategoryAndTheTaskMapTakesTheFamily) {
    // A TD point not started opens at once, without a request.
    NSUserDefaults::standardUserDefaults().setString("type_checkList_ngoaivi", "BTNV");
    list->checkCellNgoaiVi(openerState("", "0", "tapdiem"), false);
    settle();
    EXPECT_EQ(topScreen(), "NgoaiViStep1ViewController");
    EXPECT_EQ(backend.requestCount(), 0u);
    auto holder = ShareData::instance()->ngoaiViProxy();
    EXPECT_EQ(holder->tdName(), "TD-CL1");
    EXPECT_EQ(holder->type(), "tapdiem");
    EXPECT_FALSE(holder->isEdit());
    // The id is also left in the user defaults, besides the holder, and the test requires both
    // routes.
    EXPECT_EQ(NSUserDefaults::standardUserDefaults().stringForKey("checklistID").value_or(""), "CL1");
    navigation->popToRootViewControllerAnimated(false);

    // A cable of each family opens the task map with that family.
    const json checklist = {{"checkListId", "CL1"}, {"status", "0"}, {"data", R"({"title": "T", "data": []})"}};
    // The mode does double duty: it is the family stored in the defaults and the prefix of the
    // operation, so "KSNV" must ask KSNV_GetCheckListDetail. A wrong family would miss the answer
    // set here.
    for (const std::string mode : {"BTNV", "KSNV"}) {
        SCOPED_TRACE(mode);
        NSUserDefaults::standardUserDefaults().setString("type_checkList_ngoaivi", mode);
        backend.onGetPrefix(notitest::op(mode + "_GetCheckListDetail"), notitest::answer("0", "", checklist));
        // Lowered in both rounds, since the first one leaves it raised and the second would then
        // prove nothing.
        ShareData::instance()->setIsButtonUpdate(false);
        list->checkCellNgoaiVi(openerState("", "1", "cap"), true);
        settle();
        auto map = topStandIn();
        ASSERT_TRUE(map);
        EXPECT_EQ(map->screenName(), "CableMapViewController");
        EXPECT_EQ(map->isTypeMain, mode);
        EXPECT_EQ(map->type, "cap");
        EXPECT_FALSE(map->isActiveKhaoSat);
        EXPECT_FALSE(map->isMaintenance) << "a notification never opens a task from a done tab";
        EXPECT_TRUE(map->navigationItem()->hidesBackButton());
        EXPECT_TRUE(ShareData::instance()->isButtonUpdate());
        EXPECT_FALSE(ShareData::instance()->isNgoaiViActive());
        navigation->popToRootViewControllerAnimated(false);
    }
}

TEST_F(NotificationOpenersTest, TheDetailShowsTheRatingAndItsButtonOpensOncePerAppearance) {
    // The stack is now the list and the detail, two controllers; the counts below build on that.
    auto detail = openDetail("<p>Đạt</p>", "Không");
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->title(), "Chi tiết đánh giá");
    EXPECT_EQ(detail->ratingLbl()->text(), "4");
    EXPECT_EQ(detail->ratingAgainLbl()->text(), "Không");
    EXPECT_EQ(detail->ratingContentWebView()->htmlString(), "<p>Đạt</p>");
    EXPECT_EQ(detail->hud(), nullptr);

    ASSERT_TRUE(driver.tap("updateInfoButton"));
    settle();
    EXPECT_EQ(topScreen(), "POPRoomStep1ViewController");
    navigation->popViewControllerAnimated(false);
    settle();
    // Back on the detail: the button works again, once.
    ASSERT_TRUE(driver.tap("updateInfoButton"));
    settle();
    // List, detail and first step make three. The screen left by the pop is not counted, so a
    // fourth would mean that the button opened twice.
    EXPECT_EQ(navigation->viewControllers().size(), 3u);
    // The detail is covered now and cannot be tapped, so its handler is called directly. It must
    // push nothing until the detail has appeared again.
    detail->updatePOPBtn_touchUpInside();
    settle();
    EXPECT_EQ(navigation->viewControllers().size(), 3u);
}

TEST_F(NotificationOpenersTest, TheAssessmentGetsItsFittedHeightOrFiftyLessWhenTallerThanTheRoom) {
    CGFloat screen = UIScreen::mainScreen().bounds().size.height;
    // The texts have 60 and 12000 characters, one meant to fit on the screen and one meant to run
    // past it.
    for (size_t length : {60u, 60u * 200u}) {
        SCOPED_TRACE(length);
        auto detail = openDetail(std::string(length, 'x'), "Có");
        ASSERT_TRUE(detail);
        CGFloat fitted = detail->ratingContentWebView()->frame().size.height;
        // The room is what is left of the screen after 80 points, the status bar and the
        // navigation bar. With a room of 700, a fitted height of 300 is kept as 300, while 900
        // becomes 850.
        CGFloat room = screen - 80 - UIApplication::sharedApplication().statusBarFrame().size.height -
                       navigation->navigationBar()->frame().size.height;
        EXPECT_EQ(detail->webViewHeightConstraint()->constant(), fitted > room ? fitted - 50 : fitted);
        // Makes sure that both branches of the rule are really reached: the short text must fit
        // and the long one must not, whatever the size of the screen.
        EXPECT_EQ(fitted > room, length > 60u);
        navigation->popToRootViewControllerAnimated(false);
        settle();
    }
}
