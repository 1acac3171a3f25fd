/*
 * Plays a user who supplies a picture and then picks it or cancels. A supplied file is read,
 * checked and kept in one mutex-guarded slot; a pick empties that slot, so another pick needs a
 * new picture. From there the bytes either become a dated camera shot that goes straight to the
 * delegate, or are added to the photo library and chosen as an asset like one already there. The
 * free functions at the end find the picker on top of the screen and pass the action to it.
 * Refused actions return false and give the reason through an optional string.
 */
#include "platform/media/ImagePicker.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/Dispatch.h"
#include "platform/media/MediaAccess.h"
#include "platform/ui/UIApplication.h"
#include "platform/graphics/UIImage.h"

namespace {

// Guards gNextImage. It is not recursive, so the functions that lock it must not call one another
// while holding it.
std::mutex gMutex;
std::optional<std::vector<uint8_t>> gNextImage;

// Lets a caller refuse in one statement; `why` may be null when the caller does not want the
// reason.
bool fail(std::string* why, const std::string& reason) {
    if (why) *why = reason;
    return false;
}

bool onScreen(const UIViewController& picker) { return picker.presentingViewController() != nullptr; }

// A camera shot of the supplied picture: JPEG bytes with the capture date.
std::vector<uint8_t> cameraShot(const std::vector<uint8_t>& supplied) {
    // Both branches return JPEG data carrying this date: a supplied JPEG is passed on as it is,
    // anything else is decoded and encoded again as JPEG at quality 0.9 first.
    std::string date = ImagePickerSimulator::captureDateNow();
    if (JpegMarkers::looksLikeJpeg(supplied)) return ImageMetadataIO::jpegWithExif(supplied, date, 1);
    return ImageMetadataIO::jpegWithExif(UIImageJPEGRepresentation(UIImage::imageWithData(supplied), 0.9), date, 1);
}

// The square the platform's editor keeps by default: the largest one in the
// middle of the picture. It is drawn only when someone looks at it, and only
// as large as they draw it.
void addEditedSquare(UIImagePickerMediaInfo& info) {
    // Leaves both the crop rectangle and the edited picture unset when there is no original or it
    // has no area.
    auto original = info.originalImage;
    if (!original) return;
    CGSize size = original->size();
    double side = std::min(size.width, size.height);
    if (side <= 0) return;
    // The rectangle is in the units of size(), not pixels. A 400 x 300 picture gives side 300, x =
    // (400 - 300) / 2 = 50 and y = 0.
    info.cropRect = CGRectMake((size.width - side) / 2, (size.height - side) / 2, side, side);
    // Rounds a partial pixel up: side 33.5 at scale 3 is 100.5 and becomes 101. The small
    // subtraction keeps a product such as 300.0000000001, off only by floating-point error, from
    // becoming 301.
    int pixels = static_cast<int>(std::ceil(side * original->scale() - 1e-9));
    // The lambda holds its own reference to the original, which therefore lives at least as long
    // as the drawing function, even after the info is gone.
    info.editedImage = UIImage::imageDrawnOnUse(pixels, pixels, original->scale(), [original](int width, int height) {
        return original->scaledAndCroppedToSize(CGSizeMake(width, height), 1.0);
    });
}

// The whole of a regular file no larger than the limit, read without
// blocking on anything else (a folder, a device, a pipe); nothing, with the
// reason, otherwise.
std::optional<std::vector<uint8_t>> readSuppliedFile(const std::string& path, std::string* why) {
    auto refuse = [&](const std::string& reason) -> std::optional<std::vector<uint8_t>> {
        if (why) *why = reason;
        return std::nullopt;
    };
    // With O_NONBLOCK, opening a pipe that has no writer returns at once instead of waiting, and
    // O_NOCTTY keeps a terminal from becoming the controlling one. The kind of file is checked
    // only after opening, on the descriptor, so the check and the reads concern the same file even
    // if the path is replaced meanwhile.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return refuse("cannot open " + path + ": " + std::strerror(errno));
    // Closes the descriptor on every return below, refusals included.
    struct FileCloser {
        int fd;
        ~FileCloser() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) return refuse("cannot read " + path + ": " + std::strerror(errno));
    if (S_ISDIR(info.st_mode)) return refuse(path + " is a folder, not a picture file");
    if (!S_ISREG(info.st_mode)) return refuse(path + " is not a regular file");
    constexpr size_t limit = ImagePickerSimulator::kMaxSuppliedFileBytes;
    const std::string tooLarge = path + " is larger than " + std::to_string(limit >> 20) + " MiB";
    // Refuses by the reported size before any buffer is allocated; the loop checks again, since
    // the file can grow while it is read.
    if (static_cast<uint64_t>(info.st_size) > limit) return refuse(tooLarge);
    // Room for one byte more than the file has: the read that finds its end
    // needs no larger buffer, and a file that grew shows.
    std::vector<uint8_t> data(static_cast<size_t>(info.st_size) + 1);
    size_t filled = 0;
    for (;;) {
        // Reached only when the file outgrew its reported size. The cap of limit + 1 still leaves
        // room for the one byte that proves the file too large. There must be free space before
        // each read, because a read of zero bytes returns 0 and would pass for the end of the
        // file.
        if (filled == data.size()) data.resize(std::min(limit + 1, data.size() * 2));
        ssize_t n = ::read(fd, data.data() + filled, data.size() - filled);
        // A signal interrupted the read before it got any data; try again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return refuse("cannot read " + path + ": " + std::strerror(errno));
        if (n == 0) break;
        filled += static_cast<size_t>(n);
        if (filled > limit) return refuse(tooLarge);
    }
    // Drops the spare room: a 10-byte file has an 11-byte buffer, of which 10 are kept. An empty
    // file gives an empty vector, not a refusal.
    data.resize(filled);
    return data;
}

}  // namespace

std::optional<std::string> UIImagePickerMediaMetadata::value(const std::string& dictionary,
                                                             const std::string& key) const {
    // Looks up with find, since operator[] would insert missing entries and cannot be used on a
    // const map.
    auto d = dictionaries.find(dictionary);
    if (d == dictionaries.end()) return std::nullopt;
    auto v = d->second.find(key);
    if (v == d->second.end()) return std::nullopt;
    return v->second;
}

// ---------------------------------------------------------------------------

void UIImagePickerControllerDelegate::imagePickerController(const std::shared_ptr<UIImagePickerController>& picker,
                                                            const UIImagePickerMediaInfo&) {
    if (picker) picker->dismissViewControllerAnimated(true);
}

void UIImagePickerControllerDelegate::imagePickerControllerDidCancel(
    const std::shared_ptr<UIImagePickerController>& picker) {
    if (picker) picker->dismissViewControllerAnimated(true);
}

bool UIImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceType) { return true; }

void UIImagePickerController::deliver(const UIImagePickerMediaInfo& info) {
    // `self` is passed to the delegate, and `d` keeps the weakly held delegate alive for the
    // length of the call. With no delegate left, the picker closes itself.
    auto self = sharedAs<UIImagePickerController>();
    if (auto d = delegate())
        d->imagePickerController(self, info);
    else
        dismissViewControllerAnimated(true);
}

bool UIImagePickerController::simulatePickSuppliedImage(std::string* why) {
    if (!onScreen(*this)) return fail(why, "the picker is not on screen");
    if (!ImagePickerSimulator::hasNextImage()) return fail(why, "no photo supplied (photo FILE)");
    if (sourceType_ != UIImagePickerControllerSourceTypeCamera) {
        // Taking the picture empties the slot, so it is used up even if the library then refuses
        // it. The new asset goes through simulatePickAsset, the same path as any other library
        // pick.
        auto data = ImagePickerSimulator::takeNextImageData();
        auto asset = data ? PhotoLibrarySimulator::addImageData(*data) : std::nullopt;
        if (!asset) return fail(why, "the supplied file is not a picture");
        return simulatePickAsset(*asset, why);
    }
    // Checked before the picture is taken, so a refusal here leaves it supplied for a later try.
    if (AVCaptureDevice::authorizationStatusForMediaType(AVMediaTypeVideo) != AVAuthorizationStatusAuthorized)
        return fail(why, "the camera has no access");
    auto data = ImagePickerSimulator::takeNextImageData();
    std::vector<uint8_t> shot = data ? cameraShot(*data) : std::vector<uint8_t>{};
    // Frees the supplied bytes, which can be as large as the file limit, before the shot is read
    // and decoded.
    data.reset();
    UIImagePickerMediaMetadata metadata;
    // Reads the metadata back from the finished shot, so what the delegate gets matches the bytes
    // of the picture. This must come before the bytes are moved into the image below.
    if (auto read = ImageMetadataIO::read(shot)) {
        metadata.orientation = read->orientation;
        if (read->dateTimeOriginal)
            metadata.dictionaries[kCGImagePropertyExifDictionary][kCGImagePropertyExifDateTimeOriginal] =
                *read->dateTimeOriginal;
    }
    UIImagePickerMediaInfo info;
    info.originalImage = UIImage::imageWithData(std::move(shot));
    if (!info.originalImage) return fail(why, "the supplied file is not a picture");
    info.mediaMetadata = metadata;
    if (allowsEditing_) addEditedSquare(info);
    deliver(info);
    return true;
}

bool UIImagePickerController::simulatePickAsset(const PHAsset& asset, std::string* why) {
    if (!onScreen(*this)) return fail(why, "the picker is not on screen");
    if (sourceType_ == UIImagePickerControllerSourceTypeCamera) return fail(why, "the camera offers no library");
    std::vector<uint8_t> bytes;
    PHImageRequestOptions options;
    // The callback writes to the local `bytes`, which is used right after the request, so the
    // request has to finish before it returns.
    options.synchronous = true;
    PHImageManager::defaultManager().requestImageDataForAsset(
        asset, options, [&bytes](const std::vector<uint8_t>& data, const std::string&, const PHImageInfo&) {
            bytes = data;
        });
    UIImagePickerMediaInfo info;
    info.originalImage = UIImage::imageWithData(std::move(bytes));
    if (!info.originalImage) return fail(why, "the asset has no picture");
    info.referenceURL = asset.fileURL();
    info.assetLocalIdentifier = asset.localIdentifier();
    if (allowsEditing_) addEditedSquare(info);
    deliver(info);
    return true;
}

bool UIImagePickerController::simulateCancel(std::string* why) {
    if (!onScreen(*this)) return fail(why, "the picker is not on screen");
    auto self = sharedAs<UIImagePickerController>();
    if (auto d = delegate())
        d->imagePickerControllerDidCancel(self);
    else
        dismissViewControllerAnimated(true);
    return true;
}

// ---------------------------------------------------------------------------

void QBImagePickerControllerDelegate::qb_imagePickerControllerDidCancel(
    const std::shared_ptr<QBImagePickerController>& picker) {
    if (picker) picker->dismissViewControllerAnimated(true);
}

std::vector<PHAsset> QBImagePickerController::availableAssets() const {
    PHFetchOptions options;
    // False means descending, which puts the newest first.
    options.sortDescriptors.push_back({"creationDate", false});
    switch (mediaType_) {
        case QBImagePickerMediaTypeImage:
            return PHAsset::fetchAssetsWithMediaType(PHAssetMediaTypeImage, options);
        case QBImagePickerMediaTypeVideo:
            return PHAsset::fetchAssetsWithMediaType(PHAssetMediaTypeVideo, options);
        case QBImagePickerMediaTypeAny:
            // No filter by type: falls out of the switch to the fetch of all assets.
            break;
    }
    return PHAsset::fetchAssetsWithOptions(options);
}

NSUInteger QBImagePickerController::selectionLimit() const {
    // Without multiple selection the limit is 1 whatever maximum was set.
    if (!allowsMultipleSelection_) return 1;
    return maximumNumberOfSelection_;
}

void QBImagePickerController::viewDidAppear(bool animated) {
    UIViewController::viewDidAppear(animated);
    if (MediaAccess::photoLibraryAuthorizationStatus() == PHAuthorizationStatusNotDetermined)
        MediaAccess::requestPhotoLibraryAuthorization([](PHAuthorizationStatus) {});
}

bool QBImagePickerController::simulatePickAssets(const std::vector<PHAsset>& assets, std::string* why) {
    if (!onScreen(*this)) return fail(why, "the picker is not on screen");
    // Refused even when the minimum is 0: confirming takes at least one asset.
    if (assets.empty()) return fail(why, "nothing chosen");
    NSUInteger limit = selectionLimit();
    // A limit of 0 skips this check. With a limit of 3, three assets pass and four are refused.
    if (limit > 0 && assets.size() > limit)
        return fail(why, "at most " + std::to_string(limit) + " photo(s) can be chosen");
    if (assets.size() < minimumNumberOfSelection_)
        return fail(why, "at least " + std::to_string(minimumNumberOfSelection_) + " photo(s) must be chosen");
    // Fetched once, then each chosen asset must be in it; a single one that is not refuses the
    // whole choice before the delegate hears of it.
    auto offered = availableAssets();
    for (const auto& a : assets)
        if (std::find(offered.begin(), offered.end(), a) == offered.end())
            return fail(why, "the picker does not offer " + a.localIdentifier());
    auto self = sharedAs<QBImagePickerController>();
    if (auto d = delegate()) d->qb_imagePickerController(self, assets);
    return true;
}

bool QBImagePickerController::simulatePickSuppliedImage(std::string* why) {
    if (!onScreen(*this)) return fail(why, "the picker is not on screen");
    if (!ImagePickerSimulator::hasNextImage()) return fail(why, "no photo supplied (photo FILE)");
    // Checked before the picture is taken, so without access it stays supplied and nothing is
    // added to the library.
    if (!MediaAccess::photoLibraryAccessible(MediaAccess::photoLibraryAuthorizationStatus()))
        return fail(why, "the photo library has no access");
    auto data = ImagePickerSimulator::takeNextImageData();
    auto asset = data ? PhotoLibrarySimulator::addImageData(*data) : std::nullopt;
    if (!asset) return fail(why, "the supplied file is not a picture");
    return simulatePickAssets({*asset}, why);
}

bool QBImagePickerController::simulateCancel(std::string* why) {
    if (!onScreen(*this)) return fail(why, "the picker is not on screen");
    auto self = sharedAs<QBImagePickerController>();
    if (auto d = delegate())
        d->qb_imagePickerControllerDidCancel(self);
    else
        dismissViewControllerAnimated(true);
    return true;
}

// ---------------------------------------------------------------------------

namespace ImagePickerSimulator {

bool setNextImageData(std::vector<uint8_t> data, std::string* why) {
    // Checked from its header and structure, not decoded.
    if (!ImageMetadataIO::read(data)) return fail(why, "not a JPEG or PNG picture");
    // Locked only for the store, after the check of the bytes. A picture supplied earlier and not
    // yet picked is replaced.
    std::lock_guard<std::mutex> lock(gMutex);
    gNextImage = std::move(data);
    return true;
}

bool setNextImage(const std::string& path, std::string* why) {
    auto data = readSuppliedFile(path, why);
    if (!data) return false;
    // Collects the reason apart from `why`, so that the path can be put in front: "notes.txt is
    // not a JPEG or PNG picture".
    std::string reason;
    if (setNextImageData(std::move(*data), &reason)) return true;
    return fail(why, path + " is " + reason);
}

bool hasNextImage() {
    std::lock_guard<std::mutex> lock(gMutex);
    return gNextImage.has_value();
}

std::optional<std::vector<uint8_t>> takeNextImageData() {
    std::lock_guard<std::mutex> lock(gMutex);
    auto data = std::move(gNextImage);
    // Moving from an optional leaves it holding a moved-from vector; without this reset
    // hasNextImage would still answer true.
    gNextImage.reset();
    return data;
}

void reset() {
    std::lock_guard<std::mutex> lock(gMutex);
    gNextImage.reset();
}

std::shared_ptr<UIViewController> visiblePicker() {
    auto top = UIApplication::sharedApplication().topMostViewController();
    if (std::dynamic_pointer_cast<UIImagePickerController>(top) || std::dynamic_pointer_cast<QBImagePickerController>(top))
        return top;
    return nullptr;
}

bool pickSuppliedImage(std::string* why) {
    // When no picker is visible this is null, both casts give null too, and the call ends in the
    // refusal below.
    auto picker = visiblePicker();
    if (auto p = std::dynamic_pointer_cast<UIImagePickerController>(picker)) return p->simulatePickSuppliedImage(why);
    if (auto p = std::dynamic_pointer_cast<QBImagePickerController>(picker)) return p->simulatePickSuppliedImage(why);
    return fail(why, "no picker on screen");
}

bool cancel(std::string* why) {
    auto picker = visiblePicker();
    if (auto p = std::dynamic_pointer_cast<UIImagePickerController>(picker)) return p->simulateCancel(why);
    if (auto p = std::dynamic_pointer_cast<QBImagePickerController>(picker)) return p->simulateCancel(why);
    return fail(why, "no picker on screen");
}

std::string captureDateNow() {
    // The cast drops the fraction of a second.
    std::time_t t = static_cast<std::time_t>(Clock::wallTime());
    std::tm local{};
    // Writes into the caller's own struct, unlike localtime, whose shared result another thread
    // could overwrite.
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y:%m:%d %H:%M:%S", &local);
    return text;
}

}  // namespace ImagePickerSimulator
