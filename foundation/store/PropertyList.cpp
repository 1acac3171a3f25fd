#include "foundation/store/PropertyList.h"

PropertyValue PropertyValue::text(const std::string& value) {
    PropertyValue v;
    v.kind_ = Kind::Text;
    v.text_ = value;
    return v;
}
PropertyValue PropertyValue::text(const std::optional<std::string>& value) {
    return value ? text(*value) : PropertyValue();
}
PropertyValue PropertyValue::integer(int64_t value) {
    PropertyValue v;
    v.kind_ = Kind::Integer;
    v.integer_ = value;
    return v;
}
PropertyValue PropertyValue::real(double value) {
    PropertyValue v;
    v.kind_ = Kind::Real;
    v.real_ = value;
    return v;
}
PropertyValue PropertyValue::boolean(bool value) {
    PropertyValue v;
    v.kind_ = Kind::Boolean;
    v.boolean_ = value;
    return v;
}
PropertyValue PropertyValue::data(const std::vector<uint8_t>& bytes) {
    PropertyValue v;
    v.kind_ = Kind::Data;
    v.data_ = bytes;
    return v;
}
PropertyValue PropertyValue::list(std::vector<PropertyValue> elements) {
    PropertyValue v;
    v.kind_ = Kind::List;
    v.list_ = std::move(elements);
    return v;
}
PropertyValue PropertyValue::object(std::shared_ptr<const PropertyListObject> record) {
    if (!record) return PropertyValue();
    PropertyValue v;
    v.kind_ = Kind::Object;
    v.object_ = std::move(record);
    return v;
}
PropertyValue PropertyValue::other() {
    PropertyValue v;
    v.kind_ = Kind::Other;
    return v;
}
