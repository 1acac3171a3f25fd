// Declared-property tables of records, read by
// VeveHelper::dictionaryWithPropertiesOfObject to write a record as a JSON
// dictionary. C++ has no reflection, so each record that is written this way
// lists, in declaration order, the properties its own class declares (not
// those of a base class) with their names, which are wire names.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class PropertyListObject;

// One property's value as the writer sees it.
class PropertyValue {
public:
    enum class Kind { Absent, Text, Integer, Real, Boolean, Data, List, Object, Other };

    PropertyValue() = default;  // absent
    static PropertyValue text(const std::string& value);
    static PropertyValue text(const char* value) { return text(std::string(value)); }
    // An absent text for std::nullopt.
    static PropertyValue text(const std::optional<std::string>& value);
    static PropertyValue integer(int64_t value);
    static PropertyValue real(double value);
    static PropertyValue boolean(bool value);
    static PropertyValue data(const std::vector<uint8_t>& bytes);
    static PropertyValue list(std::vector<PropertyValue> elements);
    // A list of records (null elements are absent values).
    template <class Record>
    static PropertyValue listOf(const std::vector<std::shared_ptr<Record>>& records) {
        std::vector<PropertyValue> elements;
        elements.reserve(records.size());
        for (const auto& record : records) elements.push_back(object(record));
        return list(std::move(elements));
    }
    // Another record; absent for a null pointer.
    static PropertyValue object(std::shared_ptr<const PropertyListObject> record);
    // A value the writer leaves out (dates, pictures, other objects).
    static PropertyValue other();

    Kind kind() const { return kind_; }
    const std::string& textValue() const { return text_; }
    int64_t integerValue() const { return integer_; }
    double realValue() const { return real_; }
    bool booleanValue() const { return boolean_; }
    const std::vector<uint8_t>& dataValue() const { return data_; }
    const std::vector<PropertyValue>& listValue() const { return list_; }
    const std::shared_ptr<const PropertyListObject>& objectValue() const { return object_; }

private:
    Kind kind_ = Kind::Absent;
    std::string text_;
    int64_t integer_ = 0;
    double real_ = 0;
    bool boolean_ = false;
    std::vector<uint8_t> data_;
    std::vector<PropertyValue> list_;
    std::shared_ptr<const PropertyListObject> object_;
};

class PropertyListObject {
public:
    virtual ~PropertyListObject() = default;
    // The properties the object's own class declares, in declaration order.
    virtual std::vector<std::pair<std::string, PropertyValue>> declaredProperties() const = 0;
};
