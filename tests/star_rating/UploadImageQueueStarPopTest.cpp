// The star rating's photo queue against a scripted file-storage service.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/photos/ShareHelper.h"
#include "star_rating/UploadImageQueueStarPop.h"
#include "tests/star_rating/StarTestSupport.h"
#include "tests/support/TestEnvironment.h"

namespace {
// Takes from StarTest the file-storage address, the token route and the back end; no screen is
// shown.
class UploadImageQueueStarPopTest : public StarTest {};
}  // namespace

TEST_F(UploadImageQueueStarPopTest, APhotographOverOneMebibyteGoesInTwoChunksAndIsReportedWithItsPlace) {
    // Each chunk gets its own answer with a different key, which shows that the key reported comes
    // from the last chunk's answer.
    backend.on("POST", "/files/upload", std::vector<FakeResponse>{startest::stored("ignored"), startest::stored("k-1")});
    // The three numbers after StarPop are the step, the section and the row: 3, 1 and 4 come back
    // in the report below.
    const std::string name = "IOS_StarPop_3_1_4_20261216_1797292800000";
    auto queue = UploadImageQueueStarPop::shared();
    queue->setAccessToken("tok-9");
    // 1048577 is 1024 * 1024 + 1, the smallest size that needs a second chunk, which then holds a
    // single byte.
    queue->setUploadQueue({startest::photo(name, 1048577)});
    std::vector<std::string> reports;
    std::vector<float> progress;
    queue->startUpload([&](float f) { progress.push_back(f); },
                       [&](size_t remaining, const std::string& step, const std::string& key, const std::string& label,
                           int32_t section, int32_t row) {
                           reports.push_back(std::to_string(remaining) + " " + step + " " + key + " " + label + " " +
                                             std::to_string(section) + " " + std::to_string(row));
                       },
                       nullptr);
    ASSERT_TRUE(testenv::pumpUntil([&] { return !reports.empty(); }));
    // The pump stops at the first report; settling afterwards gives a surplus report or chunk the
    // chance to appear before the counts are checked.
    testenv::settle();
    // Read as 0 photographs remaining, step 3, key k-1, label danhgia, section 1, row 4.
    EXPECT_EQ(reports, std::vector<std::string>{"0 3 k-1 danhgia 1 4"});
    EXPECT_EQ(progress, std::vector<float>{0});
    auto chunks = backend.requestsTo("POST", "/files/upload");
    ASSERT_EQ(chunks.size(), 2u);
    // Both ends of a range are inclusive, so 0-1048575 covers 1048576 bytes and the last chunk
    // starts and ends at 1048576.
    EXPECT_EQ(chunks[0].header("Content-Range"), "bytes 0-1048575/1048577");
    EXPECT_EQ(chunks[1].header("Content-Range"), "bytes 1048576-1048576/1048577");
    // Chunk indexes count from 1.
    EXPECT_EQ(chunks[1].header("X-Chunk-Index"), "2");
    for (const auto& chunk : chunks) {
        EXPECT_EQ(chunk.header("X-Chunks-Number"), "2.000000");
        // The session is derived from the photograph's name, so both chunks carry the same one.
        EXPECT_EQ(chunk.header("Session-ID"), ShareHelper::getSHA1(name));
        EXPECT_EQ(chunk.header("Authorization"), "Bearer tok-9");
        EXPECT_EQ(chunk.header("Content-Type"), "application/json");
        EXPECT_EQ(chunk.header("file-name"), name);
    }
    EXPECT_EQ(chunks[1].body.size(), 1u);
    // The server trims header values; the request itself ends the counts
    // with a blank.
    ChunkedUpload::Chunk second{name, 1048576, 1048577, 1048577, 2, 2, "tok-9"};
    // Builds the second chunk's request without sending it, using the queue's own options, so the
    // formats are those of the real upload.
    auto request = ChunkedUpload::chunkRequest(
        second, {queue->options().chunkCountFormat, queue->options().jsonContentType, queue->options().timeoutInterval});
    EXPECT_EQ(request.valueForHTTPHeaderField("X-Chunk-Index").value_or(""), "2 ");
    EXPECT_EQ(request.valueForHTTPHeaderField("X-Chunks-Number").value_or(""), "2.000000 ");
}

TEST_F(UploadImageQueueStarPopTest, ANameWithoutGroupAndRowReportsThemAsMissing) {
    backend.on("POST", "/files/upload", startest::stored("k-2"));
    auto queue = UploadImageQueueStarPop::shared();
    // The name ends after the step, and four bytes fit in one chunk, so a single answer completes
    // the photograph.
    queue->setUploadQueue({startest::photo("IOS_StarPop_2", 4)});
    std::vector<std::string> reports;
    queue->startUpload(nullptr,
                       [&](size_t, const std::string& step, const std::string&, const std::string&, int32_t section,
                           int32_t row) {
                           reports.push_back(step + " " + std::to_string(section) + " " + std::to_string(row));
                       },
                       nullptr);
    ASSERT_TRUE(testenv::pumpUntil([&] { return !reports.empty(); }));
    // The step is still read from the name, while section and row are each reported as -1.
    EXPECT_EQ(reports, std::vector<std::string>{"2 -1 -1"});
}
