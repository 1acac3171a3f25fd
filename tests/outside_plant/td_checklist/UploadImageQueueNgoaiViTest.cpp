// The maintenance and inspection photo queues against a scripted
// file-storage service.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "foundation/photos/PhotoRecords.h"
#include "foundation/photos/ShareHelper.h"
#include "foundation/registries/Settings.h"
#include "foundation/registries/ShareData.h"
#include "foundation/requests/HttpTransport.h"
#include "foundation/requests/ShareSession.h"
#include "foundation/utilities/AppLog.h"
#include "outside_plant/td_checklist/BaseNgoaiViViewController.h"
#include "outside_plant/td_checklist/UploadImageQueueNgoaiVi.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Builds a photograph of an exact size with repeatable bytes: byte 9 is 279 % 251 = 28. The
// pattern repeats every 251 bytes, which does not divide the 1048576-byte chunk, so successive
// chunks start at different points of it.
std::shared_ptr<PhotoUpload> tdPhoto(const std::string& name, size_t size, const std::string& label) {
    auto p = std::make_shared<PhotoUpload>();
    p->setName(name);
    p->setLabel(label);
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>((i * 31) % 251);
    p->setDataImage(std::move(bytes));
    return p;
}

// The result is itself JSON text inside the envelope, hence the dump. The code is the envelope's
// own, and tests pass another one to script a refusal or a 403.
FakeResponse storedAs(const std::string& key, const std::string& code = "0") {
    return FakeResponse::json(FakeBackend::envelopeResults(code, "", nlohmann::json{{"FileKey", key}}.dump()));
}

// Held by shared pointer and captured by value in the callbacks, so a late report still has
// somewhere to go after the test has moved on.
struct QueueRun {
    std::vector<std::string> events;
    // The chunk requests as the queue built them, in order.
    std::vector<NSMutableURLRequest> sent;
};

// Flattens each report into one line, so that a test can compare a whole run at once. "stored 0 12
// k-1 chupToanCanhTapDiem" reads as remaining photographs, step, file key and label.
void startRun(UploadImageQueueBase& queue, const std::shared_ptr<QueueRun>& run) {
    queue.startUpload([](float) {},
                      [run](size_t remaining, const std::string& step, const std::string& key, const std::string& label) {
                          run->events.push_back("stored " + std::to_string(remaining) + " " + step + " " + key + " " +
                                                label);
                      },
                      [run](const NSError& e) { run->events.push_back("error " + std::to_string(e.code)); });
}

// Pumps until the run reported `count` events, noting each chunk request
// the queue starts meanwhile.
bool follow(UploadImageQueueBase& queue, const std::shared_ptr<QueueRun>& run, size_t count) {
    // Keeping the last task alive means a later task cannot reuse its address, so comparing
    // pointers is enough to record each task once however often it is polled.
    std::shared_ptr<URLSessionTask> last;
    auto note = [&] {
        auto task = queue.uploadTask();
        if (task && task != last) {
            last = task;
            run->sent.push_back(task->originalRequest());
        }
    };
    bool ok = testenv::pumpUntil([&] {
        note();
        return run->events.size() >= count;
    });
    // Gives surplus reports time to arrive, so that the exact comparison of events in the tests
    // fails if a photograph is reported twice.
    testenv::settle();
    return ok;
}

// Lets one test body run against both modes: the maker returns the queue as its base type, and the
// session is the identifier that queue has to use.
struct QueueKind {
    const char* name;
    std::function<std::shared_ptr<UploadImageQueueBase>()> make;
    const char* session;
};

std::vector<QueueKind> ngoaiViQueues() {
    return {{"BTNV", [] { return std::static_pointer_cast<UploadImageQueueBase>(
                                BaseNgoaiViViewController::createUploadQueueBTNV()); },
             "BTNV.backgroundsession"},
            {"KSNV", [] { return std::static_pointer_cast<UploadImageQueueBase>(
                                BaseNgoaiViViewController::createUploadQueueKSNV()); },
             "KSNV.backgroundsession"}};
}

// The 12 in the third field between underscores is the step that the events report. The short
// names used further down carry it in the same place.
const std::string kTdName = "IOS_PeripheralObject_12_TD@01_77_20261216_1765000000000";

class UploadImageQueueNgoaiViTest : public ::testing::Test {
protected:
    // The shared data is reset before the storage address is set, so the address is not lost to
    // the reset. Both log hooks feed one list, which lets a test search everything that was
    // logged.
    void SetUp() override {
        ShareData::resetForTesting();
        ShareSession::resetSharedSessions();
        Settings::set(SettingKey::fileStorageBaseUrl, backend.baseUrl() + "/files");
        AppLog::setLogHook([this](const std::string& line) { logged.push_back(line); });
        HttpTransport::setLogHook([this](const std::string& line) { logged.push_back(line); });
    }
    // The hooks capture this fixture, so they have to be gone before it is destroyed.
    void TearDown() override {
        AppLog::setLogHook(nullptr);
        HttpTransport::setLogHook(nullptr);
    }

    FakeBackend backend;
    std::vector<std::string> logged;
};

}  // namespace

// 2621440 bytes are two and a half chunks of 1048576, so three requests are expected, the last
// with 524288 bytes. Only the key in the last answer, k-1, is reported for the photograph.
TEST_F(UploadImageQueueNgoaiViTest, APhotographGoesInChunksWithTheHeadersInOrder) {
    for (const auto& kind : ngoaiViQueues()) {
        SCOPED_TRACE(kind.name);
        // The backend serves both kinds in turn, and the request count below has to cover this
        // kind alone.
        backend.clearRequests();
        backend.on("POST", "/files/upload", std::vector<FakeResponse>{storedAs("c1"), storedAs("c2"), storedAs("k-1")});
        auto queue = kind.make();
        // Asking again for the queue of a mode gives the same object, so the photographs and the
        // token set below belong to that shared queue.
        EXPECT_EQ(queue, kind.make());
        EXPECT_EQ(queue->session()->identifier(), kind.session);
        queue->setAccessToken("tok-secret");
        queue->uploadQueue().push_back(tdPhoto(kTdName, 2621440, "chupToanCanhTapDiem"));
        auto run = std::make_shared<QueueRun>();
        startRun(*queue, run);
        ASSERT_TRUE(follow(*queue, run, 1));

        EXPECT_EQ(run->events, std::vector<std::string>{"stored 0 12 k-1 chupToanCanhTapDiem"});
        ASSERT_EQ(run->sent.size(), 3u);
        // The end of a range is inclusive: 0-1048575 is 1048576 bytes, and the next chunk starts
        // at 1048576. The number after the slash is the size of the whole photograph.
        const char* ranges[] = {"bytes 0-1048575/2621440", "bytes 1048576-2097151/2621440",
                                "bytes 2097152-2621439/2621440"};
        const char* lengths[] = {"1048576", "1048576", "524288"};
        for (size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE("chunk " + std::to_string(i + 1));
            // These are the headers as the queue built them, including the space after the two
            // chunk numbers. The backend reads those values without it, as the later tests show.
            // The chunk index counts from 1, and Session-ID depends only on the name, so it ties
            // the chunks of one photograph together.
            const HTTPHeaderFields expected = {
                {"Authorization", "Bearer tok-secret"},
                {"Connection", "Keep-Alive"},
                {"Content-Range", ranges[i]},
                {"file-type", "image"},
                {"file-name", kTdName},
                {"user-upload", "Tester"},
                {"code-folder", "ios_sorvatell"},
                {"Content-Length", lengths[i]},
                {"Session-ID", ShareHelper::getSHA1(kTdName)},
                {"Content-Disposition", "attachment; filename=\"" + kTdName + "\""},
                {"Content-Type", "application/json"},
                {"X-Chunk-Index", std::to_string(i + 1) + " "},
                {"X-Chunks-Number", "3.000000 "},
            };
            EXPECT_EQ(run->sent[i].allHTTPHeaderFields(), expected);
        }
        EXPECT_EQ(backend.requestsTo("POST", "/files/upload").size(), 3u);
        // The token has to be in the Authorization header but in no logged line.
        for (const auto& line : logged) EXPECT_EQ(line.find("tok-secret"), std::string::npos) << line;
    }
}

// Both photographs fit in one chunk, so each takes one scripted answer. The second answer has 403
// as its envelope code and still has to yield its key and take the photograph off the count, which
// goes from 1 to 0.
TEST_F(UploadImageQueueNgoaiViTest, EachPhotographIsReportedOnceAnd403CountsAsStored) {
    for (const auto& kind : ngoaiViQueues()) {
        SCOPED_TRACE(kind.name);
        backend.on("POST", "/files/upload", std::vector<FakeResponse>{storedAs("k-1"), storedAs("k-2", "403")});
        auto queue = kind.make();
        queue->uploadQueue() = {tdPhoto(kTdName + "a", 500, "chupToanCanhTapDiem"),
                                tdPhoto(kTdName + "b", 700, "chupViTriKhayCasset")};
        auto run = std::make_shared<QueueRun>();
        startRun(*queue, run);
        ASSERT_TRUE(follow(*queue, run, 2));
        EXPECT_EQ(run->events, (std::vector<std::string>{"stored 1 12 k-1 chupToanCanhTapDiem",
                                                         "stored 0 12 k-2 chupViTriKhayCasset"}));
    }
}

// One byte more than a chunk forces a second request, and that one is refused with code 5. The
// last two answers serve the retry, which sends both chunks again although the first had been
// accepted.
TEST_F(UploadImageQueueNgoaiViTest, AfterARefusedChunkARetryRestartsThatPhotographFromItsFirstByte) {
    for (const auto& kind : ngoaiViQueues()) {
        SCOPED_TRACE(kind.name);
        backend.clearRequests();
        backend.on("POST", "/files/upload",
                   std::vector<FakeResponse>{storedAs("c1"), storedAs("x", "5"), storedAs("c1"), storedAs("k-2")});
        auto queue = kind.make();
        auto photo = tdPhoto(kTdName, 1048577, "chupBenTrongTapDiem");
        queue->uploadQueue().push_back(photo);
        auto run = std::make_shared<QueueRun>();
        startRun(*queue, run);
        ASSERT_TRUE(follow(*queue, run, 1));
        // The error carries 200 and not the 5 of the refusal, so its code does not tell why the
        // chunk was refused.
        EXPECT_EQ(run->events, std::vector<std::string>{"error 200"});
        // The refused photograph stays in the queue, which is why the retry can start without
        // adding it again.
        EXPECT_EQ(queue->uploadQueue(), UploadImageQueueBase::PhotoList{photo});

        // A separate record keeps the events of the retry apart from the error of the first
        // attempt.
        auto again = std::make_shared<QueueRun>();
        startRun(*queue, again);
        ASSERT_TRUE(follow(*queue, again, 1));
        EXPECT_EQ(again->events, std::vector<std::string>{"stored 0 12 k-2 chupBenTrongTapDiem"});
        auto requests = backend.requestsTo("POST", "/files/upload");
        ASSERT_EQ(requests.size(), 4u);
        // Requests 0 and 1 belong to the first attempt, so index 2 is the first chunk of the
        // retry.
        EXPECT_EQ(requests[2].header("Content-Range"), "bytes 0-1048575/1048577");
        EXPECT_EQ(requests[2].header("X-Chunk-Index"), "1");
    }
}

// The sizes give two chunks for one queue and three for the other, so a chunk counter or total
// shared between the queues would show in the numbers. The single scripted answer serves all five
// requests.
TEST_F(UploadImageQueueNgoaiViTest, BothQueuesAtOnceKeepTheirOwnNumbering) {
    backend.on("POST", "/files/upload", storedAs("k"));
    auto maintenance = BaseNgoaiViViewController::createUploadQueueBTNV();
    auto inspection = BaseNgoaiViViewController::createUploadQueueKSNV();
    maintenance->uploadQueue().push_back(tdPhoto("IOS_B_12_m", 2 * 1048576, "chupToanCanhTapDiem"));
    inspection->uploadQueue().push_back(tdPhoto("IOS_K_12_i", 3 * 1048576, "chupToanCanhTapDiem"));
    auto runB = std::make_shared<QueueRun>(), runK = std::make_shared<QueueRun>();
    startRun(*maintenance, runB);
    startRun(*inspection, runK);
    // The follow helper watches one queue only, so this waits on the reports of both runs
    // together.
    ASSERT_TRUE(testenv::pumpUntil([&] { return runB->events.size() + runK->events.size() >= 2; }));
    EXPECT_EQ(runB->events, std::vector<std::string>{"stored 0 12 k chupToanCanhTapDiem"});
    EXPECT_EQ(runK->events, std::vector<std::string>{"stored 0 12 k chupToanCanhTapDiem"});
    std::vector<std::string> maintenanceChunks, inspectionChunks;
    // Requests of the two queues may arrive interleaved. Sorting them by file name leaves the
    // order within each queue to be checked.
    for (const auto& q : backend.requestsTo("POST", "/files/upload")) {
        auto& list = q.header("file-name") == "IOS_B_12_m" ? maintenanceChunks : inspectionChunks;
        list.push_back(q.header("X-Chunk-Index") + "/" + q.header("X-Chunks-Number"));
    }
    EXPECT_EQ(maintenanceChunks, (std::vector<std::string>{"1/2.000000", "2/2.000000"}));
    EXPECT_EQ(inspectionChunks, (std::vector<std::string>{"1/3.000000", "2/3.000000", "3/3.000000"}));
}

TEST_F(UploadImageQueueNgoaiViTest, EveryScreenGetsANewQueueOnTheImageSessionOfItsMode) {
    // The maintenance queue has to be made first: the first call creates the image session and
    // fixes its identifier, and the inspection queue below then gets that same session. This
    // relies on the fixture having reset the shared sessions.
    auto first = BaseNgoaiViViewController::createUploadQueueIMGBTNV();
    auto second = BaseNgoaiViViewController::createUploadQueueIMGBTNV();
    EXPECT_NE(first, second);
    EXPECT_EQ(first->session(), second->session());
    EXPECT_EQ(second->session()->identifier(), "IMGBTNV.backgroundsession");
    // The image session keeps the identifier it was first made with.
    EXPECT_EQ(BaseNgoaiViViewController::createUploadQueueIMGKSNV()->session(), first->session());
}
