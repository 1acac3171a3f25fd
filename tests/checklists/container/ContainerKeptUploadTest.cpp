// The upload of a container checklist kept for later from the list's third
// tab: its photographs to the gateway, each link filed under its step and
// beside the kept row, then one document; what a refusal and a failed
// photograph leave behind.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "checklists/container/ContainerProxy.h"
#include "checklists/hub/ChecklistCodec.h"
#include "checklists/hub/ChecklistSubmitter.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/registries/ShareData.h"
#include "foundation/store/CoreDataHandler.h"
#include "foundation/utilities/AlertTexts.h"
#include "platform/ui/ProgressHUD.h"
#include "tests/checklists/container/ContainerTestSupport.h"
#include "tests/support/StoreDisk.h"
#include "tests/support/SubmissionChecks.h"
#include "tests/support/TestEnvironment.h"

using nlohmann::json;

namespace {

const char* const kUpload = "/gateway/int-upload/api/Map/File/Post";

std::shared_ptr<PhotoUpload> keptPhoto(const std::string& name, const std::string& label, uint8_t fill) {
    auto photo = std::make_shared<PhotoUpload>();
    photo->setName(name);
    photo->setLabel(label);
    photo->setDataImage(keptcopies::jpegBytes(8, fill));
    photo->setSize(photo->dataImage().size());
    return photo;
}

FakeResponse link(const std::string& text) {
    return FakeResponse::json(json{{"ErrorCode", "0"}, {"Result", text}}.dump());
}

class ContainerKeptUploadTest : public ContainerListTest {
protected:
    void SetUp() override {
        ContainerListTest::SetUp();
        ContainerProxy kept;
        kept.clearAllData();
        kept.cst2Record()->setCst2_ndcontainer("27");
        // A "_" in the checklist's name must not misfile a photograph.
        kept.cst2Record()->cst2_urlImage() = {keptPhoto("TavelinBTContainerIOSCT_A_CT8_2_IMG1.JPG", "imgDayNhay", 1),
                                              keptPhoto("TavelinBTContainerIOSCT_A_CT8_2_IMG2.JPG", "imgSanCont", 2)};
        kept.cst5Record()->cst5_urlImage() = {keptPhoto("TavelinBTContainerIOSCT_A_CT8_5_IMG3.JPG", "imgGianLanh", 3)};
        keptDocument = ChecklistCodec::of(kept).localForm(kept);
        containertest::keep("CT8", keptDocument, "CT_A");
        backend.onGetPrefix(containertest::op("Cont_GetCheckListByUser2/"), containertest::rows({}));
    }

    void upload(size_t requests) {
        size_t before = backend.requestCount();
        ASSERT_TRUE(driver.tap("btWaitUpload"));
        ASSERT_TRUE(driver.selectRow("tableView", 0, 0));
        auto confirm = driver.topAlert();
        ASSERT_TRUE(confirm);
        EXPECT_EQ(confirm->message, "Bạn chắc chắn muốn upload mã  CT_A ?");
        ASSERT_TRUE(driver.pressAlertButton("Tiếp tục"));
        backend.waitForRequests(before + requests);
        settle();
    }
    std::vector<RecordedRequest> photos() const { return backend.requestsTo("POST", kUpload); }
    std::string keptDocument;
    std::vector<RecordedRequest> posts() const { return backend.requestsTo("POST", containertest::op("Cont_UpdateCheckListData")); }
    size_t keptRows() const { return CoreDataHandler::getInstance()->getListPopWaitUpload()->size(); }
    static std::string nameIn(const RecordedRequest& request) {
        auto at = request.body.find("filename=");
        auto end = request.body.find("\r\n", at);
        return request.body.substr(at + 9, end - at - 9);
    }
};

TEST_F(ContainerKeptUploadTest, PhotosAreFiledUnderTheirStepsAndOneDocumentFollows) {
    backend.on("POST", kUpload, std::vector<FakeResponse>{link("g/p/1"), link("g/p/2"), link("g/p/3")});
    backend.on("POST", containertest::op("Cont_UpdateCheckListData"), FakeResponse::json(FakeBackend::envelope("0", "Đã cập nhật")));
    openList();
    upload(3 * 2 + 1);
    ASSERT_EQ(photos().size(), 3u);
    EXPECT_EQ(nameIn(photos()[0]), "TavelinBTContainerIOSCT_A_CT8_2_IMG1.JPG");
    EXPECT_EQ(nameIn(photos()[2]), "TavelinBTContainerIOSCT_A_CT8_5_IMG3.JPG");
    ASSERT_EQ(posts().size(), 1u);
    json body = json::parse(posts()[0].body);
    EXPECT_EQ(body.at("checkListId"), "CT8");
    EXPECT_FALSE(body.contains("forceUpdate"));
    json steps = json::parse(body.at("checkListData").get<std::string>());
    EXPECT_EQ(steps.at("step2").at("hinhAnh"), (json::array({{{"link", "g/p/1"}, {"label", "imgDayNhay"}},
                                                             {{"link", "g/p/2"}, {"label", "imgSanCont"}}})));
    EXPECT_EQ(steps.at("step5").at("hinhAnh"), (json::array({{{"link", "g/p/3"}, {"label", "imgGianLanh"}}})));
    EXPECT_EQ(steps.at("step2").at("nhietDoCont"), "27");

    auto alert = driver.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "Đã cập nhật");
    EXPECT_EQ(keptRows(), 0u);
    EXPECT_TRUE(list->arrUploadLater().empty());
    EXPECT_EQ(requestsStartingWith(containertest::op("Cont_GetCheckListByUser2/0/1/10")).size(), 2u) << "page 1 asked again";
    EXPECT_TRUE(ShareData::instance()->containerProxy()->cst2Record()->cst2_url().empty());
    EXPECT_FALSE(MainContainerViewController::isSelectingRow());
    EXPECT_TRUE(list->navigationItem()->leftBarButtonItem()->isEnabled());
    EXPECT_TRUE(ProgressHUD::visibleHUDs().empty());
}

// Accepted on a phone whose store cannot delete the kept copy (a full disk,
// a read-only store file): the outcome says the copy stays on the phone;
// the third tab offers it no more, now and at the next launches, and the
// document went once.
TEST_F(ContainerKeptUploadTest, AnAcceptedCopyTheStoreCannotDeleteIsNeverSentAgain) {
    using State = testenv::StoreDisk::State;
    for (State refusing : {State::full, State::readOnly}) {
        SCOPED_TRACE(refusing == State::full ? "a full disk" : "a read-only store file");
        backend.clearRequests();
        if (keptRows() == 0) containertest::keep("CT8", keptDocument, "CT_A");
        testenv::StoreDisk disk;
        disk.set(refusing);
        CoreDataHandler::resetForTesting();
        testing::internal::CaptureStderr();
        backend.on("POST", kUpload, std::vector<FakeResponse>{link("g/p/1"), link("g/p/2"), link("g/p/3")});
        backend.on("POST", containertest::op("Cont_UpdateCheckListData"),
                   FakeResponse::json(FakeBackend::envelope("0", "Đã cập nhật")));
        openList();
        upload(7);
        ASSERT_EQ(posts().size(), 1u);
        auto alert = driver.topAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message, std::string("Đã cập nhật\n") + AlertTexts::kAcceptedCopyKept);
        driver.pressAlertButton(alert->buttons.front());
        settle();
        for (State launch : {refusing, refusing, State::fine}) {
            disk.set(launch);
            CoreDataHandler::resetForTesting();
            openList();
            settle();
            ASSERT_TRUE(driver.tap("btWaitUpload"));
            if (auto said = driver.topAlert()) driver.pressAlertButton(said->buttons.front());
            EXPECT_TRUE(driver.tableRowTexts("tableView").empty()) << "nothing offered to send again";
        }
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(keptRows(), 0u);
        EXPECT_EQ(posts().size(), 1u) << "the document went once";
    }
}

TEST_F(ContainerKeptUploadTest, ARefusedDocumentKeepsTheRow) {
    backend.on("POST", kUpload, std::vector<FakeResponse>{link("g/p/1"), link("g/p/2"), link("g/p/3")});
    backend.on("POST", containertest::op("Cont_UpdateCheckListData"), FakeResponse::json(FakeBackend::envelope("3", "Hết phiên")));
    openList();
    upload(7);
    ASSERT_EQ(posts().size(), 1u);
    auto alert = driver.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "Thông Báo");
    EXPECT_EQ(alert->message, "Hết phiên");
    EXPECT_EQ(keptRows(), 1u);
    EXPECT_EQ(list->arrUploadLater().size(), 1u);
    EXPECT_FALSE(MainContainerViewController::isSelectingRow());
}

// A refusal of the kept document that carries no message still says what
// happened; the row stays for another try.
TEST_F(ContainerKeptUploadTest, ARefusedDocumentWithoutAMessageShowsTheReadableText) {
    openList();
    for (const std::string message : {"", "(null)"}) {
        SCOPED_TRACE("\"" + message + "\"");
        backend.clearRequests();
        backend.on("POST", kUpload, std::vector<FakeResponse>{link("g/p/1"), link("g/p/2"), link("g/p/3")});
        backend.on("POST", containertest::op("Cont_UpdateCheckListData"),
                   FakeResponse::json(FakeBackend::envelope("5", message)));
        ASSERT_TRUE(driver.tap("btWaitUpload"));
        ASSERT_TRUE(driver.selectRow("tableView", 0, 0));
        ASSERT_TRUE(driver.pressAlertButton("Tiếp tục"));
        ASSERT_TRUE(testenv::pumpUntil([&] { return driver.topAlert().has_value(); }));
        settle();
        ASSERT_EQ(posts().size(), 1u);
        auto alert = driver.topAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title, "Thông Báo");
        EXPECT_EQ(alert->message, "Dịch vụ từ chối yêu cầu (mã 5).") << "the service answered and refused";
        ASSERT_TRUE(driver.pressAlertButton(alert->buttons.front()));
        settle();
        EXPECT_EQ(keptRows(), 1u) << "the row stays";
    }
}

TEST_F(ContainerKeptUploadTest, AfterADroppedPhotoARetrySendsOnlyTheRest) {
    backend.on("POST", kUpload, std::vector<FakeResponse>{link("g/p/1"), FakeResponse::dropped()});
    openList();
    upload(4);
    settle();
    EXPECT_EQ(photos().size(), 2u);
    EXPECT_TRUE(posts().empty());
    EXPECT_FALSE(driver.topAlert()) << "a failed photograph shows no message";
    EXPECT_FALSE(MainContainerViewController::isSelectingRow());
    EXPECT_TRUE(list->navigationItem()->leftBarButtonItem()->isEnabled());
    EXPECT_TRUE(ProgressHUD::visibleHUDs().empty());
    // The kept row's document stays as kept; the first photograph's link is
    // filed beside it, and reading the copy gives it as stored.
    auto kept = CoreDataHandler::getInstance()->getListPopWaitUpload();
    ASSERT_EQ(kept->size(), 1u);
    EXPECT_EQ((*kept)[0].dataJson(), keptDocument);
    auto links = CoreDataHandler::getInstance()->getStoredPhotoLinks((*kept)[0].rowId());
    ASSERT_EQ(links->size(), 1u);
    EXPECT_EQ(links->at(0).fileKey(), "g/p/1");
    EXPECT_EQ(links->at(0).label(), "imgDayNhay");
    ContainerProxy reread;
    ASSERT_TRUE(ChecklistSubmitter::loadKeptCopy(reread, (*kept)[0]));
    json stored = ChecklistCodec::of(reread).uploadSteps(reread);
    EXPECT_EQ(stored.at("step2").at("hinhAnh").size(), 1u);
    EXPECT_EQ(stored.at("step2").at("hinhAnh")[0], (json{{"link", "g/p/1"}, {"label", "imgDayNhay"}}));
    EXPECT_EQ(ChecklistCodec::of(reread).unsentPhotos(reread, 1, static_cast<int>(reread.stepCount())).size(), 2u);

    // A new list, as after a restart, reads the row again.
    window->setRootViewController(nullptr);
    backend.clearRequests();
    backend.on("POST", kUpload, std::vector<FakeResponse>{link("g/p/2"), link("g/p/3")});
    backend.on("POST", containertest::op("Cont_UpdateCheckListData"), FakeResponse::json(FakeBackend::envelope("0", "Xong")));
    openList();
    upload(2 * 2 + 1);
    ASSERT_EQ(photos().size(), 2u);
    EXPECT_EQ(nameIn(photos()[0]), "TavelinBTContainerIOSCT_A_CT8_2_IMG2.JPG");
    EXPECT_EQ(nameIn(photos()[1]), "TavelinBTContainerIOSCT_A_CT8_5_IMG3.JPG");
    ASSERT_EQ(posts().size(), 1u);
    json steps = json::parse(json::parse(posts()[0].body).at("checkListData").get<std::string>());
    EXPECT_EQ(steps.at("step2").at("hinhAnh").size(), 2u);
}

// The kept checklist's upload held at a photograph or at the document, then
// answered: one submission from the confirmed row to the answered outcome.
class SlowContainerKeptUploadTest : public ContainerKeptUploadTest,
                                    public ::testing::WithParamInterface<testenv::HeldSendCase> {};

TEST_P(SlowContainerKeptUploadTest, IsOneSubmissionUntilItsOutcomeIsAnswered) {
    const auto& c = GetParam();
    backend.on("POST", kUpload, std::vector<FakeResponse>{link("g/p/1"), link("g/p/2"), link("g/p/3")});
    backend.on("POST", containertest::op("Cont_UpdateCheckListData"),
               FakeResponse::json(FakeBackend::envelope(c.code, c.message)));
    openList();
    auto container = testenv::putInSideMenu(*window, navigation);
    settle();
    ASSERT_TRUE(driver.tap("btWaitUpload"));
    settle();

    testenv::SubmissionRow row;
    row.name = std::string("container list tab 3, kept checklist: ") + c.name;
    row.heldPath = c.held;
    row.send = [&] {
        ASSERT_TRUE(driver.selectRow("tableView", 0, 0));
        ASSERT_TRUE(driver.pressAlertButton("Tiếp tục"));
    };
    row.sendAgain = [&] { list->didSelectRowAtIndexPath(list->tableView(), NSIndexPath::indexPathForRow(0, 0)); };
    row.outcome = c.message;
    row.afterOutcome = [&] {
        EXPECT_EQ(photos().size(), 3u);
        EXPECT_EQ(posts().size(), 1u) << "sent once";
        EXPECT_EQ(keptRows(), c.leaves ? 0u : 1u);
        EXPECT_FALSE(MainContainerViewController::isSelectingRow());
        EXPECT_TRUE(list->navigationItem()->leftBarButtonItem()->isEnabled());
        EXPECT_TRUE(ProgressHUD::visibleHUDs().empty());
    };
    testenv::expectOneSubmission({backend, driver, *container}, row);
}

INSTANTIATE_TEST_SUITE_P(
    Held, SlowContainerKeptUploadTest,
    ::testing::Values(
        testenv::HeldSendCase{"PhotographHeldThenAccepted", kUpload, "0", "Đã cập nhật", true},
        testenv::HeldSendCase{"DocumentHeldThenAccepted", containertest::op("Cont_UpdateCheckListData"), "0",
                              "Đã cập nhật", true},
        testenv::HeldSendCase{"DocumentHeldThenRefused", containertest::op("Cont_UpdateCheckListData"), "5",
                              "Checklist đã quá hạn", false}),
    [](const ::testing::TestParamInfo<testenv::HeldSendCase>& info) { return std::string(info.param.name); });

// Two tries from the third tab, one after the other, without leaving the
// list: the second sends only the photographs the kept row does not hold
// as stored, then the document with every link.
class ContainerKeptRetryTest : public ContainerKeptUploadTest {
protected:
    void tryTwice(std::vector<FakeResponse> photoAnswers, std::vector<FakeResponse> postAnswers, size_t firstPhotos,
                  const std::vector<std::string>& secondNames) {
        backend.on("POST", kUpload, std::move(photoAnswers));
        backend.on("POST", containertest::op("Cont_UpdateCheckListData"), std::move(postAnswers));
        openList();
        ASSERT_TRUE(driver.tap("btWaitUpload"));
        ASSERT_TRUE(driver.selectRow("tableView", 0, 0));
        ASSERT_TRUE(driver.pressAlertButton("Tiếp tục"));
        testenv::pumpUntil([&] { return !MainContainerViewController::isSelectingRow(); });
        settle();
        ASSERT_EQ(photos().size(), firstPhotos);
        if (auto alert = driver.topAlert()) driver.pressAlertButton(alert->buttons.front());
        ASSERT_EQ(keptRows(), 1u);

        size_t photosBefore = photos().size();
        size_t postsBefore = posts().size();
        ASSERT_TRUE(driver.tap("btWaitUpload"));
        ASSERT_TRUE(driver.selectRow("tableView", 0, 0));
        ASSERT_TRUE(driver.pressAlertButton("Tiếp tục"));
        testenv::pumpUntil([&] { return posts().size() == postsBefore + 1; });
        testenv::pumpUntil([&] { return !MainContainerViewController::isSelectingRow(); });
        settle();
        std::vector<std::string> sent;
        for (size_t i = photosBefore; i < photos().size(); ++i) sent.push_back(nameIn(photos()[i]));
        EXPECT_EQ(sent, secondNames) << "no photograph already stored goes again";
        json steps = json::parse(json::parse(posts().back().body).at("checkListData").get<std::string>());
        EXPECT_EQ(steps.at("step2").at("hinhAnh"), (json::array({{{"link", "g/p/1"}, {"label", "imgDayNhay"}},
                                                                 {{"link", "g/p/2"}, {"label", "imgSanCont"}}})));
        EXPECT_EQ(steps.at("step5").at("hinhAnh"), (json::array({{{"link", "g/p/3"}, {"label", "imgGianLanh"}}})));
        EXPECT_EQ(keptRows(), 0u);
    }
};

TEST_F(ContainerKeptRetryTest, AfterTheDocumentWasRefusedWithHttp500NoPhotoGoesAgain) {
    tryTwice({link("g/p/1"), link("g/p/2"), link("g/p/3")},
             {FakeResponse::withStatus(500), FakeResponse::json(FakeBackend::envelope("0", "Xong"))}, 3, {});
}

TEST_F(ContainerKeptRetryTest, AfterAPhotoWasRefusedItAndTheOnesAfterItGo) {
    tryTwice({link("g/p/1"), FakeResponse::withStatus(500), link("g/p/2"), link("g/p/3")},
             {FakeResponse::json(FakeBackend::envelope("0", "Xong"))}, 2,
             {"TavelinBTContainerIOSCT_A_CT8_2_IMG2.JPG", "TavelinBTContainerIOSCT_A_CT8_5_IMG3.JPG"});
}

TEST_F(ContainerKeptUploadTest, AnUnreadablePhotoStopsTheUploadBeforeAnythingIsSent) {
    containertest::keep("CT6", R"({"step2": {"hinhAnh": [{"image": "@@not base64@@", "label": "a", "name": "n"}]}})",
                        "CT_B");
    openList();
    ASSERT_TRUE(driver.tap("btWaitUpload"));
    ASSERT_TRUE(driver.selectRow("tableView", 0, 1));
    ASSERT_TRUE(driver.pressAlertButton("Tiếp tục"));
    settle();
    EXPECT_TRUE(photos().empty());
    EXPECT_TRUE(posts().empty());
    ASSERT_TRUE(driver.topAlert());
    EXPECT_FALSE(MainContainerViewController::isSelectingRow());
}

// The third tab searched for the checklist's code: the picked row was made
// from no kept record, and a tap on it sends the kept copy of its checklist.
TEST_F(ContainerKeptUploadTest, ARowPickedFromTheSearchUploadsTheKeptCopyOfItsChecklist) {
    backend.onGetPrefix(containertest::op("GetCheckListByMaintainCode/"),
                        containertest::rows({containertest::row("CT8", "0")}));
    backend.on("POST", kUpload, std::vector<FakeResponse>{link("g/p/1"), link("g/p/2"), link("g/p/3")});
    backend.on("POST", containertest::op("Cont_UpdateCheckListData"),
               FakeResponse::json(FakeBackend::envelope("0", "Đã cập nhật")));
    openList();
    ASSERT_TRUE(driver.tap("btWaitUpload"));
    ASSERT_TRUE(driver.replaceText("searchBar_checkListCont", "BT-CT8"));
    testenv::pumpUntil(
        [&] { return !requestsStartingWith(containertest::op("GetCheckListByMaintainCode/")).empty(); });
    settle();
    ASSERT_TRUE(driver.selectRow("tb_search", 0, 0));
    ASSERT_EQ(list->arrUploadLater().size(), 1u);
    ASSERT_TRUE(driver.selectRow("tableView", 0, 0));
    ASSERT_TRUE(driver.pressAlertButton("Tiếp tục"));
    testenv::pumpUntil([&] { return !MainContainerViewController::isSelectingRow(); });
    settle();
    EXPECT_EQ(photos().size(), 3u);
    ASSERT_EQ(posts().size(), 1u);
    json body = json::parse(posts()[0].body);
    EXPECT_EQ(body.at("checkListId"), "CT8");
    json steps = json::parse(body.at("checkListData").get<std::string>());
    EXPECT_EQ(steps.at("step2").at("nhietDoCont"), "27");
    EXPECT_EQ(steps.at("step5").at("hinhAnh"), (json::array({{{"link", "g/p/3"}, {"label", "imgGianLanh"}}})));
    auto alert = driver.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "Đã cập nhật");
    EXPECT_EQ(keptRows(), 0u);
}

}  // namespace

// A kept copy that is not whole would replace the checklist on the server by
// an empty one and then be deleted: nothing goes, the row stays, the user is
// told. Every try reads the record again, so each case is the one stored.
TEST_F(ContainerKeptUploadTest, ACopyThatIsNotWholeSendsNothingStaysAndSaysSo) {
    json whole = json::parse(CoreDataHandler::getInstance()->getListPopWaitUpload()->at(0).dataJson());
    openList();
    const json unreadablePhoto = json::array({{{"image", "@@not base64@@"}, {"label", "a"}, {"name", "n"}}});
    hubtest::expectDamagedKeptCopiesRefused(
        driver, backend,
        keptcopies::together(
            keptcopies::of(whole, "/step3", "/step2/hinhAnh", {json::array({1, 2, 3}), unreadablePhoto}),
            keptcopies::photosOf(whole, {"/step2/hinhAnh", "/step2/hinhAnh/0", "image", "/step2/ghiChu"})),
        [&] {
            EXPECT_EQ(list->arrUploadLater().size(), 1u);
            EXPECT_FALSE(MainContainerViewController::isSelectingRow());
            EXPECT_TRUE(ProgressHUD::visibleHUDs().empty());
        });
}
