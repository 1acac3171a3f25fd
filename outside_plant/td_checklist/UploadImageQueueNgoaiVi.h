// The photo queues of the outside-plant checklists, each the shared chunked
// queue (UploadImageQueueBase) with chunk count "%f " and Content-Type
// "application/json", one per process:
//   UploadImageQueueBTNV  maintenance, on "BTNV.backgroundsession";
//   UploadImageQueueKSNV  inspection and ad-hoc surveys, on
//                         "KSNV.backgroundsession".
// Each photograph is reported once, after its last chunk, with its step (the
// third "_" field of its name), its file key and its label; "403" counts as
// stored. A failure stops the run and is reported once; the failed
// photograph and the unsent ones stay queued, so a retry sends only them.
#pragma once

#include <memory>

#include "foundation/photos/UploadImageQueue.h"

class UploadImageQueueBTNV : public UploadImageQueueBase {
public:
    UploadImageQueueBTNV();
    static std::shared_ptr<UploadImageQueueBTNV> shared();
};

class UploadImageQueueKSNV : public UploadImageQueueBase {
public:
    UploadImageQueueKSNV();
    static std::shared_ptr<UploadImageQueueKSNV> shared();
};
