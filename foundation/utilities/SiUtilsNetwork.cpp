/*
 * Answers from the reachability status at the moment of the call.
 */
#include "foundation/utilities/SiUtils.h"

#include "platform/ui/Device.h"

bool SiUtils::checkNetworkAvailable() {
    return Reachability::reachabilityForInternetConnection()->currentReachabilityStatus() != NotReachable;
}
