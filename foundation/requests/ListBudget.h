// What the values read from one list answer may take (the setting
// answerRecordBudgetBytes), counted while the answer is read: every reader of
// a list answer of the services reads it through these, whatever layer it
// sits in.
#pragma once

#include <map>
#include <optional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/registries/Settings.h"
#include "foundation/requests/BaseProxy.h"
#include "platform/core/BoundedJSON.h"

namespace ListBudget {

// Reads one JSON answer, handing the objects of the lists under `listKeys` of
// the object that `parentKeys` lead to over to `items` as they are read.
// Nothing when the bytes are no JSON, nest too deeply, or the list went past
// the budget (items.overBudget() then says so).
inline std::optional<nlohmann::json> readTaking(const std::vector<uint8_t>& data, std::vector<std::string> parentKeys,
                                                std::vector<std::string> listKeys,
                                                AnswerEnvelope::ResultItems& items) {
    items.clear();
    BoundedJSON::ListItems lists;
    lists.parentKeys = std::move(parentKeys);
    lists.listKeys = std::move(listKeys);
    lists.listStarted = [&items](const std::string& key) { items.restart(key); };
    lists.item = [&items](const std::string& key, nlohmann::json&& item) { items.take(key, std::move(item)); };
    lists.kept = [&items](const std::string& key) { items.kept(key); };
    lists.goOn = [&items] { return !items.overBudget(); };
    return BoundedJSON::parse(data, lists);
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
    // Reads the list under `listKeys` of the object `parentKeys` lead to
    // instead of the envelope's result list (e.g. the list of a page object
    // under "Result").
    void placeAt(std::vector<std::string> parentKeys, std::vector<std::string> listKeys) {
        parentKeys_ = std::move(parentKeys);
        listKeys_ = std::move(listKeys);
    }
    std::vector<std::string> parentKeys() const override { return parentKeys_; }
    std::vector<std::string> listKeys() const override { return listKeys_; }
    // Takes the objects of a list that was read whole (it lay elsewhere than
    // the reader was placed), counting them as if taken while read: false,
    // and nothing taken, past the budget.
    bool takeAll(const std::string& key, const nlohmann::json& list) {
        clear();
        restart(key);
        for (const auto& element : list.is_array() ? list : nlohmann::json::array()) {
            if (element.is_object())
                take(key, nlohmann::json(element));
            else
                kept(key);
            if (over_) {
                lists_.clear();
                return false;
            }
        }
        return true;
    }
    // The values taken under the first of the keys a list came under, as
    // the envelope prefers "Result" to "Results" (none when none came).
    std::vector<Value> takenUnderFirstOf(const std::vector<std::string>& keys) {
        for (const auto& key : keys)
            if (lists_.count(key)) return takenUnder(key);
        lists_.clear();
        return {};
    }
    // The values taken under the key (none when no list came under it).
    std::vector<Value> takenUnder(const std::string& key) {
        auto it = lists_.find(key);
        std::vector<Value> values = it == lists_.end() ? std::vector<Value>() : std::move(it->second);
        lists_.clear();
        return values;
    }
    // The values of the answer's result list: those taken under its key
    // while it was read, else read from the list itself (an answer read
    // without taking).
    std::vector<Value> valuesOf(const AnswerEnvelope& answer) {
        std::vector<Value> values;
        auto it = answer.resultsTaken() ? lists_.find(answer.resultKey()) : lists_.end();
        if (it != lists_.end() && answer.result().is_array())
            values = std::move(it->second);
        else
            for (const auto& element : answer.result().is_array() ? answer.result() : nlohmann::json::array())
                if (element.is_object()) values.push_back(reader_(element));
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
    std::vector<std::string> parentKeys_ = envelopeParentKeys();
    std::vector<std::string> listKeys_ = envelopeListKeys();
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

}  // namespace ListBudget
