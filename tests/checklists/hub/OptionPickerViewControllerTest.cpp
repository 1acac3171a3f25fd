// The option-picker popup: the pre-selection ticked by Key, row taps, what a
// save and a close hand back, and the buttons without a delegate.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "checklists/hub/HubScreens.h"
#include "checklists/hub/OptionPickerViewController.h"
#include "platform/driver/Driver.h"
#include "tests/support/TestEnvironment.h"

namespace {

// The macro gives the tests a picker of their own, with its button handlers and delegate calls
// under the names passed here, so the shared picker code is tested without any wizard step.
OPTION_PICKER_CLASS(OptionSampleViewController, OptionSampleDelegate, ClosePopupOptionSample,
                    saveSelectedOptionSampleBtn_touchUpInside, closeOptionSampleBtn_touchUpInside, "Mẫu")

struct SampleAnswers : OptionSampleDelegate {
    // Each save is stored as it came, so a save that hands back nothing (one entry without a
    // value) differs from no save at all (no entry).
    std::vector<std::optional<OptionList>> saved;
    int closed = 0;
    // The two overloads tell the buttons apart: the one with an argument is called by a save, the
    // one without by a close.
    void ClosePopupOptionSample(std::optional<OptionList> options) override { saved.push_back(std::move(options)); }
    void ClosePopupOptionSample() override { ++closed; }
};

// Builds new option objects on each call. The picker writes its ticks into the objects themselves,
// so a catalogue shared between cases would carry ticks from one to the next.
OptionList catalogue() {
    return {std::make_shared<KeyValueModel>("1", "Tốt"), std::make_shared<KeyValueModel>("2", "Hư nhẹ"),
            std::make_shared<KeyValueModel>("3", "Hư nặng")};
}

// A missing list and an empty one both give no keys, so callers that care must check has_value()
// themselves.
std::vector<std::string> pickedKeys(const std::optional<OptionList>& list) {
    std::vector<std::string> keys;
    if (list)
        for (const auto& option : *list) keys.push_back(option->Key());
    return keys;
}

class OptionPickerTest : public ::testing::Test {
protected:
    void SetUp() override { registerChecklistHubScreens(); }

    std::shared_ptr<OptionSampleViewController> show(OptionList options, std::optional<OptionList> selected) {
        auto picker = std::make_shared<OptionSampleViewController>();
        picker->setArrayOptions(std::move(options));
        picker->setArraySelectedOptions(std::move(selected));
        picker->setDelegate(answers);
        // Asking for the view is what loads it, as in UIKit, so the options, the selection and the
        // delegate are all set before this line.
        picker->view();
        return picker;
    }
    void tapRow(const std::shared_ptr<OptionSampleViewController>& picker, NSInteger row) {
        picker->didSelectRowAtIndexPath(picker->tableView(), NSIndexPath{0, row});
    }
    // Reads the ticks from the cells the table would show and not from the options' flags, so it
    // also covers the step from flag to checkmark.
    std::vector<bool> ticks(const std::shared_ptr<OptionSampleViewController>& picker) {
        std::vector<bool> out;
        for (NSInteger row = 0; row < picker->numberOfRowsInSection(picker->tableView(), 0); ++row) {
            auto cell = picker->cellForRowAtIndexPath(picker->tableView(), NSIndexPath{0, row});
            out.push_back(cell->accessoryType() == UITableViewCellAccessoryCheckmark);
        }
        return out;
    }

    std::shared_ptr<SampleAnswers> answers = std::make_shared<SampleAnswers>();
};

TEST_F(OptionPickerTest, APreSelectionIsTickedByKeyWhateverItsNameAndRowsShowTheNames) {
    // Key "3" is in the catalogue under another name, so only a match by key can tick the third
    // row.
    auto picker = show(catalogue(), OptionList{std::make_shared<KeyValueModel>("3", "Tên cũ")});
    EXPECT_EQ(ticks(picker), (std::vector<bool>{false, false, true}));
    auto cell = std::dynamic_pointer_cast<OptionCell>(picker->cellForRowAtIndexPath(picker->tableView(), {0, 1}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->optionLbl()->text(), "Hư nhẹ");
    EXPECT_EQ(cell->selectionStyle(), UITableViewCellSelectionStyleNone);
    EXPECT_EQ(picker->heightForRowAtIndexPath(picker->tableView(), {0, 0}), 35);
}

TEST_F(OptionPickerTest, SaveHandsBackTheTickedOptionsInCatalogueOrderOrNothing) {
    struct Case {
        std::string name;
        std::optional<OptionList> preSelected;
        // Row numbers start at 0 and the keys at "1", so the taps {2, 0} tick keys "3" and "1",
        // which the save returns as "1", "3".
        std::vector<NSInteger> taps;
        std::optional<std::vector<std::string>> expected;
    };
    // A tap on a pre-selected row unticks it: key "2" is row 1, and tapping that leaves nothing to
    // save. Key "9" matches no row, so it is dropped from the result while "1" stays.
    const std::vector<Case> cases = {
        {"taps in any order", std::nullopt, {2, 0}, std::vector<std::string>{"1", "3"}},
        {"an untick of the pre-selection", OptionList{std::make_shared<KeyValueModel>("2", "Hư nhẹ")}, {1}, std::nullopt},
        {"nothing ticked", std::nullopt, {}, std::nullopt},
        {"a pre-selected option gone from the catalogue",
         OptionList{std::make_shared<KeyValueModel>("9", "Cũ"), std::make_shared<KeyValueModel>("1", "Tốt")},
         {},
         std::vector<std::string>{"1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's delegate serves every case, so earlier saves must go before the count of 1
        // below can hold.
        answers->saved.clear();
        auto picker = show(catalogue(), c.preSelected);
        for (NSInteger row : c.taps) tapRow(picker, row);
        picker->saveSelectedOptionSampleBtn_touchUpInside();
        ASSERT_EQ(answers->saved.size(), 1u);
        EXPECT_EQ(answers->saved[0].has_value(), c.expected.has_value()) << "nothing, not an empty list";
        if (c.expected) {
            EXPECT_EQ(pickedKeys(answers->saved[0]), *c.expected);
        }
        EXPECT_EQ(answers->closed, 0);
    }
}

TEST_F(OptionPickerTest, ATapTogglesTheFlagOfTheSharedOptionAndCloseSendsOnlyTheClosing) {
    // The test keeps its own list of the same option pointers, which lets it see the flags the
    // picker changes.
    auto options = catalogue();
    auto picker = show(options, std::nullopt);
    tapRow(picker, 1);
    EXPECT_EQ(options[1]->Flag(), "1") << "the step's own option objects carry the tick";
    tapRow(picker, 1);
    EXPECT_EQ(options[1]->Flag(), "0");
    EXPECT_FALSE(picker->arraySelectedOptions().has_value()) << "a tap does not change the selection";
    picker->closeOptionSampleBtn_touchUpInside();
    EXPECT_EQ(answers->closed, 1);
    EXPECT_TRUE(answers->saved.empty());
}

TEST_F(OptionPickerTest, TheButtonsDoNothingWithoutADelegate) {
    auto picker = show(catalogue(), std::nullopt);
    // The fixture's reference is dropped after show() has passed the delegate on, so the taps
    // below run without one.
    answers.reset();
    tapRow(picker, 0);
    picker->saveSelectedOptionSampleBtn_touchUpInside();
    EXPECT_FALSE(picker->arraySelectedOptions().has_value());
    // Nothing is left to compare after this call; returning from it without a crash is the result.
    picker->closeOptionSampleBtn_touchUpInside();
}

}  // namespace
