// The client of the main web service for the two application-level
// operations: the side menu the signed-in user's rights allow
// ("GetMenuByUserRight") and the version check of the sign-in screen
// ("GetVersion").
//
// One shared instance lives in the registry (ShareData::appProxy). Both
// operations are GETs whose arguments travel unchanged (a "/" inside one
// stays a path separator); the session is the cookie store of the request
// layer, so no token is sent. Every call ends in exactly one callback on the
// main thread: the completion (result, error code, message) for every
// enveloped answer, the error callback for a transport failure, an HTTP
// error (after the shared alert) or an answer without the envelope.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/requests/BaseProxy.h"
#include "objects/MenuRecord.h"

class AppProxy : public BaseProxy {
public:
    using MenuCompletion = std::function<void(const std::vector<std::shared_ptr<MenuRecord>>& list,
                                              const std::string& code, const std::string& message)>;
    // The result is [Link, Version] for code "0" and empty otherwise.
    using VersionCompletion =
        std::function<void(const std::vector<std::string>& result, const std::string& code, const std::string& message)>;

    // "GetMenuByUserRight": the top-level entries in the order received, each
    // with its sub-entries parsed in order (none when "SubMenu" is absent or
    // empty). Another code than "0" brings an empty list.
    void getMenu(MenuCompletion completion, ErrorHandler errorHandler);
    // "GetVersion/<device identifier>/<short version>/2". Code "0" means that
    // a newer version exists and brings [Link, Version]; a missing value reads
    // as "".
    void getVesion(VersionCompletion completion, ErrorHandler errorHandler);

    // The request paths (exposed for the log and the tests).
    static std::string menuPath();
    static std::string versionPath(const std::string& deviceIdentifier, const std::string& shortVersion);
};
