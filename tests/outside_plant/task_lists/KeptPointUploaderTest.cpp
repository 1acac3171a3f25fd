// The points of a kept cable or manhole task sent one after another: what
// each request carries, what leaves the store as points are accepted, and
// what a refusal leaves for the next attempt.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "foundation/controls/Submission.h"
#include "foundation/registries/ShareValues.h"
#include "foundation/store/CoreDataHandler.h"
#include "foundation/utilities/Crypto.h"
#include "outside_plant/task_lists/KeptOutsidePlantWork.h"
#include "outside_plant/task_lists/KeptPointUploader.h"
#include "outside_plant/td_checklist/BaseNgoaiViViewController.h"
#include "tests/checklists/hub/HubTestSupport.h"
#include "tests/support/DamagedKeptCopies.h"
#include "tests/support/SubmissionChecks.h"
#include "tests/support/TestEnvironment.h"

using nlohmann::json;
using hubtest::op;

namespace {

// The least screen the uploader can be handed: it adds only a name to the base controller, and the
// tests read hud() from it to see that no progress display is left over.
class PointListScreen : public BaseNgoaiViViewController {
public:
    PointListScreen() : BaseNgoaiViViewController("PointListScreen") {}
    std::string screenName() const override { return "PointListScreen"; }
};

// Builds one step holding one criterion, so the note and the images always sit at
// data[0].data1[0]. sentNotes() and the photograph test index that exact path, so a change of
// nesting here has to be made there too. The note doubles as the mark by which a test tells one
// point's request from another's.
json pointChecklist(const std::string& note, const std::vector<json>& images = {}) {
    return {{"title", "Cáp"},
            {"data", json::array({{{"SubTitle", "Bước 1"},
                                   {"data1", json::array({{{"id", "1"},
                                                           {"title", "Treo cáp"},
                                                           {"status", "1"},
                                                           {"note", note},
                                                           {"type", "1"},
                                                           {"images", images}}})}}})}};
}

// Wraps a code and a message in the service's envelope. In these tests "0" is the accepting code,
// and "4", "7" and "9" serve as refusals.
FakeResponse pointAnswer(const std::string& code, const std::string& message = "") {
    return FakeResponse::json(FakeBackend::envelope(code, message));
}

class KeptPointUploaderTest : public HubTest {
protected:
    // The base set-up comes first, since the access, the stored default and the shown screen build
    // on it. The checklistID default names the same C9 under which keep() files its task and
    // points.
    void SetUp() override {
        HubTest::SetUp();
        grantStepAccess();
        NSUserDefaults::standardUserDefaults().setString("checklistID", "C9");
        screen = std::make_shared<PointListScreen>();
        showAbove(std::make_shared<UIViewController>(), screen);
    }
    // Task C9 with the points (id, note) kept in that mode.
    void keep(const std::string& mode, const std::vector<std::pair<std::string, json>>& points) {
        auto store = CoreDataHandler::getInstance();
        json list = json::array();
        int n = 0;
        for (const auto& [id, checklist] : points) {
            // The counter goes up here, before the name is built from it, so the first point gets
            // "(10.1,106.7)" and "Điểm 1", the second "(10.2,106.7)" and "Điểm 2".
            std::string latlng = "(10." + std::to_string(++n) + ",106.7)";
            // Each point is kept twice: as an entry in the task's own list and as a row with its
            // checklist. Both carry the same id, place and name, which lets a test check that an
            // accepted point leaves both.
            list.push_back({{"id", id}, {"latlng", latlng}, {"name", "Điểm " + std::to_string(n)}, {"status", "-1"}, {"type", "cap"}});
            // A fatal assertion needs a void function and leaves only this one; the test that
            // called keep() carries on after it.
            ASSERT_TRUE(store->insertDataNgoaiViWithIdObject(id, checklist.dump(), "Điểm " + std::to_string(n), "C9",
                                                             mode, latlng));
        }
        // The task goes in after the loop because its row holds the finished list as text.
        ASSERT_TRUE(store->insertNgoaiViWithCheckListID("C9", "cap", "", list.dump(), "", "BT-9", "CAP-9", "Cáp", "",
                                                        mode, ""));
    }
    // Sends the kept points of the mode; true once the chain has ended.
    std::shared_ptr<int> send(const std::string& mode) {
        // Counts how often the finishing callback ran, and is what send() returns: 0 after a
        // refusal, 1 after a full success. It is shared with the callback so that it stays valid
        // whenever the callback runs.
        auto finished = std::make_shared<int>(0);
        uploader = std::make_shared<KeptPointUploader>(screen, "cap", mode);
        // The points are read from the store on each call, so a second send() starts from what the
        // first one left there, not from the list the test kept.
        uploader->send(KeptPointUploader::keptPoints("C9", mode), [finished, mode] {
            ++*finished;
            // The task is removed inside the callback, so the tests that find it gone after send()
            // also lean on the callback having run.
            KeptOutsidePlantWork::deleteTask("C9", "cap", mode);
        });
        // Waits for the uploader to stop running, then settles so that the closing alert and other
        // queued work are in place before the test looks at them.
        testenv::pumpUntil([&] { return !uploader->isRunning(); });
        settle();
        return finished;
    }
    // Gives the notes of the requests to one operation in the order sent. The backend's record
    // covers the whole test, so after a retry the list holds the first attempt's notes as well.
    std::vector<std::string> sentNotes(const std::string& path) {
        std::vector<std::string> notes;
        for (const auto& request : backend.requestsTo("POST", path)) {
            auto body = json::parse(request.body);
            // The checklist travels as a JSON text inside the JSON body, hence the second parse.
            auto data = json::parse(body.at("checkInListData").get<std::string>());
            notes.push_back(data["data"][0]["data1"][0]["note"]);
        }
        return notes;
    }
    // Gives an empty text when no alert is up, so comparing with "" accepts both a missing alert
    // and one without a message.
    std::string alertMessage() {
        auto alert = driver.topAlert();
        return alert ? alert->message : "";
    }

    std::shared_ptr<PointListScreen> screen;
    // Held by the fixture so that the uploader outlives the function that started it; the next
    // attempt replaces it with a new one.
    std::shared_ptr<KeptPointUploader> uploader;
};

}  // namespace

// Runs the same story in both modes: of points 41, 42 and 43 the first is accepted and the second
// refused, so 43 must not be tried; the retry then sends 42 and 43.
TEST_F(KeptPointUploaderTest, ASecondPointRefusedKeepsTheRestAndTheRetrySendsOnlyThem) {
    // The modes differ in the operation they call and in the text expected after a refusal; for
    // BTNV that text is empty.
    struct Case {
        std::string mode, update, refusalMessage;
    } cases[] = {{"BTNV", "BTNV_UpdateCheckInListData", ""},
                 {"KSNV", "KSNV_UpdateCheckInListData", "Vui lòng kiểm tra kết nối mạng và thử lại"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        keep(c.mode, {{"41", pointChecklist("một")}, {"42", pointChecklist("hai")}, {"43", pointChecklist("ba")}});
        // The answers are handed out in order: "0" for point 41, then "7" for point 42. A wrongly
        // sent third point would show up as "ba" in the notes below.
        backend.on("POST", op(c.update), std::vector<FakeResponse>{pointAnswer("0"), pointAnswer("7", "Từ chối")});
        auto finished = send(c.mode);
        EXPECT_EQ(*finished, 0);
        EXPECT_EQ(sentNotes(op(c.update)), (std::vector<std::string>{"một", "hai"}));
        auto body = json::parse(backend.requestsTo("POST", op(c.update))[0].body);
        EXPECT_EQ(body.at("checkInListId"), "41");
        // The service's "Từ chối" is not what the person reads: KSNV expects the fixed text from
        // the case.
        EXPECT_EQ(alertMessage(), c.refusalMessage);
        // The press is conditional because the empty BTNV text also fits there being no alert. One
        // left up would stand in the way of reading the retry's ending.
        if (driver.topAlert()) driver.pressAlertButton("OK");
        auto left = KeptOutsidePlantWork::points("C9", c.mode);
        ASSERT_EQ(left.size(), 2u);
        EXPECT_EQ(left[0].idObject(), "42");
        auto task = KeptOutsidePlantWork::findObjectTask("C9", "cap", {c.mode});
        ASSERT_TRUE(task);
        // The accepted point must be gone from the task's list as well as from the rows, or the
        // two would disagree about what is still to send.
        EXPECT_EQ(KeptOutsidePlantWork::pointList(*task).size(), 2u);
        EXPECT_FALSE(screen->hud());

        // One answer now serves both remaining points, so the chain can reach its end.
        backend.on("POST", op(c.update), pointAnswer("0"));
        finished = send(c.mode);
        EXPECT_EQ(*finished, 1);
        // The first two notes belong to the first attempt and the last two to the retry. "một"
        // appearing once shows that the accepted point was not sent again.
        EXPECT_EQ(sentNotes(op(c.update)), (std::vector<std::string>{"một", "hai", "hai", "ba"}));
        EXPECT_EQ(alertMessage(), "Cập nhật thông tin thành công!");
        driver.pressAlertButton("OK");
        EXPECT_FALSE(KeptOutsidePlantWork::findObjectTask("C9", "cap", {c.mode}));
        EXPECT_TRUE(KeptOutsidePlantWork::points("C9", c.mode).empty());
    }
}

// A created point has to leave the store as soon as it is accepted, even though a later point is
// refused. Otherwise the retry would create it a second time on the service.
TEST_F(KeptPointUploaderTest, APointMadeOnTheDeviceIsCreatedOnceAcrossRetries) {
    // The id "0" sends the first point to the create operation, while "52" goes to the update
    // operation.
    keep("KSNV", {{"0", pointChecklist("mới")}, {"52", pointChecklist("cũ")}});
    backend.on("POST", op("KSNV_AddCheckInListData"), pointAnswer("0", "Đã tạo"));
    // The update is refused in the first attempt and accepted in the second, so two attempts are
    // needed to finish the task.
    backend.on("POST", op("KSNV_UpdateCheckInListData"), std::vector<FakeResponse>{pointAnswer("9"), pointAnswer("0")});
    send("KSNV");
    driver.pressAlertButton("OK");
    send("KSNV");
    auto created = backend.requestsTo("POST", op("KSNV_AddCheckInListData"));
    ASSERT_EQ(created.size(), 1u);
    auto body = json::parse(created[0].body);
    EXPECT_EQ(body.at("checkListId"), "C9");
    // A created point sends its place along; this is the one keep() gave to the first point.
    EXPECT_EQ(body.at("latlng"), "(10.1,106.7)");
    EXPECT_EQ(sentNotes(op("KSNV_UpdateCheckInListData")), (std::vector<std::string>{"cũ", "cũ"}));
    EXPECT_EQ(alertMessage(), "Cập nhật thông tin thành công!");
}

TEST_F(KeptPointUploaderTest, ATaskWithoutPointsIsDoneAtOnceAndTheOtherModesPointsStay) {
    // This point shares the task id C9 but belongs to the other mode, so a lookup or removal that
    // ignored the mode would touch it.
    keep("KSNV", {{"61", pointChecklist("khác")}});
    auto store = CoreDataHandler::getInstance();
    ASSERT_TRUE(store->insertNgoaiViWithCheckListID("C9", "cap", "", "[]", "", "", "CAP-9", "Cáp", "", "BTNV", ""));
    // Counted just before sending, so that requests made during the set-up don't matter; an empty
    // task must add none.
    size_t before = backend.requestCount();
    auto finished = send("BTNV");
    // With nothing to send the callback still has to run once, because the caller does its removal
    // there.
    EXPECT_EQ(*finished, 1);
    EXPECT_EQ(backend.requestCount(), before);
    EXPECT_EQ(alertMessage(), "Cập nhật thông tin thành công!");
    EXPECT_FALSE(KeptOutsidePlantWork::findObjectTask("C9", "cap", {"BTNV"}));
    EXPECT_EQ(KeptOutsidePlantWork::points("C9", "KSNV").size(), 1u);
}

TEST_F(KeptPointUploaderTest, AKeptPhotographGoesUpFromItsBytesAndItsKeyIsFiledBesideTheRowForTheNextAttempt) {
    std::vector<uint8_t> bytes = keptcopies::jpegBytes(64, 0x5A);
    // A photograph still to send is marked by the description "PhotoUpload" and carries its bytes
    // as base64 text; one already stored, like the next, has just a label and its link.
    json unsent = {{"label", "anh1"},
                   {"name", "IOS_PeripheralControlCable_C9_20261216_1"},
                   {"description", "PhotoUpload"},
                   {"imgLinkDownload", Crypto::base64Encode(bytes)}};
    json stored = {{"label", "anh0"}, {"link", "key-0"}};
    keep("KSNV", {{"71", pointChecklist("ảnh", {stored, unsent})}});
    backend.on("POST", "/files/upload", hubtest::stored("key-new"));
    // The point is refused on purpose: its row then stays in the store, where the newly obtained
    // key can be looked up.
    backend.on("POST", op("KSNV_UpdateCheckInListData"), pointAnswer("4", "Chưa nhận"));
    send("KSNV");
    auto uploads = backend.requestsTo("POST", "/files/upload");
    ASSERT_EQ(uploads.size(), 1u);
    // The upload carries the decoded bytes, not the base64 text they were kept as.
    EXPECT_NE(uploads[0].body.find(std::string(bytes.begin(), bytes.end())), std::string::npos);
    auto sent = json::parse(backend.requestsTo("POST", op("KSNV_UpdateCheckInListData"))[0].body);
    auto images = json::parse(sent.at("checkInListData").get<std::string>())["data"][0]["data1"][0]["images"];
    // The stored photograph keeps its key and the new one gets the service's key, both in their
    // kept order.
    EXPECT_EQ(images[0]["link"], "key-0");
    EXPECT_EQ(images[1]["link"], "key-new");
    auto left = KeptOutsidePlantWork::points("C9", "KSNV");
    ASSERT_EQ(left.size(), 1u);
    // The stored checklist stays as kept; the key is filed beside it and
    // the point read again holds the photograph as stored.
    auto kept = json::parse(left[0].dataJson())["data"][0]["data1"][0]["images"];
    EXPECT_EQ(kept[1].value("description", ""), "PhotoUpload");
    // The filed keys are found by entity name and row id. There is one, for the photograph
    // uploaded now; "key-0" was in the checklist already and is not filed again.
    auto links = CoreDataHandler::getInstance()->getStoredPhotoLinks(DataObjectNgoaiVi::kEntityName, left[0].rowId());
    ASSERT_TRUE(links);
    ASSERT_EQ(links->size(), 1u);
    EXPECT_EQ(links->at(0).fileKey(), "key-new");
    EXPECT_EQ(links->at(0).name(), "IOS_PeripheralControlCable_C9_20261216_1");
    auto reread = KeptPointUploader::keptPoints("C9", "KSNV");
    ASSERT_EQ(reread.size(), 1u);
    ASSERT_TRUE(reread[0].request->lstData());
    // Reading the point again joins the filed key to its photograph, so the count still to upload
    // is 0 although the kept text still says "PhotoUpload".
    EXPECT_EQ(BaseNgoaiViViewController::getImageTotoalUpload(*reread[0].request), 0);

    driver.pressAlertButton("OK");
    backend.on("POST", op("KSNV_UpdateCheckInListData"), pointAnswer("0"));
    send("KSNV");
    // The record covers both attempts, so a total of 1 means that the retry uploaded nothing.
    EXPECT_EQ(backend.requestsTo("POST", "/files/upload").size(), 1u) << "nothing left to store";
}

TEST_F(KeptPointUploaderTest, ARefusedTokenLeavesNoUsableTokenAndThePhotographsFailWithTheRetryAlert) {
    std::vector<uint8_t> bytes = keptcopies::jpegBytes(16, 0x11);
    keep("KSNV", {{"81", pointChecklist("x", {{{"label", "a"},
                                                {"name", "IOS_x_C9_1"},
                                                {"description", "PhotoUpload"},
                                                {"imgLinkDownload", Crypto::base64Encode(bytes)}}})}});
    // Both steps fail: the token request is answered with code "2" and no result, and the upload
    // itself with 401.
    backend.on("POST", "/files/api/partner/getToken", FakeResponse::json(FakeBackend::envelopeResults("2", "Sai", "null")));
    backend.on("POST", "/files/upload", FakeResponse::withStatus(401));
    uploader = std::make_shared<KeptPointUploader>(screen, "cap", "KSNV");
    // The callback is empty because this test judges by the alert, the token and the requests.
    uploader->send(KeptPointUploader::keptPoints("C9", "KSNV"), [] {});
    testenv::pumpUntil([&] { return driver.topAlert().has_value(); });
    settle();
    EXPECT_EQ(ShareValues::instance()->tokenUploadImageVaultrix(), "");
    auto alert = driver.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->message == BaseNgoaiViViewController::kRetryMessage ||
                alert->message == BaseNgoaiViViewController::kRetryOrUpdateMessage)
        << alert->message;
    // A point whose photograph has no key must not reach the service.
    EXPECT_TRUE(backend.requestsTo("POST", op("KSNV_UpdateCheckInListData")).empty());
}

// A kept point answered without a message (or with the service's "(null)"):
// the ending still says what happened. With the service's own message asked
// for (the task map's menu) a success reads as the plain success, else as
// the uploader's own; a refusal reads as the uploader's own refusal, as any
// refusal does. The task leaves the store on a success only.
struct KeptPointUnsaidAnswer {
    const char* name;
    // "41": a point the service knows, updated; "0": one made on the
    // device, created.
    std::string point;
    bool serverMessage;
    // The code decides whether the point counts as accepted; shown and button are the alert text
    // and the single button expected for it.
    std::string code, message, shown, button;
    // Lets the test framework print a failing case by its name instead of its raw bytes.
    friend void PrintTo(const KeptPointUnsaidAnswer& c, std::ostream* out) { *out << c.name; }
};

class KeptPointUnsaidAnswerTest : public KeptPointUploaderTest,
                                  public ::testing::WithParamInterface<KeptPointUnsaidAnswer> {};

TEST_P(KeptPointUnsaidAnswerTest, ReadsAsWhatHappened) {
    const auto& c = GetParam();
    keep("KSNV", {{c.point, pointChecklist("một")}});
    // Follows the same rule as the uploader: id "0" is created, another id is updated.
    const std::string path = op(c.point == "0" ? "KSNV_AddCheckInListData" : "KSNV_UpdateCheckInListData");
    backend.on("POST", path, pointAnswer(c.code, c.message));
    auto finished = std::make_shared<int>(0);
    uploader = std::make_shared<KeptPointUploader>(screen, "cap", "KSNV");
    // Set before send() so that it already holds when the answer arrives.
    uploader->setAnswerWithServerMessage(c.serverMessage);
    uploader->send(KeptPointUploader::keptPoints("C9", "KSNV"), [finished] {
        ++*finished;
        KeptOutsidePlantWork::deleteTask("C9", "cap", "KSNV");
    });
    ASSERT_TRUE(testenv::pumpUntil([&] { return driver.topAlert().has_value(); }));
    settle();
    EXPECT_EQ(backend.requestsTo("POST", path).size(), 1u);
    testenv::expectAlertSaying(driver, "Thông Báo", c.shown, {c.button});
    ASSERT_TRUE(driver.pressAlertButton(c.button));
    settle();
    // Pressing the button must not bring up a second alert, and afterwards neither a running
    // submission nor a progress display may remain.
    EXPECT_FALSE(driver.topAlert()) << "one outcome";
    EXPECT_FALSE(Submission::isRunning());
    EXPECT_FALSE(screen->hud());
    bool accepted = c.code == "0";
    EXPECT_EQ(*finished, accepted ? 1 : 0);
    // The task and its point go together: both are gone after code "0" and both are still kept
    // after "7".
    EXPECT_EQ(KeptOutsidePlantWork::findObjectTask("C9", "cap", {"KSNV"}).has_value(), !accepted);
    EXPECT_EQ(KeptOutsidePlantWork::points("C9", "KSNV").size(), accepted ? 0u : 1u);
}

// An empty message and "(null)" must read alike. A success ends with "Đồng ý" when the service's
// message is asked for and with "OK" otherwise, while a refusal ends with "OK" even when it is
// asked for. The case names hold spaces and commas, which test names may not, so they pass through
// caseName.
INSTANTIATE_TEST_SUITE_P(
    UpdatedAndCreated, KeptPointUnsaidAnswerTest,
    ::testing::Values(
        KeptPointUnsaidAnswer{"updated, the service's message, none", "41", true, "0", "", Submission::kPlainSuccess,
                              "Đồng ý"},
        KeptPointUnsaidAnswer{"updated, the service's message, null", "41", true, "0", "(null)",
                              Submission::kPlainSuccess, "Đồng ý"},
        KeptPointUnsaidAnswer{"created, the service's message, none", "0", true, "0", "", Submission::kPlainSuccess,
                              "Đồng ý"},
        KeptPointUnsaidAnswer{"created, the service's message, null", "0", true, "0", "(null)",
                              Submission::kPlainSuccess, "Đồng ý"},
        KeptPointUnsaidAnswer{"updated, its own message", "41", false, "0", "", KeptPointUploader::kAllSent, "OK"},
        KeptPointUnsaidAnswer{"updated and refused", "41", true, "7", "", KeptPointUploader::kPointRefused, "OK"},
        KeptPointUnsaidAnswer{"created and refused", "0", true, "7", "(null)", KeptPointUploader::kPointRefused, "OK"}),
    [](const ::testing::TestParamInfo<KeptPointUnsaidAnswer>& info) { return testenv::caseName(info.param.name); });
