// The photo queues of the pole form and of the project-point form: the
// shared chunked upload queue (UploadImageQueueBase) in two configurations,
// one queue of each per process (shared()).
//
// Both send the chunk count as "%f " and the Content-Type
// "application/json", take a photograph's length from its bytes and decode
// its picture when it has none. The pole queue ("Pole.backgroundsession")
// gives each chunk request 30 seconds; the point queue
// ("Point.backgroundsession") leaves the session's default and logs the
// bytes sent. Everything else is the shared queue's policy: one report per
// photograph after its last chunk; a failed run reports once and keeps the
// failed photograph first with the unsent ones after it, so a new run sends
// only what was not stored.
#pragma once

#include <memory>

#include "foundation/photos/UploadImageQueue.h"

class UploadImageQueuePole : public UploadImageQueueBase {
public:
    static constexpr double kTimeoutInterval = 30;

    // Own it with std::make_shared (or take the process's one, shared()).
    UploadImageQueuePole();
    // The process's one pole queue, made on first use.
    static std::shared_ptr<UploadImageQueuePole> shared();
};

class UploadImageQueuePoint : public UploadImageQueueBase {
public:
    UploadImageQueuePoint();
    // The process's one point queue, made on first use.
    static std::shared_ptr<UploadImageQueuePoint> shared();
    // The session's bytes-sent hook: logs the chunk's offset, the bytes of
    // the transfer sent so far and the photograph's length.
    void configureUploading();
};
