// Step 2's rules: the power field, the checks before sending, the photo
// names; and what the screen shows of the form.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "acceptance/AcceptanceUpload.h"
#include "acceptance/AcepptanceStepTwoController.h"
#include "foundation/controls/PhotoViewers.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/records/AcceptanceRecords.h"
#include "foundation/registries/ShareValues.h"
#include "platform/core/Dispatch.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/SideMenuContainer.h"
#include "tests/acceptance/AcceptanceTestSupport.h"
#include "tests/support/SubmissionChecks.h"
#include "tests/support/TestEnvironment.h"

// Feeds the field's text, the range to be replaced and the typed text to shouldChangePower, which
// decides before the change is made. A range of length 0 is an insertion at that location.
TEST(AcceptancePowerTest, TypingRules) {
    struct Case {
        std::string current;
        NSRange range;
        std::string typed;
        bool accepted;
    };
    // A separator needs a digit before it, and a second one of either kind is refused. A minus
    // goes in at location 0, so "1" can become "-1" but not "1-". Text inserted in one piece is
    // not held to the one-separator rule: "1.2,3-4" passes. The length may reach 100 characters:
    // 99 + 1 is accepted, 100 + 1 is not.
    const std::vector<Case> cases = {
        {"", {0, 0}, "1", true},        {"", {0, 0}, ".", false},        {"", {0, 0}, ",", false},
        {"1", {1, 0}, ".", true},       {"1", {1, 0}, ",", true},        {"1.", {2, 0}, ",", false},
        {"1,5", {3, 0}, ".", false},    {"", {0, 0}, "-", true},         {"-", {1, 0}, ".", false},
        {"-", {1, 0}, "-", false},      {"1", {1, 0}, "-", false},       {"1", {0, 0}, "-", true},
        {"-1", {2, 0}, ".", true},      {"12", {2, 0}, "a", false},      {"", {0, 0}, "1.2,3-4", true},
        {std::string(99, '1'), {99, 0}, "1", true}, {std::string(100, '1'), {100, 0}, "1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("'" + c.current + "' + '" + c.typed + "'");
        EXPECT_EQ(AcepptanceStepTwoController::shouldChangePower(c.current, c.range, c.typed), c.accepted);
    }
}

TEST(AcceptancePowerTest, EndOfEditing) {
    // A separator left at the end is dropped, a comma inside becomes a point, and a lone minus
    // counts as nothing typed.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"12.", "12"}, {"12,", "12"}, {"1,5", "1.5"}, {"-", ""}, {"-3.25", "-3.25"}, {"", ""},
    };
    for (const auto& [typed, shown] : cases) EXPECT_EQ(AcepptanceStepTwoController::endEditingPower(typed), shown);
}

// checkFinishStepTwo returns 0 when the form may go, else the number of the check that stopped it,
// which lackInfoMessage turns into the alert's text.
TEST(AcceptanceStepTwoChecksTest, TheFirstFailingCheckWins) {
    AcceptanceModel full;
    std::vector<AcceptancePhotoSlot> slots;
    for (const char* label : AcceptanceModel::kSlotKeys) slots.emplace_back(acctest::photo("p", label));
    full.setMArrayImage(slots);
    full.setPlanCode("KH-01");
    full.setTdName("HCM-TD01");
    AcceptanceModel missing = full;
    // Copied from full before any slot is emptied, so the blank name is its one fault and code 5
    // can come from nothing else.
    AcceptanceModel noPoint = full;
    noPoint.setTdName(" ");
    auto lacking = slots;
    // std::monostate is how a slot says it holds no photograph; the array keeps its length, so the
    // check must look at the contents and not at the size.
    lacking[2] = std::monostate{};
    missing.setMArrayImage(lacking);
    struct Case {
        const AcceptanceModel* form;
        std::string power, position;
        int code;
    };
    // Codes: 1 a photograph missing, 2 no power, 3 no position, 4 a power over ten characters, 5
    // no point name. The first row lacks photograph, power and position and gets 1; the second
    // lacks the last two and gets 2. Eleven digits give 4, ten pass.
    const std::vector<Case> cases = {
        {&missing, "", "", 1},
        {&full, "", "", 2},
        {&full, "-12", "", 3},
        {&full, "12345678901", "(1, 2)", 4},
        {&full, "1234567890", "(1, 2)", 0},
        // Checked as a kept copy is: blanks are no capacity, a position is
        // two numbers, a point of blanks is none.
        {&full, "   ", "(1, 2)", 2},
        {&full, "12", "không có vị trí", 3},
        {&full, "12", "(1)", 3},
        {&noPoint, "12", "(1, 2)", 5},
    };
    for (const auto& c : cases) EXPECT_EQ(AcepptanceStepTwoController::checkFinishStepTwo(*c.form, c.power, c.position), c.code);
    EXPECT_EQ(AcepptanceStepTwoController::lackInfoMessage(1), "Bạn chưa cập nhật đủ 4 hình, vui lòng cập nhật lại!");
    EXPECT_EQ(AcepptanceStepTwoController::lackInfoMessage(4),
              "Công suất nhập không được quá 10 ký tự, vui lòng cập nhật lại!");
    EXPECT_EQ(AcepptanceStepTwoController::lackInfoMessage(5), "Không có dữ liệu!");
}

TEST(AcceptanceStepTwoChecksTest, PhotoNamesLoseDotsAndSlashesAndBlanksBecomeAt) {
    // In the plan code "KH 01/A" the blank turns into "@" and the slash goes, giving "KH@01A";
    // "TD.5" loses its dot. The four parts are then joined with underscores behind the fixed
    // prefix.
    EXPECT_EQ(AcepptanceStepTwoController::photoName("KH 01/A", "TD.5", "20261216", "1765900000123"),
              "IOS_AcceptanceInfrastructure_KH@01A_TD5_20261216_1765900000123");
}

class AcceptanceStepTwoScreenTest : public AcceptanceTest {};

TEST_F(AcceptanceStepTwoScreenTest, TheGridShowsTheFormsSlotsWithTheirCaptions) {
    auto form = std::make_shared<AcceptanceModel>();
    form->setTdName("HCM-TD01");
    form->setPower("-12.5");
    // Starting from the form's own array keeps the other slots empty, which the check of slot 0
    // relies on.
    auto slots = form->mArrayImage();
    slots[1] = acctest::photo("IOS_x", "bentrong");
    form->setMArrayImage(slots);
    ShareValues::instance()->setAcceptanceModel(form);
    auto step = ScreenFactory::loadNibAs<AcepptanceStepTwoController>(AcepptanceStepTwoController::kNibName);
    show(step);
    EXPECT_EQ(step->title(), "HCM-TD01");
    EXPECT_EQ(step->tf_capacity()->text(), "-12.5");
    EXPECT_EQ(step->grid()->arrTitle(), (std::vector<std::string>{"Bên ngoài", "Bên trong", "Coupler", "Đo công suất"}));
    EXPECT_FALSE(step->grid()->isFilled(0));
    // Comparing shared pointers compares addresses: the grid must hold the very photograph object
    // of the form, not an equal copy.
    EXPECT_EQ(step->grid()->arrUpload()[1], std::get<std::shared_ptr<PhotoUpload>>(form->mArrayImage()[1]));
    EXPECT_EQ(step->tv_placeholder()->text(), "Ghi chú");
    // Deleting a slot empties the form's slot.
    step->grid()->deleteImage(1);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(form->mArrayImage()[1]));
}

// Covers the two kinds of filled slot: a PhotoUpload opens with its picture in memory, a
// LinkImageModel opens by its link. In both, the viewer stays up until its dismiss handler is run.
TEST_F(AcceptanceStepTwoScreenTest, AFilledSlotOpensItsPhotoSlidingUpAndItsCloseTakesItDown) {
    auto form = std::make_shared<AcceptanceModel>();
    auto stored = std::make_shared<LinkImageModel>();
    stored->setTitle("tongquan");
    stored->setLink("photos.example/td/1.jpg");
    auto slots = form->mArrayImage();
    slots[0] = stored;
    auto shot = acctest::photo("IOS_x", "bentrong");
    // Four bytes a pixel: 2 x 2 x 4 = 16, the length of the buffer.
    shot->setImage(UIImage::imageWithRGBA(2, 2, std::vector<uint8_t>(16, 200)));
    slots[1] = shot;
    form->setMArrayImage(slots);
    ShareValues::instance()->setAcceptanceModel(form);
    auto step = ScreenFactory::loadNibAs<AcepptanceStepTwoController>(AcepptanceStepTwoController::kNibName);
    show(step);

    // A new photograph: the photo viewer with the slot's picture.
    step->grid()->didSelectItemAtIndexPath(step->collection_image(), NSIndexPath{0, 1});
    // The cast yields null for another kind of popup, so the assertion after it checks both that
    // something opened and that it is the viewer for new photographs.
    auto photo = std::dynamic_pointer_cast<ShowBigPhotoViewController>(PopupPresenter::topPopup());
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->view()->frame(), step->view()->frame());
    EXPECT_TRUE(photo->image());
    ASSERT_TRUE(photo->dismissHandlers());
    // The first pair of parentheses fetches the handler, the second runs it, as closing the viewer
    // would.
    photo->dismissHandlers()();
    EXPECT_FALSE(PopupPresenter::isShown(photo));

    // A stored photograph whose link is an address: the server viewer on it.
    step->grid()->place(0, shot);
    // The grid has just been given a picture for slot 0. Writing the stored photograph back to the
    // form leaves a filled slot in the grid whose form entry is the link that the viewer must
    // show.
    slots[0] = stored;
    form->setMArrayImage(slots);
    step->grid()->didSelectItemAtIndexPath(step->collection_image(), NSIndexPath{0, 0});
    auto big = std::dynamic_pointer_cast<ShowBigImageViewController>(PopupPresenter::topPopup());
    ASSERT_TRUE(big);
    EXPECT_EQ(big->url(), "photos.example/td/1.jpg");
    big->dismissHandler()();
    EXPECT_FALSE(PopupPresenter::isShown(big));
}

// Runs three endings over five typed values. The finished text must be the same in the field, in
// the form, in the request and in the kept copy, so no path may read the raw text before the
// editing has ended.
TEST_F(AcceptanceStepTwoScreenTest, ThePowerIsKeptAndSentFinishedWhateverEndsTheEditing) {
    // Typed as shown, then left by moving to the note, by Upload or by
    // "Upload sau": the same finished value every time.
    const std::vector<std::pair<std::string, std::string>> powers = {
        {"12,5", "12.5"}, {"12.", "12"}, {"-3,25", "-3.25"}, {"-", ""}, {"7", "7"},
    };
    backend.on("POST", "/files/upload", acctest::stored("k"));
    backend.on("POST", "/DoriDararid.svc/NghiemThuHT_UpdateInfo", acctest::answer("0", "Thành công"));
    for (const std::string ending : {"note", "Upload", "Upload sau"}) {
        for (const auto& [typed, finished] : powers) {
            SCOPED_TRACE(ending + ": '" + typed + "'");
            // One backend serves the whole loop, so earlier requests must go before this run's are
            // counted.
            backend.clearRequests();
            auto form = std::make_shared<AcceptanceModel>();
            form->setPlanCode("KH-01");
            form->setTdName("TD1");
            form->setLatlng("(21.0157, 105.7984)");
            // With four photographs, a point and a position in place, the power is the one thing
            // left that can stop the send.
            std::vector<AcceptancePhotoSlot> slots;
            for (const char* label : AcceptanceModel::kSlotKeys) slots.emplace_back(acctest::photo("IOS_p", label));
            form->setMArrayImage(slots);
            ShareValues::instance()->setAcceptanceModel(form);
            // Copies kept by earlier runs are still stored, so the checks below compare with this
            // count and not with zero.
            size_t kept = AcceptanceKeptCopies::rows().size();
            auto step = ScreenFactory::loadNibAs<AcepptanceStepTwoController>(AcepptanceStepTwoController::kNibName);
            show(step);
            ASSERT_TRUE(driver.typeText("tf_capacity", typed));
            // The field must still be in editing here; otherwise the tap that follows would not be
            // what finishes the value.
            EXPECT_TRUE(step->tf_capacity()->isFirstResponder());
            if (ending == "note") {
                ASSERT_TRUE(driver.tap("tv_note"));
                settle();
                EXPECT_EQ(step->tf_capacity()->text(), finished);
                EXPECT_EQ(form->power(), finished);
                // Moving to the note sends nothing and shows no alert, so the rest of the loop
                // does not apply.
                continue;
            }
            ASSERT_TRUE(driver.tap(ending == "Upload" ? "ic_upload" : "uploadSauBtn"));
            Clock::advance(0.4);  // the checks run 0.3 s after the press
            ASSERT_TRUE(testenv::pumpUntil([&] { return !alertText().empty(); }));
            EXPECT_EQ(step->tf_capacity()->text(), finished);
            // This is the "-" row: it finishes as an empty text, so both buttons stop at the
            // missing power, with no request and no new kept copy.
            if (finished.empty()) {
                EXPECT_EQ(alertText(), "Có lỗi xảy ra / Bạn chưa nhập công suất, vui lòng cập nhật lại!");
                EXPECT_EQ(form->power(), "");
                EXPECT_TRUE(backend.requestsTo("POST", "/DoriDararid.svc/NghiemThuHT_UpdateInfo").empty());
                EXPECT_EQ(AcceptanceKeptCopies::rows().size(), kept);
            } else if (ending == "Upload") {
                auto sent = backend.requestsTo("POST", "/DoriDararid.svc/NghiemThuHT_UpdateInfo");
                ASSERT_EQ(sent.size(), 1u);
                EXPECT_EQ(nlohmann::json::parse(sent[0].body)["power"], finished);
            } else {
                auto rows = AcceptanceKeptCopies::rows();
                // Exactly one row more than before, and the new one is read from the end of the
                // list.
                ASSERT_EQ(rows.size(), kept + 1);
                EXPECT_EQ(AcceptanceKeptCopies::document(rows.back())["power"], finished);
            }
            driver.pressAlertButton("OK");
            settle();
        }
    }
}

// Sends the step once for each case and hands the checks to expectOneSubmission. The cases differ
// in whether photographs must be uploaded first and in whether the service accepts the point set.
TEST_F(AcceptanceStepTwoScreenTest, ASlowUploadIsOneSubmissionWithOrWithoutNewPhotographs) {
    const std::string update = "/DoriDararid.svc/NghiemThuHT_UpdateInfo";
    using Case = testenv::AnsweredSendCase;
    const std::vector<Case> cases = {
        {"point set, every photograph stored", false, "0", "Thành công"},
        {"point set with new photographs", true, "0", "Thành công"},
        {"point set refused", false, "5", "Công suất không hợp lệ"},
    };
    for (const auto& c : cases) {
        const bool newPhotographs = c.photographs;
        const bool accepted = c.code == "0";
        // Registered for the stored photographs too, so that the count of 0 uploads below shows
        // that none was tried, not that none could be answered.
        backend.on("POST", "/files/upload", acctest::stored("k"));
        backend.on("POST", update, acctest::answer(c.code, c.message));
        // The stored photographs the step shows.
        backend.on("GET", "/files/api/partner/getFileByKey",
                   FakeResponse::json(FakeBackend::envelopeResults(
                       "0", "", nlohmann::json{{"link_download", "k|image|127.0.0.1:" + std::to_string(backend.port()) +
                                                                     "/files/download/photo"}}
                                    .dump())));
        auto jpeg = UIImageJPEGRepresentation(UIImage::imageWithRGBA(8, 8, std::vector<uint8_t>(8 * 8 * 4, 90)), 0.9);
        // The link given in the answer above leads to this path on the same backend, so the
        // picture of a stored photograph is fetched from the test's own port.
        backend.on("GET", "/files/download/photo",
                   FakeResponse::text(std::string(jpeg.begin(), jpeg.end()), 200, "image/jpeg"));
        auto form = acctest::sendableForm();
        if (!newPhotographs) {
            // A retry after a failure: every slot already holds its stored photograph.
            std::vector<AcceptancePhotoSlot> slots;
            for (const char* label : AcceptanceModel::kSlotKeys) {
                auto stored = std::make_shared<LinkImageModel>();
                stored->setLink(std::string("s-") + label);
                stored->setTitle(label);
                slots.emplace_back(stored);
            }
            form->setMArrayImage(slots);
        }
        ShareValues::instance()->setAcceptanceModel(form);
        // A plain screen below step two, so that leaving the step after an acceptance can be seen
        // as a return to root.
        auto root = std::make_shared<UIViewController>();
        show(root);
        auto step = ScreenFactory::loadNibAs<AcepptanceStepTwoController>(AcepptanceStepTwoController::kNibName);
        navigation->pushViewController(step, false);
        auto container = testenv::putInSideMenu(*window, navigation);
        settle();

        testenv::SubmissionRow row;
        row.name = c.name;
        row.heldPath = update;
        // The checks run 0.3 s after the press.
        testenv::sendByDelayedButton(row, driver, "ic_upload", [&] { step->uploadPressed(); });
        row.outcome = c.message;
        // The three cases traced: stored and accepted gives 0 uploads, root on top and an empty
        // power; new and accepted gives 4 uploads and the same end; refused keeps step two open
        // with the power "7", ready for another try. Each makes one update request. The lambda
        // captures the loop's locals by reference, so it must run within this pass.
        row.afterOutcome = [&] {
            EXPECT_EQ(navigation->topViewController() == root, accepted) << "the root once an acceptance was read";
            EXPECT_EQ(backend.requestsTo("POST", update).size(), 1u);
            EXPECT_EQ(backend.requestsTo("POST", "/files/upload").size(), newPhotographs ? 4u : 0u);
            EXPECT_EQ(ShareValues::instance()->acceptanceModel()->power(), accepted ? "" : "7")
                << "only an acceptance resets the form";
        };
        testenv::expectOneSubmission({backend, driver, *container}, row);
        // Takes this case's screens off the window and forgets its requests; the next case counts
        // from zero again.
        window->setRootViewController(nullptr);
        backend.clearRequests();
    }
}

// Upload stopped by a check before anything went: the stop is the upload's
// outcome, so a banner tapped meanwhile waits until it was answered and
// nothing is sent.
TEST_F(AcceptanceStepTwoScreenTest, AnUploadStoppedBeforeAnythingWentEndsWhenItsStopIsAnswered) {
    // lack takes one thing away from a form that could otherwise be sent, so message names exactly
    // the check that stops it.
    struct Case {
        const char* name;
        std::function<void(AcceptanceModel&)> lack;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"a photograph missing",
         [](AcceptanceModel& form) {
             auto slots = form.mArrayImage();
             slots[2] = std::monostate{};
             form.setMArrayImage(slots);
         },
         "Bạn chưa cập nhật đủ 4 hình, vui lòng cập nhật lại!"},
        {"no power", [](AcceptanceModel& form) { form.setPower(""); }, "Bạn chưa nhập công suất, vui lòng cập nhật lại!"},
        {"no position", [](AcceptanceModel& form) { form.setLatlng(""); },
         "Bạn chưa chọn vị trí, vui lòng cập nhật lại!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = acctest::sendableForm();
        // Done before the form is shared and the screen is loaded, so the step shows the lack from
        // the start.
        c.lack(*form);
        ShareValues::instance()->setAcceptanceModel(form);
        auto root = std::make_shared<UIViewController>();
        show(root);
        auto step = ScreenFactory::loadNibAs<AcepptanceStepTwoController>(AcepptanceStepTwoController::kNibName);
        navigation->pushViewController(step, false);
        testenv::putInSideMenu(*window, navigation);
        settle();

        testenv::TappedBanner banner;
        ASSERT_TRUE(driver.tap("ic_upload"));
        // Tapped in the 0.3 s between the press and the checks: the upload must count as running
        // from the press on, or the banner would open at once.
        banner.tap("n-held");
        Clock::advance(0.4);  // the checks run 0.3 s after the press
        ASSERT_TRUE(testenv::pumpUntil([&] { return !alertText().empty(); }));
        EXPECT_EQ(alertText(), "Có lỗi xảy ra / " + c.message);
        // The alert is up but not answered, and the submission lasts until it is, although no
        // request was made.
        EXPECT_TRUE(Submission::isRunning()) << "the stop is the upload's outcome";
        // Lets queued work run first; without it the list of opened banners could be empty just
        // because the opening had not had its turn.
        testenv::drain();
        EXPECT_TRUE(banner.opened().empty()) << "the banner waits for the stop to be answered";
        ASSERT_TRUE(driver.pressAlertButton("OK"));
        settle();
        // Pressing OK ends the submission, and that end is what releases the held banner. The
        // opening may come a little later, hence the waiting in the next check.
        EXPECT_FALSE(Submission::isRunning());
        EXPECT_TRUE(testenv::pumpUntil([&] { return !banner.opened().empty(); })) << "the held banner opens";
        EXPECT_TRUE(backend.requestsTo("POST", "/files/upload").empty()) << "nothing went";
        EXPECT_TRUE(backend.requestsTo("POST", "/DoriDararid.svc/NghiemThuHT_UpdateInfo").empty()) << "nothing went";
        window->setRootViewController(nullptr);
        settle();
    }
}
