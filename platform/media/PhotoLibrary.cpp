/*
 * Keeps a photo library as picture files plus a JSON index, and serves assets, image data and
 * scaled images from it. Saving encodes or takes picture bytes, writes the file, then rewrites the
 * index; fetching reloads the index, filters it and sorts the result. PhotoStore does the file
 * work, with one mutex around each index read or read-and-rewrite. Fetches return nothing without
 * library access, while album saves and change blocks first ask for access if it is undecided.
 * Image requests read the file when they are delivered, either inside the call or on the main
 * queue.
 */
#include "platform/media/PhotoLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/PrivateFiles.h"
#include "platform/core/BoundedJSON.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Foundation.h"
#include "platform/graphics/UIImage.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr double kAlbumJpegQuality = 0.9;

// Gives no value for a path that is missing, not a regular file or cannot be opened. An empty file
// gives an empty vector instead, so callers can tell the two apart.
std::optional<std::vector<uint8_t>> readBytes(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Tests the start of the PNG signature. Callers treat anything that fails it as JPEG, both for the
// file extension and for the reported type.
bool isPng(const std::vector<uint8_t>& d) { return d.size() >= 4 && d[0] == 0x89 && d[1] == 'P' && d[2] == 'N'; }

// Builds an uppercase random UUID followed by a fixed suffix. The literal 4 marks version 4, and
// OR-ing 0x8000 onto 14 random bits keeps the fourth group between 8000 and BFFF, the standard
// variant. The text is 43 characters long, so it fits the buffer.
std::string newIdentifier() {
    static std::mutex mutex;
    static std::mt19937_64 rng{std::random_device{}()};
    // The generator is shared and changes with each draw, so draws are serialised.
    std::lock_guard<std::mutex> lock(mutex);
    uint64_t a = rng(), b = rng();
    char text[64];
    std::snprintf(text, sizeof text, "%08X-%04X-4%03X-%04X-%012llX/L0/001", uint32_t(a >> 32), uint32_t(a >> 16) & 0xFFFF,
                  uint32_t(a) & 0xFFF, uint32_t(0x8000 | ((b >> 48) & 0x3FFF)),
                  static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFULL));
    return text;
}

NSError libraryError(long code, const std::string& description) {
    return NSError::errorWithDomain(PHPhotosErrorDomain, code, {{NSLocalizedDescriptionKey, description}});
}

}  // namespace

// The library's files and index, under the current data root. The index is
// read for every operation, so a new data root (a new test, another device)
// is a new library.
struct PhotoStore {
    // This mutex is not recursive. add and all take it themselves, while load and save rely on
    // their caller holding it, so neither add nor all may be called with it held.
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static fs::path mediaRoot() { return fs::path(DevicePaths::dataRoot()) / "Media"; }
    static fs::path pictureFolder() { return mediaRoot() / "DCIM" / "100APPLE"; }
    static fs::path indexFile() { return mediaRoot() / "PhotoData" / "assets.json"; }

    // Callers hold the mutex.
    static std::vector<PHAsset> load() {
        std::vector<PHAsset> assets;
        std::ifstream in(indexFile());
        if (!in) return assets;
        std::stringstream text;
        text << in.rdbuf();
        // Text that yields no value becomes a null JSON value, which fails the array test below,
        // so it reads as an empty library just as a missing index does.
        json index = BoundedJSON::parse(text.str()).value_or(json());
        if (!index.is_array()) return assets;
        for (const auto& entry : index) {
            // An entry without an identifier or a file name is skipped; the other fields fall back
            // to defaults when absent.
            if (!entry.is_object() || !entry.contains("id") || !entry.contains("file")) continue;
            PHAsset a;
            a.localIdentifier_ = entry.value("id", "");
            // The index stores just the file name, and the full path is rebuilt under the current
            // data root, so the library still resolves when its folder moves.
            a.filePath_ = (pictureFolder() / entry.value("file", "")).string();
            a.creationDate_ = entry.value("created", 0.0);
            a.sequence_ = entry.value("seq", uint64_t(0));
            a.mediaType_ = static_cast<PHAssetMediaType>(entry.value("type", int(PHAssetMediaTypeImage)));
            a.pixelWidth_ = entry.value("width", 0);
            a.pixelHeight_ = entry.value("height", 0);
            assets.push_back(std::move(a));
        }
        return assets;
    }

    // Rewrites the whole index from the list given, so the caller must pass the complete library,
    // not just the new assets.
    static bool save(const std::vector<PHAsset>& assets) {
        json index = json::array();
        for (const auto& a : assets)
            index.push_back({{"id", a.localIdentifier_},
                             {"file", fs::path(a.filePath_).filename().string()},
                             {"created", a.creationDate_},
                             {"seq", a.sequence_},
                             {"type", int(a.mediaType_)},
                             {"width", a.pixelWidth_},
                             {"height", a.pixelHeight_}});
        // Written aside and renamed, so a crash never leaves half an index.
        return PrivateFiles::ensureFolder(indexFile().parent_path().string()) &&
               PrivateFiles::writeAtomically(indexFile().string(), index.dump(1));
    }

    // Stores a picture's bytes as a new asset.
    static std::optional<PHAsset> add(const std::vector<uint8_t>& data, std::string* failure) {
        // The bytes are checked before the lock is taken and before anything is written, so data
        // that is not a picture leaves the library untouched.
        auto meta = ImageMetadataIO::read(data);
        if (!meta) {
            if (failure) *failure = "The data is not a picture.";
            return std::nullopt;
        }
        std::lock_guard<std::mutex> lock(mutex());
        auto assets = load();
        // The next number follows the highest in use, not the count, so gaps cannot lead to a name
        // already in the index. If the highest is 7, the new picture gets 8 and, as a JPEG, the
        // name IMG_0008.JPG. Past 9999 the name simply grows a digit.
        uint64_t seq = 0;
        for (const auto& a : assets) seq = std::max(seq, a.sequence_);
        ++seq;
        // Photographs of customers' premises: the user's alone.
        PrivateFiles::ensureFolder(pictureFolder().string());
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%04llu.%s", static_cast<unsigned long long>(seq),
                      isPng(data) ? "PNG" : "JPG");
        fs::path file = pictureFolder() / name;
        // The picture is written before the index, so the index does not come to name a file whose
        // write failed.
        if (!PrivateFiles::writeAtomically(file.string(), data.data(), data.size())) {
            if (failure) *failure = "The picture could not be written.";
            return std::nullopt;
        }
        PHAsset a;
        a.localIdentifier_ = newIdentifier();
        a.filePath_ = file.string();
        a.creationDate_ = Clock::wallTime();
        a.sequence_ = seq;
        a.mediaType_ = PHAssetMediaTypeImage;
        // EXIF orientations 5 to 8 turn the picture by a quarter, so width and height swap to
        // match how it is shown: 4032 by 3024 stored with orientation 6 is recorded as 3024 by
        // 4032.
        bool turned = meta->orientation >= 5;
        a.pixelWidth_ = turned ? meta->pixelHeight : meta->pixelWidth;
        a.pixelHeight_ = turned ? meta->pixelWidth : meta->pixelHeight;
        assets.push_back(a);
        // Without an index entry the picture could not be found, so its file is removed again. The
        // error code form keeps a failed removal from throwing, and the index failure is what gets
        // reported.
        if (!save(assets)) {
            std::error_code ec;
            fs::remove(file, ec);
            if (failure) *failure = "The library index could not be written.";
            return std::nullopt;
        }
        return a;
    }

    // Returns copies in the order the pictures were added, without checking access; fetch does
    // that.
    static std::vector<PHAsset> all() {
        std::lock_guard<std::mutex> lock(mutex());
        auto assets = load();
        std::stable_sort(assets.begin(), assets.end(),
                         [](const PHAsset& x, const PHAsset& y) { return x.sequence_ < y.sequence_; });
        return assets;
    }

    static void sort(std::vector<PHAsset>& assets, const PHFetchOptions& options) {
        // The descriptors are applied from last to first with a stable sort, so the first one has
        // the final say. Keys other than creationDate are ignored, and with no usable descriptor
        // the order from all() stays.
        for (auto it = options.sortDescriptors.rbegin(); it != options.sortDescriptors.rend(); ++it) {
            if (it->key != "creationDate") continue;
            bool ascending = it->ascending;
            // Pictures of the same instant keep the order they were added in.
            std::stable_sort(assets.begin(), assets.end(), [ascending](const PHAsset& x, const PHAsset& y) {
                if (x.creationDate_ != y.creationDate_)
                    return ascending ? x.creationDate_ < y.creationDate_ : x.creationDate_ > y.creationDate_;
                // A tie in date follows the same direction as the dates: for two pictures of one
                // instant with sequences 3 and 4, ascending gives 3, 4 and descending gives 4, 3.
                return ascending ? x.sequence_ < y.sequence_ : x.sequence_ > y.sequence_;
            });
        }
    }

    static std::vector<PHAsset> fetch(const std::function<bool(const PHAsset&)>& keep, const PHFetchOptions& options) {
        // A fetch does not prompt. An undecided or refused status gives an empty list, which looks
        // the same to the caller as an empty library.
        if (!MediaAccess::photoLibraryAccessible(MediaAccess::photoLibraryAuthorizationStatus())) return {};
        std::vector<PHAsset> found;
        // all() has released the mutex by the time keep runs, so the filter works on copies and
        // holds up no other library operation.
        for (auto& a : all())
            if (keep(a)) found.push_back(std::move(a));
        sort(found, options);
        return found;
    }
};

// ---------------------------------------------------------------------------

std::string PHAsset::fileURL() const { return filePath_.empty() ? "" : "file://" + filePath_; }

std::vector<PHAsset> PHAsset::fetchAssetsWithMediaType(PHAssetMediaType mediaType, const PHFetchOptions& options) {
    return PhotoStore::fetch([mediaType](const PHAsset& a) { return a.mediaType() == mediaType; }, options);
}

std::vector<PHAsset> PHAsset::fetchAssetsWithOptions(const PHFetchOptions& options) {
    return PhotoStore::fetch([](const PHAsset&) { return true; }, options);
}

std::vector<PHAsset> PHAsset::fetchAssetsWithLocalIdentifiers(const std::vector<std::string>& identifiers,
                                                              const PHFetchOptions& options) {
    // Capturing the identifiers by reference is enough because fetch runs the filter before it
    // returns. The result follows the sort options, not the order of the identifiers; an unknown
    // identifier gives nothing and a repeated one gives its asset once.
    return PhotoStore::fetch(
        [&identifiers](const PHAsset& a) {
            return std::find(identifiers.begin(), identifiers.end(), a.localIdentifier()) != identifiers.end();
        },
        options);
}

// ---------------------------------------------------------------------------

PHImageManager& PHImageManager::defaultManager() {
    static PHImageManager manager;
    return manager;
}

void PHImageManager::requestImageDataForAsset(const PHAsset& asset, const PHImageRequestOptions& options,
                                              DataHandler handler) {
    if (!handler) return;
    // Asset and handler are captured by value because the block may run after this call has
    // returned. The file is read when the block runs, so a picture removed in between is reported
    // as missing.
    auto deliver = [asset, handler] {
        PHImageInfo info{{PHImageFileURLKey, asset.fileURL()}};
        auto data = readBytes(asset.filePath());
        if (!data) {
            info[PHImageErrorKey] = libraryError(PHPhotosErrorMissingResource, "The picture's data is missing.")
                                        .localizedDescription();
            handler({}, "", info);
            return;
        }
        handler(*data, isPng(*data) ? "public.png" : "public.jpeg", info);
    };
    // A synchronous request calls the handler on the caller's thread before returning; otherwise
    // it runs later on the main queue.
    if (options.synchronous)
        deliver();
    else
        dispatchMainAsync(deliver);
}

namespace {

// The quick low-resolution image that an opportunistic request shows first.
constexpr double kQuickImageReduction = 0.25;

std::shared_ptr<UIImage> reduced(const std::shared_ptr<UIImage>& image, double factor) {
    // Each side is rounded and kept to at least one pixel: at 0.25, 4000 by 3000 gives 1000 by
    // 750, while a side of 1 would round to 0 and is raised to 1.
    double pw = std::max(1.0, std::round(image->pixelWidth() * factor));
    double ph = std::max(1.0, std::round(image->pixelHeight() * factor));
    return image->scaledToSize(CGSizeMake(pw, ph), 1.0);
}

// The picture at the size a request asks for (never larger than itself); a
// JPEG is decoded only as large as that size needs.
std::shared_ptr<UIImage> imageAtSize(const std::shared_ptr<UIImage>& full, CGSize target, PHImageContentMode mode) {
    double w = full->pixelWidth(), h = full->pixelHeight();
    double factor = 1.0;
    // A target with a zero or negative side sets no limit, so the full picture is returned.
    if (target.width > 0 && target.height > 0) {
        // Fill takes the larger ratio and fit the smaller, and neither crops. For 4000 by 3000 and
        // a target of 400 by 400, fit uses 0.1 and gives 400 by 300; fill uses 0.1333 and gives
        // 533 by 400.
        factor = mode == PHImageContentModeAspectFill ? std::max(target.width / w, target.height / h)
                                                      : std::min(target.width / w, target.height / h);
    }
    if (factor >= 1.0) return full;
    return reduced(full, factor);
}

// One request's picture, made by whichever of its deliveries runs first.
struct RequestedImage {
    // Set before the file is read, so a failed attempt also counts as made and is not repeated by
    // the next delivery.
    bool made = false;
    std::shared_ptr<UIImage> image;
    PHImageInfo info;
};

}  // namespace

void PHImageManager::requestImageForAsset(const PHAsset& asset, CGSize targetSize, PHImageContentMode contentMode,
                                          const PHImageRequestOptions& options, ImageHandler handler) {
    if (!handler) return;
    // Copies of make share this object, so the quick and final deliveries use one read and one
    // decode. It has no lock: a synchronous request has a single delivery, and the others both run
    // on the main queue.
    auto request = std::make_shared<RequestedImage>();
    auto make = [asset, targetSize, contentMode, request]() -> RequestedImage& {
        if (request->made) return *request;
        request->made = true;
        request->info[PHImageFileURLKey] = asset.fileURL();
        auto data = readBytes(asset.filePath());
        std::shared_ptr<UIImage> full = data ? UIImage::imageWithData(std::move(*data)) : nullptr;
        // A missing file and bytes that do not decode end here alike, with a null image and the
        // error in the info.
        if (!full) {
            request->info[PHImageErrorKey] =
                libraryError(PHPhotosErrorMissingResource, "The picture's data is missing.").localizedDescription();
            return *request;
        }
        request->image = imageAtSize(full, targetSize, contentMode);
        return *request;
    };
    auto deliverFinal = [make, handler] {
        RequestedImage& made = make();
        // The info is copied so that the degraded flag of one delivery does not end up in the
        // shared record.
        PHImageInfo info = made.info;
        info[PHImageResultIsDegradedKey] = "0";
        handler(made.image, info);
    };
    // A synchronous request gets just the final picture, even in opportunistic mode.
    if (options.synchronous) {
        deliverFinal();
        return;
    }
    // This block is queued ahead of the final one, so the handler first gets the reduced image
    // flagged "1" and then the final flagged "0". If the final is 400 by 300, the quick one is 100
    // by 75.
    if (options.deliveryMode == PHImageRequestOptionsDeliveryModeOpportunistic) {
        dispatchMainAsync([make, handler] {
            RequestedImage& made = make();
            // A picture that cannot be read gets its one failure report below.
            if (!made.image) return;
            // The final picture's pixels are made now, once, and the quick
            // one is drawn from them.
            made.image->argb();
            PHImageInfo info = made.info;
            info[PHImageResultIsDegradedKey] = "1";
            handler(reduced(made.image, kQuickImageReduction), info);
        });
    }
    dispatchMainAsync(deliverFinal);
}

// ---------------------------------------------------------------------------

PHPhotoLibrary& PHPhotoLibrary::sharedPhotoLibrary() {
    static PHPhotoLibrary library;
    return library;
}

PHAuthorizationStatus PHPhotoLibrary::authorizationStatus() { return MediaAccess::photoLibraryAuthorizationStatus(); }

void PHPhotoLibrary::requestAuthorization(std::function<void(PHAuthorizationStatus status)> handler) {
    MediaAccess::requestPhotoLibraryAuthorization(std::move(handler));
}

namespace {
// Runs `work(accessible)` on the main queue once access is decided, asking
// the user first when it is not.
void withLibraryAccess(std::function<void(bool accessible)> work) {
    // The status may be decided by another caller between this check and the request. That is
    // harmless, since the request then reports the existing status without a prompt.
    if (MediaAccess::photoLibraryAuthorizationStatus() == PHAuthorizationStatusNotDetermined) {
        MediaAccess::requestPhotoLibraryAuthorization(
            [work = std::move(work)](PHAuthorizationStatus status) { work(MediaAccess::photoLibraryAccessible(status)); });
        return;
    }
    // Queued even though access is already decided, so work does not run inside the call on either
    // path. The status is read when the block runs, so a change made in the meantime counts.
    dispatchMainAsync([work = std::move(work)] {
        work(MediaAccess::photoLibraryAccessible(MediaAccess::photoLibraryAuthorizationStatus()));
    });
}
}  // namespace

void PHPhotoLibrary::performChanges(std::function<void()> changes, ChangeCompletion completionHandler) {
    withLibraryAccess([changes = std::move(changes), completion = std::move(completionHandler)](bool accessible) {
        if (!accessible) {
            if (completion)
                completion(false, libraryError(PHPhotosErrorAccessUserDenied, "Access to the photo library was denied."));
            return;
        }
        // The changes run on the main queue and finish before the completion is called. An empty
        // changes function still completes with success.
        if (changes) changes();
        if (completion) completion(true, std::nullopt);
    });
}

void UIImageWriteToSavedPhotosAlbum(const std::shared_ptr<UIImage>& image, SavedPhotosAlbumCompletion completion) {
    withLibraryAccess([image, completion = std::move(completion)](bool accessible) {
        // Each path below reports once and returns. A failure carries an error and an empty
        // identifier, a success no error and the new asset's identifier. Capturing by reference
        // works because report is used only within this block.
        auto report = [&](const std::optional<NSError>& error, const std::string& id) {
            if (completion) completion(error, id);
        };
        if (!accessible) {
            report(libraryError(PHPhotosErrorAccessUserDenied, "Access to the photo library was denied."), "");
            return;
        }
        // The picture is encoded again here whatever its source, so album saves are stored as
        // JPEG. Encoding and writing both take place on the main queue.
        std::vector<uint8_t> jpeg = UIImageJPEGRepresentation(image, kAlbumJpegQuality);
        if (jpeg.empty()) {
            report(libraryError(-1, "There is no picture to save."), "");
            return;
        }
        // add fills this in on each path where it returns no asset, so the error below has a
        // description.
        std::string failure;
        auto asset = PhotoStore::add(jpeg, &failure);
        if (!asset) {
            report(libraryError(-1, failure), "");
            return;
        }
        report(std::nullopt, asset->localIdentifier());
    });
}

namespace PhotoLibrarySimulator {

// Adds straight to the store on the calling thread, without the access check or prompt of an album
// save. The bytes are kept as given, so a PNG stays a PNG, and a failure gives no value and no
// reason.
std::optional<PHAsset> addImageData(const std::vector<uint8_t>& data) { return PhotoStore::add(data, nullptr); }

// Lists the library whatever the access status, so a test can see what was saved even while
// fetches return nothing.
std::vector<PHAsset> allAssets() { return PhotoStore::all(); }

}  // namespace PhotoLibrarySimulator
