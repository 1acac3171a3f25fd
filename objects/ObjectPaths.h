// GET paths of the main web service's object operations.
//
// A GET names the operation and passes its arguments as path segments
// ("Operation/arg1/arg2/…"). The service reads "@" in a segment as a "/" of
// the value, so each argument first has its "/" replaced as the operation's
// rule says (one table, in ObjectPaths.cpp), then is percent-encoded as one
// path segment: no "/", "?", "#", "%" or blank typed by a user can add a
// segment, start a query or reach another operation.
//
// Rules that differ from the service's "@":
//   "-"  the object popup lookups (GetTDPONInfo, GetTCPONInfo, GetTDInfo,
//        GetTCInfo, GetPopInfo, GetManchonInfo) and GetObjectByName, whose
//        names the service keeps with "-".
//   none the container checklist operations, whose arguments travel as
//        typed, a "/" escaped inside its segment.
// Operations not in the table use "@".
#pragma once

#include <string>
#include <vector>

#include "foundation/requests/PathBuilder.h"

namespace ObjectPaths {
// The "/" rule of an operation.
SlashRule slashRule(const std::string& operation);
// "Operation/arg1/…" with each argument under the operation's rule and
// encoded as one segment; an empty argument stays an empty segment.
std::string path(const std::string& operation, const std::vector<std::string>& arguments);
}  // namespace ObjectPaths
