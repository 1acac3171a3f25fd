// The client of the route star rating (ShareData::cableProxy).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/requests/BaseProxy.h"
#include "objects/RouteRecords.h"

class CableProxy : public BaseProxy {
public:
    using ErrorHandler = BaseProxy::ErrorHandler;
    using StarCompletion = std::function<void(const std::optional<std::vector<std::shared_ptr<CableStarRateRecord>>>& list,
                                              const std::string& code, const std::string& message)>;

    CableProxy();

    // GET "GetCRStarDetail/<route id>": code "0" gives a one-element list
    // holding the rating made from the "Result" object and the envelope's
    // message; another code (nothing, code, message); an answer without the
    // envelope (nothing, "3", "Mất session, vui lòng đăng nhập lại!"); an
    // HTTP status other than 200 an "HTTPDOMAIN" error; a transport failure
    // the platform's error. Nothing is shown to the user.
    void GetCRStarDetail(const std::string& routeId, StarCompletion completion, ErrorHandler errorHandler);
};
