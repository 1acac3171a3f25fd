// Multipart uploads to the API gateway: exact body bytes and the request.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "foundation/photos/MultipartUpload.h"
#include "foundation/requests/ShareSession.h"
#include "platform/core/Dispatch.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/TestEnvironment.h"

namespace {

std::string text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Bytes a text file could never hold: zeros, CR LF and a fake boundary.
const std::vector<uint8_t> kPhoto = {0xFF, 0xD8, 0x00, '\r', '\n', '-', '-', 'x', 0x00, 0xFF, 0xD9};

}  // namespace

TEST(MultipartUpload, ContainerPhotoBodyIsOneFilePart) {
    MultipartFormBody body;
    body.appendFile("filename", "TavelinBTContainerIOS_3 a;b.png", "image/png", kPhoto);
    std::string expected = "--unique-consistent-string\r\n"
                           "Content-Disposition: form-data; name=filename; filename=TavelinBTContainerIOS_3 a;b.png\r\n"
                           "Content-Type: image/png\r\n\r\n" +
                           text(kPhoto) +
                           "\r\n"
                           "--unique-consistent-string--\r\n";
    EXPECT_EQ(text(body.data()), expected);
    EXPECT_EQ(body.contentType(), "multipart/form-data; boundary=unique-consistent-string");
}

TEST(MultipartUpload, AgencyBodyHasItsFieldsThenThePhotograph) {
    MultipartFormBody body;
    body.appendField("LinkId", "9001");
    body.appendField("Source", "214");
    body.appendField("Type", "11");
    body.appendField("SaleName", "nv.an");
    body.appendField("ObjId", "77");
    body.appendFile("Images", "IOS_Agency_79_20240105_1", "image/jpeg", kPhoto);
    std::string expected;
    for (auto [name, value] : std::vector<std::pair<std::string, std::string>>{
             {"LinkId", "9001"}, {"Source", "214"}, {"Type", "11"}, {"SaleName", "nv.an"}, {"ObjId", "77"}})
        expected += "--unique-consistent-string\r\nContent-Disposition: form-data; name=" + name + "\r\n\r\n" + value + "\r\n";
    expected += "--unique-consistent-string\r\n"
                "Content-Disposition: form-data; name=Images; filename=IOS_Agency_79_20240105_1\r\n"
                "Content-Type: image/jpeg\r\n\r\n" +
                text(kPhoto) + "\r\n--unique-consistent-string--\r\n";
    EXPECT_EQ(text(body.data()), expected);
}

TEST(MultipartUpload, LineBreaksInANameCannotStartAPartOfTheirOwn) {
    MultipartFormBody body;
    body.appendFile("filename", "a\r\nContent-Type: text/html\r\n\r\n--unique-consistent-string", "image/png", {});
    EXPECT_EQ(text(body.data()),
              "--unique-consistent-string\r\n"
              "Content-Disposition: form-data; name=filename; filename=aContent-Type: text/html--unique-consistent-string\r\n"
              "Content-Type: image/png\r\n\r\n\r\n"
              "--unique-consistent-string--\r\n");
}

TEST(MultipartUpload, RequestCarriesTheHeadersInOrderAndTheBodyReachesTheGateway) {
    FakeBackend backend;
    backend.on("POST", "/systemresource/api/FileManagement/Upload",
               FakeResponse::json(R"({"Status":"Success","Data":[{"Id":42}]})", 201));
    MultipartFormBody body;
    body.appendField("ObjId", "77");
    body.appendFile("Images", "IOS_Agency_79_1", "image/jpeg", kPhoto);
    MultipartUploader::RequestOptions options;
    options.timeoutInterval = 60;
    options.contentLength = true;
    options.withoutCookies = true;
    auto request = MultipartUploader::requestWithURL(backend.baseUrl() + "/systemresource/api/FileManagement/Upload",
                                                     "gw-token", body, options);
    std::vector<uint8_t> data = body.data();
    const HTTPHeaderFields expected = {
        {"Content-Type", "multipart/form-data; boundary=unique-consistent-string"},
        {"Authorization", "Bearer gw-token"},
        {"Content-Length", std::to_string(data.size())},
        {"Cookie", ""},
    };
    EXPECT_EQ(request.allHTTPHeaderFields(), expected);
    EXPECT_EQ(request.timeoutInterval(), 60);
    EXPECT_EQ(request.HTTPMethod(), "POST");

    std::optional<long> status;
    nlohmann::json answer;
    bool onMain = false;
    auto task = MultipartUploader::send(
        ShareSession::instanceBackgroundSessionImg("Agency.backgroundsession"), request,
        [&](const std::optional<NSHTTPURLResponse>& response, const nlohmann::json& a, const std::vector<uint8_t>&,
            const std::optional<NSError>&) {
            status = response ? response->statusCode() : 0;
            answer = a;
            onMain = RunLoop::main().isMainThread();
        });
    ASSERT_TRUE(task);
    ASSERT_TRUE(testenv::pumpUntil([&] { return status.has_value(); }));
    EXPECT_EQ(*status, 201);
    EXPECT_EQ(answer["Data"][0]["Id"], 42);
    EXPECT_TRUE(onMain);
    auto recorded = backend.lastRequest();
    EXPECT_EQ(recorded.body, text(data));
    EXPECT_EQ(recorded.header("Content-Type"), "multipart/form-data; boundary=unique-consistent-string");
    EXPECT_EQ(recorded.header("Authorization"), "Bearer gw-token");
    EXPECT_EQ(recorded.header("Content-Length"), std::to_string(data.size()));
    EXPECT_FALSE(recorded.hasHeader("Cookie"));
}
