// The agency photo uploader: the new photographs of the open agency go to
// the gateway's file management one after another, each whole in one
// multipart POST to <gateway>/systemresource/api/FileManagement/Upload on
// the process's shared image session, with the bearer token the caller set.
//
// The body has the form fields "LinkId" (the agency the caller set, else the
// open agency's Id), "Source" (214), "Type" (11), "SaleName" (the stored
// login's user name, left out without one) and "ObjId", then the file part
// "Images" with the photograph's name, "image/jpeg" and its bytes
// (MultipartFormBody).
//
// Every photograph ends in exactly one report: an answer of status 200 or
// 201 with "Status" "Success" takes the photograph off the queue, starts the
// next one and reports (remaining, step, file id, label); anything else (a
// transfer error, another HTTP status, another "Status") is reported to
// the error block once and stops the run with the failed photograph still
// first in the queue, so a retry sends only what was not stored.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/photos/MultipartUpload.h"
#include "foundation/requests/BaseProxy.h"

class PhotoUpload;
class ShareSession;
class URLSessionTask;

class UploadImageAgnecy : public BaseProxy {
public:
    static constexpr const char* kSessionIdentifier = "Agency.backgroundsession";
    static constexpr const char* kUploadOperation = "api/FileManagement/Upload";

    using PhotoList = std::vector<std::shared_ptr<PhotoUpload>>;
    using ProgressHandler = std::function<void(float fraction)>;
    // (remaining, step, file id, label).
    using UploadDone = std::function<void(int32_t remaining, const std::string& step, const std::string& fileKey,
                                          const std::string& label)>;

    // On the session named "Agency.backgroundsession" (or whatever name the
    // shared image session already has).
    UploadImageAgnecy() : UploadImageAgnecy(kSessionIdentifier) {}
    explicit UploadImageAgnecy(const std::string& sessionIdentifier);
    static std::shared_ptr<UploadImageAgnecy> initWithSessionName(const std::string& identifier);

    PhotoList& uploadQueue() { return uploadQueue_; }
    const std::string& accessToken() const { return accessToken_; }
    void setAccessToken(std::string token) { accessToken_ = std::move(token); }
    int64_t ObjId() const { return ObjId_; }
    void setObjId(int64_t id) { ObjId_ = id; }
    // The agency the photographs are for, as the save fixed it when it was
    // confirmed; without one, the agency open at each photograph's start.
    void setLinkId(std::optional<int64_t> id) { linkId_ = id; }
    const std::string& fileKey() const { return fileKey_; }
    const std::string& step() const { return step_; }
    bool isUploading() const { return uploadTask_ != nullptr; }

    // Sends the head photograph (when there is one and nothing runs),
    // reports progress 0 once and keeps the three blocks.
    void startUpload(ProgressHandler progress, UploadDone done, ErrorHandler error);
    void start();
    void cancelUpload();

    // The head photograph's request.
    NSMutableURLRequest runChunkUpload(const PhotoUpload& photo) const;
    // The step of a name: its third "_" field ("" when there is none).
    static std::string stepOfName(const std::string& name);

private:
    void startUploadChunk();
    void finished(const std::shared_ptr<PhotoUpload>& photo, const std::optional<NSHTTPURLResponse>& response,
                  const std::vector<uint8_t>& data, const std::optional<NSError>& error);
    void fail(const NSError& error);

    std::shared_ptr<ShareSession> session_;
    PhotoList uploadQueue_;
    std::string accessToken_;
    int64_t ObjId_ = 0;
    std::optional<int64_t> linkId_;
    std::shared_ptr<URLSessionTask> uploadTask_;
    ProgressHandler progressHandler_;
    UploadDone uploadFinishHandler_;
    ErrorHandler errHandler_;
    std::string fileKey_;
    std::string step_;
};
