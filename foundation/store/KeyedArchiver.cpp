#include "foundation/store/KeyedArchiver.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>

#include <nlohmann/json.hpp>

#include "platform/core/BoundedJSON.h"

using nlohmann::json;

struct NSCoder::Impl {
    json values = json::object();
};

NSCoder::NSCoder() : impl_(std::make_unique<Impl>()) {}
NSCoder::~NSCoder() = default;
NSCoder::NSCoder(const NSCoder& other) : impl_(std::make_unique<Impl>(*other.impl_)) {}
NSCoder& NSCoder::operator=(const NSCoder& other) {
    if (this != &other) *impl_ = *other.impl_;
    return *this;
}

void NSCoder::encodeObject(const std::optional<std::string>& text, const std::string& key) {
    if (text) {
        impl_->values[key] = *text;
    } else {
        impl_->values.erase(key);
    }
}
void NSCoder::encodeInteger(int64_t value, const std::string& key) { impl_->values[key] = value; }
void NSCoder::encodeBool(bool value, const std::string& key) { impl_->values[key] = value; }
void NSCoder::encodeDouble(double value, const std::string& key) { impl_->values[key] = value; }

bool NSCoder::containsValueForKey(const std::string& key) const { return impl_->values.contains(key); }
size_t NSCoder::valueCount() const { return impl_->values.size(); }

std::optional<std::string> NSCoder::decodeObjectForKey(const std::string& key) const {
    auto it = impl_->values.find(key);
    if (it == impl_->values.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}
int64_t NSCoder::decodeIntegerForKey(const std::string& key) const {
    auto it = impl_->values.find(key);
    if (it == impl_->values.end() || !it->is_number()) return 0;
    if (it->is_number_unsigned())
        return static_cast<int64_t>(std::min<uint64_t>(it->get<uint64_t>(), std::numeric_limits<int64_t>::max()));
    if (!it->is_number_float()) return it->get<int64_t>();
    // A stored fraction out of the integers' range reads as 0, as a value of another kind does.
    double value = it->get<double>();
    if (!std::isfinite(value) || value >= 9.2e18 || value <= -9.2e18) return 0;
    return static_cast<int64_t>(value);
}
bool NSCoder::decodeBoolForKey(const std::string& key) const {
    auto it = impl_->values.find(key);
    if (it == impl_->values.end()) return false;
    if (it->is_boolean()) return it->get<bool>();
    if (it->is_number()) return it->get<double>() != 0;
    return false;
}
double NSCoder::decodeDoubleForKey(const std::string& key) const {
    auto it = impl_->values.find(key);
    if (it == impl_->values.end() || !it->is_number()) return 0;
    return it->get<double>();
}

std::string NSCoder::jsonText() const { return impl_->values.dump(); }

std::optional<NSCoder> NSCoder::fromJsonText(const std::string& text) {
    auto parsed = BoundedJSON::parse(text);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    NSCoder coder;
    coder.impl_->values = std::move(*parsed);
    return coder;
}

namespace NSKeyedArchiver {

namespace {
std::mutex gRegistryMutex;
std::map<std::string, Decoder>& registry() {
    static std::map<std::string, Decoder> decoders;
    return decoders;
}
constexpr const char* kArchiverName = "NSKeyedArchiver";
}  // namespace

void registerClass(const std::string& className, Decoder decoder) {
    std::lock_guard<std::mutex> lock(gRegistryMutex);
    registry()[className] = std::move(decoder);
}

std::vector<uint8_t> archivedDataWithRootObject(const NSCoding* object) {
    json archive = json::object();
    archive["$archiver"] = kArchiverName;
    if (!object) {
        archive["$null"] = true;
    } else {
        NSCoder coder;
        object->encodeWithCoder(coder);
        archive["$class"] = object->archiveClassName();
        archive["$object"] = BoundedJSON::parse(coder.jsonText()).value_or(json::object());
    }
    std::string text = archive.dump();
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::optional<Archive> readArchive(const std::vector<uint8_t>& data) {
    // Stored data may be damaged: anything but the shape written above
    // (any member of another type included) is no archive.
    auto parsed = BoundedJSON::parse(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const json& archive = *parsed;
    auto archiver = archive.find("$archiver");
    if (archiver == archive.end() || !archiver->is_string() || archiver->get<std::string>() != kArchiverName)
        return std::nullopt;
    Archive out;
    if (auto null = archive.find("$null"); null != archive.end()) {
        if (!null->is_boolean()) return std::nullopt;
        if (null->get<bool>()) return out;
    }
    auto cls = archive.find("$class");
    auto object = archive.find("$object");
    if (cls == archive.end() || !cls->is_string() || object == archive.end() || !object->is_object())
        return std::nullopt;
    auto coder = NSCoder::fromJsonText(object->dump());
    if (!coder) return std::nullopt;
    out.isNull = false;
    out.className = cls->get<std::string>();
    out.coder = *coder;
    return out;
}

std::shared_ptr<NSCoding> unarchiveObjectWithData(const std::vector<uint8_t>& data) {
    auto archive = readArchive(data);
    if (!archive || archive->isNull) return nullptr;
    Decoder decoder;
    {
        std::lock_guard<std::mutex> lock(gRegistryMutex);
        auto it = registry().find(archive->className);
        if (it == registry().end()) return nullptr;
        decoder = it->second;
    }
    return decoder(archive->coder);
}

}  // namespace NSKeyedArchiver
