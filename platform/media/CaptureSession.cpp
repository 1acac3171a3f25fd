/*
 * Simulates capture devices and sessions around one process-wide state. holdPicture() reads the
 * codes in a picture once with zbar, and timed frames then hand those codes to the metadata
 * outputs of running sessions that have a camera input. An output is served when it has a queue, a
 * living delegate and a wanted kind among the codes; the delegate call itself runs on that queue.
 * Kinds can be chosen only once the output shares a session with a camera input. Sessions register
 * when started, and the torch goes out when no running camera session remains.
 */
#include "platform/media/CaptureSession.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iostream>
#include <map>

#include <qrencode.h>
#include <zbar.h>

#include "platform/graphics/UIImage.h"

// ---------------------------------------------------------------------------
// The devices and what the camera sees (main thread).

struct CaptureDevices {
    // Keyed by media type and filled on first request, so callers share one device object, with
    // its torch mode and lock, until reset().
    std::map<std::string, std::shared_ptr<AVCaptureDevice>> devices;
    bool torchAvailable = true;
    bool lockAvailable = true;
    // Weak, so being listed does not keep a session alive. stopRunning() leaves the entry here,
    // which is why readers also ask isRunning().
    std::vector<std::weak_ptr<AVCaptureSession>> running;
    // Read from the picture once; the frames of a hold report these same objects.
    std::vector<std::shared_ptr<AVMetadataMachineReadableCodeObject>> codes;
    // Frames still to come while the picture is held.
    long framesLeft = 0;
    // A tick already scheduled cannot be withdrawn. Raising this number makes it return without
    // doing anything.
    uint64_t holdGeneration = 0;
    // Counts frames that led to at least one report, not the reports themselves.
    int reportedFrames = 0;
    // Reports handed to output queues whose delegate call has not returned.
    std::atomic<int> inFlight{0};

    // Never destroyed: sessions held by screens may end after the static
    // objects of the process.
    static CaptureDevices& shared() {
        static CaptureDevices* d = new CaptureDevices;
        return *d;
    }

    // Returns strong references, so a session cannot end while the caller walks the list. Expired
    // entries are removed on the way.
    std::vector<std::shared_ptr<AVCaptureSession>> runningSessions() {
        std::vector<std::shared_ptr<AVCaptureSession>> live;
        running.erase(std::remove_if(running.begin(), running.end(), [](const auto& w) { return w.expired(); }),
                      running.end());
        for (auto& w : running)
            if (auto s = w.lock()) live.push_back(std::move(s));
        return live;
    }

    // The torch is lit only while the camera captures.
    void cameraMayHaveStopped(const AVCaptureSession* ending) {
        // `ending` does not count as a camera user. One other running session with a camera input
        // is enough to leave the torch as it is.
        for (auto& w : running)
            if (auto s = w.lock(); s && s.get() != ending && s->isRunning() && s->capturesCamera()) return;
        // Uses find() because operator[] would insert a null device. The mode is written directly,
        // since setTorchMode() would refuse it without the configuration lock.
        if (auto it = devices.find(AVMediaTypeVideo); it != devices.end()) it->second->torchMode_ = AVCaptureTorchModeOff;
    }

    // One frame: every running camera session's outputs hear the codes they
    // look for.
    void deliverFrame() {
        bool reported = false;
        for (auto& session : runningSessions()) {
            if (!session->isRunning() || !session->capturesCamera()) continue;
            for (auto& output : session->outputs()) {
                auto metadata = std::dynamic_pointer_cast<AVCaptureMetadataOutput>(output);
                if (!metadata) continue;
                auto queue = metadata->metadataObjectsCallbackQueue();
                // Held weakly up to the call: a delegate that dies while the report waits in the
                // queue is skipped.
                std::weak_ptr<AVCaptureMetadataOutputObjectsDelegate> delegate = metadata->metadataObjectsDelegate();
                if (!queue || delegate.expired()) continue;
                std::vector<std::shared_ptr<AVMetadataObject>> seen;
                const auto& wanted = metadata->metadataObjectTypes();
                for (auto& code : codes)
                    if (std::find(wanted.begin(), wanted.end(), code->type()) != wanted.end()) seen.push_back(code);
                // A delegate does not hear of frames without a wanted code, so it gets no call
                // when the codes vanish.
                if (seen.empty()) continue;
                reported = true;
                auto connection = metadata->connection();
                // Raised before the hand-over, so the count covers the wait in the queue as well.
                // It is atomic because the queue may lower it on another thread.
                ++inFlight;
                // The output, its connection and the codes are captured strongly, so they last
                // until the call even if the session ends first. `this` needs no owner because the
                // shared object is never destroyed.
                queue->async([this, delegate, metadata, seen, connection] {
                    if (auto d = delegate.lock()) d->captureOutput(metadata, seen, connection);
                    --inFlight;
                });
            }
        }
        if (reported) ++reportedFrames;
    }

    // Chains the frames of a hold: each tick delivers one and schedules the next. With framesLeft
    // at 2, the first tick lowers it to 1, delivers and reschedules; the second lowers it to 0,
    // delivers and ends the chain.
    void scheduleFrame(uint64_t generation, double delay) {
        auto tick = [this, generation] {
            // A newer hold or a reset() has changed the generation, so the older chain stops here
            // without using up the new hold's frames.
            if (generation != holdGeneration || framesLeft <= 0) return;
            // Lowered before delivery, so isHoldingPicture() is already false while the last frame
            // is handed out.
            --framesLeft;
            deliverFrame();
            if (framesLeft > 0) scheduleFrame(generation, CaptureSimulator::kFrameInterval);
        };
        if (delay <= 0) dispatchMainAsync(tick);
        else dispatchAfter(delay, tick);
    }
};

namespace {

void logProblem(const std::string& text) { std::cerr << "AVFoundation: " << text << "\n"; }

// Other symbologies get a name made from zbar's own. readCodes() still returns them, but
// everyKind() does not list them, so an output cannot ask for them.
std::string kindOf(zbar::zbar_symbol_type_t type) {
    using namespace zbar;
    switch (type) {
        case ZBAR_QRCODE: return AVMetadataObjectTypeQRCode;
        case ZBAR_EAN13: return AVMetadataObjectTypeEAN13Code;
        case ZBAR_EAN8: return AVMetadataObjectTypeEAN8Code;
        case ZBAR_CODE128: return AVMetadataObjectTypeCode128Code;
        case ZBAR_CODE39: return AVMetadataObjectTypeCode39Code;
        default: return std::string("zbar.") + zbar_get_symbol_name(type);
    }
}

// Must match the named cases of kindOf(): a kind present here alone would be accepted by an output
// but never read from a picture.
const std::vector<std::string>& everyKind() {
    static const std::vector<std::string> kinds{AVMetadataObjectTypeQRCode, AVMetadataObjectTypeEAN13Code,
                                                AVMetadataObjectTypeEAN8Code, AVMetadataObjectTypeCode128Code,
                                                AVMetadataObjectTypeCode39Code};
    return kinds;
}

}  // namespace

// ---------------------------------------------------------------------------
// Devices

std::shared_ptr<AVCaptureDevice> AVCaptureDevice::defaultDeviceWithMediaType(const std::string& mediaType) {
    // Checked before the lookup below, which would otherwise leave an empty entry for an unknown
    // media type.
    if (mediaType != AVMediaTypeVideo && mediaType != AVMediaTypeAudio) return nullptr;
    auto& devices = CaptureDevices::shared().devices;
    auto& device = devices[mediaType];
    if (!device) device = std::make_shared<AVCaptureDevice>(mediaType);
    return device;
}

std::string AVCaptureDevice::localizedName() const {
    return mediaType_ == AVMediaTypeVideo ? "Back Camera" : "Microphone";
}

bool AVCaptureDevice::hasTorch() const {
    return mediaType_ == AVMediaTypeVideo && CaptureDevices::shared().torchAvailable;
}

// Follows hasTorch(), so no mode is supported, not even off, on the microphone or while the torch
// is unavailable.
bool AVCaptureDevice::isTorchModeSupported(AVCaptureTorchMode mode) const {
    return hasTorch() && (mode == AVCaptureTorchModeOff || mode == AVCaptureTorchModeOn || mode == AVCaptureTorchModeAuto);
}

// A refused change is logged and leaves the mode as it was. The caller must hold the configuration
// lock; support is tested first, so that is the problem logged when both are missing.
void AVCaptureDevice::setTorchMode(AVCaptureTorchMode mode) {
    if (!isTorchModeSupported(mode)) {
        logProblem("the " + localizedName() + " has no torch of that mode");
        return;
    }
    if (!locked_) {
        logProblem("the torch was changed without the configuration lock");
        return;
    }
    torchMode_ = mode;
}

// `error` may be null and is written only on failure. A failed call does not take away a lock
// obtained earlier, and locking twice succeeds.
bool AVCaptureDevice::lockForConfiguration(std::optional<NSError>* error) {
    if (!CaptureDevices::shared().lockAvailable) {
        if (error)
            *error = NSError::errorWithDomain(AVFoundationErrorDomain, AVErrorDeviceIsNotAvailableInBackground,
                                              {{NSLocalizedDescriptionKey, "The device is in use."}});
        return false;
    }
    locked_ = true;
    return true;
}

std::shared_ptr<AVCaptureDeviceInput> AVCaptureDeviceInput::deviceInputWithDevice(
    const std::shared_ptr<AVCaptureDevice>& device, std::optional<NSError>* error) {
    if (!device) {
        if (error)
            *error = NSError::errorWithDomain(AVFoundationErrorDomain, -11814,
                                              {{NSLocalizedDescriptionKey, "There is no device to capture from."}});
        return nullptr;
    }
    // Asks for access when the user has not been asked yet, then reads the status afresh. If no
    // answer has arrived by then, the input is refused like a denied one and the caller has to try
    // again.
    if (AVCaptureDevice::authorizationStatusForMediaType(device->mediaType()) == AVAuthorizationStatusNotDetermined)
        AVCaptureDevice::requestAccessForMediaType(device->mediaType(), nullptr);
    if (AVCaptureDevice::authorizationStatusForMediaType(device->mediaType()) != AVAuthorizationStatusAuthorized) {
        if (error)
            *error = NSError::errorWithDomain(
                AVFoundationErrorDomain, AVErrorApplicationIsNotAuthorizedToUseDevice,
                {{NSLocalizedDescriptionKey, "Cannot use " + device->localizedName()},
                 {NSUnderlyingErrorReasonKey, "This app is not authorized to use " + device->localizedName() + "."}});
        return nullptr;
    }
    return std::make_shared<AVCaptureDeviceInput>(device);
}

// ---------------------------------------------------------------------------
// Outputs and sessions

void AVCaptureMetadataOutput::setMetadataObjectsDelegate(
    const std::shared_ptr<AVCaptureMetadataOutputObjectsDelegate>& delegate, std::shared_ptr<DispatchQueue> queue) {
    // deliverFrame() passes over an output lacking either of these, so a null delegate or queue
    // silences it.
    delegate_ = delegate;
    queue_ = std::move(queue);
}

std::vector<std::string> AVCaptureMetadataOutput::availableMetadataObjectTypes() const {
    return hasCamera_ ? everyKind() : std::vector<std::string>{};
}

// All or nothing: one unavailable kind leaves the earlier selection in place. An empty list is
// accepted and stops the reports.
void AVCaptureMetadataOutput::setMetadataObjectTypes(const std::vector<std::string>& types) {
    auto available = availableMetadataObjectTypes();
    for (const auto& t : types)
        if (std::find(available.begin(), available.end(), t) == available.end()) {
            logProblem("the metadata output cannot report " + t + " (add it to a session with the camera first)");
            return;
        }
    types_ = types;
}

bool AVCaptureSession::canAddInput(const std::shared_ptr<AVCaptureInput>& input) const {
    // Compares the input objects, not their devices, so two separate inputs for one camera are
    // both accepted.
    return input && std::find(inputs_.begin(), inputs_.end(), input) == inputs_.end();
}

void AVCaptureSession::addInput(const std::shared_ptr<AVCaptureInput>& input) {
    if (!canAddInput(input)) {
        logProblem("the session cannot take that input");
        return;
    }
    inputs_.push_back(input);
    // Outputs added before the camera learn of it here, and later ones in addOutput(), so inputs
    // and outputs may be added in either order.
    if (capturesCamera())
        for (auto& o : outputs_)
            if (auto m = std::dynamic_pointer_cast<AVCaptureMetadataOutput>(o)) m->hasCamera_ = true;
}

bool AVCaptureSession::canAddOutput(const std::shared_ptr<AVCaptureOutput>& output) const {
    // An output that already has a connection belongs to a session, so a second session refuses it
    // too.
    return output && !output->connection_ && std::find(outputs_.begin(), outputs_.end(), output) == outputs_.end();
}

void AVCaptureSession::addOutput(const std::shared_ptr<AVCaptureOutput>& output) {
    if (!canAddOutput(output)) {
        logProblem("the session cannot take that output");
        return;
    }
    output->connection_ = std::make_shared<AVCaptureConnection>();
    outputs_.push_back(output);
    if (auto m = std::dynamic_pointer_cast<AVCaptureMetadataOutput>(output)) m->hasCamera_ = capturesCamera();
}

// A microphone input alone does not count: such a session may run, but it gets no frames and does
// not keep the torch lit.
bool AVCaptureSession::capturesCamera() const {
    for (auto& i : inputs_)
        if (auto d = std::dynamic_pointer_cast<AVCaptureDeviceInput>(i); d && d->device() &&
                                                                          d->device()->mediaType() == AVMediaTypeVideo)
            return true;
    return false;
}

void AVCaptureSession::startRunning() {
    if (running_) return;
    running_ = true;
    // The session must be owned by a shared_ptr. Otherwise weak_from_this() yields an expired
    // entry, which runningSessions() drops, and no frame arrives.
    CaptureDevices::shared().running.push_back(weak_from_this());
}

// A session dropped without stopRunning() still gives up the torch. Its weak entry can no longer
// be locked by now, so `this` serves just for comparison.
AVCaptureSession::~AVCaptureSession() {
    if (running_) CaptureDevices::shared().cameraMayHaveStopped(this);
}

void AVCaptureSession::stopRunning() {
    if (!running_) return;
    // Cleared before the torch check, which looks at isRunning(). Reports already queued are not
    // withdrawn and can still reach the delegate after this returns.
    running_ = false;
    CaptureDevices::shared().cameraMayHaveStopped(this);
}

std::shared_ptr<AVCaptureVideoPreviewLayer> AVCaptureVideoPreviewLayer::layerWithSession(
    std::shared_ptr<AVCaptureSession> session) {
    auto layer = std::make_shared<AVCaptureVideoPreviewLayer>();
    layer->session_ = std::move(session);
    return layer;
}

// ---------------------------------------------------------------------------

namespace CaptureSimulator {

// Forgets the running sessions without stopping them: one that survives gets no more frames until
// it is stopped and started again. inFlight is left alone because queued reports will still lower
// it, and zeroing it would make it negative.
void reset() {
    auto& d = CaptureDevices::shared();
    d.devices.clear();
    d.torchAvailable = true;
    d.lockAvailable = true;
    d.running.clear();
    d.codes.clear();
    d.framesLeft = 0;
    // Raised rather than set to zero, since a tick scheduled earlier could match a number that is
    // used again.
    ++d.holdGeneration;
    d.reportedFrames = 0;
}

std::vector<std::shared_ptr<AVMetadataMachineReadableCodeObject>> holdPicture(const std::shared_ptr<UIImage>& picture,
                                                                               double seconds) {
    auto& d = CaptureDevices::shared();
    // Without a picture there are no codes, yet the hold still runs for its time and
    // isHoldingPicture() answers true.
    d.codes = picture ? readCodes(*picture) : std::vector<std::shared_ptr<AVMetadataMachineReadableCodeObject>>{};
    // Rounds to whole frames: 2.4 intervals give 2, less than half an interval gives none, and a
    // negative time counts as zero.
    d.framesLeft = std::max(0L, std::lround(seconds / kFrameInterval));
    // The new generation ends any earlier hold. Even the first frame goes through
    // dispatchMainAsync() instead of being delivered directly from this call.
    d.scheduleFrame(++d.holdGeneration, 0);
    return d.codes;
}

bool isHoldingPicture() { return CaptureDevices::shared().framesLeft > 0; }

std::vector<std::shared_ptr<AVMetadataMachineReadableCodeObject>> readCodes(const UIImage& picture) {
    using namespace zbar;
    std::vector<std::shared_ptr<AVMetadataMachineReadableCodeObject>> found;
    int width = picture.pixelWidth(), height = picture.pixelHeight();
    if (width <= 0 || height <= 0) return found;
    // Grey levels over white, as the camera would see a label.
    std::vector<uint8_t> rgba = picture.rgbaBytes();
    std::vector<uint8_t> grey(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (size_t i = 0; i < grey.size(); ++i) {
        const uint8_t* p = &rgba[i * 4];
        double alpha = p[3] / 255.0;
        // A half-transparent red (255, 0, 0, 128) gives about 38 from its colour and 127 from the
        // white behind it, so 165. A fully transparent pixel becomes 255 whatever its colour bytes
        // are.
        double luma = (0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]) * alpha + 255.0 * (1 - alpha);
        grey[i] = static_cast<uint8_t>(std::clamp(luma, 0.0, 255.0));
    }
    zbar_image_scanner_t* scanner = zbar_image_scanner_create();
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 1);
    // The bytes as the code holds them (the application writes UTF-8).
    zbar_image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_BINARY, 1);
    zbar_image_t* image = zbar_image_create();
    // Y800 is one grey byte per pixel without row padding, which is how `grey` is laid out.
    zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image, static_cast<unsigned>(width), static_cast<unsigned>(height));
    // zbar keeps the pointer without copying, and the null handler leaves the memory to us. `grey`
    // must therefore outlive the image and stay unresized.
    zbar_image_set_data(image, grey.data(), grey.size(), nullptr);
    // Zero means nothing was found and a negative result is an error; both end in an empty list.
    if (zbar_scan_image(scanner, image) > 0) {
        for (const zbar_symbol_t* symbol = zbar_image_first_symbol(image); symbol;
             symbol = zbar_symbol_next(symbol)) {
            // Built with the length because binary QR data may contain zero bytes. The copy is
            // needed since the symbols go away with the image.
            std::string text(zbar_symbol_get_data(symbol), zbar_symbol_get_data_length(symbol));
            found.push_back(
                std::make_shared<AVMetadataMachineReadableCodeObject>(kindOf(zbar_symbol_get_type(symbol)), text));
        }
    }
    zbar_image_destroy(image);
    zbar_image_scanner_destroy(scanner);
    return found;
}

// Draws a test label that readCodes() can read back. It returns null for empty text, a module size
// below one, or text too long for a QR code.
std::shared_ptr<UIImage> qrCodePicture(const std::string& text, int moduleSize) {
    if (moduleSize <= 0 || text.empty()) return nullptr;
    QRcode* code = QRcode_encodeData(static_cast<int>(text.size()), reinterpret_cast<const unsigned char*>(text.data()),
                                     0, QR_ECLEVEL_M);
    if (!code) return nullptr;
    // The QR standard asks for four light modules around the code so that scanners can find its
    // edge.
    constexpr int kQuietModules = 4;
    int modules = code->width + 2 * kQuietModules;
    // A code of 21 modules at module size 3 gives (21 + 8) * 3 = 87 pixels a side.
    int size = modules * moduleSize;
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 255);
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x) {
            if (!(code->data[y * code->width + x] & 1)) continue;
            for (int dy = 0; dy < moduleSize; ++dy)
                for (int dx = 0; dx < moduleSize; ++dx) {
                    // At module size 3, column 0 covers pixels 12 to 14, just after the quiet
                    // zone.
                    size_t px = static_cast<size_t>((x + kQuietModules) * moduleSize + dx);
                    size_t py = static_cast<size_t>((y + kQuietModules) * moduleSize + dy);
                    uint8_t* p = &rgba[(py * static_cast<size_t>(size) + px) * 4];
                    p[0] = p[1] = p[2] = 0;
                }
        }
    QRcode_free(code);
    return UIImage::imageWithRGBA(size, size, rgba);
}

// Checks isRunning() again because the list may still hold sessions that were stopped.
bool hasRunningCameraSession() {
    for (auto& s : CaptureDevices::shared().runningSessions())
        if (s->isRunning() && s->capturesCamera()) return true;
    return false;
}

int reportedFrameCount() { return CaptureDevices::shared().reportedFrames; }

// Includes reports still waiting in a queue; at zero, the delegate calls handed out so far have
// returned.
int reportsInFlight() { return CaptureDevices::shared().inFlight.load(); }

// Changes what the camera supports from now on, but leaves a torch mode that is already set.
void setTorchAvailable(bool available) { CaptureDevices::shared().torchAvailable = available; }

// Affects later attempts to lock; a device that is already locked stays so.
void setConfigurationLockAvailable(bool available) { CaptureDevices::shared().lockAvailable = available; }

}  // namespace CaptureSimulator
