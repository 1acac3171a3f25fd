/*
 * Keeps radio buttons exclusive through a Group object that its members share, each button owning
 * the group and the group pointing back weakly. Selecting a button clears the others through the
 * base class setter and then marks the button itself; group() moves buttons into a new shared
 * group and settles competing selections.
 */
#include "platform/ui/RadioButton.h"

std::shared_ptr<RadioButton> RadioButton::radioButton() {
    auto button = std::make_shared<RadioButton>();
    button->group_ = std::make_shared<Group>();
    button->group_->members.push_back(button);
    // A strong pointer in the button's own action would keep the button alive for good.
    std::weak_ptr<RadioButton> weak = button;
    // Added first, so the selection is made before the user's actions run.
    button->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->setSelected(true);
        },
        UIControlEventTouchUpInside);
    return button;
}

void RadioButton::group(const std::vector<std::shared_ptr<RadioButton>>& buttons) {
    auto shared = std::make_shared<Group>();
    bool selectedSeen = false;
    for (const auto& button : buttons) {
        if (!button) continue;
        if (button->group_) {
            auto& old = button->group_->members;
            // Without this, the old group would still list the button and clear it when another of
            // its members is selected.
            std::erase_if(old, [&](const std::weak_ptr<RadioButton>& m) { return m.lock() == button; });
        }
        button->group_ = shared;
        shared->members.push_back(button);
        if (button->isSelected()) {
            // With A off and B and C on, B is seen first and stays on while C is cleared.
            if (selectedSeen) button->UIButton::setSelected(false);
            selectedSeen = true;
        }
    }
}

std::vector<std::shared_ptr<RadioButton>> RadioButton::groupButtons() const {
    std::vector<std::shared_ptr<RadioButton>> out;
    if (!group_) {
        // Made without radioButton(): a group of its own.
        out.push_back(std::static_pointer_cast<RadioButton>(std::const_pointer_cast<UIView>(shared_from_this())));
        return out;
    }
    for (const auto& member : group_->members)
        if (auto button = member.lock()) out.push_back(button);
    return out;
}

std::shared_ptr<RadioButton> RadioButton::selectedButton() const {
    for (const auto& button : groupButtons())
        if (button->isSelected()) return button;
    return nullptr;
}

void RadioButton::setSelected(bool s) {
    if (s) {
        for (const auto& button : groupButtons())
            if (button.get() != this && button->isSelected()) button->UIButton::setSelected(false);
    }
    UIButton::setSelected(s);
}

void RadioButton::deselectAllButtons() {
    for (const auto& button : groupButtons()) button->UIButton::setSelected(false);
}
