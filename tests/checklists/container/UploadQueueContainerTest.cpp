// The container photo queue against a scripted gateway: the multipart
// request of each photograph, the token per photograph, the reports and a
// run stopped by a refused photograph.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "checklists/container/UploadQueueContainer.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/registries/ShareData.h"
#include "foundation/requests/ShareSession.h"
#include "tests/objects/ObjectsTestSupport.h"

using nlohmann::json;

namespace {

std::shared_ptr<PhotoUpload> containerPhoto(const std::string& name, const std::string& label,
                                            std::vector<uint8_t> bytes) {
    auto photo = std::make_shared<PhotoUpload>();
    photo->setName(name);
    photo->setLabel(label);
    photo->setSize(bytes.size());
    photo->setDataImage(std::move(bytes));
    return photo;
}

FakeResponse storedLink(const std::string& link) {
    return FakeResponse::json(json{{"ErrorCode", "0"}, {"Message", ""}, {"Result", link}}.dump());
}

class UploadQueueContainerTest : public ObjectsTest {
protected:
    void SetUp() override {
        ObjectsTest::SetUp();
        ShareData::resetForTesting();
        ShareSession::resetSharedSessions();
        backend.on("GET", "/gateway/token/GenerateToken", FakeResponse::json("\"abc\""));
        queue = std::make_shared<UploadQueueContainer>();
    }

    // Runs the queue to its end (last report or failure).
    void run() {
        queue->startUploadReporting(
            [this](float fraction) { progress.push_back(fraction); },
            [this](const UploadImageReport& report) { reports.push_back(report); },
            [this](const NSError& error) { errors.push_back(error); });
        testenv::pumpUntil([&] {
            return !errors.empty() || (!reports.empty() && reports.back().remaining == 0);
        });
        testenv::settle();
    }
    std::vector<RecordedRequest> uploads() const {
        return backend.requestsTo("POST", "/gateway/int-upload/api/Map/File/Post");
    }

    std::shared_ptr<UploadQueueContainer> queue;
    std::vector<float> progress;
    std::vector<UploadImageReport> reports;
    std::vector<NSError> errors;
};

TEST_F(UploadQueueContainerTest, EachPhotographGoesWholeInOneMultipartRequestWithItsOwnToken) {
    backend.on("POST", "/gateway/int-upload/api/Map/File/Post",
               std::vector<FakeResponse>{storedLink("a/b/x_CT1_7_2_1.JPG"), storedLink("a/b/x_CT1_7_5_2.JPG")});
    std::vector<uint8_t> bytes = {0xFF, 0xD8, 0x00, 0x0D, 0x0A, 0xFF};
    queue->arrayUploadQueue() = {containerPhoto("Tavelin name; a.JPG", "imgDayNhay", bytes),
                                 containerPhoto("second.JPG", "imgGianLanh", {1, 2})};
    run();
    ASSERT_TRUE(errors.empty());
    ASSERT_EQ(uploads().size(), 2u);
    EXPECT_EQ(backend.requestsTo("GET", "/gateway/token/GenerateToken").size(), 2u) << "one token per photograph";
    const auto sent = uploads();
    const auto& first = sent[0];
    EXPECT_EQ(first.header("Authorization"), "Bearer abc");
    EXPECT_EQ(first.header("Content-Type"), "multipart/form-data; boundary=unique-consistent-string");
    std::string expected = "--unique-consistent-string\r\n"
                           "Content-Disposition: form-data; name=filename; filename=Tavelin name; a.JPG\r\n"
                           "Content-Type: image/png\r\n\r\n" +
                           std::string(bytes.begin(), bytes.end()) + "\r\n--unique-consistent-string--\r\n";
    EXPECT_EQ(first.body, expected);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].remaining, 1u);
    EXPECT_EQ(reports[0].fileKey, "a/b/x_CT1_7_2_1.JPG");
    EXPECT_EQ(reports[0].step, "2");
    EXPECT_EQ(reports[0].label, "imgDayNhay");
    EXPECT_EQ(reports[1].remaining, 0u);
    EXPECT_TRUE(queue->arrayUploadQueue().empty());
    EXPECT_EQ(progress.front(), 0.0f);
}

TEST_F(UploadQueueContainerTest, ARefusedPhotographStopsTheRunAndStaysFirst) {
    struct Case {
        const char* name;
        FakeResponse second;
    } cases[] = {
        {"another code", FakeResponse::json(R"({"ErrorCode": "5", "Result": "a/b/c"})")},
        {"no link", FakeResponse::json(R"({"ErrorCode": "0", "Result": ""})")},
        {"unreadable body", FakeResponse::text("busy", 200)},
        {"status 500", FakeResponse::json(R"({"ErrorCode": "0", "Result": "a/b/c"})", 500)},
        {"dropped", FakeResponse::dropped()},
        // 200 KB nested 100,000 deep: refused whole, never copied.
        {"nested too deep", FakeResponse::json(R"({"Result": "a/b/c", "ErrorCode": )" + std::string(100000, '[') +
                                               std::string(100000, ']') + "}")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend.clearRequests();
        reports.clear();
        errors.clear();
        backend.on("POST", "/gateway/int-upload/api/Map/File/Post",
                   std::vector<FakeResponse>{storedLink("a/b/x_1_2_3"), c.second, storedLink("a/b/x_1_2_3")});
        auto second = containerPhoto("2.JPG", "b", {2});
        auto third = containerPhoto("3.JPG", "c", {3});
        queue->arrayUploadQueue() = {containerPhoto("1.JPG", "a", {1}), second, third};
        run();
        EXPECT_EQ(reports.size(), 1u);
        EXPECT_EQ(errors.size(), 1u);
        EXPECT_EQ(uploads().size(), 2u) << "the third photograph is not sent";
        EXPECT_EQ(queue->arrayUploadQueue(), (UploadQueueContainer::PhotoList{second, third}));
    }
}

TEST_F(UploadQueueContainerTest, AFailedTokenSendsNothing) {
    backend.on("GET", "/gateway/token/GenerateToken", FakeResponse::withStatus(401));
    queue->arrayUploadQueue() = {containerPhoto("1.JPG", "a", {1})};
    run();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, 401);
    EXPECT_TRUE(uploads().empty());
    EXPECT_EQ(queue->arrayUploadQueue().size(), 1u);
}

TEST_F(UploadQueueContainerTest, TheStepOfALink) {
    EXPECT_EQ(UploadQueueContainer::stepOfLink("p/q/r_s_t_7_u"), "7");
    EXPECT_EQ(UploadQueueContainer::stepOfLink("p/q"), "");
    EXPECT_EQ(UploadQueueContainer::stepOfLink("p/q/r_s_t"), "");
}

}  // namespace
