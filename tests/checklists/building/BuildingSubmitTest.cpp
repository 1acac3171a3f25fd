// The end of the building and cross-connect checklists: the two documents
// of each, the send from B6 and F3 with its outcomes, and keeping a run for
// a later upload.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "checklists/hub/MainPOPViewController.h"
#include "foundation/registries/ShareData.h"
#include "foundation/store/CoreDataHandler.h"
#include "platform/ui/Device.h"
#include "tests/checklists/building/BuildingTestSupport.h"
#include "tests/support/TestEnvironment.h"

using nlohmann::json;
using hubtest::op;

namespace {

// The digit after the prefix is the step the photograph belongs to, 2 or 6, and the closing number
// differs too, so the two names never collide.
const std::string kBuildingStep2Photo = "IOS_VIZuv_2_TN-07_CL7_20261216_1797379200000";
const std::string kBuildingStep6Photo = "IOS_VIZuv_6_TN-07_CL7_20261216_1797379200100";

// Parses twice because the steps travel as JSON text inside the JSON body. The get of a string
// throws when checkListData is a nested object, so a body of the wrong shape fails the test
// instead of passing unnoticed.
json buildingStepsOf(const std::string& uploadBody) {
    return json::parse(json::parse(uploadBody).at("checkListData").get<std::string>());
}

// Adds a B6 that is ready to send to the shared fixture, and a filter that picks the checklist
// posts out of everything the scripted back end recorded.
class BuildingSubmitTest : public BuildingTest {
protected:
    // B6 over a run with a new photograph in step 2 and one in step 6.
    std::shared_ptr<BuildingStep6ViewController> openB6WithPhotos() {
        // The step 1 and step 2 values go straight into the records of the shared holder, since no
        // screen of those steps is opened. The step 6 photograph goes through the grid of the open
        // screen instead. Slot 1 gives it the label that is later sent as "other2".
        building()->bst1Record()->setText("bst1_nd", "26");
        building()->bst2Record()->urlImage().push_back(hubtest::photo(kBuildingStep2Photo, "taiSanPOP1", 30));
        auto b6 = open<BuildingStep6ViewController>("BuildingStep6ViewController");
        auto photo = hubtest::photo(kBuildingStep6Photo, "", 20);
        b6->grid()->fill(1, photo);
        return b6;
    }
    // Photograph uploads go to another path and are not counted here, so a size of 1 means exactly
    // one submission however many photographs went before it.
    std::vector<RecordedRequest> posts() const { return backend.requestsTo("POST", op("UpdateCheckListData")); }
};

// B6 is constructed but never shown, so both documents must come from the holder that SetUp
// cleared and not from the fields of a screen. The upload form wraps the steps in a body, while
// the local form is the steps text itself.
TEST_F(BuildingSubmitTest, AClearedBuildingRunSendsAnEmptyThermometerAndNoReadings) {
    auto b6 = std::make_shared<BuildingStep6ViewController>();
    auto upload = json::parse(b6->createJSON());
    EXPECT_EQ(upload.at("checkListId"), "CL7");
    EXPECT_EQ(upload.at("forceUpdate"), "0");
    for (const auto& steps : {buildingStepsOf(b6->createJSON()), json::parse(b6->createJSONSaveLocal())}) {
        // Presence is asserted first because steps is const, and operator[] on a const json object
        // is undefined for a missing key.
        ASSERT_TRUE(steps.at("step1").contains("nhietKe"));
        EXPECT_EQ(steps["step1"]["nhietKe"], "");
        EXPECT_EQ(steps["step1"]["title"], "Kiểm tra tổng quan bên trong");
        EXPECT_EQ(steps["step5"]["enable"], "");
        EXPECT_EQ(steps["step6"]["hinhAnh"], json::array());
        // A search by rfind from position 0 can match only at the start of the key, so npos means
        // the key does not begin with the prefix. No numbered reading may appear, not even an
        // empty one.
        for (const auto& [key, value] : steps["step5"].items())
            EXPECT_EQ(key.rfind("thongSoDoKiemAccu", 0), std::string::npos) << key;
    }
    // The list's length decides how many members are written, numbered from 1: index 0 becomes
    // thongSoDoKiemAccu1, index 2 becomes thongSoDoKiemAccu3, and a fourth does not exist.
    building()->bst5Record()->accu() = {"12.1", "12.2", "12.3"};
    auto step5 = buildingStepsOf(b6->createJSON())["step5"];
    EXPECT_EQ(step5["thongSoDoKiemAccu1"], "12.1");
    EXPECT_EQ(step5["thongSoDoKiemAccu3"], "12.3");
    EXPECT_FALSE(step5.contains("thongSoDoKiemAccu4"));
    // The texts are compared, not the parsed values, so a difference in member order or spacing
    // fails as well.
    EXPECT_EQ(b6->createJSON(), MainPOPViewController().createJSONBuilding()) << "one document for hub and B6";
}

TEST_F(BuildingSubmitTest, ACrossConnectNoteIsEscapedAndTheHubBuildsTheSameDocument) {
    // The note holds real quotes, one backslash and one line break, the characters JSON must
    // escape. They are escaped once in the steps text and again when that text becomes a string in
    // the body.
    crossConnect()->fst3Record()->setText("fst3_note", "Tủ \"A\" \\ hỏng\nđã sửa");
    auto f3 = std::make_shared<TudaunhayStep3ViewController>();
    std::string upload = f3->createJSON();
    std::string data = json::parse(upload).at("checkListData").get<std::string>();
    // The outer parse has taken off one level of escaping. In the raw literal each backslash
    // stands for itself, so the line break is expected as the two characters backslash and n.
    EXPECT_NE(data.find(R"("ghiChu":"Tủ \"A\" \\ hỏng\nđã sửa")"), std::string::npos) << data;
    EXPECT_NE(upload.find("Tủ"), std::string::npos) << "Vietnamese letters are written as they are";
    // This looks for a backslash followed by u, the start of a numeric escape. The note's own
    // backslash is followed by a space, so it cannot cause a false match.
    EXPECT_EQ(upload.find("\\u"), std::string::npos);
    EXPECT_EQ(buildingStepsOf(upload)["step3"]["ghiChu"], "Tủ \"A\" \\ hỏng\nđã sửa");
    EXPECT_EQ(buildingStepsOf(upload)["step1"]["kiemTraRoRiDien"], "");
    EXPECT_EQ(upload, MainPOPViewController().createJSONTudaunhay());
}

// One row holds the scripted answers and the outcome expected from them. An empty title or message
// means that text is not checked.
struct BuildingSendCase {
    // Also serves as the test's name suffix, so it must be unique and made of letters, digits and
    // underscores. The test body compares it with "session" and "photo_failed", so renaming those
    // rows changes what is checked.
    std::string name;
    FakeResponse upload;
    FakeResponse post;
    bool offlineAtPost;
    std::string title;
    std::string message;
    bool backAtHub;
};

class SendOutcomeTest : public BuildingSubmitTest, public ::testing::WithParamInterface<BuildingSendCase> {
protected:
    // The network status is static and outlives the test; without this reset the offline row would
    // leave later tests without a connection.
    void TearDown() override {
        Reachability::setStatus(ReachableViaWiFi);
        BuildingSubmitTest::TearDown();
    }
};

// Each row drives the same press of the upload button, then checks the alert, the number of posts,
// the screen on top and where the photographs ended up.
TEST_P(SendOutcomeTest, TheSendEndsOnlyOnZeroAndOtherwiseStaysWithTheRun) {
    const auto& c = GetParam();
    backend.on("POST", "/files/upload", c.upload);
    backend.on("POST", op("UpdateCheckListData"), c.post);
    auto b6 = openB6WithPhotos();
    ASSERT_TRUE(driver.tap("btnUpload"));
    if (c.offlineAtPost) {
        // Offline while the last photograph's answer is on its way.
        backend.waitForRequests(3);
        // The row's delayed upload answer keeps the send waiting, so the status changes before the
        // checklist post is tried.
        Reachability::setStatus(NotReachable);
    }
    // Waits for the alert first, then lets the remaining work finish, so the top screen and the
    // overlay are read in their final state.
    testenv::pumpUntil([&] { return driver.topAlert().has_value(); });
    settle();
    auto alert = driver.topAlert();
    ASSERT_TRUE(alert);
    if (!c.title.empty()) {
        EXPECT_EQ(alert->title, c.title);
    }
    if (!c.message.empty()) {
        EXPECT_EQ(alert->message, c.message);
    }
    if (c.name == "session") {
        EXPECT_EQ(alert->buttons, (std::vector<std::string>{"Huỷ", "Thử Lại"}));
    }
    // A failed photograph or a lost connection stops the send before the post. A refusal or an
    // ended session is an answer to the post, so one was made.
    EXPECT_EQ(posts().size(), c.name == "photo_failed" || c.offlineAtPost ? 0u : 1u);
    EXPECT_EQ(topScreen(), c.backAtHub ? "BuildingHubStandIn" : "BuildingStep6ViewController");
    EXPECT_FALSE(b6->hud()) << "the overlay comes down";
    auto step2 = building()->bst2Record();
    if (c.backAtHub) {
        EXPECT_TRUE(step2->url().empty());
        EXPECT_TRUE(step2->urlImage().empty());
        EXPECT_EQ(building()->bst1Record()->text("bst1_nd"), "26") << "only the photo lists are emptied";
    } else if (c.name == "photo_failed") {
        EXPECT_EQ(step2->urlImage().size(), 1u) << "the photograph waits for the next press";
        // The run stays to be sent again or kept: the way back is open again.
        EXPECT_TRUE(b6->navigationItem()->leftBarButtonItem()->isEnabled());
    } else {
        ASSERT_EQ(step2->url().size(), 1u) << "the stored photograph stays filed under its step";
        // std::get throws if the entry holds another type, so this also requires the stored
        // photograph to be filed as an ImageResult.
        EXPECT_EQ(std::get<std::shared_ptr<ImageResult>>(step2->url()[0])->imgLink(), "key-a");
        EXPECT_EQ(building()->bst6Record()->url().size(), 1u);
    }
    // The session alert is left unanswered because its last button is "Thử Lại", which is not a
    // plain dismissal.
    if (c.name != "session") {
        driver.pressAlertButton(alert->buttons.back());
        settle();
        EXPECT_FALSE(driver.topAlert()) << "one alert per outcome";
    }
}

// The offline and photo_failed rows still script an accepting answer to the post, so their failure
// can come only from the connection or the upload.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, SendOutcomeTest,
    ::testing::Values(
        BuildingSendCase{"accepted", hubtest::stored("key-a"),
                 FakeResponse::json(FakeBackend::envelope("0", "Cập nhật thành công.")), false, "Thông Báo",
                 "Cập nhật thành công.", true},
        BuildingSendCase{"session", hubtest::stored("key-a"), FakeResponse::json(FakeBackend::envelope("3", "Hết phiên")),
                 false, "", "Hết phiên", false},
        BuildingSendCase{"refused", hubtest::stored("key-a"),
                 FakeResponse::json(FakeBackend::envelope("9", "Checklist đã đóng")), false, "Thông Báo",
                 "Checklist đã đóng", false},
        BuildingSendCase{"offline", hubtest::stored("key-a").withDelay(0.4),
                 FakeResponse::json(FakeBackend::envelope("0", "Cập nhật thành công.")), true, "Có lỗi xảy ra",
                 "Vui lòng kiểm tra kết nối mạng và thử lại", false},
        BuildingSendCase{"photo_failed", FakeResponse::withStatus(500), FakeResponse::json(FakeBackend::envelope("0", "")),
                 false, "Lỗi", "", false}),
    [](const ::testing::TestParamInfo<BuildingSendCase>& info) { return info.param.name; });

TEST_F(BuildingSubmitTest, ASlowSendIsOneSubmissionThatEndsBackAtTheHub) {
    const struct {
        const char* name;
        bool building;
    } cases[] = {{"building final step B6, with photographs", true}, {"cross-connect final step F3", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both rounds share one back end; without this the second would also see the first round's
        // requests.
        backend.clearRequests();
        // Only the B6 round has photographs to use these two answers; F3 is opened without any.
        backend.on("POST", "/files/upload", std::vector<FakeResponse>{hubtest::stored("key-2"), hubtest::stored("key-6")});
        backend.on("POST", op("UpdateCheckListData"), FakeResponse::json(FakeBackend::envelope("0", "Cập nhật thành công.")));
        std::shared_ptr<FinalStepViewController> last;
        if (c.building)
            last = openB6WithPhotos();
        else
            last = open<TudaunhayStep3ViewController>("TudaunhayStep3ViewController");
        expectFinalStepSubmission(c.name, last, "Cập nhật thành công.");
    }
}

// Follows values entered in three steps to the body really posted, rather than to a document built
// on request.
TEST_F(BuildingSubmitTest, TheSentDocumentFilesEachStoredPhotographUnderItsStep) {
    // The answers are handed out in order, so the links expected below also show that the step 2
    // photograph is uploaded before the step 6 one.
    backend.on("POST", "/files/upload", std::vector<FakeResponse>{hubtest::stored("key-2"), hubtest::stored("key-6")});
    backend.on("POST", op("UpdateCheckListData"), FakeResponse::json(FakeBackend::envelope("0", "Xong")));
    openB6WithPhotos();
    driver.replaceText("txt_note", "Sơn lại cửa");
    ASSERT_TRUE(driver.tap("btnUpload"));
    backend.waitForRequests(4);
    settle();
    ASSERT_EQ(posts().size(), 1u);
    auto steps = buildingStepsOf(posts()[0].body);
    EXPECT_EQ(steps["step2"]["hinhAnh"], json::parse(R"([{"link":"key-2","label":"taiSanPOP1"}])"));
    EXPECT_EQ(steps["step6"]["hinhAnh"], json::parse(R"([{"link":"key-6","label":"other2"}])"));
    EXPECT_EQ(steps["step6"]["ghiChu"], "Sơn lại cửa");
    EXPECT_EQ(steps["step1"]["nhietDoPop"], "26");
    EXPECT_EQ(steps["step1"]["nhietKe"], "");
}

// Keeps a run of each kind and reads it back from the store, then checks that the same button is
// hidden once the run counts as active.
TEST_F(BuildingSubmitTest, KeptRunsCarryTheirKindAndAStartedRunCannotBeKept) {
    struct Case {
        std::string nib;
        std::string typePop;
    } cases[] = {{"BuildingStep6ViewController", "3"}, {"TudaunhayStep3ViewController", "4"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nib);
        auto last = open<WizardLastStepViewController>(c.nib);
        EXPECT_FALSE(last->btnUploadLater()->isHidden());
        driver.replaceText("txt_note", "Để sau");
        ASSERT_TRUE(driver.tap("btnUploadLater"));
        testenv::pumpUntil([&] { return driver.topAlert().has_value(); });
        settle();
        auto alert = driver.topAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message, "Hoàn thành quá trình lưu trữ, bạn có thể upload sau ca bảo trì.");
        EXPECT_EQ(topScreen(), "BuildingHubStandIn");
        driver.pressAlertButton("OK");
        auto kept = CoreDataHandler::getInstance()->getListPopWaitUpload();
        ASSERT_TRUE(kept);
        ASSERT_FALSE(kept->empty());
        // The row just kept is read from the end, since the first round's row may still stand
        // before it.
        const auto& row = kept->back();
        EXPECT_EQ(row.typeChecklist(), "Pop");
        EXPECT_EQ(row.typePop(), c.typePop);
        EXPECT_EQ(row.checklistID(), "CL7");
        EXPECT_EQ(row.objectName(), "TN-07");
        // One parse is enough here: a kept row holds the steps text without the upload body around
        // it.
        auto steps = json::parse(row.dataJson());
        EXPECT_EQ(steps[c.typePop == "3" ? "step6" : "step3"]["ghiChu"], "Để sau");
    }
    // Set before the screens are opened again, so that each new one loads with the run already
    // started.
    ShareData::instance()->setIsPopActive(true);
    for (const auto& c : cases) {
        auto last = open<WizardLastStepViewController>(c.nib);
        EXPECT_TRUE(last->btnUploadLater()->isHidden()) << c.nib;
    }
}

}  // namespace
