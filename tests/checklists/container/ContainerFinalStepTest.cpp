// The container wizard's last step: the document in both forms, the upload
// now (photographs of every step through the gateway, each link under its
// own step, one post), what a refusal, a dropped post and a refused
// photograph leave, keeping for later and the kept run uploaded from the
// list's third tab.
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "checklists/container/ContainerProxy.h"
#include "checklists/container/ContainerStep11ViewController.h"
#include "checklists/hub/ChecklistCodec.h"
#include "foundation/utilities/AlertTexts.h"
#include "foundation/controls/FoundationScreens.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/registries/ShareData.h"
#include "foundation/store/CoreDataHandler.h"
#include "foundation/utilities/Crypto.h"
#include "platform/core/Foundation.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/SideMenuContainer.h"
#include "tests/checklists/container/ContainerTestSupport.h"
#include "tests/support/SubmissionChecks.h"
#include "tests/support/TestEnvironment.h"

using nlohmann::json;

namespace {

const char* const kGatewayUpload = "/gateway/int-upload/api/Map/File/Post";

std::shared_ptr<PhotoUpload> finalPhoto(int step, const std::string& label, int serial) {
    auto photo = std::make_shared<PhotoUpload>();
    photo->setName("TavelinBTContainerIOSCT_A_CT8_" + std::to_string(step) + "_IMG" + std::to_string(serial) + ".JPG");
    photo->setLabel(label);
    std::vector<uint8_t> rgba(8 * 8 * 4, static_cast<uint8_t>(40 * serial));
    auto image = UIImage::imageWithRGBA(8, 8, rgba);
    photo->setImage(image);
    // A photograph's own bytes are its JPEG, as the camera and the library
    // hand it over: a kept run files them as they are.
    auto jpeg = UIImageJPEGRepresentation(image, 0.9);
    photo->setSize(static_cast<int>(jpeg.size()));
    photo->setDataImage(std::move(jpeg));
    return photo;
}

FakeResponse gatewayLink(const std::string& text) {
    return FakeResponse::json(json{{"ErrorCode", "0"}, {"Result", text}}.dump());
}

class ContainerFinalStepTest : public ContainerListTest {
protected:
    void SetUp() override {
        ContainerListTest::SetUp();
        registerFoundationScreens();
        auto run = state();
        run->setCheckListId("CT8");
        run->setCheckListName("CT_A");
        run->setTypePop("");
        run->setCheckNamePop("Container");
        run->setMaintainCode("BT-CT8");
        run->setTimeLine("15/12/2026");
        run->setCheckListType("Bảo trì định kỳ");
        run->clearAllData();
        ShareData::instance()->setIsContainerActive(false);
        backend.onGetPrefix(containertest::op("Cont_GetCheckListByUser2/"), containertest::rows({}));
    }

    static std::shared_ptr<ContainerProxy> state() { return ShareData::instance()->containerProxy(); }

    std::shared_ptr<ContainerStep11ViewController> open() {
        openList();
        auto screen = std::make_shared<ContainerStep11ViewController>();
        navigation->pushViewController(screen, false);
        settle();
        return screen;
    }
    // Photographs of steps 1 and 3, and one stored earlier in step 3.
    void photosInStepsOneAndThree() {
        state()->cst1Record()->cst1_urlImage() = {finalPhoto(1, "imgTongQuatCont", 1)};
        state()->cst3Record()->cst3_urlImage() = {finalPhoto(3, "imgManHinhA", 2)};
        state()->cst3Record()->cst3_url().push_back(ImageResult::parseDataWithImgLink("old/3", "imgTongQuat"));
    }
    void tapAndWait(const std::string& button, size_t requests) {
        size_t before = backend.requestCount();
        ASSERT_TRUE(driver.tap(button));
        backend.waitForRequests(before + requests);
        settle();
    }
    std::vector<RecordedRequest> photos() const { return backend.requestsTo("POST", kGatewayUpload); }
    std::vector<RecordedRequest> posts() const {
        return backend.requestsTo("POST", containertest::op("Cont_UpdateCheckListData"));
    }
    static json stepsOf(const RecordedRequest& post) {
        return json::parse(json::parse(post.body).at("checkListData").get<std::string>());
    }
    static std::string fileNameIn(const RecordedRequest& request) {
        auto at = request.body.find("filename=");
        auto end = request.body.find("\r\n", at);
        return request.body.substr(at + 9, end - at - 9);
    }
    std::string closeAlert(const std::string& expectedTitle) {
        auto alert = driver.topAlert();
        if (!alert) return "(no alert)";
        EXPECT_EQ(alert->title, expectedTitle);
        driver.pressAlertButton(alert->buttons.empty() ? "OK" : alert->buttons.front());
        settle();
        return alert->message;
    }
};

// ==== The document =====================================================================

TEST_F(ContainerFinalStepTest, AnUntouchedChecklistGivesEmptyTextsAndListsInBothForms) {
    auto screen = open();
    EXPECT_EQ(screen->title(), "Bước bảo trì 11");
    json envelope = json::parse(screen->createJSON());
    std::set<std::string> keys;
    for (const auto& item : envelope.items()) keys.insert(item.key());
    EXPECT_EQ(keys, (std::set<std::string>{"checkListId", "checkListData"}));
    EXPECT_EQ(envelope.at("checkListId"), "CT8");
    json steps = json::parse(envelope.at("checkListData").get<std::string>());
    json local = json::parse(screen->createJSONSaveLocal());
    for (const json* form : {&steps, &local}) {
        const json& step6 = form->at("step6");
        EXPECT_EQ(step6.at("title"), "Kiểm tra hoạt động máy phát điện");
        EXPECT_EQ(step6.at("congSuatPhat"), "");
        EXPECT_EQ(step6.at("cheDoHoatDongMP"), json::array());
        EXPECT_EQ(step6.at("hinhAnh"), json::array());
        EXPECT_EQ(form->at("step8").at("dienApTungAccu"), json::array());
        EXPECT_EQ(form->at("step9").at("thietBiKhac"), json::array());
        std::set<std::string> step11;
        for (const auto& item : form->at("step11").items()) step11.insert(item.key());
        EXPECT_EQ(step11, (std::set<std::string>{"title", "ghiChu", "hinhAnh"}));
        EXPECT_EQ(form->at("step11").at("title"), "Các kế hoạch khác (nếu có)");
    }
}

TEST_F(ContainerFinalStepTest, ANoteSurvivesBothDecodingsAndOnlyQuotesBackslashesAndControlsAreEscaped) {
    const std::string note = "Ống \"A\" \\ ODF/2\nhết";
    auto screen = open();
    ASSERT_TRUE(driver.replaceText("ghiChuTxt", note));
    screen->saveData();
    std::string text = screen->createJSON();
    EXPECT_NE(text.find("Kiểm tra tình trạng rack, thang cáp, ODF"), std::string::npos) << "letters unescaped";
    EXPECT_EQ(text.find("\\/"), std::string::npos) << "\"/\" is not escaped";
    EXPECT_EQ(text.find("\": "), std::string::npos) << "compact";
    EXPECT_EQ(text.find("\n"), std::string::npos) << "compact, and the line break escaped";
    json steps = json::parse(json::parse(text).at("checkListData").get<std::string>());
    EXPECT_EQ(steps.at("step11").at("ghiChu"), note);
    EXPECT_EQ(json::parse(screen->createJSONSaveLocal()).at("step11").at("ghiChu"), note);
}

TEST_F(ContainerFinalStepTest, ANewPhotographTravelsOnlyInTheLocalFormAndAStoredOneOnlyInTheUploadForm) {
    photosInStepsOneAndThree();
    auto screen = open();
    json steps = json::parse(json::parse(screen->createJSON()).at("checkListData").get<std::string>());
    EXPECT_EQ(steps.at("step1").at("hinhAnh"), json::array());
    EXPECT_EQ(steps.at("step3").at("hinhAnh"), json::parse(R"([{"link":"old/3","label":"imgTongQuat"}])"));
    json local = json::parse(screen->createJSONSaveLocal());
    ASSERT_EQ(local.at("step1").at("hinhAnh").size(), 1u);
    const json& entry = local.at("step1").at("hinhAnh")[0];
    EXPECT_EQ(entry.at("name"), "TavelinBTContainerIOSCT_A_CT8_1_IMG1.JPG");
    EXPECT_EQ(entry.at("label"), "imgTongQuatCont");
    auto bytes = Crypto::base64Decode(entry.at("image").get<std::string>());
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(UIImage::imageWithData(*bytes)) << "a JPEG picture";
}

// ==== Upload now ========================================================================

TEST_F(ContainerFinalStepTest, UploadNowSendsStepOneFirstFilesEachLinkUnderItsStepAndPostsOnce) {
    photosInStepsOneAndThree();
    backend.on("POST", kGatewayUpload,
               std::vector<FakeResponse>{gatewayLink("upload/x/a_b_c_9_IMG1.JPG"), gatewayLink("g/3")});
    backend.on("POST", containertest::op("Cont_UpdateCheckListData"),
               FakeResponse::json(FakeBackend::envelope("0", "Cập nhật checklist thành công.")));
    auto screen = open();
    EXPECT_FALSE(screen->uploadSauBtn()->isHidden());
    tapAndWait("uploadLuonBtn", 2 * 2 + 1);
    ASSERT_EQ(photos().size(), 2u);
    EXPECT_EQ(fileNameIn(photos()[0]), "TavelinBTContainerIOSCT_A_CT8_1_IMG1.JPG");
    EXPECT_EQ(fileNameIn(photos()[1]), "TavelinBTContainerIOSCT_A_CT8_3_IMG2.JPG");
    ASSERT_EQ(posts().size(), 1u);
    EXPECT_EQ(backend.requests().back().path, containertest::op("Cont_UpdateCheckListData"))
        << "the post follows the last photograph";
    json steps = stepsOf(posts()[0]);
    EXPECT_EQ(steps.at("step1").at("hinhAnh"),
              json::parse(R"([{"link":"upload/x/a_b_c_9_IMG1.JPG","label":"imgTongQuatCont"}])"));
    EXPECT_EQ(steps.at("step3").at("hinhAnh"), json::parse(R"([{"link":"old/3","label":"imgTongQuat"},
                                                                {"link":"g/3","label":"imgManHinhA"}])"));
    EXPECT_EQ(steps.at("step9").at("hinhAnh"), json::array());

    EXPECT_EQ(closeAlert("Thông Báo"), "Cập nhật checklist thành công.");
    EXPECT_EQ(topScreen(), MainContainerViewController::kNibName);
    for (int step = 1; step <= 11; ++step) {
        EXPECT_TRUE(state()->record(step)->url().empty()) << step;
        EXPECT_TRUE(state()->record(step)->urlImage().empty()) << step;
    }
    EXPECT_TRUE(ProgressHUD::visibleHUDs().empty());
}

TEST_F(ContainerFinalStepTest, ARefusedOrDroppedPostChangesNothingAndTheStepStays) {
    photosInStepsOneAndThree();
    backend.on("POST", kGatewayUpload, std::vector<FakeResponse>{gatewayLink("g/1"), gatewayLink("g/3")});
    backend.on("POST", containertest::op("Cont_UpdateCheckListData"),
               std::vector<FakeResponse>{FakeResponse::json(FakeBackend::envelope("5", "Checklist đã quá hạn")),
                                         FakeResponse::dropped(),
                                         FakeResponse::json(FakeBackend::envelope("0", "Xong"))});
    auto screen = open();
    tapAndWait("uploadLuonBtn", 5);
    EXPECT_EQ(closeAlert("Thông Báo"), "Checklist đã quá hạn");
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_TRUE(screen->navigationItem()->leftBarButtonItem()->isEnabled()) << "the run can be left again";
    EXPECT_EQ(state()->cst3Record()->cst3_url().size(), 2u) << "the filed links stay";
    EXPECT_TRUE(ProgressHUD::visibleHUDs().empty());

    tapAndWait("uploadLuonBtn", 1);
    EXPECT_EQ(photos().size(), 2u) << "stored photographs are not sent again";
    EXPECT_EQ(closeAlert("Lỗi").empty(), false);
    EXPECT_EQ(navigation->topViewController(), screen);

    tapAndWait("uploadLuonBtn", 1);
    ASSERT_EQ(posts().size(), 3u);
    json steps = stepsOf(posts()[2]);
    EXPECT_EQ(steps.at("step1").at("hinhAnh").size(), 1u);
    EXPECT_EQ(steps.at("step3").at("hinhAnh").size(), 2u);
    EXPECT_EQ(closeAlert("Thông Báo"), "Xong");
    EXPECT_EQ(topScreen(), MainContainerViewController::kNibName);
}

TEST_F(ContainerFinalStepTest, AfterARefusedPhotographASecondPressSendsOnlyTheRestAndNoSlotGetsTwoLinks) {
    photosInStepsOneAndThree();
    state()->cst3Record()->cst3_urlImage().push_back(finalPhoto(3, "imgKhac", 3));
    backend.on("POST", kGatewayUpload,
               std::vector<FakeResponse>{gatewayLink("g/1"), FakeResponse::json(R"({"ErrorCode":"1","Result":""})"),
                                         gatewayLink("g/3"), gatewayLink("g/4")});
    backend.on("POST", containertest::op("Cont_UpdateCheckListData"),
               FakeResponse::json(FakeBackend::envelope("0", "Xong")));
    auto screen = open();
    tapAndWait("uploadLuonBtn", 4);
    EXPECT_FALSE(closeAlert("Lỗi").empty());
    EXPECT_TRUE(posts().empty());
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_TRUE(screen->navigationItem()->leftBarButtonItem()->isEnabled());

    tapAndWait("uploadLuonBtn", 2 * 2 + 1);
    ASSERT_EQ(photos().size(), 4u);
    EXPECT_EQ(fileNameIn(photos()[2]), "TavelinBTContainerIOSCT_A_CT8_3_IMG2.JPG");
    EXPECT_EQ(fileNameIn(photos()[3]), "TavelinBTContainerIOSCT_A_CT8_3_IMG3.JPG");
    ASSERT_EQ(posts().size(), 1u);
    json steps = stepsOf(posts()[0]);
    EXPECT_EQ(steps.at("step1").at("hinhAnh"), json::parse(R"([{"link":"g/1","label":"imgTongQuatCont"}])"));
    EXPECT_EQ(steps.at("step3").at("hinhAnh").size(), 3u);
}

TEST_F(ContainerFinalStepTest, ASlowUploadIsOneSubmissionUntilItsOutcomeIsAnsweredAndTheAnswerReachesTheStep) {
    testenv::HeldSendCase rows[] = {
        {"a photograph is out, then refused", kGatewayUpload, "5", "Checklist đã quá hạn", false},
        {"the post is out, then accepted", containertest::op("Cont_UpdateCheckListData"), "0", "Xong", true},
    };
    for (const auto& r : rows) {
        photosInStepsOneAndThree();
        backend.on("POST", kGatewayUpload, std::vector<FakeResponse>{gatewayLink("g/1"), gatewayLink("g/3")});
        backend.on("POST", containertest::op("Cont_UpdateCheckListData"),
                   FakeResponse::json(FakeBackend::envelope(r.code, r.message)));
        auto screen = open();
        auto container = testenv::putInSideMenu(*window, navigation);
        settle();
        ASSERT_EQ(navigation->topViewController(), screen);

        auto row = testenv::heldSendRow(r, driver, "uploadLuonBtn", [&] {
            screen->uploadLuonBtn()->sendActionsForControlEvents(UIControlEventTouchUpInside);
        });
        row.afterOutcome = [&] {
            if (r.leaves)
                EXPECT_EQ(topScreen(), MainContainerViewController::kNibName) << "left once the success was answered";
            else
                EXPECT_EQ(navigation->topViewController(), screen) << "the step that sent hears its answer";
            EXPECT_TRUE(ProgressHUD::visibleHUDs().empty());
        };
        testenv::expectOneSubmission({backend, driver, *container}, row);
    }
}

// The session given up ("Huỷ" on the probe's prompt) while the checklist's
// post is out, the same person signing in again before or after its answer:
// the step is a send again until its outcome, so the run, still checked in,
// is never reported left unfinished; its success leaves for the list once
// answered, and each photograph and the post went once.
TEST_F(ContainerFinalStepTest, APostOfASessionGivenUpIsASendAgainForTheSamePerson) {
    for (bool signInFirst : {false, true}) {
        photosInStepsOneAndThree();
        state()->setIsActive("0");
        backend.on("POST", kGatewayUpload, std::vector<FakeResponse>{gatewayLink("g/1"), gatewayLink("g/3")});
        backend.on("POST", containertest::op("Cont_UpdateCheckListData"),
                   FakeResponse::json(FakeBackend::envelope("0", "Xong")));
        backend.on("POST", containertest::op("Cont_UpdateStatusCheckList"),
                   FakeResponse::json(FakeBackend::envelope("0", "")));
        auto screen = open();
        auto container = testenv::putInSideMenu(*window, navigation);
        settle();
        backend.clearRequests();

        testenv::SubmissionRow row;
        row.name = "the post out, then accepted";
        row.heldPath = containertest::op("Cont_UpdateCheckListData");
        row.outcome = "Xong";
        row.send = [&] { ASSERT_TRUE(driver.tap("uploadLuonBtn")); };
        row.sendAgain = [&] { screen->uploadLuonBtn()->sendActionsForControlEvents(UIControlEventTouchUpInside); };
        row.afterOutcome = [&] {
            EXPECT_EQ(topScreen(), MainContainerViewController::kNibName) << "left for the list once answered";
            EXPECT_EQ(photos().size(), 2u) << "each photograph went once";
            EXPECT_EQ(posts().size(), 1u) << "the post went once";
            EXPECT_TRUE(backend.requestsTo("POST", containertest::op("Cont_UpdateStatusCheckList")).empty())
                << "the run is never reported left unfinished";
        };
        testenv::expectSendOfAGivenUpSession({backend, driver, *container}, row, signInFirst);
        window->setRootViewController(nullptr);
        settle();
    }
}

// ==== Keep for later ============================================================================

TEST_F(ContainerFinalStepTest, KeepForLaterStoresOneContainerRowAndTheListShowsTheMessage) {
    state()->cst2Record()->setCst2_ndcontainer("27");
    auto screen = open();
    screen->grid()->fill(1, finalPhoto(11, "", 5));
    ASSERT_TRUE(driver.tap("uploadSauBtn"));
    testenv::pumpUntil([&] { return topScreen() == MainContainerViewController::kNibName; });
    settle();
    auto alert = driver.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "Hoàn thành quá trình lưu trữ, bạn có thể upload sau ca bảo trì.");
    auto rows = CoreDataHandler::getInstance()->getListPopWaitUpload();
    ASSERT_EQ(rows->size(), 1u);
    const auto& row = rows->front();
    EXPECT_EQ(row.checklistID(), "CT8");
    EXPECT_EQ(row.typeChecklist(), "Container");
    EXPECT_EQ(row.objectTitle(), "Container");
    EXPECT_EQ(row.objectName(), "CT_A");
    EXPECT_EQ(row.maintainCode(), "BT-CT8");
    EXPECT_EQ(row.timeLine(), "15/12/2026");
    EXPECT_EQ(row.checkListType(), "Bảo trì định kỳ");
    EXPECT_EQ(row.cabtype(), "");
    json local = json::parse(row.dataJson());
    EXPECT_EQ(local.at("step2").at("nhietDoCont"), "27");
    ASSERT_EQ(local.at("step11").at("hinhAnh").size(), 1u);
    EXPECT_EQ(local.at("step11").at("hinhAnh")[0].at("label"), "imgKhac2");
    EXPECT_TRUE(posts().empty());
}

TEST_F(ContainerFinalStepTest, ARefusedInsertKeepsTheStepAndAResumedChecklistCannotBeKept) {
    // A folder where the store's file should be: the store cannot open it.
    std::filesystem::create_directories(std::filesystem::path(DevicePaths::documentsDirectory()) /
                                        CoreDataHandler::kStoreFileName / "taken");
    CoreDataHandler::resetForTesting();
    auto screen = open();
    ASSERT_FALSE(screen->uploadSauBtn()->isHidden());
    ASSERT_TRUE(driver.tap("uploadSauBtn"));
    testenv::pumpUntil([&] { return driver.topAlert().has_value(); });
    settle();
    EXPECT_EQ(closeAlert("Thông Báo"), std::string(AlertTexts::kStoreUnreadable));
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_FALSE(screen->hud());

    ShareData::instance()->setIsContainerActive(true);
    auto resumed = std::make_shared<ContainerStep11ViewController>();
    navigation->pushViewController(resumed, false);
    settle();
    EXPECT_TRUE(resumed->uploadSauBtn()->isHidden());
}

TEST_F(ContainerFinalStepTest, ARunKeptAfterAPartialUploadIsSentFromTheListWithEveryLinkOnce) {
    photosInStepsOneAndThree();
    backend.on("POST", kGatewayUpload,
               std::vector<FakeResponse>{gatewayLink("g/1"), FakeResponse::dropped(), gatewayLink("g/3")});
    backend.on("POST", containertest::op("Cont_UpdateCheckListData"),
               FakeResponse::json(FakeBackend::envelope("0", "Đã cập nhật")));
    auto screen = open();
    tapAndWait("uploadLuonBtn", 4);
    closeAlert("Lỗi");
    ASSERT_TRUE(driver.tap("uploadSauBtn"));
    testenv::pumpUntil([&] { return topScreen() == MainContainerViewController::kNibName; });
    settle();
    closeAlert("Thông Báo");
    json local = json::parse(CoreDataHandler::getInstance()->getListPopWaitUpload()->front().dataJson());
    EXPECT_EQ(local.at("step1").at("hinhAnh"), json::parse(R"([{"link":"g/1","label":"imgTongQuatCont"}])"));
    ASSERT_EQ(local.at("step3").at("hinhAnh").size(), 2u);
    size_t images = 0, links = 0;
    for (const auto& entry : local.at("step3").at("hinhAnh")) {
        images += entry.contains("image");
        links += entry == json::parse(R"({"link":"old/3","label":"imgTongQuat"})");
    }
    EXPECT_EQ(images, 1u);
    EXPECT_EQ(links, 1u);

    // The list sends the kept run: only the photograph not stored yet.
    state()->clearAllData();
    ASSERT_TRUE(driver.tap("btWaitUpload"));
    ASSERT_TRUE(driver.selectRow("tableView", 0, 0));
    size_t before = backend.requestCount();
    ASSERT_TRUE(driver.pressAlertButton("Tiếp tục"));
    backend.waitForRequests(before + 2 + 1);
    settle();
    ASSERT_EQ(photos().size(), 3u);
    EXPECT_EQ(fileNameIn(photos()[2]), "TavelinBTContainerIOSCT_A_CT8_3_IMG2.JPG");
    ASSERT_EQ(posts().size(), 1u);
    json steps = stepsOf(posts()[0]);
    EXPECT_EQ(steps.at("step1").at("hinhAnh"), json::parse(R"([{"link":"g/1","label":"imgTongQuatCont"}])"));
    EXPECT_EQ(steps.at("step3").at("hinhAnh"), json::parse(R"([{"link":"old/3","label":"imgTongQuat"},
                                                                {"link":"g/3","label":"imgManHinhA"}])"));
}

}  // namespace
