// A request's body: bytes given up by their owner become the body where they
// are, and every copy of the request shares them.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/URLRequest.h"

namespace {

// Since 31 is odd, i * 31 % 256 runs through all 256 values before it repeats (byte 9 is 279 % 256
// = 23), so shifted bytes show up in a comparison.
std::vector<uint8_t> bytesOf(size_t size) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 31 % 256);
    return bytes;
}

// The address of the body's first byte: equal addresses mean that two requests use the same
// buffer.
const void* where(const NSMutableURLRequest& request) { return request.HTTPBody().data(); }

TEST(URLRequestBodyTest, BytesGivenUpBecomeTheBodyWhereTheyAre) {
    std::vector<uint8_t> bytes = bytesOf(1 << 20);
    // Copied before the move, as the moved-from vector can no longer be relied on for its
    // contents.
    const std::vector<uint8_t> expected = bytes;
    const void* at = bytes.data();
    NSMutableURLRequest request("http://127.0.0.1/upload");
    request.setHTTPBody(std::move(bytes));
    EXPECT_EQ(where(request), at);
    EXPECT_TRUE(std::equal(request.HTTPBody().begin(), request.HTTPBody().end(), expected.begin(), expected.end()));

    // A string this long lives on the heap. A short one is usually kept inside the string object,
    // so its bytes would change address when moved.
    std::string text(1 << 20, 'x');
    const void* textAt = text.data();
    request.setHTTPBody(std::move(text));
    EXPECT_EQ(where(request), textAt);
    EXPECT_EQ(request.HTTPBodyString(), std::string(1 << 20, 'x'));
}

TEST(URLRequestBodyTest, ACopyOfTheRequestSharesItsBodyAndAKeptTextIsCopied) {
    NSMutableURLRequest request("http://127.0.0.1/upload");
    request.setHTTPBody(bytesOf(4096));
    NSMutableURLRequest copy = request;
    EXPECT_EQ(where(copy), where(request));
    NSMutableURLRequest assigned;
    assigned = copy;
    EXPECT_EQ(where(assigned), where(request));

    // The caller keeps its text: the body is its own copy, and changing the
    // text afterwards changes nothing sent.
    std::string kept = R"({"a":1})";
    request.setHTTPBody(kept);
    kept[2] = 'b';
    EXPECT_EQ(request.HTTPBodyString(), R"({"a":1})");
    EXPECT_EQ(copy.HTTPBody().size(), 4096u) << "a copy made before keeps the body it had";
}

// A range is clipped to what is there: 1000 bytes from 2500 of 3000 give 500, and a start at or
// past the end gives an empty part.
TEST(URLRequestBodyTest, APartSharesItsWholeAndStopsAtItsEnd) {
    NSData whole(bytesOf(3000));
    struct Case {
        size_t location, length, expectedLength;
    };
    for (const Case& c : std::vector<Case>{{0, 1000, 1000}, {1000, 1000, 1000}, {2500, 1000, 500}, {3000, 10, 0},
                                           {4000, 10, 0}, {0, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.location) + "+" + std::to_string(c.length));
        NSData part = whole.subdataWithRange(c.location, c.length);
        ASSERT_EQ(part.length(), c.expectedLength);
        // An empty part has no byte whose address could be compared.
        if (c.expectedLength == 0) continue;
        EXPECT_EQ(static_cast<const void*>(part.bytes()), static_cast<const void*>(whole.bytes() + c.location))
            << "shared, not copied";
        EXPECT_TRUE(std::equal(part.begin(), part.end(), whole.begin() + c.location));
    }
    EXPECT_TRUE(NSData(bytesOf(10)) == NSData::dataWithBytes(bytesOf(10).data(), 10));
    // The ten bytes are a prefix of the eleven, so the length alone makes these differ.
    EXPECT_FALSE(NSData(bytesOf(10)) == NSData(bytesOf(11)));
    EXPECT_TRUE(NSData() == NSData(std::vector<uint8_t>{}));
}

}  // namespace
