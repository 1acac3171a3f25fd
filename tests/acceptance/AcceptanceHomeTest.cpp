// The point-set acceptance home and its step 1: segments and bar buttons,
// row states, the next action by state, paging and the type-ahead queries.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "acceptance/AcceptanceGeneralViewController.h"
#include "acceptance/AcceptanceUpload.h"
#include "acceptance/AcceptanceUploadLaterViewController.h"
#include "acceptance/AcepptanceStepOneController.h"
#include "acceptance/AcepptanceStepTwoController.h"
#include "foundation/records/AcceptanceRecords.h"
#include "foundation/store/CoreDataHandler.h"
#include "foundation/utilities/AlertTexts.h"
#include "foundation/registries/ShareValues.h"
#include "foundation/utilities/ShareFunctions.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Foundation.h"
#include "platform/graphics/UIImage.h"
#include "platform/media/ImagePicker.h"
#include "platform/media/MediaAccess.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ScreenFactory.h"
#include "tests/acceptance/AcceptanceTestSupport.h"
#include "tests/support/DamagedKeptCopies.h"
#include "tests/support/FullAlbum.h"
#include "tests/support/StoreDisk.h"
#include "tests/support/TestEnvironment.h"

using nlohmann::json;

namespace {

// A whole kept copy of point TD1 whose four photographs are all stored.
json wholeKeptCopy() {
    json images = json::array();
    // An image here has a link and a label but no "image" data, so there is nothing to upload for
    // it. The damaged-copy test replaces the first one with an image that does carry data and is
    // still to be sent.
    for (const auto& label : AcceptanceUpload::slotLabels()) images.push_back({{"link", "k-" + label}, {"label", label}});
    return {{"branchID", "0"},         {"planCode", "KH-01"}, {"tdName", "TD1"},     {"power", "-7"},
            {"latlng", "21.03,105.85"}, {"note", ""},          {"images", images}, {"userID", "0"}};
}

// The plan code, the page and a last field follow this prefix, as in "KH-01/1/10".
const std::string kPointsPath = "/DoriDararid.svc/NghiemThuHT_GetListTDOfPlanCode/";

// Drives the home and step 2 as a user would. open() comes first, as it puts the home on screen.
// stepTwoAtThePin() writes the place into the form held by ShareValues, so a form must be there by
// then, and fillStepTwo() works on the screen it returns.
class AcceptanceHomeTest : public AcceptanceTest {
protected:
    // A plan is passed on for a notification home only; otherwise the home takes the plan stored
    // with savePlanData(), which a test must therefore call before open(). Both values are set
    // before show(), so the first load already uses them.
    std::shared_ptr<AcceptanceGeneralViewController> open(bool notification = false, const std::string& plan = "") {
        auto home = ScreenFactory::loadNibAs<AcceptanceGeneralViewController>(AcceptanceGeneralViewController::kNibName);
        home->setIsNotification(notification);
        if (notification) home->setPlanCode(plan);
        show(home);
        settle();
        return home;
    }
    // Puts the button and its state into one text, so that one comparison covers both: "none"
    // without a button, "ic_next" when it can be pressed, "ic_next (disabled)" when it cannot.
    std::string rightButton(const std::shared_ptr<UIViewController>& screen) const {
        auto item = screen->navigationItem()->rightBarButtonItem();
        if (!item) return "none";
        return item->outletName() + (item->isEnabled() ? "" : " (disabled)");
    }
    // What the map does once the pin is confirmed near the device: the
    // form takes the place and a new step 2 opens on it.
    std::shared_ptr<AcepptanceStepTwoController> stepTwoAtThePin() {
        ShareValues::instance()->acceptanceModel()->setLatlng("(21.01570000000000, 105.79840000000000)");
        auto step = ScreenFactory::loadNibAs<AcepptanceStepTwoController>(AcepptanceStepTwoController::kNibName);
        navigation->pushViewController(step, false);
        settle();
        return step;
    }
    // Step 2 filled as the engineer does it: four photographs from the
    // camera, the power and a note.
    void fillStepTwo(const std::shared_ptr<AcepptanceStepTwoController>& step) {
        // The photographs go straight into the grid, without the picker. Each gets its own name
        // and an empty label, and its 16 bytes are 2 x 2 pixels of 4 bytes.
        for (size_t slot = 0; slot < 4; ++slot) {
            auto shot = acctest::photo("IOS_cam_" + std::to_string(slot), "");
            shot->setImage(UIImage::imageWithRGBA(2, 2, std::vector<uint8_t>(16, 200)));
            step->grid()->fill(slot, shot);
        }
        // Typed with a comma, the power is later read back as "-18.5". A failed ASSERT in this
        // helper leaves the helper only; the calling test goes on.
        ASSERT_TRUE(driver.typeText("tf_capacity", "-18,5"));
        ASSERT_TRUE(driver.typeText("tv_note", "Đo tại hộp phối quang"));
    }
    // Cuts the common prefix off the paths and keeps repeats, so comparing the whole list also
    // shows a page that was asked for twice or not at all.
    std::vector<std::string> pagesAsked() const {
        std::vector<std::string> out;
        for (const auto& request : requestsStartingWith(kPointsPath)) out.push_back(request.path.substr(kPointsPath.size()));
        return out;
    }
};

// Holds just the two fields by which a kept copy is matched to a row. It is no complete
// acceptance, so the tests use it for matching or as a text that must stay unchanged.
json keptCopy(const std::string& plan, const std::string& name) {
    return json{{"planCode", plan}, {"tdName", name}};
}

}  // namespace

// Calls rowStatus() without a screen. With the action "0" or "Wait" a kept copy of the same plan
// and name gives the waiting text; if either differs, the row counts as not updated. The action
// "1" wins over a matching copy, and an empty action with nothing kept also reads as updated.
TEST(AcceptanceRowStatusTest, WaitingOnlyForTheSamePlanAndName) {
    struct Case {
        std::string action;
        std::vector<json> kept;
        std::string text, colour;
    };
    const std::vector<Case> cases = {
        {"0", {keptCopy("KH-1", "TD1")}, "Chờ upload", "#FF9300"},
        {"Wait", {keptCopy("KH-1", "TD1")}, "Chờ upload", "#FF9300"},
        {"0", {keptCopy("KH-2", "TD1")}, "Chưa cập nhật", "#a52a2a"},
        {"0", {keptCopy("KH-1", "TD2")}, "Chưa cập nhật", "#a52a2a"},
        {"1", {keptCopy("KH-1", "TD1")}, "Đã cập nhật", "#123ABC"},
        {"", {}, "Đã cập nhật", "#123ABC"},
    };
    for (const auto& c : cases) {
        PointsModel point;
        point.setName("TD1");
        point.setAction(c.action);
        auto [text, colour] = AcepptanceStepOneController::rowStatus(point, "KH-1", c.kept);
        EXPECT_EQ(text, c.text) << c.action;
        EXPECT_EQ(colour, c.colour) << c.action;
    }
}

TEST_F(AcceptanceHomeTest, SegmentsAndTheRightButton) {
    // Answers every path under the prefix alike, so the exact page asked for is checked separately
    // through pagesAsked().
    backend.onGetPrefix(kPointsPath, acctest::answer("0", "", json::array({acctest::point("TD1", "0")})));
    ShareFunctions::savePlanData("KH-01");
    auto home = open();
    EXPECT_EQ(home->navigationItem()->leftBarButtonItem()->outletName(), "ic_menu_left");
    EXPECT_EQ(home->title(), "Nghiệm thu tập điểm");
    // Nothing is chosen yet, so the button is there but cannot be pressed. Choosing a row at the
    // end of the test is what enables it.
    EXPECT_EQ(rightButton(home), "ic_next (disabled)");
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"KH-01/1/10"}));
    ASSERT_TRUE(driver.selectSegment("acceptanceSegment", 1));
    EXPECT_EQ(rightButton(home), "none");
    // The kept page is a view placed inside the home, not a screen pushed on the navigation, so
    // the home's bar stays and only its right button goes.
    EXPECT_EQ(home->acceptanceUploadLaterVC()->view()->superview(), home->view());
    ASSERT_TRUE(driver.selectSegment("acceptanceSegment", 0));
    EXPECT_EQ(rightButton(home), "ic_next (disabled)");
    ASSERT_TRUE(driver.selectRow("tb_points", 0, 0));
    EXPECT_EQ(rightButton(home), "ic_next");
}

// A phone that cannot keep the work says so where kept work is listed and
// where it is kept: the kept page when the store cannot open, and "Upload
// sau" when the disk is full (then the kept page too). Nothing is kept and
// step 2 stays with what was typed.
TEST_F(AcceptanceHomeTest, TheKeptPageAndUploadSauSayWhenThePhoneCannotKeepTheWork) {
    backend.onGetPrefix(kPointsPath, acctest::answer("0", "", json::array({acctest::point("TD1", "0")})));
    ShareFunctions::savePlanData("KH-01");
    {
        SCOPED_TRACE("a store that cannot open");
        // A folder where the store's file should be.
        std::filesystem::create_directories(std::filesystem::path(DevicePaths::documentsDirectory()) /
                                            CoreDataHandler::kStoreFileName / "taken");
        // The reset comes after the folder is in place, so the next use opens the store anew and
        // meets a folder where it expects a file.
        CoreDataHandler::resetForTesting();
        auto home = open();
        ASSERT_TRUE(driver.selectSegment("acceptanceSegment", 1));
        settle();
        EXPECT_EQ(alertText(), std::string("Thông Báo / ") + AlertTexts::kStoreUnreadable);
        ASSERT_TRUE(driver.pressAlertButton("OK"));
        settle();
        ASSERT_TRUE(driver.selectSegment("acceptanceSegment", 0));
        // The folder holds "taken", and a plain remove would fail on a folder that is not empty.
        // The reset after it lets the second part start with a store that can open.
        std::filesystem::remove_all(std::filesystem::path(DevicePaths::documentsDirectory()) /
                                    CoreDataHandler::kStoreFileName);
        CoreDataHandler::resetForTesting();
    }
    {
        SCOPED_TRACE("a full disk");
        // Made before the reset, so that the store is opened again with this disk already in
        // place.
        testenv::StoreDisk disk;
        CoreDataHandler::resetForTesting();
        auto home = open();
        ASSERT_TRUE(driver.selectRow("tb_points", 0, 0));
        ASSERT_TRUE(driver.tap("ic_next"));
        settle();
        auto step = stepTwoAtThePin();
        ASSERT_TRUE(step);
        fillStepTwo(step);
        // The disk fills only now, after the home, step 2 and its photographs are ready, so the
        // keep is the first step to meet it.
        disk.set(testenv::StoreDisk::State::full);
        // Whatever is written to stderr up to GetCapturedStderr() is taken and dropped. Googletest
        // allows one such capture at a time, so each start needs its matching end.
        testing::internal::CaptureStderr();
        ASSERT_TRUE(driver.tap("uploadSauBtn"));
        Clock::advance(0.4);  // the checks run 0.3 s after the press
        // The alert appears some time after the clock has moved, so the test pumps until there is
        // a text instead of reading it at once.
        ASSERT_TRUE(testenv::pumpUntil([&] { return !alertText().empty(); }));
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(alertText(), std::string("Có lỗi xảy ra / ") + AlertTexts::kStoreFull);
        ASSERT_TRUE(driver.pressAlertButton("OK"));
        settle();
        EXPECT_EQ(navigation->topViewController(), step) << "step 2 stays";
        EXPECT_EQ(step->tf_capacity()->text(), "-18.5");
        // Step 2 lies over the home, so it has to go before the segment of the home can be used.
        navigation->popToRootViewControllerAnimated(false);
        settle();
        ASSERT_TRUE(driver.selectSegment("acceptanceSegment", 1));
        settle();
        EXPECT_EQ(alertText(), std::string("Thông Báo / ") + AlertTexts::kStoreFull);
        ASSERT_TRUE(driver.pressAlertButton("OK"));
        settle();
        disk.set(testenv::StoreDisk::State::fine);
        // The next launch, with room again, finds nothing kept.
        CoreDataHandler::resetForTesting();
        EXPECT_TRUE(AcceptanceKeptCopies::rows().empty());
    }
}

// A phone that fills up on step 2: the album cannot take the last
// photograph, and the store then has room for the point set or runs out
// part way through writing it. The photograph stays in its slot and is kept
// with the others, or "Upload sau" says the phone is full, not that a
// photograph is missing; what was kept before stays as it was.
TEST_F(AcceptanceHomeTest, AKeepOnAPhoneThatFillsUpKeepsThePhotographTakenOrSaysThePhoneIsFull) {
    // One way the phone can fill up, with what must be said and left behind. storeRoom is in
    // bytes. keptRows counts the earlier row too: 2 means that the point set was added to it, 1
    // that it was not.
    struct Case {
        const char* name;
        long long storeRoom;  // negative: room enough
        std::string said;
        size_t keptRows;
    };
    backend.onGetPrefix(kPointsPath, acctest::answer("0", "", json::array({acctest::point("TD1", "0")})));
    ShareFunctions::savePlanData("KH-01");
    MediaAccessSimulator::setCameraAuthorizationStatus(AVAuthorizationStatusAuthorized);
    MediaAccessSimulator::setPhotoLibraryAuthorizationStatus(PHAuthorizationStatusAuthorized);
    // Kept as text, so that the earlier row can be compared character for character at the end.
    const std::string earlier = keptCopy("KH-09", "TD9").dump();
    for (const Case& c : {Case{"room for the point set in the store", -1,
                               "Thông Báo / Hoàn thành quá trình lưu trữ, bạn có thể upload sau tập điểm.", 2},
                          Case{"the store fills part way through the point set", 16 * 1024,
                               std::string("Có lỗi xảy ra / ") + AlertTexts::kStoreFull, 1}}) {
        SCOPED_TRACE(c.name);
        testenv::StoreDisk disk;
        CoreDataHandler::resetForTesting();
        // The store outlives one pass of the loop: the first case leaves two rows behind, and they
        // would spoil the count of the second.
        for (const auto& row : AcceptanceKeptCopies::rows()) AcceptanceKeptCopies::remove(row);
        // Inserted while the disk still has room, so this row is surely in the store before
        // anything runs out.
        ASSERT_TRUE(CoreDataHandler::getInstance()->insertAcceptance(earlier));
        auto home = open();
        ASSERT_TRUE(driver.selectRow("tb_points", 0, 0));
        ASSERT_TRUE(driver.tap("ic_next"));
        settle();
        auto step = stepTwoAtThePin();
        ASSERT_TRUE(step);
        fillStepTwo(step);
        // Slot 3 is emptied so that its photograph can be taken again, this time with an album
        // that is full. The other three photographs stay as they were.
        step->grid()->deleteImage(3);
        ASSERT_FALSE(step->grid()->isFilled(3));
        testenv::FullAlbum album;
        testing::internal::CaptureStderr();
        ASSERT_TRUE(driver.touchItem("collection_image", 3, false));
        settle();
        // 256 x 256 pixels of 4 bytes make 262144 bytes. The values change from byte to byte (0,
        // 9, 19, 29 and so on), so JPEG cannot shrink the picture as it would a plain colour. The
        // second case needs a point set too big for the 16384 bytes it allows the store.
        std::vector<uint8_t> rgba(256 * 256 * 4);
        for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>((i * 29 / 3) % 256);
        // An ASSERT that fails inside the helper would leave only the helper. The wrapper makes
        // such a failure end this test as well.
        ASSERT_NO_FATAL_FAILURE(testenv::takeIntoItsSlot(
            *step->grid(), 3, UIImageJPEGRepresentation(UIImage::imageWithRGBA(256, 256, rgba), 0.9)));
        // The room is cut after the photograph was taken, so that it is the writing of the point
        // set that runs out. A negative value skips this and leaves the disk as it is.
        if (c.storeRoom >= 0) disk.setRoom(c.storeRoom);
        ASSERT_TRUE(driver.tap("uploadSauBtn"));
        Clock::advance(0.4);  // the checks run 0.3 s after the press
        ASSERT_TRUE(testenv::pumpUntil([&] { return !alertText().empty(); }));
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(alertText(), c.said);
        ASSERT_TRUE(driver.pressAlertButton("OK"));
        settle();
        disk.set(testenv::StoreDisk::State::fine);
        // The next launch, with room again.
        CoreDataHandler::resetForTesting();
        // Read after the reset, so the rows come from the store as opened again and show what was
        // really written.
        auto kept = AcceptanceKeptCopies::rows();
        ASSERT_EQ(kept.size(), c.keptRows);
        // The earlier row went in first and stands at the front; a newly kept point set is at the
        // back.
        EXPECT_EQ(kept.front().acc_dataJson(), earlier) << "what was kept before is intact";
        if (c.keptRows == 2) {
            auto images = AcceptanceKeptCopies::document(kept.back())["images"];
            ASSERT_EQ(images.size(), 4u);
            // "image" holds the data of a photograph that is not uploaded yet. value() gives ""
            // when the key is missing, so a lost photograph fails here instead of throwing.
            EXPECT_FALSE(images[3].value("image", "").empty()) << "the photograph taken is kept with the others";
        } else {
            EXPECT_EQ(navigation->topViewController(), step) << "step 2 stays";
        }
        // Takes step 2 off the stack, so that the next case does not open its home with this one's
        // screen still on top.
        navigation->popToRootViewControllerAnimated(false);
        settle();
    }
}

TEST_F(AcceptanceHomeTest, AKeptAcceptanceForcesTheKeptPageOnce) {
    backend.onGetPrefix(kPointsPath, acctest::answer("0", "", json::array()));
    auto home = open();
    // The form carries "true" as a one-time signal. The next layout pass moves to the kept page
    // and writes "false" back, because layout runs often and would otherwise pull the user back to
    // that page each time.
    ShareValues::instance()->acceptanceModel()->setSaveLocal_finish("true");
    home->viewDidLayoutSubviews();
    EXPECT_EQ(home->acceptanceSegment()->selectedSegmentIndex(), 1);
    EXPECT_EQ(ShareValues::instance()->acceptanceModel()->saveLocal_finish(), "false");
    // Stands for the user going back to the first page. A second layout pass must leave that
    // choice alone, as the signal has been used up.
    home->acceptanceSegment()->setSelectedSegmentIndex(0);
    home->viewDidLayoutSubviews();
    EXPECT_EQ(home->acceptanceSegment()->selectedSegmentIndex(), 0);
}

TEST_F(AcceptanceHomeTest, ANotificationHomeGoesBackAndShowsItsPlan) {
    backend.onGetPrefix(kPointsPath, acctest::answer("0", "", json::array({acctest::point("TD9", "1")})));
    // A different plan is stored on purpose: if the home fell back on it, the request below would
    // ask for "KH-OTHER" instead of "KH-N".
    ShareFunctions::savePlanData("KH-OTHER");
    auto home = open(true, "KH-N");
    EXPECT_EQ(home->navigationItem()->leftBarButtonItem()->outletName(), "ic_prev");
    EXPECT_EQ(home->acceptanceStepOneVC()->tf_ke_hoach()->text(), "KH-N");
    // One entry in the list also proves that the stored plan was not loaded first and then
    // replaced.
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"KH-N/1/10"}));
    EXPECT_EQ(driver.tableRowTexts("tb_points").size(), 1u);
}

TEST_F(AcceptanceHomeTest, PagingStopsWhenTheLastRecordHasNoNextPage) {
    json page1 = json::array();
    // The last argument of point() says whether another page follows: "1" for yes, "0" for no. Ten
    // records with "1" make up page 1.
    for (int i = 0; i < 10; ++i) page1.push_back(acctest::point("TD" + std::to_string(i), "0", "1"));
    backend.on("GET", kPointsPath + "KH-01/1/10", acctest::answer("0", "", page1));
    // This page has a single record but still says "1", so paging must go on. It is the flag that
    // decides, not the number of records on the page.
    backend.on("GET", kPointsPath + "KH-01/2/10", acctest::answer("0", "", json::array({acctest::point("TD10", "0", "1")})));
    backend.on("GET", kPointsPath + "KH-01/3/10", acctest::answer("0", "", json::array({acctest::point("TD11", "0", "0")})));
    ShareFunctions::savePlanData("KH-01");
    auto home = open();
    // Two scrolls are enough to fetch pages 2 and 3. The third finds "0" on the last record and
    // must ask for nothing, or page 4 would show up in the list below.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(driver.scrollToEnd("tb_points"));
        settle();
    }
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"KH-01/1/10", "KH-01/2/10", "KH-01/3/10"}));
    // 10 records from page 1 and one each from pages 2 and 3 make 12, so pages are added to the
    // list and do not replace it.
    EXPECT_EQ(home->acceptanceStepOneVC()->arrPointShow().size(), 12u);
}

TEST_F(AcceptanceHomeTest, TypedPlanCodesQueryOnlyTheLatestAndSearchesSendAt) {
    backend.onGetPrefix(kPointsPath, acctest::answer("0", "", json::array()));
    // The delay of 0.4 s keeps the answer to the first query away while the other letters are
    // typed.
    backend.on("GET", "/gw/getplancodeapi/api/GetPlanCode",
               acctest::answer("0", "", json::array({{{"ID", 1}, {"PlanCode", "KH/1"}}})).withDelay(0.4));
    auto home = open();
    // The text goes in letter by letter. "A" is sent, "AB" is overtaken by "ABC" before it goes
    // out, so two requests are expected, not three.
    ASSERT_TRUE(driver.typeText("tf_ke_hoach", "ABC"));
    ASSERT_TRUE(testenv::pumpUntil([&] { return backend.requestsTo("GET", "/gw/getplancodeapi/api/GetPlanCode").size() == 2; }));
    // Gives a stray query for "AB" the time to arrive; without it the list could be read too early
    // and look right.
    settle();
    std::vector<std::string> sent;
    for (const auto& request : backend.requestsTo("GET", "/gw/getplancodeapi/api/GetPlanCode"))
        sent.push_back(request.param("planCode"));
    EXPECT_EQ(sent, (std::vector<std::string>{"A", "ABC"}));
    // Choosing the row makes "KH/1" the current plan, which the search for points below then sends
    // along.
    ASSERT_TRUE(driver.selectRow("tb_plan", 0, 0));
    settle();
    backend.onGetPrefix("/DoriDararid.svc/NghiemThuHT_SearchTDName/", acctest::answer("0", "", json::array()));
    // Both the name and the plan hold a slash, which would split a path segment in two. They are
    // sent with "@" in its place: "T/1" goes out as "T@1" and "KH/1" as "KH@1".
    ASSERT_TRUE(driver.replaceText("tf_points", "T/1"));
    ASSERT_TRUE(testenv::pumpUntil([&] { return !requestsStartingWith("/DoriDararid.svc/NghiemThuHT_SearchTDName").empty(); }));
    auto segments = requestsStartingWith("/DoriDararid.svc/NghiemThuHT_SearchTDName").back().segments();
    // Only the last two segments are compared: first the name searched for, then the plan.
    EXPECT_EQ(std::vector<std::string>(segments.end() - 2, segments.end()), (std::vector<std::string>{"T@1", "KH@1"}));
}

// Both points have the action "1", so Next fetches their stored details first. TD2 is refused with
// code "2" and must open nothing; TD1 is answered with "0" and opens step 2.
TEST_F(AcceptanceHomeTest, NextActsByTheChosenPointsState) {
    backend.onGetPrefix(kPointsPath,
                        acctest::answer("0", "", json::array({acctest::point("TD1", "1"), acctest::point("TD2", "1")})));
    backend.on("GET", "/DoriDararid.svc/NghiemThuHT_GetInfor/TD1/KH-01",
               acctest::answer("0", "", json{{"tdName", "x"}, {"power", "-7"}, {"images", nullptr}}));
    backend.on("GET", "/DoriDararid.svc/NghiemThuHT_GetInfor/TD2/KH-01", acctest::answer("2", "Đang cập nhật"));
    ShareFunctions::savePlanData("KH-01");
    auto home = open();
    // Row 1 is TD2, the refused point. It comes first, so the test also shows that the home can
    // still be used after a refusal.
    ASSERT_TRUE(driver.selectRow("tb_points", 0, 1));
    ASSERT_TRUE(driver.tap("ic_next"));
    settle();
    EXPECT_EQ(alertText(), "Thông Báo / Đang cập nhật");
    // One screen on the stack is the home itself, so the refusal pushed nothing.
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    settle();
    ASSERT_TRUE(driver.selectRow("tb_points", 0, 0));
    ASSERT_TRUE(driver.tap("ic_next"));
    ASSERT_TRUE(testenv::pumpUntil([&] { return navigation->viewControllers().size() == 2; }));
    auto step = std::dynamic_pointer_cast<AcepptanceStepTwoController>(navigation->topViewController());
    ASSERT_TRUE(step);
    // The action of the row goes along to step 2, which thereby knows that it shows an acceptance
    // already made.
    EXPECT_EQ(step->action(), "1");
    EXPECT_TRUE(ShareValues::instance()->isAcceptanceActive());
    auto form = ShareValues::instance()->acceptanceModel();
    // The answer names the point "x", yet the form holds "TD1": name and plan come from the chosen
    // row, the power from the answer. The null "images" of the answer does no harm.
    EXPECT_EQ(form->tdName(), "TD1");
    EXPECT_EQ(form->planCode(), "KH-01");
    EXPECT_EQ(form->power(), "-7");
}

TEST_F(AcceptanceHomeTest, AKeptPointAsksBeforeUploading) {
    // Put into the store before the home opens, so that the row is already shown as waiting when
    // the list is first drawn.
    ASSERT_TRUE(CoreDataHandler::getInstance()->insertAcceptance(wholeKeptCopy().dump()));
    backend.onGetPrefix(kPointsPath, acctest::answer("0", "", json::array({acctest::point("TD1", "0")})));
    // Code "3" refuses the update. All four photographs are stored, so the update is sent without
    // an upload before it.
    backend.on("POST", "/DoriDararid.svc/NghiemThuHT_UpdateInfo", acctest::answer("3", "Mất session"));
    ShareFunctions::savePlanData("KH-01");
    auto home = open();
    EXPECT_EQ(driver.tableRowTexts("tb_points").at(0).find("Chờ upload") != std::string::npos, true);
    ASSERT_TRUE(driver.selectRow("tb_points", 0, 0));
    // For a point with a kept copy the button offers the upload instead of the way to step 2.
    EXPECT_EQ(rightButton(home), "ic_upload");
    ASSERT_TRUE(driver.tap("ic_upload"));
    settle();
    EXPECT_EQ(alertText(), "Thông Báo / Bạn có muốn upload Tập điểm: TD1 - Mã kế hoạch: KH-01?");
    ASSERT_TRUE(driver.pressAlertButton("Upload"));
    // Waits for this very text, since the question was an alert too and a check for any text could
    // be met by it.
    ASSERT_TRUE(testenv::pumpUntil([&] { return alertText() == "Thông Báo / Mất session"; }));
    // Refused: the row stays and the bar is usable again.
    EXPECT_EQ(CoreDataHandler::getInstance()->getListAcceptanceSavedLocal()->size(), 1u);
    EXPECT_TRUE(home->navigationItem()->leftBarButtonItem()->isEnabled());
}

TEST_F(AcceptanceHomeTest, AKeptUploadShowsOneOverlayOnStepOneUntilItsAnswer) {
    // A new photograph goes up first (the bar is locked under the overlay),
    // then the update is sent (the overlay is asked for again).
    auto kept = std::make_shared<AcceptanceModel>();
    kept->setPlanCode("KH-01");
    kept->setTdName("TD1");
    kept->setPower("-7");
    kept->setLatlng("21.03,105.85");
    std::vector<AcceptancePhotoSlot> slots;
    for (const auto& label : AcceptanceUpload::slotLabels()) {
        // True for the first label only. That slot gets a photograph still to be sent, the other
        // three get links of stored ones, so exactly one upload must come before the update.
        if (slots.empty()) {
            slots.push_back(acctest::photo("IOS_new_0", label));
            continue;
        }
        auto link = std::make_shared<LinkImageModel>();
        link->setLink("k-" + label);
        link->setTitle(label);
        slots.push_back(link);
    }
    kept->setMArrayImage(slots);
    // Goes through the model and AcceptanceKeptCopies, the way real work is kept, and not through
    // a text written by hand.
    ASSERT_TRUE(AcceptanceKeptCopies::insert(*kept));
    backend.onGetPrefix(kPointsPath, acctest::answer("0", "", json::array({acctest::point("TD1", "0")})));
    backend.on("POST", "/files/upload", acctest::stored("k0"));
    backend.on("POST", "/DoriDararid.svc/NghiemThuHT_UpdateInfo", acctest::answer("0", "Cập nhật thành công"));
    ShareFunctions::savePlanData("KH-01");
    auto home = open();
    auto step = home->acceptanceStepOneVC();
    ASSERT_TRUE(step);
    ASSERT_TRUE(driver.selectRow("tb_points", 0, 0));
    ASSERT_TRUE(driver.tap("ic_upload"));
    settle();
    // Holds back the answer to the update, so that the overlay can be counted while the request is
    // under way. It is set before the press, or the answer could be gone before the count.
    auto update = backend.hold("/DoriDararid.svc/NghiemThuHT_UpdateInfo");
    ASSERT_TRUE(driver.pressAlertButton("Upload"));
    // Once the update has arrived, the photograph is already up, so both asks for the overlay have
    // been made.
    ASSERT_TRUE(update.waitForArrival(1));
    EXPECT_EQ(backend.requestsTo("POST", "/files/upload").size(), 1u);
    EXPECT_EQ(ProgressHUD::allHUDsForView(step->view()).size(), 1u);
    // Counts the overlays on all views, so a second one on the home or the window would be noticed
    // too.
    EXPECT_EQ(ProgressHUD::visibleHUDs().size(), 1u);
    update.release();
    settle();
    EXPECT_EQ(alertText(), "Thông Báo / Cập nhật thành công");
    EXPECT_TRUE(ProgressHUD::visibleHUDs().empty());
    // The accepted update removes the kept copy; while it is refused, as in the test before, the
    // copy stays.
    EXPECT_TRUE(AcceptanceKeptCopies::rows().empty());
}

// A kept copy whose stored text is damaged is not sent as an empty
// acceptance and deleted: the user is told and the row stays.
// Step 2 never sends without its four photographs, and only photo objects
// are photographs.
TEST_F(AcceptanceHomeTest, ADamagedKeptCopyIsNotSentAndStaysListed) {
    // The first photograph still to send, the others stored.
    json whole = wholeKeptCopy();
    // With "image" data and a name in place of a link, this photograph would have to be uploaded,
    // so the list of damaged copies also covers damage to unsent photographs.
    whole["images"][0] = json{{"image", keptcopies::jpegText()},
                              {"label", AcceptanceUpload::slotLabels()[0]},
                              {"name", "IOS_NghiemThu_KH-01_TD1_20261216_1"}};
    // Builds pairs of a name and a damaged text from three helpers joined into one list. The name
    // goes into the trace and tells which kind of damage failed.
    const auto damaged = keptcopies::together(
        keptcopies::together(keptcopies::of(whole, "/tdName", "/images",
                                            {json::array(), json::array({1, 2, 3, 4}),
                                             json::array({{{"link", "k0"}, {"label", "tongquan"}}})}),
                             keptcopies::photosOf(whole, {"/images", "/images/0", "image", "/note"})),
        keptcopies::acceptanceOf(whole));
    backend.onGetPrefix(kPointsPath, acctest::answer("0", "", json::array()));
    // The server would accept an update, so nothing but the check on the phone can keep a damaged
    // copy from going out and being deleted.
    backend.on("POST", "/DoriDararid.svc/NghiemThuHT_UpdateInfo", acctest::answer("0", "Cập nhật thành công"));
    auto home = open();
    for (const auto& [name, text] : damaged) {
        SCOPED_TRACE(name);
        // Leaves the damaged copy as the only row, so row 0 of the table is surely this one and
        // the count of 1 below has a meaning.
        for (const auto& row : AcceptanceKeptCopies::rows()) AcceptanceKeptCopies::remove(row);
        ASSERT_TRUE(CoreDataHandler::getInstance()->insertAcceptance(text));
        ASSERT_TRUE(driver.selectSegment("acceptanceSegment", 1));
        settle();
        ASSERT_TRUE(driver.selectRow("acceptanceUploadLaterTbl", 0, 0));
        ASSERT_TRUE(driver.pressAlertButton("Upload"));
        settle();
        EXPECT_EQ(alertText(), "Thông Báo / Không có dữ liệu!");
        ASSERT_TRUE(driver.pressAlertButton("OK"));
        settle();
        // Neither request may have been made: photographs sent before the damage is noticed would
        // be as wrong as an empty update.
        EXPECT_TRUE(backend.requestsTo("POST", "/DoriDararid.svc/NghiemThuHT_UpdateInfo").empty());
        EXPECT_TRUE(backend.requestsTo("POST", "/files/upload").empty());
        auto rows = AcceptanceKeptCopies::rows();
        EXPECT_EQ(rows.size(), 1u) << "the row stays";
        if (!rows.empty()) {
            // The text must be the same character for character; the failed try may not repair it
            // or write it back in another form.
            EXPECT_EQ(rows[0].acc_dataJson(), text);
        }
        EXPECT_TRUE(ProgressHUD::visibleHUDs().empty());
        EXPECT_TRUE(home->navigationItem()->leftBarButtonItem()->isEnabled());
        // Back to the first page, so that the next pass enters the kept page afresh with its own
        // row.
        ASSERT_TRUE(driver.selectSegment("acceptanceSegment", 0));
    }
}

TEST_F(AcceptanceHomeTest, ThePointTableEndsAboveTheKeyboardAndThePlanTableFitsOverIt) {
    backend.onGetPrefix(kPointsPath, acctest::answer("0", "", json::array()));
    json plans = json::array();
    // Forty rows are more than fit between the field and the keyboard, which forces the plan table
    // to be cut.
    for (int i = 0; i < 40; ++i) plans.push_back({{"ID", i}, {"PlanCode", "KH/" + std::to_string(i)}});
    backend.on("GET", "/gw/getplancodeapi/api/GetPlanCode", acctest::answer("0", "", plans));
    auto home = open();
    auto step = home->acceptanceStepOneVC();
    ASSERT_TRUE(step);
    const CGFloat viewHeight = step->view()->bounds().size.height;
    // The space between the lower edge of the point table and that of the view. It is worked out
    // at each call, so the same lambda serves with and without the keyboard.
    auto bottomDistance = [&] {
        CGRect frame = step->tb_points()->frame();
        return viewHeight - frame.origin.y - frame.size.height;
    };

    ASSERT_TRUE(driver.typeText("tf_ke_hoach", "K"));
    ASSERT_TRUE(testenv::pumpUntil([&] { return !step->tb_plan()->isHidden(); }));
    settle();
    // Cut to whole points, because the kept height is compared for equality below and a fraction
    // would make that fail.
    const CGFloat keyboard = static_cast<CGFloat>(static_cast<long>(UIKeyboardFrameOnScreen().size.height));
    EXPECT_TRUE(AcepptanceStepOneController::isKeyboardShown());
    EXPECT_EQ(AcepptanceStepOneController::lastKeyboardHeight(), keyboard);
    // The table ends 10 points above the keyboard: with a keyboard of 300 points the distance
    // would be 310. Half a point is allowed for rounding.
    EXPECT_NEAR(bottomDistance(), keyboard + 10, 0.5);
    const CGFloat planBottom = step->tb_plan()->frame().origin.y + step->tb_plan()->frame().size.height;
    // The full height would be 40 rows of 45 points, scaled to the screen. A smaller height shows
    // that the table was cut to the space and did not grow behind the keyboard.
    EXPECT_LT(step->tb_plan()->frame().size.height, 40 * ShareFunctions::resizeByScreen(45)) << "forty rows do not fit";
    EXPECT_LE(planBottom, UIScreen::mainScreen().bounds().size.height - keyboard - 10);

    step->view()->endEditing(true);
    settle();
    EXPECT_FALSE(AcepptanceStepOneController::isKeyboardShown());
    // With the keyboard gone only the margin of 10 points is left, so the earlier shift was taken
    // back in full.
    EXPECT_NEAR(bottomDistance(), 10, 0.5);
    EXPECT_EQ(AcepptanceStepOneController::lastKeyboardHeight(), keyboard) << "the last height is kept";
}

TEST_F(AcceptanceHomeTest, BackToStepOneAndOnAgainOnTheSamePointSetKeepsStepTwo) {
    backend.onGetPrefix(kPointsPath,
                        acctest::answer("0", "", json::array({acctest::point("TD1", "0"), acctest::point("TD2", "0")})));
    ShareFunctions::savePlanData("KH-01");
    auto home = open();
    ASSERT_TRUE(driver.selectRow("tb_points", 0, 0));
    ASSERT_TRUE(driver.tap("ic_next"));
    settle();
    // Next has put the chosen point into the form, and step 2 will write its entries into that
    // same form.
    auto form = ShareValues::instance()->acceptanceModel();
    EXPECT_EQ(form->tdName(), "TD1");
    auto step = stepTwoAtThePin();
    fillStepTwo(step);
    // Going back takes the step 2 screen away, so what was typed can survive only in the form.
    ASSERT_TRUE(driver.tap("ic_prev"));
    settle();
    ASSERT_EQ(navigation->topViewController(), home);

    // Next again on the same point set: nothing is emptied.
    ASSERT_TRUE(driver.tap("ic_next"));
    settle();
    // Fetched again, since Next could have put a new form in place of the one read earlier.
    form = ShareValues::instance()->acceptanceModel();
    EXPECT_EQ(form->tdName(), "TD1");
    EXPECT_EQ(form->note(), "Đo tại hộp phối quang");
    for (size_t slot = 0; slot < 4; ++slot)
        EXPECT_TRUE(std::holds_alternative<std::shared_ptr<PhotoUpload>>(form->mArrayImage()[slot])) << slot;
    // A new screen object. Its power, note and photographs can only come from the form, not from
    // the fields of the first screen.
    auto again = stepTwoAtThePin();
    EXPECT_EQ(again->tf_capacity()->text(), "-18.5");
    EXPECT_EQ(again->tv_note()->text(), "Đo tại hộp phối quang");
    for (size_t slot = 0; slot < 4; ++slot) EXPECT_TRUE(again->grid()->isFilled(slot)) << slot;
    ASSERT_TRUE(driver.tap("ic_prev"));
    settle();

    // Another point set starts afresh.
    ASSERT_TRUE(driver.selectRow("tb_points", 0, 1));
    ASSERT_TRUE(driver.tap("ic_next"));
    settle();
    form = ShareValues::instance()->acceptanceModel();
    EXPECT_EQ(form->tdName(), "TD2");
    EXPECT_EQ(form->power(), "");
    EXPECT_EQ(form->note(), "");
    // std::monostate is the empty slot, holding neither a new photograph nor the link of a stored
    // one.
    for (const auto& slot : form->mArrayImage()) EXPECT_TRUE(std::holds_alternative<std::monostate>(slot));
}

TEST_F(AcceptanceHomeTest, AfterASendLostInTransportTheSamePointSetShowsItsStoredPhotographs) {
    backend.onGetPrefix(kPointsPath, acctest::answer("0", "", json::array({acctest::point("TD1", "0")})));
    // One answer for each upload, given in turn: the first photograph gets the key "k0", the last
    // "k3". The keys tell later whether each slot got its own.
    backend.on("POST", "/files/upload",
               std::vector<FakeResponse>{acctest::stored("k0"), acctest::stored("k1"), acctest::stored("k2"),
                                         acctest::stored("k3")});
    // The connection ends without an answer, so the app cannot know whether the update was taken.
    // The four photographs were stored before it.
    backend.on("POST", "/DoriDararid.svc/NghiemThuHT_UpdateInfo", FakeResponse::dropped());
    // Turns a key into a place to download from. The text has three parts split by "|", and the
    // last carries the port of the test's own server, so the download comes back here.
    backend.on("GET", "/files/api/partner/getFileByKey",
               FakeResponse::json(FakeBackend::envelopeResults(
                   "0", "", json{{"link_download", "k|image|127.0.0.1:" + std::to_string(backend.port()) +
                                                       "/files/download/photo"}}
                                .dump())));
    auto jpeg = UIImageJPEGRepresentation(UIImage::imageWithRGBA(8, 8, std::vector<uint8_t>(8 * 8 * 4, 90)), 0.9);
    backend.on("GET", "/files/download/photo",
               FakeResponse::text(std::string(jpeg.begin(), jpeg.end()), 200, "image/jpeg"));
    ShareFunctions::savePlanData("KH-01");
    auto home = open();
    ASSERT_TRUE(driver.selectRow("tb_points", 0, 0));
    ASSERT_TRUE(driver.tap("ic_next"));
    settle();
    auto step = stepTwoAtThePin();
    fillStepTwo(step);
    ASSERT_TRUE(driver.tap("ic_upload"));
    Clock::advance(0.4);  // the checks run 0.3 s after the press
    // rfind() with position 0 tests the start of the text only: the title is fixed, the message
    // after it is left open.
    ASSERT_TRUE(testenv::pumpUntil([&] { return alertText().rfind("Có lỗi xảy ra / ", 0) == 0; }));
    settle();
    EXPECT_EQ(backend.requestsTo("POST", "/files/upload").size(), 4u);
    EXPECT_EQ(navigation->topViewController(), home) << "back at the root";
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    settle();

    // The row is not chosen again: the same point set is still selected, so Next goes on with its
    // form.
    ASSERT_TRUE(driver.tap("ic_next"));
    settle();
    auto form = ShareValues::instance()->acceptanceModel();
    ASSERT_EQ(form->mArrayImage().size(), 4u);
    for (size_t slot = 0; slot < 4; ++slot) {
        // get_if gives null when the slot holds something else. After the send, a slot must hold
        // the link of the stored photograph, so a second send need not upload it again.
        const auto* stored = std::get_if<std::shared_ptr<LinkImageModel>>(&form->mArrayImage()[slot]);
        ASSERT_TRUE(stored && *stored) << slot;
        EXPECT_EQ((*stored)->link(), "k" + std::to_string(slot));
    }
    EXPECT_EQ(form->power(), "-18.5");
    auto again = stepTwoAtThePin();
    // The pictures are fetched by their keys after the screen has opened, so the slots fill one
    // after another and the test pumps until all four are there.
    ASSERT_TRUE(testenv::pumpUntil([&] {
        for (size_t slot = 0; slot < 4; ++slot)
            if (!again->grid()->isFilled(slot)) return false;
        return true;
    }));
    EXPECT_EQ(again->tf_capacity()->text(), "-18.5");
    // No alert may have come up on the way back into step 2, such as one about a photograph that
    // could not be fetched.
    EXPECT_EQ(alertText(), "");
}
