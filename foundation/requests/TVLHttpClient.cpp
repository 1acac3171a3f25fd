/*
 * Turns three kinds of map lookup into GET requests and hands each caller a parsed result. A
 * lookup builds its URL with address() and passes it to get(), which checks the status, parses the
 * body and gives the JSON object to the lookup's own lambda, where the needed list is picked out.
 * Errors from both stages go through that lookup's `fail` lambda, so they reach the completion in
 * one form. The client object holds no request state; the lambdas carry copies of the completion
 * instead.
 */
#include "foundation/requests/TVLHttpClient.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "foundation/requests/BaseOperation.h"
#include "foundation/requests/BaseProxy.h"
#include "foundation/records/MapRecords.h"
#include "foundation/requests/NSDictionary.h"
#include "foundation/requests/PathBuilder.h"
#include "foundation/registries/Settings.h"
#include "platform/core/BoundedJSON.h"

namespace {

using Query = std::vector<std::pair<std::string, std::string>>;

std::string address(const std::string& path, const Query& query) {
    // The paths begin with a slash, so trailing ones are cut from the base: "base/" and "/p" with
    // a=1 and b=2 give "base/p?a=1&b=2". Only values are encoded, so names must already be fit for
    // a URL.
    std::string base = Settings::get(SettingKey::mapWebBaseUrl);
    while (!base.empty() && base.back() == '/') base.pop_back();
    std::string url = base + path;
    char separator = '?';
    for (const auto& [name, value] : query) {
        url += separator + name + "=" + PathBuilder::encodeQueryValue(value);
        separator = '&';
    }
    return url;
}

// GETs the address; `read` gets the answer's JSON object, `fail` every
// failure (once).
void get(const std::string& url, std::function<void(const nlohmann::json&)> read,
         std::function<void(const NSError&)> fail) {
    auto operation = BaseOperation::initHttpGET(url);
    // Copies of `read` and `fail` are captured because the answer can come after get() has
    // returned.
    operation->setCompletionHandler([read, fail](const std::vector<uint8_t>& data, const NSHTTPURLResponse& response) {
        // Exactly 200 passes; another success status such as 204 is treated as a failure too.
        if (response.statusCode() != 200) {
            fail(BaseProxy::httpError(response.statusCode()));
            return;
        }
        auto body = BoundedJSON::parse(data);
        if (!body || !body->is_object()) {
            fail(BaseProxy::noAnswerError());
            return;
        }
        // The object is lent for this call only, so `read` must copy whatever it keeps.
        read(*body);
    });
    operation->setErrorHandler(fail);
    // Started last, so both handlers are in place before an answer or error can arrive.
    operation->start();
}

// The list under the key, or nothing when the answer holds no list there.
const nlohmann::json* listOf(const nlohmann::json& body, const char* key) {
    // The returned pointer leads into `body` and is valid only as long as `body` is.
    auto it = body.find(key);
    if (it == body.end() || !it->is_array()) return nullptr;
    return &*it;
}

std::string textOf(const nlohmann::json& object, const char* key) {
    return NSDictionary::tvl_stringForKey(object, key);
}

}  // namespace

std::shared_ptr<TVLHttpClient> TVLHttpClient::sharedHTTPClient() {
    static std::shared_ptr<TVLHttpClient> client = std::make_shared<TVLHttpClient>();
    return client;
}

void TVLHttpClient::getAddressFromLocation(const std::string& location, AddressCompletion completion) {
    std::string latlng;
    // Brackets are dropped wherever they stand: "(10.5, 106.7)" becomes "10.5, 106.7", and the
    // space is left to the query encoding.
    for (char c : location)
        if (c != '(' && c != ')') latlng += c;
    auto fail = [completion](const NSError& error) {
        if (completion) completion(error, nullptr);
    };
    get(address(kGeocodePath, {{"latlng", latlng}, {"language", "vi"}, {"key", Settings::get(SettingKey::geocodingApiKey)}}),
        [completion, fail](const nlohmann::json& body) {
            const nlohmann::json* results = listOf(body, "results");
            if (!results) {
                fail(BaseProxy::noAnswerError());
                return;
            }
            // Stays null for an empty list, which is how the caller tells "nothing found" from an
            // error.
            std::shared_ptr<MapAddressModel> model;
            if (!results->empty()) {
                model = std::make_shared<MapAddressModel>();
                model->setAddress(textOf(results->front(), "formatted_address"));
            }
            if (completion) completion(std::nullopt, model);
        },
        fail);
}

void TVLHttpClient::getAutocompleteAdress(const std::string& text, ListCompletion completion) {
    auto fail = [completion](const NSError& error) {
        if (completion) completion(error, {});
    };
    get(address(kAutocompletePath, {{"input", text},
                                    {"types", "establishment"},
                                    {"language", "vi"},
                                    {"key", Settings::get(SettingKey::autocompleteApiKey)}}),
        [completion, fail](const nlohmann::json& body) {
            const nlohmann::json* predictions = listOf(body, "predictions");
            if (!predictions) {
                fail(BaseProxy::noAnswerError());
                return;
            }
            std::vector<std::string> descriptions;
            // Adds one entry for each prediction, in the answer's order.
            for (const auto& prediction : *predictions) descriptions.push_back(textOf(prediction, "description"));
            if (completion) completion(std::nullopt, descriptions);
        },
        fail);
}

void TVLHttpClient::getGeoCodeAdress(const std::string& text, ListCompletion completion) {
    auto fail = [completion](const NSError& error) {
        if (completion) completion(error, {});
    };
    get(address(kGeocodePath, {{"address", text}, {"key", Settings::get(SettingKey::geocodingApiKey)}}),
        [completion, fail](const nlohmann::json& body) {
            const nlohmann::json* results = listOf(body, "results");
            if (!results) {
                fail(BaseProxy::noAnswerError());
                return;
            }
            std::vector<std::string> found;
            if (!results->empty()) {
                const nlohmann::json& first = results->front();
                nlohmann::json location;
                // The order of the tests matters: operator[] on a const object needs an existing
                // key, and value() throws on anything but an object. Without a usable geometry,
                // `location` stays null.
                if (first.is_object() && first.contains("geometry") && first["geometry"].is_object())
                    location = first["geometry"].value("location", nlohmann::json());
                // A non-empty list has three entries in this fixed order, so callers can read them
                // by position.
                found = {textOf(first, "formatted_address"), textOf(location, "lat"), textOf(location, "lng")};
            }
            if (completion) completion(std::nullopt, found);
        },
        fail);
}
