// The chunked photo upload queue against a scripted file-storage service.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "foundation/photos/PhotoRecords.h"
#include "foundation/registries/Settings.h"
#include "foundation/photos/ShareHelper.h"
#include "foundation/requests/ShareSession.h"
#include "foundation/photos/UploadImageQueue.h"
#include "platform/core/Dispatch.h"
#include "platform/graphics/UIImage.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/TestEnvironment.h"

namespace {

using Format = ChunkedUpload::ChunkCountFormat;

std::shared_ptr<PhotoUpload> photo(const std::string& name, size_t size, const std::string& label) {
    auto p = std::make_shared<PhotoUpload>();
    p->setName(name);
    p->setLabel(label);
    std::vector<uint8_t> data(size);
    for (size_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>((i * 7 + name.size()) % 251);
    p->setDataImage(std::move(data));
    return p;
}

std::string slice(const PhotoUpload& p, size_t from, size_t to) {
    return std::string(p.dataImage().begin() + from, p.dataImage().begin() + to);
}

FakeResponse stored(const std::string& key, int status = 200, const std::string& code = "0") {
    return FakeResponse::json(FakeBackend::envelopeResults(code, "", nlohmann::json{{"FileKey", key}}.dump()), status);
}

// Everything a run reported, in order, as short texts.
struct Reports {
    std::vector<std::string> events;
    std::vector<float> progress;
    std::vector<NSError> errors;
    std::vector<UploadImageReport> stored;
};

void start(UploadImageQueueBase& queue, const std::shared_ptr<Reports>& r) {
    queue.startUploadReporting(
        [r](float f) { r->progress.push_back(f); },
        [r](const UploadImageReport& report) {
            r->stored.push_back(report);
            r->events.push_back("stored " + std::to_string(report.remaining) + " " + report.step + " " +
                                report.fileKey + " " + report.label);
        },
        [r](const NSError& e) {
            r->errors.push_back(e);
            r->events.push_back("error " + e.domain + " " + std::to_string(e.code));
        });
}

// Waits until the run has reported `count` events, then until nothing is in
// flight, so that an extra report would show.
bool settle(const std::shared_ptr<Reports>& r, size_t count) {
    bool ok = testenv::pumpUntil([&] { return r->events.size() >= count; });
    testenv::settle();
    return ok;
}

std::vector<std::string> fileNames(const std::vector<RecordedRequest>& requests) {
    std::vector<std::string> names;
    for (auto& q : requests) names.push_back(q.header("file-name"));
    return names;
}

class UploadImageQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        ShareSession::resetSharedSessions();
        Settings::set(SettingKey::fileStorageBaseUrl, backend.baseUrl() + "/files");
    }

    std::shared_ptr<UploadImageQueueBase> makeQueue(UploadImageQueueBase::Options options = {}) {
        auto queue = std::make_shared<UploadImageQueueBase>(ShareSession::instanceBackgroundSessionBTNV(), options);
        queue->setAccessToken("tok-1");
        return queue;
    }

    FakeBackend backend;
};

const std::string kName = "IOS_VIZuv_7_Phong@may_42_20240105_1704412800123";

}  // namespace

TEST_F(UploadImageQueueTest, PhotographSizesGiveTheirChunksAndHeaders) {
    struct Case {
        size_t size;
        Format format;
        std::vector<std::string> ranges;
    };
    const std::vector<Case> cases = {
        {0, Format::integer, {}},
        {1, Format::integer, {"bytes 0-0/1"}},
        {1048576, Format::decimal, {"bytes 0-1048575/1048576"}},
        {1048577, Format::integer, {"bytes 0-1048575/1048577", "bytes 1048576-1048576/1048577"}},
        {2621440, Format::decimal,
         {"bytes 0-1048575/2621440", "bytes 1048576-2097151/2621440", "bytes 2097152-2621439/2621440"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("size " + std::to_string(c.size));
        backend.clearRequests();
        size_t chunks = c.ranges.size();
        std::vector<FakeResponse> answers;
        for (size_t i = 1; i <= std::max<size_t>(chunks, 1); ++i) answers.push_back(stored("key-" + std::to_string(i)));
        backend.on("POST", "/files/upload", answers);

        UploadImageQueueBase::Options options;
        options.chunkCountFormat = c.format;
        options.jsonContentType = c.format == Format::decimal;
        auto queue = makeQueue(options);
        auto p = photo(kName, c.size, "image3");
        queue->uploadQueue().push_back(p);
        auto r = std::make_shared<Reports>();
        start(*queue, r);
        ASSERT_TRUE(settle(r, 1));

        auto requests = backend.requestsTo("POST", "/files/upload");
        ASSERT_EQ(requests.size(), chunks);
        // The server drops the blank that ends the two chunk headers (see
        // ChunkRequestCarriesTheTrailingBlanks for the request itself).
        std::string count = c.format == Format::decimal ? std::to_string(chunks) + ".000000" : std::to_string(chunks);
        size_t from = 0;
        for (size_t i = 0; i < chunks; ++i) {
            const auto& q = requests[i];
            size_t length = std::min<size_t>(c.size - from, 1048576);
            EXPECT_EQ(q.header("Authorization"), "Bearer tok-1");
            EXPECT_EQ(q.header("Connection"), "Keep-Alive");
            EXPECT_EQ(q.header("Content-Range"), c.ranges[i]);
            EXPECT_EQ(q.header("file-type"), "image");
            EXPECT_EQ(q.header("file-name"), kName);
            EXPECT_EQ(q.header("user-upload"), "Tester");
            EXPECT_EQ(q.header("code-folder"), "ios_sorvatell");
            EXPECT_EQ(q.header("Content-Length"), std::to_string(length));
            EXPECT_EQ(q.header("Session-ID"), ShareHelper::getSHA1(kName));
            EXPECT_EQ(q.header("Content-Disposition"), "attachment; filename=\"" + kName + "\"");
            EXPECT_EQ(q.hasHeader("Content-Type"), options.jsonContentType);
            if (options.jsonContentType) {
                EXPECT_EQ(q.header("Content-Type"), "application/json");
            }
            EXPECT_EQ(q.header("X-Chunk-Index"), std::to_string(i + 1));
            EXPECT_EQ(q.header("X-Chunks-Number"), count);
            EXPECT_TRUE(q.body == slice(*p, from, from + length));
            from += length;
        }
        if (c.size == 0) {
            EXPECT_EQ(r->events, std::vector<std::string>{"error UPLOADIMAGEDOMAIN 1"});
            EXPECT_EQ(r->errors[0].localizedDescription(), kUploadImageEmptyPhotoMessage);
            EXPECT_TRUE(queue->uploadQueue().empty());
            ASSERT_EQ(queue->listImageError().size(), 1u);
            EXPECT_EQ(queue->listImageError()[0], p);
        } else {
            // One report, after the last chunk, with that answer's key.
            EXPECT_EQ(r->events, std::vector<std::string>{"stored 0 7 key-" + std::to_string(chunks) + " image3"});
            EXPECT_TRUE(queue->uploadQueue().empty());
            EXPECT_TRUE(queue->listImageError().empty());
        }
        EXPECT_EQ(r->progress, std::vector<float>{0});
        EXPECT_EQ(queue->chunkIndex(), 1);
        EXPECT_EQ(queue->offset(), 0u);
        EXPECT_FALSE(queue->isUploading());
    }
}

TEST(ChunkedUpload, ChunkRequestCarriesTheTrailingBlanksAndTheHeaderOrder) {
    Settings::set(SettingKey::fileStorageBaseUrl, "https://files.test");
    ChunkedUpload::Chunk chunk;
    chunk.name = "IOS_T_12_x";
    chunk.from = 1048576;
    chunk.to = 2097152;
    chunk.total = 2621440;
    chunk.index = 2;
    chunk.count = 3;
    chunk.accessToken = "tok";
    ChunkedUpload::RequestOptions options;
    options.countFormat = Format::decimal;
    options.jsonContentType = true;
    options.timeoutInterval = 30;
    auto request = ChunkedUpload::chunkRequest(chunk, options);
    EXPECT_EQ(request.URL(), "https://files.test/upload");
    EXPECT_EQ(request.HTTPMethod(), "POST");
    EXPECT_EQ(request.timeoutInterval(), 30);
    const HTTPHeaderFields expected = {
        {"Authorization", "Bearer tok"},
        {"Connection", "Keep-Alive"},
        {"Content-Range", "bytes 1048576-2097151/2621440"},
        {"file-type", "image"},
        {"file-name", "IOS_T_12_x"},
        {"user-upload", "Tester"},
        {"code-folder", "ios_sorvatell"},
        {"Content-Length", "1048576"},
        {"Session-ID", ShareHelper::getSHA1("IOS_T_12_x")},
        {"Content-Disposition", "attachment; filename=\"IOS_T_12_x\""},
        {"Content-Type", "application/json"},
        {"X-Chunk-Index", "2 "},
        {"X-Chunks-Number", "3.000000 "},
    };
    EXPECT_EQ(request.allHTTPHeaderFields(), expected);

    options = {};
    auto plain = ChunkedUpload::chunkRequest(chunk, options);
    EXPECT_EQ(plain.valueForHTTPHeaderField("X-Chunks-Number"), "3 ");
    EXPECT_FALSE(plain.valueForHTTPHeaderField("Content-Type"));
    EXPECT_EQ(plain.timeoutInterval(), NSMutableURLRequest::defaultTimeoutInterval);
    EXPECT_EQ(ChunkedUpload::chunkCount(0), 0u);
    EXPECT_EQ(ChunkedUpload::chunkCount(1048577), 2u);
    EXPECT_EQ(ChunkedUpload::stepOfName("IOS_VIZuv_7_a_b"), "7");
    EXPECT_EQ(ChunkedUpload::stepOfName("IOS_VIZuv"), "");
}

TEST_F(UploadImageQueueTest, EachAnswerGivesOneReportSequence) {
    struct Case {
        const char* what;
        FakeResponse first;
        std::vector<std::string> events;
    };
    const std::vector<Case> cases = {
        {"200 with code 0", stored("k-a"), {"stored 1 3 k-a A", "stored 0 4 k-b B"}},
        {"201 with code 403", stored("k-a", 201, "403"), {"stored 1 3 k-a A", "stored 0 4 k-b B"}},
        {"200 with code 5", stored("k-a", 200, "5"), {"error HTTPDOMAIN 200"}},
        {"500", FakeResponse::json("{}", 500), {"error HTTPDOMAIN 500"}},
        {"no envelope", FakeResponse::json(R"({"FileKey":"k-a"})"), {"error NOANSWERDOMAIN -1"}},
        {"stored without a key", FakeResponse::json(FakeBackend::envelopeResults("0", "", "{}")),
         {"error NOANSWERDOMAIN -1"}},
        {"dropped connection", FakeResponse::dropped(), {"error NSURLErrorDomain"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        backend.clearRequests();
        backend.on("POST", "/files/upload", std::vector<FakeResponse>{c.first, stored("k-b")});
        auto queue = makeQueue();
        auto a = photo("IOS_VIZuv_3_x_1_20240105_1", 100, "A");
        auto b = photo("IOS_VIZuv_4_x_1_20240105_2", 100, "B");
        queue->uploadQueue() = {a, b};
        auto r = std::make_shared<Reports>();
        start(*queue, r);
        ASSERT_TRUE(settle(r, c.events.size()));

        auto events = r->events;
        if (!r->errors.empty() && r->errors[0].domain == NSURLErrorDomain) events[0] = "error NSURLErrorDomain";
        EXPECT_EQ(events, c.events);
        if (r->errors.empty()) {
            EXPECT_TRUE(queue->uploadQueue().empty());
            EXPECT_EQ(backend.requestCount(), 2u);
        } else {
            // The run stopped at the first photograph and kept both.
            EXPECT_EQ(queue->uploadQueue(), (UploadImageQueueBase::PhotoList{a, b}));
            EXPECT_EQ(queue->listImageError(), UploadImageQueueBase::PhotoList{a});
            EXPECT_EQ(backend.requestCount(), 1u);
        }
        EXPECT_FALSE(queue->isUploading());
    }
}

TEST_F(UploadImageQueueTest, RetryAfterAFailureSendsOnlyWhatWasNotStored) {
    backend.on("POST", "/files/upload",
               std::vector<FakeResponse>{stored("k-a"), stored("k-b1"), FakeResponse::json("{}", 500), stored("k-b1"),
                                         stored("k-b"), stored("k-c")});
    auto queue = makeQueue();
    auto a = photo("IOS_T_1_a", 10, "A");
    auto b = photo("IOS_T_2_b", 1048577, "B");
    auto c = photo("IOS_T_3_c", 10, "C");
    queue->uploadQueue() = {a, b, c};
    auto r = std::make_shared<Reports>();
    start(*queue, r);
    ASSERT_TRUE(settle(r, 2));
    EXPECT_EQ(r->events, (std::vector<std::string>{"stored 2 1 k-a A", "error HTTPDOMAIN 500"}));
    EXPECT_EQ(queue->uploadQueue(), (UploadImageQueueBase::PhotoList{b, c}));
    EXPECT_EQ(queue->chunkIndex(), 1);

    backend.clearRequests();
    auto again = std::make_shared<Reports>();
    start(*queue, again);
    ASSERT_TRUE(settle(again, 2));
    EXPECT_EQ(again->events, (std::vector<std::string>{"stored 1 2 k-b B", "stored 0 3 k-c C"}));
    auto requests = backend.requestsTo("POST", "/files/upload");
    EXPECT_EQ(fileNames(requests), (std::vector<std::string>{"IOS_T_2_b", "IOS_T_2_b", "IOS_T_3_c"}));
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].header("X-Chunk-Index"), "1");
    EXPECT_EQ(requests[1].header("X-Chunk-Index"), "2");
    EXPECT_TRUE(queue->listImageError().empty());
}

TEST_F(UploadImageQueueTest, AChunkSentAgainCarriesTheBytesItWasCutFromAfterThePhotographsBytesAreReplaced) {
    // The service moves the upload elsewhere (307): the transfer sends the
    // chunk a second time, reading its body again once the first answer came.
    backend.on("POST", "/files/upload", FakeResponse::redirect("/files/moved", 307));
    backend.on("POST", "/files/moved", stored("k-1"));
    auto held = backend.hold("/files/upload");
    auto queue = makeQueue();
    auto p = photo(kName, 300000, "image3");
    const std::string cut = slice(*p, 0, 300000);
    queue->uploadQueue().push_back(p);
    auto r = std::make_shared<Reports>();
    start(*queue, r);
    ASSERT_TRUE(held.waitForArrival(1));
    // The record's bytes give way to others of the same size, and the
    // screen lets go of the record, before the chunk goes out again.
    p->setDataImage(std::vector<uint8_t>(300000, 0));
    p.reset();
    held.release();
    ASSERT_TRUE(settle(r, 1));
    EXPECT_EQ(r->events, std::vector<std::string>{"stored 0 7 k-1 image3"});
    auto first = backend.requestsTo("POST", "/files/upload");
    auto again = backend.requestsTo("POST", "/files/moved");
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_TRUE(first[0].body == cut);
    EXPECT_TRUE(again[0].body == cut);
}

TEST_F(UploadImageQueueTest, TwoQueuesOnOneSessionKeepTheirOwnNumberingAndReports) {
    backend.on("POST", "/files/upload", stored("k").withDelay(0.02));
    auto first = UploadImageQueueBase::initWithSessionName("IMGBTNV.backgroundsession");
    auto second = UploadImageQueueBase::initWithSessionName("IMGKSNV.backgroundsession");
    ASSERT_EQ(first->session(), second->session());
    EXPECT_EQ(first->session()->identifier(), "IMGBTNV.backgroundsession");
    first->uploadQueue().push_back(photo("IOS_A_1_first", 1048577, "first"));
    second->uploadQueue().push_back(photo("IOS_B_2_second", 2621440, "second"));
    auto r1 = std::make_shared<Reports>();
    auto r2 = std::make_shared<Reports>();
    start(*first, r1);
    start(*second, r2);
    ASSERT_TRUE(testenv::pumpUntil([&] { return r1->events.size() + r2->events.size() >= 2; }));
    testenv::settle();

    EXPECT_EQ(r1->events, std::vector<std::string>{"stored 0 1 k first"});
    EXPECT_EQ(r2->events, std::vector<std::string>{"stored 0 2 k second"});
    std::vector<std::string> firstIndexes, secondIndexes;
    for (auto& q : backend.requestsTo("POST", "/files/upload")) {
        if (q.header("file-name") == "IOS_A_1_first") {
            firstIndexes.push_back(q.header("X-Chunk-Index"));
            EXPECT_EQ(q.header("X-Chunks-Number"), "2");
        } else {
            secondIndexes.push_back(q.header("X-Chunk-Index"));
            EXPECT_EQ(q.header("X-Chunks-Number"), "3");
        }
    }
    EXPECT_EQ(firstIndexes, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(secondIndexes, (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(UploadImageQueueTest, ReportsCountDownInListOrderWithTheNameFields) {
    backend.on("POST", "/files/upload", std::vector<FakeResponse>{stored("k1"), stored("k2"), stored("k3")});
    UploadImageQueueBase::Options options;
    options.extraNameFields = {3, 4};
    auto queue = makeQueue(options);
    queue->uploadQueue() = {photo("IOS_StarPop_2_3_4_20240105_1", 5, "c1"), photo("IOS_StarPop_5_0_1_20240105_2", 5, "c2"),
                            photo("short_name", 5, "c3")};
    auto r = std::make_shared<Reports>();
    start(*queue, r);
    ASSERT_TRUE(settle(r, 3));
    EXPECT_EQ(r->events, (std::vector<std::string>{"stored 2 2 k1 c1", "stored 1 5 k2 c2", "stored 0  k3 c3"}));
    ASSERT_EQ(r->stored.size(), 3u);
    EXPECT_EQ(r->stored[0].extraFields, (std::vector<std::string>{"3", "4"}));
    EXPECT_EQ(r->stored[2].extraFields, (std::vector<std::string>{"", ""}));
    EXPECT_EQ(queue->fileKey(), "k3");
}

TEST_F(UploadImageQueueTest, AcceptanceQueuesReportNoStepAndTheFourArgumentFormWorks) {
    backend.on("POST", "/files/upload", stored("k1"));
    auto queue = std::make_shared<UploadImageQueue2>();
    queue->setAccessToken("t");
    queue->uploadQueue().push_back(photo("IOS_AcceptanceInfrastructure_P1_name_20240105_1", 3, "image1"));
    std::vector<std::string> done;
    queue->startUpload(nullptr,
                       [&](size_t remaining, const std::string& step, const std::string& key, const std::string& label) {
                           done.push_back(std::to_string(remaining) + "|" + step + "|" + key + "|" + label);
                       },
                       nullptr);
    ASSERT_TRUE(testenv::pumpUntil([&] { return !done.empty(); }));
    EXPECT_EQ(done, std::vector<std::string>{"0||k1|image1"});
}

TEST_F(UploadImageQueueTest, APassOfNothingReportsOnceAtOnceAndCancelSilencesTheRun) {
    backend.on("POST", "/files/upload", stored("k").withDelay(0.3));
    // Nothing to send from the start, and nothing left once an unreadable
    // photograph has left the list: either pass ends at once, with one
    // report that names no photograph.
    struct Case {
        const char* what;
        UploadImageQueueBase::PhotoList before;  // a first pass, failing
    };
    for (const Case& c : {Case{"an empty list", {}}, Case{"after an unreadable photograph", {photo("IOS_X_1_z", 0, "z")}}}) {
        SCOPED_TRACE(c.what);
        auto queue = makeQueue();
        if (!c.before.empty()) {
            queue->uploadQueue() = c.before;
            auto failed = std::make_shared<Reports>();
            start(*queue, failed);
            EXPECT_EQ(failed->events, std::vector<std::string>{"error UPLOADIMAGEDOMAIN 1"});
            EXPECT_TRUE(queue->uploadQueue().empty());
        }
        auto r = std::make_shared<Reports>();
        start(*queue, r);
        EXPECT_EQ(r->events, std::vector<std::string>{"stored 0   "}) << "at once";
        ASSERT_EQ(r->stored.size(), 1u);
        EXPECT_FALSE(r->stored[0].photo);
        ASSERT_TRUE(testenv::settle());
        EXPECT_EQ(r->events.size(), 1u) << "once";
        EXPECT_EQ(r->progress, std::vector<float>{0});
        EXPECT_EQ(backend.requestCount(), 0u);
        EXPECT_FALSE(queue->isUploading());
    }

    auto queue = makeQueue();
    auto r = std::make_shared<Reports>();
    queue->uploadQueue() = {photo("IOS_X_1_a", 1048577, "a"), photo("IOS_X_1_b", 4, "b")};
    start(*queue, r);
    ASSERT_TRUE(backend.waitForRequests(1));
    EXPECT_TRUE(queue->isUploading());
    queue->cancelUpload();
    EXPECT_TRUE(queue->uploadQueue().empty());
    EXPECT_EQ(queue->chunkIndex(), 1);
    EXPECT_FALSE(queue->isUploading());
    testenv::settle();
    EXPECT_TRUE(r->events.empty());
    EXPECT_EQ(backend.requestCount(), 1u);
}

TEST_F(UploadImageQueueTest, PhotographWithoutPictureGetsItDecodedBeforeSending) {
    backend.on("POST", "/files/upload", stored("k"));
    ImageRenderer renderer(CGSizeMake(8, 8));
    renderer.fillRect(CGRectMake(0, 0, 8, 8), UIColor::redColor());
    auto p = std::make_shared<PhotoUpload>();
    p->setName("IOS_X_1_a");
    p->setDataImage(UIImageJPEGRepresentation(renderer.image(), 0.7));
    auto queue = makeQueue();
    queue->uploadQueue().push_back(p);
    auto r = std::make_shared<Reports>();
    start(*queue, r);
    ASSERT_TRUE(settle(r, 1));
    ASSERT_TRUE(p->image());
    EXPECT_EQ(p->image()->pixelWidth(), 8);
}

TEST_F(UploadImageQueueTest, FinishedBackgroundEventsRunTheSavedHandlerOnce) {
    auto queue = makeQueue();
    int calls = 0;
    queue->session()->setSavedCompletionHandler([&] { calls++; });
    queue->session()->backgroundEventsFinished();
    queue->session()->backgroundEventsFinished();
    ASSERT_TRUE(testenv::pumpUntil([&] { return calls > 0; }));
    // Both ends have run on the session's serial queue, and what they
    // posted to the main queue has run.
    queue->session()->delegateQueue()->sync([] {});
    ASSERT_TRUE(testenv::settle());
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(queue->session()->savedCompletionHandler());
}
