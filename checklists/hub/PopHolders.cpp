/*
 * Builds the four wizard holders and hands them out. Each constructor passes its kind's table to
 * ChecklistHolder, then makes one typed record per step from that kind and has the base adopt
 * them. The ShareData accessors fetch a holder from the registry by its type, and holderOfType
 * chooses among those accessors by a text code.
 */
#include "checklists/hub/PopHolders.h"

#include "foundation/registries/ShareData.h"

// The type list runs in step order, because rst1Record to rst9Record cast by step number without a
// check. kind() can be used here since the base is already constructed.
POPRoomProxy::POPRoomProxy() : ChecklistHolder(ChecklistKinds::popRoom()) {
    adoptRecords(makeRecords<POPRoomStep1Record, POPRoomStep2Record, POPRoomStep3Record, POPRoomStep4Record,
                             POPRoomStep5Record, POPRoomStep6Record, POPRoomStep7Record, POPRoomStep8Record,
                             POPRoomStep9Record>(kind()));
}

OutdoorProxy::OutdoorProxy() : ChecklistHolder(ChecklistKinds::outdoor()) {
    adoptRecords(makeRecords<OutdoorStep1Record, OutdoorStep2Record, OutdoorStep3Record, OutdoorStep4Record,
                             OutdoorStep5Record, OutdoorStep6Record, OutdoorStep7Record, OutdoorStep8Record>(kind()));
}

BuildingProxy::BuildingProxy() : ChecklistHolder(ChecklistKinds::building()) {
    adoptRecords(makeRecords<BuildingStep1Record, BuildingStep2Record, BuildingStep3Record, BuildingStep4Record,
                             BuildingStep5Record, BuildingStep6Record>(kind()));
}

TudaunhayProxy::TudaunhayProxy() : ChecklistHolder(ChecklistKinds::tudaunhay()) {
    adoptRecords(makeRecords<TudaunhayStep1Record, TudaunhayStep2Record, TudaunhayStep3Record>(kind()));
}

std::shared_ptr<POPRoomProxy> ShareData::poproomProxy() { return shared<POPRoomProxy>(); }
std::shared_ptr<OutdoorProxy> ShareData::outdoorProxy() { return shared<OutdoorProxy>(); }
std::shared_ptr<BuildingProxy> ShareData::buildingProxy() { return shared<BuildingProxy>(); }
std::shared_ptr<TudaunhayProxy> ShareData::tudaunhayProxy() { return shared<TudaunhayProxy>(); }

// The code is compared as exact text, so "01" or an empty string gives a null pointer, which
// callers must handle.
std::shared_ptr<ChecklistHolder> PopHolders::holderOfType(const std::string& typePop) {
    auto registry = ShareData::instance();
    if (typePop == "1") return registry->poproomProxy();
    if (typePop == "2") return registry->outdoorProxy();
    if (typePop == "3") return registry->buildingProxy();
    if (typePop == "4") return registry->tudaunhayProxy();
    return nullptr;
}
