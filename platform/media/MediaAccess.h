// Whether the user lets the application use the camera and the photo library,
// and the prompts that ask. Tests and the console set the statuses and the
// user's answers through MediaAccessSimulator.
//
// Completions of access requests run on the main queue (the platform uses a
// queue of its own; callers here get the main thread), never inside the call.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/NSError.h"

enum AVAuthorizationStatus {
    AVAuthorizationStatusNotDetermined = 0,
    AVAuthorizationStatusRestricted = 1,
    AVAuthorizationStatusDenied = 2,
    AVAuthorizationStatusAuthorized = 3,
};

inline constexpr const char* AVMediaTypeVideo = "vide";
inline constexpr const char* AVMediaTypeAudio = "soun";

enum AVCaptureTorchMode { AVCaptureTorchModeOff = 0, AVCaptureTorchModeOn = 1, AVCaptureTorchModeAuto = 2 };

// The capture devices and their access (the camera is AVMediaTypeVideo).
// The devices' own state (torch, configuration lock) is kept in
// CaptureSession.cpp, with the capture sessions that use them.
class AVCaptureDevice {
public:
    static AVAuthorizationStatus authorizationStatusForMediaType(const std::string& mediaType);
    // While the status is not determined the user is asked and the status
    // becomes their answer; otherwise the current status answers at once.
    // completion(granted) runs on the main queue.
    static void requestAccessForMediaType(const std::string& mediaType, std::function<void(bool granted)> completion);

    // The device of the type: the back camera for video, the microphone for
    // audio, one object each for the device's life; nothing for other types.
    static std::shared_ptr<AVCaptureDevice> defaultDeviceWithMediaType(const std::string& mediaType);
    const std::string& mediaType() const { return mediaType_; }
    // "Back Camera" or "Microphone".
    std::string localizedName() const;

    // The torch (the camera's light): present on the camera unless the
    // simulation takes it away. Changing it needs the configuration lock.
    bool hasTorch() const;
    bool isTorchModeSupported(AVCaptureTorchMode mode) const;
    AVCaptureTorchMode torchMode() const { return torchMode_; }
    bool isTorchActive() const { return torchMode_ == AVCaptureTorchModeOn; }
    // Refused (logged, nothing changes) without a torch or without the lock.
    void setTorchMode(AVCaptureTorchMode mode);
    // False, with the error, when another application holds the device.
    bool lockForConfiguration(std::optional<NSError>* error = nullptr);
    void unlockForConfiguration() { locked_ = false; }
    bool isLockedForConfiguration() const { return locked_; }

    explicit AVCaptureDevice(std::string mediaType) : mediaType_(std::move(mediaType)) {}

private:
    friend struct CaptureDevices;
    std::string mediaType_;
    AVCaptureTorchMode torchMode_ = AVCaptureTorchModeOff;
    bool locked_ = false;
};

enum PHAuthorizationStatus {
    PHAuthorizationStatusNotDetermined = 0,
    PHAuthorizationStatusRestricted = 1,
    PHAuthorizationStatusDenied = 2,
    PHAuthorizationStatusAuthorized = 3,
    PHAuthorizationStatusLimited = 4,
};

// The photo library's access; PHPhotoLibrary (platform/PhotoLibrary.h) answers
// with these.
namespace MediaAccess {
PHAuthorizationStatus photoLibraryAuthorizationStatus();
// Asks when not determined; completion(status) on the main queue.
void requestPhotoLibraryAuthorization(std::function<void(PHAuthorizationStatus status)> completion);
// Authorized or limited.
bool photoLibraryAccessible(PHAuthorizationStatus status);
}  // namespace MediaAccess

// The simulated user and device. reset() gives a new device: every status not
// determined, the user allowing whatever is asked, no prompt shown.
namespace MediaAccessSimulator {
void reset();
void setAuthorizationStatusForMediaType(const std::string& mediaType, AVAuthorizationStatus status);
void setCameraAuthorizationStatus(AVAuthorizationStatus status);
void setPhotoLibraryAuthorizationStatus(PHAuthorizationStatus status);
// How the user answers the next prompts (true: allow).
void setCameraPromptAnswer(bool allow);
void setPhotoLibraryPromptAnswer(bool allow);
// Prompts shown so far.
int cameraPromptCount();
int photoLibraryPromptCount();
}  // namespace MediaAccessSimulator
