// Kept work whose upload ends between two photographs (the phone ends the
// program in the background on a weak network): the first photograph was
// stored, the second was not. The next try, from a program started
// anew on the same store, sends each photograph once and the document with
// both keys; the kept document itself was never rewritten for them.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "acceptance/AcceptanceUpload.h"
#include "acceptance/AcceptanceUploadLaterViewController.h"
#include "foundation/controls/Submission.h"
#include "foundation/records/AcceptanceRecords.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/store/CoreDataHandler.h"
#include "objects/VeveDataDefault.h"
#include "outside_plant/task_lists/KeptOutsidePlantWork.h"
#include "tests/outside_plant/task_lists/TaskListTestSupport.h"
#include "tests/support/DamagedKeptCopies.h"
#include "tests/support/TestEnvironment.h"

using nlohmann::json;
using hubtest::op;

namespace {

// Used both to set the answers and to count the requests, so the two can't drift apart.
const char* const kPhotos = "/files/upload";
const char* const kAcceptanceUpdate = "/DoriDararid.svc/NghiemThuHT_UpdateInfo";

// Chooses everything that differs between the cases: the photograph names, how the work is kept,
// how its upload is started, and where the document goes and how its keys are read.
enum class Kind { cabinet, closure, cablePoint, manholePoint, acceptance };

struct KilledCase {
    // Also becomes the test's name suffix unchanged, so it must hold letters, digits or
    // underscores only.
    const char* name;
    Kind kind;
    friend void PrintTo(const KilledCase& c, std::ostream* out) { *out << c.name; }
};

// A stored checklist of one criterion with two photographs still to send.
json checklistWithTwoPhotographs(const std::string& prefix) {
    // The photographs are named prefix plus 1 and prefix plus 2, for example
    // IOS_PeripheralManchon_M1_1 and IOS_PeripheralManchon_M1_2. The test recognises the uploads
    // by these names.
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

// Each case keeps one piece of work, starts its upload, ends the program and starts the upload
// again. The store's file and the fake backend's record carry over from one start to the next; the
// screens and the open store do not.
class KeptUploadKilledTest : public TaskListTest, public ::testing::WithParamInterface<KilledCase> {
protected:
    void SetUp() override {
        TaskListTest::SetUp();
        // Answers the request for the person's checklists with an empty list, leaving the kept row
        // as the work the test deals with.
        backend.onGetPrefix(op("KSNV_GetCheckListByUser/"), FakeResponse::json(FakeBackend::envelope("0", "", "[]")));
        NSUserDefaults::standardUserDefaults().setString("checklistID", "C9");
    }

    // The prefix names the kept photographs in keep() and the expected uploads in the test, so
    // both sides agree.
    static std::string prefixOf(Kind kind) {
        switch (kind) {
        case Kind::cabinet: return "IOS_PeripheralCableCabinet_K1_";
        case Kind::closure: return "IOS_PeripheralManchon_M1_";
        case Kind::cablePoint: return "IOS_PeripheralControlCable_C9_";
        case Kind::manholePoint: return "IOS_PeripheralManhole_H9_";
        case Kind::acceptance: return "IOS_NghiemThu_KH-01_TD1_";
        }
        return "";
    }
    // The category is stored with the task and used again to find it; an acceptance is kept
    // elsewhere and has none.
    static const char* categoryOf(Kind kind) {
        switch (kind) {
        case Kind::cabinet: return "tucap";
        case Kind::closure: return "manchon";
        case Kind::cablePoint: return "cap";
        case Kind::manholePoint: return "hambe";
        case Kind::acceptance: return "";
        }
        return "";
    }
    // The position of the kind's entry in the filter list, which startUpload() picks before it
    // opens the tab. The default serves manhole points; acceptances return before they get here.
    static size_t filterOf(Kind kind) {
        switch (kind) {
        case Kind::closure: return 1;
        case Kind::cabinet: return 2;
        case Kind::cablePoint: return 3;
        default: return 4;
        }
    }
    // Points are kept as a task with a list plus a row of their own, while a cabinet or closure
    // keeps its checklist on the task itself. The operation and the field name of the document
    // follow the same split.
    static bool isPoint(Kind kind) { return kind == Kind::cablePoint || kind == Kind::manholePoint; }

    // The kept copy with two photographs still to send.
    void keep(Kind kind) {
        auto store = CoreDataHandler::getInstance();
        const std::string prefix = prefixOf(kind);
        if (kind == Kind::acceptance) {
            // An acceptance is kept as a form with one entry for each slot label, in label order,
            // and not as a checklist.
            AcceptanceModel form;
            form.setPlanCode("KH-01");
            form.setTdName("TD1");
            form.setPower("-7");
            form.setLatlng("21.03,105.85");
            std::vector<AcceptancePhotoSlot> slots;
            const auto labels = AcceptanceUpload::slotLabels();
            for (size_t slot = 0; slot < labels.size(); ++slot) {
                // The first two slots hold photographs still to send, named like those of the
                // other kinds. The remaining ones hold links already stored, whose made-up keys
                // "k-" plus label must reach the document unchanged.
                if (slot < 2) {
                    auto photo = std::make_shared<PhotoUpload>();
                    photo->setName(prefix + std::to_string(slot + 1));
                    photo->setLabel(labels[slot]);
                    photo->setDataImage(keptcopies::jpegBytes(48, static_cast<uint8_t>(slot + 1)));
                    // Read from the image just set, so it has to follow setDataImage.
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
            // The list entry and the row inserted below must both carry the id 71 and the same
            // task C9, since the task and its points are looked up separately.
            json points = json::array({{{"id", "71"}, {"latlng", "(10.1,106.7)"}, {"name", "Điểm 1"}, {"status", "-1"},
                                        {"type", categoryOf(kind)}}});
            ASSERT_TRUE(store->insertDataNgoaiViWithIdObject("71", checklist, "Điểm 1", "C9", "KSNV", "(10.1,106.7)"));
            ASSERT_TRUE(store->insertNgoaiViWithCheckListID("C9", categoryOf(kind), "", points.dump(), "16/12/2026",
                                                            "KS-9", "CAP-9", "Cáp", "Định kỳ", "KSNV", ""));
            return;
        }
        // The id matches the one in the photograph prefix, K1 or M1, and keptDocument() looks the
        // task up by it.
        const std::string id = kind == Kind::cabinet ? "K1" : "M1";
        ASSERT_TRUE(store->insertNgoaiViWithCheckListID(id, categoryOf(kind), checklist, "", "16/12/2026", "KS-TC-1",
                                                        "TC-370", "Tủ cáp", "Định kỳ", "KSNV", "2"));
    }

    // The kept document as the store holds it now.
    std::string keptDocument(Kind kind) const {
        // "(gone)" stands for a missing row, so a removed copy can't be mistaken for one whose
        // document is empty.
        if (kind == Kind::acceptance) {
            auto rows = AcceptanceKeptCopies::rows();
            return rows.empty() ? "(gone)" : rows[0].acc_dataJson();
        }
        if (isPoint(kind)) {
            auto points = KeptOutsidePlantWork::points("C9", "KSNV");
            return points.empty() ? "(gone)" : points[0].dataJson();
        }
        // A cabinet or closure is found by id, category and mode together, the three values keep()
        // stored it under.
        auto task = KeptOutsidePlantWork::findObjectTask(kind == Kind::cabinet ? "K1" : "M1", categoryOf(kind), {"KSNV"});
        return task ? task->dataJson() : "(gone)";
    }

    std::string documentPath(Kind kind) const {
        if (kind == Kind::acceptance) return kAcceptanceUpdate;
        return op(isPoint(kind) ? "KSNV_UpdateCheckInListData" : "KSNV_UpdateCheckListData");
    }

    // The person's upload of the kept row from a program just started: the
    // task list's third tab, or the kept acceptances' upload.
    void startUpload(Kind kind) {
        if (kind == Kind::acceptance) {
            auto rows = AcceptanceKeptCopies::rows();
            // The assertions here leave only startUpload(); the test itself goes on and then fails
            // at its wait for the requests.
            ASSERT_EQ(rows.size(), 1u);
            auto screen = std::make_shared<UIViewController>();
            showAbove(std::make_shared<UIViewController>(), screen);
            AcceptanceKeptUpload::Screen parts;
            parts.submission = Submission::start(screen, "kept acceptance");
            ASSERT_TRUE(parts.submission);
            // Copied before parts is moved away below, so that killProgram() can end the send that
            // the upload is using.
            acceptanceSend = parts.submission;
            AcceptanceKeptUpload::start(rows[0].rowId(), AcceptanceUploadLaterViewController::createUploadQueue(),
                                        std::move(parts));
            return;
        }
        // The list is driven as a person would do it: filter, waiting tab, first row,
        // confirmation. Each step needs the state left by the one before, hence the settling
        // between them.
        open("MainKiemSoatNgoaiViViewController", "KSNV");
        list->OKCloseFilterViewModal(true, {VeveDataDefault::lstFilterNgoaiVi()[filterOf(kind)]});
        settle();
        list->btWaitUpload_touchUpInside();
        settle();
        ASSERT_TRUE(driver.selectRow("tableView", 0, 0));
        settle();
        ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    }

    // The program ends: its screens, its send and its open store go; the
    // device keeps the store's file.
    void killProgram() {
        // The send is ended and the screens are let go before the queue is drained, so that
        // leftover work runs out while the store is still open. Only then is the store dropped,
        // and its next use opens it anew.
        acceptanceSend.end();
        acceptanceSend = {};
        if (window) window->setRootViewController(nullptr);
        list.reset();
        navigation.reset();
        window.reset();
        testenv::drain();
        CoreDataHandler::resetForTesting();
    }

    // Failed uploads count too, since the backend records a request whatever it answers. That is
    // why the second photograph appears once for each attempt.
    std::vector<std::string> photographsSent() const {
        std::vector<std::string> names;
        for (const auto& request : backend.requestsTo("POST", kPhotos)) names.push_back(request.header("file-name"));
        return names;
    }

    // The file keys of the document's photographs, in their order.
    std::vector<std::string> keysIn(Kind kind, const RecordedRequest& request) const {
        // The images of an acceptance are one flat list; those of a checklist sit under its single
        // step and criterion. Both travel as JSON text inside the body and are parsed twice.
        // Reading with at() makes a photograph without a link fail the test instead of being
        // passed over.
        json body = json::parse(request.body);
        std::vector<std::string> keys;
        if (kind == Kind::acceptance) {
            for (const auto& image : json::parse(body.at("images").get<std::string>())) keys.push_back(image.at("link"));
            return keys;
        }
        json data = json::parse(body.at(isPoint(kind) ? "checkInListData" : "checkListData").get<std::string>());
        for (const auto& image : data.at("data")[0].at("data1")[0].at("images")) keys.push_back(image.at("link"));
        return keys;
    }

    // Set only when an acceptance is sent; for the other kinds it stays empty.
    Submission::Handle acceptanceSend;
};

TEST_P(KeptUploadKilledTest, TheNextTrySendsEachPhotographOnceAndTheDocumentWithBothKeys) {
    const Kind kind = GetParam().kind;
    keep(kind);
    // Taken before the first attempt, to be compared with what the store holds after the program
    // has ended.
    const std::string kept = keptDocument(kind);
    const std::string first = prefixOf(kind) + "1", second = prefixOf(kind) + "2";

    // The first photograph is stored; the second is not, and the program
    // ends before anything else happens.
    backend.on("POST", kPhotos,
               std::vector<FakeResponse>{hubtest::stored("key-1"), FakeResponse::withStatus(500),
                                         hubtest::stored("key-2")});
    // The document would be accepted from the start, so its absence after the first attempt shows
    // that the upload held it back for lack of a key.
    backend.on("POST", documentPath(kind), FakeResponse::json(FakeBackend::envelope("0", "Đã cập nhật")));
    startUpload(kind);
    // Two uploads mean that the first was answered with "key-1" and the second with status 500.
    // Settling then gives a wrongly sent document the time to show up.
    ASSERT_TRUE(testenv::pumpUntil([&] { return photographsSent().size() == 2; }));
    settle();
    ASSERT_EQ(photographsSent(), (std::vector<std::string>{first, second}));
    EXPECT_TRUE(backend.requestsTo("POST", documentPath(kind)).empty());
    killProgram();
    // Reading the document opens the store afresh, so this compares what was really left in the
    // file.
    EXPECT_EQ(keptDocument(kind), kept) << "the kept document is not rewritten for its photographs";

    startUpload(kind);
    ASSERT_TRUE(testenv::pumpUntil([&] { return backend.requestsTo("POST", documentPath(kind)).size() == 1; }));
    settle();
    // The third upload is the retry and takes the third answer, "key-2". A first photograph sent
    // again would appear as a second "first" and take that key for itself.
    EXPECT_EQ(photographsSent(), (std::vector<std::string>{first, second, second}))
        << "the photograph stored before the end is not sent again";
    auto documents = backend.requestsTo("POST", documentPath(kind));
    ASSERT_EQ(documents.size(), 1u);
    std::vector<std::string> keys = keysIn(kind, documents[0]);
    // The order matters: "key-1" comes from before the program ended and must stand at the first
    // photograph, not merely somewhere in the document.
    std::vector<std::string> expected{"key-1", "key-2"};
    if (kind == Kind::acceptance) {
        const auto labels = AcceptanceUpload::slotLabels();
        // The two slots that were links from the start follow the photographs, so an acceptance is
        // expected to carry exactly four keys.
        expected.push_back("k-" + labels[2]);
        expected.push_back("k-" + labels[3]);
    }
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(keptDocument(kind), "(gone)") << "the accepted copy leaves the store";
}

// Runs the one test for each of the five kinds, so a kind added to the enum needs a case here as
// well as its branches in the helpers above.
INSTANTIATE_TEST_SUITE_P(EachKeptKind, KeptUploadKilledTest,
                         ::testing::Values(KilledCase{"Cabinet", Kind::cabinet}, KilledCase{"Closure", Kind::closure},
                                           KilledCase{"CablePoint", Kind::cablePoint},
                                           KilledCase{"ManholePoint", Kind::manholePoint},
                                           KilledCase{"Acceptance", Kind::acceptance}),
                         [](const ::testing::TestParamInfo<KilledCase>& info) { return std::string(info.param.name); });

}  // namespace
