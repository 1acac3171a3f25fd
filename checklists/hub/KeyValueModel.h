// Catalogue options and the further entries of the wizards' list fields.
//
// KeyValueModel is one option of a server-side catalogue: `Key` its id,
// `Values` its display name, `Flag` "1" while an option picker shows it
// ticked, `Height` a text only carried through archiving. A battery reading
// uses the same shape: `Key` the battery's name, `Values` the voltage typed.
// ThietBiRecord is one further device: its name and its quantity.
//
// A list field of a step record holds these, or the document's own objects
// ({"id", "name"} / {"name", "value"}) as a loaded copy gave them, until the
// step screen saves again (ListEntry).
#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/records/RecordProperty.h"
#include "foundation/store/KeyedArchiver.h"

class KeyValueModel : public NSCoding {
public:
    static constexpr const char* kClassName = "KeyValueModel";

    RECORD_PROPERTY(std::string, Values, setValues)
    RECORD_PROPERTY(std::string, Key, setKey)
    RECORD_PROPERTY(std::string, Flag, setFlag)
    RECORD_PROPERTY(std::string, Height, setHeight)

public:
    KeyValueModel() = default;
    KeyValueModel(std::string key, std::string values) : Values_(std::move(values)), Key_(std::move(key)) {}

    std::string archiveClassName() const override { return kClassName; }
    void encodeWithCoder(NSCoder& coder) const override;
    static std::shared_ptr<KeyValueModel> initWithCoder(const NSCoder& coder);
};

class ThietBiRecord {
    RECORD_PROPERTY(std::string, tentb, setTentb)
    RECORD_PROPERTY(std::string, soluong, setSoluong)
};

// One entry of a list field.
using ListEntry = std::variant<std::shared_ptr<KeyValueModel>, std::shared_ptr<ThietBiRecord>, nlohmann::json>;
using EntryList = std::vector<ListEntry>;

namespace ListEntries {
// The entry as the document writes it: an option as {"id", "name"}, a
// reading as {"name", "value"} (`asReading`), a device as {"name",
// "value"}; a loaded object as it is.
nlohmann::json documentObject(const ListEntry& entry, bool asReading);
// The entry as an option (`Key` from "id", `Values` from "name" for a
// loaded object, each read as text with an absent member as "(null)").
std::shared_ptr<KeyValueModel> asOption(const ListEntry& entry);
}  // namespace ListEntries
