/*
 * Checks the hashing, authenticated encryption and Base64 helpers against fixed vectors and round
 * trips. The sealing tests turn text into bytes, seal them under a key derived from text, then
 * open the result and compare it with the input. Failure is reported through an empty result, so
 * each result is asserted before it is dereferenced.
 */
#include <gtest/gtest.h>

#include "foundation/utilities/Crypto.h"
#include "foundation/photos/ShareHelper.h"
#include "tests/support/TestEnvironment.h"

namespace {

TEST(CryptoTest, Sha1KnownVectors) {
    EXPECT_EQ(ShareHelper::getSHA1(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(ShareHelper::getSHA1("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    // At 56 bytes, the message plus SHA-1's padding byte and 8-byte length comes to 65, which
    // spills into a second 64-byte block.
    EXPECT_EQ(ShareHelper::getSHA1("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
    EXPECT_EQ(ShareHelper::getSHA1("The quick brown fox jumps over the lazy dog"),
              "2fd4e1c67a2d28fced849ee1bb76e7391b93eb12");
    // UTF-8 bytes of the text are hashed: "é" is C3 A9.
    EXPECT_EQ(ShareHelper::getSHA1("\xC3\xA9"), Crypto::toHex(Crypto::sha1(std::string("\xC3\xA9"))));
    EXPECT_EQ(ShareHelper::getSHA1("x").size(), 40u);
}

TEST(CryptoTest, AesRoundTripAndFreshIvPerValue) {
    auto key = Crypto::keyFromText("a credential key");
    for (std::string text : {std::string(""), std::string("secret"), std::string("mật khẩu 123"), std::string(1000, 'x')}) {
        Crypto::Bytes plain(text.begin(), text.end());
        auto sealed = Crypto::sealAes256Gcm(plain, key);
        ASSERT_TRUE(sealed);
        // An empty text still seals to 29 bytes: 1 version byte, 12 of IV and 16 of tag.
        EXPECT_EQ(sealed->size(), 1 + 12 + plain.size() + 16);
        EXPECT_EQ((*sealed)[0], 0x01);
        auto opened = Crypto::openAes256Gcm(*sealed, key);
        ASSERT_TRUE(opened);
        EXPECT_EQ(*opened, plain);
    }
    Crypto::Bytes plain{'p', 'w'};
    auto first = Crypto::sealAes256Gcm(plain, key);
    auto second = Crypto::sealAes256Gcm(plain, key);
    ASSERT_TRUE(first && second);
    // GCM must not reuse an IV under one key; equal outputs here would reveal a repeated one.
    EXPECT_NE(*first, *second);
}

TEST(CryptoTest, AesRefusesWrongKeyAlteredAndShortValues) {
    Crypto::Bytes plain{'p', 'a', 's', 's'};
    auto sealed = Crypto::sealAes256Gcm(plain, Crypto::keyFromText("right"));
    ASSERT_TRUE(sealed);
    EXPECT_FALSE(Crypto::openAes256Gcm(*sealed, Crypto::keyFromText("wrong")));
    auto altered = *sealed;
    // The sealed value has 33 bytes, so index 14 is in range, and flipping one bit must fail
    // authentication.
    altered[14] ^= 0x01;
    EXPECT_FALSE(Crypto::openAes256Gcm(altered, Crypto::keyFromText("right")));
    auto otherVersion = *sealed;
    otherVersion[0] = 0x02;
    EXPECT_FALSE(Crypto::openAes256Gcm(otherVersion, Crypto::keyFromText("right")));
    // The leading 0x01 passes as the version, but 20 bytes is below the 29-byte minimum.
    EXPECT_FALSE(Crypto::openAes256Gcm(Crypto::Bytes(20, 0x01), Crypto::keyFromText("right")));
}

TEST(CryptoTest, Base64) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : cases) {
        Crypto::Bytes bytes(plain.begin(), plain.end());
        EXPECT_EQ(Crypto::base64Encode(bytes), encoded);
        auto decoded = Crypto::base64Decode(encoded);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(*decoded, bytes);
    }
    // The refusals cover a length that is not a multiple of four, padding before data, and a
    // character outside the alphabet.
    EXPECT_FALSE(Crypto::base64Decode("Zm9"));
    EXPECT_FALSE(Crypto::base64Decode("Zm=v"));
    EXPECT_FALSE(Crypto::base64Decode("Z!9v"));
}

}  // namespace
