// The radio button: one selected button per group, read through any member,
// selected by a touch before its actions run.
#include <gtest/gtest.h>

#include "platform/ui/RadioButton.h"

TEST(RadioButtonTest, OneSelectedPerGroupReadThroughAnyMember) {
    auto a = RadioButton::radioButton();
    auto b = RadioButton::radioButton();
    auto c = RadioButton::radioButton();
    auto other = RadioButton::radioButton();
    RadioButton::group({a, b, c});
    EXPECT_FALSE(a->selectedButton());
    EXPECT_EQ(b->groupButtons(), (std::vector<std::shared_ptr<RadioButton>>{a, b, c}));

    std::vector<std::string> seen;
    // The action asks the group who is selected at the moment it runs, so a selection made after
    // the actions would record "b not selected".
    b->addTarget([&] { seen.push_back(b->selectedButton() == b ? "b selected" : "b not selected"); },
                 UIControlEventTouchUpInside);
    b->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(seen, std::vector<std::string>{"b selected"}) << "selected before the button's own action";
    EXPECT_EQ(a->selectedButton(), b);
    EXPECT_EQ(c->selectedButton(), b);

    c->setSelected(true);
    EXPECT_FALSE(b->isSelected());
    EXPECT_EQ(a->selectedButton(), c);
    // `other` was not in the list given to group, so selecting it must leave c selected, and
    // clearing the first group through a must leave `other` selected.
    other->setSelected(true);
    EXPECT_TRUE(c->isSelected()) << "another group is left alone";
    a->deselectAllButtons();
    EXPECT_FALSE(c->selectedButton());
    EXPECT_TRUE(other->isSelected());
}

// Both buttons are selected while ungrouped. Grouping keeps a, which is both listed first and
// selected first, and clears b.
TEST(RadioButtonTest, GroupingKeepsOneOfSeveralSelectedButtons) {
    auto a = RadioButton::radioButton();
    auto b = RadioButton::radioButton();
    a->setSelected(true);
    b->setSelected(true);
    RadioButton::group({a, b});
    EXPECT_TRUE(a->isSelected());
    EXPECT_FALSE(b->isSelected());
    // A button that was never grouped counts as a group of one: itself.
    auto alone = std::make_shared<RadioButton>();
    EXPECT_EQ(alone->groupButtons().size(), 1u);
}
