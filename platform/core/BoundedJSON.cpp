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

private:
    size_t maxDepth_;
    size_t depth_ = 0;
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
