// Camera capture of the simulated device: the camera as the input of a
// capture session, a metadata output that reports machine-readable codes
// (QR codes among them) to its delegate on a queue of the caller's choice,
// and the preview layer that shows the picture.
//
// What the camera sees is played by CaptureSimulator: a picture held before
// the camera is read with zbar once, and then, frame after frame (every
// kFrameInterval seconds on the Clock, virtual in tests) for as long as it
// is held, every running session whose input is the camera hands the codes
// each of its metadata outputs looks for to that output's delegate, on the
// output's queue. Nothing is reported for frames without a code.
//
// The camera needs access: while it is not determined, making an input of
// it asks the user; refused or restricted access makes no input.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Dispatch.h"
#include "platform/core/NSError.h"
#include "platform/media/MediaAccess.h"
#include "platform/ui/UIView.h"

class UIImage;

inline constexpr const char* AVFoundationErrorDomain = "AVFoundationErrorDomain";
// The application may not use the device (camera access refused).
inline constexpr long AVErrorApplicationIsNotAuthorizedToUseDevice = -11852;
// The device is in use by another application (configuration lock).
inline constexpr long AVErrorDeviceIsNotAvailableInBackground = -11814;

// Kinds of machine-readable codes.
inline constexpr const char* AVMetadataObjectTypeQRCode = "org.iso.QRCode";
inline constexpr const char* AVMetadataObjectTypeEAN13Code = "org.gs1.EAN-13";
inline constexpr const char* AVMetadataObjectTypeEAN8Code = "org.gs1.EAN-8";
inline constexpr const char* AVMetadataObjectTypeCode128Code = "org.iso.Code128";
inline constexpr const char* AVMetadataObjectTypeCode39Code = "org.iso.Code39";

inline constexpr const char* AVLayerVideoGravityResize = "AVLayerVideoGravityResize";
inline constexpr const char* AVLayerVideoGravityResizeAspect = "AVLayerVideoGravityResizeAspect";
inline constexpr const char* AVLayerVideoGravityResizeAspectFill = "AVLayerVideoGravityResizeAspectFill";

class AVMetadataObject {
public:
    explicit AVMetadataObject(std::string type) : type_(std::move(type)) {}
    virtual ~AVMetadataObject() = default;
    const std::string& type() const { return type_; }

private:
    std::string type_;
};

// One code seen in a frame, with its text.
class AVMetadataMachineReadableCodeObject : public AVMetadataObject {
public:
    AVMetadataMachineReadableCodeObject(std::string type, std::string stringValue)
        : AVMetadataObject(std::move(type)), stringValue_(std::move(stringValue)) {}
    const std::string& stringValue() const { return stringValue_; }

private:
    std::string stringValue_;
};

class AVCaptureInput {
public:
    virtual ~AVCaptureInput() = default;
};

class AVCaptureDeviceInput : public AVCaptureInput {
public:
    // The device as an input; nothing, and the error, when the application
    // may not use it.
    static std::shared_ptr<AVCaptureDeviceInput> deviceInputWithDevice(const std::shared_ptr<AVCaptureDevice>& device,
                                                                        std::optional<NSError>* error = nullptr);
    std::shared_ptr<AVCaptureDevice> device() const { return device_; }

    explicit AVCaptureDeviceInput(std::shared_ptr<AVCaptureDevice> device) : device_(std::move(device)) {}

private:
    std::shared_ptr<AVCaptureDevice> device_;
};

// The link of an output to the session's input.
class AVCaptureConnection {
public:
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }

private:
    bool enabled_ = true;
};

class AVCaptureOutput : public std::enable_shared_from_this<AVCaptureOutput> {
public:
    virtual ~AVCaptureOutput() = default;
    // The connection to the session's input once added to a session.
    std::shared_ptr<AVCaptureConnection> connection() const { return connection_; }

private:
    friend class AVCaptureSession;
    std::shared_ptr<AVCaptureConnection> connection_;
};

class AVCaptureMetadataOutputObjectsDelegate {
public:
    virtual ~AVCaptureMetadataOutputObjectsDelegate() = default;
    // Codes seen in one frame; on the queue the output was given.
    virtual void captureOutput(const std::shared_ptr<AVCaptureOutput>& output,
                               const std::vector<std::shared_ptr<AVMetadataObject>>& didOutputMetadataObjects,
                               const std::shared_ptr<AVCaptureConnection>& fromConnection) = 0;
};

class AVCaptureMetadataOutput : public AVCaptureOutput {
public:
    // The delegate (held weakly) and the queue it is called on.
    void setMetadataObjectsDelegate(const std::shared_ptr<AVCaptureMetadataOutputObjectsDelegate>& delegate,
                                    std::shared_ptr<DispatchQueue> queue);
    std::shared_ptr<AVCaptureMetadataOutputObjectsDelegate> metadataObjectsDelegate() const { return delegate_.lock(); }
    std::shared_ptr<DispatchQueue> metadataObjectsCallbackQueue() const { return queue_; }
    // The kinds the output can report: every kind once it is in a session
    // with the camera, none before.
    std::vector<std::string> availableMetadataObjectTypes() const;
    // The kinds it reports; none at first. Kinds it cannot report are
    // refused (logged, nothing changes), as the platform refuses them.
    const std::vector<std::string>& metadataObjectTypes() const { return types_; }
    void setMetadataObjectTypes(const std::vector<std::string>& types);

private:
    friend class AVCaptureSession;
    std::weak_ptr<AVCaptureMetadataOutputObjectsDelegate> delegate_;
    std::shared_ptr<DispatchQueue> queue_;
    std::vector<std::string> types_;
    bool hasCamera_ = false;
};

class AVCaptureSession : public std::enable_shared_from_this<AVCaptureSession> {
public:
    AVCaptureSession() = default;
    // A running session ends as if stopped.
    ~AVCaptureSession();
    AVCaptureSession(const AVCaptureSession&) = delete;
    AVCaptureSession& operator=(const AVCaptureSession&) = delete;

    bool canAddInput(const std::shared_ptr<AVCaptureInput>& input) const;
    void addInput(const std::shared_ptr<AVCaptureInput>& input);
    bool canAddOutput(const std::shared_ptr<AVCaptureOutput>& output) const;
    void addOutput(const std::shared_ptr<AVCaptureOutput>& output);
    const std::vector<std::shared_ptr<AVCaptureInput>>& inputs() const { return inputs_; }
    const std::vector<std::shared_ptr<AVCaptureOutput>>& outputs() const { return outputs_; }

    // Main thread. The camera's torch goes out once no session with the
    // camera runs.
    void startRunning();
    void stopRunning();
    bool isRunning() const { return running_; }
    // Whether the camera is one of the inputs.
    bool capturesCamera() const;

private:
    std::vector<std::shared_ptr<AVCaptureInput>> inputs_;
    std::vector<std::shared_ptr<AVCaptureOutput>> outputs_;
    bool running_ = false;
};

// The camera's picture on screen.
class AVCaptureVideoPreviewLayer : public CALayer {
public:
    static std::shared_ptr<AVCaptureVideoPreviewLayer> layerWithSession(std::shared_ptr<AVCaptureSession> session);
    std::shared_ptr<AVCaptureSession> session() const { return session_; }
    const std::string& videoGravity() const { return videoGravity_; }
    void setVideoGravity(const std::string& g) { videoGravity_ = g; }

private:
    std::shared_ptr<AVCaptureSession> session_;
    std::string videoGravity_ = AVLayerVideoGravityResizeAspect;
};

// What the camera sees, for tests and the console.
namespace CaptureSimulator {
inline constexpr double kFrameInterval = 0.1;
// How long a picture is held before the camera unless told otherwise.
inline constexpr double kDefaultHoldSeconds = 1.0;

// A new device: nothing before the camera, a torch, the lock available.
void reset();
// Holds the picture before the camera for `seconds`: that many seconds of
// frames, the first on the next turn of the main run loop (a new picture
// takes the place of the old one). Answers the codes zbar read in it (kind and text), in
// the order found.
std::vector<std::shared_ptr<AVMetadataMachineReadableCodeObject>> holdPicture(
    const std::shared_ptr<UIImage>& picture, double seconds = kDefaultHoldSeconds);
// Whether a picture is before the camera now.
bool isHoldingPicture();
// The codes zbar reads in a picture (every kind it knows).
std::vector<std::shared_ptr<AVMetadataMachineReadableCodeObject>> readCodes(const UIImage& picture);
// A black-on-white picture of a QR code of the text (its bytes as they
// are), made with libqrencode: `moduleSize` pixels per module and a quiet
// zone of four modules. Nothing when the text does not fit in a QR code.
std::shared_ptr<UIImage> qrCodePicture(const std::string& text, int moduleSize = 4);
// Whether a session with the camera runs now.
bool hasRunningCameraSession();
// Frames that reported codes to some output so far.
int reportedFrameCount();
// Reports on their way to a delegate (on its queue) or in its hands.
int reportsInFlight();
void setTorchAvailable(bool available);
// Whether the camera's configuration lock can be taken.
void setConfigurationLockAvailable(bool available);
}  // namespace CaptureSimulator
