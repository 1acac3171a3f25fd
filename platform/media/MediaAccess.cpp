/*
 * Simulates the user's consent for capture devices and the photo library. One shared record holds
 * the statuses, the answers the user will give and how many prompts were shown. A request that
 * finds its status undecided settles it from the stored answer under the lock, then posts the
 * completion to the main queue after the lock is released. The simulator functions write the same
 * record, so a test sets the answer before making the request that should meet it.
 */
#include "platform/media/MediaAccess.h"

#include <map>
#include <mutex>

#include "platform/core/Dispatch.h"

namespace {

// The mutex guards the other fields. Functions that use the record take it first, and
// captureStatusLocked expects it to be held already.
struct AccessState {
    std::mutex mutex;
    std::map<std::string, AVAuthorizationStatus> capture;
    PHAuthorizationStatus library = PHAuthorizationStatusNotDetermined;
    bool cameraAllows = true;
    bool libraryAllows = true;
    int cameraPrompts = 0;
    int libraryPrompts = 0;
};

AccessState& state() {
    static AccessState s;
    return s;
}

// Call with s.mutex held. A media type without an entry is undecided; find is used so that asking
// does not add one.
AVAuthorizationStatus captureStatusLocked(AccessState& s, const std::string& mediaType) {
    auto it = s.capture.find(mediaType);
    return it == s.capture.end() ? AVAuthorizationStatusNotDetermined : it->second;
}

}  // namespace

AVAuthorizationStatus AVCaptureDevice::authorizationStatusForMediaType(const std::string& mediaType) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return captureStatusLocked(s, mediaType);
}

void AVCaptureDevice::requestAccessForMediaType(const std::string& mediaType,
                                                std::function<void(bool granted)> completion) {
    auto& s = state();
    AVAuthorizationStatus status;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        status = captureStatusLocked(s, mediaType);
        // Look-up, answer and store share one lock, so two threads asking at once cause one
        // prompt: the second finds the status decided. Only video adds to the camera count.
        if (status == AVAuthorizationStatusNotDetermined) {
            if (mediaType == AVMediaTypeVideo) ++s.cameraPrompts;
            status = s.cameraAllows ? AVAuthorizationStatusAuthorized : AVAuthorizationStatusDenied;
            s.capture[mediaType] = status;
        }
    }
    if (!completion) return;
    // The status is copied into the block, so the completion gets the answer as it stood at the
    // request, even if the status changes before the main queue runs.
    dispatchMainAsync([completion = std::move(completion), status] { completion(status == AVAuthorizationStatusAuthorized); });
}

namespace MediaAccess {

PHAuthorizationStatus photoLibraryAuthorizationStatus() {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.library;
}

void requestPhotoLibraryAuthorization(std::function<void(PHAuthorizationStatus status)> completion) {
    auto& s = state();
    PHAuthorizationStatus status;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.library == PHAuthorizationStatusNotDetermined) {
            ++s.libraryPrompts;
            s.library = s.libraryAllows ? PHAuthorizationStatusAuthorized : PHAuthorizationStatusDenied;
        }
        status = s.library;
    }
    if (!completion) return;
    dispatchMainAsync([completion = std::move(completion), status] { completion(status); });
}

bool photoLibraryAccessible(PHAuthorizationStatus status) {
    return status == PHAuthorizationStatusAuthorized || status == PHAuthorizationStatusLimited;
}

}  // namespace MediaAccess

namespace MediaAccessSimulator {

void reset() {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.capture.clear();
    s.library = PHAuthorizationStatusNotDetermined;
    s.cameraAllows = true;
    s.libraryAllows = true;
    s.cameraPrompts = 0;
    s.libraryPrompts = 0;
}

void setAuthorizationStatusForMediaType(const std::string& mediaType, AVAuthorizationStatus status) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.capture[mediaType] = status;
}

void setCameraAuthorizationStatus(AVAuthorizationStatus status) {
    setAuthorizationStatusForMediaType(AVMediaTypeVideo, status);
}

void setPhotoLibraryAuthorizationStatus(PHAuthorizationStatus status) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.library = status;
}

// Affects later prompts only; a status already decided stays until it is set or reset.
void setCameraPromptAnswer(bool allow) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.cameraAllows = allow;
}

void setPhotoLibraryPromptAnswer(bool allow) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.libraryAllows = allow;
}

int cameraPromptCount() {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.cameraPrompts;
}

int photoLibraryPromptCount() {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.libraryPrompts;
}

}  // namespace MediaAccessSimulator
