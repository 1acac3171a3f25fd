// Sending a point-set acceptance and the copies kept on the device.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "acceptance/AcceptanceUpload.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/photos/UploadImageQueue.h"
#include "foundation/records/AcceptanceRecords.h"
#include "foundation/registries/ShareValues.h"
#include "foundation/utilities/Crypto.h"
#include "tests/acceptance/AcceptanceTestSupport.h"
#include "tests/support/TestEnvironment.h"

using nlohmann::json;

namespace {

// Stands for a slot whose photograph is already in file storage: the link holds the file key, and
// the title holds what a new photograph calls its label.
std::shared_ptr<LinkImageModel> storedSlot(const std::string& key, const std::string& label) {
    auto link = std::make_shared<LinkImageModel>();
    link->setLink(key);
    link->setTitle(label);
    return link;
}

// A form with new photographs in slots 0 and 2, stored ones in 1 and 3.
std::shared_ptr<AcceptanceModel> mixedForm() {
    // New and stored slots alternate, so a sender that grouped them by kind would give a wrong
    // order. The branch "9" is there to show that it is not passed on: the tests expect "0" in the
    // sent body and in the kept copy.
    auto form = std::make_shared<AcceptanceModel>();
    form->setPlanCode("KH-01");
    form->setTdName("TD 1");
    form->setPower("-20");
    form->setLatlng("(10.1, 106.2)");
    form->setNote("ghi chú");
    form->setBranchID("9");
    form->setMArrayImage({acctest::photo("IOS_new_0", "tongquan"), storedSlot("s1", "bentrong"),
                          acctest::photo("IOS_new_2", "coupler"), storedSlot("s3", "congsuat")});
    return form;
}

// Holds one queue for the test and collects what the callbacks report, so that a test can pump
// until a list is no longer empty.
class AcceptanceUploadTest : public AcceptanceTest {
protected:
    std::shared_ptr<UploadImageQueue> queue = std::make_shared<UploadImageQueue>();
    std::vector<std::string> answers;
    std::vector<long> photoErrors;

    // The callbacks write into the fixture's vectors through this. The answer's message is
    // dropped; its code is what the tests wait for.
    AcceptanceUpload::Callbacks callbacks() {
        AcceptanceUpload::Callbacks c;
        c.answered = [this](const std::string& code, const std::string&) { answers.push_back(code); };
        c.photoFailed = [this](const NSError& error) { photoErrors.push_back(error.code); };
        return c;
    }
    std::vector<RecordedRequest> uploads() const { return backend.requestsTo("POST", "/files/upload"); }
    // Gives the last update body, or a null JSON value if none was sent, which the tests use to
    // tell that sending stopped before the update.
    json updateBody() const {
        auto sent = backend.requestsTo("POST", "/DoriDararid.svc/NghiemThuHT_UpdateInfo");
        return sent.empty() ? json() : json::parse(sent.back().body);
    }
};

}  // namespace

TEST_F(AcceptanceUploadTest, NewPhotosGoUpThenOneBodyWithEveryLinkInSlotOrder) {
    // The two answers are used up in order: slot 0 gets "k0" and slot 2 gets "k2". The link check
    // below therefore also proves that each key landed in the slot of its own photograph.
    backend.on("POST", "/files/upload", std::vector<FakeResponse>{acctest::stored("k0"), acctest::stored("k2")});
    backend.on("POST", "/DoriDararid.svc/NghiemThuHT_UpdateInfo", acctest::answer("0", "Thành công"));
    auto form = mixedForm();
    AcceptanceUpload::send(form, queue, "tok", callbacks());
    ASSERT_TRUE(testenv::pumpUntil([&] { return !answers.empty(); }));
    ASSERT_EQ(uploads().size(), 2u);
    EXPECT_EQ(uploads()[0].header("file-name"), "IOS_new_0");
    EXPECT_EQ(uploads()[1].header("file-name"), "IOS_new_2");
    json body = updateBody();
    EXPECT_EQ(body["branchID"], "0");
    EXPECT_EQ(body["userID"], "0");
    EXPECT_EQ(body["planCode"], "KH-01");
    EXPECT_EQ(body["note"], "ghi chú");
    // The images travel as a string that itself contains JSON, spread over several lines, not as a
    // nested array. The content is parsed before comparing, so the exact spacing does not matter.
    ASSERT_TRUE(body["images"].is_string());
    EXPECT_NE(body["images"].get<std::string>().find('\n'), std::string::npos);
    EXPECT_EQ(json::parse(body["images"].get<std::string>()),
              json::parse(R"([{"link":"k0","title":"tongquan"},{"link":"s1","title":"bentrong"},
                              {"link":"k2","title":"coupler"},{"link":"s3","title":"congsuat"}])"));
}

TEST_F(AcceptanceUploadTest, ARetryAfterARefusedPhotoSendsOnlyTheRest) {
    // Slot 0 takes "k0", slot 2 meets the 500, and the third answer is left for the retry of slot
    // 2.
    backend.on("POST", "/files/upload",
               std::vector<FakeResponse>{acctest::stored("k0"), FakeResponse::withStatus(500), acctest::stored("k2")});
    backend.on("POST", "/DoriDararid.svc/NghiemThuHT_UpdateInfo", acctest::answer("0", "Thành công"));
    auto form = mixedForm();
    AcceptanceUpload::send(form, queue, "tok", callbacks());
    ASSERT_TRUE(testenv::pumpUntil([&] { return !photoErrors.empty(); }));
    EXPECT_EQ(photoErrors[0], 500);
    // The wording depends on the error: an HTTP refusal reports a failed upload, while the
    // URL-loading error for no connection asks the user to check the network.
    EXPECT_EQ(AcceptanceUpload::photoErrorMessage(NSError::errorWithDomain("HTTPDOMAIN", 500)), "Upload hình thất bại!");
    EXPECT_EQ(AcceptanceUpload::photoErrorMessage(NSError::errorWithDomain("NSURLErrorDomain", -1009)),
              "Vui lòng kiểm tra kết nối mạng và thử lại!");
    // With one photograph refused, no update body may go out.
    EXPECT_TRUE(updateBody().is_null());
    // Without this the count below would include both uploads of the first run and be 3, not 1.
    backend.clearRequests();
    AcceptanceUpload::send(form, queue, "tok", callbacks());
    ASSERT_TRUE(testenv::pumpUntil([&] { return !answers.empty(); }));
    ASSERT_EQ(uploads().size(), 1u);
    EXPECT_EQ(uploads()[0].header("file-name"), "IOS_new_2");
    EXPECT_TRUE(AcceptanceUpload::allStored(*form));
}

// The kept copy differs from the sent body: images is a real array, labels are stored under
// "label" rather than "title", and a new photograph carries its name and its bytes as base64.
TEST_F(AcceptanceUploadTest, TheKeptCopyEmbedsNewPhotosAndKeepsStoredOnesAsLinks) {
    auto form = mixedForm();
    json kept = json::parse(AcceptanceKeptCopies::createJSONSaveLocal(*form));
    EXPECT_EQ(kept["branchID"], "0");
    EXPECT_EQ(kept["userID"], "0");
    EXPECT_EQ(kept["power"], "-20");
    ASSERT_TRUE(kept["images"].is_array());
    ASSERT_EQ(kept["images"].size(), 4u);
    const auto& first = kept["images"][0];
    EXPECT_EQ(first["label"], "tongquan");
    EXPECT_EQ(first["name"], "IOS_new_0");
    EXPECT_EQ(Crypto::base64Decode(first["image"].get<std::string>()),
              std::get<std::shared_ptr<PhotoUpload>>(form->mArrayImage()[0])->dataImage());
    // Whole-object equality, so a stored slot must have no other keys, such as embedded image
    // data.
    EXPECT_EQ(kept["images"][1], json({{"link", "s1"}, {"label", "bentrong"}}));

    AcceptanceModel back;
    AcceptanceKeptCopies::loadForm(kept, back);
    EXPECT_EQ(back.tdName(), "TD 1");
    ASSERT_EQ(back.mArrayImage().size(), 4u);
    // std::get throws if the slot holds the other type, so this also checks that slot 2 came back
    // as a new photograph and slot 3 as a link. The 64 bytes are those made by acctest::photo.
    auto photo = std::get<std::shared_ptr<PhotoUpload>>(back.mArrayImage()[2]);
    EXPECT_EQ(photo->name(), "IOS_new_2");
    EXPECT_EQ(photo->path(), "IOS_new_2");
    EXPECT_EQ(photo->size(), 64u);
    EXPECT_EQ(std::get<std::shared_ptr<LinkImageModel>>(back.mArrayImage()[3])->link(), "s3");
}

TEST_F(AcceptanceUploadTest, AKeptUploadSendsTheChosenRowAndDeletesOnlyIt) {
    auto first = mixedForm();
    auto second = mixedForm();
    // The power is the one difference between the two forms, so "-33" in the sent body shows that
    // the second row was used.
    second->setPower("-33");
    ASSERT_TRUE(AcceptanceKeptCopies::insert(*first));
    ASSERT_TRUE(AcceptanceKeptCopies::insert(*second));
    auto rows = AcceptanceKeptCopies::rows();
    // Relies on no kept rows being there beforehand.
    ASSERT_EQ(rows.size(), 2u);
    backend.on("POST", "/files/upload", std::vector<FakeResponse>{acctest::stored("k0"), acctest::stored("k2")});
    backend.on("POST", "/DoriDararid.svc/NghiemThuHT_UpdateInfo", acctest::answer("0", "Thành công"));
    std::vector<std::string> finished;
    AcceptanceKeptUpload::Screen screen;
    ASSERT_TRUE(AcceptanceKeptUpload::start(rows[1].rowId(), queue, screen));
    // The screen has no callbacks set, so the end of the run is seen from the row's deletion,
    // which comes after the accepted answer.
    ASSERT_TRUE(testenv::pumpUntil([&] { return AcceptanceKeptCopies::rows().size() == 1; }));
    EXPECT_EQ(updateBody()["power"], "-33");
    auto left = AcceptanceKeptCopies::rows();
    EXPECT_EQ(left[0].rowId(), rows[0].rowId());
    // The row is gone by now, so a start with its id must be turned down.
    EXPECT_FALSE(AcceptanceKeptUpload::start(rows[1].rowId(), queue, screen));
}

TEST_F(AcceptanceUploadTest, AStoredPhotoIsFiledBesideTheRowSoALaterRunSendsOnlyTheRest) {
    ASSERT_TRUE(AcceptanceKeptCopies::insert(*mixedForm()));
    auto row = AcceptanceKeptCopies::rows().at(0);
    const std::string keptText = row.acc_dataJson();
    // Slot 0 is stored as "k0" and slot 2 is refused, which leaves the row half sent.
    backend.on("POST", "/files/upload", std::vector<FakeResponse>{acctest::stored("k0"), FakeResponse::withStatus(503)});
    bool unlocked = false;
    AcceptanceKeptUpload::Screen screen;
    // The flag starts false and turns true on lock(false), so the wait below ends when the run
    // releases the screen, not when it locks it.
    screen.lock = [&](bool locked) { unlocked = !locked; };
    ASSERT_TRUE(AcceptanceKeptUpload::start(row.rowId(), queue, screen));
    ASSERT_TRUE(testenv::pumpUntil([&] { return unlocked; }));
    // The kept document stays as kept; the stored photograph's link is
    // filed beside it.
    EXPECT_EQ(AcceptanceKeptCopies::rows().at(0).acc_dataJson(), keptText);
    auto links = CoreDataHandler::getInstance()->getStoredPhotoLinks(Acceptance::kEntityName, row.rowId());
    ASSERT_TRUE(links);
    ASSERT_EQ(links->size(), 1u);
    EXPECT_EQ(links->at(0).fileKey(), "k0");
    EXPECT_EQ(links->at(0).label(), "tongquan");
    EXPECT_EQ(links->at(0).step(), "0");

    // As after a restart: a new queue and the form read again from the row.
    backend.clearRequests();
    backend.on("POST", "/files/upload", acctest::stored("k2"));
    backend.on("POST", "/DoriDararid.svc/NghiemThuHT_UpdateInfo", acctest::answer("5", "Từ chối"));
    // Neither the queue nor a form in memory carries over, so the filed link is what lets this run
    // skip slot 0.
    auto fresh = std::make_shared<UploadImageQueue>();
    ASSERT_TRUE(AcceptanceKeptUpload::start(row.rowId(), fresh, screen));
    ASSERT_TRUE(testenv::pumpUntil([&] { return !updateBody().is_null(); }));
    // The body being sent does not mean that its answer was handled. Without this wait the row
    // count could be read before a wrong deletion took place.
    settle();
    ASSERT_EQ(uploads().size(), 1u);
    EXPECT_EQ(uploads()[0].header("file-name"), "IOS_new_2");
    // Refused: the row stays.
    EXPECT_EQ(AcceptanceKeptCopies::rows().size(), 1u);
}
