/*
 * Sets up the pole record's lists, joins the codes of the poles across the street and reads search
 * results from JSON.
 */
#include "plotting/ElectricPoleInfoRecord.h"

#include <nlohmann/json.hpp>

#include "foundation/photos/PhotoRecords.h"
#include "foundation/records/RecordReaders.h"
#include "objects/ProjectRecords.h"

// The lists are created here so that callers can append to or clear them without a null check on a
// new record.
ElectricPoleInfoRecord::ElectricPoleInfoRecord()
    : pole_urlImage_(newMutableList<std::shared_ptr<PhotoUpload>>()),
      pole_url_(newMutableList<std::shared_ptr<ImageResult>>()),
      truBangDuongList_(newMutableList<std::string>()) {}

std::string ElectricPoleInfoRecord::overPoleString() const {
    std::string joined;
    // The setter can store a null list, which reads as no codes.
    if (!truBangDuongList_) return joined;
    for (size_t i = 0; i < truBangDuongList_->size(); ++i) {
        // The comma goes before every code but the first, so "A1" and "A2" give "A1,A2".
        if (i > 0) joined += ",";
        joined += (*truBangDuongList_)[i];
    }
    return joined;
}

std::shared_ptr<ElectricPoleSearchModel> ElectricPoleSearchModel::parseModel(const nlohmann::json& dictionary) {
    auto model = std::make_shared<ElectricPoleSearchModel>();
    model->setID(RecordReaders::valueText(dictionary, "ID"));
    model->setName(RecordReaders::valueText(dictionary, "Name"));
    return model;
}
