// The keyed archiver that records use to be kept in the user defaults.
//
// A record that can be archived derives from NSCoding: it names its class
// and writes its values under coder keys; it is read back by a decoder
// registered for that class name (or by loadCustomObjectWithKey<T>, which
// calls T::initWithCoder directly). An archive is UTF-8 JSON text:
//   {"$archiver": "NSKeyedArchiver", "$class": "<class>", "$object": {<key>: <value>, ...}}
// and an archive of nothing is
//   {"$archiver": "NSKeyedArchiver", "$null": true}
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class NSCoder {
public:
    NSCoder();
    ~NSCoder();
    NSCoder(const NSCoder&);
    NSCoder& operator=(const NSCoder&);

    // A text object; an absent text writes nothing under the key.
    void encodeObject(const std::optional<std::string>& text, const std::string& key);
    void encodeInteger(int64_t value, const std::string& key);
    void encodeBool(bool value, const std::string& key);
    void encodeDouble(double value, const std::string& key);

    bool containsValueForKey(const std::string& key) const;
    // How many keys hold a value.
    size_t valueCount() const;
    // The text under the key; nothing when absent or not a text.
    std::optional<std::string> decodeObjectForKey(const std::string& key) const;
    // 0 / NO / 0.0 when absent or of another kind.
    int64_t decodeIntegerForKey(const std::string& key) const;
    bool decodeBoolForKey(const std::string& key) const;
    double decodeDoubleForKey(const std::string& key) const;

    // The coder's values as JSON text (used by the archiver).
    std::string jsonText() const;
    static std::optional<NSCoder> fromJsonText(const std::string& text);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

class NSCoding {
public:
    virtual ~NSCoding() = default;
    // The class name stored in the archive.
    virtual std::string archiveClassName() const = 0;
    virtual void encodeWithCoder(NSCoder& coder) const = 0;
};

namespace NSKeyedArchiver {

using Decoder = std::function<std::shared_ptr<NSCoding>(const NSCoder&)>;

// Makes archives of `className` readable by unarchiveObjectWithData.
void registerClass(const std::string& className, Decoder decoder);

// The archive of the object; an archive of nothing for a null object.
std::vector<uint8_t> archivedDataWithRootObject(const NSCoding* object);

struct Archive {
    bool isNull = true;     // an archive of nothing
    std::string className;  // else the archived class
    NSCoder coder;          // and its values
};
// Reads an archive; nothing for data that is no archive.
std::optional<Archive> readArchive(const std::vector<uint8_t>& data);

// The object of an archive, through the decoder registered for its class;
// nothing for an archive of nothing, an unknown class or data that is no
// archive.
std::shared_ptr<NSCoding> unarchiveObjectWithData(const std::vector<uint8_t>& data);

}  // namespace NSKeyedArchiver
