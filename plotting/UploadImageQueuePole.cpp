/*
 * Sets up the shared chunked upload queue in two variants, each bound to its own background
 * session. Both take their options from plottingOptions and differ there only in the request
 * timeout. The shared() accessors go through the ShareData instance, and the point variant also
 * installs a logging hook on its session during construction.
 */
#include "plotting/UploadImageQueuePole.h"

#include "foundation/registries/ShareData.h"
#include "foundation/requests/HttpTransport.h"
#include "foundation/requests/ShareSession.h"

namespace {

// An empty timeoutInterval is passed through as it is, which is how the point queue asks for no
// timeout of its own.
UploadImageQueueBase::Options plottingOptions(std::optional<double> timeoutInterval) {
    UploadImageQueueBase::Options options;
    options.chunkCountFormat = ChunkedUpload::ChunkCountFormat::decimal;
    options.jsonContentType = true;
    options.timeoutInterval = timeoutInterval;
    return options;
}

}  // namespace

UploadImageQueuePole::UploadImageQueuePole()
    : UploadImageQueueBase(ShareSession::instanceBackgroundSessionPole(), plottingOptions(kTimeoutInterval)) {}

std::shared_ptr<UploadImageQueuePole> UploadImageQueuePole::shared() {
    return ShareData::instance()->shared<UploadImageQueuePole>();
}

UploadImageQueuePoint::UploadImageQueuePoint()
    : UploadImageQueueBase(ShareSession::instanceBackgroundSessionPoint(), plottingOptions(std::nullopt)) {
    configureUploading();
}

void UploadImageQueuePoint::configureUploading() {
    // The hook runs on the session's queue: it reads the chunk's offset and
    // the photograph's length from the task's own "Content-Range"
    // ("bytes <first>-<last>/<total>"), never from the queue's state.
    session()->setBodySentHook([](const std::shared_ptr<URLSessionTask>& task, int64_t, int64_t totalBytesSent,
                                  int64_t) {
        std::string range;
        // A null task or a missing header leaves the range empty, so offset and total are both
        // logged as "0".
        if (task) range = task->originalRequest().valueForHTTPHeaderField("Content-Range").value_or("");
        size_t dash = range.find('-');
        size_t slash = range.find('/');
        // The prefix "bytes " is 6 characters long: in "bytes 1024-2047/5000" the dash is at index
        // 10, so substr(6, 4) gives "1024" and the text after the slash gives "5000". The size
        // test keeps substr from throwing on a shorter header.
        std::string offset = range.size() > 6 && dash != std::string::npos ? range.substr(6, dash - 6) : "0";
        std::string total = slash != std::string::npos ? range.substr(slash + 1) : "0";
        HttpTransport::log("-----------Offset " + offset);
        HttpTransport::log("-----------totalBytesSent " + std::to_string(totalBytesSent));
        HttpTransport::log("-----------totalDataLength " + total);
    });
}

std::shared_ptr<UploadImageQueuePoint> UploadImageQueuePoint::shared() {
    return ShareData::instance()->shared<UploadImageQueuePoint>();
}
