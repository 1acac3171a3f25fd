/*
 * Sets up two photo upload queues that differ only in the background session they run on. Callers
 * reach them through shared(), which takes the instance from ShareData.
 */
#include "outside_plant/td_checklist/UploadImageQueueNgoaiVi.h"

#include "foundation/registries/ShareData.h"
#include "foundation/requests/ShareSession.h"

namespace {

// Both constructors take their options from here, so a change to the chunk count format or content
// type reaches both queues.
UploadImageQueueBase::Options ngoaiViQueueOptions() {
    UploadImageQueueBase::Options options;
    options.chunkCountFormat = ChunkedUpload::ChunkCountFormat::decimal;
    options.jsonContentType = true;
    return options;
}

}  // namespace

UploadImageQueueBTNV::UploadImageQueueBTNV()
    : UploadImageQueueBase(ShareSession::instanceBackgroundSessionBTNV(), ngoaiViQueueOptions()) {}

std::shared_ptr<UploadImageQueueBTNV> UploadImageQueueBTNV::shared() {
    return ShareData::instance()->shared<UploadImageQueueBTNV>();
}

UploadImageQueueKSNV::UploadImageQueueKSNV()
    : UploadImageQueueBase(ShareSession::instanceBackgroundSessionKSNV(), ngoaiViQueueOptions()) {}

std::shared_ptr<UploadImageQueueKSNV> UploadImageQueueKSNV::shared() {
    return ShareData::instance()->shared<UploadImageQueueKSNV>();
}
