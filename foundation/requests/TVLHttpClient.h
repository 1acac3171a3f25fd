// The shared client of the map vendor's web services: geocoding, reverse
// geocoding and place autocomplete, against the base address of the setting
// mapWebBaseUrl with the keys of the settings geocodingApiKey and
// autocompleteApiKey. Query values are percent-encoded one by one; the keys
// are masked in the request log.
//
// Every request ends in exactly one completion, on the main thread:
// (no error, answer) on success, where an empty result list gives an empty
// answer; (error, empty answer) when the request fails (transport error,
// an "HTTPDOMAIN" error for a status other than 200), or when the answer
// lacks the list it should hold (BaseProxy::noAnswerError()).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/NSError.h"

class MapAddressModel;

class TVLHttpClient {
public:
    using AddressCompletion =
        std::function<void(const std::optional<NSError>& error, std::shared_ptr<MapAddressModel> address)>;
    using ListCompletion =
        std::function<void(const std::optional<NSError>& error, const std::vector<std::string>& list)>;

    static constexpr const char* kGeocodePath = "/maps/api/geocode/json";
    static constexpr const char* kAutocompletePath = "/maps/api/place/autocomplete/json";

    static std::shared_ptr<TVLHttpClient> sharedHTTPClient();

    // Reverse geocoding of a position written "(latitude, longitude)" (the
    // brackets are dropped): GET of the geocoding service with {latlng,
    // language "vi", key}. The model's address is the first result's
    // "formatted_address"; no result gives no model and no error.
    void getAddressFromLocation(const std::string& location, AddressCompletion completion);
    // GET of the place-autocomplete service with {input, types
    // "establishment", language "vi", key}: the "description" texts of the
    // "predictions".
    void getAutocompleteAdress(const std::string& text, ListCompletion completion);
    // GET of the geocoding service with {address, key}: from the first entry
    // of "results" the list [formatted_address, latitude, longitude] as
    // texts; no entry gives an empty list.
    void getGeoCodeAdress(const std::string& text, ListCompletion completion);
};
