// The image pickers of the simulated device: the platform's picker on the
// camera or the photo library, and the multi-photo library picker.
//
// A picker is a screen: the application presents it, the user takes or
// chooses a photo (or cancels) and the picker tells its delegate, which
// dismisses it. Here the user is played by tests and the console through
// ImagePickerSimulator: `photo FILE` in the console supplies the picture the
// next pick delivers.
//
// The camera: a shot is a JPEG with the EXIF capture date ("DateTimeOriginal",
// the device's local time of the shot) and the picker hands the delegate the
// full-size picture, its metadata and, when editing is allowed, the square
// the user kept. The camera writes nothing to the library: an application
// that wants the shot there writes it itself (UIImageWriteToSavedPhotosAlbum).
// A shot needs camera access; without it the camera delivers nothing.
//
// The library pickers hand over assets of the device's photo library. A
// supplied picture is first added to the library (as if it had been there),
// then chosen. The multi-photo picker needs library access: while access is
// not decided it asks when it appears; without access it offers nothing.
//
// Delegates are held weakly. Every call of a delegate runs on the main
// thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/UIViewController.h"

class UIImage;
class UIImagePickerController;
class QBImagePickerController;

enum UIImagePickerControllerSourceType {
    UIImagePickerControllerSourceTypePhotoLibrary = 0,
    UIImagePickerControllerSourceTypeCamera = 1,
    UIImagePickerControllerSourceTypeSavedPhotosAlbum = 2,
};

enum UIImagePickerControllerCameraCaptureMode {
    UIImagePickerControllerCameraCaptureModePhoto = 0,
    UIImagePickerControllerCameraCaptureModeVideo = 1,
};

// The media type of still pictures.
inline constexpr const char* kUTTypeImage = "public.image";
// The metadata dictionary of the EXIF values and its capture-date key.
inline constexpr const char* kCGImagePropertyExifDictionary = "{Exif}";
inline constexpr const char* kCGImagePropertyExifDateTimeOriginal = "DateTimeOriginal";

// The metadata of a camera shot: its orientation and its dictionaries by
// name ("{Exif}" holds "DateTimeOriginal" as "yyyy:MM:dd HH:mm:ss").
struct UIImagePickerMediaMetadata {
    int orientation = 1;
    std::map<std::string, std::map<std::string, std::string>> dictionaries;

    // A value of a dictionary; nothing when either is absent.
    std::optional<std::string> value(const std::string& dictionary, const std::string& key) const;
    // The EXIF capture date; nothing when the shot has none.
    std::optional<std::string> dateTimeOriginal() const {
        return value(kCGImagePropertyExifDictionary, kCGImagePropertyExifDateTimeOriginal);
    }
};

// What a picker hands its delegate (the platform's info dictionary, one
// field per key).
struct UIImagePickerMediaInfo {
    // UIImagePickerControllerMediaType.
    std::string mediaType = kUTTypeImage;
    // UIImagePickerControllerOriginalImage: the full picture as taken or stored.
    std::shared_ptr<UIImage> originalImage;
    // UIImagePickerControllerEditedImage and ...CropRect: the part the user
    // kept, when the picker allows editing.
    std::shared_ptr<UIImage> editedImage;
    std::optional<CGRect> cropRect;
    // UIImagePickerControllerMediaMetadata: camera shots only.
    std::optional<UIImagePickerMediaMetadata> mediaMetadata;
    // UIImagePickerControllerReferenceURL and ...PHAsset: library picks only
    // (the asset's file URL and local identifier).
    std::string referenceURL;
    std::string assetLocalIdentifier;
};

class UIImagePickerControllerDelegate {
public:
    virtual ~UIImagePickerControllerDelegate() = default;
    // The user took or chose a picture. A delegate that does not handle it
    // leaves the platform's default: the picker closes.
    virtual void imagePickerController(const std::shared_ptr<UIImagePickerController>& picker,
                                       const UIImagePickerMediaInfo& didFinishPickingMediaWithInfo);
    // The user cancelled; by default the picker closes.
    virtual void imagePickerControllerDidCancel(const std::shared_ptr<UIImagePickerController>& picker);
};

// The platform's picker of one picture from the camera or the library.
class UIImagePickerController : public UIViewController {
public:
    UIImagePickerController() = default;

    // Every source is available on the simulated device.
    static bool isSourceTypeAvailable(UIImagePickerControllerSourceType sourceType);

    UIImagePickerControllerSourceType sourceType() const { return sourceType_; }
    void setSourceType(UIImagePickerControllerSourceType sourceType) { sourceType_ = sourceType; }
    bool allowsEditing() const { return allowsEditing_; }
    void setAllowsEditing(bool allowsEditing) { allowsEditing_ = allowsEditing; }
    const std::vector<std::string>& mediaTypes() const { return mediaTypes_; }
    void setMediaTypes(std::vector<std::string> mediaTypes) { mediaTypes_ = std::move(mediaTypes); }
    UIImagePickerControllerCameraCaptureMode cameraCaptureMode() const { return captureMode_; }
    void setCameraCaptureMode(UIImagePickerControllerCameraCaptureMode mode) { captureMode_ = mode; }
    std::shared_ptr<UIImagePickerControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UIImagePickerControllerDelegate>& delegate) { delegate_ = delegate; }

    // The user takes the supplied picture (camera) or chooses it (library):
    // the delegate gets the info. False, with the reason, when the picker is
    // not on screen, no picture was supplied, it is not a picture, or the
    // camera has no access.
    bool simulatePickSuppliedImage(std::string* why = nullptr);
    // The user chooses this asset of the library (library sources only).
    bool simulatePickAsset(const PHAsset& asset, std::string* why = nullptr);
    // The user cancels.
    bool simulateCancel(std::string* why = nullptr);

    std::string screenName() const override { return "UIImagePickerController"; }

private:
    void deliver(const UIImagePickerMediaInfo& info);
    UIImagePickerControllerSourceType sourceType_ = UIImagePickerControllerSourceTypePhotoLibrary;
    bool allowsEditing_ = false;
    std::vector<std::string> mediaTypes_{kUTTypeImage};
    UIImagePickerControllerCameraCaptureMode captureMode_ = UIImagePickerControllerCameraCaptureModePhoto;
    std::weak_ptr<UIImagePickerControllerDelegate> delegate_;
};

// ---------------------------------------------------------------------------
// The multi-photo library picker.

enum QBImagePickerMediaType {
    QBImagePickerMediaTypeAny = 0,
    QBImagePickerMediaTypeImage = 1,
    QBImagePickerMediaTypeVideo = 2,
};

class QBImagePickerControllerDelegate {
public:
    virtual ~QBImagePickerControllerDelegate() = default;
    // The user confirmed the chosen assets (in the order chosen).
    virtual void qb_imagePickerController(const std::shared_ptr<QBImagePickerController>& picker,
                                          const std::vector<PHAsset>& didFinishPickingAssets) = 0;
    // The user cancelled. The picker does not close itself: the delegate
    // closes it (the default does).
    virtual void qb_imagePickerControllerDidCancel(const std::shared_ptr<QBImagePickerController>& picker);
};

class QBImagePickerController : public UIViewController {
public:
    QBImagePickerController() = default;

    std::shared_ptr<QBImagePickerControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<QBImagePickerControllerDelegate>& delegate) { delegate_ = delegate; }
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool on) { allowsMultipleSelection_ = on; }
    // 0: no limit.
    NSUInteger maximumNumberOfSelection() const { return maximumNumberOfSelection_; }
    void setMaximumNumberOfSelection(NSUInteger count) { maximumNumberOfSelection_ = count; }
    NSUInteger minimumNumberOfSelection() const { return minimumNumberOfSelection_; }
    void setMinimumNumberOfSelection(NSUInteger count) { minimumNumberOfSelection_ = count; }
    bool showsNumberOfSelectedAssets() const { return showsNumberOfSelectedAssets_; }
    void setShowsNumberOfSelectedAssets(bool on) { showsNumberOfSelectedAssets_ = on; }
    QBImagePickerMediaType mediaType() const { return mediaType_; }
    void setMediaType(QBImagePickerMediaType type) { mediaType_ = type; }

    // The assets the picker offers: the library's assets of its media type,
    // newest first; none without library access.
    std::vector<PHAsset> availableAssets() const;
    // The most the user can choose at once: one without multiple selection,
    // else the maximum (no limit at 0).
    NSUInteger selectionLimit() const;

    // The user chooses these assets and confirms. False, with the reason,
    // when the picker is not on screen, an asset is not offered, or the
    // number is outside the limits.
    bool simulatePickAssets(const std::vector<PHAsset>& assets, std::string* why = nullptr);
    // The supplied picture is added to the library, then chosen.
    bool simulatePickSuppliedImage(std::string* why = nullptr);
    bool simulateCancel(std::string* why = nullptr);

    // Asks for library access while it is not decided.
    void viewDidAppear(bool animated) override;
    std::string screenName() const override { return "QBImagePickerController"; }

private:
    std::weak_ptr<QBImagePickerControllerDelegate> delegate_;
    bool allowsMultipleSelection_ = false;
    NSUInteger maximumNumberOfSelection_ = 0;
    NSUInteger minimumNumberOfSelection_ = 0;
    bool showsNumberOfSelectedAssets_ = false;
    QBImagePickerMediaType mediaType_ = QBImagePickerMediaTypeAny;
};

// ---------------------------------------------------------------------------
// The simulated user of the pickers.
namespace ImagePickerSimulator {
// Largest picture file the simulated user can supply.
inline constexpr size_t kMaxSuppliedFileBytes = size_t(64) << 20;
// The picture (JPEG or PNG file) the next pick delivers. False, nothing
// supplied and the reason in `why` when the file cannot be opened or read,
// is a folder or anything else but a regular file, is larger than
// kMaxSuppliedFileBytes, or is not a picture.
bool setNextImage(const std::string& path, std::string* why = nullptr);
bool setNextImageData(std::vector<uint8_t> data, std::string* why = nullptr);
bool hasNextImage();
// Takes the supplied bytes (the next pick uses them up).
std::optional<std::vector<uint8_t>> takeNextImageData();
// Forgets the supplied picture (a new device).
void reset();

// The picker the user sees: the top-most presented controller of the key
// window when it is a picker; nothing otherwise.
std::shared_ptr<UIViewController> visiblePicker();
// The user takes or chooses the supplied picture in the visible picker. The
// console's `photo FILE`: setNextImage, then this.
bool pickSuppliedImage(std::string* why = nullptr);
// The user cancels the visible picker.
bool cancel(std::string* why = nullptr);

// The camera's capture date for a shot taken now: the device's local time
// as "yyyy:MM:dd HH:mm:ss".
std::string captureDateNow();
}  // namespace ImagePickerSimulator
