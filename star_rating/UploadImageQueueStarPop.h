// The photo queue of the POP star rating: the shared chunked queue
// (UploadImageQueueBase) on the background session
// "StarPOP.backgroundsession", chunk count as "%f ", Content-Type
// "application/json"; one per process.
//
// A photograph's name "IOS_StarPop_<step>_<group>_<row>_<date>_<ms>" tells
// where it belongs: each photograph is reported once, after its last chunk,
// with its step, file key, label, group and row (name fields 2, 3 and 4). A
// failure stops the run and is reported once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/photos/UploadImageQueue.h"

class UploadImageQueueStarPop : public UploadImageQueueBase {
public:
    // (remaining, step, file key, label, group, row); group and row are -1
    // when the name does not carry them.
    using UploadImageStarPopDone =
        std::function<void(size_t remaining, const std::string& step, const std::string& fileKey,
                           const std::string& label, int32_t section, int32_t row)>;

    UploadImageQueueStarPop();
    // The process's one queue, made on first use.
    static std::shared_ptr<UploadImageQueueStarPop> shared();

    // startUpload with the star rating's report of each stored photograph.
    void startUpload(ProgressHandler progress, UploadImageStarPopDone done, ErrorHandler error);
};
