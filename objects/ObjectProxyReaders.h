// Building blocks of the operations on ObjectProxyCore: how an accepted answer
// becomes the completion's result, and how a refused one calls the
// completion with no result. Shared by the feature groups of every folder.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/requests/ListBudget.h"
#include "foundation/utilities/AppLog.h"
#include "objects/ObjectProxyCore.h"
#include "objects/ParseRecord.h"

namespace ObjectProxyReaders {

using ListBudget::ListRecordsTaken;
using ListBudget::ListValuesTaken;

// Whether a code "0" carries the envelope's message or "" to the completion.
enum class SuccessMessage { envelope, empty };

inline std::string messageOf(const AnswerEnvelope& answer, SuccessMessage message) {
    return message == SuccessMessage::envelope ? answer.message() : std::string();
}

// ---- Refusals: the completion with no result, the code and the message.

template <class Record>
ObjectProxyCore::RefusalHandler refuseRecord(ObjectProxyCore::RecordCompletion<Record> completion) {
    return [completion](const std::string& code, const std::string& message) {
        if (completion) completion(nullptr, code, message);
    };
}

template <class Record>
ObjectProxyCore::RefusalHandler refuseList(ObjectProxyCore::ListCompletion<Record> completion) {
    return [completion](const std::string& code, const std::string& message) {
        if (completion) completion(std::nullopt, code, message);
    };
}

inline ObjectProxyCore::RefusalHandler refuseTextList(ObjectProxyCore::TextListCompletion completion) {
    return [completion](const std::string& code, const std::string& message) {
        if (completion) completion(std::nullopt, code, message);
    };
}

inline ObjectProxyCore::RefusalHandler refuseDictionary(ObjectProxyCore::DictionaryCompletion completion) {
    return [completion](const std::string& code, const std::string& message) {
        if (completion) completion(nlohmann::json(), code, message);
    };
}

inline ObjectProxyCore::RefusalHandler refuseMessage(ObjectProxyCore::MessageCompletion completion) {
    return [completion](const std::string& code, const std::string& message) {
        if (completion) completion(std::nullopt, code, message);
    };
}

// ---- Accepted answers.

// One record from the "Result" object (an empty record when the answer has
// no object there).
template <class Record>
ObjectProxyCore::AnswerReader acceptRecord(ObjectProxyCore::RecordCompletion<Record> completion,
                                           std::function<std::shared_ptr<Record>(const nlohmann::json&)> parser,
                                           SuccessMessage message) {
    return [completion, parser, message](const AnswerEnvelope& answer) {
        const nlohmann::json& result = answer.result();
        auto record = parser(result.is_object() ? result : nlohmann::json::object());
        if (completion) completion(record, "0", messageOf(answer, message));
    };
}

// The one way to the records of a list answer: one record per object of the
// "Result" list, in order (none when the answer has no list there), made as
// the list is read and counted against the record budget. Past the budget
// `read` never runs: the error callback gets the too-large error, whose alert
// the screen's user sees. `read` also gets the answer, for what else it says.
template <class Record>
ObjectProxyCore::AnswerReader readList(
    std::function<std::shared_ptr<Record>(const nlohmann::json&)> parser,
    std::function<void(const AnswerEnvelope& answer, std::vector<std::shared_ptr<Record>> list)> read) {
    auto taken = std::make_shared<ListRecordsTaken<Record>>(std::move(parser));
    return ObjectProxyCore::AnswerReader(
        [read = std::move(read), taken](const AnswerEnvelope& answer) { read(answer, taken->recordsOf(answer)); },
        taken);
}

template <class Record>
ObjectProxyCore::AnswerReader acceptList(ObjectProxyCore::ListCompletion<Record> completion,
                                         std::function<std::shared_ptr<Record>(const nlohmann::json&)> parser,
                                         SuccessMessage message) {
    return readList<Record>(std::move(parser), [completion, message](const AnswerEnvelope& answer,
                                                                     std::vector<std::shared_ptr<Record>> list) {
        if (completion) completion(std::move(list), "0", messageOf(answer, message));
    });
}

// The text under `key` of each object of the "Result" list, in order (an
// empty list when the answer has no list there), taken as the list is read.
inline ObjectProxyCore::AnswerReader acceptTextList(ObjectProxyCore::TextListCompletion completion,
                                                    const std::string& key, SuccessMessage message) {
    auto taken = std::make_shared<ListValuesTaken<std::string>>(
        [key](const nlohmann::json& element) { return ParseRecord::text(element, key); }, 0);
    return ObjectProxyCore::AnswerReader(
        [completion, taken, message](const AnswerEnvelope& answer) {
            auto list = taken->valuesOf(answer);
            if (completion) completion(std::move(list), "0", messageOf(answer, message));
        },
        taken);
}

// The objects of the "Result" list as they came, in order (an empty list
// when the answer has no list there), taken as the list is read: each
// counts against the record budget at the object it builds.
inline ObjectProxyCore::AnswerReader acceptRawList(ObjectProxyCore::DictionaryCompletion completion) {
    auto taken = std::make_shared<ListValuesTaken<nlohmann::json>>(
        [](const nlohmann::json& element) { return element; }, sizeof(nlohmann::json::object_t));
    return ObjectProxyCore::AnswerReader(
        [completion, taken](const AnswerEnvelope& answer) {
            auto list = taken->valuesOf(answer);
            if (completion) completion(nlohmann::json(std::move(list)), "0", answer.message());
        },
        taken);
}

inline ObjectProxyCore::AnswerReader acceptRawObject(ObjectProxyCore::DictionaryCompletion completion) {
    return [completion](const AnswerEnvelope& answer) {
        const nlohmann::json& result = answer.result();
        if (completion) completion(result.is_object() ? result : nlohmann::json::object(), "0", answer.message());
    };
}

// A status answer: (nothing, "0", message).
inline ObjectProxyCore::AnswerReader acceptStatus(ObjectProxyCore::MessageCompletion completion) {
    return [completion](const AnswerEnvelope& answer) {
        if (completion) completion(std::nullopt, "0", answer.message());
    };
}

// The stored document of a checklist: the JSON text under "Result" →
// "data" (an object there is taken too), given with "0" and "". Anything
// else is no document: the error callback gets noDocumentError(), so that an
// empty wizard is never opened over the work saved on the server.
inline ObjectProxyCore::AnswerReader acceptStoredDocument(const char* operation,
                                                          ObjectProxyCore::DictionaryCompletion completion,
                                                          ObjectProxyCore::ErrorHandler errorHandler) {
    return [operation, completion, errorHandler](const AnswerEnvelope& answer) {
        const nlohmann::json& result = answer.result();
        std::optional<nlohmann::json> document;
        auto data = result.is_object() ? result.find("data") : result.end();
        if (result.is_object() && data != result.end()) {
            if (data->is_object())
                document = *data;
            else if (data->is_string())
                document = JSONReader().objectWithString(data->get<std::string>());
        }
        if (!document || !document->is_object()) {
            AppLog::log(std::string(operation) + ": the stored checklist is no readable document");
            if (errorHandler) errorHandler(BaseProxy::noDocumentError());
            return;
        }
        if (completion) completion(*document, "0", "");
    };
}

}  // namespace ObjectProxyReaders
