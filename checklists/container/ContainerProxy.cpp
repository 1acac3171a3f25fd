/*
 * Fills the container state with one fresh record per step and lets ShareData hand out the shared
 * instance.
 */
#include "checklists/container/ContainerProxy.h"

#include "foundation/registries/ShareData.h"

ContainerProxy::ContainerProxy() : ChecklistHolder(ChecklistKinds::container()) {
    // Listed in step order, 1 to 11, matching the number each record gives its base and the types
    // that cst1Record() to cst11Record() cast to.
    adoptRecords({std::make_shared<ContainerStep1Record>(), std::make_shared<ContainerStep2Record>(),
                  std::make_shared<ContainerStep3Record>(), std::make_shared<ContainerStep4Record>(),
                  std::make_shared<ContainerStep5Record>(), std::make_shared<ContainerStep6Record>(),
                  std::make_shared<ContainerStep7Record>(), std::make_shared<ContainerStep8Record>(),
                  std::make_shared<ContainerStep9Record>(), std::make_shared<ContainerStep10Record>(),
                  std::make_shared<ContainerStep11Record>()});
}

std::shared_ptr<ContainerProxy> ShareData::containerProxy() { return shared<ContainerProxy>(); }
