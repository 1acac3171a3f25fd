/*
 * Each call builds a path, creates a GET operation, attaches its completion and error handlers,
 * and only then logs and starts it. An answer passes through the inherited checkAnswer first,
 * which is also given the failure callbacks; a null return ends the handling, otherwise the result
 * is reshaped for the caller. Errors reported by the operation itself skip that step and go
 * straight to the caller's error handler.
 */
#include "shell/AppProxy.h"

#include <nlohmann/json.hpp>

#include "foundation/requests/HttpTransport.h"
#include "foundation/requests/ListBudget.h"
#include "foundation/requests/PathBuilder.h"
#include "foundation/registries/ShareData.h"
#include "foundation/helper/VeveHelper.h"
#include "objects/ParseRecord.h"
#include "platform/ui/Device.h"

std::shared_ptr<AppProxy> ShareData::appProxy() { return shared<AppProxy>(); }

namespace {

// The platform code of this application in the version check.
constexpr const char* kPlatformCode = "2";

// The function name and line are parameters because __func__ and __LINE__ expand where they are
// written: inside this helper they would name the helper instead of the request method.
void logRequest(const char* function, int line, const char* what, const std::shared_ptr<BaseOperation>& operation) {
    HttpTransport::log(std::string(function) + " [Line " + std::to_string(line) + "] -->" + what + " " +
                       operation->desAPI());
}

}  // namespace

std::string AppProxy::menuPath() { return PathBuilder::operationPath("GetMenuByUserRight", {}); }

// An identifier "ab/c" with version "1.2" yields the arguments ab/c/1.2/2, so four segments follow
// the operation name instead of three.
std::string AppProxy::versionPath(const std::string& deviceIdentifier, const std::string& shortVersion) {
    return PathBuilder::operationPath("GetVersion", {{deviceIdentifier, SlashRule::unchanged},
                                                     {shortVersion, SlashRule::unchanged},
                                                     {kPlatformCode, SlashRule::unchanged}});
}

void AppProxy::getMenu(MenuCompletion completion, ErrorHandler errorHandler) {
    auto self = retainAs<AppProxy>();
    // Passes the code and message on with an empty list. The completion is tested first because
    // calling an empty std::function throws.
    auto failed = [completion](const std::string& code, const std::string& message) {
        if (completion) completion({}, code, message);
    };
    auto operation = initHttpGET(menuPath());
    // Shared with the handler, which runs after this method may have returned; its capture keeps
    // the raw pointer given to checkAnswer valid. The records are then read from this same object,
    // so checkAnswer has to come first.
    auto taken = std::make_shared<ListBudget::ListRecordsTaken<MenuRecord>>(ParseRecord::parseMenuRecord);
    operation->setCompletionHandler([self, completion, failed, errorHandler, taken](
                                        const std::vector<uint8_t>& data, const NSHTTPURLResponse& response) {
        auto answer = self->checkAnswer(data, response, failed, errorHandler, taken.get());
        if (!answer) return;
        auto list = taken->recordsOf(*answer);
        if (completion) completion(list, answer->errorCode(), answer->message());
    });
    operation->setErrorHandler([errorHandler](const NSError& error) {
        if (errorHandler) errorHandler(error);
    });
    logRequest(__func__, __LINE__, "Get Menu", operation);
    operation->start();
}

void AppProxy::getVesion(VersionCompletion completion, ErrorHandler errorHandler) {
    auto self = retainAs<AppProxy>();
    auto failed = [completion](const std::string& code, const std::string& message) {
        if (completion) completion({}, code, message);
    };
    auto operation =
        initHttpGET(versionPath(UIDevice::currentDevice().identifierForVendor(), VeveHelper::getVesion()));
    operation->setCompletionHandler([self, completion, failed, errorHandler](const std::vector<uint8_t>& data,
                                                                             const NSHTTPURLResponse& response) {
        auto answer = self->checkAnswer(data, response, failed, errorHandler);
        if (!answer) return;
        const auto& result = answer->result();
        std::string link = ParseRecord::text(result, "Link");
        std::string version = ParseRecord::text(result, "Version");
        // The method name is spelled out because __func__ inside a lambda names its call operator.
        HttpTransport::log("getVesion [Line " + std::to_string(__LINE__) + "] -->Link " + link);
        // Callers read by position: link at 0, version at 1. A missing version still gives two
        // elements, {link, ""}, whereas a failure gives none.
        if (completion) completion({link, version}, answer->errorCode(), answer->message());
    });
    operation->setErrorHandler([errorHandler](const NSError& error) {
        if (errorHandler) errorHandler(error);
    });
    logRequest(__func__, __LINE__, "Get Version", operation);
    operation->start();
}
