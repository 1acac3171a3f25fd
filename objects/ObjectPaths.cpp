/*
 * Builds a GET path in two steps: the operation's name is looked up in a fixed table to find how a
 * "/" inside an argument is treated, then that one rule is attached to each argument and
 * PathBuilder assembles the segments. The table is not changed once built, so lookups share it and
 * need no setup call.
 */
#include "objects/ObjectPaths.h"

#include <map>

namespace {

const std::map<std::string, SlashRule>& rules() {
    // Built on the first call, and once only even if threads race for it, so a path needed during
    // static initialisation still finds the table filled. If a name is listed twice, one entry is
    // silently dropped.
    static const std::map<std::string, SlashRule> table = {
        // Object search and information
        {"AutoNameList", SlashRule::at},
        {"GetObjectByName", SlashRule::dash},
        {"GetObjectSurveyByRadius", SlashRule::at},
        {"GetTDPONInfo", SlashRule::dash},
        {"GetTCPONInfo", SlashRule::dash},
        {"GetTDInfo", SlashRule::dash},
        {"GetTCInfo", SlashRule::dash},
        {"GetPopInfo", SlashRule::dash},
        {"GetManchonInfo", SlashRule::dash},
        {"Ngam_GetObjectInfo", SlashRule::at},
        // Cables
        {"GetCableHatangInfo", SlashRule::at},
        {"GetCableNgamInfo", SlashRule::at},
        {"SearchCableByName", SlashRule::at},
        {"GetCablineSurveyByRadius", SlashRule::at},
        {"GetCRStarDetail", SlashRule::at},
        // Backbone routes
        {"AutoNameListRingTruc", SlashRule::at},
        {"GetRouteCableByID", SlashRule::at},
        {"GetDeviceRouteCableByID", SlashRule::at},
        {"GetRouteCableInfo", SlashRule::at},
        {"GetPillarRouteCableInfo", SlashRule::at},
        {"GetDeviceRouteCableInfo", SlashRule::at},
        {"GetCoreRouteCableInfo", SlashRule::at},
        {"GetCoreCableInfo", SlashRule::at},
        // Ports, TD points and booking (the ADSL free-port lookup builds its
        // own path: it sends the TD name unchanged)
        {"BTNV_GetInfoTapDiem", SlashRule::at},
        {"GetListPortTD", SlashRule::at},
        {"GetUpLinkTDInfo", SlashRule::at},
        {"GetListPortFreeReal_PON", SlashRule::at},
        {"GetSaleList", SlashRule::at},
        // Contracts, container stations, project points, KPI options
        {"GetSearchAutoContract", SlashRule::at},
        {"GetContractInfo", SlashRule::at},
        {"GetContainerInfo", SlashRule::at},
        {"Project_GetDistrict", SlashRule::at},
        {"Project_GetList", SlashRule::at},
        {"GetProjectObjectType", SlashRule::at},
        {"GetObjectListByProjectID", SlashRule::at},
        {"Project_GetObjectDetail", SlashRule::at},
        {"KPI_OptionRes", SlashRule::at},
        // Container checklists: each argument one encoded segment as typed
        {"Cont_GetCheckListByUser2", SlashRule::escaped},
        {"Cont_GetCheckIn", SlashRule::escaped},
        {"Cont_GetCheckListDetail", SlashRule::escaped},
        {"Cont_GetCheckListCatalog", SlashRule::escaped},
        {"Cont_GetCheckListAccu", SlashRule::escaped},
    };
    return table;
}

}  // namespace

namespace ObjectPaths {

SlashRule slashRule(const std::string& operation) {
    auto it = rules().find(operation);
    // The match is exact, case included: "GetPopInfo" gives dash, while "getPopInfo" falls through
    // to at. An operation that needs another rule must therefore be listed.
    return it == rules().end() ? SlashRule::at : it->second;
}

std::string path(const std::string& operation, const std::vector<std::string>& arguments) {
    SlashRule rule = slashRule(operation);
    std::vector<PathArgument> segments;
    segments.reserve(arguments.size());
    // The rule belongs to the operation, not to one argument: for "GetPopInfo", {"A/1", "2"}
    // becomes two segments that both carry dash, and the first is sent as "A-1".
    for (const auto& argument : arguments) segments.push_back(PathArgument{argument, rule});
    return PathBuilder::operationPath(operation, segments);
}

}  // namespace ObjectPaths
