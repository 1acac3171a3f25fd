#include "foundation/photos/UploadImageQueue.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "foundation/requests/HttpTransport.h"
#include "foundation/requests/NSDictionary.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/registries/Settings.h"
#include "foundation/photos/ShareHelper.h"
#include "foundation/requests/ShareSession.h"
#include "platform/core/Dispatch.h"
#include "platform/graphics/UIImage.h"

namespace ChunkedUpload {

uint64_t chunkCount(uint64_t length) { return (length + kChunkSize - 1) / kChunkSize; }

std::string nameField(const std::string& name, size_t index) {
    size_t start = 0;
    for (size_t field = 0;; ++field) {
        size_t end = name.find('_', start);
        if (field == index) return name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (end == std::string::npos) return "";
        start = end + 1;
    }
}

std::string uploadUrl() { return Settings::get(SettingKey::fileStorageBaseUrl) + "/" + "upload"; }

NSMutableURLRequest chunkRequest(const Chunk& chunk, const RequestOptions& options) {
    NSMutableURLRequest request(uploadUrl());
    if (options.timeoutInterval) request.setTimeoutInterval(*options.timeoutInterval);
    request.setHTTPMethod("POST");
    char count[64];
    if (options.countFormat == ChunkCountFormat::decimal)
        std::snprintf(count, sizeof count, "%f ", static_cast<double>(chunk.count));
    else
        std::snprintf(count, sizeof count, "%" PRIu64 " ", chunk.count);
    request.setValue("Bearer " + chunk.accessToken, "Authorization");
    request.setValue("Keep-Alive", "Connection");
    request.setValue("bytes " + std::to_string(chunk.from) + "-" + std::to_string(chunk.to - 1) + "/" +
                         std::to_string(chunk.total),
                     "Content-Range");
    request.setValue("image", "file-type");
    request.setValue(chunk.name, "file-name");
    request.setValue("Tester", "user-upload");
    request.setValue("ios_sorvatell", "code-folder");
    request.setValue(std::to_string(chunk.to - chunk.from), "Content-Length");
    request.setValue(ShareHelper::getSHA1(chunk.name), "Session-ID");
    request.setValue("attachment; filename=\"" + chunk.name + "\"", "Content-Disposition");
    if (options.jsonContentType) request.setValue("application/json", "Content-Type");
    request.setValue(std::to_string(chunk.index) + " ", "X-Chunk-Index");
    request.setValue(count, "X-Chunks-Number");
    return request;
}

}  // namespace ChunkedUpload

// ---------------------------------------------------------------------------

UploadImageQueueBase::UploadImageQueueBase(std::shared_ptr<ShareSession> session, Options options)
    : session_(std::move(session)), options_(std::move(options)) {
    configureBackgroundSessionFinished();
    configureUploading();
    configureUploadFinish();
}

UploadImageQueueBase::~UploadImageQueueBase() {
    // A transfer still running has nobody to report to.
    if (uploadTask_) uploadTask_->cancel();
}

std::shared_ptr<UploadImageQueueBase> UploadImageQueueBase::initWithSessionName(const std::string& identifier) {
    return std::make_shared<UploadImageQueueBase>(ShareSession::instanceBackgroundSessionImg(identifier), Options{});
}

void UploadImageQueueBase::configureBackgroundSessionFinished() {
    std::weak_ptr<ShareSession> weakSession = session_;
    session_->setBackgroundEventsFinishedHook([weakSession] {
        auto session = weakSession.lock();
        if (!session) return;
        auto handler = session->savedCompletionHandler();
        if (!handler) return;
        session->setSavedCompletionHandler(nullptr);
        dispatchMainAsync(handler);
    });
}

void UploadImageQueueBase::configureUploading() {
    // The queue reports no progress while bytes go out: it listens to none.
    session_->setBodySentHook(nullptr);
}

void UploadImageQueueBase::configureUploadFinish() {
    session_->setTransferFinishedHook([](const std::shared_ptr<URLSessionTask>& task, const std::optional<NSError>& error) {
        if (error && task)
            HttpTransport::log("Task: " + task->taskDescription() + " completed with error: " +
                               error->localizedDescription());
    });
}

void UploadImageQueueBase::startUpload(ProgressHandler progress, UploadImagePopDone UploadImagePopDone,
                                       ErrorHandler error) {
    ReportHandler report;
    if (UploadImagePopDone)
        report = [done = std::move(UploadImagePopDone)](const UploadImageReport& r) {
            done(r.remaining, r.step, r.fileKey, r.label);
        };
    startUploadReporting(std::move(progress), std::move(report), std::move(error));
}

void UploadImageQueueBase::startUploadReporting(ProgressHandler progress, ReportHandler report, ErrorHandler error) {
    progressHandler_ = std::move(progress);
    reportHandler_ = std::move(report);
    errHandler_ = std::move(error);
    if (!isUploading()) listImageError_.clear();
    if (auto p = progressHandler_) p(0);
    if (!isUploading() && uploadQueue_.empty()) {
        // Nothing left to send (an unreadable photograph left the list in
        // an earlier pass): the pass ends here, and says so, or whoever
        // waits for its last report waits for ever.
        HttpTransport::log("Total Complete");
        auto self = retainAs<UploadImageQueueBase>();
        if (auto handler = reportHandler_) handler(UploadImageReport{});
        return;
    }
    start();
}

void UploadImageQueueBase::start() {
    if (isUploading() || uploadQueue_.empty()) return;
    current_ = uploadQueue_.front();
    resetPosition();
    startUploadChunk();
}

void UploadImageQueueBase::startUploadChunk() {
    if (isUploading()) return;
    if (!current_) {
        if (uploadQueue_.empty()) return;
        current_ = uploadQueue_.front();
        resetPosition();
    }
    auto photo = current_;
    const std::vector<uint8_t>& data = photo->dataImage();
    if (!photo->image() && !data.empty()) photo->setImage(UIImage::imageKeptCompressed(data));
    totalDataLength_ = data.size();
    if (totalDataLength_ == 0) {
        // Nothing can ever be sent for it: it leaves the list, so that the
        // other photographs go with the next run.
        removeFromQueue(photo);
        listImageError_.push_back(photo);
        current_.reset();
        fail(NSError::errorWithDomain(UploadImageErrorDomain, UploadImageErrorEmptyPhoto,
                                      {{NSLocalizedDescriptionKey, kUploadImageEmptyPhotoMessage}}));
        return;
    }
    chunkCount_ = ChunkedUpload::chunkCount(totalDataLength_);
    uint64_t length = std::min<uint64_t>(totalDataLength_ - offset_, ChunkedUpload::kChunkSize);
    // The chunk is a part of the photograph's own bytes, not a copy: the
    // task, its transfer and any retry of the transfer share them, and keep
    // them alive until the last of them is done.
    runChunkUpload(offset_, offset_ + length, photo->dataImageBytes().subdataWithRange(offset_, length));
    currentLength_ = length;
}

void UploadImageQueueBase::runChunkUpload(uint64_t from, uint64_t toOffset, NSData dataUpload) {
    if (!current_) return;
    ChunkedUpload::Chunk chunk;
    chunk.name = current_->name();
    chunk.from = from;
    chunk.to = toOffset;
    chunk.total = totalDataLength_;
    chunk.index = chunkIndex_;
    chunk.count = chunkCount_;
    chunk.accessToken = accessToken_;
    ChunkedUpload::RequestOptions requestOptions;
    requestOptions.countFormat = options_.chunkCountFormat;
    requestOptions.jsonContentType = options_.jsonContentType;
    requestOptions.timeoutInterval = options_.timeoutInterval;
    NSMutableURLRequest request = ChunkedUpload::chunkRequest(chunk, requestOptions);
    // The token is never logged.
    HttpTransport::log("Content-range: " + request.valueForHTTPHeaderField("Content-Range").value_or("") +
                       " ChunkIndex: " + std::to_string(chunkIndex_) + " ChunkNumber: " +
                       std::to_string(chunkCount_) + " SessionID: " +
                       request.valueForHTTPHeaderField("Session-ID").value_or(""));

    std::weak_ptr<BaseProxy> weak = weak_from_this();
    auto photo = current_;
    auto taskIdentifier = std::make_shared<uint64_t>(0);
    auto task = session_->uploadTaskWithRequest(
        request, std::move(dataUpload),
        [weak, photo, taskIdentifier](const std::optional<NSHTTPURLResponse>& response, const nlohmann::json& answer,
                                      const std::vector<uint8_t>&, const std::optional<NSError>& error) {
            auto self = std::static_pointer_cast<UploadImageQueueBase>(weak.lock());
            if (self) self->chunkFinished(*taskIdentifier, photo, response, answer, error);
        });
    *taskIdentifier = task->taskIdentifier();
    task->setTaskDescription(chunk.name + " chunk " + std::to_string(chunkIndex_));
    uploadTask_ = task;
    task->resume();
}

void UploadImageQueueBase::chunkFinished(uint64_t taskIdentifier, const std::shared_ptr<PhotoUpload>& photo,
                                         const std::optional<NSHTTPURLResponse>& response,
                                         const nlohmann::json& answer, const std::optional<NSError>& error) {
    // Only the transfer in flight counts: a cancelled one reports nothing.
    if (!uploadTask_ || uploadTask_->taskIdentifier() != taskIdentifier) return;
    uploadTask_.reset();
    if (error) {
        fail(*error);
        return;
    }
    long status = response ? response->statusCode() : 0;
    if ((status == 200 || status == 201) && !AnswerEnvelope::fromObject(answer, status).hasEnvelope()) {
        fail(noAnswerError());
        return;
    }
    std::optional<NSError> refusal;
    if (!handelErrorUploadImage(answer, response, [&refusal](const NSError& e) { refusal = e; })) {
        fail(refusal.value_or(httpError(status)));
        return;
    }
    if (offset_ + currentLength_ < totalDataLength_) {
        offset_ += currentLength_;
        chunkIndex_ += 1;
        if (options_.progress == ProgressReporting::perChunk)
            if (auto p = progressHandler_) p(static_cast<float>(offset_) / static_cast<float>(totalDataLength_));
        startUploadChunk();
        return;
    }
    std::string key = NSDictionary::tvl_stringForKey(dictResult(), "FileKey");
    if (key.empty()) {
        // Stored without a key, the photograph could never be found again.
        fail(noAnswerError());
        return;
    }
    photoStored(photo, key);
}

void UploadImageQueueBase::photoStored(const std::shared_ptr<PhotoUpload>& photo, const std::string& fileKey) {
    if (options_.progress == ProgressReporting::perChunk)
        if (auto p = progressHandler_) p(1);
    current_.reset();
    resetPosition();
    removeFromQueue(photo);

    UploadImageReport report;
    report.remaining = uploadQueue_.size();
    report.step = options_.reportsStep ? ChunkedUpload::stepOfName(photo->name()) : "";
    report.fileKey = fileKey;
    report.label = photo->label();
    for (size_t field : options_.extraNameFields) report.extraFields.push_back(ChunkedUpload::nameField(photo->name(), field));
    report.photo = photo;
    fileKey_ = report.fileKey;
    step_ = report.step;
    if (report.remaining == 0) HttpTransport::log("Total Complete");

    // The owner may start, append or cancel from its report; the next
    // photograph goes only afterwards.
    auto self = retainAs<UploadImageQueueBase>();
    if (auto handler = reportHandler_) handler(report);
    start();
}

void UploadImageQueueBase::fail(const NSError& error) {
    uploadTask_.reset();
    if (current_) listImageError_.push_back(current_);
    current_.reset();
    resetPosition();
    HttpTransport::log("Upload stopped: " + error.domain + " " + std::to_string(error.code));
    auto self = retainAs<UploadImageQueueBase>();
    if (auto handler = errHandler_) handler(error);
}

void UploadImageQueueBase::cancelUpload() {
    auto task = std::move(uploadTask_);
    uploadTask_.reset();
    if (task) task->cancel();
    current_.reset();
    resetPosition();
    uploadQueue_.clear();
}

void UploadImageQueueBase::resetPosition() {
    totalDataLength_ = 0;
    currentLength_ = 0;
    offset_ = 0;
    chunkIndex_ = 1;
    chunkCount_ = 0;
}

void UploadImageQueueBase::removeFromQueue(const std::shared_ptr<PhotoUpload>& photo) {
    auto it = std::find(uploadQueue_.begin(), uploadQueue_.end(), photo);
    if (it != uploadQueue_.end()) uploadQueue_.erase(it);
}

// ---------------------------------------------------------------------------

namespace {

UploadImageQueueBase::Options acceptanceOptions() {
    UploadImageQueueBase::Options options;
    options.reportsStep = false;
    return options;
}

}  // namespace

UploadImageQueue::UploadImageQueue()
    : UploadImageQueueBase(ShareSession::instanceBackgroundSessionImg(kSessionIdentifier), acceptanceOptions()) {}

UploadImageQueue2::UploadImageQueue2()
    : UploadImageQueueBase(ShareSession::instanceBackgroundSessionImg(UploadImageQueue::kSessionIdentifier),
                           acceptanceOptions()) {}
