#include "bench/BenchBodies.h"

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <curl/curl.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "bench/BenchServer.h"
#include "checklists/hub/UploadImageQueuePop.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/photos/ShareHelper.h"
#include "foundation/registries/Settings.h"
#include "foundation/registries/ShareData.h"
#include "objects/ObjectProxy.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Foundation.h"
#include "platform/graphics/UIImage.h"

namespace bench {

namespace {

// The prepared document or chunk first, then what is timed.
Samples preparedThenTimed(const Work& work, const std::function<void()>& prepare, const std::function<void()>& run) {
    return measure(work, run, prepare);
}

const char* const kAccepted = R"({"ResponseResult":{"ErrorCode":"0","Message":"Cập nhật thành công","Result":null}})";
const char* const kStored = R"({"ResponseResult":{"ErrorCode":"0","Message":"","Results":{"FileKey":"k-1"}}})";

// The checklist document of a visit, 1 MB of JSON text: its steps as one
// JSON text inside the envelope, as the checklist screens post it.
const std::string& documentTemplate() {
    static const std::string document = [] {
        // Grown by an estimate of each entry's size, then measured once: dumping
        // the whole document after each entry would take minutes.
        nlohmann::json steps = nlohmann::json::object();
        size_t size = 0;
        for (int i = 0; size < 1000000 - 200; ++i) {
            const std::string key = "ghiChu" + std::to_string(i);
            const std::string text = "Khoá phòng bị rỉ, đèn hỏng một bóng " + std::to_string(i);
            steps["step" + std::to_string(i % 9 + 1)][key] = text;
            size += key.size() + text.size() + 6;  // quotes, colon, comma
            if (size >= 1000000 - 200) size = steps.dump().size();
        }
        return nlohmann::json{{"checkListId", "CL-1"}, {"checkListData", steps.dump()}, {"forceUpdate", "0"}}.dump();
    }();
    return document;
}

constexpr size_t kChunkBytes = 1024 * 1024;
const char* const kPhotoName = "IOS_VIZuv_3_POP-A_CL1_20261216_1";

std::vector<uint8_t> chunkBytes() {
    std::vector<uint8_t> bytes(kChunkBytes);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>((i * 131 + i / 4096) & 0xFF);
    return bytes;
}

// The local server: the document's operation and the file storage's upload,
// each checking that the body came whole. It runs in a process of its own:
// reading a 1 MB body costs it as much as sending it costs the client, which
// would otherwise weigh on the side measured.
class BodyServer : public BenchServer {
public:
    BodyServer() {
        routes().Post("/DoriDararid.svc/UpdateCheckListData", [](const httplib::Request& request,
                                                                 httplib::Response& response) {
            if (request.body.size() != documentTemplate().size()) {
                response.status = 400;
                return;
            }
            response.set_content(kAccepted, "application/json; charset=utf-8");
        });
        routes().Post("/files/upload", [](const httplib::Request& request, httplib::Response& response) {
            if (request.body.size() != kChunkBytes) {
                response.status = 400;
                return;
            }
            response.set_content(kStored, "application/json; charset=utf-8");
        });
        // Made before the server's process starts, which then has it too.
        documentTemplate();
        startInProcessOfItsOwn();
    }
    std::string files() const { return base().substr(0, base().rfind('/')) + "/files"; }
};

// A POST of `body` with one reused easy handle, the answer gathered; the
// body is read from where it lies.
class CurlPost {
public:
    CurlPost(const std::string& url, const std::vector<std::string>& fields) : handle_(url) {
        for (const auto& field : fields) headers_ = curl_slist_append(headers_, field.c_str());
        headers_ = curl_slist_append(headers_, "Expect:");
        curl_easy_setopt(handle_.easy(), CURLOPT_HTTPHEADER, headers_);
    }
    CurlPost(const CurlPost&) = delete;
    CurlPost& operator=(const CurlPost&) = delete;
    ~CurlPost() { curl_slist_free_all(headers_); }

    void post(const void* body, size_t size) {
        CURL* easy = handle_.easy();
        handle_.body.clear();
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(size));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body);
        long status = 0;
        check(curl_easy_perform(easy) == CURLE_OK, "the request failed");
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        check(status == 200, "the server refused the body");
        auto answer = nlohmann::json::parse(handle_.body);
        check(answer["ResponseResult"]["ErrorCode"] == "0", "the answer is not the success");
    }

private:
    BaselineHandle handle_;
    curl_slist* headers_ = nullptr;
};

void startDevice(const Work& work, const BodyServer& server) {
    RunLoop::main().adoptCurrentThread();
    DevicePaths::setDataRoot(work.folder + "/device");
    Settings::set(SettingKey::mainServiceBaseUrl, server.base());
    Settings::set(SettingKey::fileStorageBaseUrl, server.files());
}

}  // namespace

Samples documentPostThroughRequestLayer(const Work& work) {
    BodyServer server;
    startDevice(work, server);
    auto proxy = ShareData::instance()->objectProxy();
    std::string document;
    return preparedThenTimed(
        work, [&] { document = documentTemplate(); },
        [&] {
            bool done = false;
            std::string code;
            proxy->UpdateCheckListData(
                std::move(document),
                [&](const std::optional<std::string>&, const std::string& answered, const std::string&) {
                    code = answered;
                    done = true;
                },
                [&](const NSError&) { done = true; });
            check(RunLoop::main().runUntil([&] { return done; }, 10), "no answer");
            check(code == "0", "the document was refused");
        });
}

Samples documentPostRawCurl(const Work& work) {
    BodyServer server;
    CurlPost client(server.base() + "/UpdateCheckListData", {"Content-Type: application/json"});
    std::string document;
    return preparedThenTimed(
        work, [&] { document = documentTemplate(); }, [&] { client.post(document.data(), document.size()); });
}

Samples photoChunkThroughQueue(const Work& work) {
    BodyServer server;
    startDevice(work, server);
    auto queue = std::make_shared<UploadImageQueuePop>();
    queue->setAccessToken("tok-1");
    // The picture shown beside the photograph's bytes, as a camera photograph has one.
    std::vector<uint8_t> rgba(16 * 16 * 4, 180);
    auto picture = UIImage::imageWithRGBA(16, 16, rgba);
    const std::vector<uint8_t> bytes = chunkBytes();
    std::shared_ptr<PhotoUpload> photo;
    return preparedThenTimed(
        work,
        [&] {
            photo = std::make_shared<PhotoUpload>();
            photo->setName(kPhotoName);
            photo->setLabel("taiSanPOP1");
            photo->setImage(picture);
            photo->setSize(bytes.size());
            photo->setDataImage(bytes);
        },
        [&] {
            bool done = false;
            std::string key;
            queue->setUploadQueue({photo});
            queue->startUploadReporting(
                [](float) {},
                [&](const UploadImageReport& report) {
                    key = report.fileKey;
                    done = true;
                },
                [&](const NSError&) { done = true; });
            check(RunLoop::main().runUntil([&] { return done; }, 10), "no answer");
            check(key == "k-1", "the chunk was not stored");
        });
}

Samples photoChunkRawCurl(const Work& work) {
    BodyServer server;
    const std::string name = kPhotoName;
    // The header fields the photo queue sends with a photograph's one chunk.
    CurlPost client(server.files() + "/upload",
                    {"Authorization: Bearer tok-1", "Connection: Keep-Alive",
                     "Content-Range: bytes 0-" + std::to_string(kChunkBytes - 1) + "/" + std::to_string(kChunkBytes),
                     "file-type: image", "file-name: " + name, "user-upload: Tester", "code-folder: ios_sorvatell",
                     "Session-ID: " + ShareHelper::getSHA1(name),
                     "Content-Disposition: attachment; filename=\"" + name + "\"", "Content-Type: application/json",
                     "X-Chunk-Index: 1 ", "X-Chunks-Number: 1.000000 "});
    std::vector<uint8_t> chunk;
    const std::vector<uint8_t> bytes = chunkBytes();
    return preparedThenTimed(
        work, [&] { chunk = bytes; }, [&] { client.post(chunk.data(), chunk.size()); });
}

}  // namespace bench
