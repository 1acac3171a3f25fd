// The upload of a checklist kept for later from the hub's waiting tab: the
// token, the photographs in chunks, filing their keys, the document, and
// what stays after a failure.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <nlohmann/json.hpp>

#include "checklists/hub/ChecklistCodec.h"
#include "checklists/hub/ChecklistSubmitter.h"
#include "checklists/hub/PopHolders.h"
#include "foundation/photos/ShareHelper.h"
#include "foundation/registries/ShareData.h"
#include "foundation/store/CoreDataHandler.h"
#include "foundation/utilities/AlertTexts.h"
#include "platform/ui/InputGate.h"
#include "platform/ui/ProgressHUD.h"
#include "tests/checklists/hub/HubTestSupport.h"
#include "tests/support/StoreDisk.h"
#include "tests/support/SubmissionChecks.h"
#include "tests/support/TestEnvironment.h"

using nlohmann::json;
using hubtest::op;

namespace {

const std::string kStep2Photo = "IOS_VIZuv_2_POP-CL8_CL8_20261215_1797292800000";
const std::string kStep5Photo = "IOS_VIZuv_5_POP-CL8_CL8_20261215_1797292800400";

class KeptUploadTest : public HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        POPRoomProxy run;
        run.clearAllData();
        run.rst2Record()->setText("rst2_nd", "25");
        run.rst2Record()->urlImage().push_back(hubtest::photo(kStep2Photo, "nhietKe", 40));
        run.rst5Record()->urlImage().push_back(hubtest::photo(kStep5Photo, "odf", 30));
        hubtest::keep("CL8", "Pop", "1", ChecklistCodec::of(run).localForm(run), "POP-CL8");
        backend.onGetPrefix(op("GetCheckListByUser2/"), hubtest::rows({}));
    }

    // Chooses the kept row and confirms; waits for `requests` more requests.
    void upload(size_t requests) {
        size_t before = backend.requestCount();
        ASSERT_TRUE(driver.tap("btWaitUpload"));
        ASSERT_TRUE(driver.selectRow("tableView", 0, 0));
        auto confirm = driver.topAlert();
        ASSERT_TRUE(confirm);
        EXPECT_EQ(confirm->message, "Bạn chắc chắn muốn upload mã  POP-CL8 ?");
        ASSERT_TRUE(driver.pressAlertButton("Tiếp tục"));
        backend.waitForRequests(before + requests);
        settle();
    }

    std::vector<RecordedRequest> chunks() const { return backend.requestsTo("POST", "/files/upload"); }
    std::vector<RecordedRequest> posts() const { return backend.requestsTo("POST", op("UpdateCheckListData")); }
    size_t keptRows() const { return CoreDataHandler::getInstance()->getListPopWaitUpload()->size(); }
    bool menuEnabled() const { return hub->navigationItem()->leftBarButtonItem()->isEnabled(); }
};

TEST_F(KeptUploadTest, PhotosGoInChunksAreFiledUnderTheirStepsAndTheDocumentFollowsOnce) {
    backend.on("POST", "/files/upload", std::vector<FakeResponse>{hubtest::stored("key-a"), hubtest::stored("key-b")});
    backend.on("POST", op("UpdateCheckListData"), FakeResponse::json(FakeBackend::envelope("0", "Đã cập nhật")));
    openHub();
    // Token, two photographs, the document, and the list loaded again.
    upload(5);
    ASSERT_EQ(chunks().size(), 2u);
    const auto first = chunks()[0];
    EXPECT_EQ(first.header("Authorization"), "Bearer tok-1");
    EXPECT_EQ(first.header("Content-Range"), "bytes 0-39/40");
    EXPECT_EQ(first.header("file-name"), kStep2Photo);
    EXPECT_EQ(first.header("Session-ID"), ShareHelper::getSHA1(kStep2Photo));
    EXPECT_EQ(first.header("Content-Type"), "application/json");
    // The server reads the values without their trailing blank.
    EXPECT_EQ(first.header("X-Chunk-Index"), "1");
    EXPECT_EQ(first.header("X-Chunks-Number"), "1.000000");
    EXPECT_EQ(first.body.size(), 40u);
    EXPECT_EQ(chunks()[1].header("file-name"), kStep5Photo);

    ASSERT_EQ(posts().size(), 1u);
    auto body = json::parse(posts()[0].body);
    EXPECT_EQ(body.at("checkListId"), "CL8");
    EXPECT_EQ(body.at("forceUpdate"), "0");
    auto steps = json::parse(body.at("checkListData").get<std::string>());
    EXPECT_EQ(steps.at("step2").at("hinhAnh"), json::parse(R"([{"link":"key-a","label":"nhietKe"}])"));
    EXPECT_EQ(steps.at("step5").at("hinhAnh"), json::parse(R"([{"link":"key-b","label":"odf"}])"));
    EXPECT_EQ(steps.at("step2").at("nhietDoPop"), "25");
    EXPECT_EQ(steps.at("step1").at("hinhAnh"), json::array());

    auto alert = driver.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "Đã cập nhật");
    EXPECT_EQ(keptRows(), 0u) << "the kept run leaves the store after the service accepted it";
    EXPECT_TRUE(hub->arrUploadLater().empty());
    EXPECT_TRUE(menuEnabled());
    EXPECT_TRUE(ShareData::instance()->poproomProxy()->rst2Record()->url().empty()) << "photo lists emptied";
}

// The kept upload started other than by a tap (which the running send's
// gate refuses) while another send is under way: nothing goes, no overlay
// stays, the run stays kept.
TEST_F(KeptUploadTest, AnUploadWhileAnotherSendIsUnderWaySendsNothing) {
    openHub();
    auto other = Submission::start(nullptr, "another send");
    ASSERT_TRUE(other);
    const auto overlaysBefore = ProgressHUD::visibleHUDs();
    auto kept = CoreDataHandler::getInstance()->getListPopWaitUpload();
    ASSERT_TRUE(kept && kept->size() == 1u);
    size_t before = backend.requestCount();
    auto started = TransfersInFlight::mark();
    hub->uploadLater(kept->front());
    testenv::drain();
    EXPECT_EQ(TransfersInFlight::countSince(started), 0u) << "nothing is sent";
    EXPECT_EQ(backend.requestCount(), before) << "nothing is sent";
    EXPECT_EQ(ProgressHUD::visibleHUDs(), overlaysBefore)
        << "only the running send's overlay: none waits for a send that did not go";
    EXPECT_EQ(InputGate::refusal(nullptr), Submission::refusalText("another send")) << "the other send still runs";
    EXPECT_EQ(keptRows(), 1u);
    other.end();
}

TEST_F(KeptUploadTest, AFailedPhotoOrARefusedDocumentKeepsTheRunAndATrySendsOnlyWhatIsNotStored) {
    backend.on("POST", "/files/upload",
               std::vector<FakeResponse>{hubtest::stored("key-a"), FakeResponse::withStatus(500),
                                         hubtest::stored("key-b")});
    backend.on("POST", op("UpdateCheckListData"),
               std::vector<FakeResponse>{FakeResponse::json(FakeBackend::envelope("1", "Thiếu dữ liệu")),
                                         FakeResponse::json(FakeBackend::envelope("0", "Đã cập nhật"))});
    openHub();
    upload(3);
    EXPECT_EQ(chunks().size(), 2u);
    EXPECT_TRUE(posts().empty());
    EXPECT_FALSE(driver.topAlert()) << "the hub adds no message to a photo failure";
    EXPECT_TRUE(ProgressHUD::visibleHUDs().empty());
    EXPECT_TRUE(menuEnabled());
    EXPECT_EQ(keptRows(), 1u);

    upload(3);
    ASSERT_EQ(chunks().size(), 3u);
    EXPECT_EQ(chunks()[2].header("file-name"), kStep5Photo) << "the stored photograph is not sent again";
    ASSERT_EQ(posts().size(), 1u);
    auto alert = driver.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "Thông Báo");
    EXPECT_EQ(alert->message, "Thiếu dữ liệu");
    driver.pressAlertButton("OK");
    EXPECT_EQ(keptRows(), 1u);
    EXPECT_TRUE(menuEnabled());

    // Token, the document, and the list loaded again.
    upload(3);
    EXPECT_EQ(chunks().size(), 3u);
    ASSERT_EQ(posts().size(), 2u);
    auto steps = json::parse(json::parse(posts()[1].body).at("checkListData").get<std::string>());
    EXPECT_EQ(steps.at("step2").at("hinhAnh"), json::parse(R"([{"link":"key-a","label":"nhietKe"}])"));
    EXPECT_EQ(steps.at("step5").at("hinhAnh"), json::parse(R"([{"link":"key-b","label":"odf"}])"));
    EXPECT_EQ(keptRows(), 0u);
}

// The kept run's upload held at a photograph or at the document, then
// answered: one submission from the confirmed row to the answered outcome.
class SlowKeptUploadTest : public KeptUploadTest, public ::testing::WithParamInterface<testenv::HeldSendCase> {};

TEST_P(SlowKeptUploadTest, IsOneSubmissionUntilItsOutcomeIsAnswered) {
    const auto& c = GetParam();
    backend.on("POST", "/files/upload", std::vector<FakeResponse>{hubtest::stored("key-a"), hubtest::stored("key-b")});
    backend.on("POST", op("UpdateCheckListData"), FakeResponse::json(FakeBackend::envelope(c.code, c.message)));
    openHub();
    auto container = testenv::putInSideMenu(*window, navigation);
    settle();
    ASSERT_TRUE(driver.tap("btWaitUpload"));
    settle();

    testenv::SubmissionRow row;
    row.name = std::string("POP hub tab 3, kept run, ") + c.name;
    row.heldPath = c.held;
    row.send = [&] {
        ASSERT_TRUE(driver.selectRow("tableView", 0, 0));
        ASSERT_TRUE(driver.pressAlertButton("Tiếp tục"));
    };
    row.sendAgain = [&] { testenv::expectRefusedBySubmission(driver.selectRow("tableView", 0, 0), "a second start"); };
    row.outcome = c.message;
    row.afterOutcome = [&] {
        EXPECT_EQ(chunks().size(), 2u);
        EXPECT_EQ(posts().size(), 1u) << "sent once";
        EXPECT_EQ(keptRows(), c.leaves ? 0u : 1u);
        EXPECT_TRUE(menuEnabled());
        EXPECT_TRUE(ProgressHUD::visibleHUDs().empty());
    };
    testenv::expectOneSubmission({backend, driver, *container}, row);
}

INSTANTIATE_TEST_SUITE_P(Held, SlowKeptUploadTest,
                         ::testing::Values(
                             testenv::HeldSendCase{"PhotographHeld", "/files/upload", "0", "Đã cập nhật", true},
                             testenv::HeldSendCase{"DocumentHeld", op("UpdateCheckListData"), "0", "Đã cập nhật", true}),
                         [](const ::testing::TestParamInfo<testenv::HeldSendCase>& info) {
                             return std::string(info.param.name);
                         });

// A kept run whose first photograph an earlier try stored, uploaded from
// the waiting tab; the person gives the session up ("Huỷ" on the probe's
// prompt) while the photograph left is out, and someone signs in on the
// sign-in screen. The same person: the upload goes on in the new session,
// the stored photograph as its link, and the row goes. Another person:
// nothing more goes, nothing of it shows, and the row simply stays kept with
// the links of its stored photographs, for whoever chooses it later.
TEST_F(KeptUploadTest, AnUploadOutWhenAnotherPersonSignsInStopsAndItsRowStaysKept) {
    for (bool samePerson : {true, false}) {
        auto store = CoreDataHandler::getInstance();
        auto rows = store->getListPopWaitUpload();
        ASSERT_TRUE(rows && rows->size() == 1u);
        ASSERT_TRUE(store->insertStoredPhotoLink(rows->at(0).rowId(), "2", kStep2Photo, "key-a", "nhietKe"));
        const int64_t rowId = rows->at(0).rowId();
        backend.on("POST", "/files/upload", hubtest::stored("key-b"));
        backend.on("POST", op("UpdateCheckListData"), FakeResponse::json(FakeBackend::envelope("0", "Đã cập nhật")));
        openHub();
        auto container = testenv::putInSideMenu(*window, navigation);
        settle();
        ASSERT_TRUE(driver.tap("btWaitUpload"));
        settle();
        backend.clearRequests();

        testenv::SubmissionRow row;
        row.name = "kept run from the waiting tab";
        row.heldPath = "/files/upload";
        row.send = [&] {
            ASSERT_TRUE(driver.selectRow("tableView", 0, 0));
            ASSERT_TRUE(driver.pressAlertButton("Tiếp tục"));
        };
        row.outcome = "Đã cập nhật";
        row.afterOutcome = [&] {
            ASSERT_EQ(chunks().size(), 1u) << "the stored photograph does not go again";
            EXPECT_EQ(chunks()[0].header("file-name"), kStep5Photo);
            ASSERT_EQ(posts().size(), 1u);
            auto steps = json::parse(json::parse(posts()[0].body).at("checkListData").get<std::string>());
            EXPECT_EQ(steps.at("step2").at("hinhAnh"), json::parse(R"([{"link":"key-a","label":"nhietKe"}])"));
            EXPECT_EQ(keptRows(), 0u) << "a run that went is not kept";
        };
        auto kept = [&] {
            SCOPED_TRACE("what the stopped upload carried");
            EXPECT_EQ(chunks().size(), 1u) << "only the photograph out went";
            EXPECT_TRUE(posts().empty()) << "the document never went";
            auto left = store->getListPopWaitUpload();
            ASSERT_TRUE(left);
            ASSERT_EQ(left->size(), 1u) << "the row stays kept";
            EXPECT_EQ(left->at(0).rowId(), rowId);
            // The photograph out was stored by the service before its
            // answer came: it is filed too, so neither goes again.
            auto links = store->getStoredPhotoLinks(rowId);
            ASSERT_TRUE(links);
            std::vector<std::string> keys;
            for (const auto& link : *links) keys.push_back(link.fileKey());
            EXPECT_EQ(keys, (std::vector<std::string>{"key-a", "key-b"})) << "the stored photographs keep their links";
        };
        testenv::expectSendWhenSomeoneSignsIn({backend, driver, *container}, row, samePerson, kept);
        // A row that failed may leave its send out: the next starts on nothing of it.
        if (HasFailure()) return;
        if (samePerson) {
            POPRoomProxy run;
            run.clearAllData();
            run.rst2Record()->setText("rst2_nd", "25");
            run.rst2Record()->urlImage().push_back(hubtest::photo(kStep2Photo, "nhietKe", 40));
            run.rst5Record()->urlImage().push_back(hubtest::photo(kStep5Photo, "odf", 30));
            hubtest::keep("CL8", "Pop", "1", ChecklistCodec::of(run).localForm(run), "POP-CL8");
        }
        window->setRootViewController(nullptr);
        settle();
    }
}

// The kept run's document answered without a message (or with the
// service's "(null)"): the outcome still says what happened; a success takes
// the row away once sent, a refusal keeps it for another try.
class KeptUploadUnsaidAnswerTest : public KeptUploadTest,
                                   public ::testing::WithParamInterface<testenv::UnsaidAnswerCase> {};

TEST_P(KeptUploadUnsaidAnswerTest, ReadsAsWhatHappened) {
    const auto& c = GetParam();
    backend.on("POST", "/files/upload", std::vector<FakeResponse>{hubtest::stored("key-a"), hubtest::stored("key-b")});
    backend.on("POST", op("UpdateCheckListData"), testenv::envelopeAnswer(c.code, c.message));
    openHub();
    upload(4);
    ASSERT_TRUE(testenv::pumpUntil([&] { return driver.topAlert().has_value(); }));
    settle();
    ASSERT_EQ(posts().size(), 1u);
    testenv::expectAlertSaying(driver, "Thông Báo", c.shown, {"OK"});
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    settle();
    EXPECT_FALSE(driver.topAlert()) << "one outcome";
    EXPECT_FALSE(Submission::isRunning());
    EXPECT_EQ(keptRows(), c.accepted ? 0u : 1u);
    EXPECT_EQ(navigation->topViewController(), hub);
    EXPECT_TRUE(menuEnabled());
}

INSTANTIATE_TEST_SUITE_P(EachAnswer, KeptUploadUnsaidAnswerTest, ::testing::ValuesIn(testenv::unsaidAnswers()),
                         testenv::unsaidAnswerName);

// A checklist kept twice (found again by the search, checked in and kept
// again) shows as two rows; the row tapped is the copy that goes, and only
// its record leaves the store.
TEST_F(KeptUploadTest, TheTappedCopyOfAChecklistKeptTwiceIsTheOneSent) {
    auto before = CoreDataHandler::getInstance()->getListPopWaitUpload();
    ASSERT_TRUE(before);
    for (const auto& kept : *before) ASSERT_TRUE(CoreDataHandler::getInstance()->deletePop(kept));
    for (const char* note : {"AAAA", "BBBB"}) {
        POPRoomProxy run;
        run.clearAllData();
        run.rst9Record()->setText("rst9_note", note);
        hubtest::keep("CL8", "Pop", "1", ChecklistCodec::of(run).localForm(run), std::string("POP-") + note);
    }
    backend.on("POST", op("UpdateCheckListData"), FakeResponse::json(FakeBackend::envelope("0", "Đã cập nhật")));
    openHub();
    ASSERT_TRUE(driver.tap("btWaitUpload"));
    ASSERT_EQ(shownRows().size(), 2u);
    ASSERT_TRUE(driver.selectRow("tableView", 0, 1));
    auto confirm = driver.topAlert();
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->message, "Bạn chắc chắn muốn upload mã  POP-BBBB ?");
    ASSERT_TRUE(driver.pressAlertButton("Tiếp tục"));
    testenv::pumpUntil([&] { return posts().size() == 1; });
    testenv::pumpUntil([&] { return driver.topAlert().has_value(); });
    settle();
    auto steps = json::parse(json::parse(posts()[0].body).at("checkListData").get<std::string>());
    EXPECT_EQ(steps.at("step9").at("ghiChu"), "BBBB");
    auto kept = CoreDataHandler::getInstance()->getListPopWaitUpload();
    ASSERT_EQ(kept->size(), 1u);
    EXPECT_EQ(kept->front().objectName(), "POP-AAAA") << "the other copy stays";
}

// A row picked from the search of the waiting tab was made from no kept
// record: it stands for the kept work of its checklist, the newer copy of
// two, both for a tap and for a swipe.
class SearchPickedKeptRowTest : public KeptUploadTest {
protected:
    void SetUp() override {
        KeptUploadTest::SetUp();
        POPRoomProxy newer;
        newer.clearAllData();
        newer.rst9Record()->setText("rst9_note", "BBBB");
        hubtest::keep("CL8", "Pop", "1", ChecklistCodec::of(newer).localForm(newer), "POP-CL8b");
        backend.onGetPrefix(op("GetCheckListByMaintainCode/"), hubtest::rows({hubtest::row("CL8", "1", "0")}));
    }

    // The waiting tab searched for the checklist's code and its one result picked.
    void pickFromSearch() {
        openHub();
        ASSERT_TRUE(driver.tap("btWaitUpload"));
        ASSERT_TRUE(driver.replaceText("searchBar_checkListPop", "BT-CL8"));
        testenv::pumpUntil([&] { return !requestsStartingWith(op("GetCheckListByMaintainCode/")).empty(); });
        settle();
        ASSERT_TRUE(driver.selectRow("tb_search", 0, 0));
        ASSERT_EQ(hub->arrUploadLater().size(), 1u);
    }
};

TEST_F(SearchPickedKeptRowTest, ATapUploadsTheNewerKeptCopyOfItsChecklist) {
    backend.on("POST", op("UpdateCheckListData"), FakeResponse::json(FakeBackend::envelope("0", "Đã cập nhật")));
    pickFromSearch();
    ASSERT_TRUE(driver.selectRow("tableView", 0, 0));
    ASSERT_TRUE(driver.pressAlertButton("Tiếp tục"));
    testenv::pumpUntil([&] { return posts().size() == 1 && driver.topAlert().has_value(); });
    settle();
    ASSERT_EQ(posts().size(), 1u);
    auto body = json::parse(posts()[0].body);
    EXPECT_EQ(body.at("checkListId"), "CL8");
    EXPECT_EQ(json::parse(body.at("checkListData").get<std::string>()).at("step9").at("ghiChu"), "BBBB");
    EXPECT_TRUE(chunks().empty()) << "the older copy's photographs stay with it";
    auto alert = driver.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "Đã cập nhật");
    auto kept = CoreDataHandler::getInstance()->getListPopWaitUpload();
    ASSERT_EQ(kept->size(), 1u);
    EXPECT_EQ(kept->front().objectName(), "POP-CL8") << "the older copy stays";
}

TEST_F(SearchPickedKeptRowTest, ASwipeDeletesTheNewerKeptCopyOfItsChecklist) {
    pickFromSearch();
    ASSERT_TRUE(hub->tableView()->simulateCommitDelete({0, 0}));
    settle();
    EXPECT_TRUE(hub->arrUploadLater().empty());
    auto kept = CoreDataHandler::getInstance()->getListPopWaitUpload();
    ASSERT_EQ(kept->size(), 1u);
    EXPECT_EQ(kept->front().objectName(), "POP-CL8");
}

// A refused document leaves the kept copy as it was kept, with a link filed
// beside it for each photograph the try stored: no later try sends them
// again, also from a hub opened afresh that knows the copy only from the
// store.
TEST_F(KeptUploadTest, APhotographStoredByARefusedTryNeverGoesAgain) {
    auto fixtures = CoreDataHandler::getInstance()->getListPopWaitUpload();
    ASSERT_TRUE(fixtures);
    for (const auto& kept : *fixtures) ASSERT_TRUE(CoreDataHandler::getInstance()->deletePop(kept));
    BuildingProxy run;
    run.clearAllData();
    run.bst2Record()->urlImage() = {hubtest::photo("IOS_VIZuv_2_BT-81_B81_20261215_1", "mat", 20),
                                    hubtest::photo("IOS_VIZuv_2_BT-81_B81_20261215_2", "cua", 21)};
    run.bst4Record()->urlImage() = {hubtest::photo("IOS_VIZuv_4_BT-81_B81_20261215_3", "tu", 22)};
    const std::string keptForm = ChecklistCodec::of(run).localForm(run);
    hubtest::keep("B81", "Pop", "3", keptForm, "POP-CL8");
    backend.on("POST", "/files/upload",
               std::vector<FakeResponse>{hubtest::stored("key-1"), hubtest::stored("key-2"), hubtest::stored("key-3")});
    backend.on("POST", op("UpdateCheckListData"), FakeResponse::json(FakeBackend::envelope("5", "Không hợp lệ")));
    auto tryOnce = [&](size_t post) {
        ASSERT_TRUE(driver.tap("btWaitUpload"));
        ASSERT_TRUE(driver.selectRow("tableView", 0, 0));
        ASSERT_TRUE(driver.pressAlertButton("Tiếp tục"));
        testenv::pumpUntil([&] { return posts().size() == post && driver.topAlert().has_value(); });
        settle();
        auto alert = driver.topAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message, "Không hợp lệ");
        ASSERT_TRUE(driver.pressAlertButton("OK"));
        settle();
        ASSERT_EQ(keptRows(), 1u);
    };
    openHub();
    tryOnce(1);
    ASSERT_EQ(chunks().size(), 3u);
    auto kept = CoreDataHandler::getInstance()->getListPopWaitUpload()->at(0);
    EXPECT_EQ(kept.dataJson(), keptForm) << "the document is not rewritten for its photographs";
    auto links = CoreDataHandler::getInstance()->getStoredPhotoLinks(kept.rowId());
    ASSERT_TRUE(links);
    std::vector<std::vector<std::string>> filed;
    for (const auto& link : *links) filed.push_back({link.step(), link.name(), link.fileKey(), link.label()});
    EXPECT_EQ(filed, (std::vector<std::vector<std::string>>{
                         {"2", "IOS_VIZuv_2_BT-81_B81_20261215_1", "key-1", "mat"},
                         {"2", "IOS_VIZuv_2_BT-81_B81_20261215_2", "key-2", "cua"},
                         {"4", "IOS_VIZuv_4_BT-81_B81_20261215_3", "key-3", "tu"}}));

    tryOnce(2);
    EXPECT_EQ(chunks().size(), 3u);

    // Left by the side menu and opened again: a new hub reads the store.
    size_t lists = requestsStartingWith(op("GetCheckListByUser2/")).size();
    window->setRootViewController(nullptr);
    openHub();
    testenv::pumpUntil([&] { return requestsStartingWith(op("GetCheckListByUser2/")).size() > lists; });
    settle();
    tryOnce(3);
    EXPECT_EQ(chunks().size(), 3u) << "three photographs went once each";
    auto steps = json::parse(json::parse(posts()[2].body).at("checkListData").get<std::string>());
    EXPECT_EQ(steps.at("step2").at("hinhAnh"),
              json::parse(R"([{"link":"key-1","label":"mat"},{"link":"key-2","label":"cua"}])"));
    EXPECT_EQ(steps.at("step4").at("hinhAnh"), json::parse(R"([{"link":"key-3","label":"tu"}])"));
}

// A pass stopped between photographs (the second one refused) leaves the
// copy whole as it was kept and the first photograph's link beside it: a
// fresh store on the same file reads the copy with that photograph stored,
// and the next try sends each of the others once and the whole document.
TEST_F(KeptUploadTest, APassStoppedBetweenPhotographsLeavesTheCopyWholeAndTheNextTrySendsEachOnce) {
    auto fixtures = CoreDataHandler::getInstance()->getListPopWaitUpload();
    for (const auto& kept : *fixtures) ASSERT_TRUE(CoreDataHandler::getInstance()->deletePop(kept));
    BuildingProxy run;
    run.clearAllData();
    run.bst2Record()->urlImage() = {hubtest::photo("IOS_VIZuv_2_BT-81_B81_20261215_1", "mat", 20),
                                    hubtest::photo("IOS_VIZuv_2_BT-81_B81_20261215_2", "cua", 21)};
    run.bst4Record()->urlImage() = {hubtest::photo("IOS_VIZuv_4_BT-81_B81_20261215_3", "tu", 22)};
    const std::string keptForm = ChecklistCodec::of(run).localForm(run);
    hubtest::keep("B81", "Pop", "3", keptForm, "POP-CL8");
    backend.on("POST", "/files/upload",
               std::vector<FakeResponse>{hubtest::stored("key-1"), FakeResponse::withStatus(500),
                                         hubtest::stored("key-2"), hubtest::stored("key-3")});
    backend.on("POST", op("UpdateCheckListData"), FakeResponse::json(FakeBackend::envelope("0", "Đã cập nhật")));
    openHub();
    upload(3);
    ASSERT_EQ(chunks().size(), 2u);
    EXPECT_TRUE(posts().empty());

    // What a restarted application finds: the store opened afresh.
    CoreDataHandler::resetForTesting();
    auto kept = CoreDataHandler::getInstance()->getListPopWaitUpload();
    ASSERT_EQ(kept->size(), 1u);
    EXPECT_EQ(kept->at(0).dataJson(), keptForm);
    ASSERT_EQ(CoreDataHandler::getInstance()->getStoredPhotoLinks(kept->at(0).rowId())->size(), 1u);
    BuildingProxy reread;
    ASSERT_TRUE(ChecklistSubmitter::loadKeptCopy(reread, kept->at(0)));
    auto steps = ChecklistCodec::of(reread).uploadSteps(reread);
    EXPECT_EQ(steps.at("step2").at("hinhAnh"), json::parse(R"([{"link":"key-1","label":"mat"}])"));
    auto unsent = ChecklistCodec::of(reread).unsentPhotos(reread, 1, 6);
    ASSERT_EQ(unsent.size(), 2u);
    EXPECT_EQ(unsent[0]->name(), "IOS_VIZuv_2_BT-81_B81_20261215_2");
    EXPECT_EQ(unsent[1]->name(), "IOS_VIZuv_4_BT-81_B81_20261215_3");

    window->setRootViewController(nullptr);
    openHub();
    upload(5);
    ASSERT_EQ(chunks().size(), 4u);
    EXPECT_EQ(chunks()[2].header("file-name"), "IOS_VIZuv_2_BT-81_B81_20261215_2");
    EXPECT_EQ(chunks()[3].header("file-name"), "IOS_VIZuv_4_BT-81_B81_20261215_3");
    ASSERT_EQ(posts().size(), 1u);
    auto sent = json::parse(json::parse(posts()[0].body).at("checkListData").get<std::string>());
    EXPECT_EQ(sent.at("step2").at("hinhAnh"),
              json::parse(R"([{"link":"key-1","label":"mat"},{"link":"key-2","label":"cua"}])"));
    EXPECT_EQ(sent.at("step4").at("hinhAnh"), json::parse(R"([{"link":"key-3","label":"tu"}])"));
    EXPECT_EQ(keptRows(), 0u);
    EXPECT_TRUE(CoreDataHandler::getInstance()->getStoredPhotoLinks(kept->at(0).rowId())->empty())
        << "the accepted row's links go with it";
}

// A copy an older version kept after a refused try carries its stored
// photographs as links in the document itself: it still opens, and sends
// only the photograph not stored yet.
TEST_F(KeptUploadTest, ACopyWithItsStoredPhotographsInItsDocumentStillOpensAndSends) {
    auto fixtures = CoreDataHandler::getInstance()->getListPopWaitUpload();
    for (const auto& kept : *fixtures) ASSERT_TRUE(CoreDataHandler::getInstance()->deletePop(kept));
    POPRoomProxy run;
    run.clearAllData();
    run.rst2Record()->url().push_back(ImageResult::parseDataWithImgLink("key-old", "nhietKe"));
    run.rst2Record()->urlImage().push_back(hubtest::photo(kStep2Photo, "den", 40));
    hubtest::keep("CL8", "Pop", "1", ChecklistCodec::of(run).localForm(run), "POP-CL8");
    ASSERT_NE(CoreDataHandler::getInstance()->getListPopWaitUpload()->at(0).dataJson().find("key-old"),
              std::string::npos);
    backend.on("POST", "/files/upload", hubtest::stored("key-new"));
    backend.on("POST", op("UpdateCheckListData"), FakeResponse::json(FakeBackend::envelope("0", "Đã cập nhật")));
    openHub();
    upload(4);
    ASSERT_EQ(chunks().size(), 1u);
    EXPECT_EQ(chunks()[0].header("file-name"), kStep2Photo);
    ASSERT_EQ(posts().size(), 1u);
    auto steps = json::parse(json::parse(posts()[0].body).at("checkListData").get<std::string>());
    EXPECT_EQ(steps.at("step2").at("hinhAnh"),
              json::parse(R"([{"link":"key-old","label":"nhietKe"},{"link":"key-new","label":"den"}])"));
    EXPECT_EQ(keptRows(), 0u);
}

// The waiting tab lists its rows without their documents, before and after
// a row was chosen and tried.
TEST_F(KeptUploadTest, TheListHoldsNoDocumentUntilARowIsChosen) {
    backend.on("POST", "/files/upload", FakeResponse::withStatus(500));
    openHub();
    ASSERT_TRUE(driver.tap("btWaitUpload"));
    settle();
    ASSERT_EQ(hub->arrUploadLater().size(), 1u);
    ASSERT_EQ(hub->dataFromSqlite().size(), 1u);
    EXPECT_EQ(hub->dataFromSqlite()[0].dataJson(), "");
    EXPECT_EQ(hub->dataFromSqlite()[0].objectName(), "POP-CL8");
    upload(2);
    ASSERT_EQ(chunks().size(), 1u) << "the chosen row's copy was read and sent";
    ASSERT_EQ(hub->dataFromSqlite().size(), 1u);
    EXPECT_EQ(hub->dataFromSqlite()[0].dataJson(), "") << "the copy went to the send, not into the list";
}

}  // namespace

// A kept copy that is not whole would replace the checklist on the server by
// an empty one and then be deleted: nothing goes, the row stays, the user is
// told. Every try reads the record again, so each case is the one stored.
TEST_F(KeptUploadTest, ACopyThatIsNotWholeSendsNothingStaysAndSaysSo) {
    json whole = json::parse(CoreDataHandler::getInstance()->getListPopWaitUpload()->at(0).dataJson());
    openHub();
    auto cases = keptcopies::together(
        keptcopies::of(whole, "/step3", "/step2/hinhAnh", {json::array({1, 2, 3})}),
        keptcopies::photosOf(whole, {"/step2/hinhAnh", "/step2/hinhAnh/0", "image", "/step2/ghiChu"}));
    // A photograph files itself by the step its name gives: one of the kind's.
    for (const char* name : {"IOS_VIZuv_10_POP-CL8_CL8_20261215_1", "IOS_VIZuv_0_POP-CL8_CL8_20261215_1",
                             "IOS_VIZuv_buoc2_POP-CL8", "IOS_VIZuv"}) {
        json changed = whole;
        changed["step2"]["hinhAnh"][0]["name"] = name;
        cases.push_back({std::string("a photograph named ") + name, changed.dump()});
    }
    json emptyLink = whole;
    emptyLink["step5"]["hinhAnh"][0] = json{{"link", ""}, {"label", "odf"}};
    cases.push_back({"a stored photograph without its link", emptyLink.dump()});
    json readings = whole;
    readings["step8"]["thongSoDoKiemAccu1"] = json::array({"12.5"});
    cases.push_back({"a reading stored as a list", readings.dump()});
    hubtest::expectDamagedKeptCopiesRefused(driver, backend, cases, [&] {
            EXPECT_EQ(hub->arrUploadLater().size(), 1u);
            EXPECT_TRUE(menuEnabled());
            EXPECT_TRUE(ProgressHUD::visibleHUDs().empty());
        });
}

// A link row beside the kept run that is not what an upload files (a disk
// fault, an older writer) files nothing: the photograph it names goes
// again, the document carries what this try stored, and nothing ends the
// program on its way into the upload body.
TEST_F(KeptUploadTest, ADamagedLinkRowFilesNothingAndItsPhotographGoesAgain) {
    openHub();
    for (const auto& damaged : keptcopies::linksOf("2", "5", kStep2Photo, "nhietKe")) {
        SCOPED_TRACE(damaged.name);
        auto store = CoreDataHandler::getInstance();
        auto kept = store->getListPopWaitUpload();
        ASSERT_TRUE(kept && kept->size() == 1u);
        ASSERT_TRUE(store->insertStoredPhotoLink(kept->at(0).rowId(), damaged.step, damaged.photo, damaged.fileKey,
                                                 damaged.label));
        backend.clearRequests();
        backend.on("POST", "/files/upload",
                   std::vector<FakeResponse>{hubtest::stored("key-a"), hubtest::stored("key-b")});
        backend.on("POST", op("UpdateCheckListData"), FakeResponse::json(FakeBackend::envelope("5", "Không hợp lệ")));
        upload(4);
        testenv::pumpUntil([&] { return driver.topAlert().has_value(); });
        settle();
        ASSERT_EQ(chunks().size(), 2u);
        EXPECT_EQ(chunks()[0].header("file-name"), kStep2Photo);
        EXPECT_EQ(chunks()[1].header("file-name"), kStep5Photo);
        ASSERT_EQ(posts().size(), 1u);
        auto steps = json::parse(json::parse(posts()[0].body).at("checkListData").get<std::string>());
        EXPECT_EQ(steps.at("step2").at("hinhAnh"), json::parse(R"([{"link":"key-a","label":"nhietKe"}])"));
        EXPECT_EQ(steps.at("step5").at("hinhAnh"), json::parse(R"([{"link":"key-b","label":"odf"}])"));
        ASSERT_TRUE(driver.pressAlertButton("OK"));
        settle();
        // The run is kept as it was for the next case: the links of this
        // try go, the damaged one with them.
        kept = store->getListPopWaitUpload();
        ASSERT_TRUE(kept && kept->size() == 1u);
        ASSERT_TRUE(store->updatePopDataJson(kept->at(0), kept->at(0).dataJson()));
    }
}

namespace {

// The waiting tab as the person sees it: its rows, after any alert it
// raised was read (its text kept in `said`).
std::vector<std::string> waitingRows(UIDriver& driver, std::string* said = nullptr) {
    EXPECT_TRUE(driver.tap("btWaitUpload"));
    if (auto alert = driver.topAlert()) {
        if (said) *said = alert->message;
        driver.pressAlertButton(alert->buttons.front());
    }
    return driver.tableRowTexts("tableView");
}

}  // namespace

// The service accepts the kept run on a phone whose store cannot delete it
// (a full disk, a read-only store file): the outcome says the copy stays on
// the phone; the waiting tab no longer offers it, neither now nor at the
// next launches, with room or without, and the document went once.
TEST_F(KeptUploadTest, AnAcceptedRunTheStoreCannotDeleteIsNeverSentAgain) {
    using State = testenv::StoreDisk::State;
    for (State refusing : {State::full, State::readOnly}) {
        SCOPED_TRACE(refusing == State::full ? "a full disk" : "a read-only store file");
        backend.clearRequests();
        if (keptRows() == 0) {
            POPRoomProxy run;
            run.clearAllData();
            run.rst2Record()->urlImage().push_back(hubtest::photo(kStep2Photo, "nhietKe", 40));
            run.rst5Record()->urlImage().push_back(hubtest::photo(kStep5Photo, "odf", 30));
            hubtest::keep("CL8", "Pop", "1", ChecklistCodec::of(run).localForm(run), "POP-CL8");
        }
        testenv::StoreDisk disk;
        disk.set(refusing);
        CoreDataHandler::resetForTesting();
        testing::internal::CaptureStderr();
        backend.on("POST", "/files/upload", std::vector<FakeResponse>{hubtest::stored("key-a"), hubtest::stored("key-b")});
        backend.on("POST", op("UpdateCheckListData"), FakeResponse::json(FakeBackend::envelope("0", "Đã cập nhật")));
        if (window) window->setRootViewController(nullptr);
        openHub();
        upload(5);
        ASSERT_EQ(posts().size(), 1u);
        auto alert = driver.topAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message, std::string("Đã cập nhật\n") + AlertTexts::kAcceptedCopyKept);
        ASSERT_TRUE(driver.pressAlertButton(alert->buttons.front()));
        settle();
        EXPECT_TRUE(hub->arrUploadLater().empty());
        EXPECT_TRUE(waitingRows(driver).empty()) << "a second try finds nothing to send";

        for (State launch : {refusing, State::fine}) {
            disk.set(launch);
            if (window) window->setRootViewController(nullptr);
            CoreDataHandler::resetForTesting();
            openHub();
            settle();
            EXPECT_TRUE(waitingRows(driver).empty()) << "the next launch offers it no more";
        }
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(keptRows(), 0u) << "with room it left the store";
        EXPECT_EQ(posts().size(), 1u) << "the document went once";
    }
}

// A store that cannot open (a file of the previous shape on a full disk, or
// one that cannot be read): the waiting tab says why instead of showing an
// empty list; the next launch with room shows the kept run as it was.
TEST_F(KeptUploadTest, AStoreThatCannotOpenSaysSoOnTheWaitingTab) {
    CoreDataHandler::resetForTesting();
    const std::string path = CoreDataHandler::getInstance()->path();
    CoreDataHandler::resetForTesting();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, R"(ALTER TABLE "DataBuilding" DROP COLUMN "cabtype";)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    testenv::StoreDisk disk;
    disk.set(testenv::StoreDisk::State::full);
    testing::internal::CaptureStderr();
    openHub();
    settle();
    std::string said;
    EXPECT_TRUE(waitingRows(driver, &said).empty());
    EXPECT_EQ(said, AlertTexts::kStoreFull);
    testing::internal::GetCapturedStderr();

    disk.set(testenv::StoreDisk::State::fine);
    window->setRootViewController(nullptr);
    CoreDataHandler::resetForTesting();
    openHub();
    settle();
    said.clear();
    auto rows = waitingRows(driver, &said);
    EXPECT_EQ(said, "");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NE(rows[0].find("POP-CL8"), std::string::npos) << rows[0];
}

// Back on the waiting tab after the phone filled up while another screen
// was over the hub: the tab says so as it shows again, as it does when it
// is chosen; with room again it says nothing.
TEST_F(KeptUploadTest, TheWaitingTabShownAgainSaysThePhoneIsFull) {
    testenv::StoreDisk disk;
    CoreDataHandler::resetForTesting();
    openHub();
    std::string said;
    waitingRows(driver, &said);
    EXPECT_EQ(said, "") << "a store with room says nothing";
    for (bool full : {true, false}) {
        SCOPED_TRACE(full ? "the phone filled up" : "room again");
        navigation->pushViewController(std::make_shared<UIViewController>(), false);
        settle();
        // Another screen's keep on the phone as it is now.
        disk.set(full ? testenv::StoreDisk::State::full : testenv::StoreDisk::State::fine);
        testing::internal::CaptureStderr();
        EXPECT_NE(CoreDataHandler::getInstance()->insertPop("CL9", "Pop", "1", "{}", "POP CL9", "POP-CL9", "BT-CL9", "",
                                                            "", ""),
                  full);
        testing::internal::GetCapturedStderr();
        navigation->popViewControllerAnimated(false);
        settle();
        auto alert = driver.topAlert();
        if (full) {
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->message, AlertTexts::kStoreFull);
            driver.pressAlertButton(alert->buttons.front());
            settle();
        } else {
            EXPECT_FALSE(alert) << alert->message;
        }
    }
}
