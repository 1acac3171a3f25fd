/*
 * Shows nine whole-number counts of a point record as text fields and turns their text back into
 * numbers. One table ties a field's outlet and caption to the record's getter and setter;
 * loadView, viewDidLoad and saveCounts walk it by the same index, so row i belongs to fields_[i].
 * loadView must build the fields before viewDidLoad fills them. Edits stay in the fields until
 * saveCounts writes them to the record it is given.
 */
#include "plotting/PointInfoAdvancedViewController.h"

#include <algorithm>

#include "foundation/helper/VeveHelper.h"
#include "foundation/registries/ShareData.h"
#include "platform/core/Geometry.h"
#include "plotting/SearchProjectObject.h"

namespace {

using Count = int32_t;
using Getter = const Count& (SearchProjectObjectRecord::*)() const;
using Setter = void (SearchProjectObjectRecord::*)(Count);

struct CountField {
    const char* outlet;
    const char* caption;
    Getter get;
    Setter set;
};

// Row order must match the header's accessors, which use fixed positions: VNPTCompetitorTxt is
// fields_[0], school_Market_HospitalTxt fields_[8]. A tenth row does not compile, but a missing
// one leaves null pointers at the end.
const std::array<CountField, PointInfoAdvancedViewController::kCountFields>& countFields() {
    using R = SearchProjectObjectRecord;
    static const std::array<CountField, PointInfoAdvancedViewController::kCountFields> table = {{
        {"VNPTCompetitorTxt", "Đối thủ VNPT", &R::sproobj_VNPTCompetitor, &R::setSproobj_VNPTCompetitor},
        {"ViettelCompetitorTxt", "Đối thủ Viettel", &R::sproobj_ViettelCompetitor, &R::setSproobj_ViettelCompetitor},
        {"SCTVCompetitorTxt", "Đối thủ SCTV", &R::sproobj_SCTVCompetitor, &R::setSproobj_SCTVCompetitor},
        {"othersCompetitorTxt", "Đối thủ khác", &R::sproobj_othersCompetitor, &R::setSproobj_othersCompetitor},
        {"potentialCustomersTxt", "Khách hàng tiềm năng", &R::sproobj_potentialCustomers,
         &R::setSproobj_potentialCustomers},
        {"expectedLastmileTxt", "Lastmile dự kiến", &R::sproobj_expectedLastmile, &R::setSproobj_expectedLastmile},
        {"houseOver2MTxt", "Nhà trên 2M", &R::sproobj_houseOver2M, &R::setSproobj_houseOver2M},
        {"coffee_Res_ShopTxt", "Cà phê, nhà hàng, cửa hàng", &R::sproobj_coffee_Res_Shop,
         &R::setSproobj_coffee_Res_Shop},
        {"school_Market_HospitalTxt", "Trường học, chợ, bệnh viện", &R::sproobj_school_Market_Hospital,
         &R::setSproobj_school_Market_Hospital},
    }};
    return table;
}

// The leading digits (after an optional sign) as a number; 0 when none.
Count leadingInteger(const std::string& text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int64_t value = 0;
    // The bound is tested before a digit is added, so 9999999999 is still read whole in 64 bits
    // and then cut to 2147483647; further digits are ignored, which keeps value from overflowing.
    // "12a" gives 12, "-" gives 0.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 1000000000LL; ++i)
        value = value * 10 + (text[i] - '0');
    value = std::min<int64_t>(value, INT32_MAX);
    return static_cast<Count>(negative ? -value : value);
}

}  // namespace

PointInfoAdvancedViewController::PointInfoAdvancedViewController()
    : SearchOptionViewController("PointInfoAdvancedViewController") {}

void PointInfoAdvancedViewController::loadView() {
    CGRect bounds = UIScreen::mainScreen().bounds();
    auto root = std::make_shared<UIView>(bounds);
    root->setBackgroundColor(UIColor::whiteColor());
    const auto& table = countFields();
    for (size_t i = 0; i < table.size(); ++i) {
        // Fields are 36 high with a gap of 10, so row 0 starts at 10 and row 8 at 378.
        CGFloat y = 10 + 46 * static_cast<CGFloat>(i);
        auto caption = std::make_shared<UILabel>(CGRectMake(15, y, bounds.size.width * 0.6, 36));
        caption->setText(table[i].caption);
        root->addSubview(caption);
        fields_[i] = std::make_shared<UITextField>(CGRectMake(bounds.size.width * 0.65, y, bounds.size.width * 0.3, 36));
        fields_[i]->setOutletName(table[i].outlet);
        fields_[i]->setKeyboardType(UIKeyboardTypeNumberPad);
        root->addSubview(fields_[i]);
    }
    setView(root);
}

void PointInfoAdvancedViewController::viewDidLoad() {
    SearchOptionViewController::viewDidLoad();
    std::weak_ptr<PointInfoAdvancedViewController> weak = sharedAs<PointInfoAdvancedViewController>();
    // The view keeps the recognizer and this controller keeps the view, so a strong capture would
    // form a cycle and neither would be freed.
    view()->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>([weak] {
        if (auto self = weak.lock()) self->dismissKeyboard();
    }));
    auto record = ShareData::instance()->sproobjProxy()->sproobjRecord();
    const auto& table = countFields();
    for (size_t i = 0; i < table.size(); ++i) {
        fields_[i]->setDelegate(sharedAs<PointInfoAdvancedViewController>());
        VeveHelper::formatBorderTextField(fields_[i]);
        fields_[i]->setText(std::to_string(((*record).*table[i].get)()));
    }
}

void PointInfoAdvancedViewController::saveCounts(SearchProjectObjectRecord& record) const {
    const auto& table = countFields();
    // Before the view is loaded the fields are null, and saving then leaves the record's counts as
    // they were.
    for (size_t i = 0; i < table.size(); ++i)
        if (fields_[i] && !fields_[i]->text().empty()) (record.*table[i].set)(leadingInteger(fields_[i]->text()));
}

void PointInfoAdvancedViewController::resetCounts() {
    for (const auto& field : fields_)
        if (field) field->setText("0");
}

void PointInfoAdvancedViewController::dismissKeyboard() {
    if (isViewLoaded()) view()->endEditing(true);
}

// Once editing ends an emptied field holds "0", so a later saveCounts writes 0 instead of keeping
// the record's value.
void PointInfoAdvancedViewController::textFieldDidEndEditing(const std::shared_ptr<UITextField>& textField) {
    if (textField && textField->text().empty()) textField->setText("0");
}

bool PointInfoAdvancedViewController::shouldChangeCharactersInRange(const std::shared_ptr<UITextField>& textField,
                                                                    NSRange range,
                                                                    const std::string& replacementString) {
    // Deletions pass whatever the length, so a longer number loaded from the record can still be
    // shortened.
    if (replacementString.empty()) return true;
    if (std::find(fields_.begin(), fields_.end(), textField) == fields_.end()) return true;
    // What the field would hold after the change, pasted text included.
    return UTF16::length(UTF16::replace(textField->text(), range, replacementString)) <= kMaxCountLength;
}
