// The platform's immutable bytes: made once and then shared by every copy.
//
// Copying an NSData copies a pointer, never the bytes, so a request body, an
// upload chunk or a picture's file can go from the one who made it to the
// thread that sends it, and stay with the request for each try, as one
// buffer. Made from a vector or a text given up by its owner (moved in), or
// from a vector shared with a holder that never changes it, the bytes stay
// where they are; made from bytes the caller keeps, they are copied once. A
// part (subdataWithRange) shares its whole's bytes and keeps them alive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class NSData {
public:
    NSData() = default;
    // Takes the bytes over: no copy.
    explicit NSData(std::vector<uint8_t>&& bytes);
    explicit NSData(std::string&& text);
    // Shares bytes that their other holders never change: no copy, and they
    // live as long as this or any part of it does.
    explicit NSData(std::shared_ptr<const std::vector<uint8_t>> bytes);
    // Copies the bytes.
    static NSData dataWithBytes(const void* bytes, size_t length);

    const uint8_t* bytes() const { return bytes_; }
    const uint8_t* data() const { return bytes_; }
    size_t length() const { return length_; }
    size_t size() const { return length_; }
    bool empty() const { return length_ == 0; }
    const uint8_t* begin() const { return bytes_; }
    const uint8_t* end() const { return bytes_ + length_; }

    // The bytes `length` long from `location`, sharing these; cut at the end.
    NSData subdataWithRange(size_t location, size_t length) const;

    // Copies of the bytes, for who needs them in that form.
    std::vector<uint8_t> vector() const { return {begin(), end()}; }
    std::string string() const { return {reinterpret_cast<const char*>(bytes_), length_}; }

    // Same bytes.
    bool isEqualToData(const NSData& other) const;
    bool operator==(const NSData& other) const { return isEqualToData(other); }

private:
    // Whatever holds the bytes (a vector, a text); null when empty.
    std::shared_ptr<const void> owner_;
    const uint8_t* bytes_ = nullptr;
    size_t length_ = 0;
};
