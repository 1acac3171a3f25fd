// The pole and point photo queues against a scripted file-storage service:
// their configuration of the shared queue, chunking at the 1 MiB boundary,
// and a refused photograph in the middle of a run.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "foundation/photos/PhotoRecords.h"
#include "foundation/photos/ShareHelper.h"
#include "foundation/registries/Settings.h"
#include "foundation/requests/HttpTransport.h"
#include "foundation/requests/ShareSession.h"
#include "platform/graphics/UIImage.h"
#include "plotting/UploadImageQueuePole.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Runs the pole and point photo queues against a fake storage service and checks both the requests
// it receives and the callbacks the queues make. A test scripts the answers, puts PhotoUpload
// records in a queue, starts the run and pumps until the expected number of reports has come back
// in a RunReports. Both queues are reached through their common base, so one loop covers the two
// and the differences sit in a QueueKind table. The queues are shared objects that outlive a test,
// so a photograph left queued by one test would show up in the next.
std::shared_ptr<PhotoUpload> photo(const std::string& name, std::vector<uint8_t> data, const std::string& label) {
    auto p = std::make_shared<PhotoUpload>();
    p->setName(name);
    p->setLabel(label);
    p->setDataImage(std::move(data));
    return p;
}

// Fills the buffer with a repeatable pattern: byte 0 is 0, byte 1 is 13, byte 19 is 247 and byte
// 20 wraps to 260 % 251 = 9. The remainder stays at or below 250, so the cast loses nothing.
std::vector<uint8_t> bytes(size_t size) {
    std::vector<uint8_t> data(size);
    for (size_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>((i * 13) % 251);
    return data;
}

// The file key travels as JSON text inside the envelope's results, hence the dump() of the inner
// object. Code "0" lets the upload count as stored; the refusal test passes "5".
FakeResponse stored(const std::string& key, const std::string& code = "0") {
    return FakeResponse::json(FakeBackend::envelopeResults(code, "", nlohmann::json{{"FileKey", key}}.dump()));
}

// What a form hears from a run, in order.
struct RunReports {
    std::vector<std::string> events;
    std::vector<float> progress;
};

// The callbacks hold the shared pointer by value, so a report that arrives late still writes to a
// live object even after the test body has let go of its own.
void start(UploadImageQueueBase& queue, const std::shared_ptr<RunReports>& run) {
    queue.startUpload([run](float f) { run->progress.push_back(f); },
                      [run](size_t remaining, const std::string& step, const std::string& fileKey,
                            const std::string& label) {
                          run->events.push_back("stored " + std::to_string(remaining) + " " + step + " " + fileKey +
                                                " " + label);
                      },
                      [run](const NSError& e) {
                          run->events.push_back("error " + e.domain + " " + std::to_string(e.code));
                      });
}

// Waits for at least the given number of events, then settles once more, so that a surplus event
// also lands in the list and breaks the exact comparison that follows. The result tells whether
// the expected count was reached in time.
bool settle(const std::shared_ptr<RunReports>& run, size_t count) {
    bool ok = testenv::pumpUntil([&] { return run->events.size() >= count; });
    testenv::settle();
    return ok;
}

struct QueueKind {
    const char* name;
    // Calls shared() on each use rather than keeping a pointer, which lets a test check that two
    // calls give the same object.
    std::function<std::shared_ptr<UploadImageQueueBase>()> shared;
    const char* session;
    // Empty means that the queue sets no time-out of its own, and its requests are expected to
    // carry NSMutableURLRequest's default.
    std::optional<double> timeout;
};

std::vector<QueueKind> queueKinds() {
    return {
        {"pole", [] { return std::static_pointer_cast<UploadImageQueueBase>(UploadImageQueuePole::shared()); },
         "Pole.backgroundsession", 30.0},
        {"point", [] { return std::static_pointer_cast<UploadImageQueueBase>(UploadImageQueuePoint::shared()); },
         "Point.backgroundsession", std::nullopt},
    };
}

class UploadQueuesTest : public ::testing::Test {
protected:
    // The storage address has to be in the settings before a run starts; the backend member
    // already exists here, so its address is known.
    void SetUp() override { Settings::set(SettingKey::fileStorageBaseUrl, backend.baseUrl() + "/files"); }
    // The hook is set through a static call and would otherwise outlive the test that installed
    // it.
    void TearDown() override { HttpTransport::setLogHook(nullptr); }

    FakeBackend backend;
};

// The number after the second underscore comes back as the step in the stored report: this name
// gives "4", whatever the label says.
const std::string kName = "TaveliniOS_ChamTruDien_4_IMG20240105101010123.JPG";

}  // namespace

TEST_F(UploadQueuesTest, EachQueueIsTheSharedQueueOnItsSessionWithDecimalCountsAndJson) {
    for (const auto& kind : queueKinds()) {
        SCOPED_TRACE(kind.name);
        auto queue = kind.shared();
        EXPECT_EQ(queue, kind.shared());
        EXPECT_EQ(queue->session()->identifier(), kind.session);
        EXPECT_EQ(queue->options().chunkCountFormat, ChunkedUpload::ChunkCountFormat::decimal);
        EXPECT_TRUE(queue->options().jsonContentType);
        EXPECT_EQ(queue->options().timeoutInterval, kind.timeout);
        EXPECT_TRUE(queue->uploadQueue().empty());
        // Chunk numbers start from 1, and the index is back at 1 when no run is under way.
        EXPECT_EQ(queue->chunkIndex(), 1);

        // The chunk request as it goes out: "%d " index, "%f " count.
        ChunkedUpload::Chunk chunk;
        chunk.name = kName;
        chunk.from = 0;
        // The end is exclusive: bytes 0 to 1048575 go in this chunk, and the one byte left of
        // 1048577 makes the count 2.
        chunk.to = 1048576;
        chunk.total = 1048577;
        chunk.index = 1;
        chunk.count = 2;
        ChunkedUpload::RequestOptions options{queue->options().chunkCountFormat, queue->options().jsonContentType,
                                              queue->options().timeoutInterval};
        NSMutableURLRequest request = ChunkedUpload::chunkRequest(chunk, options);
        EXPECT_EQ(request.valueForHTTPHeaderField("X-Chunk-Index"), "1 ");
        EXPECT_EQ(request.valueForHTTPHeaderField("X-Chunks-Number"), "2.000000 ");
        EXPECT_EQ(request.valueForHTTPHeaderField("Content-Type"), "application/json");
        EXPECT_EQ(request.timeoutInterval(), kind.timeout.value_or(NSMutableURLRequest::defaultTimeoutInterval));
    }
}

TEST_F(UploadQueuesTest, PhotographsAtTheChunkBoundary) {
    struct Case {
        size_t size;
        // One expected Content-Range per chunk, with an inclusive end. One byte over 1 MiB adds a
        // second chunk holding just byte 1048576.
        std::vector<std::string> ranges;
    } cases[] = {
        {1048576, {"bytes 0-1048575/1048576"}},
        {1048577, {"bytes 0-1048575/1048577", "bytes 1048576-1048576/1048577"}},
    };
    for (const auto& kind : queueKinds()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(c.size));
            // The backend serves four combinations in this test; without clearing, the request
            // count would include earlier ones.
            backend.clearRequests();
            size_t chunks = c.ranges.size();
            std::vector<FakeResponse> answers;
            // Giving each chunk a different key shows which answer the final report takes its key
            // from: the last chunk's.
            for (size_t i = 1; i <= chunks; ++i) answers.push_back(stored("key-" + std::to_string(i)));
            backend.on("POST", "/files/upload", answers);

            auto queue = kind.shared();
            queue->setAccessToken("tok-1");
            auto p = photo(kName, bytes(c.size), "image2");
            queue->uploadQueue().push_back(p);
            auto run = std::make_shared<RunReports>();
            start(*queue, run);
            // While the first chunk travels, its request carries the queue's
            // time-out.
            ASSERT_TRUE(queue->uploadTask());
            EXPECT_EQ(queue->uploadTask()->originalRequest().timeoutInterval(),
                      kind.timeout.value_or(NSMutableURLRequest::defaultTimeoutInterval));
            ASSERT_TRUE(settle(run, 1));

            auto requests = backend.requestsTo("POST", "/files/upload");
            ASSERT_EQ(requests.size(), chunks);
            for (size_t i = 0; i < chunks; ++i) {
                SCOPED_TRACE("chunk " + std::to_string(i + 1));
                const auto& q = requests[i];
                EXPECT_EQ(q.header("Content-Range"), c.ranges[i]);
                // The server drops the blank that ends both headers.
                EXPECT_EQ(q.header("X-Chunk-Index"), std::to_string(i + 1));
                EXPECT_EQ(q.header("X-Chunks-Number"), std::to_string(chunks) + ".000000");
                // The session is the SHA-1 of the photograph's name, so both chunks of one
                // photograph carry the same value.
                EXPECT_EQ(q.header("Session-ID"), ShareHelper::getSHA1(kName));
                EXPECT_EQ(q.header("Content-Type"), "application/json");
                EXPECT_EQ(q.header("Authorization"), "Bearer tok-1");
            }
            EXPECT_EQ(run->events, std::vector<std::string>{"stored 0 4 key-" + std::to_string(chunks) + " image2"});
            // One progress report of 0 is expected for the run, with one chunk or with two.
            EXPECT_EQ(run->progress, std::vector<float>{0});
            EXPECT_TRUE(queue->uploadQueue().empty());
        }
    }
}

TEST_F(UploadQueuesTest, ARefusedPhotographStopsTheRunAndStaysQueuedWithTheUnsentOnes) {
    for (const auto& kind : queueKinds()) {
        SCOPED_TRACE(kind.name);
        backend.clearRequests();
        // Each photograph fits in one chunk and uses one answer. The first run takes "k-1" and the
        // refusal, which leaves "k-2" and "k-3" for the second run.
        backend.on("POST", "/files/upload",
                   std::vector<FakeResponse>{stored("k-1"), stored("k-x", "5"), stored("k-2"), stored("k-3")});
        auto queue = kind.shared();
        auto first = photo("TaveliniOS_ChamTruDien_1_a.JPG", bytes(100), "image1");
        auto second = photo("TaveliniOS_ChamTruDien_2_b.JPG", bytes(100), "image2");
        auto third = photo("TaveliniOS_ChamTruDien_3_c.JPG", bytes(100), "image3");
        queue->uploadQueue() = {first, second, third};
        auto run = std::make_shared<RunReports>();
        start(*queue, run);
        ASSERT_TRUE(settle(run, 2));
        // After the first photograph two remain, hence "stored 2". The error carries 200 rather
        // than the envelope's code 5.
        EXPECT_EQ(run->events, (std::vector<std::string>{"stored 2 1 k-1 image1", "error HTTPDOMAIN 200"}));
        // A photograph leaves the queue when it is stored, so the refused one is now at the head,
        // with the unsent one behind it.
        EXPECT_EQ(queue->uploadQueue(), (UploadImageQueueBase::PhotoList{second, third}));
        EXPECT_EQ(queue->chunkIndex(), 1);
        EXPECT_FALSE(queue->isUploading());

        // Saving again sends only what was not stored.
        backend.clearRequests();
        auto again = std::make_shared<RunReports>();
        start(*queue, again);
        ASSERT_TRUE(settle(again, 2));
        EXPECT_EQ(again->events, (std::vector<std::string>{"stored 1 2 k-2 image2", "stored 0 3 k-3 image3"}));
        auto requests = backend.requestsTo("POST", "/files/upload");
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[0].header("file-name"), second->name());
        EXPECT_EQ(requests[1].header("file-name"), third->name());
        EXPECT_TRUE(queue->uploadQueue().empty());
    }
}

TEST_F(UploadQueuesTest, APhotographWithoutItsPictureIsDecodedFromItsBytes) {
    // 4 × 4 pixels of 4 bytes each. The image has to be a real PNG here, because the patterned
    // bytes of the other tests could not be decoded.
    std::vector<uint8_t> rgba(4 * 4 * 4, 200);
    auto png = UIImagePNGRepresentation(UIImage::imageWithRGBA(4, 4, rgba));
    ASSERT_FALSE(png.empty());
    backend.on("POST", "/files/upload", stored("key-1"));
    for (const auto& kind : queueKinds()) {
        SCOPED_TRACE(kind.name);
        auto p = photo(kName, png, "image1");
        // Without this check the later one would prove nothing: the picture must be absent before
        // the run and present after it.
        ASSERT_EQ(p->image(), nullptr);
        auto queue = kind.shared();
        queue->uploadQueue().push_back(p);
        auto run = std::make_shared<RunReports>();
        start(*queue, run);
        ASSERT_TRUE(settle(run, 1));
        ASSERT_NE(p->image(), nullptr);
        EXPECT_EQ(p->image()->size().width, 4);
        // The length sent is the bytes', whatever the size field says.
        EXPECT_EQ(backend.lastRequest().header("Content-Range"),
                  "bytes 0-" + std::to_string(png.size() - 1) + "/" + std::to_string(png.size()));
    }
}

TEST_F(UploadQueuesTest, OnlyThePointQueueLogsTheBytesSent) {
    auto lines = std::make_shared<std::vector<std::string>>();
    // Guards the line list, since the hook may be called from a thread other than the test's.
    auto mutex = std::make_shared<std::mutex>();
    HttpTransport::setLogHook([lines, mutex](const std::string& line) {
        std::lock_guard<std::mutex> lock(*mutex);
        lines->push_back(line);
    });
    backend.on("POST", "/files/upload", stored("key-1"));
    for (const auto& kind : queueKinds()) {
        SCOPED_TRACE(kind.name);
        {
            // Drops the lines of the previous queue, so that the point queue's output cannot be
            // counted against another one.
            std::lock_guard<std::mutex> lock(*mutex);
            lines->clear();
        }
        auto queue = kind.shared();
        queue->uploadQueue().push_back(photo(kName, bytes(300), "image1"));
        auto run = std::make_shared<RunReports>();
        start(*queue, run);
        ASSERT_TRUE(settle(run, 1));
        std::vector<std::string> sent;
        {
            std::lock_guard<std::mutex> lock(*mutex);
            // Keeps just the lines that begin with the dashes; the hook receives other transport
            // lines too.
            for (const auto& line : *lines)
                if (line.rfind("-----------", 0) == 0) sent.push_back(line);
        }
        if (std::string(kind.name) == "point") {
            // At least three, because the number of progress lines may vary. The first and the
            // last two are fixed: for 300 bytes, the sent and total figures both end at 300.
            ASSERT_GE(sent.size(), 3u);
            EXPECT_EQ(sent[0], "-----------Offset 0");
            EXPECT_EQ(sent[sent.size() - 2], "-----------totalBytesSent 300");
            EXPECT_EQ(sent.back(), "-----------totalDataLength 300");
        } else {
            EXPECT_TRUE(sent.empty());
        }
    }
}
