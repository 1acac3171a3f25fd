/*
 * Keeps the form state of one project point and empties it for the next. ShareData hands out the
 * holder, which creates its record once. Both clearing methods change that record in place, so
 * code already holding the record sees the emptied values.
 */
#include "plotting/SearchProjectObject.h"

#include "foundation/registries/ShareData.h"

std::shared_ptr<SearchProjectObjectProxy> ShareData::sproobjProxy() { return shared<SearchProjectObjectProxy>(); }

// Both lists must exist from the start, since clearData calls clear on them without a null check.
SearchProjectObjectRecord::SearchProjectObjectRecord()
    : sproobj_urlImage_(newMutableList<std::shared_ptr<PhotoUpload>>()),
      sproobj_url_(newMutableList<std::string>()) {}

SearchProjectObjectProxy::SearchProjectObjectProxy()
    : sproobjRecord_(std::make_shared<SearchProjectObjectRecord>()) {}

void SearchProjectObjectProxy::clearData() {
    sproobjRecord_->sproobj_urlImage()->clear();
    sproobjRecord_->sproobj_url()->clear();
}

void SearchProjectObjectProxy::clearAllData() {
    SearchProjectObjectRecord& record = *sproobjRecord_;
    using TextSetter = void (SearchProjectObjectRecord::*)(std::string);
    using CountSetter = void (SearchProjectObjectRecord::*)(int32_t);
    // A text or count missing from these two tables keeps its old value when the form is readied
    // for a new point, so a new field has to be entered here as well.
    static constexpr TextSetter kTexts[] = {
        &SearchProjectObjectRecord::setSproobj_objectID,  &SearchProjectObjectRecord::setSproobj_projectID,
        &SearchProjectObjectRecord::setSproobj_projectName, &SearchProjectObjectRecord::setSproobj_cabType,
        &SearchProjectObjectRecord::setSproobj_tdName,    &SearchProjectObjectRecord::setSproobj_latlng,
        &SearchProjectObjectRecord::setSproobj_address,   &SearchProjectObjectRecord::setSproobj_note,
    };
    static constexpr CountSetter kCounts[] = {
        &SearchProjectObjectRecord::setSproobj_VNPTCompetitor,
        &SearchProjectObjectRecord::setSproobj_ViettelCompetitor,
        &SearchProjectObjectRecord::setSproobj_SCTVCompetitor,
        &SearchProjectObjectRecord::setSproobj_othersCompetitor,
        &SearchProjectObjectRecord::setSproobj_potentialCustomers,
        &SearchProjectObjectRecord::setSproobj_expectedLastmile,
        &SearchProjectObjectRecord::setSproobj_houseOver2M,
        &SearchProjectObjectRecord::setSproobj_coffee_Res_Shop,
        &SearchProjectObjectRecord::setSproobj_school_Market_Hospital,
    };
    // Each table entry is a pointer to a setter, called on the one record.
    for (TextSetter set : kTexts) (record.*set)("");
    for (CountSetter set : kCounts) (record.*set)(0);
    clearData();
}
