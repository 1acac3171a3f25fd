// The device's photo library: pictures written to the saved-photos album are
// kept as files under the data root (Media/DCIM/100APPLE) with an index
// (Media/PhotoData/assets.json), so they survive a restart of the process.
// Assets are fetched in the library's order (oldest first) or sorted by
// creation date; their data and images are requested from the image manager.
//
// Reading the library needs access (authorized or limited): without it a
// fetch finds nothing. Writing asks for access first when it is not yet
// decided. Completions and deliveries run on the main queue unless a request
// is synchronous.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/media/MediaAccess.h"
#include "platform/core/NSError.h"

class UIImage;

inline constexpr const char* PHPhotosErrorDomain = "PHPhotosErrorDomain";
// The user refused access to the library.
inline constexpr long PHPhotosErrorAccessUserDenied = 3311;
// The asset's data is gone.
inline constexpr long PHPhotosErrorMissingResource = 3303;

enum PHAssetMediaType {
    PHAssetMediaTypeUnknown = 0,
    PHAssetMediaTypeImage = 1,
    PHAssetMediaTypeVideo = 2,
    PHAssetMediaTypeAudio = 3,
};

// Sorting of a fetch. The key "creationDate" is known; other keys leave the
// library's order.
struct PHSortDescriptor {
    std::string key;
    bool ascending = true;
};

struct PHFetchOptions {
    std::vector<PHSortDescriptor> sortDescriptors;
};

// One picture of the library.
class PHAsset {
public:
    // "UUID/L0/001", stable for the asset's life.
    const std::string& localIdentifier() const { return localIdentifier_; }
    // Wall-clock seconds since 1970 (Clock::wallTime) when it was added.
    double creationDate() const { return creationDate_; }
    PHAssetMediaType mediaType() const { return mediaType_; }
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    // Where its data lies, as a path and as a "file://" URL.
    const std::string& filePath() const { return filePath_; }
    std::string fileURL() const;

    static std::vector<PHAsset> fetchAssetsWithMediaType(PHAssetMediaType mediaType,
                                                         const PHFetchOptions& options = {});
    static std::vector<PHAsset> fetchAssetsWithOptions(const PHFetchOptions& options = {});
    static std::vector<PHAsset> fetchAssetsWithLocalIdentifiers(const std::vector<std::string>& identifiers,
                                                                const PHFetchOptions& options = {});

    bool operator==(const PHAsset& other) const { return localIdentifier_ == other.localIdentifier_; }

private:
    friend struct PhotoStore;
    std::string localIdentifier_;
    double creationDate_ = 0;
    PHAssetMediaType mediaType_ = PHAssetMediaTypeImage;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    std::string filePath_;
    uint64_t sequence_ = 0;
};

// Keys of the information handed with requested images and data.
inline constexpr const char* PHImageFileURLKey = "PHImageFileURLKey";
// "1" for a quick, low-resolution image that a sharper one will follow.
inline constexpr const char* PHImageResultIsDegradedKey = "PHImageResultIsDegradedKey";
// The failure's description when nothing could be delivered.
inline constexpr const char* PHImageErrorKey = "PHImageErrorKey";
using PHImageInfo = std::map<std::string, std::string>;

enum PHImageContentMode {
    PHImageContentModeAspectFit = 0,
    PHImageContentModeAspectFill = 1,
    PHImageContentModeDefault = PHImageContentModeAspectFit,
};

enum PHImageRequestOptionsDeliveryMode {
    // Asynchronous requests first get a quick low-resolution image, then the
    // final one; synchronous requests get the final one only.
    PHImageRequestOptionsDeliveryModeOpportunistic = 0,
    PHImageRequestOptionsDeliveryModeHighQualityFormat = 1,
    PHImageRequestOptionsDeliveryModeFastFormat = 2,
};

struct PHImageRequestOptions {
    // The handler runs before the request returns, on the calling thread.
    bool synchronous = false;
    PHImageRequestOptionsDeliveryMode deliveryMode = PHImageRequestOptionsDeliveryModeOpportunistic;
};

// Asks for the largest image an asset has.
inline constexpr CGSize PHImageManagerMaximumSize{-1, -1};

class PHImageManager {
public:
    static PHImageManager& defaultManager();

    // The asset's bytes as stored ("public.jpeg" or "public.png"), with
    // PHImageFileURLKey in the information; empty bytes and PHImageErrorKey
    // when the data is gone.
    using DataHandler =
        std::function<void(const std::vector<uint8_t>& imageData, const std::string& dataUTI, const PHImageInfo& info)>;
    void requestImageDataForAsset(const PHAsset& asset, const PHImageRequestOptions& options, DataHandler handler);

    // The asset's picture at about `targetSize` pixels: aspect fit stays within
    // it, aspect fill covers it (never larger than the picture itself, never
    // cropped). Opportunistic asynchronous requests deliver twice (see above).
    using ImageHandler = std::function<void(std::shared_ptr<UIImage> image, const PHImageInfo& info)>;
    void requestImageForAsset(const PHAsset& asset, CGSize targetSize, PHImageContentMode contentMode,
                              const PHImageRequestOptions& options, ImageHandler handler);
};

class PHPhotoLibrary {
public:
    static PHPhotoLibrary& sharedPhotoLibrary();
    static PHAuthorizationStatus authorizationStatus();
    static void requestAuthorization(std::function<void(PHAuthorizationStatus status)> handler);

    // Runs a change of the library: asks for access when not yet decided,
    // then, with access, runs `changes` and reports (true, none); without it
    // reports (false, PHPhotosErrorAccessUserDenied). All on the main queue.
    using ChangeCompletion = std::function<void(bool success, const std::optional<NSError>& error)>;
    void performChanges(std::function<void()> changes, ChangeCompletion completionHandler);

private:
    PHPhotoLibrary() = default;
};

// Writes the image to the saved-photos album as a JPEG (quality 0.9), asking
// for access when not yet decided. The completion runs on the main queue with
// no error and the new asset's local identifier, or with an error (access
// refused, nothing to write, disk failure) and "".
using SavedPhotosAlbumCompletion = std::function<void(const std::optional<NSError>& error, const std::string& localIdentifier)>;
void UIImageWriteToSavedPhotosAlbum(const std::shared_ptr<UIImage>& image, SavedPhotosAlbumCompletion completion);

// The library as tests and the console fill it, without asking for access.
namespace PhotoLibrarySimulator {
// Adds a picture (JPEG or PNG bytes) created now; nothing for bytes that are
// not a picture.
std::optional<PHAsset> addImageData(const std::vector<uint8_t>& data);
// Every asset, oldest first, whatever the access.
std::vector<PHAsset> allAssets();
}  // namespace PhotoLibrarySimulator
