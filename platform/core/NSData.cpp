#include "platform/core/NSData.h"

#include <algorithm>
#include <cstring>

NSData::NSData(std::vector<uint8_t>&& bytes) {
    if (bytes.empty()) return;
    auto owner = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
    bytes_ = owner->data();
    length_ = owner->size();
    owner_ = std::move(owner);
}

NSData::NSData(std::string&& text) {
    if (text.empty()) return;
    auto owner = std::make_shared<const std::string>(std::move(text));
    bytes_ = reinterpret_cast<const uint8_t*>(owner->data());
    length_ = owner->size();
    owner_ = std::move(owner);
}

NSData::NSData(std::shared_ptr<const std::vector<uint8_t>> bytes) {
    if (!bytes || bytes->empty()) return;
    bytes_ = bytes->data();
    length_ = bytes->size();
    owner_ = std::move(bytes);
}

NSData NSData::dataWithBytes(const void* bytes, size_t length) {
    if (!bytes || length == 0) return {};
    const auto* from = static_cast<const uint8_t*>(bytes);
    return NSData(std::vector<uint8_t>(from, from + length));
}

NSData NSData::subdataWithRange(size_t location, size_t length) const {
    NSData part;
    if (location >= length_) return part;
    part.length_ = std::min(length, length_ - location);
    if (part.length_ == 0) return part;
    part.owner_ = owner_;
    part.bytes_ = bytes_ + location;
    return part;
}

bool NSData::isEqualToData(const NSData& other) const {
    return length_ == other.length_ && (length_ == 0 || std::memcmp(bytes_, other.bytes_, length_) == 0);
}
