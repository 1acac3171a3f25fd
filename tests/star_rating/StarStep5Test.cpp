// Step 5: its score, the total and stars, and the submission with the
// upload of the new photographs.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "foundation/photos/PhotoRecords.h"
#include "foundation/registries/ShareData.h"
#include "platform/core/Dispatch.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/SideMenuContainer.h"
#include "foundation/utilities/SiUtils.h"
#include "star_rating/POPStarRateStep5ViewController.h"
#include "star_rating/StarRateCells.h"
#include "star_rating/StarRatingDocument.h"
#include "tests/star_rating/StarTestSupport.h"
#include "tests/support/SubmissionChecks.h"
#include "tests/support/TestEnvironment.h"

using nlohmann::json;

namespace {

// Opens step 5 on a rating that is already in the shared state, as it is when a person arrives
// from the earlier steps. The photographs from take() and the press from pressUpdate() then work
// on that same state, and postedDocument() shows what was sent.
class StarStep5Test : public StarTest {
protected:
    // The rating read into the state, a root screen and step 5 pushed on it.
    std::shared_ptr<POPStarRateStep5ViewController> openStep5(const std::vector<json>& step1) {
        // The document is read before the screen is loaded, so the step finds its groups in place.
        // Both mode flags are set to false because they are shared and may hold values from
        // another test.
        StarRatingDocument::read(*state(), startest::rating("SP-1", step1));
        ShareData::instance()->setIsStarPopComplete(false);
        ShareData::instance()->setIsStarPopWaitingObserverConfirm(false);
        // An empty screen in the place of the list. Tests compare the top controller with it to
        // tell whether the update went back or stayed on step 5.
        root = std::make_shared<UIViewController>();
        show(root);
        auto step = ScreenFactory::loadNibAs<POPStarRateStep5ViewController>("POPStarRateStep5ViewController");
        navigation->pushViewController(step, false);
        settle();
        return step;
    }
    // A new photograph in criterion `row` of step 1.
    std::shared_ptr<PhotoUpload> take(size_t row) {
        // The row is part of the name, so photographs of different rows can be told apart by the
        // file-name header of their upload.
        auto photo = startest::photo("IOS_StarPop_1_0_" + std::to_string(row) + "_20261216_" + std::to_string(row), 8);
        // The same object goes into the slot of the criterion and into the list of uploads. Both
        // are needed: the list decides what is sent, and the slot is where the document gets its
        // link from.
        state()->resultArrDataStep1()[0]->children()[row]->setPhotoSlot(StarPhotoSlot::taken(photo));
        state()->arrayImageUploadStep1().push_back(photo);
        return photo;
    }
    // Presses the button, moves the clock past the wait and lets the work run. A failed tap ends
    // only this helper, not the test that called it.
    void pressUpdate() {
        ASSERT_TRUE(driver.tap("bt_Update"));
        Clock::advance(0.4);  // the update waits 0.3 s
        settle();
    }
    // Gives the body of the latest post, or a JSON null when nothing was posted, so a test can
    // wait on it until the document has gone.
    json postedDocument() const {
        auto posts = backend.requestsTo("POST", "/apis/starpop/starPopDetail");
        return posts.empty() ? json() : json::parse(posts.back().body);
    }

    std::shared_ptr<UIViewController> root;
};

// Criteria named C0, C1 and so on, each with score "0", so that row N of the posted document is
// the criterion take(N) worked on.
std::vector<json> failingCriteria(size_t count) {
    std::vector<json> criteria;
    for (size_t i = 0; i < count; ++i) criteria.push_back(startest::criterion("C" + std::to_string(i), "0", "0"));
    return criteria;
}

}  // namespace

TEST_F(StarStep5Test, TheStepScoreIsTheTruncatedSumAndTheTotalShowsItsStars) {
    auto step = openStep5({});
    auto& groups = state()->resultArrDataStep5();
    // The scores are text and may have decimals: 10 and -2.5 add up to 7.5, which is cut to 7.
    // With 470 from step 1 and zeros for steps 2 to 4 the total is 477.
    groups[0]->children()[0]->setScore("10");
    groups[1]->children()[0]->setScore("-2.5");
    state()->setScoreStep(1, 470);
    for (int s = 2; s <= 4; ++s) state()->setScoreStep(s, 0);
    step->showResultRating();
    EXPECT_EQ(state()->scoreStep5(), 7);
    EXPECT_EQ(state()->sumScrore(), 477);
    EXPECT_EQ(step->lb_totalScrore()->text(), " 477 điểm");
    // 477 lies between the 450 that gives three stars and the 480 that gives four, so three star
    // views are expected.
    EXPECT_EQ(step->starRateView()->subviews().size(), 3u);
    EXPECT_EQ(step->starRateView()->subviews()[2]->frame().origin.x, 44);
}

TEST(StarStep5Stars, TotalsGiveOneToFiveStars) {
    // Both sides of a limit are covered: 400 gives two stars and 399 one. The lowest result is one
    // star, even for zero or a negative total.
    const std::vector<std::pair<double, int>> cases = {{500, 5}, {480, 4}, {450, 3}, {400, 2}, {399, 1}, {0, 1}, {-20, 1}};
    for (const auto& [total, stars] : cases) EXPECT_EQ(POPStarRateStep5ViewController::starsForTotal(total), stars) << total;
    EXPECT_EQ(POPStarRateStep5ViewController::totalText(479.0), " 479 điểm");
}

TEST_F(StarStep5Test, FourPhotographsAreUploadedAndFiledBeforeTheDocumentIsPosted) {
    // The answers are used in turn, one per photograph. Their delay leaves each stage of the
    // progress bar standing long enough to be seen between two looks at it.
    backend.on("POST", "/files/upload",
               std::vector<FakeResponse>{startest::stored("k0").withDelay(0.2), startest::stored("k1").withDelay(0.2),
                                         startest::stored("k2").withDelay(0.2), startest::stored("k3").withDelay(0.2)});
    backend.on("POST", "/apis/starpop/starPopDetail", startest::answer("0", "Cập nhật thành công").withDelay(0.3));
    auto step = openStep5(failingCriteria(4));
    for (size_t row = 0; row < 4; ++row) take(row);
    // The button is tapped here directly because pressUpdate() also settles, which could let the
    // uploads run before the bar is watched.
    ASSERT_TRUE(driver.tap("bt_Update"));
    Clock::advance(0.4);
    // The bar of the send's overlay as it stands while the photographs go.
    std::vector<float> bar;
    ASSERT_TRUE(testenv::pumpUntil(
        [&] {
            auto shown = ProgressHUD::visibleHUDs();
            auto overlay = shown.empty() ? nullptr : shown.back();
            // Notes a value only when it differs from the last one, so the many looks during one
            // upload leave a single entry. The watch ends when the alert with the outcome appears.
            if (overlay && (bar.empty() || bar.back() != overlay->progress())) bar.push_back(overlay->progress());
            return driver.topAlert().has_value();
        },
        10));
    settle();
    // Each of the four photographs moves the bar by a quarter. Quarters are exact in a float, so
    // comparing for equality is sound here.
    EXPECT_EQ(bar, (std::vector<float>{0, 0.25, 0.5, 0.75, 1}));
    auto requests = backend.requests();
    // At least four uploads and the post. The last request is checked by its path, which proves
    // the order: the links have to be known before the document can carry them.
    ASSERT_GE(requests.size(), 5u);
    EXPECT_EQ(requests.back().path, "/apis/starpop/starPopDetail") << "the document goes last";
    EXPECT_EQ(backend.requestsTo("POST", "/files/upload").size(), 4u);
    json criteria = postedDocument()["data"]["data"]["step1"]["data"][0]["data1"];
    // The keys k0 to k3 were handed out in the order of the uploads, so finding each at its own
    // row shows that the photographs went in row order and that no link landed on another
    // criterion.
    for (size_t row = 0; row < 4; ++row)
        EXPECT_EQ(criteria[row]["images"], json::array({{{"link", "k" + std::to_string(row)}, {"label", "danhgia"}}}));
    EXPECT_EQ(alertText(), "Thông Báo / Cập nhật thành công");
}

TEST_F(StarStep5Test, OnlyCodeZeroClearsTheRatingAndReturnsToTheList) {
    struct Case {
        std::string code;
        std::string message;
        std::string alert;
        bool cleared;
        std::vector<std::string> buttons;
    };
    // A lost session offers the sign-in, as the lists do; an accepted
    // rating without a message still reads as a success.
    const std::vector<Case> cases = {
        {"0", "Đã lưu", "Thông Báo / Đã lưu", true, {"OK"}},
        {"0", "", "Thông Báo / Thực hiện thành công.", true, {"OK"}},
        {"5", "Không lưu được", "Thông Báo / Không lưu được", false, {"OK"}},
        {"5", "", "Thông Báo / Dịch vụ từ chối yêu cầu (mã 5).", false, {"OK"}},
        {"3", "Không lưu được", "Thông Báo / Mất session, vui lòng đăng nhập lại!", false, {"Đăng nhập", "Cancel"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("code " + c.code + ", \"" + c.message + "\"");
        backend.on("POST", "/apis/starpop/starPopDetail", startest::answer(c.code, c.message));
        // The rating is read again for each case, since an accepted update empties the state and
        // the next case needs a criterion to send.
        auto step = openStep5({startest::criterion("C1", "50", "1")});
        pressUpdate();
        ASSERT_TRUE(testenv::pumpUntil([&] { return driver.topAlert().has_value(); }));
        EXPECT_EQ(alertText(), c.alert);
        EXPECT_EQ(state()->resultArrDataStep1().empty(), c.cleared);
        EXPECT_EQ(driver.topAlert()->buttons, c.buttons);
        // The last button is "OK", or "Cancel" for the lost session, so the sign-in is not taken
        // up and the step can be checked as it was left.
        ASSERT_TRUE(driver.pressAlertButton(c.buttons.back()));
        settle();
        // One flag covers both effects of code "0": the state is emptied and the root screen is
        // back on top. With the other codes the rating stays in place, and the button can be
        // pressed again.
        EXPECT_EQ(navigation->topViewController() == root, c.cleared);
        EXPECT_TRUE(step->bt_Update()->isEnabled());
        window->setRootViewController(nullptr);
        backend.clearRequests();
    }
}

// The update answered "session lost" while a tapped banner waits, given up
// by "Đăng nhập": the sign-in screen is on top and stays there, and the
// banner of the session that ended opens nothing.
TEST_F(StarStep5Test, AnUpdateWhoseSessionIsGivenUpLeavesTheSignInScreenOnTop) {
    // The message "Hết phiên" does not appear in the expected prompt: code "3" shows the fixed
    // text for a lost session whatever the service wrote.
    backend.on("POST", "/apis/starpop/starPopDetail", startest::answer("3", "Hết phiên"));
    openStep5({startest::criterion("C1", "50", "1")});
    auto container = testenv::putInSideMenu(*window, navigation);
    settle();
    testenv::expectSessionGivenUp({backend, driver, *container}, "/apis/starpop/starPopDetail",
                                  [&] {
                                      ASSERT_TRUE(driver.tap("bt_Update"));
                                      Clock::advance(0.4);  // the update waits 0.3 s
                                  },
                                  {{"Mất session, vui lòng đăng nhập lại!", "Đăng nhập"}});
}

TEST_F(StarStep5Test, ARefusedPhotographStopsTheRunAndARetrySendsOnlyWhatIsLeft) {
    // The answers run across both presses: the first photograph is stored as k0, the second is
    // refused with code "1", and the third answer serves the second photograph when it is sent
    // again.
    backend.on("POST", "/files/upload",
               std::vector<FakeResponse>{startest::stored("k0"),
                                         FakeResponse::json(FakeBackend::envelopeResults("1", "Từ chối", "null")),
                                         startest::stored("k1")});
    backend.on("POST", "/apis/starpop/starPopDetail", startest::answer("0", "Đã lưu"));
    auto step = openStep5(failingCriteria(2));
    take(0);
    auto second = take(1);
    pressUpdate();
    ASSERT_TRUE(testenv::pumpUntil([&] { return driver.topAlert().has_value(); }));
    settle();
    EXPECT_EQ(alertText(), "Có lỗi xảy ra / Upload hình thất bại!");
    EXPECT_TRUE(backend.requestsTo("POST", "/apis/starpop/starPopDetail").empty()) << "nothing is posted";
    // A photograph leaves the list of uploads once it is stored. Only the refused one remains, and
    // that is what lets the retry skip the first.
    EXPECT_EQ(state()->arrayImageUploadStep1(), std::vector<std::shared_ptr<PhotoUpload>>{second});
    ASSERT_TRUE(driver.pressAlertButton("OK"));

    // With the earlier requests gone, the count of uploads below covers the retry alone.
    backend.clearRequests();
    pressUpdate();
    ASSERT_TRUE(testenv::pumpUntil([&] { return !postedDocument().is_null(); }));
    auto uploads = backend.requestsTo("POST", "/files/upload");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].header("file-name"), second->name());
    json criteria = postedDocument()["data"]["data"]["step1"]["data"][0]["data1"];
    // This link comes from the first run. It had been filed in the slot before the second
    // photograph was refused, and it survived until the document was finally posted.
    EXPECT_EQ(criteria[0]["images"][0]["link"], "k0");
    EXPECT_EQ(criteria[1]["images"][0]["link"], "k1");
}

TEST_F(StarStep5Test, TheFreeTextKeepsAboveTheKeyboardAndComesBackAfter) {
    auto step = openStep5({});
    // The free text is row 0 of the third group, so the test stops here if that group is absent
    // rather than asking the table for a missing section.
    ASSERT_GT(state()->resultArrDataStep5().size(), 2u);
    auto cell = std::dynamic_pointer_cast<AttributeRateOtherCell>(
        step->tb_outsidePOP()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 2)));
    ASSERT_TRUE(cell);
    ASSERT_TRUE(driver.typeText("tv_comment@2.0", "Cửa hỏng"));
    ASSERT_TRUE(testenv::settle());
    // The height is read while the keyboard is up, after settling, since the margin of the cell is
    // expected to match it exactly.
    CGFloat keyboard = UIKeyboardFrameOnScreen().size.height;
    EXPECT_EQ(cell->margin_bottom_tv_comment()->constant(), keyboard);
    // While typing, the content is as high as the whole screen; once editing ends, the margin
    // returns to 0 and the content to the height of the step's view.
    EXPECT_EQ(step->tb_outsidePOP()->contentSize().height, SiUtils::getScreenFrameSize().height);
    ASSERT_TRUE(driver.endEditing());
    ASSERT_TRUE(testenv::settle());
    EXPECT_EQ(cell->margin_bottom_tv_comment()->constant(), 0);
    EXPECT_EQ(step->tb_outsidePOP()->contentSize().height, step->view()->frame().size.height);
}

TEST_F(StarStep5Test, ASlowUpdateIsOneSubmissionWithOrWithoutPhotographs) {
    using Case = testenv::AnsweredSendCase;
    // Each case has a name, whether a photograph goes along, and the code and message of the
    // answer. The refused case checks that the update is also sent just once when it fails.
    const std::vector<Case> cases = {
        {"star rating, every criterion passed", false, "0", "Cập nhật thành công"},
        {"star rating with a photograph", true, "0", "Cập nhật thành công"},
        {"star rating refused", false, "5", "Sai dữ liệu"},
    };
    for (const auto& c : cases) {
        const bool photographed = c.photographs;
        const bool accepted = c.code == "0";
        backend.on("POST", "/files/upload", startest::stored("k0"));
        backend.on("POST", "/apis/starpop/starPopDetail", startest::answer(c.code, c.message));
        auto step = openStep5({startest::criterion("C0", "50", "1")});
        // The criterion has passed, yet its photograph must still be uploaded: uploads follow the
        // list of new photographs, not the score.
        if (photographed) take(0);
        auto container = testenv::putInSideMenu(*window, navigation);
        settle();

        testenv::SubmissionRow row;
        row.name = c.name;
        // The request of interest is the post of the document, so in the case with a photograph
        // the upload has already been answered by then.
        row.heldPath = "/apis/starpop/starPopDetail";
        // The update waits 0.3 s after the press.
        testenv::sendByDelayedButton(row, driver, "bt_Update", [&] {
            step->bt_Update()->sendActionsForControlEvents(UIControlEventTouchUpInside);
        });
        row.outcome = c.message;
        // These checks use variables of this pass by reference, so they have to run before the
        // pass ends; expectOneSubmission is called within it for that reason.
        row.afterOutcome = [&] {
            EXPECT_EQ(navigation->topViewController() == root, accepted) << "the list once a success was read";
            EXPECT_EQ(backend.requestsTo("POST", "/apis/starpop/starPopDetail").size(), 1u);
            EXPECT_EQ(backend.requestsTo("POST", "/files/upload").size(), photographed ? 1u : 0u);
            EXPECT_EQ(state()->resultArrDataStep1().empty(), accepted) << "only a success clears the rating";
            EXPECT_TRUE(step->bt_Update()->isEnabled());
        };
        testenv::expectOneSubmission({backend, driver, *container}, row);
        // Removes the screens and requests of this case, so the counts of the next one start from
        // zero.
        window->setRootViewController(nullptr);
        backend.clearRequests();
    }
}

// A rating with two new photographs, updated; the person gives the session
// up ("Huỷ" on the probe's prompt) while its first photograph is out, and
// someone signs in on the sign-in screen. The same person: the update goes
// on in the new session and returns to the list once read. Another person:
// a rating keeps nothing for later, so it goes with the screens of the
// person before: nothing more goes and nothing of it shows.
TEST_F(StarStep5Test, AnUpdateOutWhenAnotherPersonSignsInStopsAndShowsNothingOfIt) {
    for (bool samePerson : {true, false}) {
        // Set again for each pass, as the first may have used up both answers: the second must
        // also begin with k0.
        backend.on("POST", "/files/upload", std::vector<FakeResponse>{startest::stored("k0"), startest::stored("k1")});
        backend.on("POST", "/apis/starpop/starPopDetail", startest::answer("0", "Cập nhật thành công"));
        auto step = openStep5(failingCriteria(2));
        take(0);
        take(1);
        auto container = testenv::putInSideMenu(*window, navigation);
        settle();
        backend.clearRequests();

        testenv::SubmissionRow row;
        row.name = "star rating with photographs";
        // Here the upload is the request to watch, not the document, so the change of session
        // falls while one photograph is out and another is still waiting.
        row.heldPath = "/files/upload";
        // The update waits 0.3 s after the press.
        testenv::sendByDelayedButton(row, driver, "bt_Update", [&] {
            step->bt_Update()->sendActionsForControlEvents(UIControlEventTouchUpInside);
        });
        row.sendAgain = nullptr;
        row.outcome = "Cập nhật thành công";
        // What must hold when the same person returns: both photographs and the document have
        // gone, with none sent twice, and the list is back on top.
        row.afterOutcome = [&] {
            EXPECT_EQ(backend.requestsTo("POST", "/files/upload").size(), 2u) << "each photograph went once";
            EXPECT_EQ(backend.requestsTo("POST", "/apis/starpop/starPopDetail").size(), 1u) << "the rating went once";
            EXPECT_EQ(navigation->topViewController(), root) << "the list once the success was read";
        };
        // What must hold for another person: the one upload already out cannot be taken back, but
        // the second photograph and the document never follow.
        auto kept = [&] {
            EXPECT_EQ(backend.requestsTo("POST", "/files/upload").size(), 1u) << "only the photograph out went";
            EXPECT_TRUE(backend.requestsTo("POST", "/apis/starpop/starPopDetail").empty()) << "the rating never went";
        };
        testenv::expectSendWhenSomeoneSignsIn({backend, driver, *container}, row, samePerson, kept);
        // A row that failed may leave its send out: the next starts on nothing of it.
        if (HasFailure()) return;
        window->setRootViewController(nullptr);
        backend.clearRequests();
    }
}
