// JSON from outside the device, read with a bound on its nesting.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/BoundedJSON.h"

using nlohmann::json;

namespace {
// Three levels give "[[[]]]", so the text is twice as long as it is deep, and 10000 levels make
// the 20 KB case below.
std::string nestedLists(size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); }
// Two levels give {"a":{"a":1}}: the innermost value is a number and adds no level of its own.
std::string nestedObjects(size_t levels) {
    std::string text;
    for (size_t i = 0; i < levels; ++i) text += R"({"a":)";
    return text + "1" + std::string(levels, '}');
}
}  // namespace

// The limit is inclusive for lists and objects alike: kMaxDepth levels parse and one more is
// refused. Text that is malformed, empty, cut short or followed by a second value gives an empty
// result.
TEST(BoundedJSONTest, ParsesWhatNestsWithinTheLimitAndRefusesTheRest) {
    struct Case {
        std::string name;
        std::string text;
        bool parses;
    } cases[] = {
        {"object", R"({"a": [1, "x", null, {"b": true}]})", true},
        {"bare text", R"("Trạm")", true},
        {"blanks around", " \n[1]\t", true},
        {"lists at the limit", nestedLists(BoundedJSON::kMaxDepth), true},
        {"lists one past the limit", nestedLists(BoundedJSON::kMaxDepth + 1), false},
        {"20 KB of brackets", nestedLists(10000), false},
        {"objects at the limit", nestedObjects(BoundedJSON::kMaxDepth), true},
        {"objects past the limit", nestedObjects(BoundedJSON::kMaxDepth + 1), false},
        {"not JSON", "<html>", false},
        {"two values", "{} {}", false},
        {"empty", "", false},
        {"cut short", R"({"a": )", false},
    };
    for (const auto& c : cases) {
        auto parsed = BoundedJSON::parse(c.text);
        EXPECT_EQ(parsed.has_value(), c.parses) << c.name;
        // The plain parser throws on bad text, so it serves as the reference only where a value is
        // expected.
        if (c.parses) {
            EXPECT_EQ(*parsed, json::parse(c.text)) << c.name;
        }
    }
    std::vector<uint8_t> bytes{'[', '1', ']'};
    EXPECT_EQ(*BoundedJSON::parse(bytes), json::array({1}));
    EXPECT_FALSE(BoundedJSON::parse(std::vector<uint8_t>{}).has_value());
    // The second argument replaces the default limit, and it is inclusive too: ten levels pass a
    // limit of 10 and eleven do not.
    EXPECT_TRUE(BoundedJSON::parse(nestedLists(10), 10).has_value());
    EXPECT_FALSE(BoundedJSON::parse(nestedLists(11), 10).has_value());
}

TEST(BoundedJSONTest, MeasuresAParsedValueWithoutRecursing) {
    EXPECT_TRUE(BoundedJSON::nestsWithin(json(3)));
    // The outer object is level 1, the value of "a" 2, the list under "b" 3 and the list holding 2
    // is 4. The deepest branch decides, so the shallow "c" does not matter.
    EXPECT_TRUE(BoundedJSON::nestsWithin(json::parse(R"({"a": {"b": [1, [2]]}, "c": []})"), 4));
    EXPECT_FALSE(BoundedJSON::nestsWithin(json::parse(R"({"a": {"b": [1, [2]]}, "c": []})"), 3));
    // Deep enough to overflow the stack if it were walked recursively.
    json deep = json::parse(nestedLists(100000));
    // The plain parser sets no limit on depth, which is how a value this deep can exist at all.
    // The measure has to cope with values that did not come through the bounded parse.
    EXPECT_FALSE(BoundedJSON::nestsWithin(deep));
    EXPECT_TRUE(BoundedJSON::nestsWithin(json::parse(nestedLists(BoundedJSON::kMaxDepth))));
}

// A long list read straight into what its reader makes of it: the reader gets
// each object of the named list in order, the tree keeps everything else.
TEST(BoundedJSONTest, HandsTheObjectsOfANamedListOverAsTheyAreRead) {
    // Each case gives the calls the reader should get, in order, and the tree that should remain.
    // A list that was handed over stays in the tree under its key, without its objects. A key
    // given twice reports a second start, so a reader that collects items has to drop the earlier
    // ones there, as a plain parse keeps only the last value.
    struct Case {
        std::string name;
        std::string text;
        std::vector<std::string> events;  // "start KEY" / "KEY: object"
        std::string treeLeft;
    } cases[] = {
        {"a list of objects", R"({"R": {"E": 0, "L": [{"a": 1}, {"a": [2, {"x": 3}]}]}})",
         {"start L", R"(L: {"a":1})", R"(L: {"a":[2,{"x":3}]})"}, R"({"R": {"E": 0, "L": []}})"},
        {"elements that are no objects stay", R"({"R": {"L": [1, {"a": 1}, "t", null]}})",
         {"start L", R"(L: {"a":1})"}, R"({"R": {"L": [1, "t", null]}})"},
        {"the other key too", R"({"R": {"M": [{"b": 2}]}})", {"start M", R"(M: {"b":2})"}, R"({"R": {"M": []}})"},
        {"a key given twice starts again", R"({"R": {"L": [{"a": 1}], "L": [{"a": 2}]}})",
         {"start L", R"(L: {"a":1})", "start L", R"(L: {"a":2})"}, R"({"R": {"L": []}})"},
        {"lists elsewhere are left", R"({"L": [{"a": 1}], "R": {"X": [{"a": 2}], "O": {"L": [{"a": 3}]}}})", {},
         R"({"L": [{"a": 1}], "R": {"X": [{"a": 2}], "O": {"L": [{"a": 3}]}}})"},
        {"an object under the key is left", R"({"R": {"L": {"a": 1}}})", {}, R"({"R": {"L": {"a": 1}}})"},
        {"a list on the way is no object", R"({"R": [{"L": [{"a": 1}]}]})", {}, R"({"R": [{"L": [{"a": 1}]}]})"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> events;
        BoundedJSON::ListItems items;
        // The path runs from the root, so only a list directly under "R" qualifies. An "L" at the
        // root, or one object further down, stays in the tree untouched.
        items.parentKeys = {"R"};
        items.listKeys = {"L", "M"};
        items.listStarted = [&](const std::string& key) { events.push_back("start " + key); };
        items.item = [&](const std::string& key, json&& item) { events.push_back(key + ": " + item.dump()); };
        std::vector<uint8_t> bytes(c.text.begin(), c.text.end());
        auto parsed = BoundedJSON::parse(bytes, items);
        ASSERT_TRUE(parsed.has_value()) << c.name;
        EXPECT_EQ(*parsed, json::parse(c.treeLeft)) << c.name;
        EXPECT_EQ(events, c.events) << c.name;
    }
    // The nesting limit holds inside the list as everywhere.
    BoundedJSON::ListItems items;
    items.parentKeys = {"R"};
    items.listKeys = {"L"};
    // The two objects and the list around it add three levels to the kMaxDepth lists, so the text
    // is over the limit although the inner part alone would pass.
    std::string deep = R"({"R": {"L": [)" + nestedLists(BoundedJSON::kMaxDepth) + "]}}";
    EXPECT_FALSE(BoundedJSON::parse(std::vector<uint8_t>(deep.begin(), deep.end()), items).has_value());
    EXPECT_FALSE(BoundedJSON::parse(std::vector<uint8_t>{'{'}, items).has_value());
}

// The reader hears of each element of the list that stays in the tree, and
// may stop the reading after any element: the parse then gives nothing, and
// nothing after that element is read.
TEST(BoundedJSONTest, TheListsReaderHearsOfKeptElementsAndMayStopTheReading) {
    std::vector<std::string> events;
    // More than the six events this text can give, so the first parse runs to its end.
    size_t allowed = 100;
    BoundedJSON::ListItems items;
    items.parentKeys = {"R"};
    items.listKeys = {"L"};
    items.item = [&](const std::string&, json&& item) { events.push_back("object " + item.dump()); };
    items.kept = [&](const std::string&) { events.push_back("kept"); };
    // Reads the limit by reference, so the loop below can reuse the same reader with a smaller
    // one. The list start callback is left unset here, as this one and the one for kept elements
    // were in the test before.
    items.goOn = [&] { return events.size() < allowed; };
    // Of the six elements two are objects and are handed over, and four are kept. The object
    // inside the inner list stays with that list and causes no call of its own, nor does the 6
    // under "X".
    std::string text = R"({"R": {"L": [{"a": 1}, 2, "t", [3, {"b": 4}], null, {"c": [5]}], "X": [6]}})";
    std::vector<uint8_t> bytes(text.begin(), text.end());
    auto parsed = BoundedJSON::parse(bytes, items);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, json::parse(R"({"R": {"L": [2, "t", [3, {"b": 4}], null], "X": [6]}})"));
    EXPECT_EQ(events, (std::vector<std::string>{"object {\"a\":1}", "kept", "kept", "kept", "kept",
                                                "object {\"c\":[5]}"}));

    // Stopping at 1 ends the reading after an object that was handed over, and stopping at 3 after
    // "t", an element that was kept, so both ways of stopping are covered.
    for (size_t stop : {1u, 3u}) {
        events.clear();
        allowed = stop;
        EXPECT_FALSE(BoundedJSON::parse(bytes, items).has_value()) << stop;
        EXPECT_EQ(events.size(), stop) << "nothing read after the element that stopped it";
    }
}
