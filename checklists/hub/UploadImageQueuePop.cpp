/*
 * Ties the shared chunked photo queue to the POP background session with its own request options,
 * and hands out one instance through the ShareData registry.
 */
#include "checklists/hub/UploadImageQueuePop.h"

#include "foundation/registries/ShareData.h"
#include "foundation/requests/ShareSession.h"

namespace {

// Called while the base is still being constructed, hence a free function.
UploadImageQueueBase::Options popOptions() {
    UploadImageQueueBase::Options options;
    options.chunkCountFormat = ChunkedUpload::ChunkCountFormat::decimal;
    options.jsonContentType = true;
    return options;
}

}  // namespace

UploadImageQueuePop::UploadImageQueuePop()
    : UploadImageQueueBase(ShareSession::instanceBackgroundSessionPOP(), popOptions()) {}

std::shared_ptr<UploadImageQueuePop> UploadImageQueuePop::shared() {
    return ShareData::instance()->shared<UploadImageQueuePop>();
}
