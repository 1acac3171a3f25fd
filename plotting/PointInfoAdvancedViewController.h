// The advanced tab of the project-point form (nib
// "PointInfoAdvancedViewController"): nine whole-number counts of the market
// around the planned point. It shows the point record's counts when its
// view loads; the form reads the fields back when it saves. A count takes
// at most 9 characters (so it fits 32 bits), whether typed or pasted; a
// field left empty shows "0".
#pragma once

#include <array>
#include <memory>
#include <string>

#include "map/SearchOptionViewController.h"
#include "platform/ui/UIKit.h"

class SearchProjectObjectRecord;

class PointInfoAdvancedViewController : public SearchOptionViewController, public UITextFieldDelegate {
public:
    static constexpr size_t kCountFields = 9;
    static constexpr size_t kMaxCountLength = 9;

    PointInfoAdvancedViewController();

    void loadView() override;
    void viewDidLoad() override;
    std::string screenName() const override { return "PointInfoAdvancedViewController"; }

    std::shared_ptr<UITextField> VNPTCompetitorTxt() const { return fields_[0]; }
    std::shared_ptr<UITextField> ViettelCompetitorTxt() const { return fields_[1]; }
    std::shared_ptr<UITextField> SCTVCompetitorTxt() const { return fields_[2]; }
    std::shared_ptr<UITextField> othersCompetitorTxt() const { return fields_[3]; }
    std::shared_ptr<UITextField> potentialCustomersTxt() const { return fields_[4]; }
    std::shared_ptr<UITextField> expectedLastmileTxt() const { return fields_[5]; }
    std::shared_ptr<UITextField> houseOver2MTxt() const { return fields_[6]; }
    std::shared_ptr<UITextField> coffee_Res_ShopTxt() const { return fields_[7]; }
    std::shared_ptr<UITextField> school_Market_HospitalTxt() const { return fields_[8]; }
    const std::array<std::shared_ptr<UITextField>, kCountFields>& fields() const { return fields_; }

    // The counts into the record: each field's leading digits (0 when none);
    // an empty field keeps the record's value.
    void saveCounts(SearchProjectObjectRecord& record) const;
    // Every field shows "0".
    void resetCounts();
    void dismissKeyboard();

    void textFieldDidEndEditing(const std::shared_ptr<UITextField>& textField) override;
    bool shouldChangeCharactersInRange(const std::shared_ptr<UITextField>& textField, NSRange range,
                                       const std::string& replacementString) override;

private:
    std::array<std::shared_ptr<UITextField>, kCountFields> fields_;
};
