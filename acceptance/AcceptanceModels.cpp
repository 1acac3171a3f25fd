/*
 * Fills a plan reference from a JSON dictionary, overwriting the code it held.
 */
#include "acceptance/AcceptanceModels.h"

#include <nlohmann/json.hpp>

#include "foundation/requests/NSDictionary.h"

NghiemThuModel& NghiemThuModel::pasreDataWith(const nlohmann::json& dictionary) {
    setPlanCode(NSDictionary::tvl_stringForKey(dictionary, "planCode"));
    return *this;
}
