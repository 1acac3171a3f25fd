// Hashing, AES-256-GCM and Base64 on OpenSSL.
//
// Sealed values (what sealAes256Gcm returns and openAes256Gcm reads) have one
// fixed byte layout, so that values written by one version of the
// application can be read by the next:
//
//   byte 0        format version, always 0x01
//   bytes 1..12   the random 96-bit IV (a fresh one for every value)
//   bytes 13..n-17  the ciphertext (as long as the plaintext)
//   last 16 bytes the GCM authentication tag
//
// The key is 32 bytes; keyFromText() turns a key text (a setting) into one by
// SHA-256 of its UTF-8 bytes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Crypto {

using Bytes = std::vector<uint8_t>;
using Key256 = std::array<uint8_t, 32>;

Bytes sha1(const std::string& data);
Bytes sha256(const std::string& data);
// Lowercase hexadecimal, two digits per byte.
std::string toHex(const Bytes& bytes);

Key256 keyFromText(const std::string& keyText);

// Encrypts and authenticates; nothing when the platform's random source or
// cipher fails.
std::optional<Bytes> sealAes256Gcm(const Bytes& plaintext, const Key256& key);
// Nothing for a value that is too short, of another format version, or whose
// tag does not verify under the key (wrong key, altered bytes).
std::optional<Bytes> openAes256Gcm(const Bytes& sealed, const Key256& key);

// Standard Base64 with padding, no line breaks.
std::string base64Encode(const Bytes& bytes);
// Nothing for text that is not valid Base64.
std::optional<Bytes> base64Decode(const std::string& text);

}  // namespace Crypto
