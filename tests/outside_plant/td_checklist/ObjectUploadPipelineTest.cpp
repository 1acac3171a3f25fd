// Sending a server-defined checklist: the photo pass (overlay label, each
// key in its own photograph's place, the failure dialog and its retry),
// the documents, and where each category's data goes.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "foundation/controls/Submission.h"
#include "foundation/registries/ShareData.h"
#include "foundation/store/CoreDataHandler.h"
#include "outside_plant/td_checklist/BaseNgoaiViViewController.h"
#include "outside_plant/td_checklist/NgoaiViProxy.h"
#include "outside_plant/td_checklist/NgoaiViRecords.h"
#include "platform/ui/ProgressHUD.h"
#include "tests/checklists/hub/HubTestSupport.h"
#include "tests/support/TestEnvironment.h"

using nlohmann::json;
using hubtest::op;

namespace {

// Adds nothing but a name to the base screen, so the tests call the base class's sending methods
// directly.
class PipelineScreen : public BaseNgoaiViViewController {
public:
    PipelineScreen() : BaseNgoaiViViewController("PipelineScreen") {}
    std::string screenName() const override { return "PipelineScreen"; }
};

// Shared with the completion, which may run after startPass has returned. The calls are counted
// because a pass must complete exactly once, and the label is copied inside the completion since
// the overlay may be gone later.
struct PassResult {
    int calls = 0;
    bool ok = false;
    std::string labelAtEnd;
};

class ObjectUploadPipelineTest : public HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        grantStepAccess();
        auto& defaults = NSUserDefaults::standardUserDefaults();
        defaults.setString("type_checkList_ngoaivi", "BTNV");
        defaults.setString("checklistID", "CL5");
        defaults.setBool("tabUpload_later", false);
        auto holder = ShareData::instance()->ngoaiViProxy();
        holder->setMaintainCode("BT-5");
        holder->setCheckListName("TC-05");
        screen = std::make_shared<PipelineScreen>();
        // The screen is shown above a plain controller, so the refused survey test can tell
        // staying on the screen from leaving it.
        showAbove(std::make_shared<UIViewController>(), screen);
    }
    // A checklist of one step: criterion A with `first` new photographs and
    // a stored one, criterion B with `second` new photographs.
    std::shared_ptr<NgoaiViRequest> request(int first, int second) {
        auto makeCriterion = [&](const std::string& title, int count, bool withStored) {
            auto criterion = std::make_shared<PeripheralMaintenanceModel>();
            criterion->setTitle(title);
            criterion->setType("1");
            criterion->setStatus("0");
            std::vector<CriterionPhoto> images;
            // The stored image goes in first, so in criterion A the new photographs start at index
            // 1. For request(2, 1) A holds the stored one, A0 and A1, and B holds B0.
            if (withStored) {
                auto stored = std::make_shared<ImageInfoModel>();
                stored->setLabel("old");
                stored->setLink("key-old");
                images.emplace_back(stored);
            }
            for (int i = 0; i < count; ++i) {
                auto photo = hubtest::photo("IOS_PeripheralCableCabinet_CL5_TC-05_20261216_" + title +
                                                std::to_string(i),
                                            title + std::to_string(i), 12);
                // The same object goes into the list and into the criterion, so a test can still
                // change a photograph, such as emptying its data, after the checklist is built.
                photos.push_back(photo);
                images.emplace_back(photo);
            }
            criterion->setImages(std::move(images));
            return criterion;
        };
        auto step = std::make_shared<PeripheralMaintenanceSubModel>();
        step->setData1(std::vector<std::shared_ptr<PeripheralMaintenanceModel>>{makeCriterion("A", first, true),
                                                                               makeCriterion("B", second, false)});
        auto checklist = std::make_shared<PeripheralMaintenanceReponse>();
        checklist->setData(std::vector<std::shared_ptr<PeripheralMaintenanceSubModel>>{step});
        auto built = std::make_shared<NgoaiViRequest>();
        built->setCheckListId("CL5");
        built->setLstData(checklist);
        return built;
    }
    // Gives the links of one criterion of the first step, in image order. An entry that is still a
    // new photograph shows as "(new)", so a photograph left unsent appears in the comparison
    // instead of dropping out.
    static std::vector<std::string> linksOf(const NgoaiViRequest& request, size_t criterion) {
        std::vector<std::string> links;
        for (const auto& entry : (*(*request.lstData()->data())[0]->data1())[criterion]->images()) {
            auto stored = std::get_if<std::shared_ptr<ImageInfoModel>>(&entry);
            links.push_back(stored && *stored ? (*stored)->link() : "(new)");
        }
        return links;
    }
    // A pass of the screen's send: a submission of its own, as a send has.
    std::shared_ptr<PassResult> startPass(const std::shared_ptr<NgoaiViRequest>& built) {
        // A test may run two passes on one screen, so the earlier submission is ended before the
        // next is started.
        screen->submission().end();
        screen->submission() = Submission::start(screen, "photo pass");
        auto result = std::make_shared<PassResult>();
        screen->uploadImgAndData(built, false, [result](bool ok, const std::shared_ptr<NgoaiViRequest>&) {
            ++result->calls;
            result->ok = ok;
            if (auto overlay = sendOverlay()) result->labelAtEnd = overlay->labelText();
        });
        return result;
    }
    // The send's overlay on show, if any.
    static std::shared_ptr<ProgressHUD> sendOverlay() {
        // Takes the last of the visible overlays, or null when there are none.
        auto shown = ProgressHUD::visibleHUDs();
        return shown.empty() ? nullptr : shown.back();
    }

    std::shared_ptr<PipelineScreen> screen;
    std::vector<std::shared_ptr<PhotoUpload>> photos;
};

}  // namespace

TEST_F(ObjectUploadPipelineTest, ThreePhotosCountOnTheOverlayAndEachKeyTakesItsOwnPhotosPlace) {
    // The answers are handed out in order, one per upload, so the keys show which photograph was
    // sent when.
    backend.on("POST", "/files/upload",
               std::vector<FakeResponse>{hubtest::stored("k1"), hubtest::stored("k2"), hubtest::stored("k3")});
    auto built = request(2, 1);
    // Counts the new photographs, 2 in A and 1 in B, and leaves out the stored one.
    EXPECT_EQ(BaseNgoaiViViewController::getImageTotoalUpload(*built), 3);
    auto result = startPass(built);
    ASSERT_TRUE(sendOverlay());
    // The count starts at "0/3" before any answer has come and must read "3/3" when the pass
    // completes.
    EXPECT_EQ(sendOverlay()->labelText(), "0/3");
    testenv::pumpUntil([&] { return result->calls > 0; });
    settle();
    EXPECT_EQ(result->calls, 1);
    EXPECT_TRUE(result->ok);
    EXPECT_EQ(result->labelAtEnd, "3/3");
    // The stored key keeps index 0 and the new keys land at 1 and 2. Placing keys from index 0
    // would overwrite "key-old".
    EXPECT_EQ(linksOf(*built, 0), (std::vector<std::string>{"key-old", "k1", "k2"}));
    EXPECT_EQ(linksOf(*built, 1), (std::vector<std::string>{"k3"}));
}

TEST_F(ObjectUploadPipelineTest, OnePhotoWaitsWithoutACountAndNoPhotoSaysSoAndGoesOn) {
    backend.on("POST", "/files/upload", hubtest::stored("k1"));
    auto single = startPass(request(1, 0));
    ASSERT_TRUE(sendOverlay());
    EXPECT_EQ(sendOverlay()->labelText(), "Please wait...");
    testenv::pumpUntil([&] { return single->calls > 0; });
    settle();
    EXPECT_TRUE(single->ok);

    // The criterion still holds its stored image, but nothing is new. The completion has run by
    // the time startPass returns, before the notice's button could be pressed.
    auto none = startPass(request(0, 0));
    EXPECT_EQ(none->calls, 1) << "at once, not waiting for the button";
    settle();
    auto alert = driver.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "tiến hành upload thông tin");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"Đồng ý"}));
}

TEST_F(ObjectUploadPipelineTest, ARefusedPhotoIsRetriedAloneAndGetsItsOwnKeyAndFromTheFifthDialogTheDataCanGoAnyway) {
    // Four answers serve three photographs: A0 gets "k1" and A1 is refused, then after the retry
    // A1 gets "k2" and B0 "k3". The expected links therefore also show that A0 is not sent again
    // and that B0 waits for the retry.
    backend.on("POST", "/files/upload",
               std::vector<FakeResponse>{hubtest::stored("k1"), FakeResponse::withStatus(500), hubtest::stored("k2"),
                                         hubtest::stored("k3")});
    auto built = request(2, 1);
    auto result = startPass(built);
    testenv::pumpUntil([&] { return driver.topAlert().has_value(); });
    settle();
    auto dialog = driver.topAlert();
    ASSERT_TRUE(dialog);
    // The counter is static and does not go back, so its value here depends on the tests that ran
    // earlier in the same process. The wording of the first dialog is checked just while the
    // counter is at most 3.
    int64_t before = BaseNgoaiViViewController::uploadRetryCount();
    if (before <= 3) {
        EXPECT_EQ(dialog->message, "Xảy ra lỗi upload ảnh  \nVui lòng thử lại");
        EXPECT_EQ(dialog->buttons, (std::vector<std::string>{"Thử Lại"}));
    }
    driver.pressAlertButton("Thử Lại");
    testenv::pumpUntil([&] { return result->calls > 0; });
    settle();
    EXPECT_TRUE(result->ok);
    EXPECT_EQ(linksOf(*built, 0), (std::vector<std::string>{"key-old", "k1", "k2"}));
    EXPECT_EQ(linksOf(*built, 1), (std::vector<std::string>{"k3"}));

    // Every photograph refused from now on: "Thử Lại" until the dialog
    // offers to send the data anyway.
    backend.on("POST", "/files/upload", FakeResponse::withStatus(500));
    auto stuck = request(1, 0);
    auto last = startPass(stuck);
    // Each "Thử Lại" meets another refusal and brings another dialog. The loop stops once the
    // counter passes 3, when the dialog gains its second button; the bound of six keeps a counter
    // that stands still from looping forever.
    for (int shown = 0; shown < 6; ++shown) {
        testenv::pumpUntil([&] { return driver.topAlert().has_value(); });
        settle();
        dialog = driver.topAlert();
        ASSERT_TRUE(dialog);
        if (BaseNgoaiViViewController::uploadRetryCount() > 3) break;
        EXPECT_EQ(dialog->buttons, (std::vector<std::string>{"Thử Lại"}));
        driver.pressAlertButton("Thử Lại");
    }
    EXPECT_EQ(dialog->message, "Xảy ra lỗi khi upload ảnh \nVui lòng thử lại hoặc vẫn cập nhật thông tin");
    EXPECT_EQ(dialog->buttons, (std::vector<std::string>{"Vẫn Cập nhật", "Thử Lại"}));
    driver.pressAlertButton("Vẫn Cập nhật");
    settle();
    // Choosing to go on completes the pass once and with ok set, although the photograph was
    // refused. The completion's flag therefore does not mean that every photograph was stored.
    EXPECT_EQ(last->calls, 1);
    EXPECT_TRUE(last->ok);
    // The unsent photograph travels inside the data.
    auto document = json::parse(BaseNgoaiViViewController::createJsonWith(*stuck, "BTNV"));
    // "checkListData" is JSON text inside the document, so it needs a parse of its own.
    auto steps = json::parse(document.at("checkListData").get<std::string>());
    // Index 1, because index 0 is the stored image that request() puts first.
    auto entry = steps.at("data")[0].at("data1")[0].at("images")[1];
    // An unsent photograph is recognised by its description and its empty link, and its content
    // travels in "imgLinkDownload".
    EXPECT_EQ(entry.at("description"), "PhotoUpload");
    EXPECT_EQ(entry.at("link"), "");
    EXPECT_FALSE(entry.at("imgLinkDownload").get<std::string>().empty());
    EXPECT_EQ(BaseNgoaiViViewController::uploadRetryCount() >= 4, true) << "the counter never goes back";
}

TEST_F(ObjectUploadPipelineTest, ARetryAfterAnUnreadablePhotographEndsWithTheDataGoing) {
    // The stored photograph cannot be read: it leaves the queue with the
    // first pass, and the retry finds nothing left to send.
    auto built = request(1, 0);
    // Emptying the data here reaches the checklist too, since both hold the same photograph
    // object.
    photos.back()->setDataImage({});
    auto result = startPass(built);
    ASSERT_TRUE(testenv::pumpUntil([&] { return driver.topAlert().has_value(); }));
    settle();
    EXPECT_FALSE(sendOverlay()) << "the overlay is down under the failure";
    EXPECT_EQ(result->calls, 0);
    auto dialog = driver.topAlert();
    ASSERT_TRUE(dialog);
    // "Thử Lại" is the last button in both forms of the dialog, so this holds whatever the static
    // counter has reached.
    EXPECT_EQ(dialog->buttons.back(), "Thử Lại");
    ASSERT_TRUE(driver.pressAlertButton("Thử Lại"));
    settle();
    EXPECT_EQ(result->calls, 1) << "the retry ends: the data goes with the photograph inside it";
    EXPECT_TRUE(result->ok);
    ASSERT_TRUE(sendOverlay()) << "the retry's send goes on under its overlay";
    // The completion leaves the submission open for the data that would follow. This test sends
    // none, so it ends the submission itself and then checks that the overlay goes with it.
    screen->submission().end();
    EXPECT_FALSE(sendOverlay()) << "no overlay is left up";
    EXPECT_TRUE(screen->uploadImageQueue()->uploadQueue().empty());
    // The photograph failed before any request was made, in the first pass as well as in the
    // retry.
    EXPECT_EQ(backend.requestsTo("POST", "/files/upload").size(), 0u);
}

TEST_F(ObjectUploadPipelineTest, DocumentsCarryTheirKeysByModeAndOptionalFields) {
    auto built = request(0, 0);
    auto maintenance = json::parse(BaseNgoaiViViewController::createJsonWith(*built, "BTNV"));
    // The maintenance document has just the checklist id and the checklist text. The inspection
    // one also carries the code and name that SetUp put in the proxy.
    EXPECT_EQ(maintenance.size(), 2u);
    EXPECT_EQ(maintenance.at("checkListId"), "CL5");
    auto inspection = json::parse(BaseNgoaiViViewController::createJsonWith(*built, "KSNV"));
    EXPECT_EQ(inspection.at("maintenanceCode"), "BT-5");
    EXPECT_EQ(inspection.at("tdName"), "TC-05");
    // A missing optional leaves its key out altogether instead of writing an empty value. The
    // refused survey test passes "2" and finds "cabtype" in the body.
    auto adHoc = json::parse(BaseNgoaiViViewController::createJsonWithTCKS(*built, std::string("TC 05"), std::nullopt));
    EXPECT_EQ(adHoc.at("name"), "TC 05");
    EXPECT_FALSE(adHoc.contains("cabtype"));
    auto point = json::parse(BaseNgoaiViViewController::createJsonWithinsertPointObject(*built, "(10.5, 106.7)"));
    EXPECT_EQ(point.at("latlng"), "(10.5, 106.7)");
    EXPECT_EQ(point.at("checkListId"), "CL5");
    auto checklist = json::parse(maintenance.at("checkListData").get<std::string>());
    auto criterion = checklist.at("data")[0].at("data1")[0];
    // fullTitle was never set on the criterion, yet it must be written as a JSON boolean and not
    // as a number or text.
    EXPECT_TRUE(criterion.at("fullTitle").is_boolean());
    EXPECT_EQ(criterion.at("images")[0].at("link"), "key-old");
}

TEST_F(ObjectUploadPipelineTest, ClosuresGoToTheChecklistUpdateAndManholesToThePointUpdate) {
    backend.on("POST", op("BTNV_UpdateCheckListData"), FakeResponse::json(FakeBackend::envelope("0", "Đã cập nhật")));
    backend.on("POST", op("BTNV_UpdateCheckInListData"), FakeResponse::json(FakeBackend::envelope("0", "Đã cập nhật")));
    // Requests are counted from here, so the waits below are for one more and then two more,
    // whatever was sent during the setup.
    size_t before = backend.requestCount();
    screen->uploadToServer(request(0, 0), "manchon");
    backend.waitForRequests(before + 1);
    settle();
    EXPECT_EQ(backend.requestsTo("POST", op("BTNV_UpdateCheckListData")).size(), 1u);
    // Closes the alert of the first answer before the second send begins.
    driver.pressAlertButton("OK");
    screen->uploadToServer(request(0, 0), "hambe");
    backend.waitForRequests(before + 2);
    settle();
    EXPECT_EQ(backend.requestsTo("POST", op("BTNV_UpdateCheckInListData")).size(), 1u);
}

TEST_F(ObjectUploadPipelineTest, ARefusedAdHocSurveyKeepsItsRowAndTheScreen) {
    // The envelope carries "5" where the accepted updates in the test above carry "0"; the HTTP
    // answer itself is a normal one. The refusal has to be read from the envelope, and its text is
    // what the alert shows.
    backend.on("POST", op("KSNV_AddCheckListData"), FakeResponse::json(FakeBackend::envelope("5", "Trùng ca khảo sát")));
    auto store = CoreDataHandler::getInstance();
    // The row is stored under the category "tucap", and the lookup by that category must find
    // exactly this one before the send starts.
    ASSERT_TRUE(store->insertNgoaiViWithCheckListID("0", "tucap", "{}", "", "2026-12-16 10:00:00", "", "TC-05", "Tủ Cáp",
                                                    "TaoCaKhaoSat", "NgoaiVi", "2"));
    auto rows = store->getListNgoaiViWaitUpload("tucap");
    ASSERT_TRUE(rows && rows->size() == 1);
    size_t before = backend.requestCount();
    // The waiting row is handed over with the send. After the refusal it must still be in the
    // store and the screen still on top, so that the survey is not lost and can be sent again.
    screen->createDataTaoCaKS(request(0, 0), std::string("TC-05"), std::string("2"), rows->front());
    backend.waitForRequests(before + 1);
    testenv::pumpUntil([&] { return driver.topAlert().has_value(); });
    settle();
    auto alert = driver.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "Trùng ca khảo sát");
    driver.pressAlertButton("OK");
    settle();
    EXPECT_EQ(store->getListNgoaiViWaitUpload("tucap")->size(), 1u);
    EXPECT_EQ(navigation->topViewController(), screen);
    auto body = json::parse(backend.requestsTo("POST", op("KSNV_AddCheckListData"))[0].body);
    EXPECT_EQ(body.at("cabtype"), "2");
    EXPECT_EQ(body.at("name"), "TC-05");
}
