// The radio button: a button of a group in which one button at most is
// selected. A touch-up inside selects the touched button (the others of its
// group lose their selection) before the button's own actions run; the
// group's selected button can be read through any member.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/UIButton.h"

class RadioButton : public UIButton {
public:
    // A new radio button, alone in its group until grouped.
    static std::shared_ptr<RadioButton> radioButton();

    // Puts the buttons into one group (each leaves the group it was in);
    // when several are selected, the first of them stays selected.
    static void group(const std::vector<std::shared_ptr<RadioButton>>& buttons);
    // The members of this button's group, this one included, in group order.
    std::vector<std::shared_ptr<RadioButton>> groupButtons() const;
    // The selected button of the group; nothing when none is.
    std::shared_ptr<RadioButton> selectedButton() const;
    // Selecting a button deselects the others of its group.
    void setSelected(bool s) override;
    void deselectAllButtons();

    std::string className() const override { return "RadioButton"; }

private:
    struct Group {
        std::vector<std::weak_ptr<RadioButton>> members;
    };
    std::shared_ptr<Group> group_;
};
