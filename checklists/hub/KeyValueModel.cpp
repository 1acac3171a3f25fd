/*
 * Archives catalogue options and turns the mixed entries of a list field into document JSON or
 * into an option. Both conversions branch on the type the variant holds, and a loaded JSON object
 * goes back out through documentObject unchanged. The key texts written to the archive must match
 * those read back.
 */
#include "checklists/hub/KeyValueModel.h"

void KeyValueModel::encodeWithCoder(NSCoder& coder) const {
    coder.encodeObject(Values_, "Values");
    coder.encodeObject(Key_, "Key");
    coder.encodeObject(Flag_, "Flag");
    coder.encodeObject(Height_, "Height");
}

std::shared_ptr<KeyValueModel> KeyValueModel::initWithCoder(const NSCoder& coder) {
    auto model = std::make_shared<KeyValueModel>();
    // A value absent from the archive becomes an empty text, so a partial archive still yields a
    // model.
    model->setValues(coder.decodeObjectForKey("Values").value_or(""));
    model->setKey(coder.decodeObjectForKey("Key").value_or(""));
    model->setFlag(coder.decodeObjectForKey("Flag").value_or(""));
    model->setHeight(coder.decodeObjectForKey("Height").value_or(""));
    return model;
}

namespace {

// Strings come back without quotes, other values as their JSON text: the number 7 gives "7". An
// explicit null stays distinguishable from an absent key.
std::string formattedMember(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) return "(null)";
    auto it = object.find(key);
    if (it == object.end()) return "(null)";
    if (it->is_string()) return it->get<std::string>();
    if (it->is_null()) return "<null>";
    return it->dump();
}

}  // namespace

namespace ListEntries {

nlohmann::json documentObject(const ListEntry& entry, bool asReading) {
    if (const auto* option = std::get_if<std::shared_ptr<KeyValueModel>>(&entry)) {
        if (!*option) return nlohmann::json::object();
        if (asReading) return {{"name", (*option)->Key()}, {"value", (*option)->Values()}};
        // With key "5" and values "A" this gives {"id":"5","name":"A"}, while the reading form
        // above gives {"name":"5","value":"A"}.
        return {{"id", (*option)->Key()}, {"name", (*option)->Values()}};
    }
    if (const auto* device = std::get_if<std::shared_ptr<ThietBiRecord>>(&entry)) {
        if (!*device) return nlohmann::json::object();
        return {{"name", (*device)->tentb()}, {"value", (*device)->soluong()}};
    }
    return std::get<nlohmann::json>(entry);
}

std::shared_ptr<KeyValueModel> asOption(const ListEntry& entry) {
    if (const auto* option = std::get_if<std::shared_ptr<KeyValueModel>>(&entry)) return *option;
    if (const auto* object = std::get_if<nlohmann::json>(&entry))
        return std::make_shared<KeyValueModel>(formattedMember(*object, "id"), formattedMember(*object, "name"));
    // A device has no option form, so callers must expect null.
    return nullptr;
}

}  // namespace ListEntries
