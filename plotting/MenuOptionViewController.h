// The radius picker of project-point plotting (nib "MenuOptionViewController"):
// a panel below the navigation bar that chooses the search radius around the
// chosen position in steps of 20 metres from 50 to 90, and shows the counts
// of the last near-by search. The chosen radius is kept in the user setting
// "radius_value", which the map search screen reads for its search.
//
// The map search screen makes the panel once per map screen and shows it
// again after a close, so the radius goes back to 50 for a new map screen
// and otherwise keeps the last choice.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/UIKit.h"

class MenuOptionViewController : public UIViewController {
public:
    static constexpr const char* kRadiusKey = "radius_value";
    static constexpr int64_t kMinimum = 50;
    static constexpr int64_t kMaximum = 90;
    static constexpr int64_t kStep = 20;
    static constexpr CGFloat kHeight = 165;

    MenuOptionViewController();

    void loadView() override;
    void viewDidLoad() override;

    // The radius in metres.
    int64_t value() const { return value_; }
    void setValue(int64_t value) { value_ = value; }

    // Shows the radius as "%lim".
    const std::shared_ptr<UILabel>& menstruationValueTable() const { return menstruationValueTable_; }
    const std::shared_ptr<UIButton>& menstruationIncreaseButton() const { return menstruationIncreaseButton_; }
    const std::shared_ptr<UIButton>& menstruationReductionButton() const { return menstruationReductionButton_; }
    // Written by the map search screen: existing points near the position,
    // free ports among them, the area (only cleared).
    const std::shared_ptr<UILabel>& TDhienhuu_valueTable() const { return TDhienhuu_valueTable_; }
    const std::shared_ptr<UILabel>& TDcontrong_valueTable() const { return TDcontrong_valueTable_; }
    const std::shared_ptr<UILabel>& TDkhuvuc_valueTable() const { return TDkhuvuc_valueTable_; }
    const std::shared_ptr<UIButton>& closeButton() const { return closeButton_; }

    // The increase, decrease and close actions.
    void addmenstruationButton(const std::shared_ptr<UIButton>& sender);
    void removeMenstruationButton(const std::shared_ptr<UIButton>& sender);
    // Slides the panel out to the right over 0.7 s; it stays alive.
    void closebutton(const std::shared_ptr<UIButton>& sender);

    std::string screenName() const override { return "MenuOptionViewController"; }

private:
    void showValue();
    std::shared_ptr<UIButton> makeButton(const std::string& outlet, const std::string& label, CGRect frame,
                                         void (MenuOptionViewController::*action)(const std::shared_ptr<UIButton>&));

    int64_t value_ = 0;
    std::shared_ptr<UILabel> menstruationValueTable_;
    std::shared_ptr<UIButton> menstruationIncreaseButton_;
    std::shared_ptr<UIButton> menstruationReductionButton_;
    std::shared_ptr<UILabel> TDhienhuu_valueTable_;
    std::shared_ptr<UILabel> TDcontrong_valueTable_;
    std::shared_ptr<UILabel> TDkhuvuc_valueTable_;
    std::shared_ptr<UIButton> closeButton_;
};
