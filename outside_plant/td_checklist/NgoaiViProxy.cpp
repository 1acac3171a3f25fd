/*
 * Sets up the single outside-plant checklist holder with its step records and notes when a
 * maintenance code is set.
 */
#include "outside_plant/td_checklist/NgoaiViProxy.h"

#include "foundation/registries/ShareData.h"
#include "outside_plant/td_checklist/NgoaiViDocument.h"

NgoaiViProxy::NgoaiViProxy() : ChecklistHolder(NgoaiViKinds::tapDiem()) {
    // Type order is step order: the accessors cast record(n) statically, so a swapped pair would
    // go unnoticed.
    adoptRecords(makeRecords<NgoaiViStep1Record, NgoaiViStep2Record, NgoaiViStep3Record, NgoaiViStep4Record,
                                    NgoaiViStep5Record, NgoaiViStep6Record, NgoaiViStep7Record, NgoaiViStep8Record,
                                    NgoaiViStep9Record, NgoaiViStep10Record, NgoaiViStep11Record,
                                    NgoaiViStep12Record>(kind()));
}

void NgoaiViProxy::setMaintainCode(const std::string& v) {
    ChecklistHolder::setMaintainCode(v);
    // Raised for "" too; clearing the steps leaves it raised.
    hasMaintainCode_ = true;
}

std::shared_ptr<NgoaiViProxy> ShareData::ngoaiViProxy() { return shared<NgoaiViProxy>(); }
