/*
 * Builds a two-label row, a blue title of up to two lines and a black value of up to three, both
 * empty until a table fills them.
 */
#include "map/InfoObjectsTableViewCell.h"

namespace {
constexpr const char* kFont = "STHeitiSC-Light";
constexpr CGFloat kFontSize = 12;

std::shared_ptr<UILabel> makeLabel(const CGRect& frame, const UIColor& colour, NSInteger lines, const char* outlet) {
    auto label = std::make_shared<UILabel>(frame);
    label->setText("");
    label->setFont(UIFont::fontWithName(kFont, kFontSize));
    label->setTextColor(colour);
    label->setNumberOfLines(lines);
    label->setOutletName(outlet);
    return label;
}
}  // namespace

InfoObjectsTableViewCell::InfoObjectsTableViewCell() {
    // The title ends at x = 83 and the value runs from 98 to 300, which leaves 15 points between
    // them.
    lbl_Title_ = makeLabel(CGRectMake(3, 0, 80, 45), UIColor::blueColor(), 2, "lbl_Title");
    lbl_Value_ = makeLabel(CGRectMake(98, 0, 202, 45), UIColor::blackColor(), 3, "lbl_Value");
    addSubview(lbl_Title_);
    addSubview(lbl_Value_);
    contentView()->setBackgroundColor(UIColor::whiteColor());
}
