// The photo queue of the container checklists: the photographs go to the API
// gateway one after another, each whole in one multipart POST to
// "int-upload/api/Map/File/Post" (the gateway's base address setting) on the
// queue's own background session, each with a fresh gateway token sent as
// "Bearer <token>" (the token's double quotes removed). One queue per
// process (shared()), used by the upload of kept checklists and the last
// step.
//
// The body: one file part named "filename" with the photograph's name
// (unquoted), "Content-Type: image/png" and its bytes unchanged, between the
// boundary lines of "unique-consistent-string" (MultipartFormBody).
//
// The answer, its pieces joined, is {"ErrorCode", "Result": the stored
// photograph's link}. A photograph counts as stored only with status 200,
// the code "0" and a link; it then leaves the list and is reported once
// (remaining, the link's step field, the link, its label, the photograph).
// Anything else fails it: the token request's or the transfer's error, an
// "HTTPDOMAIN" error with another status, or the no-answer error for a
// refused code, a missing link or an unreadable body. A failure stops the
// run, is reported once and leaves the failed photograph first in the list
// with the unsent ones after it.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/photos/UploadImageQueue.h"
#include "foundation/requests/BaseProxy.h"

class PhotoUpload;
class ShareSession;
class URLSessionTask;

class UploadQueueContainer : public BaseProxy {
public:
    static constexpr const char* kUploadPath = "int-upload/api/Map/File/Post";

    using PhotoList = std::vector<std::shared_ptr<PhotoUpload>>;
    using ProgressHandler = std::function<void(float fraction)>;
    // (remaining, step, link, label).
    using UploadDone = std::function<void(size_t remaining, const std::string& step, const std::string& link,
                                          const std::string& label)>;
    using ReportHandler = std::function<void(const UploadImageReport& report)>;

    UploadQueueContainer();
    // The process's one queue, made on first use.
    static std::shared_ptr<UploadQueueContainer> shared();
    static std::shared_ptr<ShareSession> backgroundSession();

    PhotoList& arrayUploadQueue() { return arrayUploadQueue_; }
    const PhotoList& arrayUploadQueue() const { return arrayUploadQueue_; }

    // Keeps the handlers (replacing an earlier run's), reports progress 0
    // and starts sending. While a run goes on it only replaces the handlers.
    void startUpload(ProgressHandler progress, UploadDone UploadDone, ErrorHandler error);
    void startUploadReporting(ProgressHandler progress, ReportHandler report, ErrorHandler error);
    // Sends the first photograph when there is one and no run goes on; with
    // an empty list reports progress 0.
    void start();
    bool isUploading() const { return running_; }

    // The upload address: the gateway's base address and kUploadPath.
    static std::string linkUpload();
    // The step of a link: its third "/" piece's fourth "_" field; "".
    static std::string stepOfLink(const std::string& link);
    // The photograph's request with the token.
    static NSMutableURLRequest uploadRequest(const PhotoUpload& photo, const std::string& token);

private:
    std::weak_ptr<UploadQueueContainer> weakQueue() {
        return std::static_pointer_cast<UploadQueueContainer>(shared_from_this());
    }
    void startUploadChunk();
    void runChunkUpload(const std::shared_ptr<PhotoUpload>& photo, const std::string& token);
    void uploadFinished(const std::shared_ptr<PhotoUpload>& photo, const std::optional<NSHTTPURLResponse>& response,
                        const std::vector<uint8_t>& data, const std::optional<NSError>& error);
    void fail(const NSError& error);

    PhotoList arrayUploadQueue_;
    ProgressHandler progressHandler_;
    ReportHandler uploadFinishHandler_;
    ErrorHandler errHander_;
    std::shared_ptr<URLSessionTask> uploadTask_;
    bool running_ = false;
};
