// The photo queue of the POP-type wizards and of the hub's upload of kept
// checklists: the shared chunked queue (UploadImageQueueBase) on the
// background session "POP.backgroundsession", chunk count as "%f ",
// Content-Type "application/json"; one per process.
//
// Each photograph is reported once, after its last chunk, with its step (the
// third "_" field of its name), its file key and its label; an answer "403"
// counts as stored. A last answer without a file key fails the photograph:
// an empty link filed into the document would lose the photograph. A
// failure stops the run and is reported once; the failed photograph and the
// unsent ones stay in `uploadQueue`.
#pragma once

#include <memory>

#include "foundation/photos/UploadImageQueue.h"

class UploadImageQueuePop : public UploadImageQueueBase {
public:
    // Own it with std::make_shared (or take the process's one, shared()).
    UploadImageQueuePop();
    // The process's one queue, made on first use.
    static std::shared_ptr<UploadImageQueuePop> shared();
};
