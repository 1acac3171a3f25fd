/*
 * Turns the current reachability status into a plain yes or no.
 */
#include "foundation/SiUtils.h"

#include "platform/Device.h"

bool SiUtils::checkNetworkAvailable() {
    return Reachability::reachabilityForInternetConnection()->currentReachabilityStatus() != NotReachable;
}
