/*
 * Lays out the cell at fixed places, with 5 points between the name and the reading field, and
 * gives the field a decimal keypad for typing readings.
 */
#include "checklists/container/AccuCollectionViewCell.h"

AccuCollectionViewCell::AccuCollectionViewCell() {
    seriAccuLbl_ = std::make_shared<UILabel>(CGRectMake(5, 0, 80, 40));
    seriAccuLbl_->setOutletName("seriAccuLbl");
    valueAccuTxt_ = std::make_shared<UITextField>(CGRectMake(90, 5, 60, 30));
    valueAccuTxt_->setOutletName("valueAccuTxt");
    valueAccuTxt_->setKeyboardType(UIKeyboardTypeDecimalPad);
    valueAccuTxt_->setBorderStyle(UITextBorderStyleRoundedRect);
    contentView()->addSubview(seriAccuLbl_);
    contentView()->addSubview(valueAccuTxt_);
}
