// The waiting tab of the task lists: a kept TD checklist sent again
// (photographs, then one document), its refusal and its ad-hoc form; a
// kept cabinet with a photograph kept as Base64.
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "acceptance/AcceptanceUpload.h"
#include "acceptance/AcceptanceUploadLaterViewController.h"
#include "foundation/controls/Submission.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/records/AcceptanceRecords.h"
#include "foundation/registries/Settings.h"
#include "foundation/registries/ShareData.h"
#include "foundation/registries/ShareValues.h"
#include "foundation/store/CoreDataHandler.h"
#include "foundation/utilities/Crypto.h"
#include "objects/VeveDataDefault.h"
#include "outside_plant/OutsidePlantScreens.h"
#include "outside_plant/task_lists/KeptOutsidePlantWork.h"
#include "outside_plant/task_lists/MainNgoaiViCell.h"
#include "outside_plant/task_lists/NgoaiViTaskListViewController.h"
#include "outside_plant/td_checklist/NgoaiViProxy.h"
#include "platform/location/Location.h"
#include "platform/ui/SideMenuContainer.h"
#include "tests/checklists/hub/HubTestSupport.h"
#include "tests/outside_plant/task_lists/TaskListTestSupport.h"
#include "foundation/utilities/AlertTexts.h"
#include "tests/support/DamagedKeptCopies.h"
#include "tests/support/StoreDisk.h"
#include "tests/support/SubmissionChecks.h"
#include "tests/support/TestEnvironment.h"

using nlohmann::json;
using hubtest::op;

namespace {

// A kept TD document: two new step-12 photographs.
std::string keptTdDocument(const std::string& id) {
    json images = json::array();
    const char* labels[] = {"chupToanCanhTapDiem", "chupBenTrongTapDiem"};
    // The names carry the step number and the position, for id TD9 "..._12_HNIP-9_TD9_20261216_0"
    // and "..._1". The step in the name has to agree with the step the photograph lies in: a later
    // test changes 12 to 5 and expects the copy to be refused. Both links are empty, so both
    // photographs are still to be sent.
    for (int i = 0; i < 2; ++i)
        images.push_back({{"link", ""},
                          {"image", keptcopies::jpegText(40, static_cast<uint8_t>(i + 1))},
                          {"label", labels[i]},
                          {"name", "IOS_PeripheralObject_12_HNIP-9_" + id + "_20261216_" + std::to_string(i)}});
    json steps = {{"step1", {{"title", "Tình trạng lắp đặt"}, {"tinhTrang", "1"}, {"ghiChu", "Ổn"}}},
                  {"step12", {{"title", "Hình ảnh"}, {"images", images}}}};
    // Steps 2 to 11 are present but empty, so together with steps 1 and 12 the document has all
    // twelve keys. The same id gives the same text on every call, and tests rely on that when they
    // compare the stored copy with a fresh keptTdDocument(id).
    for (int step = 2; step <= 11; ++step) steps["step" + std::to_string(step)] = json::object();
    return steps.dump();
}

// A kept cabinet's (or a point's) checklist: one step of one criterion with
// a stored photograph, an empty slot and one still to send.
json keptChecklist() {
    json images = json::array({{{"label", "a"}, {"link", "key-a"}},
                               {{"label", "b"},
                                {"link", ""},
                                {"name", "IOS_PeripheralCableCabinet_K1_x"},
                                {"description", "PhotoUpload"},
                                {"imgLinkDownload", keptcopies::jpegText(48)}},
                               {{"label", "c"}, {"link", ""}, {"imgLinkDownload", ""}, {"description", ""}}});
    // The nesting is addressed elsewhere by fixed paths: the images sit at /data/0/data1/0/images
    // and the note beside them at /data/0/data1/0/note. Changing the depth or the order here means
    // changing damagedChecklists() as well.
    return {{"title", "Tủ cáp"},
            {"data", json::array({{{"SubTitle", "Vỏ tủ"},
                                   {"data1", json::array({{{"id", "1"},
                                                           {"title", "Vỏ"},
                                                           {"status", "1"},
                                                           {"note", "Ổn"},
                                                           {"images", images}}})}}})}};
}

// The tables of damaged copies of a kept checklist.
std::vector<keptcopies::Damaged> damagedChecklists() {
    // The pointers follow the layout of keptChecklist(). Photograph 1 is chosen because it is the
    // one that still holds bytes to send: 0 already has its link and 2 is an empty slot. If the
    // slots were reordered, the damage would fall on a photograph that has nothing to lose.
    return keptcopies::together(
        keptcopies::of(keptChecklist(), "/data/0/data1", "/data", {json::array(), json::array({1, 2})}),
        keptcopies::photosOf(keptChecklist(), {"/data/0/data1/0/images", "/data/0/data1/0/images/1", "imgLinkDownload",
                                               "/data/0/data1/0/note"}));
}

// The envelope carries no data, just a code and a message. In these tests code "0" is an
// acceptance, after which the kept row goes; other codes, such as "4" and "7", are refusals that
// leave it.
FakeResponse keptListAnswer(const std::string& code, const std::string& message) {
    return FakeResponse::json(FakeBackend::envelope(code, message));
}

// A kept KSNV cabinet "K1" whose second photograph waits as its bytes.
void keepCabinetWithPhotograph(const std::vector<uint8_t>& bytes) {
    // One photograph already has its link and one has only bytes, so a correct upload posts a
    // single file and fills the second link. The bytes come in as a parameter so that a test can
    // look for those same bytes in the request.
    json checklist = {{"title", "Tủ cáp"},
                      {"data", json::array({{{"SubTitle", "Vỏ tủ"},
                                             {"data1", json::array({{{"id", "1"},
                                                                     {"title", "Vỏ"},
                                                                     {"status", "0"},
                                                                     {"type", "1"},
                                                                     {"images", json::array({{{"label", "a"}, {"link", "key-a"}},
                                                                                             {{"label", "b"},
                                                                                              {"name", "IOS_PeripheralControlCableCabinet_K1_x"},
                                                                                              {"description", "PhotoUpload"},
                                                                                              {"imgLinkDownload", Crypto::base64Encode(bytes)}}})}}})}}})}};
    // ASSERT_TRUE returns from this helper alone, not from the test that called it. If the insert
    // fails, the caller carries on without a kept row and its later checks fail as well.
    ASSERT_TRUE(CoreDataHandler::getInstance()->insertNgoaiViWithCheckListID(
        "K1", "tucap", checklist.dump(), "", "16/12/2026", "KS-TC-1", "HNIC-TC-1", "Tủ cáp", "Định kỳ", "KSNV", "2"));
}

// Tests built on this fixture first put a row into the store, then set the backend's answers, then
// open the list, and only then call uploadFirstKeptRow(). The list reads the kept rows when it is
// shown, so the copy has to be there before the waiting tab is tapped.
class NgoaiViTaskListKeptTest : public TaskListTest {
protected:
    void SetUp() override {
        TaskListTest::SetUp();
        // Both lists answer with no tasks from the server, so the rows a test sees come from the
        // kept store. A test that needs a server task, such as the one that opens TD-305,
        // registers its own answer for the same prefix later.
        backend.onGetPrefix(op("BTNV_GetCheckListByUser/"), FakeResponse::json(FakeBackend::envelope("0", "", "[]")));
        backend.onGetPrefix(op("KSNV_GetCheckListByUser/"), FakeResponse::json(FakeBackend::envelope("0", "", "[]")));
    }
    // Chooses the first row of tab 3 and confirms; waits for the alert the
    // upload ends with.
    std::string uploadFirstKeptRow() {
        // The checks here are EXPECT and not ASSERT because GoogleTest's fatal assertions need a
        // function that returns void. A missing row or button is therefore recorded and the helper
        // runs on to its end.
        list->btWaitUpload_touchUpInside();
        settle();
        EXPECT_TRUE(driver.selectRow("tableView", 0, 0).ok);
        settle();
        EXPECT_TRUE(driver.pressAlertButton("Đồng ý").ok);
        // The result of the wait is not checked. If no alert comes in time, the function returns
        // an empty string, which then fails the caller's comparison with the expected message.
        testenv::pumpUntil([&] { return driver.topAlert().has_value(); }, 10);
        settle();
        // The outcome alert is read but left on the screen. A test that goes on using the same
        // list has to press "OK" first, as the tests with a second attempt do.
        auto alert = driver.topAlert();
        return alert ? alert->message : "";
    }
    // Each damaged copy written by `store` in turn: the upload of the first
    // kept row sends nothing at all, says so and leaves the row as stored.
    void expectEachDamagedCopyKept(const std::vector<keptcopies::Damaged>& cases,
                                   const std::function<void(const std::string&)>& store,
                                   const std::function<std::string()>& stored) {
        // All cases share one kept row: each pass overwrites the text the pass before left there.
        // That works because a refused copy must stay, so a copy that was wrongly deleted also
        // upsets the cases after it.
        for (const auto& damaged : cases) {
            SCOPED_TRACE(damaged.name);
            store(damaged.text);
            // The count is taken before the waiting tab is tapped, so it covers the tab change,
            // the choice of the row and the confirmation. A request of whatever kind in that
            // stretch makes the later comparison fail.
            size_t before = backend.requestCount();
            EXPECT_EQ(uploadFirstKeptRow(), "Không có dữ liệu!");
            auto alert = driver.topAlert();
            // A missing alert ends this helper and skips the remaining cases, since alert->title
            // below would otherwise read an empty optional.
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->title, "Thông Báo");
            ASSERT_TRUE(driver.pressAlertButton("OK").ok);
            settle();
            EXPECT_EQ(backend.requestCount(), before) << "no token, no photograph, no document";
            // The comparison is with the exact text written, so a copy that was repaired,
            // normalised or dumped again would fail here even if it meant the same.
            EXPECT_EQ(stored(), damaged.text);
            EXPECT_EQ(list->arrUploadLater().size(), 1u);
            // The left bar button is off while an upload runs. Finding it enabled shows that the
            // refusal also ended the upload and did not leave the screen locked.
            EXPECT_TRUE(list->navigationItem()->leftBarButtonItem()->isEnabled());
        }
    }
};

}  // namespace

TEST_F(NgoaiViTaskListKeptTest, AKeptTdSendsBothPhotographsThenOneDocumentWithBothKeysAndMovesToTheDoneTab) {
    hubtest::keep("TD9", "NgoaiVi", "", keptTdDocument("TD9"), "HNIP-9");
    // The answers are handed out in order, the first upload getting k1 and the second k2. The
    // later check of links for {"k1", "k2"} thus proves that each key went to its own photograph
    // and that neither was swapped or lost.
    backend.on("POST", "/files/upload", std::vector<FakeResponse>{hubtest::stored("k1"), hubtest::stored("k2")});
    backend.on("POST", op("BTNV_UpdateCheckListData"), keptListAnswer("0", "Đã cập nhật"));
    open("MainNgoaiViViewController", "BTNV");
    EXPECT_EQ(uploadFirstKeptRow(), "Đã cập nhật");
    auto posts = backend.requestsTo("POST", op("BTNV_UpdateCheckListData"));
    ASSERT_EQ(posts.size(), 1u);
    auto body = json::parse(posts[0].body);
    EXPECT_EQ(body.at("checkListId"), "TD9");
    EXPECT_FALSE(body.contains("maintenanceCode")) << "the maintenance list's document";
    // checkListData is a JSON text inside the JSON body, so it has to be parsed a second time
    // before its steps can be read.
    auto steps = json::parse(body.at("checkListData").get<std::string>());
    std::vector<std::string> links;
    for (const auto& image : steps.at("step12").at("images")) links.push_back(image.at("link"));
    EXPECT_EQ(links, (std::vector<std::string>{"k1", "k2"}));
    EXPECT_EQ(steps.at("step1").at("ghiChu"), "Ổn");
    // After an acceptance three things have to agree: the store has no TD row left, the waiting
    // list is empty, and the active list shows the task. If the row moved on the screen alone, it
    // would come back at the next start.
    EXPECT_TRUE(KeptOutsidePlantWork::tdTaskRows().empty());
    ASSERT_EQ(list->arrActive().size(), 1u);
    EXPECT_EQ(list->arrActive()[0]->ch_checkListID(), "TD9");
    EXPECT_TRUE(list->arrUploadLater().empty());
    EXPECT_EQ(ShareData::instance()->ngoaiViProxy()->flagUploadChecklist_success(), "true");
}

TEST_F(NgoaiViTaskListKeptTest, ARefusedTdKeepsItsRowWithTheStoredKeysAndFreesTheMenuButton) {
    hubtest::keep("TD8", "NgoaiVi", "", keptTdDocument("TD8"), "HNIP-8");
    // Two keys are enough for the whole test, although it uploads twice. The second attempt must
    // take k1 and k2 from the store instead of posting the photographs again.
    backend.on("POST", "/files/upload", std::vector<FakeResponse>{hubtest::stored("k1"), hubtest::stored("k2")});
    backend.on("POST", op("BTNV_UpdateCheckListData"), keptListAnswer("4", "Checklist đã đóng"));
    open("MainNgoaiViViewController", "BTNV");
    EXPECT_EQ(uploadFirstKeptRow(), "Checklist đã đóng");
    driver.pressAlertButton("OK");
    settle();
    auto kept = KeptOutsidePlantWork::findTdTask("TD8");
    ASSERT_TRUE(kept);
    // The copy stays as kept; the stored keys are filed beside it.
    EXPECT_EQ(kept->dataJson(), keptTdDocument("TD8"));
    // The links are found by the kept row's own id, so the row has to be read first. They are a
    // separate record: photograph 0 holds k1 and photograph 1 holds k2 while the row's JSON still
    // shows empty links.
    auto links = CoreDataHandler::getInstance()->getStoredPhotoLinks(kept->rowId());
    ASSERT_TRUE(links);
    ASSERT_EQ(links->size(), 2u);
    EXPECT_EQ(links->at(0).fileKey(), "k1");
    EXPECT_EQ(links->at(1).fileKey(), "k2");
    EXPECT_EQ(list->arrUploadLater().size(), 1u);
    ASSERT_TRUE(list->navigationItem()->leftBarButtonItem());
    EXPECT_TRUE(list->navigationItem()->leftBarButtonItem()->isEnabled());
    // The next attempt sends only the document: both photographs are stored.
    backend.on("POST", op("BTNV_UpdateCheckListData"), keptListAnswer("0", "Đã cập nhật"));
    // The path now answers with an acceptance instead of the refusal set earlier. The outcome
    // alert of the first attempt was already answered above, so the alert read here belongs to
    // this attempt.
    EXPECT_EQ(uploadFirstKeptRow(), "Đã cập nhật");
    // The recorded requests were not cleared between the attempts, so the count covers both: 2
    // from the first and 0 from the second.
    EXPECT_EQ(backend.requestsTo("POST", "/files/upload").size(), 2u);
    auto last = json::parse(backend.requestsTo("POST", op("BTNV_UpdateCheckListData")).back().body);
    auto steps = json::parse(last.at("checkListData").get<std::string>());
    EXPECT_EQ(steps.at("step12").at("images").size(), 2u);
}

// A kept TD task (the maintenance list's, an ad-hoc one the inspection list
// creates) accepted on a phone whose store cannot delete it (a full disk,
// a read-only store file): the outcome says the copy stays on the phone;
// the waiting tab offers it no more, now and at the next launches, and the
// document went once.
TEST_F(NgoaiViTaskListKeptTest, AnAcceptedTdTheStoreCannotDeleteIsNeverSentAgain) {
    using State = testenv::StoreDisk::State;
    // The fields of a case belong together: the screen and the mode choose the list, and
    // checklistType decides where the document goes. An empty type is sent as an update,
    // "TaoCaKhaoSat" is sent to the path that adds a new checklist.
    struct Case {
        const char* name;
        const char* nib;
        const char* mode;
        const char* checklistType;
        const char* path;
    };
    const Case cases[] = {{"maintenance", "MainNgoaiViViewController", "BTNV", "", "BTNV_UpdateCheckListData"},
                          {"ad-hoc", "MainKiemSoatNgoaiViViewController", "KSNV", "TaoCaKhaoSat", "KSNV_AddCheckListData"}};
    for (const Case& c : cases) {
        for (State refusing : {State::full, State::readOnly}) {
            SCOPED_TRACE(std::string(c.name) + (refusing == State::full ? " on a full disk" : " in a read-only file"));
            // The counters start again for each disk state, since the last check of a pass expects
            // exactly one document for that pass.
            backend.clearRequests();
            // The copy is written while the store still accepts writes. Once the disk state is set
            // further down, this insert could no longer succeed.
            ASSERT_TRUE(CoreDataHandler::getInstance()->insertPop("0", "NgoaiVi", "", keptTdDocument("0"), "Tập điểm",
                                                                  "HNIP/0124", "", "2026-12-16 09:00:00",
                                                                  c.checklistType, "3"));
            testenv::StoreDisk disk;
            disk.set(refusing);
            // Dropping the store object makes the next getInstance() open the file again, now
            // under the refusing disk. This is how the tests stand in for a fresh start of the
            // program.
            CoreDataHandler::resetForTesting();
            // GoogleTest allows one stderr capture at a time, so each CaptureStderr() needs its
            // GetCapturedStderr() before the next pass of the loop begins.
            testing::internal::CaptureStderr();
            backend.on("POST", "/files/upload", std::vector<FakeResponse>{hubtest::stored("k1"), hubtest::stored("k2")});
            backend.on("POST", op(c.path), keptListAnswer("0", "Đã cập nhật"));
            open(c.nib, c.mode);
            // The outcome has two lines: the service's own message, a line break, then the text
            // about the copy that stays. The acceptance is still reported as such, because the
            // server does have the document.
            EXPECT_EQ(uploadFirstKeptRow(), std::string("Đã cập nhật\n") + AlertTexts::kAcceptedCopyKept);
            driver.pressAlertButton("OK");
            settle();
            // Two starts on the refusing disk show that hiding the row does not depend on what the
            // first program held in memory. The last start, with a writable store, shows that the
            // row does not come back once writing works again.
            for (State launch : {refusing, refusing, State::fine}) {
                disk.set(launch);
                CoreDataHandler::resetForTesting();
                open(c.nib, c.mode);
                list->btWaitUpload_touchUpInside();
                settle();
                // A start on a refusing disk may show an alert of its own. It is answered if
                // present and not required, because the check that matters is that the table is
                // empty.
                if (auto alert = driver.topAlert()) driver.pressAlertButton(alert->buttons.front());
                EXPECT_TRUE(driver.tableRowTexts("tableView").empty()) << "nothing offered to send again";
            }
            testing::internal::GetCapturedStderr();
            EXPECT_TRUE(KeptOutsidePlantWork::tdTaskRows().empty());
            EXPECT_EQ(backend.requestsTo("POST", op(c.path)).size(), 1u) << "the document went once";
        }
    }
}

// A kept ad-hoc survey of a cabinet accepted on a phone whose store cannot
// delete it: the outcome says the copy stays on the phone, and it is
// offered no more, now or at the next launches, with room or without.
TEST_F(NgoaiViTaskListKeptTest, AnAcceptedAdHocSurveyTheStoreCannotDeleteIsNeverSentAgain) {
    using State = testenv::StoreDisk::State;
    // Opens a new screen at each call, so the filter has to be chosen again before the waiting tab
    // is tapped. Entry 2 of the filter list is the one under which the "tucap" rows appear.
    auto waitingRows = [&] {
        open("MainKiemSoatNgoaiViViewController", "KSNV");
        list->OKCloseFilterViewModal(true, {VeveDataDefault::lstFilterNgoaiVi()[2]});
        settle();
        list->btWaitUpload_touchUpInside();
        settle();
        if (auto alert = driver.topAlert()) driver.pressAlertButton(alert->buttons.front());
        return driver.tableRowTexts("tableView");
    };
    for (State refusing : {State::full, State::readOnly}) {
        SCOPED_TRACE(refusing == State::full ? "a full disk" : "a read-only store file");
        backend.clearRequests();
        // The checklist type "TaoCaKhaoSat" makes this an ad-hoc survey, so the document is
        // expected at KSNV_AddCheckListData even though the row has an id of its own, K1.
        ASSERT_TRUE(CoreDataHandler::getInstance()->insertNgoaiViWithCheckListID(
            "K1", "tucap", keptChecklist().dump(), "", "16/12/2026", "KS-TC-1", "TC-370", "Tủ cáp", "Định kỳ",
            "TaoCaKhaoSat", "2"));
        testenv::StoreDisk disk;
        disk.set(refusing);
        CoreDataHandler::resetForTesting();
        testing::internal::CaptureStderr();
        // One key is enough: of the three slots in keptChecklist() the first has its link already
        // and the third is empty, so a single photograph has to be posted.
        backend.on("POST", "/files/upload", std::vector<FakeResponse>{hubtest::stored("k1")});
        backend.on("POST", op("KSNV_AddCheckListData"), keptListAnswer("0", "Tạo ca khảo sát thành công."));
        // The row has to be offered before the upload. Without this check, the empty lists
        // expected after the acceptance would prove nothing.
        ASSERT_EQ(waitingRows().size(), 1u);
        ASSERT_TRUE(driver.selectRow("tableView", 0, 0));
        settle();
        ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
        // The confirmation alert has been answered by now, so the next alert to appear is the
        // outcome. The wait is asserted because the alert is read right after it.
        ASSERT_TRUE(testenv::pumpUntil([&] { return driver.topAlert().has_value(); }, 10));
        settle();
        auto alert = driver.topAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message, std::string("Tạo ca khảo sát thành công.\n") + AlertTexts::kAcceptedCopyKept);
        driver.pressAlertButton(alert->buttons.front());
        settle();
        for (State launch : {refusing, refusing, State::fine}) {
            disk.set(launch);
            CoreDataHandler::resetForTesting();
            EXPECT_TRUE(waitingRows().empty()) << "nothing offered to send again";
        }
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(backend.requestsTo("POST", op("KSNV_AddCheckListData")).size(), 1u) << "the document went once";
    }
}

// A store that cannot open: the waiting tab says why instead of an empty
// list, and "Upload sau" of a TD's last step says so before it asks for any
// photograph; the next launch with room shows the kept task as it was.
TEST_F(NgoaiViTaskListKeptTest, AStoreThatCannotOpenSaysSoOnTheWaitingTab) {
    hubtest::keep("TD9", "NgoaiVi", "", keptTdDocument("TD9"), "HNIP-9");
    // The store is opened anew just to learn its path and is then dropped again, so that no open
    // store object is still using the file when it is renamed.
    CoreDataHandler::resetForTesting();
    const std::string path = CoreDataHandler::getInstance()->path();
    CoreDataHandler::resetForTesting();
    std::filesystem::rename(path, path + ".away");
    // A directory now stands where the store expects its file, so opening fails although the kept
    // data is intact beside it under the ".away" name.
    std::filesystem::create_directories(path);  // something in the way of the file
    testing::internal::CaptureStderr();
    open("MainNgoaiViViewController", "BTNV");
    list->btWaitUpload_touchUpInside();
    settle();
    auto alert = driver.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, AlertTexts::kStoreUnreadable);
    driver.pressAlertButton(alert->buttons.front());
    EXPECT_TRUE(driver.tableRowTexts("tableView").empty());
    testing::internal::GetCapturedStderr();

    // The store object that failed to open has to go before the file is put back. Otherwise the
    // next screen could still be served by it.
    CoreDataHandler::resetForTesting();
    // std::filesystem::remove deletes a directory only if it is empty and throws otherwise. The
    // line therefore also fails the test if something had been written into the blocking
    // directory.
    std::filesystem::remove(path);
    std::filesystem::rename(path + ".away", path);
    open("MainNgoaiViViewController", "BTNV");
    list->btWaitUpload_touchUpInside();
    settle();
    EXPECT_FALSE(driver.topAlert());
    // The same single row is back after the failure, so the failed opening neither replaced nor
    // emptied the store's file.
    EXPECT_EQ(driver.tableRowTexts("tableView").size(), 1u);
}

// The TD holder is shared: opening another TD task empties it for that task.
// A kept TD tried again afterwards is read anew from its copy and sends its
// own values, never the holder's.
TEST_F(NgoaiViTaskListKeptTest, AKeptTdTriedAgainAfterAnotherTdTaskWasOpenedSendsItsOwnDocument) {
    hubtest::keep("TD-304", "NgoaiVi", "", keptTdDocument("TD-304"), "HNIP-304");
    backend.on("POST", "/files/upload", std::vector<FakeResponse>{hubtest::stored("k1"), hubtest::stored("k2")});
    // The first attempt is refused on purpose. It leaves the copy in the store with both
    // photograph keys filed, which is the state from which the second attempt has to start.
    backend.on("POST", op("BTNV_UpdateCheckListData"), keptListAnswer("4", "Checklist đã đóng"));
    open("MainNgoaiViViewController", "BTNV");
    EXPECT_EQ(uploadFirstKeptRow(), "Checklist đã đóng");
    ASSERT_TRUE(driver.pressAlertButton("OK").ok);
    settle();

    // Another TD task, not begun, opened from the first tab: its step 1.
    Settings::set(SettingKey::ngoaiViCheckInBaseUrl, backend.baseUrl() + "/checkin");
    backend.onGetPrefix("/checkin/BTNV_GetCheckiN/", FakeResponse::json(FakeBackend::envelope("0", "OK")));
    // TD-305 differs from the kept task in id, name and maintenance code. If values of the shared
    // holder got into the second document, the checks on TD-304 below would show it.
    json other = {{"checkListID", "TD-305"}, {"type", "tapdiem"},  {"tdName", "HNIP-305"}, {"title", "Tập điểm"},
                  {"maintainCode", "M-305"}, {"isActive", "0"},    {"isKSNV", "0"},        {"status", "Chưa thực hiện"},
                  {"timeLine", "16/12/2026"}, {"checkListType", "Định kỳ"}, {"objLatLng", "(21.03, 105.85)"},
                  {"cabType", "2"}};
    backend.onGetPrefix(op("BTNV_GetCheckListByUser/"), FakeResponse::json(FakeBackend::envelope("0", "", json::array({other}).dump())));
    // The simulated position is the same point as the task's objLatLng, 21.03 and 105.85, so the
    // distance between the phone and the task is zero when the task is opened.
    LocationSimulator::setLocation(21.03, 105.85);
    list->btDeActive_touchUpInside();
    // The tab loads its rows from the backend, so the row can be tapped only after arrDeActive has
    // been filled.
    testenv::pumpUntil([&] { return !list->arrDeActive().empty(); });
    settle();
    ASSERT_TRUE(driver.selectRow("tableView", 0, 0).ok);
    testenv::pumpUntil([&] { return navigation->topViewController() != list; });
    settle();
    // Reaching step 1 proves that the other task really was opened. Without it the test could pass
    // although the shared holder had not been touched.
    ASSERT_EQ(navigation->topViewController()->screenName(), "NgoaiViStep1ViewController");
    // Goes back to the list without animation, so that uploadFirstKeptRow() can use the same list
    // object again for the second attempt.
    navigation->popToRootViewControllerAnimated(false);
    settle();

    backend.on("POST", op("BTNV_UpdateCheckListData"), keptListAnswer("0", "Đã cập nhật"));
    EXPECT_EQ(uploadFirstKeptRow(), "Đã cập nhật");
    auto posts = backend.requestsTo("POST", op("BTNV_UpdateCheckListData"));
    // posts[0] is the refused document of the first attempt and posts[1] the one under test, so
    // both have to be there before index 1 is read.
    ASSERT_EQ(posts.size(), 2u);
    auto body = json::parse(posts[1].body);
    EXPECT_EQ(body.at("checkListId"), "TD-304");
    auto steps = json::parse(body.at("checkListData").get<std::string>());
    // In keptTdDocument() step 1 holds "1" and "Ổn". Opening the other task emptied the holder, so
    // these values can have come only from the kept copy.
    EXPECT_EQ(steps.at("step1").at("tinhTrang"), "1");
    EXPECT_EQ(steps.at("step1").at("ghiChu"), "Ổn");
    std::vector<std::string> links;
    for (const auto& image : steps.at("step12").at("images")) links.push_back(image.at("link"));
    EXPECT_EQ(links, (std::vector<std::string>{"k1", "k2"}));
    EXPECT_EQ(backend.requestsTo("POST", "/files/upload").size(), 2u) << "the stored photographs go once";
}

TEST_F(NgoaiViTaskListKeptTest, AnAdHocTdKeptByTheInspectionIsCreated) {
    // The id "0" marks a task the server does not know yet. The name contains a slash, and the
    // last argument "3" is the cabinet type; both are looked for in the document below.
    ASSERT_TRUE(CoreDataHandler::getInstance()->insertPop("0", "NgoaiVi", "", keptTdDocument("0"), "Tập điểm",
                                                          "HNIP/0124", "", "2026-12-16 09:00:00", "TaoCaKhaoSat", "3"));
    backend.on("POST", "/files/upload", std::vector<FakeResponse>{hubtest::stored("k1"), hubtest::stored("k2")});
    backend.on("POST", op("KSNV_AddCheckListData"), keptListAnswer("0", "Tạo ca khảo sát thành công."));
    open("MainKiemSoatNgoaiViViewController", "KSNV");
    EXPECT_EQ(uploadFirstKeptRow(), "Tạo ca khảo sát thành công.");
    auto posts = backend.requestsTo("POST", op("KSNV_AddCheckListData"));
    ASSERT_EQ(posts.size(), 1u);
    auto body = json::parse(posts[0].body);
    // The slash of the kept name goes out as "@": "HNIP/0124" becomes "HNIP@0124". The rest of the
    // name is unchanged.
    EXPECT_EQ(body.at("name"), "HNIP@0124");
    EXPECT_EQ(body.at("cabtype"), "3");
    // A task that does not exist on the server must be added, not updated, so the update path has
    // to stay unused.
    EXPECT_TRUE(backend.requestsTo("POST", op("KSNV_UpdateCheckListData")).empty());
    EXPECT_EQ(NSUserDefaults::standardUserDefaults().stringForKey("type_checkList_ngoaivi").value_or(""),
              "TaoCaKhaoSat");
}

TEST_F(NgoaiViTaskListKeptTest, AKeptCabinetSendsItsKeptPhotographFromItsBytesAndTheInspectionBodyNamesTheTask) {
    // The raw bytes are held on to here because the store receives them as Base64, while the
    // request is expected to carry them decoded.
    auto bytes = keptcopies::jpegBytes(48);
    keepCabinetWithPhotograph(bytes);
    backend.on("POST", "/files/upload", hubtest::stored("key-b"));
    backend.on("POST", op("KSNV_UpdateCheckListData"), keptListAnswer("0", "Đã cập nhật"));
    open("MainKiemSoatNgoaiViViewController", "KSNV");
    list->OKCloseFilterViewModal(true, {VeveDataDefault::lstFilterNgoaiVi()[2]});
    settle();
    EXPECT_EQ(uploadFirstKeptRow(), "Đã cập nhật");
    auto uploads = backend.requestsTo("POST", "/files/upload");
    ASSERT_EQ(uploads.size(), 1u);
    // The string is built from the two iterators, so zero bytes inside the picture do not cut it
    // short. Finding it in the body shows that the file was sent as binary data and not as the
    // kept Base64 text.
    EXPECT_NE(uploads[0].body.find(std::string(bytes.begin(), bytes.end())), std::string::npos);
    auto body = json::parse(backend.requestsTo("POST", op("KSNV_UpdateCheckListData"))[0].body);
    EXPECT_EQ(body.at("checkListId"), "K1");
    // The inspection body has fields the maintenance one lacks: maintenanceCode and tdName come
    // from the kept row, KS-TC-1 and HNIC-TC-1, and not from the checklist JSON.
    EXPECT_EQ(body.at("maintenanceCode"), "KS-TC-1");
    EXPECT_EQ(body.at("tdName"), "HNIC-TC-1");
    auto sent = json::parse(body.at("checkListData").get<std::string>());
    auto images = sent["data"][0]["data1"][0]["images"];
    // The link that was already there is left alone and the new key lands in slot 1. A mix-up of
    // the slots would put key-b in place of key-a.
    EXPECT_EQ(images[0]["link"], "key-a");
    EXPECT_EQ(images[1]["link"], "key-b");
    EXPECT_FALSE(KeptOutsidePlantWork::findObjectTask("K1", "tucap", {"KSNV"}));
}

// A kept copy's refusal that carries no message still says what happened.
TEST_F(NgoaiViTaskListKeptTest, AKeptCopyRefusedWithoutAMessageShowsTheReadableText) {
    keepCabinetWithPhotograph(keptcopies::jpegBytes(48));
    backend.on("POST", "/files/upload", hubtest::stored("key-b"));
    backend.on("POST", op("KSNV_UpdateCheckListData"), keptListAnswer("4", ""));
    open("MainKiemSoatNgoaiViViewController", "KSNV");
    list->OKCloseFilterViewModal(true, {VeveDataDefault::lstFilterNgoaiVi()[2]});
    settle();
    // With an empty message, the text is built from the code instead, here 4. The empty string
    // itself must not reach the alert.
    EXPECT_EQ(uploadFirstKeptRow(), "Dịch vụ từ chối yêu cầu (mã 4).");
    driver.pressAlertButton("OK");
    settle();
    EXPECT_TRUE(KeptOutsidePlantWork::findObjectTask("K1", "tucap", {"KSNV"})) << "the copy stays";
}

// A kept task's document answered without a message (or with the service's
// "(null)"): the outcome still says what happened; a success takes the kept
// row away, a refusal keeps it for another try.
struct KeptTaskUnsaidAnswer {
    const char* kind;
    testenv::UnsaidAnswerCase answer;
    // GoogleTest finds this PrintTo by argument-dependent lookup and uses it to describe the
    // parameter of a failed test. Without it the struct would be printed as raw bytes.
    friend void PrintTo(const KeptTaskUnsaidAnswer& c, std::ostream* out) { *out << c.kind << " " << c.answer.name; }
};

// Joins the kept-list fixture with a parameter, so each pair of kind and answer becomes a test of
// its own with its own SetUp(). The kinds differ in how they are kept and opened, which
// keepAndOpen() hides from the test body.
class NgoaiViTaskListKeptUnsaidAnswerTest : public NgoaiViTaskListKeptTest,
                                            public ::testing::WithParamInterface<KeptTaskUnsaidAnswer> {
protected:
    // The kept task of the kind, its answers and its list shown; whether it
    // is still kept.
    std::function<bool()> keepAndOpen(const std::string& kind, const FakeResponse& answer) {
        // Two keys serve all kinds: a TD sends two photographs and takes both, the cabinet sends
        // one and takes the first.
        backend.on("POST", "/files/upload", std::vector<FakeResponse>{hubtest::stored("k1"), hubtest::stored("k2")});
        if (kind == "TD") {
            hubtest::keep("TD9", "NgoaiVi", "", keptTdDocument("TD9"), "HNIP-9");
            backend.on("POST", op("BTNV_UpdateCheckListData"), answer);
            open("MainNgoaiViViewController", "BTNV");
            // The returned function reads the store again at each call and captures nothing. The
            // test can therefore call it before the upload and after it and get the state of that
            // moment.
            return [] { return KeptOutsidePlantWork::findTdTask("TD9").has_value(); };
        }
        if (kind == "ad-hoc TD") {
            EXPECT_TRUE(CoreDataHandler::getInstance()->insertPop("0", "NgoaiVi", "", keptTdDocument("0"), "Tập điểm",
                                                                  "HNIP/0124", "", "2026-12-16 09:00:00",
                                                                  "TaoCaKhaoSat", "3"));
            backend.on("POST", op("KSNV_AddCheckListData"), answer);
            open("MainKiemSoatNgoaiViViewController", "KSNV");
            // An ad-hoc task has just the id "0", so it is not looked up by id. It is the one TD
            // row in the store, which makes "some row is left" the same question.
            return [] { return !KeptOutsidePlantWork::tdTaskRows().empty(); };
        }
        // What is neither "TD" nor "ad-hoc TD" is treated as the cabinet. A new kind added to the
        // table needs its own branch above this line.
        keepCabinetWithPhotograph(keptcopies::jpegBytes(48));
        backend.on("POST", op("KSNV_UpdateCheckListData"), answer);
        open("MainKiemSoatNgoaiViViewController", "KSNV");
        list->OKCloseFilterViewModal(true, {VeveDataDefault::lstFilterNgoaiVi()[2]});
        settle();
        return [] { return KeptOutsidePlantWork::findObjectTask("K1", "tucap", {"KSNV"}).has_value(); };
    }
};

TEST_P(NgoaiViTaskListKeptUnsaidAnswerTest, ReadsAsWhatHappened) {
    const auto& c = GetParam();
    auto stillKept = keepAndOpen(c.kind, testenv::envelopeAnswer(c.answer.code, c.answer.message));
    // Confirms that the row is in the store before the upload. Otherwise an accepted answer would
    // seem to have removed a row that was never kept.
    ASSERT_TRUE(stillKept());
    EXPECT_EQ(uploadFirstKeptRow(), c.answer.shown);
    auto alert = driver.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "Thông Báo");
    EXPECT_EQ(alert->buttons, std::vector<std::string>{"OK"});
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    settle();
    EXPECT_FALSE(driver.topAlert()) << "one outcome";
    EXPECT_FALSE(Submission::isRunning());
    // Store and list must agree on the outcome: an accepted answer leaves no kept row and an empty
    // list, a refused one leaves the row and one entry.
    EXPECT_EQ(stillKept(), !c.answer.accepted);
    EXPECT_EQ(list->arrUploadLater().size(), c.answer.accepted ? 0u : 1u);
    EXPECT_TRUE(list->navigationItem()->leftBarButtonItem()->isEnabled());
}

std::vector<KeptTaskUnsaidAnswer> keptTaskUnsaidAnswers() {
    std::vector<KeptTaskUnsaidAnswer> rows;
    // Builds the full product of kinds and answers, so an answer added to testenv::unsaidAnswers()
    // is tried with all three kinds without a change here.
    for (const char* kind : {"TD", "ad-hoc TD", "cabinet"})
        for (const auto& answer : testenv::unsaidAnswers()) rows.push_back({kind, answer});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(EachKind, NgoaiViTaskListKeptUnsaidAnswerTest, ::testing::ValuesIn(keptTaskUnsaidAnswers()),
                         [](const ::testing::TestParamInfo<KeptTaskUnsaidAnswer>& info) {
                             // GoogleTest accepts only letters, digits and underscores in a test
                             // name. "ad-hoc TD" has a hyphen and a space, so the joined text goes
                             // through caseName() first.
                             return testenv::caseName((std::string(info.param.kind) + " " + info.param.answer.name)
                                                          .c_str());
                         });

TEST_F(NgoaiViTaskListKeptTest, ASlowKeptCabinetUploadIsOneSubmissionUntilItsOutcomeIsAnswered) {
    keepCabinetWithPhotograph(keptcopies::jpegBytes(48));
    backend.on("POST", "/files/upload", hubtest::stored("key-b"));
    backend.on("POST", op("KSNV_UpdateCheckListData"), keptListAnswer("0", "Đã cập nhật"));
    open("MainKiemSoatNgoaiViViewController", "KSNV");
    list->OKCloseFilterViewModal(true, {VeveDataDefault::lstFilterNgoaiVi()[2]});
    settle();
    // The list is put inside the side menu container because the check for a single submission
    // needs the container as well as the backend and the driver.
    auto container = testenv::putInSideMenu(*window, navigation);
    list->btWaitUpload_touchUpInside();
    settle();

    // The row describes the upload as steps to be run later. Its functions capture the test's
    // locals by reference, so they are valid only while this test body runs, which is where
    // expectOneSubmission() uses them.
    testenv::SubmissionRow row;
    row.name = "task list tab 3, kept cabinet";
    row.heldPath = op("KSNV_UpdateCheckListData");
    row.send = [&] {
        ASSERT_TRUE(driver.selectRow("tableView", 0, 0));
        settle();
        ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    };
    // The second start is tried by tapping the same row while the document's answer is held back.
    // The tap has to be turned away before a second confirmation could appear.
    row.sendAgain = [&] { testenv::expectRefusedBySubmission(driver.selectRow("tableView", 0, 0), "a second start"); };
    row.outcome = "Đã cập nhật";
    row.afterOutcome = [&] {
        EXPECT_FALSE(KeptOutsidePlantWork::findObjectTask("K1", "tucap", {"KSNV"})) << "sent once, kept no more";
    };
    testenv::expectOneSubmission({backend, driver, *container}, row);
}

// The waiting row of a cable task counts the points the store still holds,
// point by point: a refused second point leaves "Chờ Upload 2 điểm" at once.
TEST_F(NgoaiViTaskListKeptTest, AKeptCableRowCountsThePointsLeftAfterARefusal) {
    auto store = CoreDataHandler::getInstance();
    json points = json::array();
    // The checklist has a section with no criteria and so no photographs, which is why no answer
    // for the file upload is set and the document requests can be counted alone.
    json checklist = {{"title", "Cáp"}, {"data", json::array({{{"SubTitle", "Cáp"}, {"data1", json::array()}}})}};
    // Each point is stored twice, as an entry in the cable's point list and as a row of its own
    // with the checklist. Id, name and position must match in both; for n = 2 they are P2, "Điểm
    // 2" and (10.2,106.7).
    for (int n = 1; n <= 3; ++n) {
        std::string id = "P" + std::to_string(n), name = "Điểm " + std::to_string(n);
        std::string latlng = "(10." + std::to_string(n) + ",106.7)";
        points.push_back({{"id", id}, {"latlng", latlng}, {"name", name}, {"status", "-1"}, {"type", "cap"}});
        ASSERT_TRUE(store->insertDataNgoaiViWithIdObject(id, checklist.dump(), name, "C9", "KSNV", latlng));
    }
    ASSERT_TRUE(store->insertNgoaiViWithCheckListID("C9", "cap", "", points.dump(), "16/12/2026", "KS-9", "CAP-9", "Cáp",
                                                    "Định kỳ", "KSNV", ""));
    // The first point is accepted and the second refused. The upload stops there, so two requests
    // are seen and the third point is not tried.
    backend.on("POST", op("KSNV_UpdateCheckInListData"),
               std::vector<FakeResponse>{keptListAnswer("0", "Xong"), keptListAnswer("7", "Từ chối")});
    open("MainKiemSoatNgoaiViViewController", "KSNV");
    list->OKCloseFilterViewModal(true, {VeveDataDefault::lstFilterNgoaiVi()[3]});
    settle();
    list->btWaitUpload_touchUpInside();
    settle();
    // The cell is fetched again at each call, so the text is what the table shows at that moment.
    // If there is no such cell, "no row" appears in the failure message instead of a null access.
    auto status = [&] {
        auto cell = std::dynamic_pointer_cast<MainNgoaiViCell>(list->tableView()->cellForRowAtIndexPath({0, 0}));
        return cell ? cell->lblStatus()->text() : std::string("no row");
    };
    EXPECT_EQ(status(), "Chờ Upload 3 điểm");
    EXPECT_EQ(uploadFirstKeptRow(), "Vui lòng kiểm tra kết nối mạng và thử lại");
    EXPECT_EQ(backend.requestsTo("POST", op("KSNV_UpdateCheckInListData")).size(), 2u);
    // Three points were kept and one was accepted, so 3 - 1 = 2 remain. The cell has to show the
    // same number without the tab being opened again.
    EXPECT_EQ(KeptOutsidePlantWork::points("C9", "KSNV").size(), 2u);
    EXPECT_EQ(status(), "Chờ Upload 2 điểm");
}

// A kept copy that is not whole would replace the engineer's work by an
// empty checklist on the server and then be deleted: TD, cabinet and cable
// rows alike send nothing, stay, and say so.
TEST_F(NgoaiViTaskListKeptTest, ATdCopyThatIsNotWholeSendsNothingAndStays) {
    hubtest::keep("TD9", "NgoaiVi", "", keptTdDocument("TD9"), "HNIP-9");
    // The backend is ready to accept the document. If a damaged copy were sent, it would be taken
    // and the row deleted, and the checks on request count and stored text would both notice.
    backend.on("POST", op("BTNV_UpdateCheckListData"), keptListAnswer("0", "Đã cập nhật"));
    open("MainNgoaiViViewController", "BTNV");
    auto store = CoreDataHandler::getInstance();
    const json whole = json::parse(keptTdDocument("TD9"));
    auto cases = keptcopies::together(
        keptcopies::of(whole, "/step5", "/step12/images", {json::array({1, 2, 3})}),
        keptcopies::photosOf(whole, {"/step12/images", "/step12/images/0", "image", "/step5/ghiChu"}));
    // Its photographs are filed under step 12 only, by the step in their name.
    json misfiled = whole;
    misfiled["step12"]["images"][0]["name"] = "IOS_PeripheralObject_5_HNIP-9_TD9_20261216_0";
    cases.push_back({"a photograph named for step 5", misfiled.dump()});
    // A label without link, bytes or name stands for a photograph that was once there and can be
    // neither shown nor sent. Sending such a copy would lose it without notice.
    json unlinked = whole;
    unlinked["step12"]["images"][1] = json{{"link", ""}, {"image", ""}, {"label", "chupBenTrongTapDiem"}, {"name", ""}};
    cases.push_back({"a stored photograph without its link", unlinked.dump()});
    // A text value has become a list, ["1"] instead of "1". It is still valid JSON, so parsing
    // alone does not catch it; the type of the item has to be checked.
    json listed = whole;
    listed["step1"]["tinhTrang"] = json::array({"1"});
    cases.push_back({"an item stored as a list", listed.dump()});
    expectEachDamagedCopyKept(
        cases,
        [&](const std::string& text) {
            // The row is read from the store afresh for each case, so the update starts from the
            // current row and not from one read before the previous case.
            ASSERT_TRUE(store->updatePopDataJson(KeptOutsidePlantWork::tdTaskRows().at(0), text));
        },
        [] { return KeptOutsidePlantWork::findTdTask("TD9").value_or(DataBuilding()).dataJson(); });
}

TEST_F(NgoaiViTaskListKeptTest, ACabinetOrClosureCopyThatIsNotWholeSendsNothingAndStays) {
    auto store = CoreDataHandler::getInstance();
    backend.on("POST", "/files/upload", hubtest::stored("key-b"));
    backend.on("POST", op("KSNV_UpdateCheckListData"), keptListAnswer("0", "Cập nhật checklist thành công"));
    open("MainKiemSoatNgoaiViViewController", "KSNV");
    // The last field is the position in the filter list under which the category appears: 2 for
    // "tucap", 1 for "manchon". A wrong number would show a list without the kept row.
    const struct {
        const char* id;
        const char* category;
        size_t filter;
    } kinds[] = {{"K1", "tucap", 2}, {"M1", "manchon", 1}};
    // The cabinet of the first pass is still kept during the second, as nothing accepts it. The
    // helper expects exactly one waiting row, which holds because the filter shows one category at
    // a time.
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.category);
        ASSERT_TRUE(store->insertNgoaiViWithCheckListID(kind.id, kind.category, keptChecklist().dump(), "", "16/12/2026",
                                                        "KS-TC-1", "TC-370", "Tủ cáp", "Định kỳ", "KSNV", "2"));
        list->OKCloseFilterViewModal(true, {VeveDataDefault::lstFilterNgoaiVi()[kind.filter]});
        settle();
        auto task = [&] { return KeptOutsidePlantWork::findObjectTask(kind.id, kind.category, {"KSNV"}); };
        expectEachDamagedCopyKept(
            damagedChecklists(),
            [&](const std::string& text) {
                auto kept = task();
                ASSERT_TRUE(kept);
                // The text is written straight into the store, past the code that normally builds
                // a checklist, since that code would not produce such damage.
                ASSERT_TRUE(store->updateNgoaiViDataJson(*kept, text));
            },
            [&] {
                auto kept = task();
                return kept ? kept->dataJson() : std::string("(the kept task is gone)");
            });
    }
}

TEST_F(NgoaiViTaskListKeptTest, ACablePointCopyThatIsNotWholeSendsNoPointAndAllStay) {
    auto store = CoreDataHandler::getInstance();
    json points = json::array();
    // Both points start out whole and with a photograph to send. Only P2 is damaged later, so P1
    // alone would be ready to go.
    for (const char* id : {"P1", "P2"}) {
        points.push_back({{"id", id}, {"latlng", "(10.1,106.7)"}, {"name", id}, {"status", "-1"}, {"type", "cap"}});
        ASSERT_TRUE(store->insertDataNgoaiViWithIdObject(id, keptChecklist().dump(), id, "C9", "KSNV", "(10.1,106.7)"));
    }
    ASSERT_TRUE(store->insertNgoaiViWithCheckListID("C9", "cap", "", points.dump(), "16/12/2026", "KS-9", "CAP-9", "Cáp",
                                                    "Định kỳ", "KSNV", ""));
    backend.on("POST", op("KSNV_UpdateCheckInListData"), keptListAnswer("0", "Xong"));
    open("MainKiemSoatNgoaiViViewController", "KSNV");
    list->OKCloseFilterViewModal(true, {VeveDataDefault::lstFilterNgoaiVi()[3]});
    settle();
    // The second point is the damaged one: the first must not go either.
    auto second = [] { return KeptOutsidePlantWork::points("C9", "KSNV").at(1); };
    expectEachDamagedCopyKept(
        damagedChecklists(),
        [&](const std::string& text) { ASSERT_TRUE(store->updateDataNgoaiViDataJson(second(), text)); },
        [&] { return second().dataJson(); });
    // Both points have to be left. This, together with the unchanged request count, shows that all
    // points are checked before the first one is sent.
    EXPECT_EQ(KeptOutsidePlantWork::points("C9", "KSNV").size(), 2u);
}

// Kept work whose upload ends between two photographs (the phone ends the
// program in the background on a weak network): the first photograph was
// stored, the second was not. The next try, from a program started
// anew on the same store, sends each photograph once and the document with
// both keys; the kept document itself was never rewritten for them.

namespace {

const char* const kKeptPhotos = "/files/upload";
const char* const kKeptAcceptanceUpdate = "/DoriDararid.svc/NghiemThuHT_UpdateInfo";

enum class KeptKind { cabinet, closure, cablePoint, manholePoint, acceptance };

struct KilledCase {
    const char* name;
    KeptKind kind;
    friend void PrintTo(const KilledCase& c, std::ostream* out) { *out << c.name; }
};

// A stored checklist of one criterion with two photographs still to send.
json checklistWithTwoPhotographs(const std::string& prefix) {
    // Neither photograph has a link, so both have to be sent. With the cabinet's prefix the names
    // end in K1_1 and K1_2, and the tests recognise the uploads by them.
    json images = json::array();
    for (int n = 1; n <= 2; ++n)
        images.push_back({{"label", "anh" + std::to_string(n)},
                          {"name", prefix + std::to_string(n)},
                          {"description", "PhotoUpload"},
                          {"imgLinkDownload", keptcopies::jpegText(48, static_cast<uint8_t>(n))}});
    return {{"title", "Kiểm tra"},
            {"data", json::array({{{"SubTitle", "Bước 1"},
                                   {"data1", json::array({{{"id", "1"},
                                                           {"title", "Vỏ"},
                                                           {"status", "1"},
                                                           {"note", "Ổn"},
                                                           {"type", "1"},
                                                           {"images", images}}})}}})}};
}

// The tests follow one path: keep() writes the copy, startUpload() begins sending without waiting
// for the outcome, killProgram() drops all but the store's file, and a further startUpload() or
// tryAgain() acts as the next start. The helpers take the kind, so one test body serves all five.
class KeptUploadKilledTest : public TaskListTest, public ::testing::WithParamInterface<KilledCase> {
protected:
    void SetUp() override {
        TaskListTest::SetUp();
        backend.onGetPrefix(op("KSNV_GetCheckListByUser/"), FakeResponse::json(FakeBackend::envelope("0", "", "[]")));
        // C9 is the id under which keep() stores the points and their cable or manhole task, and
        // the defaults hold the same id as the current checklist.
        NSUserDefaults::standardUserDefaults().setString("checklistID", "C9");
    }

    static std::string prefixOf(KeptKind kind) {
        switch (kind) {
        case KeptKind::cabinet: return "IOS_PeripheralCableCabinet_K1_";
        case KeptKind::closure: return "IOS_PeripheralManchon_M1_";
        case KeptKind::cablePoint: return "IOS_PeripheralControlCable_C9_";
        case KeptKind::manholePoint: return "IOS_PeripheralManhole_H9_";
        case KeptKind::acceptance: return "IOS_NghiemThu_KH-01_TD1_";
        }
        // All five kinds return inside the switch. This line gives the function a value for the
        // compiler and is not reached by a named kind.
        return "";
    }
    static const char* categoryOf(KeptKind kind) {
        switch (kind) {
        case KeptKind::cabinet: return "tucap";
        case KeptKind::closure: return "manchon";
        case KeptKind::cablePoint: return "cap";
        case KeptKind::manholePoint: return "hambe";
        case KeptKind::acceptance: return "";
        }
        return "";
    }
    static size_t filterOf(KeptKind kind) {
        switch (kind) {
        case KeptKind::closure: return 1;
        case KeptKind::cabinet: return 2;
        case KeptKind::cablePoint: return 3;
        // The default is meant for manhole points. The acceptance would land here too, but
        // startUpload() and tryAgain() return for it before they ask for a filter.
        default: return 4;
        }
    }
    static bool isPoint(KeptKind kind) { return kind == KeptKind::cablePoint || kind == KeptKind::manholePoint; }

    // The kept copy with two photographs still to send.
    void keep(KeptKind kind) {
        auto store = CoreDataHandler::getInstance();
        const std::string prefix = prefixOf(kind);
        if (kind == KeptKind::acceptance) {
            AcceptanceModel form;
            form.setPlanCode("KH-01");
            form.setTdName("TD1");
            form.setPower("-7");
            form.setLatlng("21.03,105.85");
            std::vector<AcceptancePhotoSlot> slots;
            const auto labels = AcceptanceUpload::slotLabels();
            for (size_t slot = 0; slot < labels.size(); ++slot) {
                // The first two slots hold photographs with bytes, the others links made from
                // their label. The later check expects the two new keys first and then "k-" with
                // labels 2 and 3, so the slot order matters.
                if (slot < 2) {
                    auto photo = std::make_shared<PhotoUpload>();
                    photo->setName(prefix + std::to_string(slot + 1));
                    photo->setLabel(labels[slot]);
                    photo->setDataImage(keptcopies::jpegBytes(48, static_cast<uint8_t>(slot + 1)));
                    photo->setSize(photo->dataImage().size());
                    slots.emplace_back(photo);
                    continue;
                }
                auto link = std::make_shared<LinkImageModel>();
                link->setLink("k-" + labels[slot]);
                link->setTitle(labels[slot]);
                slots.emplace_back(link);
            }
            form.setMArrayImage(std::move(slots));
            ASSERT_TRUE(AcceptanceKeptCopies::insert(form));
            return;
        }
        const std::string checklist = checklistWithTwoPhotographs(prefix).dump();
        if (isPoint(kind)) {
            json points = json::array({{{"id", "71"}, {"latlng", "(10.1,106.7)"}, {"name", "Điểm 1"}, {"status", "-1"},
                                        {"type", categoryOf(kind)}}});
            // The point has a row of its own with the checklist, while the task row below has an
            // empty checklist and just lists the point. The upload needs both, and both use the id
            // 71 for it.
            ASSERT_TRUE(store->insertDataNgoaiViWithIdObject("71", checklist, "Điểm 1", "C9", "KSNV", "(10.1,106.7)"));
            ASSERT_TRUE(store->insertNgoaiViWithCheckListID("C9", categoryOf(kind), "", points.dump(), "16/12/2026",
                                                            "KS-9", "CAP-9", "Cáp", "Định kỳ", "KSNV", ""));
            return;
        }
        const std::string id = kind == KeptKind::cabinet ? "K1" : "M1";
        ASSERT_TRUE(store->insertNgoaiViWithCheckListID(id, categoryOf(kind), checklist, "", "16/12/2026", "KS-TC-1",
                                                        "TC-370", "Tủ cáp", "Định kỳ", "KSNV", "2"));
    }

    // The kept document as the store holds it now.
    std::string keptDocument(KeptKind kind) const {
        // "(gone)" stands for a copy that is no longer offered, so the tests can compare one
        // string whether the copy is there, changed or removed.
        if (kind == KeptKind::acceptance) {
            auto rows = AcceptanceKeptCopies::rows();
            return rows.empty() ? "(gone)" : rows[0].acc_dataJson();
        }
        if (isPoint(kind)) {
            auto points = KeptOutsidePlantWork::points("C9", "KSNV");
            return points.empty() ? "(gone)" : points[0].dataJson();
        }
        auto task = KeptOutsidePlantWork::findObjectTask(kind == KeptKind::cabinet ? "K1" : "M1", categoryOf(kind), {"KSNV"});
        return task ? task->dataJson() : "(gone)";
    }

    std::string documentPath(KeptKind kind) const {
        if (kind == KeptKind::acceptance) return kKeptAcceptanceUpdate;
        return op(isPoint(kind) ? "KSNV_UpdateCheckInListData" : "KSNV_UpdateCheckListData");
    }

    // The person's upload of the kept row from a program just started: the
    // task list's third tab, or the kept acceptances' upload.
    void startUpload(KeptKind kind) {
        if (kind == KeptKind::acceptance) {
            auto rows = AcceptanceKeptCopies::rows();
            ASSERT_EQ(rows.size(), 1u);
            auto screen = std::make_shared<UIViewController>();
            showAbove(std::make_shared<UIViewController>(), screen);
            AcceptanceKeptUpload::Screen parts;
            parts.submission = Submission::start(screen, "kept acceptance");
            ASSERT_TRUE(parts.submission);
            // The handle is stored in the fixture before parts is moved into the upload.
            // killProgram() needs it later to end a send that was broken off.
            acceptanceSend = parts.submission;
            AcceptanceKeptUpload::start(rows[0].rowId(), AcceptanceUploadLaterViewController::createUploadQueue(),
                                        std::move(parts));
            return;
        }
        open("MainKiemSoatNgoaiViViewController", "KSNV");
        list->OKCloseFilterViewModal(true, {VeveDataDefault::lstFilterNgoaiVi()[filterOf(kind)]});
        settle();
        // Does the same taps as uploadFirstKeptRow() but returns once the upload is confirmed,
        // because these tests have to step in while it is still running.
        list->btWaitUpload_touchUpInside();
        settle();
        ASSERT_TRUE(driver.selectRow("tableView", 0, 0));
        settle();
        ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    }

    // The person tries the upload again: whatever the kept list still
    // offers (a cable task whose point list the full disk kept) is tapped
    // and confirmed, and every outcome answered.
    void tryAgain(KeptKind kind) {
        if (kind == KeptKind::acceptance) {
            EXPECT_TRUE(AcceptanceKeptCopies::rows().empty());
            return;
        }
        open("MainKiemSoatNgoaiViViewController", "KSNV");
        list->OKCloseFilterViewModal(true, {VeveDataDefault::lstFilterNgoaiVi()[filterOf(kind)]});
        settle();
        list->btWaitUpload_touchUpInside();
        settle();
        auto rows = driver.tableRowTexts("tableView");
        // A cabinet or closure must not be offered again at all. A point's task may still be
        // listed when its row could not be deleted; it is then tapped, and the caller checks that
        // no further document goes out.
        if (!isPoint(kind)) {
            EXPECT_TRUE(rows.empty()) << rows.front();
        }
        if (rows.empty()) return;
        ASSERT_TRUE(driver.selectRow("tableView", 0, 0));
        settle();
        ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
        settle();
        // Answers alerts until none is left, since one answer may bring up another. The kept list
        // must be free of alerts before the program is ended or opened again.
        while (auto alert = driver.topAlert()) {
            driver.pressAlertButton(alert->buttons.front());
            settle();
        }
    }

    // The program ends: its screens, its send and its open store go; the
    // device keeps the store's file.
    void killProgram() {
        // The acceptance's failure alert is all its send still holds: it
        // goes with the program (its one button only ends the send).
        if (acceptanceSend.isRunning())
            if (auto alert = driver.topAlert(); alert && alert->buttons == std::vector<std::string>{"OK"})
                driver.pressAlertButton("OK");
        acceptanceSend.end();
        acceptanceSend = {};
        // The window is missing if nothing has been opened yet, for example when killProgram()
        // directly follows keep(). The root controller is taken off first so that the window no
        // longer holds the screens released below.
        if (window) window->setRootViewController(nullptr);
        list.reset();
        navigation.reset();
        window.reset();
        // Work that was already queued runs out here, before the store is dropped. If it ran
        // later, it could act on the store that belongs to the next start.
        testenv::drain();
        CoreDataHandler::resetForTesting();
    }

    std::vector<std::string> photographsSent() const {
        std::vector<std::string> names;
        // Names are listed in the order of the requests, repeats included, so a photograph sent
        // twice appears twice in the list.
        for (const auto& request : backend.requestsTo("POST", kKeptPhotos)) names.push_back(request.header("file-name"));
        return names;
    }

    // The file keys of the document's photographs, in their order.
    std::vector<std::string> keysIn(KeptKind kind, const RecordedRequest& request) const {
        json body = json::parse(request.body);
        std::vector<std::string> keys;
        // The two bodies are built differently: the acceptance has a flat list under "images", the
        // others have the checklist nested as data, data1, images. Both are JSON texts inside the
        // body and are parsed a second time.
        if (kind == KeptKind::acceptance) {
            for (const auto& image : json::parse(body.at("images").get<std::string>())) keys.push_back(image.at("link"));
            return keys;
        }
        json data = json::parse(body.at(isPoint(kind) ? "checkInListData" : "checkListData").get<std::string>());
        for (const auto& image : data.at("data")[0].at("data1")[0].at("images")) keys.push_back(image.at("link"));
        return keys;
    }

    // Set by startUpload() for the acceptance alone; for the other kinds it stays empty, as the
    // task list runs its own submission.
    Submission::Handle acceptanceSend;
};

TEST_P(KeptUploadKilledTest, TheNextTrySendsEachPhotographOnceAndTheDocumentWithBothKeys) {
    const KeptKind kind = GetParam().kind;
    keep(kind);
    const std::string kept = keptDocument(kind);
    const std::string first = prefixOf(kind) + "1", second = prefixOf(kind) + "2";

    // The first photograph is stored; the second is not, and the program
    // ends before anything else happens.
    backend.on("POST", kKeptPhotos,
               std::vector<FakeResponse>{hubtest::stored("key-1"), FakeResponse::withStatus(500),
                                         hubtest::stored("key-2")});
    // The file answers above are used up across both starts: key-1 and the 500 in the first, key-2
    // in the second. If the first photograph were sent again, it would take key-2 and the final
    // order of keys would be wrong.
    backend.on("POST", documentPath(kind), FakeResponse::json(FakeBackend::envelope("0", "Đã cập nhật")));
    startUpload(kind);
    // Waits for the second photograph's request, the one answered with 500. Ending the program
    // earlier would test an upload in which that photograph had not been tried.
    ASSERT_TRUE(testenv::pumpUntil([&] { return photographsSent().size() == 2; }));
    settle();
    ASSERT_EQ(photographsSent(), (std::vector<std::string>{first, second}));
    EXPECT_TRUE(backend.requestsTo("POST", documentPath(kind)).empty());
    killProgram();
    // Reads the store through a newly opened object, so the text comes from the file and not from
    // memory. The key of the first photograph must be filed beside the document, not in it.
    EXPECT_EQ(keptDocument(kind), kept) << "the kept document is not rewritten for its photographs";

    startUpload(kind);
    ASSERT_TRUE(testenv::pumpUntil([&] { return backend.requestsTo("POST", documentPath(kind)).size() == 1; }));
    settle();
    // Three requests in all: both photographs in the first start, then only the second one again.
    // The key of the first comes from the store.
    EXPECT_EQ(photographsSent(), (std::vector<std::string>{first, second, second}))
        << "the photograph stored before the end is not sent again";
    auto documents = backend.requestsTo("POST", documentPath(kind));
    ASSERT_EQ(documents.size(), 1u);
    std::vector<std::string> keys = keysIn(kind, documents[0]);
    std::vector<std::string> expected{"key-1", "key-2"};
    if (kind == KeptKind::acceptance) {
        const auto labels = AcceptanceUpload::slotLabels();
        // The acceptance has two more slots that had links from the beginning. They follow
        // unchanged, so its expected list is key-1, key-2 and the two "k-" links.
        expected.push_back("k-" + labels[2]);
        expected.push_back("k-" + labels[3]);
    }
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(keptDocument(kind), "(gone)") << "the accepted copy leaves the store";
}

// What the store gives back is checked as the kept document is: a link row
// beside the kept row that is not what an upload files files nothing, and
// the photograph it names goes again; nothing ends the program.
TEST_P(KeptUploadKilledTest, ADamagedLinkRowFilesNothingAndItsPhotographGoesAgain) {
    const KeptKind kind = GetParam().kind;
    const std::string first = prefixOf(kind) + "1", second = prefixOf(kind) + "2";
    // The place of the first photograph is written differently by kind: "0" for the acceptance,
    // which has plain slots, and "0/0" for a checklist. With the wrong form even an undamaged link
    // row would not match.
    const std::string slot = kind == KeptKind::acceptance ? "0" : "0/0";
    const std::string otherSlot = kind == KeptKind::acceptance ? "1" : "";
    const std::string label = kind == KeptKind::acceptance ? AcceptanceUpload::slotLabels()[0] : "anh1";
    for (const auto& damaged : keptcopies::linksOf(slot, otherSlot, first, label)) {
        SCOPED_TRACE(damaged.name);
        backend.clearRequests();
        // The copy is kept anew in each pass, because the pass before had it accepted and removed
        // from the store.
        keep(kind);
        // Starts as the acceptance's entity with row id 0. The branches below put in the real row
        // id, and for the other kinds the entity too, so the damaged link is filed beside the row
        // that is going to be sent.
        KeptPhotoLinks::KeptRow row{Acceptance::kEntityName, 0};
        if (kind == KeptKind::acceptance) {
            row.rowId = AcceptanceKeptCopies::rows().at(0).rowId();
        } else if (isPoint(kind)) {
            row = KeptOutsidePlantWork::keptRowOf(KeptOutsidePlantWork::points("C9", "KSNV").at(0));
        } else {
            row = KeptOutsidePlantWork::keptRowOf(
                *KeptOutsidePlantWork::findObjectTask(kind == KeptKind::cabinet ? "K1" : "M1", categoryOf(kind), {"KSNV"}));
        }
        ASSERT_TRUE(CoreDataHandler::getInstance()->insertStoredPhotoLink(row.entity, row.rowId, damaged.step,
                                                                          damaged.photo, damaged.fileKey, damaged.label));
        backend.on("POST", kKeptPhotos, std::vector<FakeResponse>{hubtest::stored("key-1"), hubtest::stored("key-2")});
        backend.on("POST", documentPath(kind), FakeResponse::json(FakeBackend::envelope("0", "Đã cập nhật")));
        startUpload(kind);
        ASSERT_TRUE(testenv::pumpUntil([&] { return backend.requestsTo("POST", documentPath(kind)).size() == 1; }));
        settle();
        // The link row was refused, so both photographs go out, in their order and without
        // repeats. Had it been believed, the first name would be missing here.
        EXPECT_EQ(photographsSent(), (std::vector<std::string>{first, second})) << "each photograph once";
        auto documents = backend.requestsTo("POST", documentPath(kind));
        ASSERT_EQ(documents.size(), 1u);
        auto keys = keysIn(kind, documents[0]);
        ASSERT_GE(keys.size(), 2u);
        EXPECT_EQ(keys[0], "key-1");
        EXPECT_EQ(keys[1], "key-2");
        EXPECT_EQ(keptDocument(kind), "(gone)");
        if (auto alert = driver.topAlert()) driver.pressAlertButton(alert->buttons.front());
        // Ends the program after each pass, so the next damaged row is read by a new start and
        // nothing remembered from this pass can hide a failure.
        killProgram();
    }
}

// The service accepts the kept copy on a phone whose store cannot delete
// it (a full disk, a read-only store file): the outcome says the copy stays
// on the phone; a second try, and the next launches, on that disk or with
// room again, send no document again.
TEST_P(KeptUploadKilledTest, AnAcceptedCopyTheStoreCannotDeleteIsNeverSentAgain) {
    using State = testenv::StoreDisk::State;
    const KeptKind kind = GetParam().kind;
    for (State refusing : {State::full, State::readOnly}) {
        SCOPED_TRACE(refusing == State::full ? "a full disk" : "a read-only store file");
        backend.clearRequests();
        keep(kind);
        // The copy is written while the disk still takes it, and the store is dropped before the
        // disk state changes. The upload then opens the file anew under the refusing disk.
        killProgram();
        testenv::StoreDisk disk;
        disk.set(refusing);
        backend.on("POST", kKeptPhotos, std::vector<FakeResponse>{hubtest::stored("key-1"), hubtest::stored("key-2")});
        backend.on("POST", documentPath(kind), FakeResponse::json(FakeBackend::envelope("0", "Đã cập nhật")));
        testing::internal::CaptureStderr();
        startUpload(kind);
        ASSERT_TRUE(testenv::pumpUntil([&] { return backend.requestsTo("POST", documentPath(kind)).size() == 1; }));
        settle();
        auto alert = driver.topAlert();
        ASSERT_TRUE(alert);
        // The text is searched for and not compared as a whole, so the test does not depend on
        // what each kind puts in front of it.
        EXPECT_NE(alert->message.find(AlertTexts::kAcceptedCopyKept), std::string::npos) << alert->message;
        driver.pressAlertButton(alert->buttons.front());
        settle();
        // The row could not be deleted from the file, yet the kept lists must leave it out. This
        // is checked on the refusing disk, before a new start.
        EXPECT_EQ(keptDocument(kind), "(gone)") << "the accepted copy is offered no more";

        // A second try: the list offers nothing that sends it.
        tryAgain(kind);
        // The next launch on the same disk, and one with room.
        killProgram();
        tryAgain(kind);
        // The disk is set back before the program ends, so the store opened next can write again.
        // The accepted copy must not turn up again at that point.
        disk.set(State::fine);
        killProgram();
        tryAgain(kind);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(backend.requestsTo("POST", documentPath(kind)).size(), 1u) << "the document went once";
        EXPECT_EQ(keptDocument(kind), "(gone)");
        killProgram();
    }
}

// Each of the five kinds runs all three tests above, which makes fifteen. The case names are also
// the test names, so they have to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(EachKeptKind, KeptUploadKilledTest,
                         ::testing::Values(KilledCase{"Cabinet", KeptKind::cabinet}, KilledCase{"Closure", KeptKind::closure},
                                           KilledCase{"CablePoint", KeptKind::cablePoint},
                                           KilledCase{"ManholePoint", KeptKind::manholePoint},
                                           KilledCase{"Acceptance", KeptKind::acceptance}),
                         [](const ::testing::TestParamInfo<KilledCase>& info) { return std::string(info.param.name); });

}  // namespace
