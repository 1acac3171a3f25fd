// The client of the map vendor's web services for directions and reverse
// geocoding (ShareData::mapProxy). Addresses and keys are settings:
// mapWebBaseUrl, directionsApiKey, geocodingApiKey.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/requests/BaseProxy.h"
#include "objects/MapRecord.h"

class MapAddressModel;

class MapProxy : public BaseProxy {
public:
    using ErrorHandler = BaseProxy::ErrorHandler;
    using DirectionsCompletion = std::function<void(const std::vector<std::shared_ptr<MapRecord>>& routes,
                                                    const std::string& status, const std::string& message)>;
    using AddressCompletion = std::function<void(const std::shared_ptr<MapAddressModel>& address,
                                                 const std::string& code, const std::string& message)>;

    MapProxy();

    // GET "<mapWebBaseUrl>/maps/api/directions/json" with origin,
    // destination, key (directionsApiKey) and sensor "false". Status 200
    // gives a list with at most one MapRecord, built from the first route,
    // the answer's "status" text and ""; another status an "HTTPDOMAIN"
    // error; a body that is not JSON the error of a missing answer
    // (BaseProxy::noAnswerError); a transport failure the platform's error.
    void getDirections(const std::string& origin, const std::string& Destination, DirectionsCompletion handlercomplete,
                       ErrorHandler errorHandler);

    // GET "<mapWebBaseUrl>/maps/api/geocode/json" with latlng (the position
    // "lat,lng") and key (geocodingApiKey). Status 200 gives the address of
    // the first result ("formatted_address") when the answer's "results"
    // list is not empty, else nothing, and two empty texts; other outcomes
    // as for getDirections.
    void getAddressFromLocation(const std::string& latLng, AddressCompletion handlercomplete,
                                ErrorHandler errorHandler);
};
