#include "objects/MapProxy.h"

#include <nlohmann/json.hpp>

#include "foundation/records/MapRecords.h"
#include "foundation/requests/PathBuilder.h"
#include "foundation/records/RecordReaders.h"
#include "foundation/registries/Settings.h"
#include "foundation/registries/ShareData.h"

using nlohmann::json;

std::shared_ptr<MapProxy> ShareData::mapProxy() { return shared<MapProxy>(); }

MapProxy::MapProxy() = default;

namespace {

std::string serviceAddress(const std::string& path, const std::vector<std::pair<std::string, std::string>>& query) {
    std::string base = Settings::get(SettingKey::mapWebBaseUrl);
    while (!base.empty() && base.back() == '/') base.pop_back();
    std::string address = base + path;
    char separator = '?';
    for (const auto& [name, value] : query) {
        address += separator + name + "=" + PathBuilder::encodeQueryValue(value);
        separator = '&';
    }
    return address;
}

// Sends the GET and hands a 200 answer's JSON to `onAnswer`; every other
// outcome goes to the error callback.
void send(const std::shared_ptr<MapProxy>& self, const std::string& address,
          std::function<void(const json& answer)> onAnswer, MapProxy::ErrorHandler errorHandler) {
    auto operation = BaseOperation::initHttpGET(address);
    operation->setCompletionHandler([self, onAnswer, errorHandler](const std::vector<uint8_t>& data,
                                                                   const NSHTTPURLResponse& response) {
        if (response.statusCode() != 200) {
            if (errorHandler) errorHandler(BaseProxy::httpError(response.statusCode()));
            return;
        }
        auto answer = self->parser().objectWithData(data);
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
    operation->start();
}

const json& firstOf(const json& answer, const char* listKey) {
    static const json none;
    auto it = answer.find(listKey);
    if (it == answer.end() || !it->is_array() || it->empty()) return none;
    return (*it)[0];
}

}  // namespace

void MapProxy::getDirections(const std::string& origin, const std::string& Destination,
                             DirectionsCompletion handlercomplete, ErrorHandler errorHandler) {
    std::string address = serviceAddress("/maps/api/directions/json", {{"origin", origin},
                                                                        {"destination", Destination},
                                                                        {"key", Settings::get(SettingKey::directionsApiKey)},
                                                                        {"sensor", "false"}});
    send(retainAs<MapProxy>(), address,
         [handlercomplete](const json& answer) {
             std::vector<std::shared_ptr<MapRecord>> routes;
             const json& route = firstOf(answer, "routes");
             if (route.is_object()) routes.push_back(MapRecord::parseRoute(route));
             if (handlercomplete) handlercomplete(routes, RecordReaders::valueText(answer, "status"), "");
         },
         std::move(errorHandler));
}

void MapProxy::getAddressFromLocation(const std::string& latLng, AddressCompletion handlercomplete,
                                      ErrorHandler errorHandler) {
    std::string address = serviceAddress(
        "/maps/api/geocode/json", {{"latlng", latLng}, {"key", Settings::get(SettingKey::geocodingApiKey)}});
    send(retainAs<MapProxy>(), address,
         [handlercomplete](const json& answer) {
             std::shared_ptr<MapAddressModel> model;
             const json& first = firstOf(answer, "results");
             if (first.is_object()) {
                 model = std::make_shared<MapAddressModel>();
                 model->setAddress(RecordReaders::valueText(first, "formatted_address"));
             }
             if (handlercomplete) handlercomplete(model, "", "");
         },
         std::move(errorHandler));
}
