// The stored copies of kept work that are not whole enough to send, made
// from a whole one of the kind: every path that uploads kept work is tried
// with each of them and must send nothing, keep the row and say so.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/utilities/Crypto.h"

namespace keptcopies {

struct Damaged {
    std::string name;
    std::string text;
};

// The bytes of a photograph as a kept copy holds them: a JPEG's start
// marker, `size` bytes of `seed`, its end marker.
inline std::vector<uint8_t> jpegBytes(size_t size = 64, uint8_t seed = 0x42) {
    std::vector<uint8_t> bytes{0xFF, 0xD8, 0xFF, 0xE0};
    bytes.insert(bytes.end(), size, seed);
    bytes.push_back(0xFF);
    bytes.push_back(0xD9);
    return bytes;
}

// Those bytes as the Base64 text a kept copy stores.
inline std::string jpegText(size_t size = 64, uint8_t seed = 0x42) { return Crypto::base64Encode(jpegBytes(size, seed)); }

// Not JSON, an empty object, 200,000 nested lists, `whole` without the key
// at `requiredKey`, and `whole` with the list at `requiredList` replaced by
// each of `badLists` (an empty list, a list of non-objects).
inline std::vector<Damaged> of(const nlohmann::json& whole, const std::string& requiredKey,
                               const std::string& requiredList, const std::vector<nlohmann::json>& badLists) {
    using nlohmann::json;
    std::vector<Damaged> cases{
        {"not json", "not json"},
        {"an empty object", "{}"},
        {"200,000 nested lists", std::string(200000, '[') + std::string(200000, ']')},
    };
    json missing = whole;
    json::json_pointer key(requiredKey);
    missing[key.parent_pointer()].erase(key.back());
    cases.push_back({"without " + requiredKey, missing.dump()});
    for (const auto& list : badLists) {
        json changed = whole;
        changed[json::json_pointer(requiredList)] = list;
        cases.push_back({requiredList + " = " + list.dump(), changed.dump()});
    }
    return cases;
}

// Where a whole copy of a kind keeps its photographs and a text.
struct PhotoPlaces {
    std::string list;    // the photo list, e.g. "/step2/hinhAnh"
    std::string toSend;  // an entry of it still to send, e.g. "/step2/hinhAnh/0"
    std::string bytes;   // the entry's member with its bytes as Base64: "image", "imgLinkDownload"
    std::string note;    // a note the kind reads as text, e.g. "/step2/ghiChu"
};

// `whole` damaged down at its photographs: the photo list a text, one entry
// a text, the bytes of the photograph still to send empty, not Base64, a
// JPEG cut off before its end marker, or a number; that entry without its
// name; and a note stored as an object.
inline std::vector<Damaged> photosOf(const nlohmann::json& whole, const PhotoPlaces& at) {
    using nlohmann::json;
    const json::json_pointer list(at.list), entry(at.toSend), bytes(at.toSend + "/" + at.bytes), note(at.note);
    std::vector<Damaged> cases;
    auto with = [&](const std::string& name, const json::json_pointer& place, json value) {
        json changed = whole;
        changed[place] = std::move(value);
        cases.push_back({name, changed.dump()});
    };
    with("the photo list a text", list, "IOS_VIZuv_2_a_b_c");
    with("one photo entry a text", entry, "IOS_VIZuv_2_a_b_c");
    with("the bytes empty", bytes, "");
    with("the bytes not Base64", bytes, "%%% không phải Base64 %%%");
    auto jpeg = Crypto::base64Decode(whole.at(bytes).get<std::string>()).value_or(Crypto::Bytes{});
    jpeg.resize(jpeg.size() / 2);
    with("a JPEG cut off", bytes, Crypto::base64Encode(jpeg));
    with("the bytes a number", bytes, 4096);
    json nameless = whole;
    nameless[entry].erase("name");
    cases.push_back({"a photo entry without its name", nameless.dump()});
    with("a note stored as an object", note, json{{"text", "Ổn"}});
    return cases;
}

// A kept point-set acceptance (`whole`, its photographs under "/images")
// with what its step 2 never sends: the point or the plan empty or only
// blanks, no capacity or position, a capacity of blanks or of more than 10
// characters, a position that is no two numbers, four empty links, the
// photographs' labels out of their slots.
inline std::vector<Damaged> acceptanceOf(const nlohmann::json& whole) {
    using nlohmann::json;
    std::vector<Damaged> cases;
    for (const char* key : {"tdName", "planCode"}) {
        json changed = whole;
        changed[key] = "";
        cases.push_back({std::string("an empty ") + key, changed.dump()});
        changed[key] = "   ";
        cases.push_back({std::string("a ") + key + " of blanks", changed.dump()});
    }
    const std::vector<std::pair<std::string, std::pair<const char*, std::string>>> values = {
        {"a capacity of 11 characters", {"power", "12345678901"}},
        {"a capacity of blanks", {"power", "  \t "}},
        {"a position that is no position", {"latlng", "không có vị trí"}},
        {"a position of one number", {"latlng", "(21.03)"}},
        {"a position of a number and a word", {"latlng", "21.03, Hà Nội"}},
    };
    for (const auto& [name, value] : values) {
        json changed = whole;
        changed[value.first] = value.second;
        cases.push_back({name, changed.dump()});
    }
    for (const char* key : {"power", "latlng"}) {
        json changed = whole;
        changed.erase(key);
        cases.push_back({std::string("no ") + key, changed.dump()});
    }
    json emptyLinks = whole;
    for (auto& image : emptyLinks["images"]) image = json{{"link", ""}, {"label", image.at("label")}};
    cases.push_back({"four empty links", emptyLinks.dump()});
    json swapped = whole;
    std::swap(swapped["images"][0]["label"], swapped["images"][1]["label"]);
    cases.push_back({"two labels out of their slots", swapped.dump()});
    json unknown = whole;
    unknown["images"][3]["label"] = "anhKhac";
    cases.push_back({"a label of no slot", unknown.dump()});
    return cases;
}

// A link row beside a kept row that is not what an upload files for a
// photograph (a disk fault, an older writer): it must file nothing, and the
// photograph it names goes again.
struct DamagedLink {
    std::string name;
    std::string step;
    std::string photo;
    std::string fileKey;
    std::string label;
};

// The link of the photograph `photo` (its slot `step`, its label `label`)
// damaged: its key or its label not UTF-8, its key empty, a slot the copy
// does not have, another slot of the copy (`otherStep`, "" when the kind has
// none), a photograph the copy does not have.
inline std::vector<DamagedLink> linksOf(const std::string& step, const std::string& otherStep, const std::string& photo,
                                        const std::string& label) {
    std::vector<DamagedLink> cases{
        {"a key that is not UTF-8", step, photo, "key-\xC3\x28-old", label},
        {"a label that is not UTF-8", step, photo, "key-old", "\xFF\xFE" + label},
        {"an empty key", step, photo, "", label},
        {"a slot the copy does not have", "99", photo, "key-old", label},
        {"a photograph the copy does not have", step, photo + "-other", "key-old", label},
    };
    if (!otherStep.empty()) cases.push_back({"another slot of the copy", otherStep, photo, "key-old", label});
    return cases;
}

// The cases of two tables as one.
inline std::vector<Damaged> together(std::vector<Damaged> first, const std::vector<Damaged>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

}  // namespace keptcopies
