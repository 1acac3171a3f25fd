// The chunked photo upload to the file-storage service, and the one upload
// queue every feature's photo queue is made from.
//
// The protocol. Each photograph goes as a series of POSTs to the service's
// "upload" address (the base address setting joined by "%@/%@"), one chunk
// of at most 1,048,576 bytes per request, in order; the body is the chunk's
// bytes. Headers, in this order:
//   "Authorization"       "Bearer <access token>"
//   "Connection"          "Keep-Alive"
//   "Content-Range"       "bytes <first>-<last>/<total>"
//   "file-type"           "image"
//   "file-name"           the photograph's name
//   "user-upload"         "Tester"
//   "code-folder"         "ios_sorvatell"
//   "Content-Length"      the chunk's byte count
//   "Session-ID"          the SHA-1 of the name (the same for every chunk)
//   "Content-Disposition" attachment; filename="<name>"
//   "Content-Type"        "application/json" (queues configured to send it)
//   "X-Chunk-Index"       "%d ": the 1-based chunk number and a blank
//   "X-Chunks-Number"     "%d " or "%f " (per queue): the photograph's chunk
//                         count and a blank
// The service answers {"ResponseResult": {"ErrorCode", "Message", "Results":
// {"FileKey"}}}; status 200 or 201 with the code "0" or "403" accepts the
// chunk. A photograph's step is the third "_"-separated field of its name.
//
// The queue (UploadImageQueueBase). A list of photographs (`uploadQueue`)
// sent one after another, each in chunks, over a background transfer session.
// Everything it does and reports happens on the main thread; callers use it
// from the main thread.
//   - The chunk index and count belong to the queue and to the photograph
//     being sent: two queues sending at once keep their own numbering.
//   - A photograph is reported once, after its last chunk was accepted, with
//     the file key of that answer; it then leaves `uploadQueue`.
//   - A finished transfer reaches the queue that started it, also when
//     several queues share one session (each task carries its owner).
//   - A run stops at the first failure and reports it once: a transport
//     failure (the platform's error), an HTTP status other than 200 and 201
//     ("HTTPDOMAIN", code = the status), a refused code ("HTTPDOMAIN", code =
//     the status), an answer without the envelope or a last chunk without a
//     file key (BaseProxy::noAnswerError). The photograph that failed stays
//     first in `uploadQueue` with the unsent ones after it, and is named in
//     `listImageError`; photographs already reported are out of the list, so
//     calling startUpload again sends only what was not stored (the failed
//     photograph from its first chunk). A photograph without bytes can never
//     be sent: it is moved from `uploadQueue` to `listImageError` and the run
//     stops with an error of UploadImageErrorDomain.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/requests/BaseProxy.h"
#include "platform/core/NSError.h"
#include "platform/core/URLRequest.h"

class PhotoUpload;
class ShareSession;
class URLSessionTask;

// Errors of the queue itself (not of a transfer or an answer).
inline constexpr const char* UploadImageErrorDomain = "UPLOADIMAGEDOMAIN";
// A photograph with no bytes to send.
inline constexpr long UploadImageErrorEmptyPhoto = 1;
inline constexpr const char* kUploadImageEmptyPhotoMessage = "Ảnh không có dữ liệu, không thể tải lên.";

namespace ChunkedUpload {

inline constexpr uint64_t kChunkSize = 1048576;

enum class ChunkCountFormat {
    integer,  // "%d ": "3 "
    decimal,  // "%f ": "3.000000 "
};

// (length + 1,048,575) / 1,048,576: a last partial chunk counts as one.
uint64_t chunkCount(uint64_t length);
// The field of a name split at "_" (counted from 0); "" when it has fewer.
std::string nameField(const std::string& name, size_t index);
// The step of a photograph: field 2 of its name.
inline std::string stepOfName(const std::string& name) { return nameField(name, 2); }
// The upload address: the file-storage base address setting and "upload".
std::string uploadUrl();

// One chunk to send.
struct Chunk {
    std::string name;          // the photograph's name
    uint64_t from = 0;         // first byte
    uint64_t to = 0;           // one past the last byte
    uint64_t total = 0;        // the photograph's byte count
    int index = 1;             // 1-based
    uint64_t count = 0;        // the photograph's chunk count
    std::string accessToken;
};

struct RequestOptions {
    ChunkCountFormat countFormat = ChunkCountFormat::integer;
    bool jsonContentType = false;
    // None: the request's default time-out.
    std::optional<double> timeoutInterval;
};

// The chunk's request (without its body), headers as listed at the top.
NSMutableURLRequest chunkRequest(const Chunk& chunk, const RequestOptions& options);

}  // namespace ChunkedUpload

// One photograph stored by the service, as a queue reports it.
struct UploadImageReport {
    // Photographs still in `uploadQueue` (0 after the last).
    size_t remaining = 0;
    // The step field of the name ("" for queues that report no step).
    std::string step;
    std::string fileKey;
    std::string label;
    // The name fields the queue is configured to report besides the step.
    std::vector<std::string> extraFields;
    std::shared_ptr<PhotoUpload> photo;
};

class UploadImageQueueBase : public BaseProxy {
public:
    using ProgressHandler = std::function<void(float fraction)>;
    // (remaining, step, file key, label).
    using UploadImagePopDone = std::function<void(size_t remaining, const std::string& step,
                                                  const std::string& fileKey, const std::string& label)>;
    using ReportHandler = std::function<void(const UploadImageReport& report)>;
    using PhotoList = std::vector<std::shared_ptr<PhotoUpload>>;

    enum class ProgressReporting {
        // Progress 0 once, when a run starts.
        atStart,
        // Also after every accepted chunk: the share of the photograph's
        // bytes stored so far (1 after its last chunk).
        perChunk,
    };

    struct Options {
        ChunkedUpload::ChunkCountFormat chunkCountFormat = ChunkedUpload::ChunkCountFormat::integer;
        bool jsonContentType = false;
        std::optional<double> timeoutInterval;
        ProgressReporting progress = ProgressReporting::atStart;
        bool reportsStep = true;
        // Name fields reported in UploadImageReport::extraFields.
        std::vector<size_t> extraNameFields;
    };

    // A queue on the session, with its hooks installed (see
    // configureUploadFinish). Own it with std::make_shared.
    UploadImageQueueBase(std::shared_ptr<ShareSession> session, Options options);
    ~UploadImageQueueBase() override;

    // A queue on the image session of the process
    // (ShareSession::instanceBackgroundSessionImg with the identifier: the
    // first identifier names that session), with the shared design's
    // settings: chunk count as "%d ", no time-out of its own.
    static std::shared_ptr<UploadImageQueueBase> initWithSessionName(const std::string& identifier);

    // ---- What the owner fills and reads ----------------------------------
    // The photographs still to send, in order; the first is being sent while
    // a run is going on. Callers append; photographs appended during a run are
    // sent in that run.
    PhotoList& uploadQueue() { return uploadQueue_; }
    const PhotoList& uploadQueue() const { return uploadQueue_; }
    void setUploadQueue(PhotoList list) { uploadQueue_ = std::move(list); }
    // The photographs that failed in the last run (see the top of this file);
    // emptied when a run starts.
    PhotoList& listImageError() { return listImageError_; }
    const PhotoList& listImageError() const { return listImageError_; }
    void setListImageError(PhotoList list) { listImageError_ = std::move(list); }
    // The file-storage token sent as "Bearer".
    const std::string& accessToken() const { return accessToken_; }
    void setAccessToken(const std::string& token) { accessToken_ = token; }

    // ---- Running ------------------------------------------------------------
    // Keeps the three callbacks (replacing those of an earlier run), calls
    // progress(0) and starts sending (start). Called while a run is going on
    // it only replaces the callbacks. A run with nothing to send reports at
    // once, once: remaining 0, no photograph, no file key.
    void startUpload(ProgressHandler progress, UploadImagePopDone UploadImagePopDone, ErrorHandler error);
    // The same with the full report of each stored photograph.
    void startUploadReporting(ProgressHandler progress, ReportHandler report, ErrorHandler error);
    // Sends the first chunk of the first photograph when the list is not
    // empty and no run is going on; otherwise nothing.
    void start();
    // Sends the chunk at the current offset of the photograph being sent.
    void startUploadChunk();
    // Builds one chunk's request (from, toOffset exclusive, the bytes) and
    // starts it as a task of the session.
    void runChunkUpload(uint64_t from, uint64_t toOffset, NSData dataUpload);
    // Cancels the transfer in flight (it reports nothing), resets the offsets
    // and the chunk index and empties `uploadQueue`.
    void cancelUpload();

    // ---- Session hooks, installed at creation ----------------------------------
    // End of the session's background events: calls the session's saved
    // completion handler once (on the main thread) and clears it.
    void configureBackgroundSessionFinished();
    // Body bytes sent: logged.
    void configureUploading();
    // End of a transfer: logged for the queue that started it. The queue
    // handles the end itself in the task's completion, on the main thread;
    // the hooks never decide which queue a transfer belongs to by which
    // queue installed them last.
    void configureUploadFinish();

    // ---- State ---------------------------------------------------------------
    bool isUploading() const { return uploadTask_ != nullptr; }
    std::shared_ptr<ShareSession> session() const { return session_; }
    std::shared_ptr<URLSessionTask> uploadTask() const { return uploadTask_; }
    const Options& options() const { return options_; }
    uint64_t totalDataLength() const { return totalDataLength_; }
    uint64_t currentLength() const { return currentLength_; }
    uint64_t offset() const { return offset_; }
    // 1 while idle.
    int chunkIndex() const { return chunkIndex_; }
    uint64_t chunkCount() const { return chunkCount_; }
    // The file key and step of the photograph reported last.
    const std::string& fileKey() const { return fileKey_; }
    const std::string& step() const { return step_; }

private:
    void chunkFinished(uint64_t taskIdentifier, const std::shared_ptr<PhotoUpload>& photo,
                       const std::optional<NSHTTPURLResponse>& response, const nlohmann::json& answer,
                       const std::optional<NSError>& error);
    void photoStored(const std::shared_ptr<PhotoUpload>& photo, const std::string& fileKey);
    void fail(const NSError& error);
    void resetPosition();
    void removeFromQueue(const std::shared_ptr<PhotoUpload>& photo);

    std::shared_ptr<ShareSession> session_;
    Options options_;
    PhotoList uploadQueue_;
    PhotoList listImageError_;
    std::string accessToken_;

    ProgressHandler progressHandler_;
    ReportHandler reportHandler_;
    ErrorHandler errHandler_;

    std::shared_ptr<URLSessionTask> uploadTask_;
    std::shared_ptr<PhotoUpload> current_;
    uint64_t totalDataLength_ = 0;
    uint64_t currentLength_ = 0;
    uint64_t offset_ = 0;
    int chunkIndex_ = 1;
    uint64_t chunkCount_ = 0;
    std::string fileKey_;
    std::string step_;
};

// The acceptance screens' queues: the shared design on the image session of
// the process ("Acceptance.backgroundsession" when they create it), chunk
// count as "%d ", reports with an empty step.
class UploadImageQueue : public UploadImageQueueBase {
public:
    UploadImageQueue();
    static constexpr const char* kSessionIdentifier = "Acceptance.backgroundsession";
};

class UploadImageQueue2 : public UploadImageQueueBase {
public:
    UploadImageQueue2();
};
