// The label–value row of every information popup of the map (objects,
// cables, contracts, route popups, booking forms): a title on the left, the
// value beside it. Users fill the two labels and nothing else.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIKit.h"

class InfoObjectsTableViewCell : public UITableViewCell {
public:
    InfoObjectsTableViewCell();

    std::shared_ptr<UILabel> lbl_Title() const { return lbl_Title_; }
    std::shared_ptr<UILabel> lbl_Value() const { return lbl_Value_; }

    std::string className() const override { return "InfoObjectsTableViewCell"; }

private:
    std::shared_ptr<UILabel> lbl_Title_;
    std::shared_ptr<UILabel> lbl_Value_;
};
