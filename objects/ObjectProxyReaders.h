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

#include "foundation/registries/Settings.h"
#include "foundation/utilities/AppLog.h"
#include "objects/ObjectProxyCore.h"
#include "objects/ParseRecord.h"

namespace ObjectProxyReaders {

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

// What one list answer may build by default (the setting
// answerRecordBudgetBytes), in bytes.
inline constexpr double kDefaultAnswerRecordBudgetBytes = 512.0 * 1024 * 1024;

// The values a list reader makes of the objects of the "Result" list, one
// per object, in order.
// The values are made while the answer is read, each object of the list as
// soon as it is complete, so a long list is never held twice (as a JSON
// tree and as values). What they will take is counted as they come: a
// value's own size and its place in the list per object, and a JSON value
// per element that is no object (it stays in the answer's tree). Past the
// setting answerRecordBudgetBytes the list is refused before its next value
// is made: a few megabytes of "{}," must not become gigabytes of empty
// records. Texts inside the values are not counted; the answer's size limit
// bounds them.
template <class Value>
class ListValuesTaken : public AnswerEnvelope::ResultItems {
public:
    using Reader = std::function<Value(const nlohmann::json&)>;
    // `valueBytes`: what one value takes beyond its slot in the list.
    ListValuesTaken(Reader reader, size_t valueBytes) : reader_(std::move(reader)), valueBytes_(valueBytes) {}
    void clear() override {
        lists_.clear();
        used_ = 0;
        over_ = false;
        budget_ = Settings::number(SettingKey::answerRecordBudgetBytes, kDefaultAnswerRecordBudgetBytes);
    }
    // Every list of the answer counts against the budget, also one given
    // again under the same key.
    void restart(const std::string& key) override { lists_[key].clear(); }
    void take(const std::string& key, nlohmann::json&& item) override {
        if (!spend(sizeof(Value) + valueBytes_)) return;
        lists_[key].push_back(reader_(item));
    }
    void kept(const std::string&) override {
        // The element and a container or text it may own.
        spend(sizeof(nlohmann::json) + kKeptElementBytes);
    }
    bool overBudget() const override { return over_; }
    // The values of the answer's result list: those taken under its key
    // while it was read, else read from the list itself (an answer read
    // without taking).
    std::vector<Value> valuesOf(const AnswerEnvelope& answer) {
        std::vector<Value> values;
        auto it = answer.resultsTaken() ? lists_.find(answer.resultKey()) : lists_.end();
        if (it != lists_.end() && answer.result().is_array())
            values = std::move(it->second);
        else
            ParseRecord::forEachObject(answer.result(), [&](const nlohmann::json& element) {
                values.push_back(reader_(element));
            });
        lists_.clear();
        return values;
    }

private:
    static constexpr size_t kKeptElementBytes = 48;
    bool spend(double bytes) {
        used_ += bytes;
        if (used_ > budget_) over_ = true;
        return !over_;
    }

    Reader reader_;
    size_t valueBytes_;
    std::map<std::string, std::vector<Value>> lists_;
    double used_ = 0;
    double budget_ = kDefaultAnswerRecordBudgetBytes;
    bool over_ = false;
};

// One record per object of the "Result" list, in order (an empty list when
// the answer has no list there). A record is counted at its own size and the
// block its shared pointer keeps it in.
template <class Record>
class ListRecordsTaken : public ListValuesTaken<std::shared_ptr<Record>> {
public:
    explicit ListRecordsTaken(std::function<std::shared_ptr<Record>(const nlohmann::json&)> parser)
        : ListValuesTaken<std::shared_ptr<Record>>(std::move(parser), sizeof(Record) + kSharedBlockBytes) {}
    std::vector<std::shared_ptr<Record>> recordsOf(const AnswerEnvelope& answer) { return this->valuesOf(answer); }

private:
    // The shared pointer's counts and the allocator's own header.
    static constexpr size_t kSharedBlockBytes = 32;
};

template <class Record>
ObjectProxyCore::AnswerReader acceptList(ObjectProxyCore::ListCompletion<Record> completion,
                                         std::function<std::shared_ptr<Record>(const nlohmann::json&)> parser,
                                         SuccessMessage message) {
    auto taken = std::make_shared<ListRecordsTaken<Record>>(std::move(parser));
    return ObjectProxyCore::AnswerReader(
        [completion, taken, message](const AnswerEnvelope& answer) {
            auto list = taken->recordsOf(answer);
            if (completion) completion(std::move(list), "0", messageOf(answer, message));
        },
        taken);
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

// The "Result" itself, when it is of the expected kind (a list or an
// object); an empty one of that kind otherwise.
inline ObjectProxyCore::AnswerReader acceptRawList(ObjectProxyCore::DictionaryCompletion completion) {
    return [completion](const AnswerEnvelope& answer) {
        const nlohmann::json& result = answer.result();
        if (completion) completion(result.is_array() ? result : nlohmann::json::array(), "0", answer.message());
    };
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
