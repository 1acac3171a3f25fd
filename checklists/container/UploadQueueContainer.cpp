/*
 * Drives the queue as a chain of callbacks: start() marks the run, startUploadChunk() gets a token
 * for the first photograph, runChunkUpload() posts it, and uploadFinished() judges the answer and
 * calls start() again while photographs remain. running_ keeps a second chain from starting beside
 * the first; success and fail() both clear it before they call a handler. The callbacks hold the
 * queue weakly, so once the queue is gone a late answer is dropped.
 */
#include "checklists/container/UploadQueueContainer.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "foundation/photos/MultipartUpload.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/registries/Settings.h"
#include "foundation/registries/ShareData.h"
#include "foundation/requests/ShareSession.h"
#include "foundation/utilities/AppLog.h"
#include "objects/ObjectProxy.h"
#include "platform/core/BoundedJSON.h"

namespace {

// Keeps empty pieces, so positions can be counted on: "a//b" gives "a", "" and "b", and an empty
// text gives one empty piece.
std::vector<std::string> splitContainerLink(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(separator, start);
        pieces.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return pieces;
        start = at + 1;
    }
}

// The code may arrive as the text "0" or the number 0, and both compare equal to "0" afterwards.
// Null, a boolean or a nested value gives "", which counts as refused.
std::string answerCodeText(const nlohmann::json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number()) return value.dump();
    return "";
}

}  // namespace

UploadQueueContainer::UploadQueueContainer() { backgroundSession(); }

std::shared_ptr<UploadQueueContainer> UploadQueueContainer::shared() {
    return ShareData::instance()->shared<UploadQueueContainer>();
}

std::shared_ptr<ShareSession> UploadQueueContainer::backgroundSession() {
    return ShareSession::instanceBackgroundSessionContainer();
}

std::string UploadQueueContainer::linkUpload() {
    std::string base = Settings::get(SettingKey::apiGatewayBaseUrl);
    // Joins with exactly one added slash when the setting lacks it; an empty setting gives the
    // bare path.
    if (!base.empty() && base.back() != '/') base += '/';
    return base + kUploadPath;
}

std::string UploadQueueContainer::stepOfLink(const std::string& link) {
    auto pieces = splitContainerLink(link, '/');
    // A leading slash counts as an empty first piece: "/a/b_c_d_2" splits into "", "a" and
    // "b_c_d_2", whose fourth field is "2". Too few pieces or fields give "" instead of reading
    // past the end.
    if (pieces.size() < 3) return "";
    auto fields = splitContainerLink(pieces[2], '_');
    return fields.size() < 4 ? "" : fields[3];
}

NSMutableURLRequest UploadQueueContainer::uploadRequest(const PhotoUpload& photo, const std::string& token) {
    MultipartFormBody body;
    body.appendFile("filename", photo.name(), "image/png", photo.dataImage());
    return MultipartUploader::requestWithURL(linkUpload(), token, body, {});
}

void UploadQueueContainer::startUpload(ProgressHandler progress, UploadDone done, ErrorHandler error) {
    startUploadReporting(
        std::move(progress),
        [done](const UploadImageReport& report) {
            if (done) done(report.remaining, report.step, report.fileKey, report.label);
        },
        std::move(error));
}

void UploadQueueContainer::startUploadReporting(ProgressHandler progress, ReportHandler report, ErrorHandler error) {
    // Stored before the running_ test, because handlers are looked up when an answer arrives: a
    // call made during a run also receives the report of the photograph already on its way.
    progressHandler_ = std::move(progress);
    uploadFinishHandler_ = std::move(report);
    errHander_ = std::move(error);
    if (running_) return;
    if (progressHandler_) progressHandler_(0);
    start();
}

void UploadQueueContainer::start() {
    if (running_) return;
    if (arrayUploadQueue_.empty()) {
        if (progressHandler_) progressHandler_(0);
        return;
    }
    running_ = true;
    AppLog::log("test upload");
    startUploadChunk();
}

void UploadQueueContainer::startUploadChunk() {
    // A shared copy, not a reference into the list: the list can be changed from outside while the
    // token is awaited, and the answer must still be matched to this photograph. start() has
    // checked that the list is not empty.
    auto photo = arrayUploadQueue_.front();
    std::weak_ptr<UploadQueueContainer> weak = weakQueue();
    ShareData::instance()->objectProxy()->requestToken(
        [weak, photo](const std::string& token, const std::string&, const std::string&) {
            auto self = weak.lock();
            if (!self) return;
            std::string bare = token;
            bare.erase(std::remove(bare.begin(), bare.end(), '"'), bare.end());
            self->runChunkUpload(photo, bare);
        },
        [weak](const NSError& error) {
            if (auto self = weak.lock()) self->fail(error);
        });
}

void UploadQueueContainer::runChunkUpload(const std::shared_ptr<PhotoUpload>& photo, const std::string& token) {
    AppLog::log(std::to_string(photo->dataImage().size()));
    std::weak_ptr<UploadQueueContainer> weak = weakQueue();
    uploadTask_ = MultipartUploader::send(
        backgroundSession(), uploadRequest(*photo, token),
        [weak, photo](const std::optional<NSHTTPURLResponse>& response, const nlohmann::json&,
                      const std::vector<uint8_t>& data, const std::optional<NSError>& error) {
            if (auto self = weak.lock()) self->uploadFinished(photo, response, data, error);
        });
}

void UploadQueueContainer::uploadFinished(const std::shared_ptr<PhotoUpload>& photo,
                                          const std::optional<NSHTTPURLResponse>& response,
                                          const std::vector<uint8_t>& data, const std::optional<NSError>& error) {
    uploadTask_.reset();
    if (error) {
        AppLog::log("Task completed with error: " + error->localizedDescription());
        fail(*error);
        return;
    }
    // With no response at all the status is 0, so it fails like any other status than 200.
    long status = response ? response->statusCode() : 0;
    if (status != 200) {
        fail(NSError::errorWithDomain("HTTPDOMAIN", status));
        return;
    }
    // An answer nested too deep reads as none; its parts are read in place.
    auto answer = BoundedJSON::parse(data);
    std::string link;
    if (answer && answer->is_object()) {
        static const nlohmann::json kNoCode;
        auto code = answer->find("ErrorCode");
        if (answerCodeText(code != answer->end() ? *code : kNoCode) == "0") {
            auto result = answer->find("Result");
            if (result != answer->end() && result->is_string()) link = result->get<std::string>();
        }
    }
    if (link.empty()) {
        AppLog::log("UploadQueueContainer: the gateway stored no link for " + photo->name());
        fail(noAnswerError());
        return;
    }
    AppLog::log("Upload done..");
    // Searched by pointer rather than taken from the front, since arrayUploadQueue() lets callers
    // alter the list during the transfer.
    auto head = std::find(arrayUploadQueue_.begin(), arrayUploadQueue_.end(), photo);
    if (head != arrayUploadQueue_.end()) arrayUploadQueue_.erase(head);
    // Cleared before the handler runs, so a handler may start a run itself; the start() below then
    // returns at once.
    running_ = false;
    UploadImageReport report;
    // Counted after the removal: the last photograph of a run reports 0 remaining.
    report.remaining = arrayUploadQueue_.size();
    report.step = stepOfLink(link);
    report.fileKey = link;
    report.label = photo->label();
    report.photo = photo;
    // Called through a copy, because the handler may call startUpload(), which replaces the stored
    // function while it is still executing.
    auto handler = uploadFinishHandler_;
    if (handler) handler(report);
    if (!arrayUploadQueue_.empty()) start();
}

// The list is not touched, so the next start() begins with the photograph that failed.
void UploadQueueContainer::fail(const NSError& error) {
    running_ = false;
    uploadTask_.reset();
    auto handler = errHander_;
    if (handler) handler(error);
}
