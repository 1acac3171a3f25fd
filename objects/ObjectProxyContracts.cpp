// Contracts: suggestions, one contract, and the contracts of a province.
#include <charconv>

#include "foundation/utilities/NSString.h"
#include "objects/ObjectProxy.h"
#include "objects/ObjectProxyReaders.h"

using namespace ObjectProxyReaders;
using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// The whole text as a decimal integer (blanks around it allowed).
std::optional<int64_t> integerValue(const std::string& text) {
    // Gives nullopt for anything but one complete integer: " 79 " gives 79, while "", "7 9" and
    // "79a" give nothing.
    std::string trimmed = NSString::trimSpace(text);
    int64_t value = 0;
    const char* begin = trimmed.data();
    const char* end = begin + trimmed.size();
    // from_chars takes a minus sign but no leading plus, so the plus is stepped over here: "+79"
    // is read as 79, and a lone "+" leaves an empty range, which fails.
    if (begin != end && *begin == '+') ++begin;
    auto [stop, failure] = std::from_chars(begin, end, value);
    // stop must reach the end, or "79a" would pass as 79. A number too large for int64_t sets
    // failure and is turned down too, so no clipped value gets out.
    if (trimmed.empty() || failure != std::errc() || stop != end) return std::nullopt;
    return value;
}

}  // namespace

void ObjectProxy::getContractList(const std::string& text, const std::string& capType, TextListCompletion completion,
                                  ErrorHandler errorHandler) {
    // Each suggestion is an object's "contractName", taken as the list is
    // read; an element that is itself a text stays in the list and is taken
    // as it is.
    auto taken = std::make_shared<ListValuesTaken<std::string>>(
        [](const json& element) { return ParseRecord::text(element, "contractName"); }, 0);
    // taken is shared by two users: the core passes it to the parser as items(), which fills it
    // while the answer is read, and the callback then fetches the values from it. Each call makes
    // its own, so overlapping searches don't mix.
    httpGet(
        "GetSearchAutoContract", {NSString::trimSpace(text), capType}, AnswerPattern::direct,
        AnswerReader(
            [completion, taken](const AnswerEnvelope& answer) {
                std::vector<std::string> numbers;
                auto keep = [&numbers](std::string number) {
                    // Besides empty texts, "<null>" and "(null)" are dropped, the forms in which
                    // Foundation prints a missing value; kept, they would show up as suggestions.
                    if (!number.empty() && number != "<null>" && number != "(null)")
                        numbers.push_back(std::move(number));
                };
                // Names taken from objects come first and plain texts after them, so a mixed list
                // changes order: ["B", {"contractName":"A"}] gives A, B.
                for (auto& number : taken->valuesOf(answer)) keep(std::move(number));
                const json& result = answer.result();
                if (result.is_array())
                    for (const auto& element : result)
                        if (element.is_string()) keep(element.get<std::string>());
                // When nothing was kept the caller still gets an empty list with code "0"; nullopt
                // is left to refusals.
                if (completion) completion(std::move(numbers), "0", answer.message());
            },
            taken),
        refuseTextList(completion), std::move(errorHandler));
}

void ObjectProxy::GetContractInfo(const std::string& number, const std::string& cabType,
                                  RecordCompletion<ContractRecord> completion, ErrorHandler errorHandler) {
    // number and cabType each stay one path segment; a "/" inside the contract number is treated
    // by the rule ObjectPaths holds for this operation.
    httpGet("GetContractInfo", {number, cabType}, AnswerPattern::direct,
            acceptRecord<ContractRecord>(completion, ParseRecord::parseContractRecord, SuccessMessage::envelope),
            refuseRecord<ContractRecord>(completion), std::move(errorHandler));
}

void ObjectProxy::getListContractWithRegionId(const std::string& regionId, int32_t type,
                                              const std::string& searchText,
                                              ListCompletion<ProjectObjRecord> completion,
                                              ErrorHandler errorHandler) {
    // The id is parsed before anything is sent, because the body needs it as a number.
    auto provinceId = integerValue(regionId);
    if (!provinceId) {
        // Sending 0 instead would list the contracts of another province.
        NSError error = NSError::errorWithDomain(ObjectProxyErrorDomain, ObjectProxyInvalidArgument,
                                                 {{NSLocalizedDescriptionKey, "Mã tỉnh/thành không hợp lệ: \"" +
                                                                                  regionId + "\""}});
        // The error arrives on a later turn of the main loop, so the caller may finish its own
        // set-up first. No request is made and completion doesn't run.
        dispatchError(std::move(errorHandler), error);
        return;
    }
    ordered_json body;
    // Written as a JSON number: regionId " 79 " goes out as 79 without quotes.
    body["provinceId"] = *provinceId;
    body["type"] = type;
    // typeFilter is the same for every call; only provinceId, type and dataFilter vary. The search
    // text is not trimmed here, unlike in getContractList.
    body["typeFilter"] = 0;
    body["dataFilter"] = searchText;
    // This answer is read by the sharedCheck pattern, where the other calls here use direct. The
    // element parser is told which keys hold the id and the code, as ProjectObjRecord doesn't fix
    // them itself.
    httpPost("getListAgency", jsonBody(body), AnswerPattern::sharedCheck,
             acceptList<ProjectObjRecord>(
                 completion,
                 [](const json& element) { return ProjectObjRecord::parseWithKeys(element, "contractId", "codeContract"); },
                 SuccessMessage::envelope),
             refuseList<ProjectObjRecord>(completion), std::move(errorHandler));
}
