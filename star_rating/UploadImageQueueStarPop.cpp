/*
 * Sets the shared chunked queue up for star rating photographs and turns its general report into
 * the rating's own callback. The constructor hands the session and the options to the base;
 * startUpload wraps the caller's callback, which may be empty.
 */
#include "star_rating/UploadImageQueueStarPop.h"

#include <cstdint>
#include <cstdlib>

#include "foundation/registries/ShareData.h"
#include "foundation/requests/ShareSession.h"

namespace {

UploadImageQueueBase::Options starQueueOptions() {
    UploadImageQueueBase::Options options;
    options.chunkCountFormat = ChunkedUpload::ChunkCountFormat::decimal;
    options.jsonContentType = true;
    // The order counts: field 3 comes back as extraFields[0], the group, and field 4 as
    // extraFields[1], the row.
    options.extraNameFields = {3, 4};
    return options;
}

// A group or row field of a name; -1 when the name has none or it is no
// number.
int32_t starNameNumber(const std::vector<std::string>& fields, size_t index) {
    if (index >= fields.size() || fields[index].empty()) return -1;
    char* end = nullptr;
    long value = std::strtol(fields[index].c_str(), &end, 10);
    // Text left after the number refuses the field: "12" gives 12, "12a" gives -1. The upper bound
    // keeps the cast below from changing the value.
    if (*end != '\0' || value < 0 || value > INT32_MAX) return -1;
    return static_cast<int32_t>(value);
}

}  // namespace

UploadImageQueueStarPop::UploadImageQueueStarPop()
    : UploadImageQueueBase(ShareSession::instanceBackgroundSessionStarPOP(), starQueueOptions()) {}

std::shared_ptr<UploadImageQueueStarPop> UploadImageQueueStarPop::shared() {
    return ShareData::instance()->shared<UploadImageQueueStarPop>();
}

void UploadImageQueueStarPop::startUpload(ProgressHandler progress, UploadImageStarPopDone done, ErrorHandler error) {
    startUploadReporting(
        std::move(progress),
        [done](const UploadImageReport& report) {
            if (done)
                done(report.remaining, report.step, report.fileKey, report.label,
                     starNameNumber(report.extraFields, 0), starNameNumber(report.extraFields, 1));
        },
        std::move(error));
}
