// The outdoor wizard's last step O8: sending the run (token, photographs,
// document) and what stays after each outcome; keeping the run for later.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "checklists/hub/ChecklistHolder.h"
#include "checklists/outdoor/OutdoorSteps.h"
#include "foundation/registries/ShareData.h"
#include "foundation/store/CoreDataHandler.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UIButton.h"
#include "tests/checklists/outdoor/OutdoorTestSupport.h"
#include "tests/support/SubmissionChecks.h"
#include "tests/support/TestEnvironment.h"

using nlohmann::json;
using hubtest::op;

namespace {

// Runs the last outdoor step from a holder that SetUp fills with one unsent photograph, one text
// and four battery readings. btnUpload sends the photograph, puts the key it gets back into the
// document and posts that. An accepted post empties the photograph lists and readings, while a
// refused or failed one leaves the run as it was for another try. btnUploadLater writes the run to
// the local store instead, where a send cut short by another person's sign-in ends up too. Backend
// answers and holder values must be in place before the tap.
const std::string kStep1Photo = "IOS_VIZuv_1_OD-7_CL7_20261215_1797292800000";

class OutdoorFinalStepTest : public OutdoorTest {
protected:
    void SetUp() override {
        OutdoorTest::SetUp();
        holder()->ost1Record()->urlImage().push_back(hubtest::photo(kStep1Photo, "voTuBeTu", 30));
        holder()->ost1Record()->setText("ost1_vt", "1");
        holder()->ost6Record()->accu() = {"13.1", "13.2", "13.0", "12.9"};
        // Each upload is answered with "key-1", the link later expected in the document and in the
        // kept row.
        backend.on("POST", "/files/upload", hubtest::stored("key-1"));
    }

    // An unchecked cast, valid only after open(8) has put the last step in screen.
    std::shared_ptr<OutdoorStep8ViewController> step8() const {
        return std::static_pointer_cast<OutdoorStep8ViewController>(screen);
    }
    std::vector<RecordedRequest> posts() const { return backend.requestsTo("POST", op("UpdateCheckListData")); }
    // Counts from the requests already made, so an earlier one cannot end the wait too soon. The
    // three are the token, the one photograph and the document, so this helper suits only a run
    // with exactly one photograph left to send.
    void send() {
        size_t before = backend.requestCount();
        ASSERT_TRUE(driver.tap("btnUpload"));
        backend.waitForRequests(before + 3);
        settle();
    }
};

TEST_F(OutdoorFinalStepTest, AnAcceptedSendFilesThePhotoEmptiesThePhotoListsAndReturnsToTheHub) {
    backend.on("POST", op("UpdateCheckListData"),
               FakeResponse::json(FakeBackend::envelope("0", "Cập nhật checklist thành công.")));
    open(8);
    EXPECT_EQ(screen->title(), "Bước bảo trì O8");
    EXPECT_FALSE(screen->nextButton()) << "the last step has no next button";
    EXPECT_FALSE(step8()->btnUploadLater()->isHidden());
    ASSERT_TRUE(driver.replaceText("txt_note", "Thay khoá"));
    send();
    ASSERT_EQ(posts().size(), 1u);
    auto body = json::parse(posts()[0].body);
    EXPECT_EQ(body.at("checkListId"), "CL7");
    EXPECT_EQ(body.at("forceUpdate"), "0");
    auto steps = json::parse(body.at("checkListData").get<std::string>());
    // The link comes from the upload's answer and the label from the photograph, so the document
    // can only be built after the upload has been answered.
    EXPECT_EQ(steps.at("step1").at("hinhAnh"), json::parse(R"([{"link":"key-1","label":"voTuBeTu"}])"));
    EXPECT_EQ(steps.at("step6").at("thongSoDoKiemAccu4"), "12.9");
    // The note was typed on this very step, so the step has to save its own controls before the
    // document is made.
    EXPECT_EQ(steps.at("step8").at("ghiChu"), "Thay khoá");

    auto alert = driver.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "Thông Báo");
    EXPECT_EQ(alert->message, "Cập nhật checklist thành công.");
    EXPECT_TRUE(holder()->ost1Record()->url().empty());
    EXPECT_TRUE(holder()->ost1Record()->urlImage().empty());
    EXPECT_TRUE(holder()->ost6Record()->accu().empty());
    EXPECT_EQ(holder()->ost1Record()->text("ost1_vt"), "1") << "the texts stay until the next opening";
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    settle();
    // Only the hub is left on the stack once the alert has been answered.
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(OutdoorFinalStepTest, ASlowSendIsOneSubmissionAndTheRunIsLeftOnlyOnceTheSuccessWasAnswered) {
    backend.on("POST", op("UpdateCheckListData"),
               FakeResponse::json(FakeBackend::envelope("0", "Cập nhật checklist thành công.")));
    open(8);
    expectFinalStepSubmission("outdoor final step O8", step8(), "Cập nhật checklist thành công.");
}

TEST_F(OutdoorFinalStepTest, ARefusedOrFailedPostLeavesTheRunOnTheStep) {
    const struct {
        FakeResponse answer;
        std::string title;
        std::string message;
    } cases[] = {
        {FakeResponse::json(FakeBackend::envelope("7", "Checklist đã đóng.")), "Thông Báo", "Checklist đã đóng."},
        {FakeResponse::withStatus(500), "Lỗi", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        backend.on("POST", op("UpdateCheckListData"), c.answer);
        open(8);
        size_t before = backend.requestCount();
        ASSERT_TRUE(driver.tap("btnUpload"));
        // Two is the smaller count of the rounds: the first sends token, photograph and document,
        // the second finds the photograph stored and sends no upload. Waiting for three would hang
        // in the second round, so the alert is awaited separately.
        backend.waitForRequests(before + 2);
        testenv::pumpUntil([&] { return driver.topAlert().has_value(); });
        settle();
        auto alert = driver.topAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title, c.title);
        if (!c.message.empty()) {
            EXPECT_EQ(alert->message, c.message);
        }
        driver.pressAlertButton("OK");
        settle();
        EXPECT_EQ(navigation->topViewController(), screen) << "the step stays";
        EXPECT_TRUE(ProgressHUD::visibleHUDs().empty());
        EXPECT_TRUE(screen->navigationItem()->leftBarButtonItem()->isEnabled());
        // The readings must still be there, because the next try builds its document from the same
        // holder.
        EXPECT_EQ(holder()->ost6Record()->accu().size(), 4u) << "the run is intact";
        EXPECT_EQ(holder()->ost1Record()->text("ost1_vt"), "1");
    }
    // Counted over both rounds: the first one's upload still holds although the post after it was
    // refused.
    EXPECT_EQ(backend.requestsTo("POST", "/files/upload").size(), 1u) << "a stored photograph is not sent again";
}

TEST_F(OutdoorFinalStepTest, AStartedChecklistCannotBeKept) {
    // Set before open, since the step is expected to come up with the button already hidden.
    ShareData::instance()->setIsPopActive(true);
    open(8);
    EXPECT_TRUE(step8()->btnUploadLater()->isHidden());
}

TEST_F(OutdoorFinalStepTest, KeepingForLaterStoresTheLocalFormAsAnOutdoorRow) {
    holder()->setMaintainCode("BT-OD-7");
    holder()->setCheckNamePop("Tủ outdoor ");
    open(8);
    ASSERT_TRUE(driver.tap("btnUploadLater"));
    testenv::pumpUntil([&] { return driver.topAlert().has_value(); });
    settle();
    auto alert = driver.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, FinalStepViewController::kKeptMessage);
    // The step has already been left while the alert is still up; nothing has pressed OK yet.
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    auto rows = CoreDataHandler::getInstance()->getListPopWaitUpload();
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    const auto& row = rows->front();
    EXPECT_EQ(row.checklistID(), "CL7");
    EXPECT_EQ(row.typeChecklist(), "Pop");
    // typeChecklist is "Pop" for this row, and typePop "2" is what marks it as outdoor.
    EXPECT_EQ(row.typePop(), "2");
    EXPECT_EQ(row.maintainCode(), "BT-OD-7");
    // Unlike the upload body, the local form has the steps at its top level, so one parse is
    // enough. The photograph was not sent and is therefore kept by name.
    auto local = json::parse(row.dataJson());
    ASSERT_EQ(local.at("step1").at("hinhAnh").size(), 1u);
    EXPECT_EQ(local.at("step1").at("hinhAnh")[0].at("name"), kStep1Photo);
    EXPECT_EQ(local.at("step6").at("thongSoDoKiemAccu1"), "13.1");
}

// A run with a photograph stored by an earlier try and one left, sent; the
// person gives the session up ("Huỷ" on the probe's prompt) while the
// photograph left is out, and someone signs in on the sign-in screen. The
// same person: the send goes on in the new session and ends back at the
// hub. Another person: nothing more goes, nothing of it shows, and once the
// photograph out was answered the run joins the runs kept for later as that
// answer left it: both stored photographs as their links.
TEST_F(OutdoorFinalStepTest, ASendOutWhenAnotherPersonSignsInStopsAndItsRunIsKeptForLater) {
    // The accepted round comes first and must leave no kept row, because the second round expects
    // to find exactly one.
    for (bool samePerson : {true, false}) {
        // The records are filled again in each round, since the accepted send of the first empties
        // the photograph lists and the readings.
        holder()->ost1Record()->url() = {ImageResult::parseDataWithImgLink("k-before", "voTuBeTu")};
        holder()->ost1Record()->urlImage() = {hubtest::photo(kStep1Photo, "voTuBeTu", 30)};
        holder()->ost6Record()->accu() = {"13.1", "13.2", "13.0", "12.9"};
        backend.on("POST", op("UpdateCheckListData"),
                   FakeResponse::json(FakeBackend::envelope("0", "Cập nhật checklist thành công.")));
        open(8);
        ASSERT_TRUE(driver.replaceText("txt_note", "Thay khoá"));
        auto container = testenv::putInSideMenu(*window, navigation);
        settle();
        // The upload and document counts below cover this round only, so requests made before it
        // are dropped.
        backend.clearRequests();

        testenv::SubmissionRow row;
        row.name = "outdoor run with a photograph left";
        // The path whose answer is held back, so that the sign-in happens while the photograph is
        // still on its way.
        row.heldPath = "/files/upload";
        row.outcome = "Cập nhật checklist thành công.";
        // An ASSERT inside a lambda leaves only the lambda and not the test, which is why the loop
        // asks HasFailure at its end.
        row.send = [&] { ASSERT_TRUE(driver.tap("btnUpload")); };
        row.afterOutcome = [&] {
            // Only the photograph without a link is uploaded. The one stored as "k-before" goes
            // into the document without being sent again.
            EXPECT_EQ(backend.requestsTo("POST", "/files/upload").size(), 1u) << "the photograph left went once";
            EXPECT_EQ(posts().size(), 1u) << "the document went once";
            EXPECT_EQ(navigation->viewControllers().size(), 1u) << "back to the hub";
            auto kept = CoreDataHandler::getInstance()->getListPopWaitUpload();
            ASSERT_TRUE(kept);
            EXPECT_TRUE(kept->empty()) << "a run that went is not kept";
        };
        auto kept = [&] {
            SCOPED_TRACE("what the stopped send carried");
            EXPECT_EQ(backend.requestsTo("POST", "/files/upload").size(), 1u) << "only the photograph out went";
            EXPECT_TRUE(posts().empty()) << "the document never went";
            auto rows = CoreDataHandler::getInstance()->getListPopWaitUpload();
            ASSERT_TRUE(rows);
            ASSERT_EQ(rows->size(), 1u) << "the run is kept for later";
            EXPECT_EQ(rows->front().checklistID(), "CL7");
            EXPECT_EQ(rows->front().typePop(), "2");
            auto local = json::parse(rows->front().dataJson());
            const auto& photos = local.at("step1").at("hinhAnh");
            // One photograph was stored before the send and one during it; both must be in the
            // row, though no document was posted.
            ASSERT_EQ(photos.size(), 2u);
            std::set<std::string> links;
            size_t whole = 0;
            for (const auto& photo : photos) {
                // A photograph without a link adds an empty string to the set, so the comparison
                // below fails instead of passing over it.
                links.insert(photo.value("link", ""));
                // An "image" entry would mean the picture itself was kept, and a later send would
                // upload it a second time.
                if (photo.contains("image")) ++whole;
            }
            EXPECT_EQ(links, (std::set<std::string>{"k-before", "key-1"}))
                << "the photograph stored before and the one the service stored after the sign-in keep their links";
            EXPECT_EQ(whole, 0u) << "no photograph the service stored is kept whole";
            EXPECT_EQ(local.at("step6").at("thongSoDoKiemAccu1"), "13.1");
            EXPECT_EQ(local.at("step8").at("ghiChu"), "Thay khoá");
        };
        testenv::expectSendWhenSomeoneSignsIn({backend, driver, *container}, row, samePerson, kept);
        // A row that failed may leave its send out: the next starts on nothing of it.
        if (HasFailure()) return;
        settle();
    }
}

}  // namespace
