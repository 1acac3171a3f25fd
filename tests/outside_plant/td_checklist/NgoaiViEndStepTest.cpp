// The TD-point end steps on a navigation stack against a scripted back end:
// photograph names, the upload (token, photographs, one post with every
// slot's key), the outcomes that keep the screen, keeping for later with
// each mode's row, and the buttons by the list's tab and the active flag.
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "foundation/utilities/AlertTexts.h"
#include "foundation/controls/FoundationScreens.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/registries/ShareData.h"
#include "foundation/store/CoreDataHandler.h"
#include "outside_plant/td_checklist/NgoaiViDocument.h"
#include "outside_plant/td_checklist/NgoaiViEndStepViewController.h"
#include "outside_plant/td_checklist/NgoaiViProxy.h"
#include "platform/core/Foundation.h"
#include "platform/graphics/UIImage.h"
#include "platform/media/MediaAccess.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/SideMenuContainer.h"
#include "platform/ui/UIButton.h"
#include "tests/checklists/hub/HubTestSupport.h"
#include "tests/support/FullAlbum.h"
#include "tests/support/SubmissionChecks.h"
#include "tests/support/StoreDisk.h"
#include "tests/support/TestEnvironment.h"

using nlohmann::json;
using hubtest::op;

namespace {

// Plain screen for the bottom of the navigation stack. Tests compare the top controller with this
// one object to tell whether the end step was left (the root shows again) or stayed (the step
// itself is still on top).
class EndStepRoot : public UIViewController {
public:
    std::string screenName() const override { return "TaskListStandIn"; }
};

// Encodes a square of one flat colour, every RGBA byte 120, as JPEG at quality 0.9. With the
// default side of 16 the raw buffer is 16 * 16 * 4 = 1024 bytes. Calls with the same side give the
// same picture, so a test that must tell two photographs apart by their bytes has to pass another
// side.
std::vector<uint8_t> tdJpeg(int side = 16) {
    std::vector<uint8_t> rgba(static_cast<size_t>(side * side * 4), 120);
    return UIImageJPEGRepresentation(UIImage::imageWithRGBA(side, side, rgba), 0.9);
}

// Builds a photograph the way a filled slot needs it: size, decoded image and encoded bytes, all
// from one JPEG. It gets no name here; the tests find one on it after the grid's fill().
std::shared_ptr<PhotoUpload> tdPicture(int side = 16) {
    auto photo = std::make_shared<PhotoUpload>();
    auto bytes = tdJpeg(side);
    // The size and the image are read from the buffer before the last call moves it into the
    // photograph. Moving it earlier would leave both of them working on an emptied vector.
    photo->setSize(bytes.size());
    photo->setImage(UIImage::imageWithData(bytes));
    photo->setDataImage(std::move(bytes));
    return photo;
}

// Fixture for the end step in its maintenance, inspection and ad-hoc survey modes. The step takes
// its input from process-wide state, the NSUserDefaults keys and the NgoaiViProxy held by
// ShareData, so SetUp fills both again for every test and a test changes them before it opens a
// screen.
class NgoaiViEndStepTest : public HubTest {
protected:
    // The base fixture is set up first, then the screens are registered, because open() loads the
    // step by its nib name. The run starts in maintenance mode ("BTNV") on tab "1"; tests for
    // another mode or tab override these values afterwards.
    void SetUp() override {
        HubTest::SetUp();
        registerFoundationScreens();
        registerNgoaiViEndStepScreens();
        grantStepAccess();
        auto& defaults = NSUserDefaults::standardUserDefaults();
        defaults.setString("checklistID", "77");
        defaults.setString("tabSelected", "1");
        setMode("BTNV");
        auto run = holder();
        run->clearAllData();
        // The slash is deliberate test data: photograph names are expected to carry this name as
        // "AB@12", while the posted "tdName" and the kept row's object name must still read
        // "AB/12". Names set here must come after clearAllData(), which would otherwise wipe the
        // run.
        run->setCheckListName("AB/12");
        run->setCheckNamePop("Tập Điểm");
        run->setMaintainCode("BT-77");
        run->setTimeLine("16/12/2026");
        run->setCabtype("1");
        run->setTypePop("3");
        run->setCheckListType("Bảo trì định kỳ");
        run->nvst1Record()->setText("nvst1_tt", "1");
        root = std::make_shared<EndStepRoot>();
    }
    // Changes only the stored mode, not a screen that is already open. The nib is chosen
    // separately in open(), so a test for one mode has to pass the matching pair of mode and nib.
    static void setMode(const std::string& mode) {
        NSUserDefaults::standardUserDefaults().setString("type_checkList_ngoaivi", mode);
    }
    static std::shared_ptr<NgoaiViProxy> holder() { return ShareData::instance()->ngoaiViProxy(); }

    // The end step shown above the root, its load over; none when it did
    // not load.
    std::shared_ptr<NgoaiViEndStepViewController> open(const std::string& nib) {
        // A nib that is not registered, or that makes another class, is reported as a non-fatal
        // failure with a null result. Callers that go on to use the screen assert on the pointer
        // first.
        auto screen = ScreenFactory::loadNibAs<NgoaiViEndStepViewController>(nib);
        EXPECT_TRUE(screen) << nib;
        if (!screen) return nullptr;
        showAbove(root, screen);
        // The step fetches a token while it opens, under its overlay. Waiting for the overlay to
        // go means that request is already recorded when a test starts counting, so later counts
        // can tell the opening's token from the one a send asks for.
        testenv::pumpUntil([&] { return !screen->hud(); });
        settle();
        return screen;
    }
    // The three stored photographs of a checklist opened again, each
    // resolved through the file-storage link and downloaded.
    void restoreThreeStored() {
        // The record keeps two lists: url() for photographs the service already stored, as key and
        // label, and urlImage() for photographs still to be sent. The three links go in slot
        // order, so key-1 belongs to slot 1. Call this before open(), since the step shows its
        // stored links while it loads.
        auto& stored = holder()->nvst12Record()->url();
        stored.push_back(ImageResult::parseDataWithImgLink("key-0", NgoaiViKinds::kLabelToanCanh));
        stored.push_back(ImageResult::parseDataWithImgLink("key-1", NgoaiViKinds::kLabelBenTrong));
        stored.push_back(ImageResult::parseDataWithImgLink("key-2", NgoaiViKinds::kLabelKhayCasset));
        serveStoredPhotographs();
    }
    // Each stored photograph resolved through its file-storage link and
    // downloaded, as a step opened on stored links shows them.
    void serveStoredPhotographs() {
        // The answer's link has three parts split by bars, the last being the address to download
        // from. It points back at the fake back end and its current port, so the second request
        // lands on the handler registered below. Every key resolves to the same link and hence to
        // the same picture.
        backend.on("GET", "/files/api/partner/getFileByKey",
                   FakeResponse::json(FakeBackend::envelopeResults(
                       "0", "", json{{"link_download", "k|image|127.0.0.1:" + std::to_string(backend.port()) +
                                                            "/files/download/td"}}
                                    .dump())));
        auto picture = tdJpeg();
        backend.on("GET", "/files/download/td",
                   FakeResponse::text(std::string(picture.begin(), picture.end()), 200, "image/jpeg"));
    }
    void fillAll(const std::shared_ptr<NgoaiViEndStepViewController>& screen) {
        // A new photograph object for each slot, since fill() names the object it is given and
        // tests match uploads by that name. The bytes are the same in all three.
        for (size_t slot = 0; slot < 3; ++slot) screen->grid()->fill(slot, tdPicture());
    }
    // The upload requests so far, in order of arrival. The small test photographs go in one
    // request each, so the count of requests can be read as the count of photographs sent.
    std::vector<RecordedRequest> chunks() const { return backend.requestsTo("POST", "/files/upload"); }
    // Digs the photograph links out of a posted checklist. The steps travel as JSON text inside
    // the JSON body, under "checkListData" in one form of post and "data" in the other, so the
    // text is parsed a second time. A missing key throws and fails the test.
    static json images(const RecordedRequest& post) {
        auto body = json::parse(post.body);
        std::string steps = body.contains("checkListData") ? body.at("checkListData").get<std::string>()
                                                           : body.at("data").get<std::string>();
        return json::parse(steps).at("step12").at("images");
    }
    // Taps a button, waits for the given number of further requests, then for an alert. Pass 0 to
    // wait for the alert alone. A failed tap returns from this helper but not from the calling
    // test, and a wait that runs out is not reported here, so callers check the alert themselves.
    // Dismiss an earlier alert first, or the wait ends at once on the old one.
    void tapAndSettle(const std::string& button, size_t requests) {
        size_t before = backend.requestCount();
        ASSERT_TRUE(driver.tap(button));
        if (requests) backend.waitForRequests(before + requests);
        testenv::pumpUntil([&] { return driver.topAlert().has_value(); });
        settle();
    }

    std::shared_ptr<UIViewController> root;
};

}  // namespace

// Inspection and the ad-hoc survey share one prefix and maintenance has its own. The rest of the
// prefix comes from the run: the checklist name with its slash replaced by "@", then the checklist
// id "77" from the user defaults.
TEST_F(NgoaiViEndStepTest, PhotographsAreNamedByModeWithTheChecklistNameAndId) {
    struct Case {
        const char* mode;
        const char* prefix;
    };
    for (const Case& c : {Case{"BTNV", "IOS_PeripheralObject_12_AB@12_77_"},
                          Case{"KSNV", "IOS_PeripheralControlObject_12_AB@12_77_"},
                          Case{"TaoCaKhaoSat", "IOS_PeripheralControlObject_12_AB@12_77_"}}) {
        SCOPED_TRACE(c.mode);
        setMode(c.mode);
        std::string name = NgoaiViEndStepViewController::photoName();
        EXPECT_EQ(name.rfind(c.prefix, 0), 0u) << name;
        // Then the date and the milliseconds.
        std::string rest = name.substr(std::string(c.prefix).size());
        // Fatal because the next line indexes the string. The tail must hold eight characters, an
        // underscore at index 8 and at least one character after it, so ten or more in all.
        ASSERT_EQ(rest.size() > 9, true);
        EXPECT_EQ(rest[8], '_');
    }
}

// Follows a mixed step: slots 0 and 2 keep their stored links and slot 1 gets a new photograph.
// Exactly one photograph must be uploaded, and the post must still carry a link for all three
// slots.
TEST_F(NgoaiViEndStepTest, ReplacingOneRestoredPhotoPostsItsNewKeyWithTheTwoUntouchedLinks) {
    restoreThreeStored();
    backend.on("POST", "/files/upload", hubtest::stored("new-1"));
    backend.on("POST", op("BTNV_UpdateCheckListData"),
               FakeResponse::json(FakeBackend::envelope("0", "Cập nhật thành công")));
    auto screen = open(NgoaiViStep12ViewController::kNibName);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), "Bước bảo trì 12");
    ASSERT_TRUE(screen->grid()->isFilled(0) && screen->grid()->isFilled(1) && screen->grid()->isFilled(2));
    auto replacement = tdPicture();
    // Filling a restored slot does two things checked below: it names the photograph and takes the
    // slot's old link off the record, so url() goes from three entries to two. If key-1 stayed,
    // the post would carry two links for the same slot.
    screen->grid()->fill(1, replacement);
    EXPECT_EQ(replacement->name().rfind("IOS_PeripheralObject_12_AB@12_77_", 0), 0u);
    EXPECT_EQ(holder()->nvst12Record()->url().size(), 2u) << "the slot's earlier link goes at once";

    // Three requests are expected after the tap: a token, the one new photograph and the post. The
    // two restored photographs add none.
    tapAndSettle("uploadLuonBtn", 3);
    EXPECT_EQ(backend.requestsTo("POST", "/files/api/partner/getToken").size(), 2u)
        << "one token on opening, a new one before the photographs go";
    ASSERT_FALSE(chunks().empty());
    EXPECT_EQ(chunks()[0].header("file-name"), replacement->name());
    auto posts = backend.requestsTo("POST", op("BTNV_UpdateCheckListData"));
    ASSERT_EQ(posts.size(), 1u);
    auto body = json::parse(posts[0].body);
    EXPECT_EQ(body.at("checkListId"), "77");
    EXPECT_EQ(body.at("maintenanceCode"), "BT-77");
    EXPECT_EQ(body.at("tdName"), "AB/12");
    // Array comparison is order-sensitive. The untouched links keep their places and the new one
    // is appended once its upload is answered, so slot 1 comes last. The label, not the position,
    // ties a link to its slot.
    EXPECT_EQ(images(posts[0]), json::parse(R"([{"link":"key-0","label":"chupToanCanhTapDiem"},
                                                 {"link":"key-2","label":"chupViTriKhayCasset"},
                                                 {"link":"new-1","label":"chupBenTrongTapDiem"}])"));

    auto alert = driver.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "Cập nhật thành công");
    // Both lists are already empty while the success alert is still up. The success flag and the
    // return to the task list are checked after "OK".
    EXPECT_TRUE(holder()->nvst12Record()->url().empty());
    EXPECT_TRUE(holder()->nvst12Record()->urlImage().empty());
    driver.pressAlertButton("OK");
    settle();
    EXPECT_EQ(holder()->flagUploadChecklist_success(), "true");
    EXPECT_EQ(navigation->topViewController(), root);
}

// What goes is the step as it was at the confirming tap: the photographs
// in the slots then, whatever the grid holds when the storage token comes
// back.
TEST_F(NgoaiViEndStepTest, ASendCarriesTheSlotsAsTheyWereAtTheConfirmingTap) {
    // Scripted answers are handed out in order, one per upload, so the three photographs get the
    // keys k-0, k-1 and k-2.
    backend.on("POST", "/files/upload",
               std::vector<FakeResponse>{hubtest::stored("k-0"), hubtest::stored("k-1"), hubtest::stored("k-2")});
    backend.on("POST", op("BTNV_UpdateCheckListData"), FakeResponse::json(FakeBackend::envelope("0", "Xong")));
    auto screen = open(NgoaiViStep12ViewController::kNibName);
    ASSERT_TRUE(screen);
    std::vector<std::shared_ptr<PhotoUpload>> atTap;
    for (size_t slot = 0; slot < 3; ++slot) {
        // The objects are kept so that their names and byte counts can be compared with what was
        // sent after slot 1 has been filled with something else.
        atTap.push_back(tdPicture());
        screen->grid()->fill(slot, atTap.back());
    }
    size_t tokensBefore = backend.requestsTo("POST", "/files/api/partner/getToken").size();

    // Holding the token request parks the send at its first step. Waiting for its arrival proves
    // that the tap was taken and the send has begun before the grid is changed; without that wait
    // the new photograph could land before the snapshot.
    auto token = backend.hold("/files/api/partner/getToken");
    ASSERT_TRUE(driver.tap("uploadLuonBtn"));
    ASSERT_TRUE(token.waitForArrival());
    testenv::drain();
    // Another photograph, told apart by its bytes.
    auto later = tdPicture(48);
    // A side of 48 instead of 16 gives a JPEG of another length, so the body size check below
    // would notice if this one were sent in place of the photograph that was in the slot at the
    // tap.
    screen->grid()->fill(1, later);
    token.release();
    testenv::pumpUntil([&] { return !backend.requestsTo("POST", op("BTNV_UpdateCheckListData")).empty(); });
    testenv::pumpUntil([&] { return driver.topAlert().has_value(); });
    settle();

    // Counted against the number before the tap, because opening the step has already fetched a
    // token of its own.
    EXPECT_EQ(backend.requestsTo("POST", "/files/api/partner/getToken").size(), tokensBefore + 1);
    ASSERT_EQ(chunks().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(chunks()[i].header("file-name"), atTap[i]->name());
        // The request body is compared in length with the whole photograph, so this also relies on
        // a photograph this small going out in one piece.
        EXPECT_EQ(chunks()[i].body.size(), atTap[i]->dataImage().size()) << "slot " << i;
    }
    auto posts = backend.requestsTo("POST", op("BTNV_UpdateCheckListData"));
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(images(posts[0]).size(), 3u);
    ASSERT_TRUE(driver.topAlert());
    EXPECT_EQ(driver.topAlert()->message, "Xong");
}

// With three stored links and nothing new, the send needs two requests, the token and the post.
// The post still lists three images, taken from the record's links alone.
TEST_F(NgoaiViEndStepTest, AllRestoredPhotosPostAtOnceWithoutSendingAPhotograph) {
    restoreThreeStored();
    backend.on("POST", op("BTNV_UpdateCheckListData"), FakeResponse::json(FakeBackend::envelope("0", "Xong")));
    open(NgoaiViStep12ViewController::kNibName);
    tapAndSettle("uploadLuonBtn", 2);
    EXPECT_TRUE(chunks().empty());
    auto posts = backend.requestsTo("POST", op("BTNV_UpdateCheckListData"));
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(images(posts[0]).size(), 3u);
}

// Two kinds of failed post in turn: the service refuses with code "5", then the connection drops.
// In both the photographs have already been stored, so the second press has only the document left
// to send.
TEST_F(NgoaiViEndStepTest, AnotherCodeOrADroppedConnectionKeepsTheScreenAndTheListsAndARetrySendsOnlyTheRest) {
    backend.on("POST", "/files/upload",
               std::vector<FakeResponse>{hubtest::stored("k-0"), hubtest::stored("k-1"), hubtest::stored("k-2")});
    // One answer per post, in order. The first press meets the refusal and the second the dropped
    // connection.
    backend.on("POST", op("BTNV_UpdateCheckListData"),
               std::vector<FakeResponse>{FakeResponse::json(FakeBackend::envelope("5", "Checklist đang bị khoá")),
                                         FakeResponse::dropped(),
                                         FakeResponse::json(FakeBackend::envelope("0", "Xong"))});
    auto screen = open(NgoaiViStep12ViewController::kNibName);
    ASSERT_TRUE(screen);
    fillAll(screen);
    tapAndSettle("uploadLuonBtn", 0);
    testenv::pumpUntil([&] { return backend.requestsTo("POST", op("BTNV_UpdateCheckListData")).size() == 1; });
    settle();
    auto refused = driver.topAlert();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->message, "Checklist đang bị khoá");
    driver.pressAlertButton("OK");
    settle();
    EXPECT_EQ(navigation->topViewController(), screen);
    // The refused post leaves three links filed on the record. They are what makes the next press
    // skip the uploads; if they were lost here, the count compared below would grow.
    EXPECT_EQ(holder()->nvst12Record()->url().size(), 3u);
    EXPECT_TRUE(screen->uploadLuonBtn()->isEnabled());
    EXPECT_TRUE(ProgressHUD::visibleHUDs().empty());
    // Taken after the first outcome, so it holds the uploads of the first press. The second press
    // must leave the number unchanged.
    size_t sent = chunks().size();

    // The first alert was answered above, so the wait inside the helper is for the new one. The
    // post count is then awaited separately, to be sure the alert belongs to the second post.
    tapAndSettle("uploadLuonBtn", 0);
    testenv::pumpUntil([&] { return backend.requestsTo("POST", op("BTNV_UpdateCheckListData")).size() == 2; });
    testenv::pumpUntil([&] { return driver.topAlert().has_value(); });
    settle();
    ASSERT_TRUE(driver.topAlert());
    EXPECT_EQ(driver.topAlert()->title, "Lỗi");
    driver.pressAlertButton("OK");
    settle();
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_EQ(chunks().size(), sent) << "stored photographs are not sent again";
    auto posts = backend.requestsTo("POST", op("BTNV_UpdateCheckListData"));
    EXPECT_EQ(images(posts[1]).size(), 3u) << "one link per slot";
    EXPECT_TRUE(screen->uploadLuonBtn()->isEnabled());
}

// Runs one send with a request held back, at two different points: during the upload and during
// the post. While it is out, further presses must not start another submission, and the outcome
// must still reach the screen that sent.
TEST_F(NgoaiViEndStepTest, ASlowUploadIsOneSubmissionUntilItsOutcomeIsAnsweredAndTheAnswerReachesTheStep) {
    // The fields are the row's name, the path held back, the code and message the post answers
    // with, and whether the step is left afterwards. The refused row comes first, so the row that
    // leaves the step is the last one.
    testenv::HeldSendCase rows[] = {
        {"a photograph is out, then refused", "/files/upload", "5", "Checklist đang bị khoá", false},
        {"the post is out, then accepted", op("BTNV_UpdateCheckListData"), "0", "Cập nhật thành công", true},
    };
    for (const auto& r : rows) {
        backend.on("POST", "/files/upload",
                   std::vector<FakeResponse>{hubtest::stored("k-0"), hubtest::stored("k-1"), hubtest::stored("k-2")});
        backend.on("POST", op("BTNV_UpdateCheckListData"), FakeResponse::json(FakeBackend::envelope(r.code, r.message)));
        auto screen = open(NgoaiViStep12ViewController::kNibName);
        ASSERT_TRUE(screen);
        auto container = testenv::putInSideMenu(*window, navigation);
        settle();
        fillAll(screen);

        // The repeated press raises the button's event directly instead of going through
        // driver.tap(), so it reaches the step's own handler whatever is lying on top of the
        // button.
        auto row = testenv::heldSendRow(r, driver, "uploadLuonBtn", [&] {
            screen->uploadLuonBtn()->sendActionsForControlEvents(UIControlEventTouchUpInside);
        });
        // Run once the outcome was answered. An accepted row must have set the success flag and
        // popped to the root; a refused one must still have the sending screen on top. Either way
        // no overlay may be left behind.
        row.afterOutcome = [&] {
            if (r.leaves) {
                EXPECT_EQ(holder()->flagUploadChecklist_success(), "true");
                EXPECT_EQ(navigation->topViewController(), root) << "the step is left once the success was answered";
            } else {
                EXPECT_EQ(navigation->topViewController(), screen) << "the step that sent hears its answer";
            }
            EXPECT_TRUE(ProgressHUD::visibleHUDs().empty());
        };
        testenv::expectOneSubmission({backend, driver, *container}, row);
    }
}

TEST_F(NgoaiViEndStepTest, AShotFromTheCameraFillsTheTappedSlot) {
    auto screen = open(KSNVStep12ViewController::kNibName);
    ASSERT_TRUE(screen);
    // Index 1 is the middle slot, so the checks on 0 and 2 below would catch a photograph that
    // landed in the first empty slot or beside the tapped one.
    ASSERT_TRUE(driver.touchItem("collectionView", 1, false));
    ASSERT_TRUE(driver.pressAlertButton("Take photo"));
    settle();
    // The simulator has to be given its image before it is told to pick, since the pick delivers
    // what was supplied. The slot fills some time later, hence the wait that follows.
    ASSERT_TRUE(ImagePickerSimulator::setNextImageData(tdJpeg()));
    ASSERT_TRUE(ImagePickerSimulator::pickSuppliedImage());
    testenv::pumpUntil([&] { return screen->grid()->isFilled(1); });
    settle();
    EXPECT_TRUE(screen->grid()->isFilled(1));
    EXPECT_FALSE(screen->grid()->isFilled(0));
    EXPECT_FALSE(screen->grid()->isFilled(2));
}

// One of three slots is filled, so the step is incomplete for sending and for keeping alike. Both
// buttons must stop at the alert before any work starts and stay usable afterwards.
TEST_F(NgoaiViEndStepTest, AnEmptySlotStopsBothButtonsWithTheMissingPhotoAlert) {
    auto screen = open(KSNVStep12ViewController::kNibName);
    ASSERT_TRUE(screen);
    screen->grid()->fill(0, tdPicture());
    for (const char* button : {"uploadLuonBtn", "uploadSauBtn"}) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(driver.tap(button));
        settle();
        auto alert = driver.topAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message, "Vui lòng cập nhật các ảnh cần thiết");
        driver.pressAlertButton(alert->buttons.front());
        settle();
    }
    // The missing photograph is noticed before a token is asked for: two presses leave the request
    // count where opening put it, at one.
    EXPECT_EQ(backend.requestCount(), 1u) << "only the token fetched on opening";
    EXPECT_TRUE(screen->uploadLuonBtn()->isEnabled());
    EXPECT_TRUE(screen->uploadSauBtn()->isEnabled());
}

TEST_F(NgoaiViEndStepTest, TheButtonsFollowTheDoneTabInMaintenanceAndTheActiveFlagInInspection) {
    // Tab "2" is the done tab. In maintenance it hides the two side-by-side buttons and one button
    // over the whole width takes their place.
    NSUserDefaults::standardUserDefaults().setString("tabSelected", "2");
    auto maintenance = open(NgoaiViStep12ViewController::kNibName);
    ASSERT_TRUE(maintenance);
    EXPECT_TRUE(maintenance->uploadLuonBtn()->isHidden());
    EXPECT_TRUE(maintenance->uploadSauBtn()->isHidden());
    // The full-width button is looked up on the screen by name and cast. The cast gives null both
    // when it is absent and when it is not a button, and the assertion covers either case.
    auto full = std::dynamic_pointer_cast<UIButton>(driver.find("btnUpload"));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->currentTitle(), "Upload Luôn");
    EXPECT_EQ(full->frame().size.width, maintenance->view()->bounds().size.width);

    // The tab stays at "2" from the first half, yet "Upload Luôn" is visible here. That shows the
    // inspection step goes by the active flag and not by the tab.
    setMode("KSNV");
    ShareData::instance()->setIsNgoaiViActive(true);
    auto inspection = open(KSNVStep12ViewController::kNibName);
    ASSERT_TRUE(inspection);
    EXPECT_EQ(inspection->title(), "Bước khảo sát 12");
    EXPECT_TRUE(inspection->uploadSauBtn()->isHidden());
    EXPECT_FALSE(inspection->uploadLuonBtn()->isHidden());
    // Hiding a button does not give up its room, so the width constraints matter too: the hidden
    // one shrinks to 0 and the other grows to the full width of the view.
    EXPECT_EQ(inspection->widthButtonUploadSau()->constant(), 0);
    EXPECT_EQ(inspection->widthButtonUploadLuon()->constant(), inspection->view()->bounds().size.width);
}

// A step opened on three stored photographs, one of them replaced, sent;
// the person gives the session up ("Huỷ" on the probe's prompt) while one
// request of the send is out, and someone signs in on the sign-in screen.
// The same person: the send goes on in the new session and its success's
// "OK" returns to the task list. Another person: nothing more goes, nothing
// of it shows, and once the request out was answered the step is kept for
// later as "Upload sau" keeps it, every stored photograph as its link (the
// new one too, once the service stored it); a checklist the service
// accepted leaves nothing kept, so it never goes twice.
TEST_F(NgoaiViEndStepTest, ASendOutWhenAnotherPersonSignsInStopsAndItsStepIsKeptForLater) {
    const std::string post = op("BTNV_UpdateCheckListData");
    const FakeResponse accepted = testenv::envelopeAnswer("0", "Cập nhật thành công");
    struct Case {
        const char* name;
        bool samePerson;
        std::string held;  // the request out at the sign-in
        FakeResponse checklist;
        bool keptStep;
    };
    // Each row gives who signs in, which request is out at that moment and how the checklist is
    // answered. The last field says whether a kept step is expected: it is when another person
    // signs in and the service has not accepted the checklist, and it is not in the other rows.
    const std::vector<Case> cases = {
        {"the same person, the new photograph out", true, "/files/upload", accepted, false},
        {"another person, the new photograph out and stored", false, "/files/upload", accepted, true},
        {"another person, the checklist out and accepted", false, post, accepted, false},
        {"another person, the checklist out and refused", false, post,
         testenv::envelopeAnswer("5", "Checklist đang bị khoá"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts with nothing kept: a row before may have kept its step.
        if (auto earlier = CoreDataHandler::getInstance()->getListPopWaitUpload()) {
            for (const auto& row : *earlier) {
                ASSERT_TRUE(CoreDataHandler::getInstance()->deletePop(row));
            }
        }
        // Rows share one run record, so links and photographs of the row before are wiped first.
        // The step 1 answer is set again as in SetUp, then the three stored links go in before the
        // step opens.
        holder()->clearAllData();
        holder()->nvst1Record()->setText("nvst1_tt", "1");
        restoreThreeStored();
        backend.on("POST", "/files/upload", hubtest::stored("new-1"));
        backend.on("POST", post, c.checklist);
        auto screen = open(NgoaiViStep12ViewController::kNibName);
        ASSERT_TRUE(screen);
        auto replacement = tdPicture();
        screen->grid()->fill(1, replacement);
        auto container = testenv::putInSideMenu(*window, navigation);
        settle();
        // Opening the step has already fetched a token and resolved three stored photographs.
        // Clearing the log here lets the checks below count the send's own requests from zero.
        backend.clearRequests();
        // Tells how far the send had come at the sign-in. With the photograph out, a stopped send
        // must not reach the post, so zero posts are expected; with the checklist out, that one
        // post has already gone.
        const bool photographOut = c.held == "/files/upload";

        testenv::SubmissionRow row;
        row.name = c.name;
        row.heldPath = c.held;
        row.outcome = "Cập nhật thành công";
        row.send = [&] { ASSERT_TRUE(driver.tap("uploadLuonBtn")); };
        // Checks for the same person signing in again: the send runs to its end as if nothing had
        // happened, one upload and one post, and leaves nothing in the list of kept steps.
        row.afterOutcome = [&] {
            EXPECT_EQ(chunks().size(), 1u) << "the new photograph went once";
            EXPECT_EQ(backend.requestsTo("POST", post).size(), 1u) << "the checklist went once";
            EXPECT_EQ(navigation->topViewController(), root) << "back to the task list";
            auto kept = CoreDataHandler::getInstance()->getListPopWaitUpload();
            ASSERT_TRUE(kept);
            EXPECT_TRUE(kept->empty()) << "a step that went is not kept";
        };
        // Checks for another person signing in. The request already out is allowed to finish,
        // nothing follows it, and what happens to the step depends on whether the service took the
        // checklist.
        auto kept = [&] {
            SCOPED_TRACE("what the stopped send carried");
            EXPECT_EQ(chunks().size(), 1u) << "only the new photograph went";
            EXPECT_EQ(backend.requestsTo("POST", post).size(), photographOut ? 0u : 1u)
                << "the checklist goes at most once";
            auto rows = CoreDataHandler::getInstance()->getListPopWaitUpload();
            ASSERT_TRUE(rows);
            if (!c.keptStep) {
                EXPECT_TRUE(rows->empty()) << "a checklist the service accepted is not kept";
                return;
            }
            ASSERT_EQ(rows->size(), 1u) << "the step is kept for later";
            EXPECT_EQ(rows->front().checklistID(), "77");
            EXPECT_EQ(rows->front().typeChecklist(), "NgoaiVi");
            // The kept form is searched as text for the keys. Finding "new-1" shows that the
            // answer of the held upload was still used after the sign-in: the new photograph is
            // kept as a link and would not need sending a second time.
            const std::string local = rows->front().dataJson();
            EXPECT_EQ(json::parse(local).at("step12").at("images").size(), 3u);
            EXPECT_NE(local.find("key-0"), std::string::npos) << "a stored photograph is kept as its link";
            EXPECT_NE(local.find("key-2"), std::string::npos) << "a stored photograph is kept as its link";
            EXPECT_NE(local.find("new-1"), std::string::npos)
                << "the new photograph, stored by the service, is kept as its link";
        };
        testenv::expectSendWhenSomeoneSignsIn({backend, driver, *container}, row, c.samePerson, kept);
        // A row that failed may leave its send out: the next starts on nothing of it.
        if (HasFailure()) return;
        // The window outlives the loop's turn, so it lets go of this row's container before the
        // next row puts its own in.
        window->setRootViewController(nullptr);
        settle();
    }
}

// Keeps the same filled step once in each mode and compares the stored rows. The run has cabinet
// type "1" and checklist id "77" throughout, so the differences below come from the mode alone.
TEST_F(NgoaiViEndStepTest, KeptRowsCarryEachModesIdTimeLineAndCabinetType) {
    struct Case {
        const char* mode;
        const char* nib;
        // An ad-hoc survey has no checklist yet and is kept under id "0" with the run's cabinet
        // type. The other two modes keep the id "77" and leave the cabinet type empty.
        std::string checklistID, cabtype, message;
        bool clockTime;
        // The task list is back while the kept message shows (an ad-hoc
        // survey leaves only on its "OK").
        bool backUnderTheAlert;
    };
    // Rows are not deleted between the cases, so the expected count climbs 1, 2, 3 and the row
    // just written is read from the back of the list.
    size_t kept = 0;
    for (const Case& c :
         {Case{"TaoCaKhaoSat", KSNVStep12ViewController::kNibName, "0", "1",
               "Hoàn thành quá trình lưu trữ, bạn có thể upload sau ca khảo sát.", true, false},
          Case{"KSNV", KSNVStep12ViewController::kNibName, "77", "",
               "Hoàn thành quá trình lưu trữ, bạn có thể upload sau ca khảo sát.", false, true},
          Case{"BTNV", NgoaiViStep12ViewController::kNibName, "77", "",
               "Hoàn thành quá trình lưu trữ, bạn có thể upload sau ca bảo trì.", false, true}}) {
        SCOPED_TRACE(c.mode);
        setMode(c.mode);
        auto screen = open(c.nib);
        ASSERT_TRUE(screen);
        fillAll(screen);
        ASSERT_TRUE(driver.tap("uploadSauBtn"));
        testenv::pumpUntil([&] { return driver.topAlert().has_value(); });
        settle();
        auto alert = driver.topAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message, c.message);
        EXPECT_EQ(alert->buttons, std::vector<std::string>{"OK"});
        // Compares two booleans, so it also fails when an ad-hoc survey returns to the root too
        // early, while its message is still showing.
        EXPECT_EQ(navigation->topViewController() == root, c.backUnderTheAlert);
        auto rows = CoreDataHandler::getInstance()->getListPopWaitUpload();
        ASSERT_TRUE(rows);
        ASSERT_EQ(rows->size(), ++kept);
        const auto& row = rows->back();
        EXPECT_EQ(row.checklistID(), c.checklistID);
        EXPECT_EQ(row.typeChecklist(), "NgoaiVi");
        EXPECT_EQ(row.cabtype(), c.cabtype);
        EXPECT_EQ(row.objectTitle(), "Tập Điểm");
        EXPECT_EQ(row.objectName(), "AB/12");
        if (c.clockTime) {
            // Checks the shape of the time of keeping, not its value. In a text such as
            // "2026-12-16 08:30:00" there are 19 characters, with a dash at index 4 and a colon at
            // index 13. The size is asserted first because the next lines index into the text.
            ASSERT_EQ(row.timeLine().size(), 19u) << row.timeLine();
            EXPECT_EQ(row.timeLine()[4], '-');
            EXPECT_EQ(row.timeLine()[13], ':');
        } else {
            EXPECT_EQ(row.timeLine(), "16/12/2026");
        }
        auto local = json::parse(row.dataJson());
        EXPECT_EQ(local.at("step12").at("images").size(), 3u) << "the photographs travel inside the kept form";
        driver.pressAlertButton("OK");
        settle();
    }
    EXPECT_TRUE(chunks().empty()) << "keeping sends nothing";
}

TEST_F(NgoaiViEndStepTest, AKeepTheStoreRefusesSaysSoAndTheScreenStaysWithItsPhotographs) {
    // A folder where the store's file should be: the store cannot open it.
    std::filesystem::create_directories(std::filesystem::path(DevicePaths::documentsDirectory()) /
                                        CoreDataHandler::kStoreFileName / "taken");
    // Drops the store that may already be open, so the next use opens it again and meets the
    // folder at its path. Done before the folder was made, the store could be opened again in
    // between.
    CoreDataHandler::resetForTesting();
    setMode("KSNV");
    auto screen = open(KSNVStep12ViewController::kNibName);
    ASSERT_TRUE(screen);
    fillAll(screen);
    ASSERT_TRUE(driver.tap("uploadSauBtn"));
    testenv::pumpUntil([&] { return driver.topAlert().has_value(); });
    settle();
    auto alert = driver.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, std::string(AlertTexts::kStoreUnreadable));
    driver.pressAlertButton("OK");
    settle();
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_FALSE(screen->hud());
    EXPECT_TRUE(screen->uploadSauBtn()->isEnabled());
    // The photographs are still in the list of those to be sent, so the person can press again
    // without taking them anew.
    EXPECT_EQ(holder()->nvst12Record()->urlImage().size(), 3u);
}

// "Upload sau" on a phone that cannot keep the work says why: a full disk,
// once the store refuses the copy; a store that cannot open, before any
// photograph is asked for. Nothing is kept and the screen stays.
TEST_F(NgoaiViEndStepTest, AKeepOnAPhoneThatCannotKeepItSaysWhy) {
    {
        SCOPED_TRACE("a full disk");
        testenv::StoreDisk disk;
        // The disk is full before the store is opened again, so the store meets the condition from
        // its first use in this block.
        disk.set(testenv::StoreDisk::State::full);
        CoreDataHandler::resetForTesting();
        setMode("KSNV");
        auto screen = open(KSNVStep12ViewController::kNibName);
        fillAll(screen);
        // Captures whatever the failing store writes to the error stream, to keep the test's
        // output quiet. The text is fetched and dropped below; each capture must be ended before
        // another one starts.
        testing::internal::CaptureStderr();
        ASSERT_TRUE(driver.tap("uploadSauBtn"));
        testenv::pumpUntil([&] { return driver.topAlert().has_value(); });
        settle();
        testing::internal::GetCapturedStderr();
        auto alert = driver.topAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message, AlertTexts::kStoreFull);
        driver.pressAlertButton("OK");
        settle();
        EXPECT_EQ(navigation->topViewController(), screen);
        // Room comes back before the store is opened again. The list then reads as empty because
        // the refused copy left no row, not because the store failed to open: that case is
        // excluded by the assertion on the result.
        disk.set(testenv::StoreDisk::State::fine);
        // The next launch, with room again, finds nothing kept.
        CoreDataHandler::resetForTesting();
        auto kept = CoreDataHandler::getInstance()->getListPopWaitUpload();
        ASSERT_TRUE(kept);
        EXPECT_TRUE(kept->empty());
    }
    {
        SCOPED_TRACE("a store that cannot open, no photograph taken yet");
        // The first block left a working store file behind. The store is let go before its files
        // are removed, and opened anew after the folder has taken their place.
        CoreDataHandler::resetForTesting();
        const std::string file =
            (std::filesystem::path(DevicePaths::documentsDirectory()) / CoreDataHandler::kStoreFileName).string();
        // Removes the database file and the two SQLite companions beside it. The main file has to
        // go because a folder cannot be created over a regular file of the same name.
        for (const char* part : {"", "-wal", "-shm"}) std::filesystem::remove(file + part);
        std::filesystem::create_directories(std::filesystem::path(DevicePaths::documentsDirectory()) /
                                            CoreDataHandler::kStoreFileName / "taken");
        CoreDataHandler::resetForTesting();
        setMode("KSNV");
        auto screen = open(KSNVStep12ViewController::kNibName);
        // No slot is filled here. With a working store this press would end in the missing
        // photograph alert, so the message below shows that the store is checked before the
        // photographs.
        ASSERT_TRUE(driver.tap("uploadSauBtn"));
        settle();
        auto alert = driver.topAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message, AlertTexts::kStoreUnreadable) << "not a request for photographs";
        driver.pressAlertButton("OK");
        settle();
        EXPECT_EQ(navigation->topViewController(), screen);
    }
}

// A phone that fills up while the visit goes on: the album cannot take the
// last photograph, and the store then has room for the copy or runs out part
// way through writing it. The photograph taken stays in its slot; the keep
// keeps it, or says the phone is full, never asks for the photograph again,
// and what was kept before stays as it was.
TEST_F(NgoaiViEndStepTest, AKeepOnAPhoneThatFillsUpKeepsThePhotographTakenOrSaysThePhoneIsFull) {
    struct Case {
        const char* name;
        long long storeRoom;  // negative: room enough
        std::string message;
        // Counts the rows in the store afterwards, including the one planted before the visit: 2
        // when the step was kept as well, 1 when the planted row is alone.
        size_t keptRows;
    };
    const std::string earlier = R"({"step1":{"nvst1_tt":"1"}})";
    // The first row has a full album but a store with room; the second also limits the store to 16
    // * 1024 = 16384 bytes, so the copy starts and cannot be finished.
    for (const Case& c : {Case{"room for the copy in the store", -1,
                               "Hoàn thành quá trình lưu trữ, bạn có thể upload sau ca khảo sát.", 2},
                          Case{"the store fills part way through the copy", 16 * 1024, AlertTexts::kStoreFull, 1}}) {
        SCOPED_TRACE(c.name);
        testenv::StoreDisk disk;
        CoreDataHandler::resetForTesting();
        auto store = CoreDataHandler::getInstance();
        auto before = store->getListPopWaitUpload();
        ASSERT_TRUE(before);
        // The case before may have kept rows. Clearing them first makes the expected counts exact
        // and puts the planted row at the front of the list.
        for (const auto& row : *before) store->deletePop(row);
        // A checklist with its own id "5", kept before this visit. It is read back at the end to
        // show that a copy that fails half way does not damage or drop rows already there.
        ASSERT_TRUE(store->insertPop("5", "NgoaiVi", "3", earlier, "Tập Điểm", "AB/5", "BT-5", "", "KSNV", ""));
        setMode("KSNV");
        auto screen = open(KSNVStep12ViewController::kNibName);
        ASSERT_TRUE(screen);
        // Slots 0 and 1 are filled directly. The last one goes through the camera, so that the
        // photograph passes the album that cannot take it.
        for (size_t slot = 0; slot < 2; ++slot) screen->grid()->fill(slot, tdPicture());
        testenv::FullAlbum album;
        ASSERT_TRUE(driver.touchItem("collectionView", 2, false));
        ASSERT_TRUE(driver.pressAlertButton("Take photo"));
        settle();
        testing::internal::CaptureStderr();
        ASSERT_NO_FATAL_FAILURE(testenv::takeIntoItsSlot(*screen->grid(), 2, tdJpeg(256)));
        // The limit is set only now, after the planted row was written and the screen opened, so
        // that the copy made by "Upload sau" is what runs out of room.
        if (c.storeRoom >= 0) disk.setRoom(c.storeRoom);
        ASSERT_TRUE(driver.tap("uploadSauBtn"));
        testenv::pumpUntil([&] { return driver.topAlert().has_value(); });
        settle();
        testing::internal::GetCapturedStderr();
        auto alert = driver.topAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message, c.message);
        // The photograph that the album refused must still count as taken. Losing it from its slot
        // would bring up the request for missing photographs here.
        EXPECT_NE(alert->message, std::string(NgoaiViEndStepViewController::kMissingPhotos));
        driver.pressAlertButton("OK");
        settle();
        // The limit is lifted before the store is opened again, so the read below shows what was
        // really written and not a store that fails on a full disk.
        disk.set(testenv::StoreDisk::State::fine);
        // The next launch, with room again.
        CoreDataHandler::resetForTesting();
        auto kept = CoreDataHandler::getInstance()->getListPopWaitUpload();
        ASSERT_TRUE(kept);
        ASSERT_EQ(kept->size(), c.keptRows);
        EXPECT_EQ(kept->front().checklistID(), "5");
        EXPECT_EQ(kept->front().dataJson(), earlier) << "what was kept before is intact";
        if (c.keptRows == 2) {
            auto local = json::parse(kept->back().dataJson());
            EXPECT_EQ(local.at("step12").at("images").size(), 3u) << "the photograph taken is kept with the others";
        } else {
            // After the refused copy the step is still on top with three photographs waiting to be
            // sent, so nothing the person took is lost with the failed keep.
            EXPECT_EQ(navigation->topViewController(), screen);
            EXPECT_EQ(holder()->nvst12Record()->urlImage().size(), 3u) << "the screen keeps its photographs";
        }
    }
    EXPECT_TRUE(chunks().empty()) << "keeping sends nothing";
}

// "Upload Luôn" answered "session lost": the prompt is the send's outcome,
// and "Thử Lại" signs in again as part of the send, under the send's
// overlay on the step.
TEST_F(NgoaiViEndStepTest, ALostSessionsSignInAgainIsPartOfTheSend) {
    backend.on("POST", "/files/upload",
               std::vector<FakeResponse>{hubtest::stored("k-0"), hubtest::stored("k-1"), hubtest::stored("k-2")});
    // Code "3" is the session lost answer. It comes at the post, after the photographs were
    // stored, so the prompt is met at the last step of the send.
    backend.on("POST", op("BTNV_UpdateCheckListData"), testenv::envelopeAnswer("3", "Hết phiên làm việc"));
    backend.on("POST", op("Login"), testenv::signInAccepted());
    auto screen = open(NgoaiViStep12ViewController::kNibName);
    ASSERT_TRUE(screen);
    auto container = testenv::putInSideMenu(*window, navigation);
    settle();
    fillAll(screen);
    // The list pairs each expected message with the button that answers it, here a single pair.
    // Signing in again does not bring up a further outcome, and the step is not left.
    testenv::expectOutcomesInTurn({backend, driver, *container}, op("BTNV_UpdateCheckListData"),
                                  [&] { ASSERT_TRUE(driver.tap("uploadLuonBtn")); },
                                  {{"Hết phiên làm việc", "Thử Lại"}});
    EXPECT_EQ(navigation->topViewController(), screen) << "the step stays for a new try";
}

// The session given up ("Huỷ" on the probe's prompt) while the survey's
// step 12 sends ("Upload Luôn"): the ad-hoc survey presented over the side
// menu as the map's "Tạo ca khảo sát" presents it, and an inspection on the
// task list's stack, the step keeping its send's submitter as it does. The
// sign-in screen takes typing and signs in at once; the photographs go on
// beneath it, each once, then the document once; the outcome shows once
// the sign-in screen has gone. Answered "session lost", the send ends with
// nothing shown and the step's record keeps its three photographs filed as
// stored, on the step that stays on the stack or on the presented survey's
// step opened again (the sign-in screen closed the survey): the next press
// posts the document alone.
namespace {
// Answers to the screen name of the inspection list. The test checks by this name which screen the
// side menu shows after a presented survey has closed.
class InspectionListStandIn : public UIViewController {
public:
    std::string screenName() const override { return "MainKiemSoatNgoaiViViewController"; }
};
// Sits below the end step in the presented survey's own stack, so the survey has two screens and
// the test can see that both are there when it comes back.
class SurveyFirstStepStandIn : public UIViewController {
public:
    std::string screenName() const override { return "NgoaiViStep1ViewController"; }
};
}  // namespace

TEST_F(NgoaiViEndStepTest, ASurveySentWhileItsSessionIsGivenUpGoesOnBeneathTheSignInScreen) {
    // Registered under the real list's nib name, so when an accepted ad-hoc survey closes and a
    // new inspection list is loaded, the plain screen above is what gets built.
    ScreenFactory::registerNib("MainKiemSoatNgoaiViViewController",
                               [] { return std::make_shared<InspectionListStandIn>(); });
    struct Case {
        const char* name;
        const char* mode;
        bool presented;  // the ad-hoc survey, presented over the side menu
        std::string post, held;
        FakeResponse answer;
        // "" for "session lost" on the stack; the presented survey says it
        // sent nothing.
        std::string outcome;
        bool leaves;  // the survey is left once the outcome was answered
    };
    const std::string adHoc = op("KSNV_AddCheckListData");
    const std::string inspection = op("KSNV_UpdateCheckListData");
    // The rows cross the two ways the step is shown, presented or on the stack, with the three
    // answers: accepted, session lost and refused. The ad-hoc survey and the inspection post to
    // different operations, so each row names its own post as well as the request held back.
    const std::vector<Case> cases = {
        {"ad-hoc survey accepted, the first photograph out", "TaoCaKhaoSat", true, adHoc, "/files/upload",
         testenv::envelopeAnswer("0", "Đã tạo ca khảo sát"), "Đã tạo ca khảo sát", true},
        {"ad-hoc survey answered session lost", "TaoCaKhaoSat", true, adHoc, adHoc,
         testenv::envelopeAnswer("3", "Hết phiên làm việc"), Submission::kNotSentMessage, false},
        {"ad-hoc survey refused", "TaoCaKhaoSat", true, adHoc, adHoc,
         testenv::envelopeAnswer("5", "Đối tượng đang được khảo sát"), "Đối tượng đang được khảo sát", false},
        {"inspection accepted, the post out", "KSNV", false, inspection, inspection,
         testenv::envelopeAnswer("0", "Đã cập nhật khảo sát"), "Đã cập nhật khảo sát", true},
        {"inspection refused", "KSNV", false, inspection, inspection,
         testenv::envelopeAnswer("5", "Checklist đang bị khoá"), "Checklist đang bị khoá", false},
        {"inspection answered session lost", "KSNV", false, inspection, inspection,
         testenv::envelopeAnswer("3", "Hết phiên làm việc"), "", false},
    };
    for (const auto& c : cases) {
        // Each of the six rows runs once with each value, twelve runs in all. The flag is handed
        // on to the shared check at the end of the loop.
        for (bool signInFirst : {false, true}) {
            SCOPED_TRACE(c.name);
            setMode(c.mode);
            // Runs share the record. Links left by the run before would make this one skip uploads
            // and break the count of three, and the flag is blanked so that a later "true" can
            // come only from this run.
            holder()->nvst12Record()->url().clear();
            holder()->nvst12Record()->urlImage().clear();
            holder()->setFlagUploadChecklist_success("");
            backend.on("POST", "/files/upload",
                       std::vector<FakeResponse>{hubtest::stored("k-0"), hubtest::stored("k-1"),
                                                 hubtest::stored("k-2")});
            backend.on("POST", c.post, c.answer);
            auto screen = ScreenFactory::loadNibAs<NgoaiViEndStepViewController>(KSNVStep12ViewController::kNibName);
            ASSERT_TRUE(screen);
            std::shared_ptr<UINavigationController> survey;
            std::shared_ptr<SideMenuContainer> container;
            if (c.presented) {
                // The presented survey needs a side menu to lie over, so the fixture's navigation
                // and window are replaced by new ones around the same root. Keeping the root lets
                // later checks compare against it as before.
                navigation = UINavigationController::create(root);
                window = std::make_shared<UIWindow>();
                container = testenv::putInSideMenu(*window, navigation);
                window->makeKeyAndVisible();
                // The survey has a navigation stack of its own, apart from the task list's: the
                // first step at the bottom and the end step under test on top.
                survey = UINavigationController::create(std::make_shared<SurveyFirstStepStandIn>());
                survey->pushViewController(screen, false);
                container->presentViewController(survey, false);
            } else {
                showAbove(root, screen);
                container = testenv::putInSideMenu(*window, navigation);
            }
            // The screen was not shown through open(), so the wait for its load is repeated here
            // before the slots are filled.
            testenv::pumpUntil([&] { return !screen->hud(); });
            settle();
            std::vector<std::shared_ptr<PhotoUpload>> slots;
            for (size_t slot = 0; slot < 3; ++slot) {
                slots.push_back(tdPicture());
                screen->grid()->fill(slot, slots.back());
            }
            // Removes the token fetched on opening from the log. The one token counted later is
            // therefore the token of the send.
            backend.clearRequests();

            testenv::SubmissionRow row;
            row.name = c.name;
            row.heldPath = c.held;
            row.outcome = c.outcome;
            row.send = [&] { ASSERT_TRUE(driver.tap("uploadLuonBtn")); };
            // "Upload Luôn" again while the send is out.
            row.sendAgain = [&] { screen->uploadLuonBtn()->sendActionsForControlEvents(UIControlEventTouchUpInside); };
            // Three endings are told apart: an inspection accepted on the stack returns to the
            // root, a presented survey accepted gives way to a new list, and any other answer
            // keeps the step. The first two return early; the rest of the check goes on to send
            // again.
            row.afterOutcome = [&] {
                SCOPED_TRACE("what went and what is left");
                EXPECT_EQ(backend.requestsTo("POST", "/files/api/partner/getToken").size(), 1u) << "one token";
                ASSERT_EQ(chunks().size(), 3u) << "each photograph went once";
                // Upload requests are matched to the slots by position, so this proves the order
                // of sending as well as the names.
                for (size_t i = 0; i < 3; ++i)
                    EXPECT_EQ(chunks()[i].header("file-name"), slots[i]->name()) << "slot " << i;
                auto posts = backend.requestsTo("POST", c.post);
                ASSERT_EQ(posts.size(), 1u) << "the document went once";
                EXPECT_EQ(images(posts[0]).size(), 3u) << "one link per slot";
                EXPECT_TRUE(backend.requestsTo("POST", op("Login")).empty()) << "no sign-in again";
                if (c.leaves && !c.presented) {
                    EXPECT_EQ(navigation->topViewController(), root) << "back to the task list";
                    EXPECT_EQ(holder()->flagUploadChecklist_success(), "true");
                    return;
                }
                if (c.leaves) {
                    EXPECT_FALSE(container->presentedViewController()) << "the survey closed";
                    auto center = std::dynamic_pointer_cast<UINavigationController>(container->centerViewController());
                    ASSERT_TRUE(center);
                    EXPECT_EQ(center->topViewController()->screenName(), "MainKiemSoatNgoaiViViewController")
                        << "a new inspection list";
                    return;
                }
                // Nothing is lost: the survey's record keeps each photograph
                // filed as stored.
                EXPECT_TRUE(holder()->nvst12Record()->urlImage().empty());
                // Together with the empty list above, this shows the move the record makes on each
                // stored photograph: out of those to be sent, into the links. That is what spares
                // the upload on the next press.
                EXPECT_EQ(holder()->nvst12Record()->url().size(), 3u) << "each photograph filed as stored";
                auto step = screen;
                if (c.presented) {
                    // The sign-in screen closed the presented survey: it is
                    // back with its steps, on the step that sent.
                    ASSERT_EQ(container->presentedViewController(), survey) << "the survey is back";
                    ASSERT_EQ(survey->topViewController(), screen);
                    EXPECT_EQ(survey->viewControllers().size(), 2u) << "with its steps";
                } else {
                    ASSERT_EQ(navigation->topViewController(), screen) << "the step stays";
                }
                // The slots still show their pictures although the sign-in came in between, so the
                // step counts as complete and can be sent without another photograph.
                for (size_t slot = 0; slot < 3; ++slot) EXPECT_TRUE(step->grid()->isFilled(slot)) << slot;
                // Sent again: the document alone, with the same three links.
                backend.on("POST", c.post, testenv::envelopeAnswer("0", "Xong"));
                // The log was not cleared since the first send, so the counts below are totals:
                // still three uploads, and two posts where there was one.
                ASSERT_TRUE(driver.tap("uploadLuonBtn"));
                ASSERT_NO_FATAL_FAILURE(testenv::expectAlertOnTopAlone(driver, "Xong", " again"));
                EXPECT_EQ(chunks().size(), 3u) << "no photograph goes twice";
                posts = backend.requestsTo("POST", c.post);
                ASSERT_EQ(posts.size(), 2u);
                // Collects the links as a set, so the two posts are compared by which photographs
                // they name and not by the order they name them in.
                auto links = [](const json& entries) {
                    std::set<std::string> out;
                    for (const auto& entry : entries) out.insert(entry.at("link").get<std::string>());
                    return out;
                };
                EXPECT_EQ(links(images(posts[1])), links(images(posts[0]))) << "the same three links";
                EXPECT_EQ(links(images(posts[1])), (std::set<std::string>{"k-0", "k-1", "k-2"}));
                ASSERT_TRUE(driver.pressAlertButton("OK"));
                settle();
            };
            testenv::expectSendOfAGivenUpSession({backend, driver, *container}, row, signInFirst);
            // A survey that stayed is still presented and has to be closed before the container
            // goes. Then the window lets go of the container, so the next run starts with a clear
            // screen.
            if (container->presentedViewController()) container->dismissViewControllerAnimated(false);
            window->setRootViewController(nullptr);
            settle();
        }
    }
}

// The TD checklist sent from its end step and answered without a message (or
// with the service's "(null)"), in both modes: the outcome still says what
// happened; a success leaves the step once answered, a refusal keeps it with
// the photographs it stored.
struct EndStepUnsaidAnswer {
    const char* mode;
    const char* nib;
    // Carries the answer's code and message, whether it counts as accepted, and the text that must
    // be shown in place of the missing message.
    testenv::UnsaidAnswerCase answer;
    // GoogleTest calls this to print the parameter when a case fails, giving the mode and the
    // answer's name instead of raw bytes.
    friend void PrintTo(const EndStepUnsaidAnswer& c, std::ostream* out) { *out << c.mode << " " << c.answer.name; }
};

// Reuses the whole fixture, so every parameter gets the fresh run and stack from SetUp, and adds
// the parameter through WithParamInterface.
class NgoaiViEndStepUnsaidAnswerTest : public NgoaiViEndStepTest,
                                       public ::testing::WithParamInterface<EndStepUnsaidAnswer> {};

TEST_P(NgoaiViEndStepUnsaidAnswerTest, ReadsAsWhatHappened) {
    const auto& c = GetParam();
    const std::string post = op(std::string(c.mode) + "_UpdateCheckListData");
    setMode(c.mode);
    // Starts from a definite "false", so the refused case can show that the flag was left alone
    // and the accepted case that it was changed.
    holder()->setFlagUploadChecklist_success("false");
    backend.on("POST", "/files/upload",
               std::vector<FakeResponse>{hubtest::stored("k-0"), hubtest::stored("k-1"), hubtest::stored("k-2")});
    backend.on("POST", post, testenv::envelopeAnswer(c.answer.code, c.answer.message));
    auto screen = open(c.nib);
    ASSERT_TRUE(screen);
    fillAll(screen);
    ASSERT_TRUE(driver.tap("uploadLuonBtn"));
    ASSERT_TRUE(testenv::pumpUntil([&] { return driver.topAlert().has_value(); }));
    settle();
    // The alert is awaited first, then the posts are counted: an answer without a message must not
    // lead the step to send the checklist again.
    ASSERT_EQ(backend.requestsTo("POST", post).size(), 1u);
    testenv::expectAlertSaying(driver, "Thông Báo", c.answer.shown, {"OK"});
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    settle();
    EXPECT_FALSE(driver.topAlert()) << "one outcome";
    // The submission must be over once its alert was answered. One still marked as running would
    // show that the send had not ended with its outcome.
    EXPECT_FALSE(Submission::isRunning());
    EXPECT_TRUE(ProgressHUD::visibleHUDs().empty());
    if (c.answer.accepted) {
        EXPECT_EQ(navigation->topViewController(), root) << "the step is left once the success was answered";
        EXPECT_EQ(holder()->flagUploadChecklist_success(), "true");
    } else {
        EXPECT_EQ(navigation->topViewController(), screen) << "the step stays for another try";
        EXPECT_EQ(holder()->flagUploadChecklist_success(), "false");
        EXPECT_EQ(holder()->nvst12Record()->url().size(), 3u) << "the stored photographs stay filed";
    }
}

// Crosses the two modes with the shared list of answers, so a new answer added to that list is
// tried in both modes without a change here.
std::vector<EndStepUnsaidAnswer> endStepUnsaidAnswers() {
    std::vector<EndStepUnsaidAnswer> rows;
    // The mode and its nib are paired so that they cannot be mixed up: the test derives the post's
    // operation from the mode, for example "KSNV" gives "KSNV_UpdateCheckListData".
    for (auto [mode, nib] : {std::pair{"BTNV", NgoaiViStep12ViewController::kNibName},
                             std::pair{"KSNV", KSNVStep12ViewController::kNibName}})
        for (const auto& answer : testenv::unsaidAnswers()) rows.push_back({mode, nib, answer});
    return rows;
}

// GoogleTest needs a different name for each case, made of letters and digits. The mode in front
// keeps the same answer apart in its two modes, and caseName() makes the final name from the
// joined text. The temporary string lives until that call returns, so passing its c_str() is
// valid.
INSTANTIATE_TEST_SUITE_P(BothModes, NgoaiViEndStepUnsaidAnswerTest, ::testing::ValuesIn(endStepUnsaidAnswers()),
                         [](const ::testing::TestParamInfo<EndStepUnsaidAnswer>& info) {
                             return testenv::caseName((std::string(info.param.mode) + " " + info.param.answer.name)
                                                          .c_str());
                         });
