/*
 * Asks a map web service for a route between two places or for the address at a position. Both
 * methods build an address with serviceAddress, create a collector for one list of the answer and
 * hand it to send. The collector is shared: send fills it while reading the body, and only
 * afterwards does the callback take the converted elements out.
 */
#include "objects/MapProxy.h"

#include <nlohmann/json.hpp>

#include "foundation/records/MapRecords.h"
#include "foundation/requests/ListBudget.h"
#include "foundation/requests/PathBuilder.h"
#include "foundation/records/RecordReaders.h"
#include "foundation/registries/Settings.h"
#include "foundation/registries/ShareData.h"

using nlohmann::json;

std::shared_ptr<MapProxy> ShareData::mapProxy() { return shared<MapProxy>(); }

MapProxy::MapProxy() = default;

namespace {

std::string serviceAddress(const std::string& path, const std::vector<std::pair<std::string, std::string>>& query) {
    // Trailing slashes are cut because the paths passed in begin with one: a setting ending in
    // "host//" plus "/maps" gives "host/maps".
    std::string base = Settings::get(SettingKey::mapWebBaseUrl);
    while (!base.empty() && base.back() == '/') base.pop_back();
    std::string address = base + path;
    char separator = '?';
    for (const auto& [name, value] : query) {
        // Only values are encoded, so names must already be fit for a URL. The separator is "?"
        // before the first pair and "&" after it: a=1 and b=2 give "?a=1&b=2".
        address += separator + name + "=" + PathBuilder::encodeQueryValue(value);
        separator = '&';
    }
    return address;
}

// Sends the GET and hands a 200 answer's JSON to `onAnswer`, the objects of
// its list under `listKey` going to `items` as the answer is read (a list
// past their budget fails with the too-large error); every other outcome
// goes to the error callback.
void send(const std::shared_ptr<MapProxy>& self, const std::string& address, const std::string& listKey,
          std::shared_ptr<AnswerEnvelope::ResultItems> items, std::function<void(const json& answer)> onAnswer,
          MapProxy::ErrorHandler errorHandler) {
    auto operation = BaseOperation::initHttpGET(address);
    // The handler holds self and items, so the proxy and the collector live at least as long as
    // the handler does.
    operation->setCompletionHandler([self, listKey, items, onAnswer, errorHandler](
                                        const std::vector<uint8_t>& data, const NSHTTPURLResponse& response) {
        if (response.statusCode() != 200) {
            if (errorHandler) errorHandler(BaseProxy::httpError(response.statusCode()));
            return;
        }
        auto answer = ListBudget::readTaking(data, {}, {listKey}, *items);
        // Tested before the general check below, since a list past its budget also leaves no
        // answer and would otherwise be reported as a missing one.
        if (!answer && items->overBudget()) {
            items->clear();
            BaseProxy::fail(errorHandler, BaseProxy::answerOverBudgetError());
            return;
        }
        // Valid JSON that is not an object, such as a bare array, counts as no answer too, so
        // onAnswer can rely on an object.
        if (!answer || !answer->is_object()) {
            if (errorHandler) errorHandler(BaseProxy::noAnswerError());
            return;
        }
        onAnswer(*answer);
    });
    operation->setErrorHandler([self, errorHandler](const NSError& error) {
        if (errorHandler) errorHandler(error);
    });
    self->setCallOp(operation);
    // Started last, once both handlers are in place to receive the outcome.
    operation->start();
}

}  // namespace

void MapProxy::getDirections(const std::string& origin, const std::string& Destination,
                             DirectionsCompletion handlercomplete, ErrorHandler errorHandler) {
    std::string address = serviceAddress("/maps/api/directions/json", {{"origin", origin},
                                                                        {"destination", Destination},
                                                                        {"key", Settings::get(SettingKey::directionsApiKey)},
                                                                        {"sensor", "false"}});
    auto taken = std::make_shared<ListBudget::ListRecordsTaken<MapRecord>>(MapRecord::parseRoute);
    send(retainAs<MapProxy>(), address, "routes", taken,
         [handlercomplete, taken](const json& answer) {
             auto routes = taken->takenUnder("routes");
             // Three routes become one; an empty list stays empty and still reaches the caller,
             // along with the status text.
             if (routes.size() > 1) routes.resize(1);
             if (handlercomplete) handlercomplete(routes, RecordReaders::valueText(answer, "status"), "");
         },
         std::move(errorHandler));
}

void MapProxy::getAddressFromLocation(const std::string& latLng, AddressCompletion handlercomplete,
                                      ErrorHandler errorHandler) {
    std::string address = serviceAddress(
        "/maps/api/geocode/json", {{"latlng", latLng}, {"key", Settings::get(SettingKey::geocodingApiKey)}});
    auto taken = std::make_shared<ListBudget::ListValuesTaken<std::string>>(
        [](const json& result) { return RecordReaders::valueText(result, "formatted_address"); }, 0);
    send(retainAs<MapProxy>(), address, "results", taken,
         [handlercomplete, taken](const json&) {
             std::shared_ptr<MapAddressModel> model;
             auto addresses = taken->takenUnder("results");
             if (!addresses.empty()) {
                 model = std::make_shared<MapAddressModel>();
                 model->setAddress(addresses.front());
             }
             // A null model is the sign of no address, as the code and message are empty either
             // way.
             if (handlercomplete) handlercomplete(model, "", "");
         },
         std::move(errorHandler));
}
