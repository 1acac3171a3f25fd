// The project point being plotted or edited: its form state and the holder
// that keeps it for the whole process (ShareData::sproobjProxy).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "plotting/ElectricPoleInfoRecord.h"

class SearchProjectObjectRecord {
public:
    using PhotoUploadList = MutableList<std::shared_ptr<PhotoUpload>>;
    using TextList = MutableList<std::string>;

    // Counts 0, warning 0, both lists empty, texts unset ("").
    SearchProjectObjectRecord();

    // Market counts entered on the form's second tab (document key beside).
    RECORD_PROPERTY(int32_t, sproobj_VNPTCompetitor, setSproobj_VNPTCompetitor)                  // "compeVNPT"
    RECORD_PROPERTY(int32_t, sproobj_ViettelCompetitor, setSproobj_ViettelCompetitor)            // "compeViettel"
    RECORD_PROPERTY(int32_t, sproobj_SCTVCompetitor, setSproobj_SCTVCompetitor)                  // "compeSCTV"
    RECORD_PROPERTY(int32_t, sproobj_othersCompetitor, setSproobj_othersCompetitor)              // "otherCompe"
    RECORD_PROPERTY(int32_t, sproobj_potentialCustomers, setSproobj_potentialCustomers)          // "potentialCus"
    RECORD_PROPERTY(int32_t, sproobj_expectedLastmile, setSproobj_expectedLastmile)              // "expectedLastmile"
    RECORD_PROPERTY(int32_t, sproobj_houseOver2M, setSproobj_houseOver2M)                        // "houseOver2M"
    RECORD_PROPERTY(int32_t, sproobj_coffee_Res_Shop, setSproobj_coffee_Res_Shop)                // "coffeeRestaurantShop"
    RECORD_PROPERTY(int32_t, sproobj_school_Market_Hospital, setSproobj_school_Market_Hospital)  // "schoolMarketHostpital"
    // Photographs taken for the point and not uploaded yet.
    RECORD_PROPERTY(PhotoUploadList, sproobj_urlImage, setSproobj_urlImage)
    // File keys of the point's stored photographs.
    RECORD_PROPERTY(TextList, sproobj_url, setSproobj_url)
    // 1 when the user confirmed a point set although the free-port capacity
    // around it is already large.
    RECORD_PROPERTY(int64_t, warning, setWarning)
    RECORD_PROPERTY(std::string, sproobj_objectID, setSproobj_objectID)
    RECORD_PROPERTY(std::string, sproobj_projectID, setSproobj_projectID)
    RECORD_PROPERTY(std::string, sproobj_projectName, setSproobj_projectName)
    // "0" ADSL, "1" FTTH, "2" PON.
    RECORD_PROPERTY(std::string, sproobj_cabType, setSproobj_cabType)
    RECORD_PROPERTY(std::string, sproobj_tdName, setSproobj_tdName)
    RECORD_PROPERTY(std::string, sproobj_latlng, setSproobj_latlng)
    RECORD_PROPERTY(std::string, sproobj_address, setSproobj_address)
    RECORD_PROPERTY(std::string, sproobj_note, setSproobj_note)
    RECORD_PROPERTY(std::string, sproobj_branchId, setSproobj_branchId)
    RECORD_PROPERTY(std::string, sproobj_districtId, setSproobj_districtId)
};

class SearchProjectObjectProxy {
public:
    // A holder with a new record, kept for the holder's life.
    SearchProjectObjectProxy();

    const std::shared_ptr<SearchProjectObjectRecord>& sproobjRecord() const { return sproobjRecord_; }

    // Empties both photo lists in place.
    void clearData();
    // Readies the record for a new point: the texts of the point emptied,
    // the nine counts 0, both photo lists emptied in place. Branch, district
    // and warning stay.
    void clearAllData();

private:
    std::shared_ptr<SearchProjectObjectRecord> sproobjRecord_;
};
