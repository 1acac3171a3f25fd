#include "foundation/helper/VeveHelper.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "foundation/photos/CusUIImage.h"
#include "foundation/utilities/DatetimeConvert.h"
#include "foundation/controls/DidiDarodu.h"
#include "foundation/requests/HttpTransport.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/registries/ShareValues.h"
#include "foundation/photos/UploadImageVaultrixProxy.h"
#include "platform/core/Dispatch.h"
#include "platform/media/ImagePicker.h"
#include "platform/location/Location.h"
#include "platform/media/MediaAccess.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/UIAlertAction.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIViewController.h"

namespace {

constexpr double kStampSide = 512;
constexpr double kStampTop = 450;
constexpr double kStampMargin = 5;
constexpr double kLibraryPhotoSide = 300;
constexpr double kLibraryJpegQuality = 0.7;
// The quality the album keeps a camera photograph at.
constexpr double kAlbumJpegQuality = 0.9;

std::string replaceBlanks(std::string text) {
    std::replace(text.begin(), text.end(), ' ', '@');
    return text;
}

// The upload name of a photograph taken now.
std::string uploadName(const std::string& toolName, const std::string& data) {
    return replaceBlanks(VeveHelper::fullnameImageWithToolName(
        toolName, data, DatetimeConvert::getDateNowForFormatNameUpLoadImage(), VeveHelper::getMileSecondsDateNowToString()));
}

// A photograph to upload, from its JPEG bytes, named as the tool names it.
// It stays its JPEG bytes; what shows it decodes it.
std::shared_ptr<PhotoUpload> photoOfJpeg(std::vector<uint8_t> bytes, const std::string& toolName,
                                         const std::string& data, const std::optional<std::string>& label) {
    auto photo = std::make_shared<PhotoUpload>();
    photo->setName(uploadName(toolName, data));
    photo->setSize(bytes.size());
    photo->setImage(UIImage::imageKeptCompressed(bytes));
    photo->setDataImage(std::move(bytes));
    photo->setLabel(label.value_or(""));
    return photo;
}

std::string formatWhole(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%0.f", value);
    return text;
}

std::shared_ptr<UIViewController> hostOr(const std::shared_ptr<UIViewController>& presenter) {
    return presenter ? presenter : UIApplication::sharedApplication().topMostViewController();
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

// A decimal number that fills the whole text.
std::optional<double> number(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

// ---- Taking and choosing ----------------------------------------------------

void VeveHelper::showAlertActionCamera(const std::shared_ptr<UIViewController>& vc) {
    auto host = hostOr(vc);
    if (!host) return;
    std::weak_ptr<UIViewController> weakHost = host;
    auto sheet = UIAlertController::alertControllerWithTitle("Please choose a source type", std::nullopt,
                                                             UIAlertControllerStyleActionSheet);
    sheet->addAction(UIAlertAction::actionWithTitle(
        "Take photo", UIAlertActionStyleDefault, [weakHost](const std::shared_ptr<UIAlertAction>&) {
            dispatchMainAsync([weakHost] {
                auto screen = weakHost.lock();
                if (!screen) return;
                showImagePickerCamera(screen, std::dynamic_pointer_cast<UIImagePickerControllerDelegate>(screen), true);
            });
        }));
    sheet->addAction(UIAlertAction::actionWithTitle(
        "Choose photo", UIAlertActionStyleDefault, [weakHost](const std::shared_ptr<UIAlertAction>&) {
            dispatchMainAsync([weakHost] {
                auto screen = weakHost.lock();
                if (!screen) return;
                DidiDarodu::duvoZOZozidEderirIradovu(screen,
                                                     std::dynamic_pointer_cast<QBImagePickerControllerDelegate>(screen));
            });
        }));
    sheet->addAction(UIAlertAction::actionWithTitle("Cancel", UIAlertActionStyleCancel));
    host->presentViewController(sheet, true);
}

void VeveHelper::showImagePickerCamera(const std::shared_ptr<UIViewController>& presenter,
                                       const std::shared_ptr<UIImagePickerControllerDelegate>& delegate,
                                       bool allowEditing) {
    std::weak_ptr<UIViewController> weakPresenter = presenter;
    bool hadPresenter = presenter != nullptr;
    std::weak_ptr<UIImagePickerControllerDelegate> weakDelegate = delegate;
    auto open = [weakPresenter, hadPresenter, weakDelegate, allowEditing] {
        auto host = hadPresenter ? weakPresenter.lock() : hostOr(nullptr);
        if (!host) return;
        auto picker = std::make_shared<UIImagePickerController>();
        picker->setSourceType(UIImagePickerControllerSourceTypeCamera);
        picker->setAllowsEditing(allowEditing);
        picker->setDelegate(weakDelegate.lock());
        host->presentViewController(picker, true);
    };
    switch (AVCaptureDevice::authorizationStatusForMediaType(AVMediaTypeVideo)) {
        case AVAuthorizationStatusAuthorized:
            open();
            break;
        case AVAuthorizationStatusNotDetermined:
            // The camera opens only once the user has allowed it.
            AVCaptureDevice::requestAccessForMediaType(AVMediaTypeVideo, [open](bool granted) {
                if (granted)
                    open();
                else
                    checkCameraSeesion();
            });
            break;
        case AVAuthorizationStatusDenied:
            checkCameraSeesion();
            break;
        case AVAuthorizationStatusRestricted:
            // The device's owner has locked the camera: the user's settings
            // cannot change that, so nothing is offered.
            HttpTransport::log("showImagePickerCamera: camera access is restricted");
            break;
    }
}

// ---- Stamping and naming ----------------------------------------------------

std::shared_ptr<UIImage> VeveHelper::resizedImageWithText(const std::string& text, const std::string& location,
                                                          const UIImagePickerMediaInfo& didFinishPickingMediaWithInfo) {
    auto scaled = CusUIImage::imageWithImage(didFinishPickingMediaWithInfo.originalImage,
                                             CGSizeMake(kStampSide, kStampSide));
    if (!scaled) return nullptr;
    UIFont font = UIFont::boldSystemFontOfSize(16);
    double widest = std::max(ImageRenderer::measureText(text, font).width, ImageRenderer::measureText(location, font).width);
    // A text wider than the picture starts at the margin instead of left of
    // the picture, where it could not be read.
    double x = std::max(kStampMargin, scaled->size().width - widest - kStampMargin);
    std::string caption = text + "\n" + location;
    const auto& metadata = didFinishPickingMediaWithInfo.mediaMetadata;
    if (auto date = metadata ? metadata->dateTimeOriginal() : std::nullopt) caption += "\n" + *date;
    return CusUIImage::drawFront(scaled, caption, CGPointMake(x, kStampTop));
}

std::string VeveHelper::fullnameImageWithToolName(const std::string& toolName, const std::string& data,
                                                  const std::string& dateYYMMDD, const std::string& milliseconds) {
    return "IOS_" + toolName + "_" + data + "_" + dateYYMMDD + "_" + milliseconds;
}

std::string VeveHelper::getMileSecondsDateNowToString() { return formatWhole(Clock::wallTime() * 1000.0); }

std::string VeveHelper::getmilisecondedDateToString() { return formatWhole(Clock::wallTime()); }

// ---- From the library -------------------------------------------------------

void VeveHelper::showImageChosen(const std::string& data, const std::string& toolName,
                                 const std::optional<std::string>& imglabel, PhotoUploadCompletion completionResult,
                                 const std::string& localIdentifier) {
    if (localIdentifier.empty()) return;
    auto assets = PHAsset::fetchAssetsWithLocalIdentifiers({localIdentifier});
    if (assets.empty()) {
        HttpTransport::log("showImageChosen: the photograph is not in the library");
        return;
    }
    const PHAsset& asset = assets.front();
    std::vector<uint8_t> bytes;
    PHImageRequestOptions options;
    options.synchronous = true;
    PHImageManager::defaultManager().requestImageDataForAsset(
        asset, options,
        [&bytes](const std::vector<uint8_t>& imageData, const std::string&, const PHImageInfo&) { bytes = imageData; });
    if (bytes.empty()) return;
    auto photo = photoOfJpeg(std::move(bytes), toolName, data, imglabel);
    photo->setUrl(asset.fileURL());
    photo->setPath(asset.fileURL());
    if (completionResult) completionResult(photo);
}

void VeveHelper::showImageTaken(const std::shared_ptr<UIImage>& picture, const std::string& data,
                                const std::string& toolName, const std::optional<std::string>& imglabel,
                                PhotoUploadCompletion completionResult) {
    std::vector<uint8_t> bytes = picture ? UIImageJPEGRepresentation(picture, kAlbumJpegQuality) : std::vector<uint8_t>();
    if (bytes.empty()) return;
    if (completionResult) completionResult(photoOfJpeg(std::move(bytes), toolName, data, imglabel));
}

void VeveHelper::showImageLibraryFromAsset(const std::vector<PHAsset>& assets, const std::string& parentId,
                                           const std::string& toolName, const std::optional<std::string>& imglabel,
                                           PhotoUploadCompletion completionResult) {
    PHImageRequestOptions options;
    options.deliveryMode = PHImageRequestOptionsDeliveryModeHighQualityFormat;
    std::string label = imglabel.value_or("");
    for (const auto& asset : assets) {
        PHImageManager::defaultManager().requestImageForAsset(
            asset, CGSizeMake(kLibraryPhotoSide, kLibraryPhotoSide), PHImageContentModeAspectFill, options,
            [asset, parentId, toolName, label, completionResult](std::shared_ptr<UIImage> image, const PHImageInfo& info) {
                // Only the final picture is queued: a quick preview would
                // become a second upload of the same photograph.
                auto degraded = info.find(PHImageResultIsDegradedKey);
                if (degraded != info.end() && degraded->second == "1") return;
                if (!image) return;
                std::vector<uint8_t> jpeg = UIImageJPEGRepresentation(image, kLibraryJpegQuality);
                if (jpeg.empty()) return;
                auto url = info.find(PHImageFileURLKey);
                std::string fileURL = url != info.end() ? url->second : asset.fileURL();
                auto photo = std::make_shared<PhotoUpload>();
                photo->setName(uploadName(toolName, parentId));
                photo->setImage(image);
                photo->setSize(jpeg.size());
                photo->setDataImage(std::move(jpeg));
                photo->setUrl(fileURL);
                photo->setPath(fileURL);
                photo->setLabel(label);
                if (completionResult) completionResult(photo);
            });
    }
}

std::shared_ptr<UIImage> VeveHelper::imgError(double height) {
    auto image = UIImage::imageNamed("error.jpeg");
    return image ? image->scaledToHeight(height) : nullptr;
}

void VeveHelper::getFileImgByKey(const std::shared_ptr<ImageInfoModel>& entry, std::function<void(bool)> completion) {
    if (!checkNetworkAvailableRootVCtrl()) return;
    auto done = [completion](bool ok) {
        if (completion) completion(ok);
    };
    if (!entry || entry->link().empty()) {
        done(false);
        return;
    }
    auto values = ShareValues::instance();
    values->uploadImageVaultrixProxy()->getFileByKey(
        values->tokenUploadImageVaultrix(), entry->link(),
        [entry, done](const std::optional<std::string>& link, const std::string& code, const std::string&) {
            // The link holds "|"-separated fields; the third is the address.
            auto fields = split(link.value_or(""), '|');
            if (code != "0" || fields.size() < 3 || fields[2].empty()) {
                done(false);
                return;
            }
            entry->setImgLinkDownload(fields[2]);
            done(true);
        },
        [done](const NSError&) { done(false); });
}

// ---- Positions --------------------------------------------------------------

std::string VeveHelper::deviceLocation(const std::shared_ptr<CLLocationManager>& locationManager) {
    auto fix = locationManager ? locationManager->location() : std::nullopt;
    if (!fix) return "";
    char text[96];
    std::snprintf(text, sizeof text, "(%0.7f, %0.7f)", fix->coordinate().latitude, fix->coordinate().longitude);
    return text;
}

std::string VeveHelper::stampLocation(const std::shared_ptr<CLLocationManager>& locationManager) {
    auto fix = locationManager ? locationManager->location() : std::nullopt;
    double latitude = fix ? fix->coordinate().latitude : 0;
    double longitude = fix ? fix->coordinate().longitude : 0;
    char text[64];
    std::snprintf(text, sizeof text, "(%f, %f)", latitude, longitude);
    return text;
}

std::optional<CLLocationCoordinate2D> VeveHelper::positionWithLocation(
    const std::shared_ptr<CLLocationManager>& locationManager) {
    auto fix = locationManager ? locationManager->location() : std::nullopt;
    if (!fix) return std::nullopt;
    return fix->coordinate();
}

std::optional<CLLocationCoordinate2D> VeveHelper::positionWith(const std::string& position) {
    std::string compact;
    for (char c : position)
        if (c != '(' && c != ')' && c != ' ' && c != '\t') compact += c;
    auto parts = split(compact, ',');
    if (parts.size() != 2) return std::nullopt;
    auto latitude = number(parts[0]);
    auto longitude = number(parts[1]);
    if (!latitude || !longitude) return std::nullopt;
    CLLocationCoordinate2D coordinate = CLLocationCoordinate2DMake(*latitude, *longitude);
    if (!CLLocationCoordinate2DIsValid(coordinate)) return std::nullopt;
    return coordinate;
}

bool VeveHelper::checkDistanceLocationFrom(const CLLocation& from, const CLLocation& location, double distance) {
    return from.distanceFromLocation(location) <= distance;
}
