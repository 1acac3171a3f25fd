// Step 2's rules: the power field, the checks before sending, the photo
// names; and what the screen shows of the form.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "acceptance/AcepptanceStepTwoController.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/records/AcceptanceRecords.h"
#include "foundation/registries/ShareValues.h"
#include "platform/ui/ScreenFactory.h"
#include "tests/acceptance/AcceptanceTestSupport.h"

TEST(AcceptancePowerTest, TypingRules) {
    struct Case {
        std::string current;
        NSRange range;
        std::string typed;
        bool accepted;
    };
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
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"12.", "12"}, {"12,", "12"}, {"1,5", "1.5"}, {"-", ""}, {"-3.25", "-3.25"}, {"", ""},
    };
    for (const auto& [typed, shown] : cases) EXPECT_EQ(AcepptanceStepTwoController::endEditingPower(typed), shown);
}

TEST(AcceptanceStepTwoChecksTest, TheFirstFailingCheckWins) {
    AcceptanceModel full;
    std::vector<AcceptancePhotoSlot> slots;
    for (const char* label : AcceptanceModel::kSlotKeys) slots.emplace_back(acctest::photo("p", label));
    full.setMArrayImage(slots);
    AcceptanceModel missing = full;
    auto lacking = slots;
    lacking[2] = std::monostate{};
    missing.setMArrayImage(lacking);
    struct Case {
        const AcceptanceModel* form;
        std::string power, position;
        int code;
    };
    const std::vector<Case> cases = {
        {&missing, "", "", 1},
        {&full, "", "", 2},
        {&full, "-12", "", 3},
        {&full, "12345678901", "(1, 2)", 4},
        {&full, "1234567890", "(1, 2)", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(AcepptanceStepTwoController::checkFinishStepTwo(*c.form, c.power, c.position), c.code);
    EXPECT_EQ(AcepptanceStepTwoController::lackInfoMessage(1), "Bạn chưa cập nhật đủ 4 hình, vui lòng cập nhật lại!");
    EXPECT_EQ(AcepptanceStepTwoController::lackInfoMessage(4),
              "Công suất nhập không được quá 10 ký tự, vui lòng cập nhật lại!");
}

TEST(AcceptanceStepTwoChecksTest, PhotoNamesLoseDotsAndSlashesAndBlanksBecomeAt) {
    EXPECT_EQ(AcepptanceStepTwoController::photoName("KH 01/A", "TD.5", "20261216", "1765900000123"),
              "IOS_AcceptanceInfrastructure_KH@01A_TD5_20261216_1765900000123");
}

class AcceptanceStepTwoScreenTest : public AcceptanceTest {};

TEST_F(AcceptanceStepTwoScreenTest, TheGridShowsTheFormsSlotsWithTheirCaptions) {
    auto form = std::make_shared<AcceptanceModel>();
    form->setTdName("HCM-TD01");
    form->setPower("-12.5");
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
    EXPECT_EQ(step->grid()->arrUpload()[1], std::get<std::shared_ptr<PhotoUpload>>(form->mArrayImage()[1]));
    EXPECT_EQ(step->tv_placeholder()->text(), "Ghi chú");
    // Deleting a slot empties the form's slot.
    step->grid()->deleteImage(1);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(form->mArrayImage()[1]));
}
