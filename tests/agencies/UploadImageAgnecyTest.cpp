// The agency photo uploader against a scripted gateway: one multipart
// request per photograph (the six parts byte for byte), the reports with
// their remaining counts, and a refused photograph that stops the run and
// is sent again by a retry.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "agencies/AgencyRecords.h"
#include "agencies/UploadImageAgnecy.h"
#include "foundation/helper/VeveHelper.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/registries/ShareData.h"
#include "foundation/requests/ShareSession.h"
#include "tests/objects/ObjectsTestSupport.h"

using nlohmann::json;

namespace {

// The tests script the replies and count the requests under this one path, so an upload sent
// elsewhere would show up as a missing request.
constexpr const char* kAgencyUploadPath = "/gateway/systemresource/api/FileManagement/Upload";

std::shared_ptr<PhotoUpload> agencyPhoto(const std::string& name, const std::string& label,
                                         std::vector<uint8_t> bytes) {
    auto photo = std::make_shared<PhotoUpload>();
    photo->setName(name);
    photo->setLabel(label);
    // The size has to be taken before the bytes are moved into the photograph, because the vector
    // may be empty after the move.
    photo->setSize(bytes.size());
    photo->setDataImage(std::move(bytes));
    return photo;
}

// The Id is a number in the reply, but the uploader reports it as text: agencyStored(41) ends as
// the fileKey "41".
FakeResponse agencyStored(int64_t id, int status = 200) {
    return FakeResponse::json(json{{"Status", "Success"}, {"Description", "ok"}, {"Data", {{{"Id", id}}}}}.dump(),
                              status);
}

// Holds the arguments of one report callback so that a test can check them after the run has
// ended.
struct AgencyUploadReport {
    int32_t remaining;
    std::string step;
    std::string fileKey;
    std::string label;
};

class UploadImageAgnecyTest : public ObjectsTest {
protected:
    void SetUp() override {
        ObjectsTest::SetUp();
        // Both stores outlive a single test, so they are reset before the queue is made. Otherwise
        // an agency or session left by an earlier test could leak into this one.
        ShareData::resetForTesting();
        ShareSession::resetSharedSessions();
        auto agency = std::make_shared<DetailAgencyModel>();
        // This id comes back as the LinkId part of the multipart body, which is how the body test
        // knows that the uploader reads the shared agency.
        agency->setId(990011);
        ShareData::instance()->setDetailAgencyModel(agency);
        queue = UploadImageAgnecy::initWithSessionName(UploadImageAgnecy::kSessionIdentifier);
        queue->setAccessToken("tok");
        queue->setObjId(11);
    }
    // Each photograph that is sent ends in a report or an error, so the wait counts both together.
    // The vectors are not cleared here: on a second run, expectedEnds must include whatever they
    // still hold. The settle afterwards gives a surplus report or request time to appear before
    // the checks.
    void run(size_t expectedEnds) {
        queue->startUpload([this](float fraction) { progress.push_back(fraction); },
                           [this](int32_t remaining, const std::string& step, const std::string& key,
                                  const std::string& label) { reports.push_back({remaining, step, key, label}); },
                           [this](const NSError& error) { errors.push_back(error); });
        testenv::pumpUntil([&] { return reports.size() + errors.size() >= expectedEnds; });
        testenv::settle();
    }

    std::shared_ptr<UploadImageAgnecy> queue;
    std::vector<float> progress;
    std::vector<AgencyUploadReport> reports;
    std::vector<NSError> errors;
};

TEST_F(UploadImageAgnecyTest, ThreePhotographsReportTwoOneZero) {
    // The replies are used in order, one per request, so the second photograph is the one that
    // meets status 201.
    backend.on("POST", kAgencyUploadPath, std::vector<FakeResponse>{agencyStored(41), agencyStored(42, 201), agencyStored(43)});
    queue->uploadQueue() = {agencyPhoto("IOS_Agency_79_20261216_1.jpg", "image1", {1}),
                            agencyPhoto("IOS_Agency_79_20261216_2.jpg", "image2", {2}),
                            agencyPhoto("IOS_Agency_79_20261216_3.jpg", "image3", {3})};
    run(3);
    ASSERT_TRUE(errors.empty());
    ASSERT_EQ(reports.size(), 3u);
    // The count is what is left after the photograph just stored: three queued photographs give 2,
    // 1 and 0, and 0 marks the end of the run.
    EXPECT_EQ(reports[0].remaining, 2);
    EXPECT_EQ(reports[1].remaining, 1);
    EXPECT_EQ(reports[2].remaining, 0);
    EXPECT_EQ(reports[0].fileKey, "41");
    EXPECT_EQ(reports[1].fileKey, "42") << "status 201 stores too";
    EXPECT_EQ(reports[0].step, "79") << "the province id of the name";
    EXPECT_EQ(reports[1].label, "image2");
    // Progress is called once for the whole run, with zero, and not once per photograph.
    EXPECT_EQ(progress, std::vector<float>{0.0f});
    EXPECT_TRUE(queue->uploadQueue().empty());
    EXPECT_EQ(backend.requestsTo("POST", kAgencyUploadPath).size(), 3u);
}

TEST_F(UploadImageAgnecyTest, TheMultipartBodyHoldsSixParts) {
    VeveHelper::saveUserDefaultInfo("demo", "Demo@123");
    backend.on("POST", kAgencyUploadPath, agencyStored(42));
    // The image holds a carriage return and line feed in the middle, so the comparison also shows
    // that binary data passes through unchanged and is not treated as lines.
    std::vector<uint8_t> bytes = {0xFF, 0xD8, 0x0D, 0x0A, 0xFF, 0xD9};
    queue->uploadQueue() = {agencyPhoto("IOS_Agency_1_20261216_5.jpg", "image1", bytes)};
    run(1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].fileKey, "42");
    auto sent = backend.lastRequest();
    EXPECT_EQ(sent.header("Content-Type"), "multipart/form-data; boundary=unique-consistent-string");
    EXPECT_EQ(sent.header("Authorization"), "Bearer tok");
    const std::string b = "--unique-consistent-string\r\n";
    // Builds one plain text part: boundary line, unquoted name, blank line, value. Every line ends
    // in CRLF, and the parts must come in the order in which they are joined below.
    auto field = [&](const std::string& name, const std::string& value) {
        return b + "Content-Disposition: form-data; name=" + name + "\r\n\r\n" + value + "\r\n";
    };
    std::string expected = field("LinkId", "990011") + field("Source", "214") + field("Type", "11") +
                           field("SaleName", "demo") + field("ObjId", "11") + b +
                           "Content-Disposition: form-data; name=Images; filename=IOS_Agency_1_20261216_5.jpg\r\n"
                           "Content-Type: image/jpeg\r\n\r\n" +
                           std::string(bytes.begin(), bytes.end()) + "\r\n--unique-consistent-string--\r\n";
    EXPECT_EQ(sent.body, expected);
    // The length covers the entire body, boundaries and part headers included, and not just the
    // image bytes.
    EXPECT_EQ(sent.header("Content-Length"), std::to_string(expected.size()));
}

// No login is saved in this test. The SaleName part must then vanish altogether instead of going
// out empty, while the other five parts stay.
TEST_F(UploadImageAgnecyTest, WithoutAStoredLoginSaleNameIsLeftOut) {
    backend.on("POST", kAgencyUploadPath, agencyStored(1));
    queue->uploadQueue() = {agencyPhoto("IOS_Agency_1_2_3.jpg", "image1", {7})};
    run(1);
    auto body = backend.lastRequest().body;
    EXPECT_EQ(body.find("name=SaleName"), std::string::npos);
    for (const char* name : {"LinkId", "Source", "Type", "ObjId", "Images"})
        EXPECT_NE(body.find(std::string("name=") + name), std::string::npos) << name;
}

TEST_F(UploadImageAgnecyTest, ARefusedPhotographStopsTheRunAndARetrySendsTheRest) {
    struct Case {
        const char* name;
        FakeResponse second;
    } cases[] = {
        {"Status Fail", FakeResponse::json(R"({"Status": "Fail", "Description": "Không lưu được"})")},
        {"status 500", FakeResponse::json("{}", 500)},
        {"dropped", FakeResponse::dropped()},
        // 200 KB nested 100,000 deep: refused whole, never copied.
        {"nested too deep", FakeResponse::json(R"({"Status": "Success", "Data": )" + std::string(100000, '[') +
                                               std::string(100000, ']') + "}")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All the cases share one fixture, so the requests, reports and errors of the previous
        // case are dropped before the counts below are made.
        backend.clearRequests();
        reports.clear();
        errors.clear();
        // One script serves both runs: the first run uses up reply 41 and the refusal, the retry
        // gets 42 and 43.
        backend.on("POST", kAgencyUploadPath, std::vector<FakeResponse>{agencyStored(41), c.second, agencyStored(42), agencyStored(43)});
        auto second = agencyPhoto("IOS_Agency_1_2_b.jpg", "image2", {2});
        auto third = agencyPhoto("IOS_Agency_1_2_c.jpg", "image3", {3});
        queue->uploadQueue() = {agencyPhoto("IOS_Agency_1_2_a.jpg", "image1", {1}), second, third};
        run(2);
        EXPECT_EQ(reports.size(), 1u);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(backend.requestsTo("POST", kAgencyUploadPath).size(), 2u) << "the third is not sent";
        // The lists hold shared pointers, so this compares identity: the refused photograph itself
        // is still at the head of the queue, with the untouched third one behind it.
        EXPECT_EQ(queue->uploadQueue(), (UploadImageAgnecy::PhotoList{second, third}));
        errors.clear();
        // The report of the first photograph is still in the vector, so three ends means that one
        // plus the two of the retry. This is also why the retried photograph is found at index 1.
        run(3);
        EXPECT_TRUE(errors.empty());
        ASSERT_EQ(reports.size(), 3u);
        EXPECT_EQ(reports[1].label, "image2");
        EXPECT_EQ(reports[2].remaining, 0);
        // Two requests from the first run and two from the retry; the photograph already stored is
        // not sent again.
        EXPECT_EQ(backend.requestsTo("POST", kAgencyUploadPath).size(), 4u);
    }
}

TEST_F(UploadImageAgnecyTest, AnEmptyQueueSendsNothingAndReportsProgressZero) {
    // With zero expected ends the wait is over at once, and only the settle inside run would let a
    // stray request show itself.
    run(0);
    EXPECT_EQ(progress, std::vector<float>{0.0f});
    EXPECT_EQ(backend.requestCount(), 0u);
}

}  // namespace
