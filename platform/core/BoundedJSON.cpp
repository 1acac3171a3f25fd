#include "platform/core/BoundedJSON.h"

#include <utility>

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

// The library's own tree builder, refusing to open a level past the limit:
// the parse stops there instead of building the rest.
class DepthLimitedBuilder : public nlohmann::detail::json_sax_dom_parser<json> {
public:
    DepthLimitedBuilder(json& result, size_t maxDepth)
        : json_sax_dom_parser<json>(result, false), maxDepth_(maxDepth) {}

    bool start_object(std::size_t elements) {
        if (++depth_ > maxDepth_) return false;
        return json_sax_dom_parser<json>::start_object(elements);
    }
    bool end_object() {
        --depth_;
        return json_sax_dom_parser<json>::end_object();
    }
    bool start_array(std::size_t elements) {
        if (++depth_ > maxDepth_) return false;
        return json_sax_dom_parser<json>::start_array(elements);
    }
    bool end_array() {
        --depth_;
        return json_sax_dom_parser<json>::end_array();
    }

protected:
    size_t depth() const { return depth_; }

private:
    size_t maxDepth_;
    size_t depth_ = 0;
};

// The same, taking the objects of the named lists out as each one ends.
// Levels count the open containers: the top object is level 1, the object
// holding the list level parentKeys + 1, the list one more, its objects one
// more again.
class ListTakingBuilder : public DepthLimitedBuilder {
public:
    ListTakingBuilder(json& result, size_t maxDepth, const BoundedJSON::ListItems& items)
        : DepthLimitedBuilder(result, maxDepth), root_(result), items_(items),
          listLevel_(items.parentKeys.size() + 2), keys_(listLevel_), objects_(listLevel_, false) {}

    bool key(string_t& val) {
        // Only the keys on the way to the list matter; deeper keys are the
        // bulk of the text and are not looked at.
        if (depth() < listLevel_) keys_[depth()] = val;
        return DepthLimitedBuilder::key(val);
    }
    bool start_object(std::size_t elements) {
        if (depth() + 1 < listLevel_) objects_[depth() + 1] = true;
        return DepthLimitedBuilder::start_object(elements);
    }
    bool end_object() {
        bool item = list_ && depth() == listLevel_ + 1;
        if (!DepthLimitedBuilder::end_object()) return false;
        if (item && !list_->empty() && list_->back().is_object()) {
            auto& elements = list_->get_ref<json::array_t&>();
            json taken = std::move(elements.back());
            elements.pop_back();
            if (items_.item) items_.item(listKey_, std::move(taken));
            return goOn();
        }
        return true;
    }
    // Values that are no containers: an element of the list when the list
    // is the innermost open container.
    bool null() { return DepthLimitedBuilder::null() && keptIfElement(); }
    bool boolean(bool val) { return DepthLimitedBuilder::boolean(val) && keptIfElement(); }
    bool number_integer(number_integer_t val) { return DepthLimitedBuilder::number_integer(val) && keptIfElement(); }
    bool number_unsigned(number_unsigned_t val) {
        return DepthLimitedBuilder::number_unsigned(val) && keptIfElement();
    }
    bool number_float(number_float_t val, const string_t& s) {
        return DepthLimitedBuilder::number_float(val, s) && keptIfElement();
    }
    bool string(string_t& val) { return DepthLimitedBuilder::string(val) && keptIfElement(); }
    bool binary(binary_t& val) { return DepthLimitedBuilder::binary(val) && keptIfElement(); }
    bool start_array(std::size_t elements) {
        if (depth() + 1 < listLevel_) objects_[depth() + 1] = false;
        if (!DepthLimitedBuilder::start_array(elements)) return false;
        if (depth() == listLevel_ && onTheWay()) {
            list_ = locate();
            listKey_ = keys_[listLevel_ - 1];
            if (list_ && items_.listStarted) items_.listStarted(listKey_);
        }
        return true;
    }
    bool end_array() {
        if (depth() == listLevel_) list_ = nullptr;
        // A list inside the list is one of its elements, kept in the tree.
        bool element = list_ && depth() == listLevel_ + 1;
        if (!DepthLimitedBuilder::end_array()) return false;
        return !element || kept();
    }

private:
    bool goOn() const { return !items_.goOn || items_.goOn(); }
    bool kept() {
        if (items_.kept) items_.kept(listKey_);
        return goOn();
    }
    bool keptIfElement() { return !(list_ && depth() == listLevel_) || kept(); }

    // Whether the open containers above the list are objects reached by the
    // parent keys, and the list's own key is one of the list keys.
    bool onTheWay() const {
        for (size_t level = 1; level < listLevel_; ++level)
            if (!objects_[level]) return false;
        for (size_t i = 0; i < items_.parentKeys.size(); ++i)
            if (keys_[i + 1] != items_.parentKeys[i]) return false;
        const auto& own = keys_[listLevel_ - 1];
        for (const auto& k : items_.listKeys)
            if (k == own) return true;
        return false;
    }
    // The list just opened, found from the top by the same keys.
    json* locate() {
        json* at = &root_;
        for (size_t level = 1; level < listLevel_; ++level) {
            if (!at->is_object()) return nullptr;
            auto it = at->find(keys_[level]);
            if (it == at->end()) return nullptr;
            at = &*it;
        }
        return at->is_array() ? at : nullptr;
    }

    json& root_;
    const BoundedJSON::ListItems& items_;
    size_t listLevel_;
    std::vector<std::string> keys_;
    std::vector<bool> objects_;
    json* list_ = nullptr;
    std::string listKey_;
};

}  // namespace

namespace BoundedJSON {

std::optional<json> parse(const char* begin, const char* end, size_t maxDepth) {
    json result;
    DepthLimitedBuilder builder(result, maxDepth);
    bool complete = json::sax_parse(begin, end, &builder, json::input_format_t::json, true, false);
    if (!complete || builder.is_errored()) return std::nullopt;
    return result;
}

std::optional<json> parse(std::string_view text, size_t maxDepth) {
    return parse(text.data(), text.data() + text.size(), maxDepth);
}

std::optional<json> parse(const std::vector<uint8_t>& bytes, size_t maxDepth) {
    const char* begin = reinterpret_cast<const char*>(bytes.data());
    return parse(begin, begin + bytes.size(), maxDepth);
}

std::optional<json> parse(const std::vector<uint8_t>& bytes, const ListItems& items, size_t maxDepth) {
    const char* begin = reinterpret_cast<const char*>(bytes.data());
    json result;
    ListTakingBuilder builder(result, maxDepth, items);
    bool complete =
        json::sax_parse(begin, begin + bytes.size(), &builder, json::input_format_t::json, true, false);
    if (!complete || builder.is_errored()) return std::nullopt;
    return result;
}

bool nestsWithin(const json& value, size_t maxDepth) {
    if (!value.is_structured()) return true;
    // Containers still to look into, with the level each one opens.
    std::vector<std::pair<const json*, size_t>> pending{{&value, 1}};
    while (!pending.empty()) {
        auto [container, depth] = pending.back();
        pending.pop_back();
        if (depth > maxDepth) return false;
        for (const json& child : *container) {
            if (child.is_structured()) pending.emplace_back(&child, depth + 1);
        }
    }
    return true;
}

}  // namespace BoundedJSON
