/*
 * Turns bytes into digests, hexadecimal, Base64 and sealed values through free functions that
 * share nothing but the layout constants below. Sealing writes version, IV, ciphertext and tag
 * into one buffer, and opening walks the same offsets back, so the two must change together. Both
 * need the same Key256, which keyFromText derives from a text through sha256. Failures come back
 * as an empty optional, without a reason.
 */
#include "foundation/utilities/Crypto.h"

#include <memory>

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

namespace Crypto {

namespace {
// These three values fix the sealed layout: 1 + 12 + 16 = 29 bytes surround the ciphertext.
// Changing one makes values already written unreadable.
constexpr uint8_t kFormatVersion = 0x01;
constexpr size_t kIvLength = 12;
constexpr size_t kTagLength = 16;

// Frees the context on each early return of the seal and open functions.
struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;
}  // namespace

Bytes sha1(const std::string& data) {
    Bytes digest(SHA_DIGEST_LENGTH);
    SHA1(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest.data());
    return digest;
}

Bytes sha256(const std::string& data) {
    Bytes digest(SHA256_DIGEST_LENGTH);
    SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest.data());
    return digest;
}

std::string toHex(const Bytes& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 0x0f]);
    }
    return out;
}

// The digest is 32 bytes, exactly the size of Key256, so the copy fills the key. The text is
// hashed byte for byte: a trailing space gives another key.
Key256 keyFromText(const std::string& keyText) {
    Bytes digest = sha256(keyText);
    Key256 key{};
    std::copy(digest.begin(), digest.end(), key.begin());
    return key;
}

std::optional<Bytes> sealAes256Gcm(const Bytes& plaintext, const Key256& key) {
    // Five bytes of plaintext make 34: the IV starts at 1, the ciphertext at 13, the tag at 18.
    Bytes out(1 + kIvLength + plaintext.size() + kTagLength);
    out[0] = kFormatVersion;
    uint8_t* iv = out.data() + 1;
    // GCM breaks down when an IV repeats under one key, so without random bytes nothing is sealed.
    if (RAND_bytes(iv, static_cast<int>(kIvLength)) != 1) return std::nullopt;

    CipherContext ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return std::nullopt;
    // The cipher is chosen first without key or IV, because the IV length has to be set before the
    // IV is loaded.
    if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1) return std::nullopt;
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kIvLength), nullptr) != 1)
        return std::nullopt;
    if (EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), iv) != 1) return std::nullopt;

    uint8_t* cipher = iv + kIvLength;
    int written = 0;
    // Empty plaintext skips this step; the final call still yields a tag, and the result is 29
    // bytes.
    if (!plaintext.empty() &&
        EVP_EncryptUpdate(ctx.get(), cipher, &written, plaintext.data(), static_cast<int>(plaintext.size())) != 1)
        return std::nullopt;
    int finalWritten = 0;
    if (EVP_EncryptFinal_ex(ctx.get(), cipher + written, &finalWritten) != 1) return std::nullopt;
    if (static_cast<size_t>(written + finalWritten) != plaintext.size()) return std::nullopt;
    uint8_t* tag = cipher + plaintext.size();
    // The tag exists only once the final call has finished the encryption.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagLength), tag) != 1)
        return std::nullopt;
    return out;
}

std::optional<Bytes> openAes256Gcm(const Bytes& sealed, const Key256& key) {
    // This also keeps the unsigned subtraction for cipherLength from wrapping; 29 bytes give a
    // length of 0.
    if (sealed.size() < 1 + kIvLength + kTagLength) return std::nullopt;
    if (sealed[0] != kFormatVersion) return std::nullopt;
    const uint8_t* iv = sealed.data() + 1;
    const uint8_t* cipher = iv + kIvLength;
    size_t cipherLength = sealed.size() - 1 - kIvLength - kTagLength;
    Bytes tag(cipher + cipherLength, cipher + cipherLength + kTagLength);

    CipherContext ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return std::nullopt;
    if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1) return std::nullopt;
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kIvLength), nullptr) != 1)
        return std::nullopt;
    if (EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), iv) != 1) return std::nullopt;

    Bytes plain(cipherLength + 16);
    int written = 0;
    if (cipherLength > 0 &&
        EVP_DecryptUpdate(ctx.get(), plain.data(), &written, cipher, static_cast<int>(cipherLength)) != 1)
        return std::nullopt;
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagLength), tag.data()) != 1)
        return std::nullopt;
    int finalWritten = 0;
    // Compares the tag set just above. Until this succeeds the decrypted bytes are unverified, so
    // a failure discards them all.
    if (EVP_DecryptFinal_ex(ctx.get(), plain.data() + written, &finalWritten) != 1) return std::nullopt;
    plain.resize(static_cast<size_t>(written + finalWritten));
    return plain;
}

std::string base64Encode(const Bytes& bytes) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    // Three bytes become 24 bits, read as four 6-bit indexes: "Man" gives "TWFu". Comparing i + 2
    // with the size, not i with size - 2, avoids wrapping on short input.
    for (; i + 2 < bytes.size(); i += 3) {
        uint32_t v = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
        out.push_back(alphabet[(v >> 18) & 63]);
        out.push_back(alphabet[(v >> 12) & 63]);
        out.push_back(alphabet[(v >> 6) & 63]);
        out.push_back(alphabet[v & 63]);
    }
    size_t rest = bytes.size() - i;
    // "M" (0x4D) leaves 8 bits, filled with zeros to 12: "TQ==".
    if (rest == 1) {
        uint32_t v = uint32_t(bytes[i]) << 16;
        out.push_back(alphabet[(v >> 18) & 63]);
        out.push_back(alphabet[(v >> 12) & 63]);
        out += "==";
    } else if (rest == 2) {
        uint32_t v = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8);
        out.push_back(alphabet[(v >> 18) & 63]);
        out.push_back(alphabet[(v >> 12) & 63]);
        out.push_back(alphabet[(v >> 6) & 63]);
        out.push_back('=');
    }
    return out;
}

std::optional<Bytes> base64Decode(const std::string& text) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    // Empty text passes and decodes to no bytes.
    if (text.size() % 4 != 0) return std::nullopt;
    Bytes out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        int v[4];
        int padding = 0;
        for (int k = 0; k < 4; ++k) {
            char c = text[i + k];
            if (c == '=') {
                // Padding only in the last group, only at its end.
                if (i + 4 != text.size() || k < 2) return std::nullopt;
                // Zero bits keep the group's shifts aligned; the padding count drops the matching
                // bytes below.
                v[k] = 0;
                ++padding;
            } else {
                if (padding > 0) return std::nullopt;
                v[k] = value(c);
                if (v[k] < 0) return std::nullopt;
            }
        }
        uint32_t n = (uint32_t(v[0]) << 18) | (uint32_t(v[1]) << 12) | (uint32_t(v[2]) << 6) | uint32_t(v[3]);
        // "TQ==" gives n = 0x4D0000 with two paddings, so just 0x4D is written.
        out.push_back(static_cast<uint8_t>(n >> 16));
        if (padding < 2) out.push_back(static_cast<uint8_t>((n >> 8) & 0xff));
        if (padding < 1) out.push_back(static_cast<uint8_t>(n & 0xff));
    }
    return out;
}

}  // namespace Crypto
