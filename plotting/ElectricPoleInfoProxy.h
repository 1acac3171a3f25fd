// The holder of the pole being plotted or edited. One instance lives in the
// registry (ShareData::epInfoProxy); the pole form, the region and branch
// chooser and the map search screen read and write its one record, so a
// pole's state survives moving between these screens.
#pragma once

#include <memory>

#include "plotting/ElectricPoleInfoRecord.h"

class ElectricPoleInfoProxy {
public:
    // A holder with a new empty record.
    ElectricPoleInfoProxy();

    const std::shared_ptr<ElectricPoleInfoRecord>& epInfoRecord() const { return epInfoRecord_; }
    void setEpInfoRecord(std::shared_ptr<ElectricPoleInfoRecord> record) { epInfoRecord_ = std::move(record); }

    // Empties the two photo lists in place (photographs waiting for upload
    // and stored photographs); nothing else changes.
    void clearData();
    // Readies the record for a new pole: the pole's own texts and the eight
    // attributes emptied, the five marks "0", the photo lists emptied in
    // place and a new empty list of poles across the street. Region,
    // branch, code, the photographs' JSON text, the chosen options and
    // flagMoveMarker stay, so a new pole starts where the last one was.
    void clearAllData();

private:
    std::shared_ptr<ElectricPoleInfoRecord> epInfoRecord_;
};
