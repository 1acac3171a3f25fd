// The criterion steps 1 to 4: switches, the photograph rule of Next, the
// step's score and photographs, and the rows' heights.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "foundation/photos/PhotoRecords.h"
#include "foundation/registries/ShareData.h"
#include "platform/ui/ScreenFactory.h"
#include "star_rating/POPStarRateStepViewController.h"
#include "star_rating/StarRatingDocument.h"
#include "tests/star_rating/StarTestSupport.h"

using nlohmann::json;

namespace {

// The tests act through the table on screen and check the shared rating state behind it; the row
// height test instead asks a bare controller.
class StarStepsTest : public StarTest {
protected:
    // Reads the rating into the state, sets the mode and shows step 1.
    std::shared_ptr<POPStarRateStepViewController> openStep1(const std::vector<json>& criteria, bool readOnly) {
        // The rating and both mode flags are in the shared state before the nib is loaded and
        // shown, so the screen finds them when it builds its table.
        StarRatingDocument::read(*state(), startest::rating("SP-1", criteria));
        ShareData::instance()->setIsStarPopComplete(readOnly);
        ShareData::instance()->setIsStarPopWaitingObserverConfirm(false);
        auto step = ScreenFactory::loadNibAs<POPStarRateStepViewController>("POPStarRateStep1ViewController");
        show(step);
        return step;
    }
    std::shared_ptr<ChildrenAttributeRateModel> criterion(size_t row) {
        // Looks in the first group, where startest::rating puts the step 1 criteria, so a row is
        // the index in the list given to openStep1. The index is not checked, and the state must
        // already hold a rating.
        return state()->resultArrDataStep1()[0]->children()[row];
    }
};

}  // namespace

TEST_F(StarStepsTest, TurningASwitchOnPassesTheCriterionWithThePlaceholderAndOffFailsIt) {
    auto step = openStep1({startest::criterion("C1", "0", "0", json::array({{{"link", "k"}, {"label", "danhgia"}}}))},
                          false);
    ASSERT_TRUE(driver.tap("switch_status@0.0"));
    auto passed = criterion(0);
    EXPECT_EQ(passed->status(), "1");
    // startest::criterion gives the bounds "0" and "50" by default: the score expected here is the
    // upper bound, and the one after switching off is the lower.
    EXPECT_EQ(passed->score(), "50");
    auto slot = passed->photoSlot();
    ASSERT_TRUE(slot.isPlaceholder());
    EXPECT_EQ(slot.link->title(), "danhgia");
    EXPECT_EQ(slot.link->link(), "");
    ASSERT_TRUE(driver.tap("switch_status@0.0"));
    EXPECT_EQ(criterion(0)->status(), "0");
    EXPECT_EQ(criterion(0)->score(), "0");
    EXPECT_TRUE(criterion(0)->photoSlot().isPlaceholder()) << "turning it off keeps the slot";
    // The stored photograph "k" is not on the test's file store: once its
    // fetch is answered, its failure alert stands over the table.
    settle();
    EXPECT_EQ(alertText(), "Có lỗi xảy ra / The operation couldn’t be completed. (HTTPDOMAIN error 404.)");
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    EXPECT_EQ(driver.tableRowTexts("tb_outsidePOP"), std::vector<std::string>{"Tiêu chí C1 | off"});
}

TEST_F(StarStepsTest, AFailingCriterionWithoutPhotographStopsNextOnlyInRatingMode) {
    struct Case {
        bool readOnly;
        bool pushed;
        std::string alert;
    };
    const std::vector<Case> cases = {
        {false, false, "Thông Báo / Vui lòng cập nhật hình ảnh đánh giá khi tiêu chí bị đánh giá không đạt"},
        {true, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.readOnly ? "read-only" : "rating");
        // No sum of these scores gives -1, so a step score that is still -1 afterwards shows that
        // Next stopped before storing one.
        state()->setScoreStep(1, -1);
        auto step = openStep1({startest::criterion("C1", "50", "1"), startest::criterion("C2", "0", "0")}, c.readOnly);
        ASSERT_TRUE(driver.tap("Tiếp"));
        settle();
        EXPECT_EQ(alertText(), c.alert);
        EXPECT_EQ(step->nextStep() != nullptr, c.pushed);
        // In read-only mode the score is stored although C2 fails without a photograph: 50 + 0 =
        // 50.
        EXPECT_EQ(state()->scoreStep1(), c.pushed ? 50 : -1);
        if (!c.pushed) {
            EXPECT_TRUE(step->nextButton()->isEnabled());
            ASSERT_TRUE(driver.pressAlertButton("OK"));
        }
        // Takes this case's screen out of its window before the next case shows a new one;
        // TearDown clears just the last window.
        window->setRootViewController(nullptr);
    }
}

TEST_F(StarStepsTest, NextStoresTheTruncatedSumAndTheNewPhotographsOfFailingCriteria) {
    // The sum is cut once, at the end: 2.7 + 2.7 = 5.4 gives 5, while cutting each score first
    // would give 4. The failing C2 counts with its score, and the empty score of C3 adds nothing.
    auto step = openStep1({startest::criterion("C1", "2.7", "1"), startest::criterion("C2", "2.7", "0"),
                           startest::criterion("C3", "", "1")},
                          false);
    auto taken = startest::photo("IOS_StarPop_1_0_1_20261216_1", 10);
    // C2 is the failing criterion in row 1, so without this photograph Next would stop with the
    // alert.
    criterion(1)->setPhotoSlot(StarPhotoSlot::taken(taken));
    ASSERT_TRUE(driver.tap("Tiếp"));
    settle();
    EXPECT_EQ(state()->scoreStep1(), 5);
    // The vectors hold shared pointers, so this compares identity: the step must hand over the
    // very object that was put in the slot.
    EXPECT_EQ(state()->arrayImageUploadStep1(), std::vector<std::shared_ptr<PhotoUpload>>{taken});
    ASSERT_NE(step->nextStep(), nullptr);
    EXPECT_EQ(navigation->topViewController(), step->nextStep());
    EXPECT_EQ(navigation->topViewController()->title(), "II. Bên trong POP");
}

TEST_F(StarStepsTest, RowHeightsFollowTheFlagsAndTheStepsLineRule) {
    // One character more than twice 38, the length at which a step 1 title still has the plain
    // height below.
    const std::string long77(77, 'a');
    struct Case {
        int step;
        std::string title;
        bool rowFlag;
        bool fullTitle;
        CGFloat height;
    };
    // With both flags set, the text height is added to 80, as in 21 * 3 + 80 = 143 for 77
    // characters. The last four cases sit on the borders: 38 characters keep 100 and 39 give 122,
    // while in step 3 35 keep 100 and 36 give 101.
    const std::vector<Case> cases = {
        {1, long77, false, false, 44},
        {1, long77, false, true, 21 * 3 + 10},
        {1, long77, true, false, 100},
        {1, long77, true, true, 21 * 3 + 80},
        {1, std::string(38, 'a'), true, true, 100},
        {2, std::string(39, 'a'), true, true, 21 * 2 + 80},
        {3, std::string(36, 'a'), true, true, 21 + 80},
        {3, std::string(35, 'a'), true, true, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("step " + std::to_string(c.step) + ", " + std::to_string(c.title.size()) + " characters");
        // The height is asked of a controller that is never shown, with a group built by hand, so
        // neither a table nor the shared rating is needed.
        POPStarRateStepViewController step(c.step);
        ParentAttributeRateModel group;
        auto item = std::make_shared<ChildrenAttributeRateModel>();
        item->setTitle(c.title);
        group.setChildren({item});
        group.setArrayForBoolStatus({c.rowFlag});
        group.setArrayForBoolFullTitle({c.fullTitle});
        EXPECT_EQ(step.rowHeight(group, 0), c.height);
    }
}

TEST_F(StarStepsTest, ATakenPhotographThatIsDeletedLeavesTheEmptySlotAndNextAsksAgain) {
    auto step = openStep1({startest::criterion("C1", "0", "0")}, false);
    // The photograph is put in the slot after the table was drawn, so the table has to be reloaded
    // before the row can offer its delete button.
    criterion(0)->setPhotoSlot(StarPhotoSlot::taken(startest::photo("IOS_StarPop_1_0_0_20261216_1", 10)));
    step->tb_outsidePOP()->reloadData();
    settle();
    ASSERT_TRUE(driver.tap("bt_delete@0.0"));
    // A deleted photograph leaves a null slot, unlike the placeholder that the switch leaves in
    // the first test.
    EXPECT_TRUE(criterion(0)->photoSlot().isNull());
    ASSERT_TRUE(driver.tap("Tiếp"));
    settle();
    EXPECT_EQ(alertText(), "Thông Báo / Vui lòng cập nhật hình ảnh đánh giá khi tiêu chí bị đánh giá không đạt");
}
